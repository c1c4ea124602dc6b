// A compilation handed to a view that is a page renderer, so that what was
// compiled can be drawn.
#include "compile/data_compile.h"
#include "compile/log_view_handover.h"
#include "compile/lv_header.h"
#include "data/date_filter.h"
#include "design/ld_histogram.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "logview/log_page_renderer.h"
#include "platform/screen_metrics.h"
#include "resources/pattern_list.h"

#include "compile/data_compile_fixtures.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

// A log-viewer page without a window: the renderer takes the log over.
class TRendererView final : public ILogViewPage {
public:
    TLogPageRenderer Renderer;
    QString Caption;
    bool Undocked = false;
};

// Stands in for the application's log viewer: the compiler's DisplayFromList ends in DisplayLog
// and its UpdateLogView in UpdateLog, so the test can look at the pages directly.
class TRendererHandover final : public ILogViewHandover {
public:
    // Takes ownership of the log and returns a non-owning pointer, which stays valid as long as
    // Views keeps the page.
    ILogViewPage *DisplayLog(std::unique_ptr<TWRBaseList> log, const QString &caption, bool undocked) override
    {
        auto view = std::make_unique<TRendererView>();
        view->Caption = caption;
        view->Undocked = undocked;
        view->Renderer.SetLog(std::move(log));
        Views.push_back(std::move(view));
        return Views.back().get();
    }
    void UpdateLog(ILogViewPage &view, std::unique_ptr<TWRBaseList> log) override
    {
        // The cast is unchecked, so the view must be one that DisplayLog of this class created.
        static_cast<TRendererView &>(view).Renderer.SetLog(std::move(log));
    }
    // Held by pointer, so that a page keeps its address when the vector grows.
    std::vector<std::unique_ptr<TRendererView>> Views;
};

// Framed test columns, so that a compiled column shows on the page.
void framedIntervalBuilder(TWRCompiler &compiler, TldBase &item, const TBuilderTables &tables)
{
    testIntervalBuilder(compiler, item, tables);
    // Relies on the builder above having just appended its item, a TWRBodyRect, at the end of the
    // list; the cast does not check the type.
    static_cast<TWRBodyRect *>(compiler.WRList->Items(compiler.WRList->Count() - 1))->Border = true;
}

// Counts over the full height of the image in a strip one pixel wide, so a vertical frame line at
// x gives a high count and blank paper gives 0.
int darkPixelsInColumn(const QImage &image, int x) { return CountPixels(image, QRect(x, 0, 1, image.height()), IsDark); }

class CompiledView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings->PrgData = dir.filePath(QStringLiteral("programdata/"));
        settings->SetWrKeyWords(FixturePath(QStringLiteral("compile/three_keys.wrkey")));
        settings->SetWrSymbols(FixturePath(QStringLiteral("compile/two_symbols.sym")));
        settings->SetWrPatterns(FixturePath(QStringLiteral("compile/two_patterns.DnPat")));
        settings->Inches = true;
        settings->PageStyle = psPaged;
        settings->PageWidth = 4000;
        settings->PageHeight = 5000;
        // Lengths are in thousandths of an inch: 250 * 96 / 1000 = 24 pixels at 96 dpi, the margin
        // the test adds to its x positions.
        settings->MarginX = 250;
        settings->MarginY = 250;
        settings->ScaleY = 20;
        settings->StartDepth = 0;
        settings->EndDepth = 60;
        settings->Page1Header = hNone;
        settings->Page1Footer = fNone;
        settings->PageMidHeader = hNone;
        settings->PageMidFooter = fNone;
        settings->PageNHeader = hNone;
        settings->PageNFooter = fNone;
        settings->SeparateLogView = true;
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        // The previous handover is kept so that TearDown can put it back for later tests.
        saved = SetLogViewHandover(handover);
        RegisterBuilder(ldHistogram, framedIntervalBuilder);
    }
    void TearDown() override
    {
        RegisterBuilder(ldHistogram, {});
        SetLogViewHandover(saved);
        // Done here because the status window was given file names inside dir, which is removed
        // when the fixture's members are destroyed after TearDown.
        FreeStatusWindow();
        // The pointer set in SetUp refers to a member of this fixture and would dangle once the
        // fixture is gone.
        SetScreenMetrics(nullptr);
        FreeSystemPatternList();
    }

    QTemporaryDir dir;
    ScopedScriptedMessages messages;
    ScopedTestBuilders builders;
    ScopedSettings settings;
    TScreenMetrics metrics;
    // Shared, so the test can still inspect Views after passing the handover on.
    std::shared_ptr<TRendererHandover> handover = std::make_shared<TRendererHandover>();
    std::shared_ptr<ILogViewHandover> saved;
    TWRDataModule data;
    TTimeDateFilter filter{nullptr};
};

TEST_F(CompiledView, ACompiledLogIsRenderedByTheViewThatTookItOver)
{
    addInterval(addTable(data, wrInterval, QStringLiteral("Moisture")), 10, 20, 1);
    TldBaseList design;
    addItem(design, liBody, ldHistogram, QStringLiteral("Moisture"), MakeRect(1000, 0, 2000, 200));

    // Declared outside the block because the view is used again after the first compiler is
    // destroyed.
    ILogViewPage *view = nullptr;
    {
        TWRCompiler compiler(data, design, QStringLiteral("Well 7"), &filter);
        ASSERT_TRUE(compiler.Process());
        compiler.fTabFileName = QStringLiteral("Well 7");
        view = compiler.DisplayFromList();
        // The log has moved into the view, so the compiler no longer holds it.
        EXPECT_EQ(compiler.WRList, nullptr);
    }
    ASSERT_EQ(handover->Views.size(), 1u);
    TRendererView &page = *handover->Views[0];
    EXPECT_EQ(view, &page);
    EXPECT_EQ(page.Caption, QStringLiteral("Well 7"));
    EXPECT_TRUE(page.Undocked);
    ASSERT_EQ(page.Renderer.Log().Count(), 1);
    EXPECT_EQ(page.Renderer.Log().Header->DataSource, QStringLiteral("Well 7"));

    ASSERT_GE(page.Renderer.PageCount(), 1);
    const QImage sheet = page.Renderer.RenderPage(0, 96);
    ASSERT_FALSE(sheet.isNull());
    // The column's left edge: sheet margin 24 pixels plus 96 pixels into the page.
    EXPECT_GT(darkPixelsInColumn(sheet, 24 + 96), 0);
    // Pixel 72 lies half an inch into the page, left of the column, and must be blank now for the
    // last check of the test to mean anything.
    EXPECT_EQ(darkPixelsInColumn(sheet, 24 + 48), 0);

    // A second compilation replaces the log in the same view.
    design.Items(0)->Location = MakeRect(500, 0, 1500, 200);
    {
        TWRCompiler compiler(data, design, QStringLiteral("Well 7 again"), &filter);
        ASSERT_TRUE(compiler.Process());
        compiler.UpdateLogView(*view);
        EXPECT_EQ(compiler.WRList, nullptr);
    }
    // Still one view: the update replaced the log in place and opened no second page.
    EXPECT_EQ(handover->Views.size(), 1u);
    EXPECT_EQ(page.Renderer.Log().Header->DataSource, QStringLiteral("Well 7 again"));
    const QImage again = page.Renderer.RenderPage(0, 96);
    ASSERT_FALSE(again.isNull());
    // This strip was blank in the first rendering, so ink here shows that the page draws the new
    // log and not the old one.
    EXPECT_GT(darkPixelsInColumn(again, 24 + 48), 0);
}

} // namespace
