/*
 * Runs a modal property dialog for one layout item. The base constructor makes the button row, a
 * derived constructor passes its controls to SetContent, and Execute opens the dialog. A click on
 * Apply calls the derived Apply(), and only when that succeeds is Applied set and the item
 * repainted. The item is held by reference, so it must outlive the dialog. The remaining functions
 * serve derived dialogs: lengths in display units, font and colour choice, name lists, and
 * refusals that lead the user to the offending control.
 */
#include "designer/ui/property_dlg.h"

#include "design/ld_base.h"
#include "design/ld_controller.h"
#include "design/ld_host.h"
#include "design/ui/fonts_frm.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/ld_item_widget.h"
#include "design/ui/number_edit.h"
#include "design/ui/section_surface_widget.h"
#include "designer/ui/dialog_parts.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/ui/font_color_runners.h"
#include "foundation/ui/page_form.h"
#include "resources/ui/dn_color_button.h"
#include "resources/xml_props.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace wm {

TPropertyDlg::TPropertyDlg(TldBase &item, const QString &caption, const QString &helpTopic, QWidget *owner)
    : QDialog(owner), fItem(item), fHelpTopic(helpTopic)
{
    setWindowTitle(caption);
    const auto button = [this](const QString &text, const char *name, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        // With auto-default off, Enter keeps going to the default button, Apply, even when the
        // focus is on Close or Help.
        b->setAutoDefault(false);
        return b;
    };
    ApplyBtn = button(QStringLiteral("&Apply"), "ApplyBtn", QStringLiteral("Save the current settings and continue."));
    ApplyBtn->setDefault(true);
    CloseBtn = button(QStringLiteral("Close"), "CloseBtn", QStringLiteral("Close the dialog."));
    HelpBtn = button(QStringLiteral("Help"), "HelpBtn", QStringLiteral("Help on these settings."));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    // The row belongs to no layout until SetContent adds it, so a derived constructor has to call
    // SetContent, and only once, because a widget takes a single top-level layout.
    fButtons = buttons;
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { ShowHelpTopic(fHelpTopic); });
}

void TPropertyDlg::SetContent(QLayout *content)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addLayout(fButtons);
    // The dialog stays at its size hint: the user can't resize it, and it follows its contents
    // when they grow or shrink.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TPropertyDlg::Execute()
{
    // The exec() result is of no use here, since Close rejects the dialog even after a successful
    // Apply. Clearing the flag first keeps an earlier run from counting in this one.
    Applied = false;
    exec();
    return Applied;
}

void TPropertyDlg::ApplyClick()
{
    // A refused Apply leaves Applied as it was, so an earlier successful one in the same run still
    // counts.
    if (!Apply())
        return;
    Applied = true;
    fItem.Invalidate();
    // The item list shows the applied values while the dialog stays open.
    fItem.UpdateEntList();
}

void TPropertyDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The item may have no surface, a view of another class or no widget of its own. The dialog is
    // then not moved, but Shown() still runs.
    const auto *surface = fItem.Surface ? dynamic_cast<TSectionSurfaceWidget *>(fItem.Surface->View()) : nullptr;
    const QWidget *itemWidget = surface ? surface->ItemWidget(&fItem) : nullptr;
    if (itemWidget)
        PlaceDialogBeside(itemWidget, this);
    Shown();
}

TdnColorButton *TPropertyDlg::MakeColorButton(const char *name, const QString &hint)
{
    auto *b = new TdnColorButton(this);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    OfferCustomColors(b);
    // OnChange holds one handler, so a dialog that assigns its own replaces this one and has to
    // call KeepCustomColors itself.
    b->OnChange = [](TdnColorButton *sender) { KeepCustomColors(sender); };
    return b;
}

TNumberEdit *TPropertyDlg::MakeLengthEdit(const char *name)
{
    // The upper limit is 2147483647 / 1000 = 2147483.647.
    auto *e = new TNumberEdit(0, std::numeric_limits<int>::max() / 1000.0, 3, this);
    e->setObjectName(QLatin1String(name));
    return e;
}

TNumberEdit *TPropertyDlg::MakeSignedEdgeEdit(const char *name)
{
    TNumberEdit *e = MakeLengthEdit(name);
    // The range becomes -2147483.647 to 2147483.647, so the dialog's Apply has to test the sign
    // itself.
    e->setMinimum(-e->maximum());
    return e;
}

void TPropertyDlg::ShowLength(TNumberEdit *edit, int units) { edit->setValue(TldController::UnitsToReal(units)); }

// The result is a whole number of units, so anything finer that was typed is lost here.
int TPropertyDlg::LengthOf(const TNumberEdit *edit) { return TldController::RealToUnits(edit->value()); }

void TPropertyDlg::ShowRect(const TRect &rect, TNumberEdit *left, TNumberEdit *top, TNumberEdit *right,
                            TNumberEdit *bottom)
{
    ShowLength(left, rect.Left);
    ShowLength(top, rect.Top);
    ShowLength(right, rect.Right);
    ShowLength(bottom, rect.Bottom);
}

TRect TPropertyDlg::RectOf(const TNumberEdit *left, const TNumberEdit *top, const TNumberEdit *right,
                           const TNumberEdit *bottom)
{
    return {LengthOf(left), LengthOf(top), LengthOf(right), LengthOf(bottom)};
}

void TPropertyDlg::ShowEdges(const TldBase &item, TNumberEdit *left, TNumberEdit *right)
{
    ShowLength(left, item.Location.Left);
    ShowLength(right, item.Location.Right);
}

// Nothing is checked here, so the caller must have refused bad edges before. Top and bottom stay
// as they are.
void TPropertyDlg::SaveEdges(TldBase &item, const TNumberEdit *left, const TNumberEdit *right)
{
    item.Location.Left = LengthOf(left);
    item.Location.Right = LengthOf(right);
    // The bounds are computed from Location, so both edges must be stored before this call, or the
    // item would keep its old place on screen.
    item.ResetBounds(item.InchsToPixels(item.Location));
}

void TPropertyDlg::SaveNameAndGroup(TldBase &item, const QComboBox *name, const QComboBox *group)
{
    item.EntName = name->currentText().trimmed();
    item.Group = group->currentText().trimmed();
}

bool TPropertyDlg::ChooseFont(TCanvasFont &font, TdnColorButton *colorBtn)
{
    // The dialog works on copies, so Cancel leaves both font and button untouched. The starting
    // colour is the button's, which may be newer than font.Color.
    QFont chosen = ToDialogFont(font);
    TColor color = colorBtn->Color();
    if (!FontDialogRunner().RunFontDialog(chosen, color, this))
        return false;
    TakeDialogFont(font, chosen);
    colorBtn->SetColor(color);
    // A QFont carries no colour, so it is stored separately.
    font.Color = ToQColor(color);
    return true;
}

void TPropertyDlg::KeepAsLastUsedFont(const TCanvasFont &font)
{
    if (DNA)
        SetFontDefaults(*DNA, ToDialogFont(font), FromQColor(font.Color));
}

QStringList TPropertyDlg::GroupNames(int dataKind) const
{
    // Either source may be missing: without a main form only the design's names are listed, and
    // without a controller only the editors' ones.
    QStringList names;
    if (IPageShell *shell = Wr8MainFrm())
        names = shell->GetGroupNames(dataKind);
    QStringList design;
    if (fItem.Controller)
        fItem.Controller->AddDeignGroupNames(fItem.ldID, design);
    MergeStrings(design, names);
    return names;
}

QStringList TPropertyDlg::DataNames(int dataKind)
{
    QStringList names;
    if (IPageShell *shell = Wr8MainFrm())
        MergeStrings(shell->GetDataNames(dataKind), names);
    return names;
}

void TPropertyDlg::WarnPlain(const QString &text)
{
    AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK);
}

void TPropertyDlg::WarnStatus(const QString &text) { ShowWarningMessage(text, 0); }

namespace {

// Every tab page that holds the control comes to the front, so that the focus
// lands where the user can see it.
void ShowAndFocus(QWidget *control)
{
    // A refusal without a control only warns.
    if (!control)
        return;
    // A tab page sits in the tab widget's inner stack, so the tab widget is two parents above it.
    // The walk goes on up to the window, which also turns the outer tabs when tab widgets are
    // nested.
    for (QWidget *w = control; w->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()); tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        FocusEdit(spin);
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        FocusEdit(line);
    else if (auto *text = qobject_cast<QPlainTextEdit *>(control))
        FocusEdit(text);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        FocusComboBox(combo);
    else
        control->setFocus();
}

} // namespace

bool TPropertyDlg::RefusePlain(const QString &text, QWidget *control)
{
    WarnPlain(text);
    // Focus moves after the warning has been issued, so that it ends on the control to be
    // corrected.
    ShowAndFocus(control);
    return false;
}

bool TPropertyDlg::RefuseStatus(const QString &text, QWidget *control)
{
    WarnStatus(text);
    ShowAndFocus(control);
    return false;
}

QWidget *PropertyDialogOwner() { return Wr8MainWindow(); }

} // namespace wm
