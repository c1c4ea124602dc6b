#pragma once
// The translation between Qt's input and cursor types and the design model's own.
#include "design/ld_base.h"
#include "design/ld_host.h"
#include "foundation/dn_text.h"

#include <Qt>

class QMouseEvent;
class QWidget;

namespace wm {

// The Qt shape of a model cursor; identifiers the model does not name show the arrow.
Qt::CursorShape CursorShape(TCursor cursor);
// Sets a widget's cursor. crDefault leaves the widget without a cursor of its own,
// so it shows its parent's, as a control with the default cursor does.
void ApplyCursor(QWidget *widget, TCursor cursor);

// The model's button; false for buttons the model has no name for.
bool ToMouseButton(Qt::MouseButton button, TMouseButton &result);
// Modifier keys and the buttons held, as the model's shift state.
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
TShiftState ToShiftState(const QMouseEvent &event);

} // namespace wm
