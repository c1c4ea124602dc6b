#include "logview/view_page_cache.h"

#include "log_fixture.h"

#include "foundation/message_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <atomic>

using namespace wm;
using namespace wm::test;

namespace {

class ViewPageCache : public TLogFixture {
protected:
    // Pixels that differ, with both pictures kept for review when some do.
    static int differingPixels(const QImage &a, const QImage &b, const QString &name)
    {
        if (a.size() != b.size())
            return -1;
        const QImage x = a.convertToFormat(QImage::Format_RGB32);
        const QImage y = b.convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int r = 0; r < x.height(); ++r) {
            const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
            const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
            for (int c = 0; c < x.width(); ++c)
                n += (p[c] & 0xffffff) != (q[c] & 0xffffff) ? 1 : 0;
        }
        const QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
        if (n != 0 && !folder.isEmpty() && QDir().mkpath(folder)) {
            a.save(QDir(folder).filePath(name + QStringLiteral("_cached.png")));
            b.save(QDir(folder).filePath(name + QStringLiteral("_direct.png")));
        }
        return n;
    }

    // The rows of the page rectangle at (left, top) inside its outline that are
    // not white: none on a page shown before it is drawn.
    static int inkInside(const QImage &image, const QRect &page)
    {
        int n = 0;
        const QRect inside = page.adjusted(1, 1, -2, -2) & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return n;
    }

    static void expectSamePlacement(const TPageList &a, const TPageList &b)
    {
        ASSERT_EQ(a.Count(), b.Count());
        for (int i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(a.List[i].TopPix, b.List[i].TopPix) << i;
            EXPECT_EQ(a.List[i].BasePix, b.List[i].BasePix) << i;
            EXPECT_EQ(a.List[i].TopDepth, b.List[i].TopDepth) << i;
        }
    }
};

// 96 dpi: page 816 x 1056, margins 24 px; one sheet is 1104 rows.
constexpr int kSheet = 1104;

TEST_F(ViewPageCache, RepaintsFromPageImagesWithTheDirectDrawingsPixels)
{
    TLogDocument doc;
    ASSERT_TRUE(LoadFixtureDocument(doc));
    TViewPageCache cache(doc, 2);
    struct TCase {
        const char *name;
        QSize view;
        int x, y;
    } cases[] = {
        {"first_sheet", {864, 1110}, 0, 0},
        {"two_pages", {864, 700}, 0, kSheet - 300},
        {"page_middle_scrolled_across", {500, 400}, 130, 2 * kSheet + 317},
        {"gap_line_at_top", {864, 300}, 0, 2 * kSheet - 25},
        {"end_of_log", {864, 900}, 0, 5 * kSheet - 900},
        {"taller_than_a_sheet", {1000, 2500}, 0, 1501},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        int blank = -1;
        ASSERT_FALSE(cache.Compose(c.view, c.x, c.y, &blank).isNull());
        cache.WaitForDrawing();
        const QImage cached = cache.Compose(c.view, c.x, c.y, &blank);
        EXPECT_EQ(blank, 0);
        const int page = doc.page;
        const TPageList placed = doc.PageList();
        const QString position = doc.PositionText(c.view.height() / 2);

        const QImage direct = doc.RenderViewport(c.view, c.x, c.y);
        EXPECT_EQ(differingPixels(cached, direct, QString::fromLatin1(c.name)), 0);
        EXPECT_EQ(cached.dotsPerMeterX(), direct.dotsPerMeterX());
        EXPECT_EQ(page, doc.page);
        expectSamePlacement(placed, doc.PageList());
        EXPECT_EQ(position, doc.PositionText(c.view.height() / 2));
    }
    EXPECT_EQ(cache.PageText(), doc.PageText());
}

TEST_F(ViewPageCache, PagesNotDrawnYetShowWhiteAndAChangeDropsEveryImage)
{
    TLogDocument doc;
    ASSERT_TRUE(LoadFixtureDocument(doc));
    TViewPageCache cache(doc, 2);
    const QSize view(864, 1400); // page 1 whole, the top of page 2
    int blank = -1;
    const QImage first = cache.Compose(view, 0, 0, &blank);
    EXPECT_EQ(blank, 2);
    EXPECT_EQ(inkInside(first, QRect(24, 24, 816, 1056)), 0);
    EXPECT_EQ(first.pixel(24, 500), qRgb(0, 0, 0)); // the outline
    cache.WaitForDrawing();
    const QImage before = cache.Compose(view, 0, 0, &blank);
    EXPECT_EQ(blank, 0);
    EXPECT_GT(inkInside(before, QRect(24, 24, 816, 1056)), 1000);

    // Applied while the pages ahead are still being drawn: no worker reads the
    // log as it changes, and none of the old pictures shows afterwards.
    TViewOptions o = doc.FillViewOptions();
    o.Scale = 5.0;
    o.StartPage = 3;
    ASSERT_TRUE(doc.ApplyViewOptions(o));
    const QImage changed = cache.Compose(view, 0, 0, &blank);
    EXPECT_EQ(blank, 2);
    EXPECT_EQ(inkInside(changed, QRect(24, 24, 816, 1056)), 0);
    cache.WaitForDrawing();
    const QImage after = cache.Compose(view, 0, 0, &blank);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(differingPixels(after, doc.RenderViewport(view, 0, 0), QStringLiteral("applied")), 0);
    EXPECT_NE(differingPixels(after, before, QStringLiteral("applied_vs_before")), 0);
    EXPECT_EQ(cache.PageText(), QStringLiteral("4 of %1").arg(doc.GetPageCount())); // the last page in view

    // A new log taken over while pages are drawn, then the cache ends while
    // others still are: nothing is drawn from a freed log.
    cache.Compose(view, 0, kSheet, &blank);
    auto log = CompileFixtureLog();
    ASSERT_NE(log, nullptr);
    doc.LoadFromList(log);
    cache.Compose(view, 0, 0, &blank);
    EXPECT_EQ(blank, 2);
}

TEST_F(ViewPageCache, HoldsAFewPagesWhateverTheLengthAndTellsOfEachPageDrawn)
{
    TLogDocument doc;
    ASSERT_TRUE(LoadFixtureDocument(doc));
    TViewOptions o = doc.FillViewOptions();
    o.Scale = 0.5; // 100 units at 4.25 units a page
    ASSERT_TRUE(doc.ApplyViewOptions(o));
    const int pages = doc.GetPageCount();
    ASSERT_GT(pages, 20);

    std::atomic<int> told{0};
    {
        TViewPageCache cache(doc, 3);
        cache.OnPageReady = [&told] { ++told; };
        const QSize view(864, 800);
        int most = 0;
        for (int y = 0; y < pages * kSheet; y += 400) {
            int blank = -1;
            cache.Compose(view, 0, y, &blank);
            cache.WaitForDrawing();
            EXPECT_EQ(cache.Compose(view, 0, y, &blank).isNull(), false);
            EXPECT_EQ(blank, 0) << y;
            EXPECT_LE(cache.CachedPages(), cache.Capacity());
            most = std::max(most, cache.Capacity());
        }
        EXPECT_LT(most, 10);
        EXPECT_GE(told.load(), pages);
        // Ends with the pages ahead queued.
        cache.Compose(view, 0, 0);
    }
    // The document is its own again.
    EXPECT_FALSE(doc.BeforeUse);
}

// A message shown while the document is laid out runs an event loop; the view
// painted from there draws nothing and starts no worker on the half-made layout.
TEST_F(ViewPageCache, APaintFromAMessageOfTheLayoutLeavesTheDocumentAlone)
{
    TLogDocument doc;
    ASSERT_TRUE(LoadFixtureDocument(doc));
    TViewPageCache cache(doc, 2);
    cache.Compose(QSize(400, 400), 0, 0);
    cache.WaitForDrawing();

    class TPaintingMessages final : public IMessageService {
    public:
        std::function<void()> Paint;
        int Painted = 0;
        TMessageAnswer Show(const TMessageRequest &) override { return {}; }
        int ShowMessageWindow(const TStatusWindowMessage &) override
        {
            Paint();
            ++Painted;
            return mrOk;
        }
        TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &) override { return {}; }
        TInputBoxAnswer ShowInputBox(const TInputBoxRequest &) override { return {}; }
        bool IsHeadless() const override { return false; }
    };
    auto service = std::make_shared<TPaintingMessages>();
    int blank = 0;
    bool empty = false;
    service->Paint = [&] { empty = cache.Compose(QSize(400, 400), 0, 0, &blank).isNull(); };
    const std::shared_ptr<IMessageService> saved = SetMessageService(service);
    TViewOptions o = doc.FillViewOptions();
    o.Margin = 5.0; // no room for the body: the paging says so
    ASSERT_TRUE(doc.ApplyViewOptions(o));
    doc.GetPageCount();
    SetMessageService(saved);
    ASSERT_EQ(service->Painted, 1);
    EXPECT_TRUE(empty);
    // Painted afterwards: the log without pages, silver, and no page kept.
    int shown = -1;
    EXPECT_FALSE(cache.Compose(QSize(400, 400), 0, 0, &shown).isNull());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(cache.CachedPages(), 0);
}

} // namespace
