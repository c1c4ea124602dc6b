#pragma once
// The viewer's pages drawn ahead: images of the pages in view and a few ahead
// and behind, drawn at the screen's resolution on worker threads, so that a
// scroll step only copies images. A page not drawn yet shows white with its
// outline until its worker is done; the GUI thread never waits for a page.
//
// The cache takes the document's BeforeUse while it lives: anything that may
// write the document first ends the drawing under way, and a change of the
// document (its Revision) drops every image before the next paint.
#include "logview/log_document.h"

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class QPainter;

namespace wm {

class TViewPageCache {
public:
    // threads 0 or less: RenderThreads(), at most four.
    explicit TViewPageCache(TLogDocument &doc, int threads = 0);
    // Ends the drawing under way and gives the document's BeforeUse back.
    ~TViewPageCache();
    TViewPageCache(const TViewPageCache &) = delete;
    TViewPageCache &operator=(const TViewPageCache &) = delete;

    // Told on a worker thread each time a page image is ready; the viewer posts
    // a repaint from it. Set before the first Paint.
    std::function<void()> OnPageReady;

    // RenderViewport's picture of the viewport at the scroll position, painted
    // from the page images at the painter's origin, with the document's page and
    // PageList set alike; the pages not drawn yet are queued. Answers the pages
    // in view shown blank, or -1 (nothing painted) when the log has no objects,
    // the viewport is empty or the document is being laid out. Main thread.
    int Paint(QPainter &painter, QSize viewport, int scrollX, int scrollY);
    // Paint on an image of the viewport; null for -1.
    QImage Compose(QSize viewport, int scrollX, int scrollY, int *blank = nullptr);

    // The geometry Paint draws with, made current first unless pages are being
    // drawn (then the document has not changed since). Main thread.
    const TLogDocument::TViewGeometry &Prepare()
    {
        Refresh();
        return fGeometry;
    }
    // The geometry of the last Paint; Count 0 before one.
    const TLogDocument::TViewGeometry &Geometry() const { return fGeometry; }
    // "%d of %d" of the last Paint, without laying the document out again.
    QString PageText() const;

    // Waits until every queued page is drawn (benchmarks and tests).
    void WaitForDrawing();
    // Drops the queued pages and waits for those under way: the document may
    // then be written. Main thread.
    void Quiesce();
    // Page images held, and at most how many.
    int CachedPages() const;
    int Capacity() const { return fCapacity; }

private:
    void Refresh();
    void Schedule(const std::vector<int> &wanted);
    void Evict();
    void Work();
    bool IdleLocked() const { return fQueue.empty() && fBusy == 0; }

    TLogDocument &fDoc;
    std::function<void()> fSavedBeforeUse;
    int fThreads = 1;
    std::vector<std::thread> fPool;

    // Main thread only.
    TLogDocument::TViewGeometry fGeometry;
    bool fHaveGeometry = false;
    quint64 fRevision = 0;
    QImage fBlank;

    mutable std::mutex fLock;
    std::condition_variable fWork;
    std::condition_variable fIdle;
    bool fStop = false;
    int fBusy = 0;
    // Drawings of an older generation are thrown away when they finish.
    quint64 fGeneration = 0;
    TLogDocument::TViewGeometry fDrawGeometry;
    std::deque<int> fQueue;
    std::vector<int> fUnderWay;
    std::map<int, QImage> fImages;
    std::vector<int> fWanted;
    int fCapacity = 6;
};

} // namespace wm
