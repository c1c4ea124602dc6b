// The sample borehole compiled with both shipped designs: every body column that
// reads a table is filled from it, nothing is asked or reported, and every page
// is written as a PNG for review.
#include "compile/compile_builders.h"
#include "compile/wr_aquifer.h"
#include "compile/data_compile.h"
#include "compile/wr_body.h"
#include "foundation/dn_math.h"
#include "logview/log_page_renderer.h"

#include "image_probes.h"
#include "sample_road_fixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <memory>

using namespace wm;
using namespace wm::test;

namespace {

class SampleDesigns : public TSampleRoad {
protected:
    void SetUp() override
    {
        TSampleRoad::SetUp();
#ifdef WELMORA_BUILT_SYMBOL_LIBRARY
        settings->SetWrSymbols(QStringLiteral(WELMORA_BUILT_SYMBOL_LIBRARY));
#endif
        // The core photographs are named relative to the project folder.
        settings->ProjectFolder = ResourcePath(QStringLiteral("samples/"));
    }
};

TEST_F(SampleDesigns, BothDesignsCompileEveryColumnFromItsTableAndDrawEveryPage)
{
    for (const char *design : {"sample-log.ldfx8", "sample-well.ldfx8"}) {
        SCOPED_TRACE(design);
        messages->Seen.clear();
        messages->Windows.clear();
        const std::unique_ptr<TWRCompiler> compiler =
            CompileSample({}, ResourcePath(QStringLiteral("samples/") + QLatin1String(design)));
        ASSERT_TRUE(compiler);
        EXPECT_TRUE(messages->Seen.isEmpty());
        EXPECT_TRUE(messages->Windows.isEmpty());
        TWRBaseList &log = *compiler->WRList;
        const int first = FirstBodyColumn(log);
        ASSERT_GE(first, 0);
        for (int i = 0; i < int(sampleBody.size()); ++i) {
            const TldBase &item = *sampleBody[std::size_t(i)];
            if (!LooksUpData(item.ldID) || item.EntName.isEmpty())
                continue;
            const auto *column = dynamic_cast<const TWRBodyRect *>(log.Items(first + i));
            ASSERT_NE(column, nullptr) << i;
            EXPECT_FALSE(column->Data.isEmpty()) << item.EntName.toStdString();
        }

        const QString folder = OutputFolder(QStringLiteral("sample-designs/") + QFileInfo(design).baseName());
        TLogPageRenderer renderer(std::move(compiler->WRList));
        const int pages = renderer.PageCount();
        ASSERT_GE(pages, 1);
        for (int page = 0; page < pages; ++page) {
            const QImage sheet = renderer.RenderPage(page, 96);
            ASSERT_FALSE(sheet.isNull()) << page;
            EXPECT_TRUE(sheet.save(QDir(folder).filePath(QStringLiteral("page-%1.png").arg(page + 1))));
        }
        std::printf("%s: %d pages in %s\n", design, pages, qPrintable(folder));
        EXPECT_TRUE(messages->Windows.isEmpty());
    }
}

// The borehole's water levels stand at 6.2 m and 9.8 m: a log of the whole hole
// marks both, a log from 2 to 6 m neither, paged or continuous, at any resolution;
// the symbol of the level just below its end does not reach up into it.
TEST_F(SampleDesigns, AWaterLevelBelowTheEndOfTheLogLeavesNoMark)
{
    const struct Case {
        const char *what;
        double top, base;
        TPageStyle style;
        bool marked;
    } cases[] = {
        {"whole hole", 0, 45, psPaged, true},
        {"2 to 6 m", 2, 6, psPaged, false},
        {"2 to 6 m, continuous", 2, 6, psContinuous, false},
    };
    constexpr QRgb kSymbolBlue = 0x0000FF;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        settings->StartDepth = c.top;
        settings->EndDepth = c.base;
        settings->PageStyle = c.style;
        const std::unique_ptr<TWRCompiler> compiler =
            CompileSample({}, ResourcePath(QStringLiteral("samples/sample-well.ldfx8")));
        ASSERT_TRUE(compiler);
        const TwrAquifer *levels = nullptr;
        for (int i = 0; i < compiler->WRList->Count() && !levels; ++i)
            levels = dynamic_cast<const TwrAquifer *>(compiler->WRList->Items(i));
        ASSERT_NE(levels, nullptr);
        const TRect bounds = levels->BoundRect();
        TLogPageRenderer renderer(std::move(compiler->WRList));
        const int pages = renderer.PageCount();
        ASSERT_GE(pages, 1);
        for (int dpi : {96, 300}) {
            int blue = 0;
            const int mx = MulDiv(renderer.Context().HorzMargin, dpi, 1000);
            const int x0 = mx + MulDiv(bounds.Left, dpi, 1000) + 1;
            const int x1 = mx + MulDiv(bounds.Right, dpi, 1000) - 1;
            for (int page = 0; page < pages; ++page) {
                const QImage sheet = renderer.RenderPage(page, dpi);
                ASSERT_FALSE(sheet.isNull());
                blue += CountColour(sheet, kSymbolBlue, QRect(x0, 0, x1 - x0, sheet.height()));
            }
            if (c.marked)
                EXPECT_GT(blue, 0) << dpi << " dpi";
            else
                EXPECT_EQ(blue, 0) << dpi << " dpi";
        }
    }
}

} // namespace
