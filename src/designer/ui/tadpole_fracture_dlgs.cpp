/*
 * Builds the property dialogs for a tadpole column and a fracture column and runs each through
 * RunItemDialog. A constructor creates the controls, lays them out and then copies the item's
 * fields into them, so the item is only read at that stage. While the dialog is open, UpdateForm
 * or UpdateEnabling greys the inputs that the current choices leave unused. Apply validates first
 * and writes the controls back to the same item, returning false when an entry is refused. Tadpole
 * sizes are held in inches and converted to display units on the way in and back on the way out.
 */
#include "designer/ui/tadpole_fracture_dlgs.h"

#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_controller.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/column_scales.h"
#include "designer/ui/column_dlg_parts.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace wm {

namespace {

constexpr int NameMaxLength = 60;
// Upper limit of the three tadpole size edits: 2147483647 / 1000 = 2147483.647, in display units.
constexpr double Large = std::numeric_limits<int>::max() / 1000.0;

// The length limit also applies to the text set here: QLineEdit cuts a stored name of more than 60
// characters, and Apply then writes the shortened name back.
QLineEdit *NameEdit(QWidget *parent, const QString &text)
{
    auto *e = Named(new QLineEdit(parent), "NameEd");
    e->setMaxLength(NameMaxLength);
    e->setText(text);
    return e;
}

// The form is returned without a parent. The caller must hand it to setLayout or addLayout, which
// then takes ownership and reparents the edits in it.
QFormLayout *Rows(std::initializer_list<std::pair<QString, QWidget *>> rows)
{
    auto *form = new QFormLayout;
    for (const auto &[label, w] : rows)
        form->addRow(label, w);
    return form;
}

// A length in inches shown and read in display units.
void ShowInches(TNumberEdit *edit, double inches) { edit->setValue(inches * TldController::ConvF()); }
// Inverse of ShowInches, and both must use the same factor. With a factor of 2.54, 0.5 inch is
// shown as 1.27 and read back as 1.27 / 2.54 = 0.5.
double InchesOf(const TNumberEdit *edit) { return edit->value() / TldController::ConvF(); }

} // namespace

// ---- Tadpole -------------------------------------------------------------------------------

TTadpoleOpsFrm::TTadpoleOpsFrm(TldTadpole &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Tadpole Options"), QStringLiteral("log_designer_body_tadpole"), owner)
{
    setObjectName(QStringLiteral("TadpoleOpsFrm"));
    PageControl = Named(new QTabWidget(this), "PageControl");
    auto *main = new QWidget(PageControl);
    NameEd = NameEdit(main, item.EntName);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    FrameCb = NamedCheck(main, "FrameCb", QStringLiteral("Frame Column"));
    // The position in StyleRbs is the value stored in the item's Style: 0 solid, 1 circle, 2
    // crossed circle. Reordering the buttons would change the meaning of stored columns.
    StyleRbs[0] = NamedRadio(main, "SolidRb", QStringLiteral("Solid"));
    StyleRbs[1] = NamedRadio(main, "CircleRb", QStringLiteral("Circle"));
    StyleRbs[2] = NamedRadio(main, "CrossedCircleRb", QStringLiteral("Crossed Circle"));
    // Style, colour source and size mode each get an exclusive set of their own, so that a choice
    // in one does not clear a choice in another.
    MakeExclusive(main, {StyleRbs[0], StyleRbs[1], StyleRbs[2]});
    auto *style = NamedBox(main, "TadStyleRgb", QStringLiteral("Style"), {StyleRbs[0], StyleRbs[1], StyleRbs[2]});
    ColumnColorRb = NamedRadio(main, "ColumnColorRb", QStringLiteral("Column Based"));
    FixedColorRb = NamedRadio(main, "FixedColorRb", QStringLiteral("Fixed"));
    MakeExclusive(main, {ColumnColorRb, FixedColorRb});
    ColorBtn = MakeColorButton("ColorBtn", QString());
    auto *colour = NamedBox(main, "ColorRgp", QStringLiteral("Color"), {ColumnColorRb, FixedColorRb}, true);
    auto *colourBtnBox = NamedBox(main, "ColorGb", QStringLiteral("Fixed or Default"), {ColorBtn}, true);
    // The cast is unchecked and relies on NamedBox having given this box a QBoxLayout. The stretch
    // takes up the spare room after the button.
    static_cast<QBoxLayout *>(colourBtnBox->layout())->addStretch(1);
    FixedSizeRb = NamedRadio(main, "FixedSizeRb", QStringLiteral("Fixed"));
    ValueBasedRb = NamedRadio(main, "ValueBasedRb", QStringLiteral("Value Based"));
    MakeExclusive(main, {FixedSizeRb, ValueBasedRb});
    FixedSizeEd = Named(new TNumberEdit(0, Large, 2, main), "FixedSizeEd");
    MinSizeEd = Named(new TNumberEdit(0, Large, 2, main), "MinSizeEd");
    MaxSizeEd = Named(new TNumberEdit(0, Large, 2, main), "MaxSizeEd");
    FixedGp = NamedBox(main, "FixedGp", QString(), {FixedSizeEd});
    ValueGp = NamedBox(main, "ValueGp", QString());
    // Qt refuses a second layout on a widget, so ValueGp is made without a widget list and gets
    // its only layout here.
    ValueGp->setLayout(Rows({{QStringLiteral("Minimum Size"), MinSizeEd}, {QStringLiteral("Maximum Size"), MaxSizeEd}}));
    auto *size = NamedBox(main, "SizeGb", QStringLiteral("Size"));
    {
        auto *sl = new QGridLayout(size);
        sl->addWidget(FixedSizeRb, 0, 0);
        sl->addWidget(FixedGp, 0, 1);
        sl->addWidget(ValueBasedRb, 1, 0);
        sl->addWidget(ValueGp, 1, 1);
        auto *left = NameAndPosition(main, QStringLiteral("&Name"), NameEd, LeftIe, RightIe);
        left->addWidget(FrameCb);
        left->addWidget(style);
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->addWidget(colour);
        right->addWidget(colourBtnBox);
        right->addWidget(size);
        right->addStretch(1);
        auto *ml = new QHBoxLayout(main);
        ml->addLayout(left);
        ml->addLayout(right);
    }
    GridPage = new TGridPage(PageControl);
    // A tadpole's depth grid has no choice of depth or elevation.
    GridPage->DepthGridCb->setText(QStringLiteral("&Plot Depth Grid"));
    // The controls are hidden rather than removed, because TGridPage still owns them and its own
    // code may go on using them.
    GridPage->UseDepthRb->hide();
    GridPage->UseElevRb->hide();
    GridPage->GridOnTopCb->hide();
    // A dip axis of 0 to 90 needs no more divisions than five digits give.
    GridPage->MajValueEd->setMaximum(99999);
    GridPage->MinValueEd->setMaximum(99999);
    PageControl->addTab(main, QStringLiteral("Main"));
    PageControl->addTab(GridPage, QStringLiteral("Grid"));
    auto *content = new QVBoxLayout;
    content->addWidget(PageControl);
    SetContent(content);

    // These hooks are in place before the item is loaded, but fLoading is still true from its
    // initialiser, so UpdateForm returns at once until Shown has cleared the flag.
    GridPage->OnChange = [this] { UpdateForm(); };
    for (QRadioButton *b : {ColumnColorRb, FixedColorRb, FixedSizeRb, ValueBasedRb})
        connect(b, &QRadioButton::clicked, this, [this] { UpdateForm(); });

    // Loading starts here, after every control exists. The radio buttons are hooked to clicked,
    // which setChecked does not emit, so the enabling is left to the UpdateForm call in Shown.
    ShowEdges(item, LeftIe, RightIe);
    FrameCb->setChecked(item.Border);
    // Only 0 to 2 have a button. A stored style of 3, for example, selects Solid, and Apply then
    // saves 0, so the array is never indexed past its end.
    StyleRbs[item.Style <= 2 ? item.Style : 0]->setChecked(true);
    (item.ValueColor ? ColumnColorRb : FixedColorRb)->setChecked(true);
    ColorBtn->SetColor(item.Foreground);
    (item.Scale ? ValueBasedRb : FixedSizeRb)->setChecked(true);
    // All three sizes are loaded whichever mode is active, so switching between Fixed and Value
    // Based shows the stored numbers at once.
    ShowInches(FixedSizeEd, item.Size);
    ShowInches(MinSizeEd, item.MinSize);
    ShowInches(MaxSizeEd, item.MaxSize);
    GridPage->LoadFrom(item, false);
}

// Raises fLoading around the redraw and the tab change so that changes reported by the grid page
// cause no partial updates, then clears it and brings the enabling up to date once. Until this has
// run, UpdateForm does nothing.
void TTadpoleOpsFrm::Shown()
{
    fLoading = true;
    GridPage->RedrawSamples();
    PageControl->setCurrentIndex(0);
    fLoading = false;
    UpdateForm();
}

// Enables the fixed size or the minimum and maximum pair according to the size mode, then lets the
// grid page do the same for its own controls. It reads only the controls, so it can be called
// repeatedly.
void TTadpoleOpsFrm::UpdateForm()
{
    if (fLoading)
        return;
    SetGroupBoxEnabled(FixedGp, FixedSizeRb->isChecked());
    SetGroupBoxEnabled(ValueGp, ValueBasedRb->isChecked());
    GridPage->UpdateEnabling(false);
}

bool TTadpoleOpsFrm::Apply()
{
    // A dip axis runs 0 to 90 on a straight scale whatever the grid said before.
    GridPage->Save(true);
    // The check comes before the first assignment to the tadpole below, so a refused name or edge
    // leaves those fields as they were.
    if (!NameAndEdgesPass(NameEd, LeftIe, RightIe, &TTadpoleOpsFrm::RefuseStatus))
        return false;
    // The cast holds because the constructor accepts only a TldTadpole and passes that same item
    // to the base class.
    auto &t = static_cast<TldTadpole &>(Item());
    SaveEdges(t, LeftIe, RightIe);
    t.EntName = NameEd->text().trimmed();
    t.Border = FrameCb->isChecked();
    // The index of the checked button becomes the stored style. If no button were checked, the old
    // style would stay.
    for (int i = 0; i < 3; ++i)
        if (StyleRbs[i]->isChecked())
            t.Style = std::uint8_t(i);
    t.ValueColor = ColumnColorRb->isChecked();
    t.Foreground = ColorBtn->Color();
    t.Scale = ValueBasedRb->isChecked();
    // The fixed size and the range are both saved regardless of the mode, so the values of the
    // mode not in use are kept for a later switch.
    t.Size = InchesOf(FixedSizeEd);
    t.MinSize = InchesOf(MinSizeEd);
    t.MaxSize = InchesOf(MaxSizeEd);
    GridPage->SaveInto(t);
    return true;
}

// ---- Fracture ------------------------------------------------------------------------------

TFractureFrm::TFractureFrm(TldFracture &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Fracture Options"), QStringLiteral("log_designer_body_fractures"), owner)
{
    setObjectName(QStringLiteral("FractureFrm"));
    NameEd = NameEdit(this, item.EntName);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    FrameCb = NamedCheck(this, "FrameCb", QStringLiteral("Frame Column"));
    FixedColorRb = NamedRadio(this, "FixedColorRb", QStringLiteral("Fixed"));
    ColumnColorRb = NamedRadio(this, "ColumnColorRb", QStringLiteral("Column Based"));
    // Colour, line width and dip convention are three independent exclusive sets. RadiusCb stands
    // outside them, as length scaling can be on or off with any of the others.
    MakeExclusive(this, {FixedColorRb, ColumnColorRb});
    LineColorBtn = MakeColorButton("LineColorBtn", QString());
    ProjectedAziEd = Named(new QSpinBox(this), "ProjectedAziEd");
    // QSpinBox clamps what it is given, so a value set from the item always ends up between 0 and
    // 360.
    ProjectedAziEd->setRange(0, 360);
    FixedLineWidthRb = NamedRadio(this, "FixedLineWidthRb", QStringLiteral("Fixed"));
    ApertureRb = NamedRadio(this, "ApertureRb", QStringLiteral("Aperture Based"));
    MakeExclusive(this, {FixedLineWidthRb, ApertureRb});
    LineWidthEd = Named(new QSpinBox(this), "LineWidthEd");
    // A stored width outside 1 to 9 is shown as the nearest limit: 12 appears as 9, and Apply then
    // saves 9.
    LineWidthEd->setRange(1, 9);
    MinApertureEd = NamedValueEdit(this, "MinApertureEd");
    MaxApertureEd = NamedValueEdit(this, "MaxApertureEd");
    RadiusCb = NamedCheck(this, "RadiusCb", QStringLiteral("Radius Based"));
    MinRadiusEd = NamedValueEdit(this, "MinRadiusEd");
    MaxRadiusEd = NamedValueEdit(this, "MaxRadiusEd");
    DipHorzRb = NamedRadio(this, "DipHorzRb", QStringLiteral("From Horizontal"));
    DipVertRb = NamedRadio(this, "DipVertRb", QStringLiteral("From Vertical"));
    MakeExclusive(this, {DipHorzRb, DipVertRb});
    {
        auto *colour = NamedBox(this, "LineColorGb", QStringLiteral("Line Color"),
                                {FixedColorRb, ColumnColorRb, LineColorBtn}, true);
        auto *projection = NamedBox(this, "ProjectionGb", QStringLiteral("Projection"));
        projection->setLayout(Rows({{QStringLiteral("View Direction (degrees)"), ProjectedAziEd}}));
        auto *width = NamedBox(this, "LineWidthGb", QStringLiteral("Line Width"));
        auto *wl = new QGridLayout(width);
        wl->addWidget(FixedLineWidthRb, 0, 0);
        wl->addWidget(LineWidthEd, 0, 1);
        // Spans both grid columns, as does the aperture form below it, because only the Fixed row
        // has an edit beside its button.
        wl->addWidget(ApertureRb, 1, 0, 1, 2);
        wl->addLayout(Rows({{QStringLiteral("Minimum Aperture"), MinApertureEd},
                            {QStringLiteral("Maximum Aperture"), MaxApertureEd}}),
                      2, 0, 1, 2);
        auto *length = NamedBox(this, "LineLengthGb", QStringLiteral("Line Length"));
        auto *ll = new QVBoxLayout(length);
        ll->addWidget(RadiusCb);
        ll->addLayout(Rows({{QStringLiteral("Minimum Radius Value"), MinRadiusEd},
                            {QStringLiteral("Maximum Radius Value"), MaxRadiusEd}}));
        auto *dip = NamedBox(this, "DipGb", QStringLiteral("Dip  Convention"), {DipHorzRb, DipVertRb}, true);
        auto *left = NameAndPosition(this, QStringLiteral("&Name"), NameEd, LeftIe, RightIe);
        left->addWidget(FrameCb);
        left->addWidget(colour);
        left->addWidget(projection);
        left->addWidget(dip);
        auto *right = new QVBoxLayout;
        right->addWidget(width);
        right->addWidget(length);
        auto *content = new QHBoxLayout;
        content->addLayout(left);
        content->addLayout(right);
        SetContent(content);
    }
    // The signal is toggled, which setChecked also emits when the state changes, so the handler
    // can run during the loading below. That is harmless because UpdateEnabling reads check states
    // only, and every control it touches already exists.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(FixedLineWidthRb),
                               static_cast<QAbstractButton *>(ApertureRb), static_cast<QAbstractButton *>(RadiusCb)})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnabling(); });

    ShowEdges(item, LeftIe, RightIe);
    FrameCb->setChecked(item.Border);
    (item.ColumnColor ? ColumnColorRb : FixedColorRb)->setChecked(true);
    LineColorBtn->SetColor(item.Foreground);
    // The edit shows a view direction while the item holds a projected azimuth.
    // FractureViewDirection converts on loading and FractureProjectedAzi on saving; the two must
    // remain inverse to each other, or the value would shift each time the dialog is accepted.
    ProjectedAziEd->setValue(FractureViewDirection(item.ProjectedAzi));
    (item.ScaleAperture ? ApertureRb : FixedLineWidthRb)->setChecked(true);
    LineWidthEd->setValue(item.FixedWidth);
    MinApertureEd->setValue(item.MinAperture);
    MaxApertureEd->setValue(item.MaxAperture);
    RadiusCb->setChecked(item.ScaleRadius);
    MinRadiusEd->setValue(item.MinRadius);
    MaxRadiusEd->setValue(item.MaxRadius);
    (item.DipHorizontal ? DipHorzRb : DipVertRb)->setChecked(true);
    // A box loaded as unchecked has not changed state and emits no toggled signal, so the enabling
    // is set once from the final states, whatever signals came before.
    UpdateEnabling();
}

// Each edit follows the one button that gives it a meaning. Disabled edits keep their values, and
// Apply still reads them.
void TFractureFrm::UpdateEnabling()
{
    LineWidthEd->setEnabled(FixedLineWidthRb->isChecked());
    MinApertureEd->setEnabled(ApertureRb->isChecked());
    MaxApertureEd->setEnabled(ApertureRb->isChecked());
    MinRadiusEd->setEnabled(RadiusCb->isChecked());
    MaxRadiusEd->setEnabled(RadiusCb->isChecked());
}

// Runs all checks before the first write, so a refusal leaves the item unchanged by this method.
// RefuseStatus is given the edit at fault, and its result is returned as the result of Apply.
bool TFractureFrm::Apply()
{
    if (!NameAndEdgesPass(NameEd, LeftIe, RightIe, &TFractureFrm::RefuseStatus))
        return false;
    // A range is checked only while its option is on, and it must not be empty: 0.5 to 0.5 is
    // refused, 0.5 to 0.6 passes. The radius check works in the same way.
    if (ApertureRb->isChecked() && MaxApertureEd->value() <= MinApertureEd->value())
        return RefuseStatus(QStringLiteral("The maximum aperture must be greater than the minimum aperture."), MaxApertureEd);
    if (RadiusCb->isChecked() && MaxRadiusEd->value() <= MinRadiusEd->value())
        return RefuseStatus(QStringLiteral("The maximum radius must be greater than the minimum radius."), MaxRadiusEd);
    auto &f = static_cast<TldFracture &>(Item());
    SaveEdges(f, LeftIe, RightIe);
    f.EntName = NameEd->text().trimmed();
    f.Border = FrameCb->isChecked();
    f.ColumnColor = ColumnColorRb->isChecked();
    f.Foreground = LineColorBtn->Color();
    // Converts the shown direction back to the form in which the item stores it; see the matching
    // call in the constructor.
    f.ProjectedAzi = FractureProjectedAzi(ProjectedAziEd->value());
    f.ScaleAperture = ApertureRb->isChecked();
    f.FixedWidth = LineWidthEd->value();
    f.MinAperture = MinApertureEd->value();
    f.MaxAperture = MaxApertureEd->value();
    f.ScaleRadius = RadiusCb->isChecked();
    f.MinRadius = MinRadiusEd->value();
    f.MaxRadius = MaxRadiusEd->value();
    f.DipHorizontal = DipHorzRb->isChecked();
    return true;
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteTadpoleDlg(TldBase &item) { return RunItemDialog<TldTadpole, TTadpoleOpsFrm>(item); }

// Ties the item type to its dialog class, so callers that hold only a TldBase reference need to
// know neither.
bool ExecuteFractureDlg(TldBase &item) { return RunItemDialog<TldFracture, TFractureFrm>(item); }

} // namespace wm
