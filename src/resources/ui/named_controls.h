#pragma once
// Small makers for the controls of the resource dialogs: each carries its
// component name as objectName, so tests and style sheets find it by that name;
// and their one way of showing a message box.
#include "foundation/message_service.h"

#include <QString>

#include <initializer_list>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace wm {

// A push button with a hint; it never takes Enter from the dialog's default button.
QPushButton *NamedButton(QWidget *parent, const QString &caption, const QString &hint, const char *name);
QAction *NamedAction(QMenu *menu, const QString &caption, const char *name);
// The dialog's closing buttons, in order, at the right of a row.
QHBoxLayout *ClosingButtonRow(std::initializer_list<QWidget *> buttons);

// One standard message box through the message service.
TMessageAnswer ShowBox(TMsgDlgType type, const QString &text, TMsgDlgButtons buttons = mbOK,
                       const QString &title = QString());

} // namespace wm
