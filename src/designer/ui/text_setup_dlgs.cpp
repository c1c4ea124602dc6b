/*
 * Fills two dialogs from a TldStaticText item and writes the edited values back to it. Each
 * Execute function checks the item's kind, then builds its dialog, whose constructor creates the
 * controls, lays them out and loads them. From then on the edits live in the widgets and in fFont,
 * a working copy of the item's font. The item changes when Apply has passed its checks: it stores
 * its own text fields first and then calls WriteCommon for the shared ones. The font's colour is
 * kept in the colour button meanwhile and joins fFont again in WriteCommon.
 */
#include "designer/ui/text_setup_dlgs.h"

#include "data/data_defs.h"
#include "design/ld_header_text.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "foundation/dn_math.h"
#include "platform/screen_metrics.h"
#include "resources/ui/dn_color_button.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace wm {

namespace {

// Leaving a box trims its blanks; the caret stays where it was.
void TrimOnLeave(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const int caret = edit->cursorPosition();
        const QString trimmed = edit->text().trimmed();
        // Text without outer blanks is left alone, because setText would clear the undo history
        // even for an equal text.
        if (trimmed == edit->text())
            return;
        edit->setText(trimmed);
        // setText puts the caret at the end, so the old index is set again, limited to the shorter
        // text: "ab  " with the caret at 4 becomes "ab" with the caret at 2.
        edit->setCursorPosition(std::min(caret, int(trimmed.size())));
    });
}

// The button ids are the positions in choices, and LoadCommon and WriteCommon turn these ids into
// alignment bits. Reordering the captions passed in would therefore change what is stored. The
// button group is a child of the returned box and lives as long as it does.
QGroupBox *RadioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &choices,
                      QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < choices.size(); ++i) {
        auto *b = new QRadioButton(choices[i], box);
        // The object name joins the box's name and the caption without its accelerator mark, as in
        // "HorzGRb_Left", so a changed caption changes the name too.
        b->setObjectName(QLatin1String(name) + QLatin1Char('_') + QString(choices[i]).remove(QLatin1Char('&')));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

QLineEdit *LineEdit(QWidget *parent, const char *name, int maxLength, const QString &hint)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setToolTip(hint);
    TrimOnLeave(e);
    return e;
}

// A combo box that says when its list is about to open.
class TDropDownCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<bool()> OnDropDown; // false keeps the list closed
    void showPopup() override
    {
        // A combo box without a handler, such as NameEd, opens normally; calling an empty
        // std::function would throw.
        if (!OnDropDown || OnDropDown())
            QComboBox::showPopup();
    }
};

// The result is really a TDropDownCombo, and the TEdTxtDlg constructor relies on that when it
// casts GroupCmb to set the handler.
QComboBox *EditCombo(QWidget *parent, const char *name, int maxLength)
{
    QComboBox *c = new TDropDownCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Pressing Return must not add the typed text to the list; for groups, AddTypedGroup decides
    // what joins it.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    TrimOnLeave(c->lineEdit());
    return c;
}

// The item keeps its anchor in screen pixels, while the length boxes work with 1000 units to the
// inch. At 96 pixels per inch, 48 pixels show as 500 units, and 500 units go back as 48 pixels.
int PixelsToUnits(int v) { return MulDiv(v, 1000, ScreenPPI()); }
int UnitsToPixels(int v) { return MulDiv(v, ScreenPPI(), 1000); }

} // namespace

// Each entry must begin with its two-character code, since InsertMacro copies just those two
// characters into the text.
const QStringList &StaticTextMacros()
{
    static const QStringList macros{
        QStringLiteral("#p = Current page number."), QStringLiteral("#t = Total number of pages."),
        QStringLiteral("#x = Easting from Setup."),  QStringLiteral("#y = Northing from Setup."),
        QStringLiteral("#z = Elevation from Setup"), QStringLiteral("#c = Collar Elevation"),
        QStringLiteral("#d = Today's date."),        QStringLiteral("#k = Start Depth"),
        QStringLiteral("#e = End Depth"),            QStringLiteral("#f  = Data source with path"),
        QStringLiteral("#n = Data source name"),     QStringLiteral("#s = Short data source name"),
        QStringLiteral("#m = Scale"),
    };
    return macros;
}

// ---- Common part ------------------------------------------------------------------------

TTextSetupBase::TTextSetupBase(TldStaticText &item, const QString &caption, const QString &helpTopic, int maxAngle,
                               const char *colorBtnName, const QString &colorHint, QWidget *owner)
    : TPropertyDlg(item, caption, helpTopic, owner)
{
    // The controls are only created here; the derived constructors place them through
    // PositionGroup and AppearanceControls, and then call LoadCommon to fill them.
    XEd = MakeLengthEdit("XEd");
    YEd = MakeLengthEdit("YEd");
    AngleIe = new QSpinBox(this);
    AngleIe->setObjectName(QStringLiteral("AngleIe"));
    // The limit differs by dialog: 360 degrees for static text, 90 for edit text. The spin box
    // clamps what LoadCommon sets, so an angle of 120 would show as 90 in the edit text dialog.
    AngleIe->setRange(-maxAngle, maxAngle);
    AngleIe->setSingleStep(15);
    FontBtn = new QPushButton(QStringLiteral("&Font"), this);
    FontBtn->setObjectName(QStringLiteral("FontBtn"));
    FontBtn->setToolTip(QStringLiteral("Change the font settings."));
    FontBtn->setAutoDefault(false);
    ColorBtn = MakeColorButton(colorBtnName, colorHint);
    OpaqueRb = new QRadioButton(QStringLiteral("Opaque"), this);
    OpaqueRb->setObjectName(QStringLiteral("OpaqueRb"));
    OpaqueRb->setToolTip(QStringLiteral("Filled background"));
    TransparentRb = new QRadioButton(QStringLiteral("Transparent"), this);
    TransparentRb->setObjectName(QStringLiteral("TransparentRb"));
    TransparentRb->setToolTip(QStringLiteral("Transparent background"));
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    HorzGRb = RadioGroup(this, "HorzGRb", QStringLiteral("Horizontal Alignment"),
                         {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")}, HorzGroup);
    VertGRb = RadioGroup(this, "VertGRb", QStringLiteral("Vertical Alignment"),
                         {QStringLiteral("Top"), QStringLiteral("Bottom")}, VertGroup);
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    // The font dialog works on this copy, so the item's own font stays as it was until
    // WriteCommon. It must be filled before LoadCommon, which takes the colour button's colour
    // from it.
    fFont = item.Font;
}

// The cast holds because the constructor accepts nothing but a TldStaticText and passes that same
// item to TPropertyDlg.
TldStaticText &TTextSetupBase::Text() const { return static_cast<TldStaticText &>(Item()); }

QGroupBox *TTextSetupBase::PositionGroup()
{
    auto *box = new QGroupBox(QStringLiteral("&Position"), this);
    box->setObjectName(QStringLiteral("PositionGrp"));
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("X"), XEd);
    form->addRow(QStringLiteral("Y"), YEd);
    return box;
}

QWidget *TTextSetupBase::AppearanceControls()
{
    auto *w = new QWidget(this);
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Angle"), w), 0, 0);
    grid->addWidget(AngleIe, 0, 1);
    grid->addWidget(FontBtn, 1, 0);
    grid->addWidget(ColorBtn, 1, 1);
    // The two background buttons exclude each other because they share a parent widget and belong
    // to no button group. Placing them under different parents would let both be checked. The
    // alignment buttons have groups of their own and don't interfere.
    grid->addWidget(OpaqueRb, 2, 0);
    grid->addWidget(FillColorBtn, 2, 1);
    grid->addWidget(TransparentRb, 3, 0);
    grid->addWidget(HorzGRb, 4, 0, 1, 2);
    grid->addWidget(VertGRb, 5, 0, 1, 2);
    return w;
}

void TTextSetupBase::LoadCommon()
{
    TldStaticText &t = Text();
    ShowLength(XEd, PixelsToUnits(t.LocPt.x()));
    ShowLength(YEd, PixelsToUnits(t.LocPt.y()));
    AngleIe->setValue(t.Angle);
    (t.FillBG ? OpaqueRb : TransparentRb)->setChecked(true);
    FillColorBtn->SetColor(t.Background);
    // The horizontal choice sits in the low two bits of TextAlign (0 left, 1 centre, 2 right) and
    // bit 8 means bottom. A value of 10 is 2 + 8, so it checks Right and Bottom. The 2 is tested
    // first and wins if both low bits are set.
    HorzGroup->button((t.TextAlign & 2) ? 2 : ((t.TextAlign & 1) ? 1 : 0))->setChecked(true);
    VertGroup->button((t.TextAlign & 8) ? 1 : 0)->setChecked(true);
    ColorBtn->SetColor(FromQColor(fFont.Color));
}

void TTextSetupBase::WriteCommon()
{
    TldStaticText &t = Text();
    t.Angle = AngleIe->value();
    t.FillBG = OpaqueRb->isChecked();
    t.Background = FillColorBtn->Color();
    // The colour has to enter fFont before the font is copied to the item and kept as the last
    // used one; otherwise both would get the colour from before the edit.
    fFont.Color = ToQColor(ColorBtn->Color());
    t.Font = fFont;
    KeepAsLastUsedFont(fFont);
    // checkedId gives -1 when no button is checked; the max turns that into left, so that it can't
    // disturb the sum.
    t.TextAlign = std::max(HorzGroup->checkedId(), 0) + (VertGroup->checkedId() == 1 ? 8 : 0);
    // The anchor comes after the angle, font and alignment, and the bounds come last, when every
    // value they may depend on is in the item.
    t.AlignSetLocalPoint(QPoint(UnitsToPixels(LengthOf(XEd)), UnitsToPixels(LengthOf(YEd))));
    t.UpdateBounds();
}

void TTextSetupBase::FontBtnClick() { ChooseFont(fFont, ColorBtn); }

// ---- Static text ------------------------------------------------------------------------

TSTxtSetupDlg::TSTxtSetupDlg(TldStaticText &item, QWidget *owner)
    : TTextSetupBase(item, QStringLiteral("Static Text Setup"),
                     QStringLiteral("log_designer_header_footer_static_text"), 360, "ColorBtn", QString(), owner)
{
    setObjectName(QStringLiteral("STxtSetupDlg"));
    StaticText = LineEdit(this, "StaticText", 120, QStringLiteral("Text to be displayed."));
    MacroLb = new QListWidget(this);
    MacroLb->setObjectName(QStringLiteral("MacroLb"));
    MacroLb->addItems(StaticTextMacros());
    MacroLb->setMinimumWidth(200);
    AddMacroBtn = new QPushButton(QStringLiteral("&Add Macro"), this);
    AddMacroBtn->setObjectName(QStringLiteral("AddMacroBtn"));
    AddMacroBtn->setAutoDefault(false);

    auto *textBox = new QGroupBox(QStringLiteral("&Text"), this);
    textBox->setObjectName(QStringLiteral("TextGrp"));
    auto *textLayout = new QVBoxLayout(textBox);
    textLayout->addWidget(StaticText);
    textLayout->addWidget(AppearanceControls());
    auto *left = new QVBoxLayout;
    left->addWidget(PositionGroup());
    left->addWidget(textBox);
    auto *right = new QVBoxLayout;
    right->addWidget(MacroLb, 1);
    right->addWidget(AddMacroBtn);
    auto *content = new QHBoxLayout;
    content->addLayout(left);
    content->addLayout(right);
    SetContent(content);

    // A click on a row inserts its macro at once. The button does the same for the selected row,
    // which also serves a row reached with the keyboard.
    connect(MacroLb, &QListWidget::itemClicked, this, [this](QListWidgetItem *row) { InsertMacro(MacroLb->row(row)); });
    connect(AddMacroBtn, &QPushButton::clicked, this, [this] { AddMacroBtnClick(); });

    StaticText->setText(item.Text);
    LoadCommon();
}

void TSTxtSetupDlg::Shown()
{
    // With the whole text selected, typing replaces it. The caret is then at the end, so a macro
    // chosen straight away is appended.
    StaticText->setFocus();
    StaticText->selectAll();
}

void TSTxtSetupDlg::InsertMacro(int row)
{
    if (row < 0 || row >= MacroLb->count())
        return;
    // "#p = Current page number." yields "#p".
    const QString code = MacroLb->item(row)->text().left(2);
    QString text = StaticText->text();
    const int caret = StaticText->cursorPosition();
    text.insert(caret, code);
    // The code goes in first and the result is cut afterwards, so a full box loses characters from
    // its end: 119 characters with the caret at 0 become 121 and are cut to 120.
    StaticText->setText(text.left(StaticText->maxLength()));
    StaticText->setCursorPosition(int(StaticText->text().size()));
}

void TSTxtSetupDlg::AddMacroBtnClick()
{
    // A list can have a current row that is not selected, so both are tested.
    if (MacroLb->currentRow() < 0 || MacroLb->selectedItems().isEmpty()) {
        WarnPlain(QStringLiteral("You must first select a macro item."));
        return;
    }
    InsertMacro(MacroLb->currentRow());
}

bool TSTxtSetupDlg::Apply()
{
    if (StaticText->text().isEmpty())
        return RefusePlain(QStringLiteral("The Text field can't be blank."), StaticText);
    // The text is stored before WriteCommon, which ends by updating the bounds, so that they are
    // updated with the new text in place.
    Text().Text = StaticText->text();
    WriteCommon();
    return true;
}

// ---- Edit text --------------------------------------------------------------------------

TEdTxtDlg::TEdTxtDlg(TldStaticText &item, QWidget *owner)
    : TTextSetupBase(item, QStringLiteral("Edit Text Setup"), QStringLiteral("log_designer_header_footer_edit_text"),
                     90, "FontColorBtn", QStringLiteral("Text color."), owner)
{
    setObjectName(QStringLiteral("EdTxtDlg"));
    NameEd = EditCombo(this, "NameEd", 60);
    GroupCmb = EditCombo(this, "GroupCmb", 60);
    DefaultEd = LineEdit(this, "DefaultEd", 60, QStringLiteral("Text to be used unless replaced in the data file."));

    auto *names = new QGroupBox(this);
    names->setObjectName(QStringLiteral("NameGrp"));
    auto *namesForm = new QFormLayout(names);
    namesForm->addRow(QStringLiteral("Name"), NameEd);
    namesForm->addRow(QStringLiteral("Group"), GroupCmb);
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("OptionsGrp"));
    auto *optionsLayout = new QVBoxLayout(options);
    auto *defaultForm = new QFormLayout;
    defaultForm->addRow(QStringLiteral("Default Text"), DefaultEd);
    optionsLayout->addLayout(defaultForm);
    optionsLayout->addWidget(AppearanceControls());
    auto *content = new QVBoxLayout;
    content->addWidget(names);
    content->addWidget(PositionGroup());
    content->addWidget(options);
    SetContent(content);

    NameEd->addItems(DataNames(wrText));
    // Filling an empty combo box selects its first entry and shows it in the edit field, so the
    // item's own name must be set after the list. The same holds for the group below.
    NameEd->setEditText(item.EntName);
    // A typed group joins the list just before it opens; a refused one keeps the list closed.
    static_cast<TDropDownCombo *>(GroupCmb)->OnDropDown = [this] { return AddTypedGroup(); };
    GroupCmb->addItems(GroupNames(wrText));
    GroupCmb->setEditText(item.Group);
    DefaultEd->setText(item.Text);
    LoadCommon();
}

bool TEdTxtDlg::AddTypedGroup()
{
    const QString group = GroupCmb->currentText();
    // Blanks and case don't matter here, so " e-text" is refused as well.
    if (group.trimmed().compare(QLatin1String("E-TEXT"), Qt::CaseInsensitive) == 0)
        return RefusePlain(QStringLiteral("E-TEXT is reserved for use by Welmora.\r\nChoose another group name."), GroupCmb);
    // MatchFixedString ignores case: with "Site" in the list, typing "site" adds no second entry,
    // and the box still keeps the typed spelling. An empty group is allowed and adds nothing.
    if (!group.isEmpty() && GroupCmb->findText(group, Qt::MatchFixedString) < 0)
        GroupCmb->addItem(group);
    GroupCmb->setEditText(group);
    return true;
}

bool TEdTxtDlg::Apply()
{
    // The group is checked here too, because the list may never have been opened since it was
    // typed. Both checks come before the first write, so a refusal leaves the item unchanged.
    if (!AddTypedGroup())
        return false;
    if (NameEd->currentText().trimmed().isEmpty())
        return RefusePlain(QStringLiteral("The Entity Name can't be blank."), NameEd);
    TldStaticText &t = Text();
    t.Text = DefaultEd->text();
    SaveNameAndGroup(t, NameEd, GroupCmb);
    WriteCommon();
    return true;
}

// ---- Entries ----------------------------------------------------------------------------

bool ExecuteStaticTextDlg(TldBase &item)
{
    auto *text = dynamic_cast<TldStaticText *>(&item);
    if (!text)
        return false;
    TSTxtSetupDlg dialog(*text, PropertyDialogOwner());
    return dialog.Execute();
}

bool ExecuteEditTxtDlg(TldBase &item)
{
    auto *text = dynamic_cast<TldStaticText *>(&item);
    // Edit texts share the TldStaticText class with other texts, so the cast alone can't tell them
    // apart and ldID decides.
    if (!text || item.ldID != ldEdText)
        return false;
    TEdTxtDlg dialog(*text, PropertyDialogOwner());
    return dialog.Execute();
}

} // namespace wm
