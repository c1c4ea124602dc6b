#pragma once
// The eyedropper's borderless window: a picture of every screen's work area, laid
// out as the screens are, from which one click takes the colour of a pixel.
#include "foundation/color_names.h"

#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

class QLabel;

namespace wm {

// One screen as the eyedropper sees it: its work area in desktop coordinates and
// the picture of that area, null where the desktop refused to hand it out.
struct TScreenArea {
    QRect WorkArea;
    QImage Picture;
};

// The box holding every work area, from the smallest left and top (starting at
// 99999) to the largest right and bottom (starting at 0); right and bottom are
// outside. An empty list gives a null rectangle.
QRect CaptureBounds(const QList<QRect> &workAreas);

// The work areas of the screens, each with its picture (QScreen::grabWindow).
QList<TScreenArea> GrabScreenAreas();

// The pipette cursor of the eyedropper, its hot spot at the needle's tip.
QCursor EyedropCursor();

class TCaptureWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCaptureWindow(QWidget *owner = nullptr);

    // Lays the screens' pictures out in bmp as the screens lie, frames it in red,
    // and gives the window bmp's size at the top left of the screens. False, with
    // nothing changed, when there is no screen or a screen gave no picture.
    bool CaptureDesktop(const QList<TScreenArea> &screens);

    QLabel *Img = nullptr;
    QPoint minXY;
    QPoint maxXY;
    QImage bmp;
    // The picked colour, valid once the window closed with Accepted.
    TColor Color = clBlack;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace wm
