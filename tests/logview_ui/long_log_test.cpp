// The viewer on a long log: the 2,000 m borehole of the render job (two curves
// of 100,001 samples, 2,000 lithology intervals) on its strip-log design,
// about 60 pages.
#include "viewer_fixture.h"

#include "render_job_inputs.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace wm::test {
namespace {

class LongLog : public TViewerFixture {};

TEST_F(LongLog, PageThirtyOfSixtyShowsAfterTwentyNineSheets)
{
    bench::TBoreholeSize size;
    const QString file = dir.filePath(QStringLiteral("big.ldat8"));
    WriteBytes(file, QByteArray::fromStdString(bench::BigBoreholeText(2000.0, 0.02, &size)));
    EXPECT_EQ(size.CurveSamples, 100001);
    EXPECT_EQ(size.LithologyIntervals, 2000);
    std::unique_ptr<TWRDataModule> data;
    ASSERT_TRUE(LoadDataFile(file, data));
    TldBaseList design;
    ASSERT_TRUE(design.LoadFromXMLFile(QStringLiteral(WELMORA_SOURCE_DIR "/bench/strip-2000.ldfx8")));

    settings->Page1Header = settings->PageMidHeader = settings->PageNHeader = hNone;
    settings->Page1Footer = settings->PageMidFooter = settings->PageNFooter = fNone;
    settings->StartDepth = 0;
    settings->EndDepth = 2000;
    settings->ScaleY = 3.0; // metres per inch: 33 m on each 11 in page
    TWRCompiler compiler(*data, design, QStringLiteral("big.ldat8"), &filter);
    ASSERT_TRUE(compiler.Process());
    std::unique_ptr<TWRBaseList> log = std::move(compiler.WRList);
    ASSERT_NE(Show(log, QStringLiteral("big (1)")), nullptr);
    const int pages = viewer->GetPageCount();
    EXPECT_GE(pages, 55);
    EXPECT_LE(pages, 65);

    viewer->ScrollBySheets(29, 0);
    Settle();
    EXPECT_EQ(viewer->Panels[0]->text(), QStringLiteral("30 of %1").arg(pages));
    // Page 30's top one margin below the view's top: silver above it, the page
    // (its white or what is drawn on it) below.
    const QImage shown = viewer->PB->grab().toImage();
    const int margin = MarginPixels();
    EXPECT_EQ(shown.pixelColor(40, margin / 2), QColor(192, 192, 192));
    EXPECT_NE(shown.pixelColor(40, margin + 4), QColor(192, 192, 192));
    SaveScreenshot(viewer.get(), QStringLiteral("viewer-long"));
    viewer.reset();
}

} // namespace
} // namespace wm::test
