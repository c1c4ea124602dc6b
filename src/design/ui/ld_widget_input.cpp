/*
 * Maps model cursors to Qt shapes, and Qt buttons, modifiers and mouse events to the model's
 * values. The functions keep no state: ApplyCursor builds on CursorShape, and the event form of
 * ToShiftState adds the double click to the other form's result.
 */
#include "design/ui/ld_widget_input.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace wm {

Qt::CursorShape CursorShape(TCursor cursor)
{
    switch (cursor) {
    case crDrag:
        return Qt::DragMoveCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crCross:
        return Qt::CrossCursor;
    // ApplyCursor does not come here for crDefault, as it unsets the cursor instead; a direct
    // caller gets the arrow.
    case crDefault:
        break;
    }
    return Qt::ArrowCursor;
}

void ApplyCursor(QWidget *widget, TCursor cursor)
{
    if (!widget)
        return;
    if (cursor == crDefault)
        widget->unsetCursor();
    else
        widget->setCursor(CursorShape(cursor));
}

// On false, result is left unwritten, so the caller must test the answer before using it.
bool ToMouseButton(Qt::MouseButton button, TMouseButton &result)
{
    switch (button) {
    case Qt::LeftButton:
        result = mbLeft;
        return true;
    case Qt::RightButton:
        result = mbRight;
        return true;
    case Qt::MiddleButton:
        result = mbMiddle;
        return true;
    default:
        return false;
    }
}

TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

TShiftState ToShiftState(const QMouseEvent &event)
{
    // In a release event Qt's buttons() no longer includes the released button, so letting go of
    // the left one gives no ssLeft.
    TShiftState s = ToShiftState(event.modifiers(), event.buttons());
    if (event.type() == QEvent::MouseButtonDblClick)
        s |= ssDouble;
    return s;
}

} // namespace wm
