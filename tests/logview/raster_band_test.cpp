// A sheet drawn band by band, each band on an image of its own, must stack up to
// the sheet drawn whole, pixel for pixel: the outputs that draw tall pages in
// bands depend on it.
#include "compile/data_compile.h"
#include "compile/wr_graphics.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "design/ld_lithology.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "logview/log_document.h"

#include "image_probes.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

constexpr int kXMargin = 250; // thousandths of an inch
constexpr int kYMargin = 500;

class RasterBand : public TSampleRoad {
protected:
    // The sample borehole with the sample design (only its items of the kinds
    // given, all when none) in a document.
    std::unique_ptr<TLogDocument> SampleDocument(const std::vector<DesignType> &kinds)
    {
        const std::unique_ptr<TWRCompiler> compiler = CompileSample(kinds);
        auto doc = std::make_unique<TLogDocument>();
        if (compiler)
            doc->LoadFromList(compiler->WRList);
        return doc;
    }

    // Page index at dpi, rows y0 .. y1 - 1 of its sheet drawn in bands of the
    // given height and put together.
    static QImage Stacked(TLogDocument &doc, int index, int dpi, int bandRows, int y0, int y1)
    {
        const TWRDraw &screen = doc.ScreenDraw();
        const int W = MulDiv(screen.PageWidth, dpi, 1000);
        const int H = MulDiv(screen.PageHeight, dpi, 1000);
        return StackBands(y0, y1, bandRows, [&](int top, int rows) {
            return doc.PageBandToRaster(index, W, H, dpi, 1.0, kXMargin, kYMargin, top, rows);
        });
    }

    static QImage Whole(TLogDocument &doc, int index, int dpi)
    {
        const TWRDraw &screen = doc.ScreenDraw();
        return doc.PageToRaster(index, MulDiv(screen.PageWidth, dpi, 1000), MulDiv(screen.PageHeight, dpi, 1000), dpi,
                                1.0, kXMargin, kYMargin);
    }
};

TEST_F(RasterBand, EveryPageInBandsIsThePageDrawnWhole)
{
    const struct Log {
        const char *what;
        std::vector<DesignType> kinds;
    } logs[] = {
        {"the sample log", {}},
        {"lithology alone", {ldLith}},
        {"curves alone", {ldCurve}},
        {"bar graphs alone", {ldHistogram}},
    };
    for (const Log &log : logs) {
        SCOPED_TRACE(log.what);
        const std::unique_ptr<TLogDocument> doc = SampleDocument(log.kinds);
        const int count = doc->GetPageCount();
        ASSERT_GE(count, 2);
        for (int index = 0; index < count; ++index) {
            SCOPED_TRACE(index);
            const QImage whole = Whole(*doc, index, 96);
            ASSERT_FALSE(whole.isNull());
            for (int rows : {7, 64}) {
                SCOPED_TRACE(rows);
                EXPECT_EQ(ImageDifferences(Stacked(*doc, index, 96, rows, 0, whole.height()), whole), "");
            }
            // Bands of a single row over the top of the page's body, where the
            // columns' frames, grids and first samples meet.
            const int top = MulDiv(kYMargin, 96, 1000);
            EXPECT_EQ(ImageDifferences(Stacked(*doc, index, 96, 1, top - 3, top + 60), whole.copy(0, top - 3, whole.width(), 63)),
                      "");
        }
    }
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RasterBand, AtAPrinterResolutionWiderPensAndPatternsStackUpAlike)
{
    const std::unique_ptr<TLogDocument> doc = SampleDocument({});
    ASSERT_GE(doc->GetPageCount(), 1);
    const QImage whole = Whole(*doc, 0, 300);
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(ImageDifferences(Stacked(*doc, 0, 300, 100, 0, whole.height()), whole), "");
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(RasterBand, RowsOffTheSheetAreRefused)
{
    const std::unique_ptr<TLogDocument> doc = SampleDocument({ldCurve});
    ASSERT_GE(doc->GetPageCount(), 1);
    const int sheetRows = 1056 + 2 * 48;
    const struct Case {
        int y0;
        int rows;
        bool drawn;
    } cases[] = {
        {0, sheetRows, true}, {sheetRows - 1, 1, true}, {-1, 5, false},
        {sheetRows - 4, 5, false}, {10, 0, false},     {10, -3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y0 << " + " << c.rows);
        if (c.drawn) {
            EXPECT_EQ(doc->PageBandToRaster(0, 816, 1056, 96, 1.0, kXMargin, kYMargin, c.y0, c.rows).height(),
                      c.rows);
            continue;
        }
        try {
            doc->PageBandToRaster(0, 816, 1056, 96, 1.0, kXMargin, kYMargin, c.y0, c.rows);
            ADD_FAILURE() << "drawn";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("creating bitmap (816x1056)"))) << e.Message().toStdString();
        }
    }
}

} // namespace
