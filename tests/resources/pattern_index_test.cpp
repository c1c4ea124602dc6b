/*
 * Checks the printed index sheet in two stages. The layout tests call the pure functions for cell
 * sizes, page filling and the per-row check with plain numbers, so they need no printer or file.
 * The print tests run PrintIndexSheet as a whole against a PDF printer that the fixture installs
 * as the printer service, then read that printer's counters and titles. The fixture must put the
 * former service back, because it is shared by the whole process.
 */
#include "resources/pattern_index.h"

#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/printer_service.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "test_feedback.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace wm {
namespace {

QList<int> numbersOf(const QVector<QVector<TIndexCell>> &pages)
{
    QList<int> out;
    for (const auto &page : pages)
        for (const TIndexCell &c : page)
            out << c.Number;
    return out;
}

TEST(IndexSheetLayout, CellsRowsAndMargins)
{
    // Width is pageWidth / perRow in whole numbers, less 1: 105 / 4 = 26, so 25. Height is the
    // rounded share of the width plus the text height, less 1: 239 x 1.2 = 286.8 gives 287 + 40 -
    // 1 = 326. The margin is 0.05 of the width, rounded: 11.95 gives 12.
    struct Case {
        int pageWidth, perRow, textHeight;
        bool symbols;
        int width, height, margin;
    } cases[] = {
        {4800, 20, 40, true, 239, 326, 12},  // 239 x 1.2 = 286.8
        {4800, 10, 40, false, 479, 326, 24}, // 479 x 0.6 = 287.4
        {100, 4, 10, false, 24, 23, 1},      // 24 x 0.05 = 1.2; 24 x 0.6 = 14.4
        {105, 4, 10, false, 25, 24, 1},      // 25 x 0.6 = 15; 1.25 -> 1
        {8300, 10, 1, false, 829, 497, 41},  // 829 x 0.6 = 497.4; 41.45 -> 41
    };
    for (const Case &c : cases) {
        const TIndexCellLayout l = IndexCellLayout(c.pageWidth, c.perRow, c.textHeight, c.symbols);
        EXPECT_EQ(l.CellWidth, c.width) << c.pageWidth << "/" << c.perRow;
        EXPECT_EQ(l.RowHeight, c.height) << c.pageWidth << "/" << c.perRow;
        EXPECT_EQ(l.Margin, c.margin) << c.pageWidth << "/" << c.perRow;
    }
}

TEST(IndexSheetLayout, PagesFillRowByRowAndSkipEmptyEntries)
{
    const TIndexCellLayout layout = IndexCellLayout(4800, 20, 40, true);
    // Twenty to a row, rows while they end inside the page.
    const auto full = IndexSheetPages(4800, 1000, layout, false, [](int) { return false; });
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(full[0].size(), 60) << "three rows of 326 fit in 1000, a fourth would end at 1303";
    EXPECT_EQ(full[0][19].Cell.Left, 19 * 239);
    EXPECT_EQ(full[0][20].Cell.Left, 0);
    EXPECT_EQ(full[0][20].Cell.Top, 326);
    EXPECT_EQ(full[1][0].Number, 61) << "the row that does not fit starts the next page at the top";
    EXPECT_EQ(full[1][0].Cell.Top, 0);
    EXPECT_EQ(numbersOf(full).size(), 1000);

    // With skipping, empty entries take no cell: the next entry takes their place.
    auto odd = [](int n) { return n % 2 == 0; };
    const auto skipped = IndexSheetPages(4800, 1000, layout, true, odd);
    EXPECT_EQ(skipped[0][0].Number, 1);
    EXPECT_EQ(skipped[0][1].Number, 3);
    EXPECT_EQ(skipped[0][1].Cell.Left, 239);
    EXPECT_EQ(numbersOf(skipped).size(), 500);
    // Only empty entries left: no blank sheet.
    const auto few = IndexSheetPages(4800, 1000, layout, true, [](int n) { return n > 3; });
    ASSERT_EQ(few.size(), 1);
    EXPECT_EQ(few[0].size(), 3);
    // A cell larger than the page gives no pages at all (and no endless loop).
    EXPECT_TRUE(IndexSheetPages(4800, 100, layout, false, [](int) { return false; }).isEmpty());
}

TEST(IndexSheetLayout, PerRowCountsThatCannotBeUsedAreRefused)
{
    EXPECT_FALSE(CheckIndexPerRow(0, 2550).isEmpty());
    EXPECT_FALSE(CheckIndexPerRow(-3, 2550).isEmpty());
    // By the width rule of the layout, 2000 cells across 2550 would get 2550 / 2000 - 1 = 0 units
    // each. An empty text from the check means the count is accepted.
    EXPECT_FALSE(CheckIndexPerRow(2000, 2550).isEmpty());
    EXPECT_TRUE(CheckIndexPerRow(10, 2550).isEmpty());
}

class IndexSheetPrint : public ::testing::Test {
protected:
    // The log and the PDF both go into the temporary folder, so its validity is checked before
    // either path is built. The replaced printer service is kept in saved for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(test::ResourcePath(QStringLiteral("Help/dunm.err")),
                           dir.filePath(QStringLiteral("log.txt")));
        pdf = dir.filePath(QStringLiteral("index.pdf"));
        printer = std::make_shared<TPdfFilePrinter>(pdf);
        saved = SetPrinterService(printer);
    }
    void TearDown() override
    {
        SetPrinterService(saved);
        FreeStatusWindow();
    }

    test::ScopedSettings settings;
    QTemporaryDir dir;
    test::ScopedScriptedMessages messages;
    QString pdf;
    std::shared_ptr<TPdfFilePrinter> printer;
    std::shared_ptr<IPrinterService> saved;
};

TEST_F(IndexSheetPrint, TheStarterLibraryPrintsUnderItsTitle)
{
    TIndexSheetRequest request;
    request.Filename = test::ResourcePath(QStringLiteral("Welmora8.DnPat"));
    test::TTestFeedback feedback;
    ASSERT_TRUE(PrintIndexSheet(request, feedback));
    EXPECT_EQ(printer->Titles, QStringList{QStringLiteral("Welmora Pattern Index")});
    EXPECT_GE(printer->Sheets, 1);
    // One progress report is expected for each sheet, which is what gives the user a chance to
    // cancel between pages.
    EXPECT_EQ(feedback.Reports.size(), printer->Sheets);
    EXPECT_TRUE(QFile::exists(pdf));
    const QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        const QString copy = QDir(folder).filePath(QStringLiteral("pattern_index_sheet.pdf"));
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
}

TEST_F(IndexSheetPrint, CancelEndsTheJobAfterTheCurrentPage)
{
    TIndexSheetRequest request;
    request.Filename = test::FixturePath(QStringLiteral("patterns/small.DnPat"));
    request.SkipEmpty = false; // every number up to 1000: several pages
    test::TTestFeedback feedback(1);
    // Cancelling still counts as success: the call returns true, with one sheet out and the job
    // not aborted.
    ASSERT_TRUE(PrintIndexSheet(request, feedback));
    EXPECT_EQ(printer->Sheets, 1);
    EXPECT_EQ(printer->Aborted, 0) << "what was printed stays printed";
}

TEST_F(IndexSheetPrint, WithoutAPrinterMessage1108AndNothingPrinted)
{
    // The fixture keeps its own pointer to the PDF printer, so the job counter can still be read
    // after the service is gone.
    SetPrinterService(nullptr);
    TIndexSheetRequest request;
    request.Filename = test::FixturePath(QStringLiteral("patterns/small.DnPat"));
    test::TTestFeedback feedback;
    EXPECT_FALSE(PrintIndexSheet(request, feedback));
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows[0].Number, 1108);
    EXPECT_EQ(printer->Jobs, 0);
}

TEST_F(IndexSheetPrint, ASymbolLibraryShorterThanTheSheetPrintsNumbersWithoutSymbols)
{
    TSymbolList symbols;
    // Record 1 stays empty and record 2 has one segment, so exactly one of the two counts as
    // filled when empty entries are skipped.
    symbol_type dot;
    dot.total_segments = 1;
    symbols.Add(symbol_type{});
    symbols.Add(dot);
    const QString file = dir.filePath(QStringLiteral("two.sym"));
    ASSERT_TRUE(symbols.SaveToFile(file));
    TIndexSheetRequest request{file, true, 20, false};
    test::TTestFeedback feedback;
    ASSERT_TRUE(PrintIndexSheet(request, feedback));
    EXPECT_EQ(printer->Titles, QStringList{QStringLiteral("Welmora Symbol Index")});
    EXPECT_GT(printer->Sheets, 1) << "numbers up to 1000 are printed for the missing records";
    // With skipping, only the one symbol remains: one sheet.
    request.SkipEmpty = true;
    ASSERT_TRUE(PrintIndexSheet(request, feedback));
    // Sheets counts the latest job only: it was above 1 after the first print and is 1 now.
    EXPECT_EQ(printer->Sheets, 1);
    // A count of 0 per row is refused before a job starts.
    request.PerRow = 0;
    const int jobs = printer->Jobs;
    EXPECT_THROW(PrintIndexSheet(request, feedback), Exception);
    EXPECT_EQ(printer->Jobs, jobs);
}

} // namespace
} // namespace wm
