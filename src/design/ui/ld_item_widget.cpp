#include "design/ui/ld_item_widget.h"

#include "design/ld_base.h"
#include "design/ui/ld_widget_input.h"
#include "design/ui/section_surface_widget.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace wm {

namespace {

QRect ToQRect(const TRect &r) { return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top); }

} // namespace

TldItemWidget::TldItemWidget(TldBase &item, TSectionSurfaceWidget *surface)
    : QWidget(surface)
    , item_(&item)
    , surface_(surface)
{
    // A paint box: no background of its own, so the surface shows around the preview.
    setAttribute(Qt::WA_NoSystemBackground);
    // Hovering shows the handle under the mouse through the cursor.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Only non-virtual state here: the item may still be inside its base constructor.
    SyncGeometry();
    SyncCursor();
}

void TldItemWidget::Detach()
{
    item_ = nullptr;
    hide();
    // Not deleted at once: the item may go while this widget is inside one of its
    // own event handlers (a popup command deleting the selection).
    deleteLater();
}

void TldItemWidget::SyncGeometry()
{
    if (item_)
        setGeometry(ToQRect(item_->SurfaceBoundsRect()));
}

void TldItemWidget::SyncCursor()
{
    if (item_)
        ApplyCursor(this, item_->Cursor());
}

bool TldItemWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (item_ && item_->ShowHint)
            QToolTip::showText(help->globalPos(), item_->BuildHint(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void TldItemWidget::paintEvent(QPaintEvent *)
{
    if (!item_)
        return;
    QPainter painter(this);
    TCanvas canvas(painter);
    item_->Paint(canvas);
}

void TldItemWidget::press(QMouseEvent *event)
{
    TMouseButton button;
    if (!item_ || !ToMouseButton(event->button(), button)) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    item_->MouseDown(button, ToShiftState(*event), p.x(), p.y());
    event->accept();
}

void TldItemWidget::mousePressEvent(QMouseEvent *event) { press(event); }

// The second press of a quick pair comes as a double click; the model judges
// double clicks by its own clock, so it is a press like any other.
void TldItemWidget::mouseDoubleClickEvent(QMouseEvent *event) { press(event); }

void TldItemWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!item_) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    item_->MouseMove(ToShiftState(*event), p.x(), p.y());
    event->accept();
}

void TldItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!item_ || !ToMouseButton(event->button(), button)) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    item_->MouseUp(button, ToShiftState(*event), p.x(), p.y());
    event->accept();
}

void TldItemWidget::leaveEvent(QEvent *event)
{
    if (item_)
        item_->DoMouseLeave();
    QWidget::leaveEvent(event);
}

void TldItemWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = surface_ ? surface_->Popup() : nullptr;
    if (!item_ || !menu) {
        event->ignore();
        return;
    }
    // Not exec(): a command of the menu may delete this item and its widget.
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace wm
