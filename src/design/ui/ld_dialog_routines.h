#pragma once
// Small routines the property dialogs of the designer share.
#include <QPoint>

class QAbstractSpinBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace wm {

// Puts a property dialog half an inch beside the item it edits, on the side of the
// mouse cursor where it fits, and centres it vertically on the screen. When it fits
// on neither side only its top changes.
void PlaceDialogBeside(const QWidget *item, QWidget *dlg);
// The same for a given cursor position in screen coordinates.
void PlaceDialogBeside(const QWidget *item, QWidget *dlg, const QPoint &cursor);

// Selects the whole text of an entry and gives it the focus (after a failed check).
void FocusEdit(QLineEdit *edit);
void FocusEdit(QAbstractSpinBox *edit);
void FocusEdit(QPlainTextEdit *edit);
// The same for a combo box.
void FocusComboBox(QComboBox *combo);

// Enables or disables a group box, its caption black or in the grey-text colour.
// The controls inside keep their own enabled flags.
void SetGroupBoxEnabled(QGroupBox *group, bool enabled);

} // namespace wm
