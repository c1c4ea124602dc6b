// The sample borehole compiled with both shipped designs: every body column that
// reads a table is filled from it, nothing is asked or reported, and every page
// is written as a PNG for review.
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_body.h"
#include "logview/log_page_renderer.h"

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

} // namespace
