#include "logview/view_page_cache.h"

#include "foundation/ordered_run.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace wm {

namespace {

// Pages kept drawn beyond the ones in view: scrolling down is the common way.
constexpr int kAhead = 3;
constexpr int kBehind = 2;
const QColor kSilver(192, 192, 192);

} // namespace

TViewPageCache::TViewPageCache(TLogDocument &doc, int threads) : fDoc(doc)
{
    fThreads = threads > 0 ? threads : std::clamp(RenderThreads(), 1, 4);
    fSavedBeforeUse = std::move(fDoc.BeforeUse);
    fDoc.BeforeUse = [this] {
        Quiesce();
        if (fSavedBeforeUse)
            fSavedBeforeUse();
    };
}

TViewPageCache::~TViewPageCache()
{
    {
        std::lock_guard guard(fLock);
        fStop = true;
        fQueue.clear();
    }
    fWork.notify_all();
    for (std::thread &t : fPool)
        t.join();
    fDoc.BeforeUse = std::move(fSavedBeforeUse);
}

void TViewPageCache::Quiesce()
{
    std::unique_lock guard(fLock);
    fQueue.clear();
    fIdle.wait(guard, [this] { return fBusy == 0; });
}

void TViewPageCache::WaitForDrawing()
{
    std::unique_lock guard(fLock);
    fIdle.wait(guard, [this] { return IdleLocked(); });
}

int TViewPageCache::CachedPages() const
{
    std::lock_guard guard(fLock);
    return int(fImages.size());
}

QString TViewPageCache::PageText() const
{
    return QStringLiteral("%1 of %2").arg(fDoc.page).arg(fGeometry.Count);
}

void TViewPageCache::Refresh()
{
    if (fDoc.LayingOut())
        return;
    bool idle;
    {
        std::lock_guard guard(fLock);
        idle = IdleLocked();
    }
    // Laying the document out writes its screen context: only while no page is
    // drawn. A change reaches the document through BeforeUse, which leaves the
    // workers idle, so a busy cache still holds the current pages.
    if (idle)
        fDoc.GetPageCount();
    else if (fHaveGeometry && fDoc.Revision() == fRevision)
        return;
    Quiesce();
    if (fHaveGeometry && fDoc.Revision() == fRevision)
        return;
    fGeometry = fDoc.ViewGeometry();
    fRevision = fDoc.Revision();
    fHaveGeometry = true;
    fBlank = QImage();
    if (fGeometry.Count > 0) {
        // A page drawn with nothing on it: the white page and its outline.
        fBlank = QImage(fGeometry.Width, fGeometry.Height, QImage::Format_RGB32);
        if (!fBlank.isNull()) {
            fBlank.fill(Qt::white);
            QPainter p(&fBlank);
            p.setPen(QPen(Qt::black, 0));
            p.drawRect(0, 0, fGeometry.Width - 1, fGeometry.Height - 1);
        }
    }
    std::lock_guard guard(fLock);
    ++fGeneration;
    fDrawGeometry = fGeometry;
    fImages.clear();
}

int TViewPageCache::Paint(QPainter &painter, QSize viewport, int scrollX, int scrollY)
{
    if (std::as_const(fDoc).WRList().Count() == 0 || viewport.isEmpty() || fDoc.LayingOut())
        return -1;
    Refresh();
    const TLogDocument::TViewGeometry &g = fGeometry;
    fDoc.PlaceView(g, viewport, scrollX, scrollY);

    painter.fillRect(QRect(QPoint(0, 0), viewport), kSilver);
    const int left = g.XMargin - scrollX;
    const int sheet = g.SheetHeight();
    std::vector<int> inView;
    int blank = 0;
    int top = g.YMargin - scrollY;
    for (int i = 0; i < g.Count; ++i, top += sheet) {
        const int bottom = top + g.Height;
        if (top < viewport.height() && bottom > 0 && left < viewport.width() && left + g.Width > 0) {
            inView.push_back(i);
            QImage image;
            {
                std::lock_guard guard(fLock);
                if (const auto it = fImages.find(i); it != fImages.end())
                    image = it->second;
            }
            if (image.isNull()) {
                ++blank;
                image = fBlank;
            }
            painter.drawImage(left, top, image);
        }
        // The gap between two sheets is marked across the whole view.
        const int y = bottom + g.YMargin;
        if (y >= 0 && y <= viewport.height())
            painter.fillRect(QRect(0, y - 1, viewport.width(), 3), Qt::black);
    }

    // The pages in view first, then those the next scroll steps reach.
    std::vector<int> wanted = inView;
    if (!inView.empty()) {
        for (int k = 1; k <= kAhead; ++k)
            if (inView.back() + k < g.Count)
                wanted.push_back(inView.back() + k);
        for (int k = 1; k <= kBehind; ++k)
            if (inView.front() - k >= 0)
                wanted.push_back(inView.front() - k);
    }
    Schedule(wanted);
    return blank;
}

QImage TViewPageCache::Compose(QSize viewport, int scrollX, int scrollY, int *blank)
{
    QImage image(viewport, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    int shown;
    {
        QPainter painter(&image);
        shown = Paint(painter, viewport, scrollX, scrollY);
    }
    const int dotsPerMeter = int(std::lround(fGeometry.Dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    if (blank)
        *blank = std::max(shown, 0);
    return shown < 0 ? QImage() : image;
}

void TViewPageCache::Schedule(const std::vector<int> &wanted)
{
    {
        std::lock_guard guard(fLock);
        fCapacity = std::max(6, int(wanted.size()) + 1);
        fWanted = wanted;
        fQueue.clear();
        for (int i : wanted)
            if (!fImages.count(i) && std::find(fUnderWay.begin(), fUnderWay.end(), i) == fUnderWay.end())
                fQueue.push_back(i);
        Evict();
        if (fQueue.empty())
            return;
        while (int(fPool.size()) < std::min(fThreads, int(fQueue.size()) + fBusy))
            fPool.emplace_back([this] { Work(); });
    }
    fWork.notify_all();
}

void TViewPageCache::Evict()
{
    // Pages the view no longer wants go first, the farthest from it first.
    const int centre = fWanted.empty() ? 0 : fWanted.front();
    const auto rank = [&](int index) {
        const bool wanted = std::find(fWanted.begin(), fWanted.end(), index) != fWanted.end();
        return std::make_pair(wanted ? 0 : 1, std::abs(index - centre));
    };
    while (int(fImages.size()) > fCapacity) {
        auto worst = fImages.begin();
        for (auto it = fImages.begin(); it != fImages.end(); ++it)
            if (rank(it->first) > rank(worst->first))
                worst = it;
        fImages.erase(worst);
    }
}

void TViewPageCache::Work()
{
    std::unique_lock guard(fLock);
    for (;;) {
        fWork.wait(guard, [this] { return fStop || !fQueue.empty(); });
        if (fStop)
            return;
        const int index = fQueue.front();
        fQueue.pop_front();
        const quint64 generation = fGeneration;
        const TLogDocument::TViewGeometry g = fDrawGeometry;
        ++fBusy;
        fUnderWay.push_back(index);
        guard.unlock();

        QImage image;
        try {
            image = fDoc.ViewPage(g, index);
        } catch (...) {
            // A page that cannot be drawn stays the white page; it is not asked
            // for again until the document changes.
        }
        if (image.isNull())
            image = fBlank;

        guard.lock();
        fUnderWay.erase(std::find(fUnderWay.begin(), fUnderWay.end(), index));
        const bool current = generation == fGeneration;
        if (current) {
            fImages[index] = std::move(image);
            Evict();
        }
        // The page is told before the cache counts as idle: whoever waits for
        // the drawing (a repaint, the document taken back) knows every page
        // drawn has been told.
        if (current && OnPageReady) {
            guard.unlock();
            OnPageReady();
            guard.lock();
        }
        --fBusy;
        fIdle.notify_all();
    }
}

} // namespace wm
