/*
 * Keeps a section's model in step with the scroll bars around its surface widget. Moves by the
 * user reach barMoved, and moves by code or keys go through the setters; both paths copy the bar
 * values into the model with scrolled before they fire the direction's event, so a handler sees
 * the new position. The setting_ flag stops a setter's own bar change from firing the event a
 * second time.
 */
#include "design/ui/scroll_track.h"

#include "design/ld_base.h"
#include "design/ui/section_surface_widget.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace wm {

TScrollTrack::TScrollTrack(TSectionSurface &surface, TldController *controller, QWidget *parent)
    : QScrollArea(parent)
    , tag_(int(surface.Section()))
    , surfaceWidget_(new TSectionSurfaceWidget(surface, controller))
{
    setFrameShape(QFrame::NoFrame);
    // The surface widget keeps its own size instead of being fitted to the viewport; that is what
    // gives the bars a range. setWidget also takes ownership of it.
    setWidgetResizable(false);
    setWidget(surfaceWidget_);
    if (surface.Section() == liBody)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { barMoved(true); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { barMoved(false); });
    // The bars have not moved yet, so the model gets its first position here.
    scrolled();
}

TSectionSurface *TScrollTrack::Surface() const { return surfaceWidget_->Surface(); }

int TScrollTrack::HorizPos() const { return horizontalScrollBar()->value(); }

int TScrollTrack::VertPos() const { return verticalScrollBar()->value(); }

void TScrollTrack::SetHorizPos(int value)
{
    // setValue calls barMoved before it returns, and the flag keeps that call silent. The bar
    // clamps the value to its range: 500 with a maximum of 300 stores 300. The event below fires
    // even when the position did not change.
    setting_ = true;
    horizontalScrollBar()->setValue(value);
    setting_ = false;
    scrolled();
    if (OnHorizMove)
        OnHorizMove(this);
}

void TScrollTrack::SetVertPos(int value)
{
    setting_ = true;
    verticalScrollBar()->setValue(value);
    setting_ = false;
    scrolled();
    if (OnVertMove)
        OnVertMove(this);
}

void TScrollTrack::barMoved(bool horizontal)
{
    scrolled();
    if (setting_)
        return;
    if (const TNotifyEvent &event = horizontal ? OnHorizMove : OnVertMove)
        event(this);
}

int TScrollTrack::vertMaximum() const
{
    // A bar that is switched off is only hidden and may still have a range, so the policy decides
    // here.
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->maximum();
}

void TScrollTrack::keyPressEvent(QKeyEvent *event)
{
    const int h = HorizPos();
    const int v = VertPos();
    const int hMax = horizontalScrollBar()->maximum();
    const int vMax = vertMaximum();
    const int clientHeight = viewport()->height();
    const int hStep = horizontalScrollBar()->singleStep();
    const int vStep = verticalScrollBar()->singleStep();
    switch (event->key()) {
    case Qt::Key_PageUp:
        SetVertPos(std::max(v - clientHeight, 0));
        break;
    case Qt::Key_PageDown:
        // Clamped to the range: from 350 with a client height of 200 and a maximum of 400, the
        // target is 400, not 550.
        SetVertPos(std::min(v + clientHeight, vMax));
        break;
    case Qt::Key_End:
        // One press moves one direction: the vertical end is reached only when the horizontal bar
        // is already at its maximum.
        if (h < hMax)
            SetHorizPos(hMax);
        else if (v < vMax)
            SetVertPos(vMax);
        break;
    case Qt::Key_Home:
        if (h > 0)
            SetHorizPos(0);
        else if (v > 0)
            SetVertPos(0);
        break;
    case Qt::Key_Left:
        SetHorizPos(std::max(h - hStep, 0));
        break;
    case Qt::Key_Right:
        SetHorizPos(std::min(h + hStep, hMax));
        break;
    case Qt::Key_Up:
        SetVertPos(std::max(v - vStep, 0));
        break;
    case Qt::Key_Down:
        SetVertPos(std::min(v + vStep, vMax));
        break;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    // An accepted key is not passed on to the parent widget.
    event->accept();
}

void TScrollTrack::scrolled()
{
    // The surface is gone once its model was destroyed, while the bars can still move.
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
    // The viewport's size leaves out the space taken by visible scroll bars.
    if (TSectionSurface *s = Surface())
        s->ClientSize = viewport()->size();
}

} // namespace wm
