#pragma once
// Small builders the designer's property dialogs share: named check boxes, radio
// buttons and push buttons, the group of four edge boxes, a colour button that
// keeps a font's colour, the custom colours shared through the settings, and the
// symbol picker.
#include "designer/ui/property_dlg.h"
#include "foundation/dn_records.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace wm {

class TNumberEdit;

// A preview image that answers a click.
class TClickLabel : public QLabel {
public:
    TClickLabel(QWidget *parent, const char *name, const QString &hint = {});
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Gives a control its component name, which tests and screenshots go by.
template <typename T>
T *Named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
QCheckBox *NamedCheck(QWidget *parent, const char *name, const QString &caption);
QRadioButton *NamedRadio(QWidget *parent, const char *name, const QString &caption);
QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint = {});
// The colour button also gives its colour to font on every change, after what the
// button already does; then runs last, when given.
void KeepFontColor(TdnColorButton *button, TCanvasFont &font, std::function<void()> then = {});
// The settings' custom colours offered in the button's colour dialog; and back:
// the button's custom colours become the settings' (without settings, nothing).
void OfferCustomColors(TdnColorButton *button);
void KeepCustomColors(TdnColorButton *button);
// The symbol picker on a symbol; the library it ends on goes to the settings.
TSymbolRec PickSymbol(const TSymbolRec &start);
// A group of four labelled edits in two rows: Left, Top / Right, Bottom.
QGroupBox *EdgeGroup(QWidget *parent, const char *name, const QString &title, const QList<TNumberEdit *> &edits,
                     const QStringList &labels = {});

// The entry of a property dialog: the dialog of kind Dialog on the item when it
// is an Item, owned by the main window; its answer, false for another kind.
template <typename Item, typename Dialog>
bool RunItemDialog(TldBase &item)
{
    auto *typed = dynamic_cast<Item *>(&item);
    if (!typed)
        return false;
    Dialog dialog(*typed, PropertyDialogOwner());
    return dialog.Execute();
}

} // namespace wm
