// The sample borehole compiled with the sample design and its title block, page
// headers and footers: every header item compiles, the log survives its file,
// and the pages show their headers, footers and column headings where they
// belong.
#include "compile/data_compile.h"
#include "compile/lv_header.h"
#include "compile/wr_curve.h"
#include "compile/wr_header.h"
#include "compile/wr_header_legends.h"
#include "logview/log_page_renderer.h"

#include "image_probes.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

class SampleHeaders : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
#ifdef WELMORA_BUILT_SYMBOL_LIBRARY
        settings->SetWrSymbols(QStringLiteral(WELMORA_BUILT_SYMBOL_LIBRARY));
#endif
        settings->ScaleY = 5; // metres per inch: the borehole runs over several pages
        settings->Page1Header = hHeader1;
        settings->Page1Footer = fFooter1;
        settings->PageMidHeader = hHeader2;
        settings->PageMidFooter = fFooter2;
        settings->PageNHeader = hHeader2;
        settings->PageNFooter = fFooter2;
    }

    static int Ink(const QImage &image, const QRect &r) { return test::CountInk(image, r); }
};

TEST_F(SampleHeaders, TitleBlockHeadersAndFootersCompileSaveAndPrintInTheirBands)
{
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    EXPECT_TRUE(messages->Seen.isEmpty()); // no question, no builder message
    TWRBaseList &log = *compiler->WRList;
    const int first = FirstBodyColumn(log);
    ASSERT_GT(first, 20); // the title block, two headers and two footers

    // The edit texts show the borehole's own texts, the remarks its note.
    QStringList edits;
    QString remarks;
    for (int i = 0; i < first; ++i) {
        if (const auto *text = dynamic_cast<const TWREditText *>(log.Items(i)))
            edits << text->Text;
        if (const auto *note = dynamic_cast<const TWREditNote *>(log.Items(i)))
            remarks = note->Text;
    }
    EXPECT_EQ(edits, (QStringList{"Welmora sample project", "Northfield Water Board", "Field geologist", "2024-05-10"}));
    EXPECT_TRUE(remarks.startsWith(QStringLiteral("Groundwater struck at <b>9.8 m</b>")));
    // The scales are printed once a page in the headers, not down the tracks.
    for (int i = first; i < log.Count(); ++i)
        if (const auto *curve = dynamic_cast<const TWRCurve *>(log.Items(i))) {
            EXPECT_FALSE(curve->Legend.enabled) << i;
        }

    const QString folder = OutputFolder(QStringLiteral("sample-headers"));
    std::unique_ptr<TWRBaseList> loaded = SaveLoadSaveAgain(*compiler, folder);
    ASSERT_TRUE(loaded);

    TLogPageRenderer renderer(std::move(loaded));
    ASSERT_GE(renderer.PageCount(), 2);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        const QImage sheet = renderer.RenderPage(index, 96);
        ASSERT_FALSE(sheet.isNull());
        const QString review = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(index + 1));
        EXPECT_TRUE(sheet.save(review));
        std::printf("sample page with headers: %s\n", qPrintable(review));
        const TLVPage &page = *renderer.Page(index);
        EXPECT_EQ(page.header, index == 0 ? hHeader1 : hHeader2);
        EXPECT_EQ(page.footer, index == 0 ? fFooter1 : fFooter2);
        // The page stands inside the sheet's margins: 0.25 in across, 0.5 in down.
        const int left = 24, top = 48, width = 816;
        const int header = int(std::lround(page.HeaderHt * 96));
        const int footerTop = top + int(std::lround(page.FooterTop * 96));
        const int footer = int(std::lround(page.FooterHt * 96));
        EXPECT_GT(Ink(sheet, QRect(left, top, width, header)), 500);
        EXPECT_GT(Ink(sheet, QRect(left, footerTop, width, footer)), 200);
    }
}

TEST_F(SampleHeaders, EachColumnHeadingDrawsWithinItsColumn)
{
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    TWRBaseList &log = *compiler->WRList;
    const int first = FirstBodyColumn(log);
    ASSERT_GT(first, 0);
    // The column headings of the title block (the depth heading over the scale
    // bar among them), each drawn alone on the first page.
    std::vector<int> headings;
    for (int i = 0; i < first; ++i)
        if (dynamic_cast<const TWRColumnLegend *>(log.Items(i)) && log.Items(i)->LocID == liHeader1)
            headings.push_back(i);
    ASSERT_EQ(headings.size(), 9u);
    for (int keep : headings) {
        SCOPED_TRACE(keep);
        auto alone = std::make_unique<TWRBaseList>();
        // A log of the same header holding one heading and the body columns.
        ASSERT_TRUE(compiler->SaveLog(QDir(dir.path()).filePath(QStringLiteral("all.wrt8"))));
        ASSERT_TRUE(alone->LoadFromFile(QDir(dir.path()).filePath(QStringLiteral("all.wrt8"))));
        for (int i = first - 1; i >= 0; --i)
            if (i != keep)
                alone->Delete(i);
        const TRect box = alone->Items(0)->BoundRect();
        TLogPageRenderer renderer(std::move(alone));
        const QImage sheet = renderer.RenderPage(0, 96);
        ASSERT_FALSE(sheet.isNull());
        const TLVPage &page = *renderer.Page(0);
        const int top = 48, header = int(std::lround(page.HeaderHt * 96));
        const int l = 24 + int(std::lround(box.Left * 0.096)), r = 24 + int(std::lround(box.Right * 0.096));
        const QRect band(0, top, sheet.width(), header);
        const int inside = Ink(sheet, QRect(l, top, r - l + 1, header));
        EXPECT_GT(inside, 0);
        EXPECT_EQ(Ink(sheet, band), inside) << "ink outside the column " << box.Left << ".." << box.Right;
    }
}

} // namespace

namespace {

using SampleDepthAxis = TSampleRoad;

TEST_F(SampleDepthAxis, DepthLabelsStandBesideTheAxisAndTheDividerRunsDownTheBody)
{
    const std::unique_ptr<TWRCompiler> compiler = CompileSample();
    ASSERT_TRUE(compiler);
    EXPECT_TRUE(messages->Seen.isEmpty());
    TLogPageRenderer renderer(std::move(compiler->WRList));
    ASSERT_GE(renderer.PageCount(), 2);
    const int left = 24, top = 48; // the sheet's margins at 96 dpi
    const int axis = left + 96;     // the scale bar at the lithology column's left edge
    const int divider = left + 384; // between the description and the curves
    std::vector<int> labelled;
    for (int index = 0; index < renderer.PageCount(); ++index) {
        const QImage sheet = renderer.RenderPage(index, 96);
        ASSERT_FALSE(sheet.isNull());
        const TLVPage &page = *renderer.Page(index);
        const double scale = renderer.Log().Header->YScale;
        const auto row = [&](double depth) {
            return top + int(std::lround(((depth - page.Top) / scale + page.BodyStart) * 96));
        };
        for (int depth = 5; depth <= 40; depth += 5) {
            if (depth <= page.Top || depth > page.Base)
                continue;
            // Label ink left of the ticks, on the label's row.
            EXPECT_GT(test::CountInk(sheet, QRect(axis - 40, row(depth) - 5, 30, 11)), 5) << depth;
            labelled.push_back(depth);
        }
        // The divider's own colour runs down the body.
        const int mid = (row(page.Top) + row(std::min(page.Base, 45.0))) / 2;
        EXPECT_GT(test::CountColour(sheet, qRgb(0, 0, 128), QRect(divider - 2, mid - 20, 5, 41)), 30) << index;
    }
    EXPECT_EQ(labelled, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40}));
}

} // namespace
