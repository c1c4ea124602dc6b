#pragma once
// A generated project with the program's dictionary and a small keyword file in
// the test's settings, and a scripted choose-pattern question: what the tests of
// the borehole reader and the type tables share.
#include "data/data_module.h"
#include "foundation/zaruro.h"
#include "projectdb/db_loader.h"
#include "resources/key_list.h"

#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace wm::test {

// Answers from a queue (then as nobody there would) and records every request.
class TScriptedChoosePattern final : public IChoosePatternQuestion {
public:
    struct TState {
        QList<TChoosePatternRequest> Seen;
        QList<TChoosePatternAnswer> Answers;
    };
    explicit TScriptedChoosePattern(std::shared_ptr<TState> state) : fState(std::move(state)) {}
    TChoosePatternAnswer Ask(const TChoosePatternRequest &request) override
    {
        fState->Seen.append(request);
        if (!fState->Answers.isEmpty())
            return fState->Answers.takeFirst();
        return {request.Unattended, request.ForAll};
    }

private:
    std::shared_ptr<TState> fState;
};

// "<KEY2.0>" lines of name, TAB, number/size/background/foreground/100/Y/thickness/1.
inline QByteArray KeywordFileBytes(const QList<QPair<QString, Pattern_Rec>> &entries)
{
    QString text = QStringLiteral("<KEY2.0>\r\n");
    for (const auto &[name, p] : entries)
        text += name + QStringLiteral("\t%1/%2/%3/%4/100/Y/%5/1.000000\r\n")
                           .arg(p.Number)
                           .arg(p.Size, 0, 'f', 2)
                           .arg(p.Background)
                           .arg(p.Foreground)
                           .arg(p.Thickness);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

class BoreholeDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(settings->PrgData);
        const QString dictionary = settings->PrgData + QStringLiteral("LocFields.sqlite");
        QFile::remove(dictionary);
        ASSERT_TRUE(QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), dictionary));
        keywordFile = dir.filePath(QStringLiteral("keys.wrkey"));
        // Clay as the project has it; Sand with another fill.
        WriteKeywords({{QStringLiteral("Clay"), MakePatternRec(7, 3.0, 8421504, 0, 1)},
                       {QStringLiteral("Sand"), MakePatternRec(4, 3.0, 16777215, 0, 1)}});
        settings->SetWrKeyWords(keywordFile);
        CreateStatusWindow(QString(), dir.filePath(QStringLiteral("run.log")));
        question = std::make_shared<TScriptedChoosePattern::TState>();
        savedQuestion = RegisterChoosePatternQuestion(
            [state = question] { return std::make_unique<TScriptedChoosePattern>(state); });
    }
    void TearDown() override
    {
        RegisterChoosePatternQuestion(std::move(savedQuestion));
        FreeStatusWindow();
    }

    void WriteKeywords(const QList<QPair<QString, Pattern_Rec>> &entries)
    {
        WriteBytes(keywordFile, KeywordFileBytes(entries));
    }
    // A project made from layout (named after it), with BH-1 and BH-2.
    QString Project(const TProjectLayout &layout = {})
    {
        const QString folder = MakeTerrafoldProject(dir.path(), layout);
        database = ProjectDatabaseFile(folder, layout);
        SeedBoreholeOne(database, layout);
        SeedBoreholeTwo(database, layout);
        return folder;
    }
    std::unique_ptr<TWRDataModule> Read(const QString &folder, const QString &name,
                                        const std::function<void(TLoaderSettings &)> &adjust = {})
    {
        TDBLoader loader;
        TLoaderSettings s;
        s.FileFldr = folder + QLatin1Char('/');
        s.BhName = name;
        if (adjust)
            adjust(s);
        std::unique_ptr<TWRDataModule> data;
        EXPECT_TRUE(loader.DB_Read(s, data));
        return data;
    }

    QTemporaryDir dir;
    ScopedSettings settings;
    ScopedScriptedMessages messages;
    QString keywordFile;
    QString database;
    std::shared_ptr<TScriptedChoosePattern::TState> question;
    TChoosePatternQuestionFactory savedQuestion;
};

} // namespace wm::test
