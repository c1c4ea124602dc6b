// Whole pages drawn at 96 dpi against stored control images: the sample log's
// first page, and the first page of the sample borehole drawn with one column
// kind of the sample design alone. Probes check single pixels; these catch any
// change to how a page looks. Text comes from the Liberation fonts that
// scripts/install-deps.sh installs. To accept an intended change:
//     WELMORA_UPDATE_CONTROL=1 scripts/test -R ControlImages
#include "compile/data_compile.h"
#include "data/design_types.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "design/ld_lithology.h"
#include "logview/log_page_renderer.h"

#include "control_image.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

// ---- The comparison -------------------------------------------------------------------

// A white control with a one-pixel black line down column 5.
QImage lineControl()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(5, y, qRgb(0, 0, 0));
    return image;
}

TEST(ControlImageComparison, ToleratesSmallShadingAndMoreBesideEdgesButNotNewInk)
{
    const struct Case {
        const char *what;
        QPoint at;
        QRgb drawn;
        int mismatches;
    } cases[] = {
        {"the same pixel", {0, 0}, qRgb(255, 255, 255), 0},
        {"shaded within the tolerance", {0, 0}, qRgb(247, 255, 250), 0},
        {"shaded beyond it away from an edge", {0, 0}, qRgb(246, 255, 255), 1},
        {"shaded beside the line within the edge tolerance", {6, 3}, qRgb(191, 191, 191), 0},
        {"inked beside the line, as a wider pen does", {6, 3}, qRgb(0, 0, 0), 1},
        {"the line itself lighter within the edge tolerance", {5, 3}, qRgb(64, 64, 64), 0},
        {"the line itself gone", {5, 3}, qRgb(255, 255, 255), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage drawn = lineControl();
        drawn.setPixel(c.at, c.drawn);
        const TControlComparison found = CompareWithControl(drawn, lineControl(), {});
        EXPECT_EQ(found.mismatches, c.mismatches);
        const QRgb mark = found.differences.pixel(c.at) & 0xFFFFFF;
        if (c.mismatches > 0) {
            EXPECT_EQ(mark, 0xFF0000u);
        } else if (c.drawn != lineControl().pixel(c.at)) {
            EXPECT_EQ(mark, 0xFFD700u);
        }
        // The rest of the picture is a pale copy of the control.
        EXPECT_EQ(found.differences.pixel(11, 11) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(qGray(found.differences.pixel(5, 11)), 192);
    }
}

TEST(ControlImageComparison, CountsEveryMismatchAndNamesTheDrawnImageWhenTheControlIsMissing)
{
    if (qEnvironmentVariable("WELMORA_UPDATE_CONTROL") == QLatin1String("1"))
        GTEST_SKIP() << "writing controls: a missing one would be stored";
    QImage drawn = lineControl();
    drawn.setPixel(0, 0, qRgb(0, 0, 0));
    drawn.setPixel(11, 0, qRgb(0, 0, 0));
    EXPECT_EQ(CompareWithControl(drawn, lineControl(), {}).mismatches, 2);

    const ::testing::AssertionResult missing = MatchesControlImage(drawn, QStringLiteral("no-such-control"));
    ASSERT_FALSE(missing);
    const QString message = QString::fromStdString(missing.message());
    EXPECT_TRUE(message.contains(ControlImagePath(QStringLiteral("no-such-control")))) << missing.message();
    const QString drawnPath = TestOutputPath(QStringLiteral("control/no-such-control-drawn.png"));
    EXPECT_TRUE(message.contains(drawnPath)) << missing.message();
    EXPECT_EQ(QImage(drawnPath).convertToFormat(QImage::Format_RGB32), drawn);
}

// ---- Pages ----------------------------------------------------------------------------

// A few pixels may differ, as text shaded by another FreeType build does.
constexpr TControlTolerance kPageTolerance{.channel = 8, .edgeChannel = 64, .allowedMismatches = 50};

class ControlImages : public TSampleRoad {
protected:
    // The first page of the sample borehole at the screen resolution, drawn
    // from the sample design's items of the kinds given (all when none).
    QImage FirstPage(const std::vector<DesignType> &kinds = {})
    {
        const std::unique_ptr<TWRCompiler> compiler = CompileSample(kinds);
        if (!compiler)
            return {};
        TLogPageRenderer renderer(std::move(compiler->WRList));
        return renderer.RenderPage(0, 96);
    }
};

TEST_F(ControlImages, SampleLogFirstPage)
{
    EXPECT_TRUE(MatchesControlImage(FirstPage(), QStringLiteral("sample-log-page-1"), kPageTolerance));
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(ControlImages, OneColumnKindAlone)
{
    const struct Case {
        const char *name;
        std::vector<DesignType> kinds;
    } cases[] = {
        {"lithology-page-1", {ldLith}},
        {"curve-page-1", {ldCurve}},
        {"bar-graph-page-1", {ldHistogram}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(MatchesControlImage(FirstPage(c.kinds), QString::fromLatin1(c.name), kPageTolerance));
    }
    EXPECT_TRUE(messages->Seen.isEmpty());
}

} // namespace
