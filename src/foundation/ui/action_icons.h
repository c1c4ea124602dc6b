#pragma once
// The pictures of the program's tool bar buttons, tool box buttons and menu
// items, in one table by the action's or button's name: the desktop theme's icon
// of the freedesktop name where one fits, our own small drawing (compiled in
// under ":/icons/actions/") everywhere else and as the fallback of every theme
// name, so an installation without an icon theme shows the same pictures.
#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

namespace wm {

// The picture of a named action or button; null for a name without one.
QIcon ActionIcon(const QString &name);
// Gives the action or button of that name our drawing in file, replacing any
// picture it had (a window registering the pictures of its own tools).
void RegisterActionIcon(const QString &name, const QString &file);
// Every name the table gives a picture, and the compiled-in drawing behind each.
QStringList ActionIconNames();
QString ActionIconFallbackFile(const QString &name);

// Gives every action and tool button below root the picture of its name (a tool
// button without a name of its own: its action's, else its caption's). Tool bars
// that showed only text show the pictures with the caption as the tool tip; a
// button that opens a menu, and a tool box button sized for its caption, keep
// the caption beside the picture. Safe to call again after more buttons came.
void ApplyActionIcons(QWidget *root);

} // namespace wm
