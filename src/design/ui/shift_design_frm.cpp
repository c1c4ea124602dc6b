/*
 * Turns typed distances, or the gap above a section's highest item, into surface pixels and has
 * the controller move the items. Both buttons end in shift, which picks between the selection and
 * the whole section by the flag given at construction. The form is modeless and deletes itself on
 * close, yet holds a plain pointer to its controller, so CloseShiftDesign must run while that
 * controller is still alive.
 */
#include "design/ui/shift_design_frm.h"

#include "design/ld_controller.h"
#include "design/ld_types.h"
#include "design/ui/number_edit.h"
#include "foundation/dn_math.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wm {

namespace {

// Display units either way: far more than any page.
constexpr double kLargestShift = 999;

// The range is the same on both sides of 0, as a negative distance shifts the other way.
TNumberEdit *DistanceEdit(const char *name, QWidget *parent)
{
    auto *edit = new TNumberEdit(-kLargestShift, kLargestShift, 4, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValue(0);
    return edit;
}

} // namespace

TShiftDesignFrm::TShiftDesignFrm(TLocId pane, bool selected, TldController &controller, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , cntr(&controller)
    , pane(pane)
    , Selected(selected)
{
    setObjectName(QStringLiteral("ShiftDesignFrm"));
    setWindowTitle(QStringLiteral("Shift"));
    // Closing deletes the form, so it must be created with new, and a pointer to it is good only
    // until then.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    HorzEd = DistanceEdit("HorzEd", this);
    auto *horz = new QFormLayout;
    horz->addRow(QStringLiteral("Shift Horizontally:"), HorzEd);

    VertPnl = new QWidget(this);
    VertPnl->setObjectName(QStringLiteral("VertPnl"));
    VertEd = DistanceEdit("VertEd", VertPnl);
    DeadSpaceBtn = new QPushButton(QStringLiteral("Eliminate Dead Space at Top"), VertPnl);
    DeadSpaceBtn->setObjectName(QStringLiteral("DeadSpaceBtn"));
    auto *vert = new QFormLayout(VertPnl);
    vert->setContentsMargins(0, 0, 0, 0);
    vert->addRow(QStringLiteral("Shift Vertically:"), VertEd);
    vert->addRow(DeadSpaceBtn);
    // The body has no vertical shift, so its edit and the dead space button are hidden together;
    // ApplyBtnClick leaves the hidden edit out too.
    VertPnl->setVisible(pane != liBody);

    ApplyBtn = new QPushButton(QStringLiteral("&Apply"), this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    // The form stays open after Apply and keeps the typed values, so pressing it again moves the
    // items by the same distance once more.
    ApplyBtn->setDefault(true);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(CloseBtn);

    // The form is as high as its parts: without the vertical part it shrinks.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(horz);
    layout->addWidget(VertPnl);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    connect(DeadSpaceBtn, &QPushButton::clicked, this, [this] { DeadSpaceBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
}

int TShiftDesignFrm::pixels(double distance) const
{
    // The items move by pixels of the surface as it is shown, so the zoom enters:
    // at zoom 2 an inch is twice as many pixels.
    return int(Round(distance / TldController::ConvF() * ScreenPPI() * cntr->Zoom()));
}

void TShiftDesignFrm::shift(int dx, int dy)
{
    // A distance too small for one pixel ends here as well: 0.004 inch at 96 pixels per inch and
    // zoom 1 is 0.384, which rounds to 0.
    if (dx == 0 && dy == 0)
        return;
    // The selection is the controller's at the moment of the click, not the one from when the form
    // opened.
    if (Selected)
        cntr->ShiftSelected(QPoint(dx, dy));
    else
        cntr->ShiftAllInPanel(QPoint(dx, dy), pane);
}

void TShiftDesignFrm::ApplyBtnClick()
{
    shift(pixels(HorzEd->value()), pane != liBody ? pixels(VertEd->value()) : 0);
}

void TShiftDesignFrm::DeadSpaceBtnClick()
{
    const int top = cntr->MinimumHeaderFooterYCoord(pane);
    // The gap is in thousandths of an inch, so ConvF plays no part: 500 at 96 pixels per inch and
    // zoom 1 is 48 pixels, passed as -48 because y grows downwards. The divisor 1000.0 keeps the
    // fraction that an integer division would drop.
    shift(0, -int(Round(top / 1000.0 * ScreenPPI() * cntr->Zoom())));
}

TShiftDesignFrm *ExecuteShiftDesign(TLocId pane, bool selected, TldController &controller, QWidget *owner)
{
    // Each call makes a new form. With no owner given, the active window becomes its parent.
    auto *form = new TShiftDesignFrm(pane, selected, controller, owner ? owner : QApplication::activeWindow());
    form->show();
    return form;
}

void CloseShiftDesign(const TldController &controller)
{
    // A dialog with an owner is still a top-level widget, so it is in this list. The class has no
    // Q_OBJECT, hence dynamic_cast rather than qobject_cast. Closing defers the deletion to the
    // event loop, so the loop does not meet a freed form.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<TShiftDesignFrm *>(w); form && form->cntr == &controller)
            form->close();
}

} // namespace wm
