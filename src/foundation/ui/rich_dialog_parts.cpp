/*
 * Asks the user for what a rich-text edit needs, such as search words, a character or a date form,
 * and draws the rows of a colour menu. Find and replace works directly on the QTextEdit it is
 * given, through that editor's own cursor, so the selected match is the state its methods share.
 * The other dialogs change no text: each fills its choices in the constructor, preselects one, and
 * the caller reads the result from an accessor after the dialog is accepted. Accepting and
 * rejecting go through the standard QDialog slots. Widgets are created with a Qt parent, which
 * deletes them.
 */
#include "foundation/ui/rich_dialog_parts.h"

#include "platform/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace wm {

namespace {

// Only wires the row to the dialog; the caller still has to place it in a layout, and may rename
// its buttons first.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A label whose mnemonic focuses buddy.
QLabel *labelFor(const QString &caption, QWidget *buddy)
{
    // buddy must already exist, since the label takes the same parent. The shortcut comes from the
    // "&" in the caption, so "&As:" moves the focus with Alt+A.
    auto *label = new QLabel(caption, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

// ---- Find and replace ---------------------------------------------------------------

TFindReplaceDialog::TFindReplaceDialog(QTextEdit *editor, bool replace, QWidget *parent)
    : QDialog(parent), fEditor(editor)
{
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    auto *fields = new QFormLayout;
    fFind = new QLineEdit(this);
    fields->addRow(QStringLiteral("Fi&nd what:"), fFind);
    // In find mode fReplace stays null, which is how ReplaceOne and ReplaceAll tell the two modes
    // apart.
    if (replace) {
        fReplace = new QLineEdit(this);
        fields->addRow(QStringLiteral("Re&place with:"), fReplace);
    }
    fMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    fWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    fResult = new QLabel(this);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(fWholeWord);
    left->addWidget(fMatchCase);
    left->addWidget(fResult);
    left->addStretch();

    auto *right = new QVBoxLayout;
    auto *findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    // Makes Enter in the text fields search for the next match.
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, &TFindReplaceDialog::FindNext);
    right->addWidget(findNext);
    if (replace) {
        auto *one = new QPushButton(QStringLiteral("&Replace"), this);
        auto *all = new QPushButton(QStringLiteral("Replace &All"), this);
        connect(one, &QPushButton::clicked, this, &TFindReplaceDialog::ReplaceOne);
        connect(all, &QPushButton::clicked, this, &TFindReplaceDialog::ReplaceAll);
        right->addWidget(one);
        right->addWidget(all);
    }
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    right->addWidget(cancel);
    right->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // The editor's selection becomes the search text; without a selection the field starts empty.
    fFind->setText(editor->textCursor().selectedText());
}

// Searches from the editor's cursor. A match is left selected with the cursor at its end, so
// repeated calls walk through the text. An empty search text returns false with no message.
bool TFindReplaceDialog::FindNext()
{
    fResult->clear();
    const QString what = fFind->text();
    if (what.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (fMatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (fWholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (fEditor->find(what, flags))
        return true;
    // Round to the start once.
    QTextCursor start = fEditor->textCursor();
    // QTextEdit::find does not wrap by itself, so the cursor is moved to the start and the same
    // search made once more. When that fails too, the caret stays at the start of the text.
    start.movePosition(QTextCursor::Start);
    fEditor->setTextCursor(start);
    if (fEditor->find(what, flags))
        return true;
    fResult->setText(QStringLiteral("Cannot find \"%1\".").arg(what));
    return false;
}

// Tells whether the selection is the search text itself, with the same case rule as the search.
// ReplaceOne relies on this to leave a selection the user made elsewhere alone.
bool TFindReplaceDialog::selectionMatches() const
{
    const QString selected = fEditor->textCursor().selectedText();
    return !selected.isEmpty()
           && selected.compare(fFind->text(), fMatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// With nothing matching selected, the first click only finds a match and the next click replaces
// it. insertText puts the new text in place of the selection and leaves the cursor behind it, so
// the search goes on after the replacement.
void TFindReplaceDialog::ReplaceOne()
{
    if (fReplace && selectionMatches())
        fEditor->textCursor().insertText(fReplace->text());
    FindNext();
}

// Returns 0 without touching the text or the message in find mode or when the search text is
// empty.
int TFindReplaceDialog::ReplaceAll()
{
    if (!fReplace || fFind->text().isEmpty())
        return 0;
    // Starts from the top so that matches before the caret are replaced as well.
    QTextCursor start = fEditor->textCursor();
    start.movePosition(QTextCursor::Start);
    fEditor->setTextCursor(start);
    QTextDocument::FindFlags flags;
    if (fMatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (fWholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    int count = 0;
    // This cursor changes nothing itself; it holds an edit block open on the document, so all
    // replacements undo in one step. The block must be closed again, so nothing may return between
    // here and endEditBlock.
    QTextCursor edit = fEditor->textCursor();
    edit.beginEditBlock();
    // Calls the editor's find and not FindNext, because wrapping round would meet the replaced
    // text again and might not end. Each search starts behind the last insertion: replacing "a" by
    // "aa" in "aba" gives "aabaa" and a count of 2.
    while (fEditor->find(fFind->text(), flags)) {
        fEditor->textCursor().insertText(fReplace->text());
        ++count;
    }
    edit.endEditBlock();
    fResult->setText(QStringLiteral("%1 replaced.").arg(count));
    return count;
}

// ---- Insert character ----------------------------------------------------------------

namespace {

// Both ends are included. One char16_t per character limits the table to code points up to U+FFFF.
struct TCharRange {
    const char *Name;
    char16_t First;
    char16_t Last;
};

// The position here is also the row in the subset box, which fillRange uses as its index.
const TCharRange kCharRanges[] = {
    {"Basic Latin", 0x20, 0x7E},
    {"Latin-1", 0xA0, 0xFF},
    {"Latin Extended", 0x100, 0x17F},
    {"Greek", 0x391, 0x3C9},
    {"Punctuation", 0x2010, 0x2044},
    {"Arrows", 0x2190, 0x21FF},
    {"Mathematical Operators", 0x2200, 0x22FF},
};

// Used for the column count and for turning an offset into a row and a column, so the two stay in
// step.
constexpr int kCharColumns = 16;

} // namespace

TInsertCharDialog::TInsertCharDialog(const QFont &font, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert Character"));
    fRanges = new QComboBox(this);
    for (const TCharRange &range : kCharRanges)
        fRanges->addItem(QLatin1String(range.Name));
    fTable = new QTableWidget(this);
    fTable->setColumnCount(kCharColumns);
    fTable->horizontalHeader()->setVisible(false);
    fTable->verticalHeader()->setVisible(false);
    fTable->horizontalHeader()->setDefaultSectionSize(26);
    fTable->verticalHeader()->setDefaultSectionSize(26);
    fTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The caller's font family shows the glyphs as they will look, but at a fixed size that suits
    // the 26 pixel cells.
    QFont tableFont = font;
    tableFont.setPointSize(12);
    fTable->setFont(tableFont);
    fCode = new QLabel(this);
    auto *top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("&Subset:"), fRanges));
    top->addWidget(fRanges, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fTable, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(fCode, 1);
    QDialogButtonBox *buttons = okCancel(this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Insert"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    // Connected after the box is filled, so adding the items does not call fillRange; the first
    // fill is made explicitly below.
    connect(fRanges, &QComboBox::currentIndexChanged, this, &TInsertCharDialog::fillRange);
    connect(fTable, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    connect(fTable, &QTableWidget::currentCellChanged, this, [this] {
        const QChar c = Selected();
        // At least four hexadecimal digits, padded with zeros: "A" shows as U+0041. A cell without
        // a character clears the label.
        fCode->setText(c.isNull() ? QString()
                                  : QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper());
    });
    // Has to follow the connections, so that selecting the first cell also fills the code label.
    fillRange(0);
    // Wide enough for 16 columns of 26 pixels, with 40 pixels over for margins and the scroll bar.
    resize(16 * 26 + 40, 360);
}

void TInsertCharDialog::fillRange(int index)
{
    // The box reports -1 when it has no current row; clamping turns that into the first range.
    const TCharRange &range = kCharRanges[std::clamp(index, 0, int(std::size(kCharRanges)) - 1)];
    const int count = range.Last - range.First + 1;
    fTable->clearContents();
    // Rounds up to whole rows. Basic Latin has 0x7E - 0x20 + 1 = 95 characters, so (95 + 15) / 16
    // gives 6 rows, the last with 15 characters and one cell without an item.
    fTable->setRowCount((count + kCharColumns - 1) / kCharColumns);
    for (int i = 0; i < count; ++i) {
        auto *item = new QTableWidgetItem(QString(QChar(char16_t(range.First + i))));
        item->setTextAlignment(Qt::AlignCenter);
        fTable->setItem(i / kCharColumns, i % kCharColumns, item);
    }
    fTable->setCurrentCell(0, 0);
}

// Returns a null QChar for a cell past the end of the range, which has no item, so a caller has to
// check for it before inserting.
QChar TInsertCharDialog::Selected() const
{
    const QTableWidgetItem *item = fTable->currentItem();
    return item && !item->text().isEmpty() ? item->text().at(0) : QChar();
}

// ---- Paste special -----------------------------------------------------------------

TPasteSpecialDialog::TPasteSpecialDialog(bool formattedAvailable, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Paste Special"));
    fFormats = new QListWidget(this);
    auto *formatted = new QListWidgetItem(QStringLiteral("Formatted Text"), fFormats);
    // The entry is disabled and not left out, so the row numbers that Formatted relies on stay the
    // same.
    if (!formattedAvailable)
        formatted->setFlags(formatted->flags() & ~Qt::ItemIsEnabled);
    new QListWidgetItem(QStringLiteral("Unformatted Text"), fFormats);
    fFormats->setCurrentRow(formattedAvailable ? 0 : 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelFor(QStringLiteral("&As:"), fFormats));
    layout->addWidget(fFormats, 1);
    layout->addWidget(okCancel(this));
    connect(fFormats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(300, 200);
}

// Row 0 is the formatted entry, by the order in which the constructor adds them.
bool TPasteSpecialDialog::Formatted() const { return fFormats->currentRow() == 0; }

// ---- Alignment ---------------------------------------------------------------------

TAlignmentDialog::TAlignmentDialog(Qt::Alignment current, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Paragraph Alignment"));
    auto *group = new QGroupBox(QStringLiteral("Alignment"), this);
    fLeft = new QRadioButton(QStringLiteral("&Left"), group);
    fCenter = new QRadioButton(QStringLiteral("&Center"), group);
    fRight = new QRadioButton(QStringLiteral("&Right"), group);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(fLeft);
    inner->addWidget(fCenter);
    inner->addWidget(fRight);
    // Needs the three buttons to exist. They share one parent, so Qt keeps just one of them
    // checked.
    Button(current)->setChecked(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(okCancel(this));
}

// Looks at the horizontal flags only, centre before right. Whatever has neither, justified text
// included, maps to left.
QRadioButton *TAlignmentDialog::Button(Qt::Alignment alignment) const
{
    if (alignment & Qt::AlignHCenter)
        return fCenter;
    if (alignment & Qt::AlignRight)
        return fRight;
    return fLeft;
}

// Gives a single horizontal flag with no vertical part.
Qt::Alignment TAlignmentDialog::Alignment() const
{
    return fCenter->isChecked() ? Qt::AlignHCenter : fRight->isChecked() ? Qt::AlignRight : Qt::AlignLeft;
}

// ---- Date and time ---------------------------------------------------------------------

TDateTimeDialog::TDateTimeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Date and Time"));
    // Read once, so all the forms show the same moment.
    const QDateTime now = NowLocal();
    // A fixed locale keeps month and day names and AM/PM in English whatever the system's language
    // is.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    fForms = new QListWidget(this);
    for (const char *form : {"M/d/yyyy", "M/d/yy", "MM/dd/yy", "MM/dd/yyyy", "yy/MM/dd", "yyyy-MM-dd", "dd-MMM-yy",
                             "dddd, MMMM d, yyyy", "MMMM d, yyyy", "dddd, d MMMM, yyyy", "d MMMM, yyyy", "MMMM yy",
                             "MMM-yy", "M/d/yyyy h:mm AP", "M/d/yyyy h:mm:ss AP", "h:mm AP", "h:mm:ss AP", "HH:mm",
                             "HH:mm:ss"})
        fForms->addItem(us.toString(now, QString::fromLatin1(form)));
    fForms->setCurrentRow(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelFor(QStringLiteral("&Available formats:"), fForms));
    layout->addWidget(fForms, 1);
    layout->addWidget(okCancel(this));
    connect(fForms, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(300, 380);
}

// Returns the text as listed, not the pattern: on 7 March 2024 the preselected first row gives
// "3/7/2024".
QString TDateTimeDialog::Selected() const
{
    const QListWidgetItem *item = fForms->currentItem();
    return item ? item->text() : QString();
}

// ---- Colour menu entry ---------------------------------------------------------------

TColorMenuEntry::TColorMenuEntry(const QString &caption, std::function<TColor()> swatch, QWidget *parent)
    : QWidget(parent), fCaption(caption), fSwatch(std::move(swatch))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

// 22 pixels to the swatch's right edge, a gap of 6, the caption and 16 spare. The first two must
// agree with the positions in paintEvent.
QSize TColorMenuEntry::sizeHint() const
{
    return QSize(22 + 6 + fontMetrics().horizontalAdvance(fCaption.trimmed()) + 16, fontMetrics().height() + 6);
}

// The early return saves a repaint when the state does not change.
void TColorMenuEntry::SetSelected(bool selected)
{
    if (fSelected == selected)
        return;
    fSelected = selected;
    update();
}

void TColorMenuEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(fSelected ? QPalette::Highlight : QPalette::Window));
    // The swatch: 4 right and 2 below the corner to 22 from the left and 2 above the bottom.
    const QRect swatch(QPoint(r.left() + 4, r.top() + 2), QPoint(r.left() + 22 - 1, r.bottom() - 2));
    painter.setPen(palette().color(QPalette::WindowText));
    // The colour is asked for at every paint, so a changed one shows at the next repaint. Without
    // a function the swatch is black.
    painter.setBrush(ToQColor(fSwatch ? fSwatch() : clBlack));
    // A one pixel outline is drawn one pixel beyond the rectangle's width and height, so both are
    // reduced by one to stay inside the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(fSelected ? QPalette::HighlightedText : QPalette::WindowText));
    painter.drawText(QRect(swatch.right() + 1 + 6, swatch.top() + 2 - 2, r.width(), r.height() - 2),
                     Qt::AlignLeft | Qt::AlignVCenter, fCaption.trimmed());
}

void TColorMenuEntry::enterEvent(QEnterEvent *) { SetSelected(true); }

void TColorMenuEntry::leaveEvent(QEvent *) { SetSelected(false); }

// Qt sends the release to the widget that was pressed even when the mouse has moved away, so the
// position test lets the user drag off the entry to cancel.
void TColorMenuEntry::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace wm
