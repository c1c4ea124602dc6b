/*
 * Supplies the controls that the column dialogs are put together from and keeps linked controls in
 * step. The makers return widgets for the caller to place; the larger parts are built first, then
 * loaded, and a scale link stays quiet until its owner clears Loading. Sample panels show no image
 * before a first Redraw; later a resize or an accepted pen choice draws them again. The grid page
 * edits its own copies of the two grids, pens included, and these reach an item when Save and then
 * SaveInto are called.
 */
#include "designer/ui/column_dlg_parts.h"

#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/column_scales.h"
#include "foundation/color_names.h"
#include "foundation/hsv_color_conversion.h"
#include "resources/line_samples.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/line_type_entry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace wm {

// ---- Makers -----------------------------------------------------------------------------

QComboBox *NamedEditCombo(QWidget *parent, const char *name, int maxLength)
{
    auto *c = Named(new QComboBox(parent), name);
    // The box has to be editable before the length is set, because lineEdit() is null on a box
    // that isn't. NoInsert keeps Enter from adding the typed text to the list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

// With no widgets the box comes back without a layout, so that the caller can install its own, as
// PositionBox and IntervalBox do. With widgets it already has one, and Qt refuses a second. Adding
// a widget to the layout also moves it into the box.
QGroupBox *NamedBox(QWidget *parent, const char *name, const QString &caption,
                    std::initializer_list<QWidget *> widgets, bool across)
{
    auto *box = Named(new QGroupBox(caption, parent), name);
    if (widgets.size() == 0)
        return box;
    // The cast gives both branches one type, since the two layout classes don't convert to each
    // other.
    QBoxLayout *layout = across ? static_cast<QBoxLayout *>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return box;
}

// Radio buttons under one parent exclude each other by default, so two pairs on the same widget
// would share a single choice. A button group cuts its members off from the siblings outside it.
// The group belongs to parent and is deleted with it.
void MakeExclusive(QWidget *parent, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(parent);
    for (QAbstractButton *b : buttons)
        group->addButton(b);
}

namespace {

class TNameCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // MatchFixedString ignores letter case, so typing "gr" adds nothing when "GR" is listed.
        // The text is set again after addItem because an insertion into an empty list changes the
        // current item.
        const QString typed = currentText();
        if (!typed.isEmpty() && findText(typed, Qt::MatchFixedString) < 0) {
            addItem(typed);
            setEditText(typed);
        }
        QComboBox::showPopup();
    }
};

} // namespace

QComboBox *NamedNameCombo(QWidget *parent, const char *name, int maxLength)
{
    auto *c = Named<QComboBox>(new TNameCombo(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

// Empty names are dropped, and "Default" is added unless it is there in some letter case. The
// groups "b", "", "A", "b" give "A", "b", "Default". removeDuplicates compares exactly, so "Logs"
// and "logs" both stay.
QStringList WithDefaultGroup(const QStringList &groups)
{
    QStringList all;
    for (const QString &g : groups)
        if (!g.isEmpty())
            all << g;
    if (!all.contains(QStringLiteral("Default"), Qt::CaseInsensitive))
        all << QStringLiteral("Default");
    all.removeDuplicates();
    all.sort(Qt::CaseInsensitive);
    return all;
}

// setEditText changes the text and not the list, so a group that isn't listed is still shown. The
// fallback for an empty group is taken from the list, which therefore has to be filled before this
// call; with an empty list the text stays empty.
void ShowGroup(QComboBox *combo, const QString &group)
{
    combo->setEditText(group.isEmpty() && combo->count() > 0 ? combo->itemText(0) : group);
}

void ShowName(QComboBox *combo, const QString &name)
{
    // An empty name clears the text and adds no blank row. A name listed in another letter case
    // isn't added again but is shown as given.
    if (!name.isEmpty() && combo->findText(name, Qt::MatchFixedString) < 0)
        combo->addItem(name);
    combo->setEditText(name);
}

// Checks the name first and the edges second, and stops at the first failure. A name of nothing
// but spaces counts as blank. Equal edges are refused too: left 2 and right 2 fails, left 2 and
// right 2.5 passes.
bool NameAndEdgesPass(QLineEdit *name, TNumberEdit *left, TNumberEdit *right,
                      bool (*refuse)(const QString &, QWidget *))
{
    if (name->text().trimmed().isEmpty())
        return refuse(QStringLiteral("The Entity Name can't be blank."), name);
    if (left->value() >= right->value())
        return refuse(QStringLiteral("The left edge value cannot be greater than the right edge value."), left);
    return true;
}

QGroupBox *PositionBox(QWidget *parent, const QString &caption, QWidget *left, QWidget *right)
{
    QGroupBox *box = NamedBox(parent, "PositionGb", caption);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Left"), left);
    form->addRow(QStringLiteral("Right"), right);
    return box;
}

// The returned layout has no parent yet, so the caller has to install it on a widget or in another
// layout.
QVBoxLayout *NameAndPosition(QWidget *parent, const QString &nameCaption, QWidget *name, QWidget *left,
                             QWidget *right)
{
    auto *names = new QFormLayout;
    names->addRow(nameCaption, name);
    auto *column = new QVBoxLayout;
    column->addLayout(names);
    column->addWidget(PositionBox(parent, QStringLiteral("&Position"), left, right));
    return column;
}

TNumberEdit *NamedValueEdit(QWidget *parent, const char *name)
{
    // The limits lie far enough below the largest double, about 1.8e308, that moving an end up a
    // decade stays finite: 1e300 * 10 is 1e301, which the box then cuts back to 1e300.
    return Named(new TNumberEdit(-1e300, 1e300, 9, parent), name);
}

// ---- Sample panels ------------------------------------------------------------------------

TSamplePanel::TSamplePanel(const char *name, QWidget *parent) : QFrame(parent)
{
    setObjectName(QLatin1String(name));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setMinimumSize(40, 20);
    setCursor(Qt::PointingHandCursor);
}

// Starts from a new image, so DrawSample has to paint the complete sample. Nothing here watches
// the data behind it: whoever changes that data has to call Redraw.
void TSamplePanel::Redraw()
{
    // An image of zero width or height is null and can't be painted on, so a panel squeezed to
    // nothing still gets one pixel.
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    Image = QImage(size, QImage::Format_RGB32);
    Image.fill(Qt::white);
    if (DrawSample)
        DrawSample(Image);
    update();
}

void TSamplePanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (Image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), Image);
}

void TSamplePanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setFrameShadow(QFrame::Sunken);
    QFrame::mousePressEvent(event);
}

// A left release raises the frame wherever it happens, so dragging off the panel cancels the click
// without leaving it pressed. The frame goes up before OnClick, because that may open a modal
// dialog and the panel would look pressed until it closed.
void TSamplePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(event);
    setFrameShadow(QFrame::Raised);
    if (rect().contains(event->position().toPoint()) && isEnabled() && OnClick)
        OnClick();
}

// Before the first Redraw the image is null and a resize draws nothing, which lets the owner
// decide when its data is ready.
void TSamplePanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (!Image.isNull() && Image.size() != contentsRect().size())
        Redraw();
}

// The pen is held by reference and read at each draw, so it has to live as long as the panel can
// draw or be clicked. A change made to it elsewhere shows after the next Redraw.
TPenSample::TPenSample(const char *name, TldPen &pen, QWidget *parent) : TSamplePanel(name, parent), fPen(pen)
{
    DrawSample = [this](QImage &image) { DrawLineTypeImage(image, fPen.AsLine()); };
    OnClick = [this] {
        // The call gets a copy, so the panel's own image changes through Redraw alone and stays as
        // it is when the choice is not accepted.
        QImage image = Image;
        if (SelectPenStyle(fPen, image))
            Redraw();
    };
}

void TakeLine(TldPen &pen, const TldPen &line)
{
    pen.Style = line.Style;
    pen.Color = line.Color;
    pen.Width = line.Width;
}

// ---- Colour ramp ---------------------------------------------------------------------------

TColorRampPreview::TColorRampPreview(const char *name, QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    setMinimumSize(60, 16);
}

// A hidden widget needs no update(): Qt paints it when it is shown, and the new ends are stored by
// then.
void TColorRampPreview::SetColors(TColor minColor, TColor maxColor)
{
    fMin = minColor;
    fMax = maxColor;
    if (isVisible())
        update();
}

void TColorRampPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(painter);
    TDrawHSV ramp(canvas, fMin, fMax, width(), true);
    ramp.DrawRect(TRect{0, 0, width() - 1, height()});
}

// Wraps the handlers the buttons already have, so a dialog has to set its own OnChange before this
// call. A later assignment would replace the wrapper, and the ramp would stop following. ShowEnds
// and Refresh work on the two buttons stored here, so Follow has to come before them.
void TColorRampPreview::Follow(TdnColorButton *minButton, TdnColorButton *maxButton)
{
    fMinButton = minButton;
    fMaxButton = maxButton;
    for (TdnColorButton *b : {minButton, maxButton}) {
        b->OnChange = [this, keep = b->OnChange](TdnColorButton *sender) {
            if (keep)
                keep(sender);
            Refresh();
        };
    }
}

void TColorRampPreview::ShowEnds(TColor minColor, TColor maxColor)
{
    fMinButton->SetColor(minColor);
    fMaxButton->SetColor(maxColor);
    // Sets the ramp directly, so that it doesn't depend on the buttons reporting a change made
    // from code.
    SetColors(minColor, maxColor);
}

void TColorRampPreview::Refresh() { SetColors(fMinButton->Color(), fMaxButton->Color()); }

// ---- Fill style sample ---------------------------------------------------------------------

void DrawFillStyleSample(TCanvas &canvas, const TRect &rect, TColor color, int fillStyle)
{
    // Brush and pen are both put back at the end, so that the caller can go on drawing with its
    // own settings.
    const TCanvasBrush oldBrush = canvas.Brush;
    const TCanvasPen oldPen = canvas.Pen;
    canvas.SetSolidBrush(Qt::white);
    canvas.FillRect(rect);
    // A style number without an entry is drawn solid.
    const TBrushStyle style = FillStyleAt(fillStyle).value_or(bsSolid);
    const QColor ink = ToQColor(color);
    canvas.Brush.Bitmap = QImage();
    // A clear style is turned into a solid white brush. The bitmap is dropped beforehand so that
    // one set by the caller doesn't carry over into the sample.
    canvas.Brush.Style = style == bsClear ? bsSolid : style;
    canvas.Brush.Color = style == bsClear ? QColor(Qt::white) : ink;
    // The mask compares the low three bytes alone, so 0x02FFFFFF counts as white as well. White
    // needs the black outline, which would otherwise vanish on the white ground.
    canvas.Pen.Color = (color & 0xFFFFFF) == 0xFFFFFF ? QColor(Qt::black) : ink;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Rectangle(rect);
    canvas.Brush = oldBrush;
    canvas.Pen = oldPen;
}

// ---- Logarithmic scale --------------------------------------------------------------------

TLogScaleLink::TLogScaleLink(QDoubleSpinBox *minEd, QDoubleSpinBox *maxEd, QSpinBox *cycles, QObject *parent)
    : QObject(parent), fMin(minEd), fMax(maxEd), fCycles(cycles)
{
    // Done before the signals are connected, so the starting 0 triggers nothing. The range reaches
    // to both sides of 0 because the box serves as a pair of arrows and its number isn't kept.
    fCycles->setRange(-1000000, 1000000);
    fCycles->setValue(0);
    // A minimum of 0 or less is let pass here, since it may be the start of typing "0.5";
    // editingFinished deals with it when the box is left. Both handlers wait until Loading is
    // cleared and want a maximum above 0.
    connect(fMin, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!Loading && !fBusy && v > 0 && fMax->value() > 0 && IsLogarithmic && IsLogarithmic())
            Recompute();
    });
    connect(fMin, &QDoubleSpinBox::editingFinished, this, [this] {
        if (Loading || fBusy || fMax->value() <= 0 || !IsLogarithmic || !IsLogarithmic())
            return;
        Recompute();
    });
    connect(fCycles, &QSpinBox::valueChanged, this, [this](int v) {
        // Only the arrows count: the box goes back to 0 at once.
        if (fBusy || v == 0)
            return;
        // With a maximum of 1000 the up arrow gives 10000 and the down arrow 100. Putting the box
        // back to 0 makes the next click a step of one again, and fBusy keeps the changes made
        // here from being taken for user input.
        fBusy = true;
        fCycles->setValue(0);
        const double max = v > 0 ? fMax->value() * 10 : fMax->value() / 10;
        if (std::isfinite(max))
            fMax->setValue(max);
        fBusy = false;
    });
}

// Doesn't look at Loading, so it acts whenever it is called, and the owner has to load the values
// first. Without an IsLogarithmic function the scale counts as linear.
void TLogScaleLink::Update()
{
    const bool log = IsLogarithmic && IsLogarithmic();
    fCycles->setVisible(log);
    fMax->setReadOnly(log);
    if (log)
        Recompute();
}

void TLogScaleLink::Recompute()
{
    // The maximum counts as 1 when it is 0 or less; a failed computation (a result
    // that is no finite number) keeps both values.
    const auto scale = LogarithmicScale(fMin->value(), fMax->value());
    if (!scale)
        return;
    // Setting the minimum emits valueChanged. Without fBusy that could start another Recompute
    // while the maximum still has its old value.
    fBusy = true;
    fMin->setValue(scale->Min);
    fMax->setValue(scale->Max);
    fBusy = false;
}

// ---- Value scale box ----------------------------------------------------------------------

TValueScaleBox::TValueScaleBox(QWidget *parent, const char *minName) : QGroupBox(QStringLiteral("Scale"), parent)
{
    setObjectName(QStringLiteral("ScaleGb"));
    LowHighBtn = NamedRadio(this, "LowHighBtn", QStringLiteral("Low to High Values"));
    HighLowBtn = NamedRadio(this, "HighLowBtn", QStringLiteral("High to Low Values"));
    MakeExclusive(this, {LowHighBtn, HighLowBtn});
    MinValueRe = NamedValueEdit(this, minName);
    MaxValueRe = NamedValueEdit(this, "MaxValueRe");
    CyclesSb = Named(new QSpinBox(this), "CyclesSb");
    // So narrow that little more than the arrows shows, which is enough because the link puts the
    // number back to 0.
    CyclesSb->setFixedWidth(22);
    Grid = new QGridLayout(this);
    Grid->addWidget(LowHighBtn, 0, 0);
    Grid->addWidget(HighLowBtn, 0, 1);
    Grid->addWidget(new QLabel(QStringLiteral("Min. Value"), this), 1, 0);
    Grid->addWidget(MinValueRe, 1, 1);
    Grid->addWidget(new QLabel(QStringLiteral("Max. Value"), this), 2, 0);
    Grid->addWidget(MaxValueRe, 2, 1);
    Grid->addWidget(CyclesSb, 2, 2);
    LogLink = new TLogScaleLink(MinValueRe, MaxValueRe, CyclesSb, this);
}

// Has to run before Load and Logarithmic, which use the check box directly. The link learns how to
// ask for the scale here too; until then it treats the scale as linear.
void TValueScaleBox::AddLogarithmicCheck(int row, const QString &caption)
{
    LogarithmicCb = NamedCheck(this, "LogarithmicCb", caption);
    Grid->addWidget(LogarithmicCb, row, 0);
    LogLink->IsLogarithmic = [this] { return Logarithmic(); };
}

// While the link's Loading is set, the stored values go in unrounded, even for a logarithmic
// scale. They become whole decades when the owner calls LogLink->Update().
void TValueScaleBox::Load(bool minLeft, double minValue, double maxValue, bool linear)
{
    (minLeft ? LowHighBtn : HighLowBtn)->setChecked(true);
    MinValueRe->setValue(minValue);
    MaxValueRe->setValue(maxValue);
    LogarithmicCb->setChecked(!linear);
}

bool TValueScaleBox::Logarithmic() const { return LogarithmicCb->isChecked(); }

// ---- Grid page -----------------------------------------------------------------------------

namespace {

// An interval's box: the number with its caption above the pen sample.
QGroupBox *IntervalBox(QWidget *parent, const char *name, const QString &caption, QWidget *edit,
                       TPenSample *sample)
{
    QGroupBox *box = NamedBox(parent, name, QString());
    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(caption, box), 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Style + Color"), box), 1, 0);
    grid->addWidget(sample, 1, 1);
    return box;
}

} // namespace

TGridPage::TGridPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GridPage"));
    ValueGridCB = NamedCheck(this, "ValueGridCB", QStringLiteral("&Plot Value Grid"));
    MajValueCb = NamedCheck(this, "MajValueCb", QStringLiteral("Major Interval"));
    MinValueCb = NamedCheck(this, "MinValueCb", QStringLiteral("Minor Intervals"));
    const auto divisions = [this](const char *name) {
        auto *e = new QSpinBox(this);
        e->setObjectName(QLatin1String(name));
        e->setRange(0, 999999);
        return e;
    };
    MajValueEd = divisions("MajValueEd");
    MinValueEd = divisions("MinValueEd");
    // The samples refer to the pens inside the working copies, so a choice made in one changes the
    // copy at once. That is why Save has no pens to collect.
    MajValueImg = new TPenSample("MajValueImg", fValue.majPen, this);
    MinValueImg = new TPenSample("MinValueImg", fValue.minPen, this);
    MajValueGb = IntervalBox(this, "MajValueGb", QStringLiteral("Divisions"), MajValueEd, MajValueImg);
    MinValueGb = IntervalBox(this, "MinValueGb", QStringLiteral("Divisions"), MinValueEd, MinValueImg);

    DepthGridCb = NamedCheck(this, "DepthGridCb", QStringLiteral("&Plot Depth/Elevation Grid"));
    DepthGb = NamedBox(this, "DepthGb", QString());
    MajDepthCb = NamedCheck(DepthGb, "MajDepthCb", QStringLiteral("Major Interval"));
    MinDepthCb = NamedCheck(DepthGb, "MinDepthCb", QStringLiteral("Minor Interval"));
    MajDepthEd = new TNumberEdit(0, 1e9, 2, this);
    MajDepthEd->setObjectName(QStringLiteral("MajDepthEd"));
    MinDepthEd = new TNumberEdit(0, 1e9, 2, this);
    MinDepthEd->setObjectName(QStringLiteral("MinDepthEd"));
    MajDepthImg = new TPenSample("MajDepthImg", fDepth.majPen, this);
    MinDepthImg = new TPenSample("MinDepthImg", fDepth.minPen, this);
    MajDepthGb = IntervalBox(DepthGb, "MajDepthGb", QStringLiteral("Depth Units"), MajDepthEd, MajDepthImg);
    MinDepthGb = IntervalBox(DepthGb, "MinDepthGb", QStringLiteral("Depth Units"), MinDepthEd, MinDepthImg);
    // These two are the only radio buttons directly under DepthGb, so Qt's own exclusion among
    // siblings is enough and no button group is needed.
    UseDepthRb = new QRadioButton(QStringLiteral("Use Depth"), DepthGb);
    UseDepthRb->setObjectName(QStringLiteral("UseDepthRb"));
    UseElevRb = new QRadioButton(QStringLiteral("Use Elevation"), DepthGb);
    UseElevRb->setObjectName(QStringLiteral("UseElevRb"));
    GridOnTopCb = NamedCheck(this, "GridOnTopCb", QStringLiteral("Grids On Top"));

    auto *depth = new QGridLayout(DepthGb);
    depth->addWidget(MajDepthCb, 0, 0);
    depth->addWidget(MajDepthGb, 0, 1);
    depth->addWidget(MinDepthCb, 1, 0);
    depth->addWidget(MinDepthGb, 1, 1);
    auto *use = new QHBoxLayout;
    use->addWidget(UseDepthRb);
    use->addWidget(UseElevRb);
    depth->addLayout(use, 2, 0, 1, 2);

    auto *value = new QGroupBox(this);
    value->setObjectName(QStringLiteral("ValueGb"));
    auto *valueGrid = new QGridLayout(value);
    valueGrid->addWidget(ValueGridCB, 0, 0, 1, 2);
    valueGrid->addWidget(MajValueCb, 1, 0);
    valueGrid->addWidget(MajValueGb, 1, 1);
    valueGrid->addWidget(MinValueCb, 2, 0);
    valueGrid->addWidget(MinValueGb, 2, 1);
    auto *depthOuter = new QGroupBox(this);
    depthOuter->setObjectName(QStringLiteral("DepthOuterGb"));
    auto *depthLayout = new QVBoxLayout(depthOuter);
    depthLayout->addWidget(DepthGridCb);
    depthLayout->addWidget(DepthGb);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(value);
    layout->addWidget(depthOuter);
    layout->addWidget(GridOnTopCb);
    layout->addStretch(1);

    // clicked comes from the user and not from setChecked, so Load and UpdateEnabling can tick
    // boxes without running OnChange, whose handler may itself call UpdateEnabling.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             ValueGridCB, MajValueCb, MinValueCb, DepthGridCb, MajDepthCb, MinDepthCb, UseDepthRb, UseElevRb})
        connect(b, &QAbstractButton::clicked, this, [this] {
            if (OnChange)
                OnChange();
        });
}

// An interval of 0 means it is off, so the ticks follow from the numbers. Neither the samples nor
// the enabling are refreshed here; call RedrawSamples and UpdateEnabling afterwards.
void TGridPage::Load(const THorzGrid &value, const TVertGrid &depth, bool gridOnTop)
{
    fValue.CopyFrom(value);
    fDepth.CopyFrom(depth);
    ValueGridCB->setChecked(fValue.plotted);
    MajValueCb->setChecked(fValue.maj > 0);
    MajValueEd->setValue(fValue.maj);
    MinValueCb->setChecked(fValue.min > 0);
    // The stored minor count and the one shown are different numbers, and converting between them
    // takes the major count. Save converts back with ValueGridMinorStored.
    MinValueEd->setValue(ValueGridMinorShown(fValue.maj, fValue.min));
    DepthGridCb->setChecked(fDepth.plotted);
    MajDepthCb->setChecked(fDepth.maj > 0);
    MajDepthEd->setValue(fDepth.maj);
    MinDepthCb->setChecked(fDepth.min > 0);
    MinDepthEd->setValue(fDepth.min);
    (fDepth.UseDepth ? UseDepthRb : UseElevRb)->setChecked(true);
    GridOnTopCb->setChecked(gridOnTop);
}

void TGridPage::Save(bool linear)
{
    // A grid with neither interval ticked is stored as not plotted even when its own box is
    // ticked: plotted is false and both intervals are 0. An unticked interval loses its number on
    // saving, which is how the next Load knows to leave it unticked.
    fDepth.plotted = DepthGridCb->isChecked() && (MajDepthCb->isChecked() || MinDepthCb->isChecked());
    fDepth.maj = MajDepthCb->isChecked() ? MajDepthEd->value() : 0;
    fDepth.min = MinDepthCb->isChecked() ? MinDepthEd->value() : 0;
    fDepth.UseDepth = UseDepthRb->isChecked();
    fValue.plotted = ValueGridCB->isChecked() && (MajValueCb->isChecked() || MinValueCb->isChecked());
    fValue.maj = MajValueCb->isChecked() ? MajValueEd->value() : 0;
    // Takes the major count from its box and not from fValue.maj, which is 0 by now if the major
    // interval is unticked.
    fValue.min = MinValueCb->isChecked() ? ValueGridMinorStored(MajValueEd->value(), MinValueEd->value()) : 0;
    fValue.linear = linear;
}

void TGridPage::UpdateEnabling(bool logarithmic)
{
    // The ticks come first because the enabling below reads them, and they stay when the scale
    // becomes linear again. On a logarithmic scale the counts and ticks are locked, while the pen
    // samples can still be clicked if the value grid is on.
    if (logarithmic) {
        MajValueCb->setChecked(true);
        MinValueCb->setChecked(true);
    }
    const bool value = ValueGridCB->isChecked();
    MajValueCb->setEnabled(value && !logarithmic);
    MinValueCb->setEnabled(value && !logarithmic);
    MajValueImg->setEnabled(value && MajValueCb->isChecked());
    SetGroupBoxEnabled(MajValueGb, value && MajValueCb->isChecked());
    MinValueImg->setEnabled(value && MinValueCb->isChecked());
    SetGroupBoxEnabled(MinValueGb, value && MinValueCb->isChecked());
    MajValueEd->setEnabled(!logarithmic);
    MinValueEd->setEnabled(!logarithmic);
    const bool depth = DepthGridCb->isChecked();
    SetGroupBoxEnabled(DepthGb, depth);
    UseDepthRb->setEnabled(depth);
    UseElevRb->setEnabled(depth);
    SetGroupBoxEnabled(MajDepthGb, depth && MajDepthCb->isChecked());
    SetGroupBoxEnabled(MinDepthGb, depth && MinDepthCb->isChecked());
    GridOnTopCb->setEnabled(value || depth);
}

void TGridPage::RedrawSamples()
{
    for (TPenSample *s : {MajValueImg, MinValueImg, MajDepthImg, MinDepthImg})
        s->Redraw();
}

} // namespace wm
