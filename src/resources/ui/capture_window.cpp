/*
 * Takes pictures of the screens, joins them into one image and lets the user pick a pixel's colour
 * from it. The areas from GrabScreenAreas go to CaptureDesktop, which has to succeed before the
 * dialog is run, since it fills bmp and sizes the window. The event filter on Img then ends the
 * dialog, with Color set on a click or with a rejection.
 */
#include "resources/ui/capture_window.h"

#include "platform/canvas.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

// Static libraries drop the compiled resources unless something names them.
static void initEyedropResources() { Q_INIT_RESOURCE(resources_ui); }

namespace wm {

// Areas of 1920 by 1040 at (0, 0) and 1280 by 984 at (-1280, 0) give a box at (-1280, 0) of 3200
// by 1040. x plus width is used because QRect::right() is one less.
QRect CaptureBounds(const QList<QRect> &workAreas)
{
    if (workAreas.isEmpty())
        return QRect();
    QPoint minXY(99999, 99999);
    QPoint maxXY(0, 0);
    for (const QRect &area : workAreas) {
        minXY.setX(std::min(minXY.x(), area.x()));
        minXY.setY(std::min(minXY.y(), area.y()));
        maxXY.setX(std::max(maxXY.x(), area.x() + area.width()));
        maxXY.setY(std::max(maxXY.y(), area.y() + area.height()));
    }
    return QRect(minXY, QSize(maxXY.x() - minXY.x(), maxXY.y() - minXY.y()));
}

QList<TScreenArea> GrabScreenAreas()
{
    QList<TScreenArea> areas;
    for (QScreen *screen : QGuiApplication::screens()) {
        TScreenArea area;
        area.WorkArea = screen->availableGeometry();
        // For the whole screen the grab's offset counts from the screen's own corner.
        const QPoint offset = area.WorkArea.topLeft() - screen->geometry().topLeft();
        const QPixmap shot =
            screen->grabWindow(0, offset.x(), offset.y(), area.WorkArea.width(), area.WorkArea.height());
        // A failed grab still adds its area, with a null Picture that makes CaptureDesktop refuse
        // the whole set.
        if (!shot.isNull())
            area.Picture = shot.toImage();
        areas << area;
    }
    return areas;
}

QCursor EyedropCursor()
{
    // Must come before the resource path is opened. The function stands outside wm because
    // Q_INIT_RESOURCE cannot be used inside a namespace.
    initEyedropResources();
    const QPixmap picture(QStringLiteral(":/EYEDROP_CR"));
    return QCursor(picture, 0, picture.height() - 1);
}

TCaptureWindow::TCaptureWindow(QWidget *owner) : QDialog(owner, Qt::FramelessWindowHint)
{
    Img = new QLabel(this);
    // At (0, 0) and sized like bmp, the label has mouse positions that are pixel positions in bmp.
    Img->move(0, 0);
    Img->setMouseTracking(true);
    Img->installEventFilter(this);
}

bool TCaptureWindow::CaptureDesktop(const QList<TScreenArea> &screens)
{
    QList<QRect> workAreas;
    for (const TScreenArea &screen : screens) {
        if (screen.Picture.isNull())
            return false;
        workAreas << screen.WorkArea;
    }
    const QRect bounds = CaptureBounds(workAreas);
    if (bounds.isEmpty())
        return false;

    QImage picture(bounds.size(), QImage::Format_RGB32);
    // Screens of different sizes can leave gaps in the box, which stay black.
    picture.fill(Qt::black);
    {
        // The block ends the painter before the picture is copied to bmp and made into a pixmap.
        QPainter painter(&picture);
        for (const TScreenArea &screen : screens) {
            // A screen with a higher pixel ratio hands out more pixels than its
            // work area has points; it is drawn at the work area's size.
            const QRect target(screen.WorkArea.topLeft() - bounds.topLeft(), screen.WorkArea.size());
            painter.drawImage(target, screen.Picture);
        }
        TCanvas canvas(painter);
        // A clear brush makes Rectangle draw only the frame and leave the screens visible. The
        // frame becomes part of bmp, so a click on it picks red.
        canvas.Brush.Style = bsClear;
        canvas.Pen.Color = ToQColor(clRed);
        canvas.Pen.Width = 5;
        canvas.Rectangle(0, 0, picture.width(), picture.height());
    }

    // Members change only from here on, after the last check that can return false.
    minXY = bounds.topLeft();
    maxXY = QPoint(bounds.x() + bounds.width(), bounds.y() + bounds.height());
    bmp = picture;
    setFixedSize(bmp.size());
    move(minXY);
    Img->resize(bmp.size());
    Img->setPixmap(QPixmap::fromImage(bmp));
    return true;
}

// Any key cancels, Enter included, because QDialog's own key handling is not called.
void TCaptureWindow::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    reject();
}

bool TCaptureWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Img)
        return QDialog::eventFilter(watched, event);
    // Moving the pointer off the picture cancels the pick.
    if (event->type() == QEvent::Leave) {
        reject();
        return true;
    }
    // The pick happens on release, with whichever mouse button.
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A press inside the picture may be released outside it.
        if (!bmp.valid(at)) {
            reject();
            return true;
        }
        Color = FromQColor(bmp.pixelColor(at));
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace wm
