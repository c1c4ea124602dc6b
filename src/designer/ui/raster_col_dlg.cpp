/*
 * Edits the name, edges, picture storage, sizing and borders of a raster column. The constructor
 * builds the controls, connects the ones that enable each other and then fills them from the item.
 * Until Apply has passed its check, the item isn't written, so Close drops whatever was changed
 * since the last Apply.
 */
#include "designer/ui/raster_col_dlg.h"

#include "design/ld_raster_well_tadpole.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/ui/column_dlg_parts.h"
#include "designer/ui/dialog_parts.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wm {

TBMPColDlg::TBMPColDlg(TldRasterColumn &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Bitmap Column Setup"), QStringLiteral("log_designer_body_image"), owner)
{
    setObjectName(QStringLiteral("BMPColDlg"));
    NameEd = Named(new QLineEdit(item.EntName, this), "NameEd");
    // The limit also cuts a longer name already in the box, and the next Apply would store the cut
    // one.
    NameEd->setMaxLength(60);
    NameEd->setToolTip(QStringLiteral("ID for this Bitmap column."));
    LeftEd = MakeLengthEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    FrameCb = NamedCheck(this, "FrameCb", QStringLiteral("&Frame around column"));
    FrameCb->setToolTip(QStringLiteral("Draw a border around the bitmaps."));
    BorderCB = NamedCheck(this, "BorderCB", QStringLiteral("&Border around images"));
    BorderCB->setToolTip(QStringLiteral("Draw a border around the bitmaps."));
    // The custom colours go to the settings on Apply only.
    BorderColorBtn = MakeColorButton("BorderColorBtn", QString());
    BorderColorBtn->OnChange = nullptr;
    ImbedRb = NamedRadio(this, "ImbedRb", QStringLiteral("Imbed in Output Log (WRT8)"));
    ImbedRb->setToolTip(QStringLiteral("Larger files but no additional files required."));
    LinkedRb = NamedRadio(this, "LinkedRb", QStringLiteral("Link to file"));
    LinkedRb->setToolTip(QStringLiteral("Creates smaller files but you must maintain the files position."));
    // Each pair of radio buttons gets a group of its own, so choosing how pictures are stored
    // doesn't clear the choice of how they are sized.
    MakeExclusive(this, {ImbedRb, LinkedRb});
    StretchRb = NamedRadio(this, "StretchRb", QStringLiteral("&Stretch bitmaps to fit"));
    StretchRb->setToolTip(QStringLiteral("Stretch or shrink the bitmaps"));
    AspectRatioRb = NamedRadio(this, "AspectRatioRb", QStringLiteral("Keep aspect ratio"));
    AspectRatioRb->setToolTip(QStringLiteral("Maintaing the images aspect ratio"));
    MakeExclusive(this, {StretchRb, AspectRatioRb});
    ClipCb = NamedCheck(this, "ClipCb", QStringLiteral("Clip to column"));
    ClipCb->setToolTip(QStringLiteral("Clip if neccessary to fit the column"));
    {
        auto *content = new QVBoxLayout;
        content->addWidget(NamedBox(this, "NameGb", QStringLiteral("&Name"), {NameEd}));
        content->addWidget(PositionBox(this, QStringLiteral("&Position"), LeftEd, RightEd));
        content->addWidget(NamedBox(this, "InsertGb", QStringLiteral("Insert Picture as"), {ImbedRb, LinkedRb}));
        content->addWidget(NamedBox(this, "SizeGb", QStringLiteral("Picture Size"), {StretchRb, AspectRatioRb, ClipCb}));
        auto *border = new QHBoxLayout;
        border->addWidget(BorderCB);
        border->addWidget(BorderColorBtn);
        content->addLayout(border);
        content->addWidget(FrameCb);
        SetContent(content);
    }
    // This only tidies what the user sees; Apply trims again and doesn't rely on it.
    connect(NameEd, &QLineEdit::editingFinished, this, [this] { NameEd->setText(NameEd->text().trimmed()); });
    connect(BorderCB, &QCheckBox::toggled, BorderColorBtn, &QWidget::setEnabled);
    connect(AspectRatioRb, &QRadioButton::toggled, ClipCb, &QWidget::setEnabled);

    ShowEdges(item, LeftEd, RightEd);
    (item.Imbed ? ImbedRb : LinkedRb)->setChecked(true);
    ClipCb->setChecked(item.ClipWidth);
    (item.Stretch ? StretchRb : AspectRatioRb)->setChecked(true);
    // A button that already has the wanted state sends no toggled signal, so the connections above
    // can't be relied on for the first state. With Frame false, for example, BorderCB stays
    // unchecked silently and the colour button would remain enabled; hence the explicit setEnabled
    // calls here and below.
    ClipCb->setEnabled(AspectRatioRb->isChecked());
    // The names cross over: BorderCB, the border around the images, goes with the item's Frame and
    // Foreground, while FrameCb, the frame around the column, goes with its Border. Apply crosses
    // them the same way, so change both places together.
    BorderCB->setChecked(item.Frame);
    BorderColorBtn->SetColor(item.Foreground);
    BorderColorBtn->setEnabled(item.Frame);
    FrameCb->setChecked(item.Border);
}

bool TBMPColDlg::Apply()
{
    // The check is handed RefuseStatus as its way to warn, and has to come before the first write
    // so that a refusal leaves the item whole.
    if (!NameAndEdgesPass(NameEd, LeftEd, RightEd, &TBMPColDlg::RefuseStatus))
        return false;
    KeepCustomColors(BorderColorBtn);
    // The cast holds because the constructor accepts nothing but a TldRasterColumn.
    auto &r = static_cast<TldRasterColumn &>(Item());
    SaveEdges(r, LeftEd, RightEd);
    r.EntName = NameEd->text().trimmed();
    r.Imbed = ImbedRb->isChecked();
    // The box is read even while disabled, so the clip setting survives a switch to stretching and
    // back.
    r.ClipWidth = ClipCb->isChecked();
    r.Stretch = StretchRb->isChecked();
    r.Frame = BorderCB->isChecked();
    r.Foreground = BorderColorBtn->Color();
    r.Border = FrameCb->isChecked();
    return true;
}

bool ExecuteBMPColDlg(TldBase &item) { return RunItemDialog<TldRasterColumn, TBMPColDlg>(item); }

} // namespace wm
