#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/packed_texts.h"
#include "foundation/dna.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "data_file_fixture.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

class PackedTextsTest : public test::DataFileFixture {};

// Header texts of several groups out of their written order, names alike but for
// case, a unit row named like a header text, and texts XML must escape or cannot
// hold, or that are no plain ASCII.
void fillTexts(TEditList &texts)
{
    const auto add = [&texts](const char *group, const QString &name, const QString &text, int order) {
        texts.AddData(std::make_unique<TEditData>(QLatin1String(group), name, text, order));
    };
    add("Well", QStringLiteral("WELL"), QStringLiteral("BH-7 <east>"), 2);
    add(CurveUnitsGroup, QStringLiteral("Depth"), QStringLiteral("M"), 0);
    for (int c = 0; c < 300; ++c)
        add(CurveUnitsGroup, QStringLiteral("CV%1").arg(c), QStringLiteral("UNIT%1").arg(c % 7), c + 1);
    add("Well", QStringLiteral("COMP"), QStringLiteral("Firm & Co"), 1);
    add("Well", QStringLiteral("cv12"), QStringLiteral("a header text"), 1);
    add("Alpha", QStringLiteral("Z"), QString(), 5);
    add("Alpha", QString(), QStringLiteral("no name"), 6);
    add("Alpha", QStringLiteral("Tab"), QStringLiteral("a\tb"), 7);
    add("Alpha", QStringLiteral("Lines"), QStringLiteral("one\r\ntwo"), 8);
    add("Alpha", QStringLiteral("Quote"), QStringLiteral("\"q\" 'a' ]]> x"), 9);
    add("Alpha", QStringLiteral("Bell"), QStringLiteral("a\x01b"), 10);
    add("Alpha", QStringLiteral("Sp\u00e9cial"), QStringLiteral("\u00b0C \u2013 \U0001D11E"), 11);
    add("Alpha", QStringLiteral(" spaced "), QStringLiteral("  both  "), 12);
}

TEST_F(PackedTextsTest, HeaderTextsReadFromAFileArePackedAndReadWriteAndAnswerAsRows)
{
    TWRDataModule made;
    fillTexts(*dynamic_cast<TEditList *>(made.AddNewList(QString(), QString(), wrText)));
    fillTexts(*dynamic_cast<TEditList *>(made.AddNewList(QString(), QString(), wrNote)));
    const QString file = dir.filePath(QStringLiteral("texts.ldat8"));
    SaveDataFile(file, &made);
    const QByteArray bytes = test::ReadBytes(file);

    std::unique_ptr<TWRDataModule> read;
    ASSERT_TRUE(LoadDataFile(file, read));
    auto *texts = dynamic_cast<TEditList *>(read->FindDataList(QString(), wrText));
    ASSERT_TRUE(texts);
    ASSERT_TRUE(texts->PackedTexts());
    EXPECT_EQ(DataFileBytes(*read), bytes);

    // The lookups answer from the packed rows as from row objects.
    std::unique_ptr<TWRDataModule> rows;
    ASSERT_TRUE(LoadDataFile(file, rows));
    auto *objects = dynamic_cast<TEditList *>(rows->FindDataList(QString(), wrText));
    objects->GetData(0);
    ASSERT_FALSE(objects->PackedTexts());
    for (const QString &name : {QStringLiteral("cv12"), QStringLiteral("CV299"), QStringLiteral("depth"),
                                QStringLiteral("WELL"), QStringLiteral("none")}) {
        EXPECT_EQ(texts->FindShownText(name), objects->FindShownText(name)) << name.toStdString();
        EXPECT_EQ(texts->FindText(name), objects->FindText(name)) << name.toStdString();
        EXPECT_EQ(texts->FindVar(name), objects->FindVar(name)) << name.toStdString();
    }
    ASSERT_TRUE(texts->PackedTexts());
    EXPECT_EQ(DataFileBytes(*read), DataFileBytes(*rows));
    // Both kinds, packed or not, write what the data set made wrote.
    EXPECT_EQ(DataFileBytes(*read), DataFileBytes(made));
    rows->FindDataList(QString(), wrNote)->GetData(0);
    EXPECT_EQ(DataFileBytes(*rows), DataFileBytes(made));

    // A change of one text is made where it lies, and the file changes by that text.
    ASSERT_TRUE(texts->SetText(QStringLiteral("COMP"), QStringLiteral("Other")));
    ASSERT_TRUE(objects->SetText(QStringLiteral("COMP"), QStringLiteral("Other")));
    EXPECT_TRUE(texts->PackedTexts());
    EXPECT_EQ(DataFileBytes(*read), DataFileBytes(*rows));
    EXPECT_TRUE(DataFileBytes(*read).contains("<value>Other</value>"));
}

} // namespace
} // namespace wm
