/*
 * Exercises the text listing of a data set at two levels: DataListingLines, which fills a list of
 * lines, and ShowDataListing, which puts the listing into a new file and passes its path to the
 * shell. The shell recorder outlives a single test, so the fixture empties it first and each test
 * sees only its own requests. One test compares a whole listing with a golden file, while the
 * others pin single properties such as padding, line ends and cancelling.
 */
#include "dataeditor/data_listing.h"

#include "data/data_module.h"
#include "data/interval_data.h"
#include "foundation/job_feedback.h"
#include "full_data_set.h"
#include "platform/shell_service.h"
#include "test_support.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Feedback that asks the job to stop once it has made that many steps.
class TStopAfter final : public IJobFeedback {
public:
    // Only Progress counts down. With 3, three calls bring the counter to 0 and the job still
    // runs; the fourth makes it -1 and Cancelled turns true.
    explicit TStopAfter(int steps) : fLeft(steps) {}
    void Progress(int, int) override { --fLeft; }
    void Step(const QString &) override {}
    bool Cancelled() override { return fLeft < 0; }

private:
    int fLeft;
};

class DataListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before the pointer is used, and the test body is then
        // skipped.
        ASSERT_NE(ShellRecorder(), nullptr);
        ShellRecorder()->Requests.clear();
    }
    test::ScopedLocale locale{QStringLiteral("en_US")};
    test::ScopedScriptedMessages messages;
};

TEST_F(DataListing, WithoutADataSetSaysSoAndWritesNothing)
{
    EXPECT_TRUE(ShowDataListing(nullptr, NoJobFeedback()).isEmpty());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("The Welmora data is missing"));
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
}

TEST_F(DataListing, ADataSetWithoutTablesGivesTheTenHeaderLines)
{
    TWRDataModule ds;
    ds.Name = QStringLiteral("BH-1");
    ds.Easting = 12.5;
    QStringList lines;
    ASSERT_TRUE(DataListingLines(ds, NoJobFeedback(), lines));
    ASSERT_EQ(lines.size(), 10);
    // The name is padded to 40 characters: the 4 of BH-1 and 36 blanks.
    EXPECT_EQ(lines[0], QStringLiteral("Name             : BH-1") + QString(36, QLatin1Char(' ')));
    EXPECT_EQ(lines[1], QStringLiteral("Easting          : 12.50"));
    EXPECT_EQ(lines[6], QStringLiteral("End Depth        : 0.00"));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("Modified         : ")));
    EXPECT_TRUE(lines[9].isEmpty());
}

TEST_F(DataListing, EveryKindMatchesTheGoldenListing)
{
    auto ds = test::fullDataSet(QStringLiteral("/project/"));
    QStringList lines;
    ASSERT_TRUE(DataListingLines(*ds, NoJobFeedback(), lines));
    const QString golden = QString::fromUtf8(test::ReadBytes(test::FixturePath("listing/every_kind.txt")));
    // join puts line ends only between the lines, so the last one is added by hand.
    const QString actual = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (actual != golden)
        test::WriteBytes(test::TestOutputPath("every_kind_listing.txt"), actual.toUtf8());
    EXPECT_EQ(actual.toStdString(), golden.toStdString());
}

TEST_F(DataListing, ItemsOfNoteInTheBlocks)
{
    auto ds = test::fullDataSet(QStringLiteral("/project/"));
    QStringList lines;
    ASSERT_TRUE(DataListingLines(*ds, NoJobFeedback(), lines));
    const QString all = lines.join(QLatin1Char('\n'));
    // The leading line break ties the match to the start of a line, and the title, column heads
    // and first row must follow each other directly.
    EXPECT_TRUE(all.contains(QStringLiteral("\nType: Interval Data -- Table Name: \"Moisture\", Group Name: \"Lab\"\n"
                                            " row        Top       Base    Value\n  1. ")));
    EXPECT_TRUE(all.contains(QStringLiteral("$0000FF")));  // a red tadpole, blue in the high byte
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^group: "))),
              (QStringList{"group: Texts", "group: Texts"}));
    EXPECT_TRUE(all.contains(QStringLiteral("Type: Lithology -- Table Name: \"Lith\"\n")));
}

TEST_F(DataListing, EachListingIsANewFileOpenedOnce)
{
    auto ds = test::fullDataSet(QStringLiteral("/project/"));
    const QString first = ShowDataListing(ds.get(), NoJobFeedback());
    const QString second = ShowDataListing(ds.get(), NoJobFeedback());
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.endsWith(QStringLiteral(".txt")));
    ASSERT_EQ(ShellRecorder()->Requests.size(), 2);
    EXPECT_EQ(ShellRecorder()->Requests[0].Target, first);
    EXPECT_EQ(ShellRecorder()->Requests[1].Target, second);
    const QByteArray bytes = test::ReadBytes(first);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFName "));
    EXPECT_TRUE(bytes.contains("\r\n"));
    // Equal counts mean that no line feed stands without a carriage return before it.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    QFile::remove(first);
    QFile::remove(second);
}

TEST_F(DataListing, ACancelledListingWritesNoFile)
{
    auto ds = test::fullDataSet(QStringLiteral("/project/"));
    // The full data set must report progress more than three times, or the job would finish before
    // the stop takes effect.
    TStopAfter stop(3);
    EXPECT_TRUE(ShowDataListing(ds.get(), stop).isEmpty());
    EXPECT_TRUE(ShellRecorder()->Requests.isEmpty());
    EXPECT_TRUE(messages->Seen.isEmpty());
}

} // namespace
} // namespace wm
