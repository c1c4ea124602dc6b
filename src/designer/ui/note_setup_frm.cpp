/*
 * Builds and runs the property dialog for a header or footer note, in which position, margins,
 * border, fill, text, font, alignment and rotation are edited. The constructor lays out the
 * controls and then loads them from the note, while the text and font are held in fText and fFont
 * as working copies. The text and font buttons change only those copies and redraw the preview
 * through ShowText. Nothing reaches the note until Apply, which checks the input first and then
 * writes every field in one pass. Items whose ldID is ldNote also have a name and a group; for
 * other notes those fields stay disabled and are neither loaded nor stored.
 */
#include "designer/ui/note_setup_frm.h"

#include "data/data_defs.h"
#include "design/ld_header_text.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/ui/dialog_parts.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/ui/rich_text_entry.h"
#include "platform/screen_metrics.h"
#include "resources/ui/dn_color_button.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

// Puts four label and edit pairs into a grid two pairs wide: pair i goes to row i / 2, its label
// in column (i % 2) * 2 and its edit one column to the right. With i = 3 that is row 1, label in
// column 2, edit in column 3. Both lists must hold at least four entries in the same order, since
// they are matched by index alone.
QGroupBox *FourBoxes(QWidget *parent, const char *name, const QString &title, const QStringList &labels,
                     const QList<TNumberEdit *> &edits)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(labels[i], box), i / 2, (i % 2) * 2);
        grid->addWidget(edits[i], i / 2, (i % 2) * 2 + 1);
    }
    return box;
}

} // namespace

// The order inside matters: widgets are created first, signals are connected next, and the note's
// values are loaded last, so the loading already runs through the connected handlers.
TNoteSetupFrm::TNoteSetupFrm(TldStaticNote &note, QWidget *owner)
    : TPropertyDlg(note, QStringLiteral("Header/Footer Note Setup"),
                   note.ldID == ldNote ? QStringLiteral("log_designer_header_footer_edit_notes")
                                       : QStringLiteral("log_designer_header_footer_static_notes"),
                   owner),
      fText(note.Text), fFont(note.Font)
{
    setObjectName(QStringLiteral("NoteSetupFrm"));
    NameEd = new QLineEdit(this);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->setMaxLength(60);
    GroupCmb = new QComboBox(this);
    GroupCmb->setObjectName(QStringLiteral("GroupCmb"));
    GroupCmb->setEditable(true);
    // A group typed by hand is not added to the list; Apply reads it from the current text
    // instead.
    GroupCmb->setInsertPolicy(QComboBox::NoInsert);
    // lineEdit() is null until the combo box has been made editable, so this has to follow
    // setEditable.
    GroupCmb->lineEdit()->setMaxLength(60);
    NameGrp = new QGroupBox(this);
    NameGrp->setObjectName(QStringLiteral("NameGrp"));
    auto *names = new QFormLayout(NameGrp);
    names->addRow(QStringLiteral("Name"), NameEd);
    names->addRow(QStringLiteral("Group"), GroupCmb);

    LeftIe = MakeLengthEdit("LeftIe");
    TopIe = MakeLengthEdit("TopIe");
    RightIe = MakeLengthEdit("RightIe");
    BottomIe = MakeLengthEdit("BottomIe");
    const QStringList sides{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                            QStringLiteral("Bottom")};
    PositionGrp = FourBoxes(this, "PositionGrp", QStringLiteral("&Position"), sides, {LeftIe, TopIe, RightIe, BottomIe});
    LeftMrgnEd = MakeLengthEdit("LeftMrgnEd");
    TopMrgnEd = MakeLengthEdit("TopMrgnEd");
    RightMrgnEd = MakeLengthEdit("RightMrgnEd");
    BottomMrgnEd = MakeLengthEdit("BottomMrgnEd");
    MarginGrp = FourBoxes(this, "MarginGrp", QStringLiteral("&Margin"), sides,
                          {LeftMrgnEd, TopMrgnEd, RightMrgnEd, BottomMrgnEd});

    OutlineCb = new QCheckBox(QStringLiteral("&Outline"), this);
    OutlineCb->setObjectName(QStringLiteral("OutlineCb"));
    OutlineColorBtn = MakeColorButton("OutlineColorBtn", QString());
    FillCb = new QCheckBox(QStringLiteral("&Fill"), this);
    FillCb->setObjectName(QStringLiteral("FillCb"));
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    auto *border = new QGroupBox(QStringLiteral("&Border"), this);
    border->setObjectName(QStringLiteral("BorderGrp"));
    auto *borderGrid = new QGridLayout(border);
    borderGrid->addWidget(OutlineCb, 0, 0);
    borderGrid->addWidget(OutlineColorBtn, 0, 1);
    borderGrid->addWidget(FillCb, 1, 0);
    borderGrid->addWidget(FillColorBtn, 1, 1);

    HtmlTextEd = new QLabel(this);
    HtmlTextEd->setObjectName(QStringLiteral("HtmlTextEd"));
    HtmlTextEd->setFrameShape(QFrame::StyledPanel);
    HtmlTextEd->setMinimumSize(220, 40);
    HtmlTextEd->setTextFormat(Qt::RichText);
    EditTextBtn = new QPushButton(QStringLiteral("..."), this);
    EditTextBtn->setObjectName(QStringLiteral("EditTextBtn"));
    EditTextBtn->setToolTip(QStringLiteral("Click for multiline editor."));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in an edit field
    // could then press this one.
    EditTextBtn->setAutoDefault(false);
    FontBtn = new QPushButton(QStringLiteral("&Font"), this);
    FontBtn->setObjectName(QStringLiteral("FontBtn"));
    FontBtn->setToolTip(QStringLiteral("Change the selected font."));
    FontBtn->setAutoDefault(false);
    FontColorBtn = MakeColorButton("FontColorBtn", QStringLiteral("Text color."));
    TxtAlignGrp = new QGroupBox(QStringLiteral("&Text Alignment"), this);
    TxtAlignGrp->setObjectName(QStringLiteral("TxtAlignGrp"));
    TxtAlignGroup = new QButtonGroup(TxtAlignGrp);
    auto *alignRow = new QHBoxLayout(TxtAlignGrp);
    // The button ids 0, 1 and 2 for Left, Center and Right are the values stored in TextAlign, so
    // the order of the captions must not change.
    int id = 0;
    for (const char *c : {"Left", "Center", "Right"}) {
        auto *b = new QRadioButton(QString::fromLatin1(c), TxtAlignGrp);
        b->setObjectName(QStringLiteral("TxtAlignGrp_") + QString::fromLatin1(c));
        TxtAlignGroup->addButton(b, id++);
        alignRow->addWidget(b);
    }
    RotateCmb = new QComboBox(this);
    RotateCmb->setObjectName(QStringLiteral("RotateCmb"));
    // The entry's index is converted directly to and from TNoteRotate, so these entries must keep
    // the order of that enumeration.
    RotateCmb->addItems({QStringLiteral("No Rotation"), QStringLiteral("90 Clockwise"), QStringLiteral("Flipped"),
                         QStringLiteral("90 Counter Clockwise")});
    auto *text = new QGroupBox(QStringLiteral("Text"), this);
    text->setObjectName(QStringLiteral("TextGrp"));
    auto *textGrid = new QGridLayout(text);
    textGrid->addWidget(HtmlTextEd, 0, 0, 1, 2);
    textGrid->addWidget(EditTextBtn, 0, 2);
    textGrid->addWidget(FontBtn, 1, 0);
    textGrid->addWidget(FontColorBtn, 1, 1, 1, 2);
    textGrid->addWidget(TxtAlignGrp, 2, 0, 1, 3);
    textGrid->addWidget(RotateCmb, 3, 0, 1, 3);
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("OptionsGrp"));
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(border);
    optionsLayout->addWidget(text);

    auto *left = new QVBoxLayout;
    left->addWidget(NameGrp);
    left->addWidget(PositionGrp);
    left->addWidget(MarginGrp);
    left->addStretch(1);
    auto *content = new QHBoxLayout;
    content->addLayout(left);
    content->addWidget(options);
    SetContent(content);

    // Each colour button can be used only while its check box is ticked.
    connect(OutlineCb, &QCheckBox::toggled, OutlineColorBtn, &QWidget::setEnabled);
    connect(FillCb, &QCheckBox::toggled, FillColorBtn, &QWidget::setEnabled);
    connect(EditTextBtn, &QPushButton::clicked, this, [this] { EditTextBtnClick(); });
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    KeepFontColor(FontColorBtn, fFont, [this] { ShowText(); });

    // Load.
    const bool edit = EditNote();
    // Only an ldNote item has its name and group loaded; for other notes both fields stay empty
    // and disabled.
    if (edit) {
        NameEd->setText(note.EntName);
        GroupCmb->addItems(GroupNames(wrNote));
        GroupCmb->setEditText(note.Group);
    }
    SetGroupBoxEnabled(NameGrp, edit);
    NameEd->setEnabled(edit);
    GroupCmb->setEnabled(edit);
    ShowRect(note.Location, LeftIe, TopIe, RightIe, BottomIe);
    ShowRect(note.Margins, LeftMrgnEd, TopMrgnEd, RightMrgnEd, BottomMrgnEd);
    // button() returns null for an unknown id, so a stored alignment outside 0 to 2 is pulled into
    // range first: 5 selects Right and -1 selects Left.
    TxtAlignGroup->button(std::clamp(note.TextAlign, 0, 2))->setChecked(true);
    FontColorBtn->SetColor(FromQColor(fFont.Color));
    OutlineCb->setChecked(HasNoteOption(note.Options, noBorder));
    // Set explicitly because toggled is emitted only on a change: a box that starts unticked and
    // is loaded as unticked sends no signal, and its colour button would stay enabled.
    OutlineColorBtn->setEnabled(OutlineCb->isChecked());
    OutlineColorBtn->SetColor(note.Foreground);
    FillCb->setChecked(HasNoteOption(note.Options, noOpaque));
    FillColorBtn->setEnabled(FillCb->isChecked());
    FillColorBtn->SetColor(note.Background);
    RotateCmb->setCurrentIndex(int(note.Angle));
    ShowText();
}

// The cast needs no check because the constructor accepts nothing but a TldStaticNote.
TldStaticNote &TNoteSetupFrm::Note() const { return static_cast<TldStaticNote &>(Item()); }

// Decides in both loading and Apply whether the name and group take part, so the two stay in step.
bool TNoteSetupFrm::EditNote() const { return Item().ldID == ldNote; }

// Redraws the preview from the working copies. Only the font's family and colour are carried over;
// the label keeps its own size, so a large note font does not enlarge the dialog.
void TNoteSetupFrm::ShowText()
{
    QFont font = HtmlTextEd->font();
    font.setFamily(fFont.Name);
    QPalette pal = HtmlTextEd->palette();
    pal.setColor(QPalette::WindowText, fFont.Color);
    HtmlTextEd->setPalette(pal);
    HtmlTextEd->setFont(font);
    HtmlTextEd->setText(fText);
}

// Edits a copy of the text, so cancelling leaves fText as it was. The position and margin groups
// are disabled while the editor is open and enabled again on either answer, in the reverse order:
// the box first, then its contents.
void TNoteSetupFrm::EditTextBtnClick()
{
    SetGroupBoxEnabled(PositionGrp, false);
    SetGroupBoxEnabled(MarginGrp, false);
    for (QGroupBox *box : {PositionGrp, MarginGrp})
        box->setEnabled(false);
    // The wrap width comes from the edges now in the dialog, not from the note's stored location.
    // Edges 500 and 3000 at 96 pixels per inch give 2500 * 96 / 1000 = 240.
    const int wrap = MulDiv(LengthOf(RightIe) - LengthOf(LeftIe), ScreenPPI(), 1000);
    QString text = fText;
    // Without a DNA object the inches flag is passed as true.
    if (EditFormattedText(text, !DNA || DNA->Inches, wrap) == TDialogAnswer::Accepted) {
        fText = text;
        ShowText();
    }
    for (QGroupBox *box : {PositionGrp, MarginGrp}) {
        box->setEnabled(true);
        SetGroupBoxEnabled(box, true);
    }
}

// The choice changes fFont only; the note gets it in Apply.
void TNoteSetupFrm::FontBtnClick()
{
    if (ChooseFont(fFont, FontColorBtn))
        ShowText();
}

// All checks come before the first write, so refused input leaves the note untouched. Equal edges
// pass: Top 500 with Bottom 500 is accepted, Top 600 with Bottom 500 is refused.
bool TNoteSetupFrm::Apply()
{
    const TRect box = RectOf(LeftIe, TopIe, RightIe, BottomIe);
    if (box.Top > box.Bottom)
        return RefuseStatus(QStringLiteral("The Bottom must be lower than the Top."), BottomIe);
    if (box.Left > box.Right)
        return RefuseStatus(QStringLiteral("The Left edge must be less than the Right."), LeftIe);
    const bool edit = EditNote();
    // A name made only of spaces counts as empty, matching the trimmed value stored below.
    if (edit && NameEd->text().trimmed().isEmpty())
        return RefuseStatus(QStringLiteral("Enter a name."), NameEd);
    TldStaticNote &note = Note();
    if (edit) {
        note.EntName = NameEd->text().trimmed();
        note.Group = GroupCmb->currentText().trimmed();
    }
    note.Location = box;
    // The pixel bounds are derived from the same rectangle as Location, so the two must be updated
    // together.
    note.ResetBounds(note.InchsToPixels(box));
    note.Margins = RectOf(LeftMrgnEd, TopMrgnEd, RightMrgnEd, BottomMrgnEd);
    note.Text = fText;
    // checkedId() is -1 when no button is checked, which is stored as 0, Left.
    note.TextAlign = std::max(TxtAlignGroup->checkedId(), 0);
    // The button's colour has to be in fFont before the font is stored in the note and kept as the
    // last used one.
    fFont.Color = ToQColor(FontColorBtn->Color());
    note.Font = fFont;
    KeepAsLastUsedFont(fFont);
    // The options are built afresh from the two boxes rather than merged with the old value, so
    // unticking a box clears its bit.
    note.Options = (OutlineCb->isChecked() ? NoteOptionBit(noBorder) : 0u)
                   | (FillCb->isChecked() ? NoteOptionBit(noOpaque) : 0u);
    // The clamp turns the index -1 of an empty selection into 0, No Rotation.
    note.Angle = TNoteRotate(std::clamp(RotateCmb->currentIndex(), 0, 3));
    note.Foreground = OutlineColorBtn->Color();
    note.Background = FillColorBtn->Color();
    return true;
}

// Answers false without showing a dialog when the item is not a TldStaticNote or derived from it;
// otherwise the result is that of the dialog's Execute.
bool ExecuteNoteOpDlg(TldBase &item)
{
    auto *note = dynamic_cast<TldStaticNote *>(&item);
    if (!note)
        return false;
    TNoteSetupFrm dialog(*note);
    return dialog.Execute();
}

} // namespace wm
