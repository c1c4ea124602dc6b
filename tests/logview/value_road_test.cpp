// The value road from end to end: the sample borehole with its curves, cross
// plot and bar graph compiled with the sample design, saved as a compiled log,
// read back, saved again and drawn page by page at screen and print resolution.
// The log and the page images stay in a folder of the build tree (the test
// prints it) so that the pages can be looked at.
#include "compile/data_compile.h"
#include "compile/lithology_builders.h"
#include "compile/value_builders.h"
#include "compile/wr_cross_fill.h"
#include "compile/wr_curve.h"
#include "compile/wr_graphics.h"
#include "compile/wr_hist_text.h"
#include "compile/wr_histogram.h"
#include "compile/wr_registry.h"
#include "data/base_data_list.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/date_filter.h"
#include "design/ld_base_list.h"
#include "design/ld_curve.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"
#include "image_probes.h"
#include "sample_road_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>
#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

// The value recorded at exactly that depth in a block of depth-value records.
bool valueAt(const QByteArray &block, double depth, double &value)
{
    for (int i = 0; i < RecordCount(block, TDepthValue::Size); ++i) {
        const TDepthValue rec = RecordAt<TDepthValue>(block, i);
        if (rec.depth == depth) {
            value = rec.value;
            return true;
        }
    }
    return false;
}

using ValueRoad = TSampleRoad;

TEST_F(ValueRoad, SampleBoreholeWithValuesCompilesSavesLoadsAndDraws)
{
    const std::unique_ptr<TWRCompiler> compiled = CompileSample();
    ASSERT_TRUE(compiled);
    TWRCompiler &compiler = *compiled;
    const std::unique_ptr<TWRDataModule> &data = sampleData;
    // No question and no builder message: every table and colour table is there.
    EXPECT_TRUE(messages->Seen.isEmpty());

    // ---- The compiled columns, in design order ----
    TWRBaseList &log = *compiler.WRList;
    const std::vector<const TldBase *> &body = sampleBody;
    const int first = FirstBodyColumn(log);
    ASSERT_GE(first, 0);

    const auto rowsOf = [&](const char *name) {
        const TBaseDataList *table = data->FindDataList(QString::fromLatin1(name), wrPoint);
        return table ? table->Count() : -1;
    };
    TWRCurve *gamma = nullptr;
    const TldCurve *gammaDesign = nullptr;
    TWRCrossFill *cross = nullptr;
    const TldCrossFill *crossDesign = nullptr;
    int curves = 0, crossPlots = 0, bars = 0, barValues = 0;
    for (int i = 0; i < int(body.size()); ++i) {
        TWRBase *object = log.Items(first + i);
        if (auto *curve = dynamic_cast<TWRCurve *>(object)) {
            ++curves;
            const auto *item = dynamic_cast<const TldCurve *>(body[i]);
            ASSERT_NE(item, nullptr);
            const int rows = rowsOf(item->EntName.toLatin1().constData());
            ASSERT_GT(rows, 100) << item->EntName.toStdString();
            EXPECT_EQ(curve->Data.size(), qsizetype(TDepthValue::Size) * rows) << item->EntName.toStdString();
            for (int r = 0; r < RecordCount(curve->Data, TDepthValue::Size); ++r)
                ASSERT_TRUE(std::isfinite(RecordAt<TDepthValue>(curve->Data, r).depth)) << r;
            if (item->EntName == QStringLiteral("Gamma")) {
                gamma = curve;
                gammaDesign = item;
                EXPECT_FALSE(curve->ColorTable.isEmpty());
            } else {
                EXPECT_FALSE(curve->Linear);
            }
        } else if (auto *fill = dynamic_cast<TWRCrossFill *>(object)) {
            ++crossPlots;
            cross = fill;
            crossDesign = dynamic_cast<const TldCrossFill *>(body[i]);
            EXPECT_EQ(fill->Curve1.Data.size(), qsizetype(TDepthValue::Size) * rowsOf("Neutron Porosity"));
            EXPECT_EQ(fill->Curve2.Data.size(), qsizetype(TDepthValue::Size) * rowsOf("Density Porosity"));
        } else if (dynamic_cast<TWRHistogram *>(object)) {
            ++bars;
        } else if (dynamic_cast<TWRHistText *>(object)) {
            ++barValues;
        }
    }
    EXPECT_EQ(curves, 2);
    EXPECT_EQ(crossPlots, 1);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(barValues, 1);
    ASSERT_TRUE(gamma && gammaDesign && cross && crossDesign);

    // ---- File round trip ----
    const QString folder = OutputFolder(QStringLiteral("value-road"));
    std::cout << "[ value road ] compiled log and pages in " << folder.toStdString() << std::endl;
    std::unique_ptr<TWRBaseList> loaded = SaveLoadSaveAgain(compiler, folder);
    ASSERT_TRUE(loaded);

    // ---- Pages ----
    // A shale depth on page 1: gamma is high there and neutron porosity reads
    // well above density porosity, so the two cross-plot fills overlap.
    constexpr double kDepth = 20.0;
    double gammaValue = 0, neutron = 0, density = 0;
    ASSERT_TRUE(valueAt(gamma->Data, kDepth, gammaValue));
    ASSERT_TRUE(valueAt(cross->Curve1.Data, kDepth, neutron));
    ASSERT_TRUE(valueAt(cross->Curve2.Data, kDepth, density));
    ASSERT_GT(neutron, density + 10);
    const QColor pen = ToQColor(gammaDesign->ldPen.Color);
    const QColor overlap = ToQColor(crossDesign->MidBrush.Color);

    TLogPageRenderer renderer(std::move(compiler.WRList));
    const int pages = renderer.PageCount();
    ASSERT_GE(pages, 2);
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        // Page 1 last, so the columns keep its frames.
        for (int page = pages - 1; page >= 0; --page) {
            const QImage sheet = renderer.RenderPage(page, dpi);
            ASSERT_FALSE(sheet.isNull()) << page;
            const QString png = QDir(folder).filePath(QStringLiteral("page-%1-%2dpi.png").arg(page + 1).arg(dpi));
            EXPECT_TRUE(sheet.save(png, "PNG")) << png.toStdString();
            if (page != 0)
                continue;
            TWRDraw &draw = renderer.Context();
            const int y = draw.DepthToPixels(kDepth);
            const TRect gammaFrame = gamma->Frame(draw);
            const TRect crossFrame = cross->Frame(draw);

            const int x = ScalePixel(gammaValue, gamma->MinVal, gamma->MaxVal, gamma->Linear,
                                     gamma->LeftMin ? gammaFrame.Left : gammaFrame.Right,
                                     gamma->LeftMin ? gammaFrame.Right : gammaFrame.Left);
            EXPECT_TRUE(ColourNear(sheet, x, y, pen.rgb())) << "gamma " << gammaValue << " at " << x << "," << y;

            const int xNeutron = ScalePixel(neutron, cross->Curve1.MinVal, cross->Curve1.MaxVal, cross->Curve1.Linear,
                                            cross->Curve1.MinLeft ? crossFrame.Left : crossFrame.Right,
                                            cross->Curve1.MinLeft ? crossFrame.Right : crossFrame.Left);
            const int xDensity = ScalePixel(density, cross->Curve2.MinVal, cross->Curve2.MaxVal, cross->Curve2.Linear,
                                            cross->Curve2.MinLeft ? crossFrame.Left : crossFrame.Right,
                                            cross->Curve2.MinLeft ? crossFrame.Right : crossFrame.Left);
            EXPECT_EQ(sheet.pixelColor((xNeutron + xDensity) / 2, y), overlap)
                << (xNeutron + xDensity) / 2 << "," << y;
        }
    }
    EXPECT_TRUE(messages->Windows.isEmpty());
}

} // namespace
