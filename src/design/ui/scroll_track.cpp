#include "design/ui/scroll_track.h"

#include "design/ld_base.h"
#include "design/ui/section_surface_widget.h"

#include <QScrollBar>

namespace wm {

TScrollTrack::TScrollTrack(TSectionSurface &surface, TldController *controller, QWidget *parent)
    : QScrollArea(parent)
    , tag_(int(surface.Section()))
    , surfaceWidget_(new TSectionSurfaceWidget(surface, controller))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(surfaceWidget_);
    if (surface.Section() == liBody)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    scrolled();
}

TSectionSurface *TScrollTrack::Surface() const { return surfaceWidget_->Surface(); }

int TScrollTrack::HorizPos() const { return horizontalScrollBar()->value(); }

int TScrollTrack::VertPos() const { return verticalScrollBar()->value(); }

void TScrollTrack::SetHorizPos(int value)
{
    horizontalScrollBar()->setValue(value);
    scrolled();
}

void TScrollTrack::SetVertPos(int value)
{
    verticalScrollBar()->setValue(value);
    scrolled();
}

void TScrollTrack::scrolled()
{
    TSectionSurface *s = Surface();
    if (!s)
        return;
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    s->iHorizpos = h;
    s->iVertPos = v;
    // Moves the items' control bounds with the surface, as the box moves its children.
    s->SetScrollPosition(QPoint(h, v));
}

void TScrollTrack::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (TSectionSurface *s = Surface())
        s->ClientSize = viewport()->size();
}

} // namespace wm
