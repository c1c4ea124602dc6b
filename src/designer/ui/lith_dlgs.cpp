/*
 * Builds two property dialogs for lithology columns, and both follow one path. The constructor
 * creates the controls, lays them out, connects the signals and last copies the item's values in,
 * so the handlers already run while values are loaded. From then on edits live only in the
 * controls and in a working font. Apply first runs its checks and returns false at the first one
 * that fails, before anything is written to the item; after the last check it stores the values in
 * one go. The value mappings in a constructor and in its Apply are inverses and must be changed
 * together.
 */
#include "designer/ui/lith_dlgs.h"

#include "design/ld_controller.h"
#include "design/ld_lithology.h"
#include "design/ld_types.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/ui/column_dlg_parts.h"
#include "foundation/color_names.h"
#include "foundation/zaruro.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace wm {

namespace {

// Takes the names of the lithology and description items on the body surface from the controller.
// Without a controller the list can hold only the item's own name.
QStringList LithologyNames(const TldBase &item)
{
    QStringList names;
    if (item.Controller)
        names = item.Controller->GetBodyNameList(item.Controller->Surface(liBody), {ldLith, ldLithDesc});
    // The item's own name is added if the controller did not list it. The test ignores case, so
    // "sand" is not added beside "SAND".
    if (!item.EntName.isEmpty() && !names.contains(item.EntName, Qt::CaseInsensitive))
        names << item.EntName;
    return names;
}

// A maxLength of 0 leaves Qt's default length limit in place.
QLineEdit *LineEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = Named(new QLineEdit(parent), name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

// ---- Lithology -----------------------------------------------------------------------------

TLithSetupDlg::TLithSetupDlg(TldLithology &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Lith Column Setup"), QStringLiteral("log_designer_body_lith_pattern"), owner)
{
    setObjectName(QStringLiteral("LithSetupDlg"));
    PageControl = Named(new QTabWidget(this), "PageControl");
    auto *main = Named(new QWidget(PageControl), "MainPage");
    EntNamesCmb = NamedNameCombo(main, "EntNamesCmb", 60);
    LeftEd = MakeSignedEdgeEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    FrameCb = NamedCheck(main, "FrameCb", QStringLiteral("&Frame Column"));
    ForceBaselineCb = NamedCheck(main, "ForceBaselineCb", QStringLiteral("Draw Line at Column Top + Base"));
    MunsellCb = NamedCheck(main, "MunsellCb", QStringLiteral("Use Munsell Color as Background"));
    {
        auto *ml = new QVBoxLayout(main);
        ml->addWidget(NamedBox(main, "NameGb", QStringLiteral("&Name"), {EntNamesCmb}));
        ml->addWidget(PositionBox(main, QStringLiteral("&Position"), LeftEd, RightEd));
        ml->addWidget(FrameCb);
        ml->addWidget(ForceBaselineCb);
        ml->addWidget(MunsellCb);
        ml->addStretch(1);
    }
    PageControl->addTab(main, QStringLiteral("Main"));

    auto *profile = Named(new QWidget(PageControl), "ProfilePage");
    ProfileCb = NamedCheck(profile, "ProfileCb", QStringLiteral("Use a curve to create a profile."));
    ProfileGB = NamedBox(profile, "ProfileGB", QString());
    CurveNameEd = LineEdit(ProfileGB, "CurveNameEd", 60);
    MinValueRE = NamedValueEdit(ProfileGB, "MinValueRE");
    MaxValueRe = NamedValueEdit(ProfileGB, "MaxValueRe");
    Lo2HiBtn = NamedRadio(ProfileGB, "Lo2HiBtn", QStringLiteral("Low to High"));
    Lo2HiBtn->setToolTip(QStringLiteral("Ascending, from left to right."));
    Hi2LoBtn = NamedRadio(ProfileGB, "Hi2LoBtn", QStringLiteral("High to Low"));
    Hi2LoBtn->setToolTip(QStringLiteral("Descending, from left to right."));
    // The four radio buttons share one parent, and Qt makes sibling radio buttons exclude each
    // other by default. Each pair therefore needs a group of its own, or choosing a fill side
    // would clear the scale direction.
    MakeExclusive(ProfileGB, {Lo2HiBtn, Hi2LoBtn});
    L2RBtn = NamedRadio(ProfileGB, "L2RBtn", QStringLiteral("Fill Left To Right"));
    L2RBtn->setToolTip(QStringLiteral("Fill the curve from left to right."));
    R2LBtn = NamedRadio(ProfileGB, "R2LBtn", QStringLiteral("Fill Right To Left"));
    R2LBtn->setToolTip(QStringLiteral("Fill the curve from right to left."));
    MakeExclusive(ProfileGB, {L2RBtn, R2LBtn});
    {
        auto *grid = new QGridLayout(ProfileGB);
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("Curve Name"), CurveNameEd);
        form->addRow(QStringLiteral("Min Value"), MinValueRE);
        form->addRow(QStringLiteral("Max. Value"), MaxValueRe);
        grid->addLayout(form, 0, 0, 1, 2);
        grid->addWidget(Lo2HiBtn, 1, 0);
        grid->addWidget(Hi2LoBtn, 1, 1);
        grid->addWidget(L2RBtn, 2, 0);
        grid->addWidget(R2LBtn, 2, 1);
        auto *pl = new QVBoxLayout(profile);
        pl->addWidget(ProfileCb);
        pl->addWidget(ProfileGB);
        pl->addStretch(1);
    }
    PageControl->addTab(profile, QStringLiteral("Profile Curve"));
    auto *content = new QVBoxLayout;
    content->addWidget(PageControl);
    SetContent(content);

    // The signals fire only when a box changes. Loading an unticked value into an unticked box
    // emits nothing, which is why the enabled states are also set directly further down.
    connect(FrameCb, &QAbstractButton::toggled, ForceBaselineCb, &QWidget::setEnabled);
    connect(ProfileCb, &QAbstractButton::toggled, this, [this](bool on) { SetGroupBoxEnabled(ProfileGB, on); });
    connect(EntNamesCmb->lineEdit(), &QLineEdit::editingFinished, this, [this] { AddTypedName(); });

    EntNamesCmb->addItems(LithologyNames(item));
    // Set the text after adding the items: filling an empty combo box makes Qt select the first
    // entry and show its text.
    EntNamesCmb->setEditText(item.EntName);
    ShowEdges(item, LeftEd, RightEd);
    FrameCb->setChecked(item.Border);
    ForceBaselineCb->setChecked(item.ForceBaseline);
    ForceBaselineCb->setEnabled(item.Border);
    MunsellCb->setChecked(item.UseMunsell);
    ProfileCb->setChecked(item.Profile);
    SetGroupBoxEnabled(ProfileGB, item.Profile);
    CurveNameEd->setText(item.ProfileName);
    // The item stores the values at the left and right edge, while the dialog shows minimum,
    // maximum and a direction. Left 150 and right 0 is descending, so the boxes show 0 and 150
    // with "High to Low" chosen. Equal values count as ascending.
    const bool descending = item.ProfileLeftVal > item.ProfileRightVal;
    MinValueRE->setValue(descending ? item.ProfileRightVal : item.ProfileLeftVal);
    MaxValueRe->setValue(descending ? item.ProfileLeftVal : item.ProfileRightVal);
    (descending ? Hi2LoBtn : Lo2HiBtn)->setChecked(true);
    (item.ProfileLeft2Right ? L2RBtn : R2LBtn)->setChecked(true);
}

void TLithSetupDlg::AddTypedName()
{
    const QString typed = EntNamesCmb->currentText();
    // MatchFixedString compares the whole text without regard to case, so typing "Sand" when
    // "SAND" is listed adds nothing.
    if (!typed.isEmpty() && EntNamesCmb->findText(typed, Qt::MatchFixedString) < 0) {
        EntNamesCmb->addItem(typed);
        EntNamesCmb->setEditText(typed);
    }
}

bool TLithSetupDlg::Apply()
{
    // Runs here as well because Apply may be reached before the edit has reported the end of
    // editing. A name refused by a later check still stays in the list for the next try.
    AddTypedName();
    // A name made of spaces counts as blank, in line with the trimmed text that is stored below.
    if (EntNamesCmb->currentText().trimmed().isEmpty())
        return RefuseStatus(QStringLiteral("The Entity Name can't be blank."), EntNamesCmb);
    if (LeftEd->value() < 0)
        return RefuseStatus(QStringLiteral("The left edge must be greater than 0."), LeftEd);
    if (LeftEd->value() >= RightEd->value())
        return RefuseStatus(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftEd);
    // The curve name and range are checked only while the profile is in use. With it off they are
    // stored unchecked, so the entries survive switching the profile off.
    if (ProfileCb->isChecked()) {
        if (CurveNameEd->text().isEmpty())
            return RefuseStatus(QStringLiteral("The Curve Entity Name can't be blank."), CurveNameEd);
        if (MinValueRE->value() >= MaxValueRe->value())
            return RefuseStatus(QStringLiteral("The maximum value be greater then the minimum value."), MinValueRE);
    }
    // All checks are done at this point, so a refusal leaves the item untouched. The cast relies
    // on the constructor accepting nothing but a TldLithology.
    auto &l = static_cast<TldLithology &>(Item());
    SaveEdges(l, LeftEd, RightEd);
    l.EntName = EntNamesCmb->currentText().trimmed();
    l.Border = FrameCb->isChecked();
    l.ForceBaseline = ForceBaselineCb->isChecked();
    l.UseMunsell = MunsellCb->isChecked();
    l.Profile = ProfileCb->isChecked();
    l.ProfileName = CurveNameEd->text();
    // Undoes the constructor's mapping: with minimum 0, maximum 150 and "High to Low", the left
    // value becomes 150 and the right value 0.
    const bool descending = Hi2LoBtn->isChecked();
    l.ProfileLeftVal = descending ? MaxValueRe->value() : MinValueRE->value();
    l.ProfileRightVal = descending ? MinValueRE->value() : MaxValueRe->value();
    l.ProfileLeft2Right = L2RBtn->isChecked();
    return true;
}

// ---- Description ---------------------------------------------------------------------------

const QStringList &DescriptionOptionCaptions()
{
    // Entry i is the caption of option i, because the tree loop uses the same index for both. A
    // new option needs its place here, in TOption and in the level table, or the rows after it get
    // the wrong captions. The list is built once, on first use, so the returned reference stays
    // valid.
    static const QStringList captions{
        QStringLiteral("Interval"),          QStringLiteral("Top"),
        QStringLiteral("Base"),              QStringLiteral("Thickness"),
        QStringLiteral("Appearance"),        QStringLiteral("Elevation"),
        QStringLiteral("Prefix/Separator/Postfix"), QStringLiteral("Thickness Prefix"),
        QStringLiteral("New Line"),          QStringLiteral("Keyword"),
        QStringLiteral("Bold"),              QStringLiteral("Italic"),
        QStringLiteral("Underline"),         QStringLiteral("Colon (eg. SAND:)"),
        QStringLiteral("Description"),       QStringLiteral("Offset Descriptions"),
        QStringLiteral("Move Up"),           QStringLiteral("Lines"),
        QStringLiteral("Column Outline"),    QStringLiteral("Force  Column Top + Base Line"),
        QStringLiteral("Interval Dividers"), QStringLiteral("Extend Line"),
    };
    return captions;
}

TDescSetupDlg::TDescSetupDlg(TldDescription &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Description Column Setup"),
                   QStringLiteral("log_designer_body_lith_description"), owner)
{
    setObjectName(QStringLiteral("DescSetupDlg"));
    NameCmb = NamedNameCombo(this, "NameCmb", 60);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    TextOpsTree = Named(new QTreeWidget(this), "TextOpsTree");
    TextOpsTree->setHeaderHidden(true);
    // Wide enough for the deepest caption, "Force  Column Top + Base Line", unclipped.
    TextOpsTree->setMinimumSize(340, 400);
    // The nesting level of each option; headings carry no check box.
    static constexpr int levels[toCount] = {1, 2, 2, 2, 2, 3, 3, 3, 3, 2, 3, 3, 3, 3, 2, 2, 3, 2, 3, 4, 3, 4};
    // Holds the last row made at each level; slot 0 stays unused. A row hangs under the last row
    // one level up, so a level may exceed the one before it by at most 1. For example "Force
    // Column Top + Base Line" at level 4 goes under parents[3], which is then "Column Outline".
    QTreeWidgetItem *parents[5] = {};
    for (int i = 0; i < toCount; ++i) {
        const int level = levels[i];
        auto *row = level == 1 ? new QTreeWidgetItem(TextOpsTree) : new QTreeWidgetItem(parents[level - 1]);
        row->setText(0, DescriptionOptionCaptions()[i]);
        const bool heading = i == toInterval || i == toAppearance || i == toLines;
        // A row shows a check box only once it has been given a check state. Headings never get
        // one, so Ticked returns false for them.
        if (!heading)
            row->setCheckState(0, Qt::Unchecked);
        parents[level] = row;
        // The tree owns the rows; Options only points at them by TOption, so the rows must not be
        // removed while the dialog lives.
        Options[i] = row;
    }
    LeftParenEd = LineEdit(this, "LeftParenEd");
    SeperatorEd = LineEdit(this, "SeperatorEd");
    RightParenEd = LineEdit(this, "RightParenEd");
    ThicknessPreFixEd = LineEdit(this, "ThicknessPreFixEd");
    IncludeDecsEd = Named(new QSpinBox(this), "IncludeDecsEd");
    IncludeDecsEd->setRange(0, 9);
    TrailingZerosCb = NamedCheck(this, "TrailingZerosCb", QStringLiteral("Include Trailing Zeros"));
    HLeftRB = NamedRadio(this, "HLeftRB", QStringLiteral("Left"));
    HCenterRb = NamedRadio(this, "HCenterRb", QStringLiteral("Center"));
    HRightRb = NamedRadio(this, "HRightRb", QStringLiteral("Right"));
    MarginEd = Named(new TNumberEdit(-1e6, 1e6, 3, this), "MarginEd");
    FontBtn = Named(new QPushButton(QStringLiteral("&Font"), this), "FontBtn");
    // Buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then open the
    // font picker instead of confirming the dialog.
    FontBtn->setAutoDefault(false);
    ColorBtn = MakeColorButton("ColorBtn", QString());
    DepthMacroEd = LineEdit(this, "DepthMacroEd");
    ShowDepthCb = NamedBox(this, "ShowDepthCb", QStringLiteral("Show Total Depth (requires additional space)"));
    // Unticking a checkable group box disables what is in it, here the depth macro. Its text is
    // kept and is still stored by Apply.
    ShowDepthCb->setCheckable(true);
    {
        auto *df = new QFormLayout(ShowDepthCb);
        df->addRow(QStringLiteral("Depth Macro:"), DepthMacroEd);
        auto *names = NamedBox(this, "NameGb", QStringLiteral("&Name"), {NameCmb});
        auto *intervals = NamedBox(this, "IntervalOptionsGb", QStringLiteral("Interval Options"));
        auto *il = new QFormLayout(intervals);
        il->addRow(QStringLiteral("Prefix"), LeftParenEd);
        il->addRow(QStringLiteral("Separator"), SeperatorEd);
        il->addRow(QStringLiteral("Postfix"), RightParenEd);
        il->addRow(QStringLiteral("Thickness Prefix"), ThicknessPreFixEd);
        il->addRow(QStringLiteral("Decimal Places"), IncludeDecsEd);
        il->addRow(TrailingZerosCb);
        auto *align = NamedBox(this, "HAlignGb", QStringLiteral("Horizontal Alignment"),
                               {HLeftRB, HCenterRb, HRightRb}, true);
        auto *look = NamedBox(this, "AppearanceGb", QStringLiteral("Appearance"));
        auto *ll = new QGridLayout(look);
        ll->addWidget(align, 0, 0, 1, 2);
        auto *margin = new QFormLayout;
        margin->addRow(QStringLiteral("Margin"), MarginEd);
        ll->addLayout(margin, 1, 0, 1, 2);
        ll->addWidget(FontBtn, 2, 0);
        ll->addWidget(ColorBtn, 2, 1);
        auto *left = new QVBoxLayout;
        left->addWidget(names);
        left->addWidget(PositionBox(this, QStringLiteral("&Position"), LeftIe, RightIe));
        left->addWidget(TextOpsTree, 1);
        auto *right = new QVBoxLayout;
        right->addWidget(intervals);
        right->addWidget(look);
        right->addWidget(ShowDepthCb);
        right->addStretch(1);
        auto *content = new QHBoxLayout;
        content->addLayout(left);
        content->addLayout(right);
        SetContent(content);
    }
    // Connected after the tree is built, as the handler needs the Options rows. It reacts to the
    // outline row alone, so a change it makes to the base line row does not start it again. That
    // row is only disabled and keeps its tick.
    connect(TextOpsTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row) {
        if (row == Options[toOutline])
            Options[toForceBase]->setDisabled(!Ticked(toOutline));
    });
    connect(FontBtn, &QPushButton::clicked, this, [this] { ChooseFont(fFont, ColorBtn); });

    // A working copy for the font picker. The item's font is untouched until Apply, and the colour
    // button below is filled from this copy.
    fFont = item.Font;
    NameCmb->addItems(LithologyNames(item));
    NameCmb->setEditText(item.EntName);
    ShowEdges(item, LeftIe, RightIe);
    ColorBtn->SetColor(FromQColor(fFont.Color));
    // The rows that carry a check box, paired with the item's values; the three headings have no
    // entry. Apply reads the same options back one by one, so a new option has to be added in both
    // places.
    const std::pair<TOption, bool> ticks[] = {
        {toTop, item.IntTop},
        {toBase, item.IntBase},
        {toThickness, item.Thickness},
        {toElevation, item.Elevation},
        {toParens, item.PlotParens},
        {toThickPrefix, item.UseThickPrefix},
        {toNewLine, item.NewLine},
        {toKeyword, item.PlotKeyword},
        {toBold, (item.KeyFontStyle & fsBold) != 0},
        {toItalic, (item.KeyFontStyle & fsItalic) != 0},
        {toUnderline, (item.KeyFontStyle & fsUnderline) != 0},
        {toColon, item.PlotKeywordColon},
        {toDescription, item.PlotDescription},
        {toOffset, item.AutoOffset},
        {toMoveUp, item.MoveUp},
        {toOutline, item.Border},
        {toForceBase, item.ForceBaseline},
        {toDividers, item.DrawLines},
        {toExtend, item.ExtendLine},
    };
    for (const auto &[option, on] : ticks)
        SetTicked(option, on);
    // Needed besides the handler: if the outline is off, its row was unticked already and setting
    // it again reports no change.
    Options[toForceBase]->setDisabled(!item.Border);
    Options[toInterval]->setExpanded(item.IntTop || item.IntBase);
    Options[toAppearance]->setExpanded(item.IntTop || item.IntBase);
    Options[toKeyword]->setExpanded(item.PlotKeyword);
    Options[toOffset]->setExpanded(item.AutoOffset);
    Options[toLines]->setExpanded(true);
    TextOpsTree->setCurrentItem(Options[toInterval]);
    TextOpsTree->expandAll();
    LeftParenEd->setText(item.IntPrefix);
    SeperatorEd->setText(item.IntSeparator);
    RightParenEd->setText(item.IntPostfix);
    ThicknessPreFixEd->setText(item.ThickPrefix);
    IncludeDecsEd->setValue(item.IntDecimals);
    TrailingZerosCb->setChecked(item.TrailingZeros);
    ((item.Alignment & 1) ? HCenterRb : ((item.Alignment & 2) ? HRightRb : HLeftRB))->setChecked(true);
    MarginEd->setValue(item.Margin);
    ShowDepthCb->setChecked(item.ShowDepth);
    DepthMacroEd->setText(item.DepthMacro);
}

// A row that is not fully checked counts as off, and so does a heading without a box.
bool TDescSetupDlg::Ticked(TOption option) const { return Options[option]->checkState(0) == Qt::Checked; }

void TDescSetupDlg::SetTicked(TOption option, bool on)
{
    Options[option]->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

bool TDescSetupDlg::Apply()
{
    if (NameCmb->currentText().trimmed().isEmpty())
        return RefuseStatus(QStringLiteral("The Entity Name can't be blank."), NameCmb);
    // Asks only when keyword, description, top and base are all off; with just one of them ticked
    // the question is skipped. Declining puts the user on the "Top" row of the tree and changes
    // nothing in the item.
    if (!Ticked(toDescription) && !Ticked(toKeyword) && !Ticked(toTop) && !Ticked(toBase) &&
        !ConfirmMessage(
            QStringLiteral("Neither the keyword or the description will be displayed.\r\nDo you want to continue?"),
            0)) {
        TextOpsTree->setFocus();
        TextOpsTree->setCurrentItem(Options[toTop]);
        return false;
    }
    // Equal edges are refused too, so a stored column has a width above zero.
    if (LeftIe->value() >= RightIe->value())
        return RefuseStatus(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    auto &d = static_cast<TldDescription &>(Item());
    SaveEdges(d, LeftIe, RightIe);
    d.EntName = NameCmb->currentText().trimmed();
    // This reads the tick even when the row is disabled, so the choice is stored with the outline
    // off and comes back when the outline is ticked again.
    d.ForceBaseline = Ticked(toForceBase);
    d.IntTop = Ticked(toTop);
    d.IntBase = Ticked(toBase);
    d.Elevation = Ticked(toElevation);
    d.Thickness = Ticked(toThickness);
    d.UseThickPrefix = Ticked(toThickPrefix);
    d.PlotParens = Ticked(toParens);
    // A new line is stored only together with the description. With "New Line" ticked and
    // "Description" off this saves false, and the row is unticked the next time the dialog opens.
    d.NewLine = Ticked(toNewLine) && Ticked(toDescription);
    d.IntPrefix = LeftParenEd->text();
    d.IntSeparator = SeperatorEd->text();
    d.IntPostfix = RightParenEd->text();
    d.ThickPrefix = ThicknessPreFixEd->text();
    d.PlotKeyword = Ticked(toKeyword);
    // The three ticks are packed into one set of flags, which the constructor takes apart with the
    // same masks. Bold and underline ticked give fsBold | fsUnderline; any other flag in the old
    // value is dropped.
    d.KeyFontStyle = (Ticked(toBold) ? fsBold : 0u) | (Ticked(toItalic) ? fsItalic : 0u) |
                     (Ticked(toUnderline) ? fsUnderline : 0u);
    d.PlotKeywordColon = Ticked(toColon);
    d.PlotDescription = Ticked(toDescription);
    d.AutoOffset = Ticked(toOffset);
    d.MoveUp = Ticked(toMoveUp);
    d.IntDecimals = IncludeDecsEd->value();
    d.TrailingZeros = TrailingZerosCb->isChecked();
    d.Border = Ticked(toOutline);
    d.DrawLines = Ticked(toDividers);
    d.ExtendLine = Ticked(toExtend);
    // The colour lives in its own button, so it has to be merged into the font before the font is
    // stored and remembered as the last one used.
    fFont.Color = ToQColor(ColorBtn->Color());
    d.Font = fFont;
    KeepAsLastUsedFont(fFont);
    d.Margin = MarginEd->value();
    // Stored as 0 for left, 1 for center and 2 for right. The constructor tests bit 1 before bit
    // 2, so a stored 3 would load as center and be saved as 1.
    d.Alignment = HLeftRB->isChecked() ? 0 : (HCenterRb->isChecked() ? 1 : 2);
    d.ShowDepth = ShowDepthCb->isChecked();
    d.DepthMacro = DepthMacroEd->text();
    return true;
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteLithColDlg(TldBase &item) { return RunItemDialog<TldLithology, TLithSetupDlg>(item); }

// The template arguments pair the item class with its dialog, and the static_cast in Apply depends
// on that pairing.
bool ExecuteDescDlg(TldBase &item) { return RunItemDialog<TldDescription, TDescSetupDlg>(item); }

} // namespace wm
