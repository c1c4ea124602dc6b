#pragma once
// A keyword editor over a keyword file of its own in a temporary folder, with the
// shipped pattern library, a status window for the error windows and every
// message answered by the script.
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "resources/pattern_list.h"
#include "resources/ui/key_edit_dlg.h"

#include "shown_texts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace wm::test {

class KeywordEditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        keyFile = WriteKeyFile(QStringLiteral("system.wrkey"), {"Clay\t3/2.00/16777215/0/100/Y/1/1.0",
                                                                "Sand\t5/3.00/65535/0/100/Y/1/1.0",
                                                                "Sandstone\t6/3.00/65535/0/100/N/1/1.0",
                                                                "Shale\t8/3.00/8421504/0/100/Y/1/1.0"});
        settings = std::make_unique<ScopedSettings>([this](TDNA &dna) {
            dna.SetWrKeyWords(keyFile);
            dna.SetWrPatterns(ResourcePath(QStringLiteral("Welmora8.DnPat")));
            dna.ProjectFolder = dir.path() + QLatin1Char('/');
        });
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("run.log")));
    }
    void TearDown() override
    {
        editor.reset();
        FreeSystemPatternList();
        FreeStatusWindow();
    }

    // A keyword file of the given entry lines (after the header).
    QString WriteKeyFile(const QString &name, const QStringList &entries)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, (QStringList{QStringLiteral("<KEY2.0>")} + entries).join(QStringLiteral("\r\n")).toUtf8());
        return path;
    }
    TKeyEditDlg &Open()
    {
        editor = std::make_unique<TKeyEditDlg>();
        EXPECT_TRUE(editor->LoadSystemKeys());
        return *editor;
    }
    QStringList Names() const
    {
        QStringList names;
        editor->Keys().AssignNamesToList(names);
        return names;
    }
    // Every text shown so far: message boxes and message windows.
    QStringList Shown() { return ShownTexts(*messages); }
    void AnswerInput(const QString &text) { messages->InputAnswers.append({true, text}); }
    void Answer(int modalResult) { messages->Answers.append({modalResult, false, -1}); }
    void AnswerFile(const QString &path) { messages->FileAnswers.append({true, path}); }

    QTemporaryDir dir;
    QString keyFile;
    std::unique_ptr<ScopedSettings> settings;
    ScopedScriptedMessages messages;
    std::unique_ptr<TKeyEditDlg> editor;
};

} // namespace wm::test
