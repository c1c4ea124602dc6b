#pragma once
// The parts the data editor's tool dialogs share: named controls, labels with
// their buddies, the OK/Cancel(/Help) row and the warning box.
#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractSpinBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace wm {

// The bounds of the tools' number edits.
inline constexpr double ToolNumberLimit = 1e15;
// The most decimal places a tool writes: all a double holds.
inline constexpr int ToolMaxDecimals = 15;

// The widget with its component name as object name.
template <typename W>
W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A decimal places edit, 0 to ToolMaxDecimals.
QSpinBox *DecimalsEdit(QWidget *parent, const char *name);
QLabel *BuddyLabel(const QString &text, QWidget *buddy, QWidget *parent);
// OK (the default button) and Cancel (rejecting) at the right, with a "&Help"
// button after them when help is given.
QHBoxLayout *ToolButtonRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, QPushButton **help = nullptr);
// The dialog's layout: the form above the button row, the dialog as small as
// its content. A help button opens helpTopic.
QVBoxLayout *ToolDialogLayout(QDialog *dialog, QLayout *form, QPushButton *&ok, QPushButton *&cancel,
                              QPushButton **help = nullptr, const QString &helpTopic = QString());
// Rows of a label and its control, from row 0 down.
void AddLabelledRows(QGridLayout *form, QWidget *parent,
                     std::initializer_list<std::pair<const char *, QWidget *>> rows);
void FocusAndSelect(QAbstractSpinBox *edit);
// A warning box with one OK button.
void ToolWarning(const QString &text);
// The window the tool dialogs belong to.
QWidget *ToolDialogOwner();

} // namespace wm
