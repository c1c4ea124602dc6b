// Every text the sample log prints, whatever column draws it, read from the
// pages as the outputs print them (printed_text_check.h): on pages from a
// line tall up, at screen and print resolution, each is whole on one page or
// its column is named in the warning.
#include "compile/lv_header.h"
#include "compile/wr_lithology.h"
#include "logview/log_page_renderer.h"

#include "drawing_record.h"
#include "printed_text_check.h"
#include "renderer_fixture.h"
#include "sample_road_fixture.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

using namespace wm;
using namespace wm::test;

namespace {

class EveryPrintedText : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
        settings->ProjectFolder = ResourcePath(QStringLiteral("samples/"));
        settings->Inches = true;
        settings->ScaleY = 5;
        settings->PageStyle = psPaged;
    }

    // The sample design (or another sample named) with its page made height
    // thousandths of an inch tall (its own height at 0) and cut to a custom
    // length when one is given, compiled with the sample borehole; every
    // header and footer off unless asked for.
    std::unique_ptr<TLogPageRenderer> Render(int height, bool sections = false, const char *name = "sample-log",
                                             double customLength = 0)
    {
        const QString path = SampleDesign(name, height);
        if (path.isEmpty())
            return nullptr;
        const std::unique_ptr<TWRCompiler> compiler = CompileSample({}, path);
        if (!compiler)
            return nullptr;
        TLVHeader &h = *compiler->WRList->Header;
        if (customLength > 0) {
            h.EnableCustomPage = true;
            h.CustomPageLength = customLength;
        }
        if (!sections) {
            h.FirstPageHeader = h.MidPageHeader = h.LastPageHeader = hNone;
            h.FirstPageFooter = h.MidPageFooter = h.LastPageFooter = fNone;
        }
        auto renderer = std::make_unique<TLogPageRenderer>(std::move(compiler->WRList));
        if (renderer->PageCount() <= 0) {
            ADD_FAILURE() << "no pages";
            return nullptr;
        }
        return renderer;
    }

    FakeClock clock{QDateTime(QDate(2024, 5, 14), QTime(9, 0))};
};

// At 5 m to the inch the log of 45 m fills six pages of 1.5 in: the total
// depth's label under the last line had no room below it and was printed on
// no page, named by no warning. So on pages of 3, 4.5 and 9 in.
TEST_F(EveryPrintedText, TheSampleLogOnShortPagesPrintsEveryTextOrNamesItsColumn)
{
    for (const int height : {1500, 3000, 4500, 9000}) {
        const std::unique_ptr<TLogPageRenderer> renderer = Render(height);
        ASSERT_TRUE(renderer);
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << height << " thousandths of an inch, " << dpi << " dpi");
            const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
            renderer->WarnOfTextsCutAtTheEnd(dpi);
            const QString warnings = MessagesSince(*messages, seen, windows);
            EXPECT_EQ(CheckPrintedTexts(*renderer, dpi, warnings), "") << warnings.toStdString();
        }
    }
}

// Pages of about 1.1 to 3 in leave the last of them showing a few
// centimetres of the log above an empty body: the number at the log's end
// has no room above the end line, and stands below it, whole, on that page.
TEST_F(EveryPrintedText, TheDepthAtTheLogsEndIsPrintedOnALastPageShorterThanALabel)
{
    for (const int height : {1120, 1280, 1493, 1790, 2240, 2990}) {
        const std::unique_ptr<TLogPageRenderer> renderer = Render(height);
        ASSERT_TRUE(renderer);
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << height << " thousandths of an inch, " << dpi << " dpi");
            const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
            renderer->WarnOfTextsCutAtTheEnd(dpi);
            const QString warnings = MessagesSince(*messages, seen, windows);
            EXPECT_FALSE(warnings.contains(QStringLiteral("\"45\""))) << warnings.toStdString();
            const TDrawnPage last = RecordSheet(*renderer, renderer->PageCount() - 1, dpi);
            int whole45 = 0;
            for (const TDrawnText &text : last.Texts)
                whole45 += text.Text == QStringLiteral("45") && text.Whole && text.Visible;
            EXPECT_EQ(whole45, 1) << "\"45\" is not printed whole once on the last page";
            EXPECT_EQ(CheckPrintedTexts(*renderer, dpi, warnings), "") << warnings.toStdString();
        }
    }
}

// The sample well at 10 m to the inch on pages cut to a metre or a few,
// where its sample texts and well descriptions go on over many pages:
// counted in device rows, a text carried on shows not a row of itself on the
// page it left, nor a row of the line above it on the page it went to.
TEST_F(EveryPrintedText, TheSampleWellOnCustomLengthsLeavesNoRowOfACarriedText)
{
    settings->ScaleY = 10;
    for (const double length : {1.2, 1.7, 2.3, 3.1}) {
        const std::unique_ptr<TLogPageRenderer> renderer = Render(0, false, "sample-well", length);
        ASSERT_TRUE(renderer);
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << length << " m pages, " << dpi << " dpi");
            const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
            renderer->WarnOfTextsCutAtTheEnd(dpi);
            const QString warnings = MessagesSince(*messages, seen, windows);
            EXPECT_EQ(CheckPrintedTexts(*renderer, dpi, warnings), "") << warnings.toStdString();
        }
    }
}

// With the design's headers and footers, whose texts tell the page ("page 2
// of 3") and the day, on letter pages and on pages of half that height.
TEST_F(EveryPrintedText, TheSampleLogWithItsHeadersPrintsEveryTextWholeOnItsPage)
{
    UseProgramPages();
    settings->ScaleY = 5;
    for (const int height : {11000, 5500}) {
        const std::unique_ptr<TLogPageRenderer> renderer = Render(height, true);
        ASSERT_TRUE(renderer);
        for (const int dpi : {96, 300}) {
            SCOPED_TRACE(testing::Message() << height << " thousandths of an inch, " << dpi << " dpi");
            const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
            renderer->WarnOfTextsCutAtTheEnd(dpi);
            const QString warnings = MessagesSince(*messages, seen, windows);
            EXPECT_EQ(CheckPrintedTexts(*renderer, dpi, warnings), "") << warnings.toStdString();
        }
    }
}

// Between two intervals lies a gap whose base line ends a hair above the
// break at 20: the total depth's label under the line has no room left on
// that page and stands at the top of the next, whole, once; the one under
// the last line ends the log. It was written across the break.
using TotalDepthLabel = TRendererTest;

TEST_F(TotalDepthLabel, ALabelABreakLeavesNoRoomForGoesToTheTopOfTheNextPage)
{
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog(0, 35);
        log->Header->PageHeight = 2250; // 20 units to a page
        auto *column = log->AddNew<TWRLithologyDescription>();
        column->SetBoundRect(kColumnUnits);
        column->Caption = QStringLiteral("Lithology");
        column->Font.Name = QStringLiteral("Arial");
        column->Font.Height = -13;
        column->PlotDescription = true;
        column->DrawLines = true;
        column->ShowDepth = true;
        column->DepthMacro = QStringLiteral("TD # m");
        for (const TLith lith : {TLith{0, 19.9, 0.0, 0}, TLith{22, 35, 0.0, 0}}) {
            AppendLith(column->Data, lith);
            column->DText << QStringLiteral("KEY") << QStringLiteral("Layer");
            column->Contacts << QString();
        }
        TLogPageRenderer renderer(std::move(log));
        ASSERT_EQ(renderer.PageCount(), 2);
        const qsizetype seen = messages->Seen.size(), windows = messages->Windows.size();
        renderer.WarnOfTextsCutAtTheEnd(dpi);
        const QString warnings = MessagesSince(*messages, seen, windows);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
        EXPECT_EQ(CheckPrintedTexts(renderer, dpi, warnings), "");
        const TDrawnPage second = RecordSheet(renderer, 1, dpi);
        const TWRDraw &draw = renderer.Context();
        int atTop = 0;
        for (const TDrawnText &text : second.Texts)
            if (text.Text == QStringLiteral("TD 35.0 m") && text.Whole && text.Ink.top() >= draw.BodyMrgnRect.Top &&
                text.Ink.bottom() < draw.DepthToPixels(22))
                ++atTop;
        EXPECT_EQ(atTop, 1);
    }
}

} // namespace
