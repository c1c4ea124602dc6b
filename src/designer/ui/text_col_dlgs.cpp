/*
 * Builds and runs the property dialogs of three text columns: point text, vertical text and
 * interval text. A shared base owns the name, group, edge and font controls, and each derived
 * constructor adds its own controls, arranges them, calls LoadCommon and then loads its own
 * fields. Apply follows a fixed order: CheckCommon, then SaveCommon, then the fields of the
 * particular column. The font is edited in a working copy, fFont, which reaches the item only
 * through SaveCommon. The vertical text dialog also has a live preview that draws from the
 * controls and from fFont, not from the item.
 */
#include "designer/ui/text_col_dlgs.h"

#include "data/data_defs.h"
#include "design/ld_controller.h"
#include "design/ld_histogram.h"
#include "design/ld_text_columns.h"
#include "design/ld_types.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "design/vertical_text.h"
#include "designer/ui/column_dlg_parts.h"
#include "foundation/color_names.h"
#include "resources/ui/dn_color_button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace wm {

namespace {

// The order of the items matters: the dialogs store the current index itself, so a new choice
// belongs at the end of a list.
QComboBox *Choices(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = Named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

// Builds a box of radio buttons and hands their group back through the last parameter. The box is
// the parent of the group and the buttons, so they live as long as it does.
QGroupBox *RadioRow(QWidget *parent, const char *name, const QString &caption, const QStringList &choices,
                    QButtonGroup *&group)
{
    QGroupBox *box = NamedBox(parent, name, caption);
    auto *layout = new QHBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < choices.size(); ++i) {
        auto *b = new QRadioButton(choices[i], box);
        // Gives each button a name of its own, such as HorzGrp_Center for the choice "Center" in
        // the box "HorzGrp".
        b->setObjectName(QLatin1String(name) + QLatin1Char('_') + choices[i]);
        // The id is the position in the list, so checkedId returns the value to store and
        // button(value) finds the button for a stored one.
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

// The range is in display units; callers multiply by UnitFactor to show a margin and divide by it
// to save one.
TNumberEdit *MarginEdit(QWidget *parent, const char *name)
{
    return Named(new TNumberEdit(0, 1e6, 2, parent), name);
}

} // namespace

// ---- Common part ---------------------------------------------------------------------------

TTextColumnDlgBase::TTextColumnDlgBase(TldBase &item, const QString &caption, const QString &helpTopic,
                                       const char *nameBox, QWidget *owner)
    : TPropertyDlg(item, caption, helpTopic, owner)
{
    // The object name of the name box is a parameter because the interval text dialog calls it
    // NameCmb and the other two NameEd.
    NameEd = NamedEditCombo(this, nameBox, 60);
    NameEd->setToolTip(QStringLiteral("ID for this entity."));
    // Trims the visible text once editing ends. CheckCommon trims again for itself, so the blank
    // test does not depend on this signal having fired.
    connect(NameEd->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { NameEd->setEditText(NameEd->currentText().trimmed()); });
    GroupCmb = NamedEditCombo(this, "GroupCmb", 60);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    Button1 = Named(new QPushButton(QStringLiteral("&Font"), this), "Button1");
    Button1->setToolTip(QStringLiteral("Change the font settings."));
    // Push buttons in a Qt dialog are auto-default, so without this Enter could open the font
    // chooser.
    Button1->setAutoDefault(false);
    FontColorBtn = MakeColorButton("FontColorBtn", QStringLiteral("Font color."));
    // A working copy: the font chooser and the colour button change fFont, and the item's own font
    // stays as it was unless SaveCommon runs.
    fFont = item.Font;
    // The chooser gets the colour button as well as the font, since the colour is shown there.
    // OnFontChange is optional and is called only when ChooseFont reports true.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (ChooseFont(fFont, FontColorBtn) && OnFontChange)
            OnFontChange();
    });
    // The button may already have a handler from MakeColorButton. It is copied before being
    // replaced and is called first, so its work is not lost.
    auto keep = FontColorBtn->OnChange;
    FontColorBtn->OnChange = [this, keep](TdnColorButton *sender) {
        if (keep)
            keep(sender);
        // The colour lives both in the button and in fFont. It is copied before OnFontChange is
        // called, so a preview repainted from fFont gets the new colour.
        fFont.Color = ToQColor(sender->Color());
        if (OnFontChange)
            OnFontChange();
    };
}

double TTextColumnDlgBase::UnitFactor() { return TldController::ConvF(); }

// Places the existing NameEd and GroupCmb into a new box. A second call would move them out of the
// first box, so it should be called once per dialog.
QGroupBox *TTextColumnDlgBase::NamesBox()
{
    QGroupBox *box = NamedBox(this, "NamesGb", QString());
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Name"), NameEd);
    form->addRow(QStringLiteral("Group"), GroupCmb);
    return box;
}

QGroupBox *TTextColumnDlgBase::PositionGroup() { return PositionBox(this, QStringLiteral("&Position"), LeftIe, RightIe); }

// Stacks names, position, the dialog's own part and the font row, in that order. addOwn is called
// before this method returns and is not kept, so the callers' lambdas may capture local variables
// by reference.
void TTextColumnDlgBase::SetColumnContent(const std::function<void(QVBoxLayout *)> &addOwn)
{
    auto *font = new QHBoxLayout;
    font->addWidget(Button1);
    font->addWidget(FontColorBtn);
    auto *content = new QVBoxLayout;
    content->addWidget(NamesBox());
    content->addWidget(PositionGroup());
    addOwn(content);
    content->addLayout(font);
    SetContent(content);
}

void TTextColumnDlgBase::MakeFrameChecks(QCheckBox *&frame, QCheckBox *&baseline, const QString &frameCaption)
{
    frame = NamedCheck(this, "FrameCb", frameCaption);
    baseline = NamedCheck(this, "ForceBaselineCb", QStringLiteral("Draw Line at Column Top + Base"));
    // clicked carries the new check state, which goes straight to setEnabled: the baseline option
    // is available only while the frame is on.
    connect(frame, &QAbstractButton::clicked, baseline, &QWidget::setEnabled);
}

// Fills the shared controls from the item. It must run after the constructor of the base has made
// them, and each derived constructor calls it before loading its own fields.
void TTextColumnDlgBase::LoadCommon(const QStringList &names, int dataKind)
{
    TldBase &item = Item();
    // The list goes in before the text. Adding items to an empty combo box selects the first one
    // and would overwrite a name set earlier. The group box below keeps the same order.
    NameEd->addItems(names);
    NameEd->setEditText(item.EntName);
    GroupCmb->addItems(WithDefaultGroup(GroupNames(dataKind)));
    ShowGroup(GroupCmb, item.Group);
    ShowEdges(item, LeftIe, RightIe);
    FontColorBtn->SetColor(FromQColor(fFont.Color));
}

// Checks the shared fields and returns the result of the refuse function on failure, so that
// function has to return false to stop the saving. It is a parameter because the text column
// dialog refuses through RefusePlain and the others through RefuseStatus.
bool TTextColumnDlgBase::CheckCommon(const QString &blankName, bool (*refuse)(const QString &, QWidget *))
{
    if (NameEd->currentText().trimmed().isEmpty())
        return refuse(blankName, NameEd);
    // Equal edges are refused too, since the column would have no width: left 2 and right 2 fail,
    // left 2 and right 2.5 pass.
    if (LeftIe->value() >= RightIe->value())
        return refuse(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    return true;
}

// Writes the shared fields without checking them, so CheckCommon must have passed first.
void TTextColumnDlgBase::SaveCommon(bool keepAsLastFont)
{
    TldBase &item = Item();
    SaveEdges(item, LeftIe, RightIe);
    SaveNameAndGroup(item, NameEd, GroupCmb);
    // Takes the colour from the button once more, so the saved font has the colour the user sees.
    // This has to come before the font is copied to the item and possibly kept as the last used
    // one.
    fFont.Color = ToQColor(FontColorBtn->Color());
    item.Font = fFont;
    if (keepAsLastFont)
        KeepAsLastUsedFont(fFont);
}

// ---- Text column ---------------------------------------------------------------------------

TTxtColDlg::TTxtColDlg(TldTextColumn &item, QWidget *owner)
    : TTextColumnDlgBase(item, QStringLiteral("Text Column Options"), QStringLiteral("log_designer_body_text"),
                         "NameEd", owner)
{
    setObjectName(QStringLiteral("TxtColDlg"));
    MarginEd = MarginEdit(this, "MarginEd");
    HorzAlignCmb = Choices(this, "HorzAlignCmb",
                           {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
    VertAlignCmb = Choices(this, "VertAlignCmb",
                           {QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")});
    MakeFrameChecks(FrameCb, ForceBaselineCb, QStringLiteral("Frame Column"));
    auto *options = new QFormLayout;
    options->addRow(QStringLiteral("Horizontal Margin"), MarginEd);
    options->addRow(QStringLiteral("Horizontal Alignment"), HorzAlignCmb);
    options->addRow(QStringLiteral("Vertical Alignment"), VertAlignCmb);
    // The frame and baseline checks go below the option form, between the position box and the
    // font row that the base adds.
    SetColumnContent([&](QVBoxLayout *content) {
        content->addLayout(options);
        content->addWidget(FrameCb);
        content->addWidget(ForceBaselineCb);
    });

    LoadCommon(DataNames(wrPointText), wrPointText);
    // The margin is stored without the unit factor: with a factor of 2.54, 0.5 is shown as 1.27,
    // and Apply divides it back to 0.5.
    MarginEd->setValue(item.Margin * UnitFactor());
    // Values outside the list fall back to the first entry, so an Alignment of 5 shows Left and is
    // saved as 0. DepthAlign needs only the upper test, as it is held as an unsigned byte.
    HorzAlignCmb->setCurrentIndex(item.Alignment >= 0 && item.Alignment <= 2 ? item.Alignment : 0);
    VertAlignCmb->setCurrentIndex(item.DepthAlign <= 2 ? item.DepthAlign : 0);
    FrameCb->setChecked(item.Border);
    ForceBaselineCb->setChecked(item.ForceBaseLine);
    // setChecked does not emit clicked, so the link made in MakeFrameChecks has not run yet and
    // the starting state is set by hand.
    ForceBaselineCb->setEnabled(item.Border);
}

// Nothing is written until the shared checks have passed. The font is also kept as the last used
// one.
bool TTxtColDlg::Apply()
{
    if (!CheckCommon(QStringLiteral("The Entity Name can't be blank."), &RefusePlain))
        return false;
    SaveCommon(true);
    auto &t = static_cast<TldTextColumn &>(Item());
    t.Border = FrameCb->isChecked();
    t.Margin = MarginEd->value() / UnitFactor();
    // currentIndex is -1 when nothing is selected, and the limit turns that into the first choice.
    // On the next line it also prevents -1 from becoming 255 in the unsigned byte.
    t.Alignment = std::max(HorzAlignCmb->currentIndex(), 0);
    t.DepthAlign = std::uint8_t(std::max(VertAlignCmb->currentIndex(), 0));
    t.ForceBaseLine = ForceBaselineCb->isChecked();
    return true;
}

// ---- Vertical text -------------------------------------------------------------------------

// The preview of the vertical text settings.
class TVertTextPreview final : public QWidget {
public:
    // Holds on to the form and its font instead of copying settings, so a repaint is all that is
    // needed to show a change.
    TVertTextPreview(TVertTextColFrm *form, const TCanvasFont &font) : QWidget(form), fForm(form), fFont(font)
    {
        setObjectName(QStringLiteral("PB"));
        setFixedSize(60, 220);
    }
    // Draws the sample text with the present state of the form's controls, so unsaved choices show
    // as well. It takes any paint device because both the widget's paintEvent and PreviewImage use
    // it. All controls read here must exist before the first call.
    void Paint(QPaintDevice &device)
    {
        QPainter painter(&device);
        TCanvas canvas(painter);
        canvas.Font = fFont;
        // The drawing area is the size of the device, not of the widget. Direction index 1 means
        // text down, and the transparency check is passed inverted.
        DrawVerticalText(canvas, TRect{0, 0, device.width(), device.height()},
                         fForm->TextDirCmb->currentIndex() == 1, fForm->AlignCmb->currentIndex(),
                         fForm->PlotArrowsCb->isChecked(), TArrowStyle(std::max(fForm->ArrowStyleCmb->currentIndex(), 0)),
                         fForm->EdgeCb->isChecked(), !fForm->TranspCb->isChecked(), fForm->BGColorBtn->Color(),
                         QStringLiteral("Vertical Text Col."));
    }

protected:
    void paintEvent(QPaintEvent *) override { Paint(*this); }

private:
    TVertTextColFrm *fForm;
    // A reference to the dialog's fFont, which is changed in place, so the next paint sees the new
    // font without being told.
    const TCanvasFont &fFont;
};

// The order matters: controls first, then the preview that reads them, then the signal hooks, and
// the item's values last. This dialog builds its own layout instead of using SetColumnContent, to
// put the preview beside the settings.
TVertTextColFrm::TVertTextColFrm(TldVerticalText &item, QWidget *owner)
    : TTextColumnDlgBase(item, QStringLiteral("Vertical Text Column Setup"),
                         QStringLiteral("log_designer_body_vertical_text"), "NameEd", owner)
{
    setObjectName(QStringLiteral("VertTextColFrm"));
    FrameCb = NamedCheck(this, "FrameCb", QStringLiteral("F&rame Column"));
    FrameIntervalCb = NamedCheck(this, "FrameIntervalCb", QStringLiteral("Frame &Interval"));
    TextDirCmb = Choices(this, "TextDirCmb", {QStringLiteral("Text Up"), QStringLiteral("Text Down")});
    AlignCmb = Choices(this, "AlignCmb",
                       {QStringLiteral("Left Justify"), QStringLiteral("Center"), QStringLiteral("Right Justify")});
    PlotArrowsCb = NamedCheck(this, "PlotArrowsCb", QStringLiteral("Plot Arrows"));
    PlotArrowsCb->setToolTip(QStringLiteral("Fill blank space with arrows."));
    ArrowStyleCmb = Choices(this, "ArrowStyleCmb", {QStringLiteral("Arrow"), QStringLiteral("Bar")});
    EdgeCb = NamedCheck(this, "EdgeCb", QStringLiteral("Plot to Edge"));
    TranspCb = NamedCheck(this, "TranspCb", QStringLiteral("Transparent Background"));
    BGColorBtn = MakeColorButton("BGColorBtn", QString());
    ForceLargerCb = NamedCheck(this, "ForceLargerCb", QStringLiteral("Plot if larger than interval"));
    PB = new TVertTextPreview(this, fFont);
    {
        auto *grid = new QGridLayout;
        grid->addWidget(FrameCb, 0, 0);
        grid->addWidget(FrameIntervalCb, 0, 1);
        grid->addWidget(TextDirCmb, 1, 0);
        grid->addWidget(AlignCmb, 1, 1);
        grid->addWidget(PlotArrowsCb, 2, 0);
        auto *style = new QFormLayout;
        style->addRow(QStringLiteral("End Style:"), ArrowStyleCmb);
        grid->addLayout(style, 2, 1);
        grid->addWidget(EdgeCb, 3, 0);
        grid->addWidget(TranspCb, 4, 0);
        auto *bg = new QFormLayout;
        bg->addRow(QStringLiteral("Background Color"), BGColorBtn);
        grid->addLayout(bg, 4, 1);
        grid->addWidget(ForceLargerCb, 5, 0, 1, 2);
        // The font controls of the base go into this grid, taking the place of the font row that
        // SetColumnContent would add.
        grid->addWidget(Button1, 6, 0);
        grid->addWidget(FontColorBtn, 6, 1);
        auto *left = new QVBoxLayout;
        left->addWidget(NamesBox());
        left->addWidget(PositionGroup());
        left->addLayout(grid);
        auto *content = new QHBoxLayout;
        content->addLayout(left);
        content->addWidget(PB);
        SetContent(content);
    }
    // A font change affects no enabling, so a repaint is enough.
    OnFontChange = [this] { PB->update(); };
    for (QCheckBox *b : {FrameCb, PlotArrowsCb, EdgeCb, TranspCb})
        connect(b, &QAbstractButton::clicked, this, [this] { UpdateCartoon(); });
    // currentIndexChanged also fires when the loading code below sets an index. UpdateCartoon can
    // take that, since its controls and PB already exist and update only schedules a repaint.
    for (QComboBox *c : {TextDirCmb, AlignCmb, ArrowStyleCmb})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { UpdateCartoon(); });
    // Keeps the handler the button already had and runs it before the preview is refreshed, as the
    // base does for the font colour.
    auto keep = BGColorBtn->OnChange;
    BGColorBtn->OnChange = [this, keep](TdnColorButton *sender) {
        if (keep)
            keep(sender);
        UpdateCartoon();
    };

    LoadCommon(DataNames(wrVerticalText), wrVerticalText);
    FrameCb->setChecked(item.Border);
    FrameIntervalCb->setChecked(item.ItemBorder);
    TextDirCmb->setCurrentIndex(item.Down ? 1 : 0);
    AlignCmb->setCurrentIndex(item.Justify >= 0 && item.Justify <= 2 ? item.Justify : 0);
    PlotArrowsCb->setChecked(item.Arrows);
    // The list position is the TArrowStyle value, so the entries must stay in the order of the
    // enum. A value above asBar is shown as the first style.
    ArrowStyleCmb->setCurrentIndex(item.ArrowStyle <= asBar ? int(item.ArrowStyle) : 0);
    EdgeCb->setChecked(item.PlotToEdge);
    TranspCb->setChecked(item.Transparent);
    BGColorBtn->SetColor(item.Background);
    ForceLargerCb->setChecked(item.ForceLarger);
    // The check boxes were loaded with setChecked, which emits no clicked signal, so the enabling
    // that depends on PlotArrowsCb is set here.
    UpdateCartoon();
}

// End style and plotting to the edge can be changed only while arrows are on. Their values are
// kept when disabled, and Apply still saves them.
void TVertTextColFrm::UpdateCartoon()
{
    ArrowStyleCmb->setEnabled(PlotArrowsCb->isChecked());
    EdgeCb->setEnabled(PlotArrowsCb->isChecked());
    PB->update();
}

// Renders the preview off screen at the widget's size through the same Paint method, so the image
// follows the current controls.
QImage TVertTextColFrm::PreviewImage() const
{
    QImage image(PB->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels. Filling it first makes areas the drawing leaves
    // untouched, as a transparent background may, come out black.
    image.fill(Qt::black);
    PB->Paint(image);
    return image;
}

// Checks first, then saves the shared part and the vertical text fields. Combo indices of -1 are
// raised to 0, so an empty selection is stored as the first choice.
bool TVertTextColFrm::Apply()
{
    if (!CheckCommon(QStringLiteral("The entity name cannot be blank."), &RefuseStatus))
        return false;
    SaveCommon(true);
    auto &v = static_cast<TldVerticalText &>(Item());
    v.Border = FrameCb->isChecked();
    v.ItemBorder = FrameIntervalCb->isChecked();
    v.Down = TextDirCmb->currentIndex() == 1;
    v.Justify = std::max(AlignCmb->currentIndex(), 0);
    v.Arrows = PlotArrowsCb->isChecked();
    // The index is raised to at least 0 before the cast, so the enum never receives -1.
    v.ArrowStyle = TArrowStyle(std::max(ArrowStyleCmb->currentIndex(), 0));
    v.PlotToEdge = EdgeCb->isChecked();
    v.Background = BGColorBtn->Color();
    v.Transparent = TranspCb->isChecked();
    v.ForceLarger = ForceLargerCb->isChecked();
    return true;
}

// ---- Interval text -------------------------------------------------------------------------

TIntTextFrm::TIntTextFrm(TldIntervalText &item, QWidget *owner)
    : TTextColumnDlgBase(item, QStringLiteral("Interval Text Options"),
                         QStringLiteral("log_designer_body_interval_text"), "NameCmb", owner)
{
    setObjectName(QStringLiteral("IntTextFrm"));
    MarginEd = MarginEdit(this, "MarginEd");
    MarginEd->setToolTip(QStringLiteral("Left and right margins in in. or cm."));
    MakeFrameChecks(FrameCb, ForceBaselineCb, QStringLiteral("F&rame Column"));
    FrameSampleCb = NamedCheck(this, "FrameSampleCb", QStringLiteral("Frame &Sample"));
    AutoOffsetCb = NamedCheck(this, "AutoOffsetCb", QStringLiteral("Offset Automatically"));
    AutoOffsetCb->setToolTip(QStringLiteral("Automatically move descriptions to avoid overplotting."));
    // RadioRow sets HorzGrp and returns the box. The group is used for loading and saving, the box
    // only for the layout.
    QGroupBox *horz = RadioRow(this, "HorzGrp", QStringLiteral("&Horizontal Alignment"),
                               {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}, HorzGrp);
    QGroupBox *vert = RadioRow(this, "VertGrp", QStringLiteral("&Vertical Alignment"),
                               {QStringLiteral("Top"), QStringLiteral("Center"), QStringLiteral("Bottom")}, VertGrp);
    DepthRb = NamedRadio(this, "DepthRb", QStringLiteral("Depth"));
    ElevRb = NamedRadio(this, "ElevRb", QStringLiteral("Elevation"));
    IncludeDepthCB = NamedBox(this, "IncludeDepthCB", QStringLiteral("Include Depth/Elevation Labels"),
                              {DepthRb, ElevRb}, true);
    IncludeDepthCB->setCheckable(true);
    auto *margin = new QFormLayout;
    margin->addRow(QStringLiteral("Margin"), MarginEd);
    SetColumnContent([&](QVBoxLayout *content) {
        content->addLayout(margin);
        content->addWidget(FrameCb);
        content->addWidget(ForceBaselineCb);
        content->addWidget(FrameSampleCb);
        content->addWidget(AutoOffsetCb);
        content->addWidget(horz);
        content->addWidget(vert);
        content->addWidget(IncludeDepthCB);
    });
    // The check of the box must not switch its buttons off by Qt's own rule: they
    // follow it explicitly.
    connect(IncludeDepthCB, &QGroupBox::toggled, this, [this](bool on) {
        DepthRb->setEnabled(on);
        ElevRb->setEnabled(on);
    });

    // The names offered come from the controller's body surface, for histogram, histogram value
    // and interval text entities, whereas the other two dialogs ask DataNames. An item without a
    // controller gets an empty list, and the box then shows just its own name.
    QStringList names;
    if (item.Controller)
        names = item.Controller->GetBodyNameList(item.Controller->Surface(liBody),
                                                 {ldHistogram, ldHistValues, ldIntervalText});
    LoadCommon(names, wrIntervalText);
    MarginEd->setValue(item.Margin * UnitFactor());
    FrameCb->setChecked(item.Border);
    ForceBaselineCb->setChecked(item.ForceBaseline);
    FrameSampleCb->setChecked(item.SampleBox);
    AutoOffsetCb->setChecked(item.AutoOffset);
    // button returns null for an id it does not know. A stored alignment outside 0 to 2 therefore
    // leaves the row with no selection, and Apply saves it as 0.
    if (QAbstractButton *b = HorzGrp->button(item.HAlign))
        b->setChecked(true);
    if (QAbstractButton *b = VertGrp->button(item.VAlign))
        b->setChecked(true);
    // Two flags are mapped to one check and a pair of buttons. With only the elevation flag set,
    // the box is on and Elevation is selected; with both set, Depth wins; with neither, the box is
    // off and Depth is the choice waiting when it is turned on.
    IncludeDepthCB->setChecked(item.IncludeDepthLabel || item.IncludeElevLabel);
    (item.IncludeDepthLabel || !item.IncludeElevLabel ? DepthRb : ElevRb)->setChecked(true);
    // toggled is not emitted if the check state did not change, so the buttons are matched to the
    // box here in any case.
    DepthRb->setEnabled(IncludeDepthCB->isChecked());
    ElevRb->setEnabled(IncludeDepthCB->isChecked());
}

// Follows the same check and save order as the other two dialogs, but passes false to SaveCommon,
// so this font is not kept as the last used one.
bool TIntTextFrm::Apply()
{
    if (!CheckCommon(QStringLiteral("The Entity Name can't be blank."), &RefuseStatus))
        return false;
    SaveCommon(false);
    auto &t = static_cast<TldIntervalText &>(Item());
    t.Border = FrameCb->isChecked();
    t.ForceBaseline = ForceBaselineCb->isChecked();
    t.SampleBox = FrameSampleCb->isChecked();
    t.AutoOffset = AutoOffsetCb->isChecked();
    // checkedId is -1 when no button is selected. Raising it to 0 before the cast stores the first
    // choice instead of 255.
    t.VAlign = std::uint8_t(std::max(VertGrp->checkedId(), 0));
    t.HAlign = std::uint8_t(std::max(HorzGrp->checkedId(), 0));
    t.Margin = MarginEd->value() / UnitFactor();
    // The box has to be on for either flag, and the Depth button decides which, so at most one of
    // them is saved as true. Box on with Elevation selected gives false and true.
    t.IncludeDepthLabel = IncludeDepthCB->isChecked() && DepthRb->isChecked();
    t.IncludeElevLabel = IncludeDepthCB->isChecked() && !DepthRb->isChecked();
    return true;
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteTxtColDlg(TldBase &item) { return RunItemDialog<TldTextColumn, TTxtColDlg>(item); }

bool ExecuteVertTxtColDlg(TldBase &item) { return RunItemDialog<TldVerticalText, TVertTextColFrm>(item); }

// As with the other entries, the item type given here must match the one the dialog's constructor
// takes, because Apply casts the item back to it.
bool ExecuteIntTxtColDlg(TldBase &item) { return RunItemDialog<TldIntervalText, TIntTextFrm>(item); }

} // namespace wm
