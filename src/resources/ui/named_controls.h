#pragma once
// Small makers for the controls of the resource dialogs: each carries its
// component name as objectName, so tests and style sheets find it by that name.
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

} // namespace wm
