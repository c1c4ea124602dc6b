/*
 * A modal rich text editor with menus, a tool bar, a ruler and a status line. Formatted text is
 * parsed to RTF and loaded into the editor; on OK the editor's RTF is taken out and converted
 * back, and on Cancel the caller's text stays as it was. Commands are actions made once and found
 * again by caption for the menus and the tool bar. Format changes go through one merge method, and
 * the editor's signals bring the buttons, boxes and panels back in step with the caret.
 */
#include "foundation/ui/rich_dialog.h"

#include "foundation/dn_html_convert.h"
#include "foundation/dn_html_render.h"
#include "foundation/rtf_reader.h"
#include "foundation/ui/font_color_runners.h"
#include "foundation/ui/rich_dialog_parts.h"
#include "foundation/ui/rich_edit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <memory>

namespace wm {

namespace {

// The colour menu's entries: caption and tag (the colour, red in the low byte).
struct TColorEntry {
    const char *Caption;
    TColor Tag;
};

// These two tags share the field with real colours, so the values 1 and 2 cannot be used as plain
// colours in the table; ApplyColorEntry and the swatches test for them first.
constexpr TColor kAutomaticTag = 1;
constexpr TColor kCustomTag = 2;

// Red is the low byte, green the next and blue the third: Olive is 32896, or 128 * 256 + 128,
// which is green 128 and red 128. Blue is 255 * 65536 = 16711680.
const TColorEntry kColorEntries[] = {
    {"Black", 0},           {"Maroon", 128},        {"Green", 32768},      {"Olive", 32896},
    {"Navy", 8388608},      {"Purple", 8388736},    {"Teal", 8421376},     {"Gray", 8421504},
    {"Silver", 12632256},   {"Red", 255},           {"Lime", 65280},       {"Yellow", 65535},
    {"Blue", 16711680},     {"Fuchsia", 16711935},  {"Aqua", 16776960},    {"White", 16777215},
    {"Automatic  ", kAutomaticTag}, {"Custom", kCustomTag},
};

// A tool bar glyph: a letter or two in a style, and a colour bar for the colour button.
QIcon glyphIcon(const QString &text, QFont::Weight weight, bool italic, bool underline, QColor bar = QColor())
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Liberation Serif"));
    // Two characters need the smaller size to fit the 16 pixel square, as in the subscript and
    // superscript glyphs.
    font.setPixelSize(text.size() > 1 ? 10 : 14);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // With a colour bar the letter is centred in the top 12 rows, which leaves rows 12 to 15 for
    // the bar.
    painter.drawText(QRect(0, 0, 16, bar.isValid() ? 12 : 16), Qt::AlignCenter, text);
    if (bar.isValid())
        painter.fillRect(QRect(1, 12, 14, 4), bar);
    return QIcon(pixmap);
}

// The tool bar's drawn pictures for the editing commands.
enum class TPicture { Find, Cut, Copy, Paste, Undo, Redo, DateTime, Font };

QIcon drawnIcon(TPicture picture)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(Qt::NoBrush);
    switch (picture) {
    case TPicture::Find:
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(QColor(40, 40, 40), 2.2));
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case TPicture::Cut:
        p.drawEllipse(QRectF(1.5, 10, 4.5, 4.5));
        p.drawEllipse(QRectF(10, 10, 4.5, 4.5));
        p.drawLine(QPointF(5, 10.5), QPointF(11, 1.5));
        p.drawLine(QPointF(11, 10.5), QPointF(5, 1.5));
        break;
    case TPicture::Copy:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        break;
    case TPicture::Paste:
        p.setBrush(QColor(205, 170, 110));
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 4, 3));
        p.drawRect(QRectF(6.5, 6.5, 7, 8));
        break;
    case TPicture::Undo:
    case TPicture::Redo: {
        // Redo is the Undo arrow mirrored: x becomes 16 - x, so the arrow's tip at (1, 5) lands at
        // (15, 5). The transform must be set before anything is drawn.
        if (picture == TPicture::Redo) {
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(QColor(30, 80, 160), 1.8));
        // Qt counts arc angles in sixteenths of a degree. This one starts at the top and runs 200
        // degrees clockwise, as the span is negative.
        p.drawArc(QRectF(3, 4, 10, 9), 90 * 16, -200 * 16);
        p.setBrush(QColor(30, 80, 160));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(1, 5), QPointF(7, 1), QPointF(7, 9)}));
        break;
    }
    case TPicture::DateTime:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.fillRect(QRectF(2, 3, 12, 3), QColor(190, 40, 40));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                p.fillRect(QRectF(3 + col * 3, 7.5 + row * 2.3, 1.6, 1.4), QColor(60, 60, 60));
        break;
    case TPicture::Font: {
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPixelSize(13);
        p.setFont(font);
        p.drawText(QRect(0, 0, 11, 16), Qt::AlignCenter, QStringLiteral("A"));
        font.setPixelSize(9);
        p.setFont(font);
        p.drawText(QRect(8, 4, 8, 12), Qt::AlignCenter, QStringLiteral("a"));
        break;
    }
    }
    return QIcon(pixmap);
}

// Makes the key by which Action finds a command: "&Find..." becomes "Find" and "Insert char..."
// becomes "Insert char". Two captions that differ only in the mnemonic or the dots would get the
// same key.
QString plainCaption(QString caption)
{
    caption.remove(u'&');
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    return caption.trimmed();
}

} // namespace

TfrmRichDialog::TfrmRichDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text Editor"));
    setMinimumSize(640, 300);
    resize(749, 433);

    // The order of the steps below matters. buildActions keeps the editor's pointer in its
    // commands, so the editor comes first; the menus and the tool bar look the actions up by
    // caption, so they come after buildActions.
    fEditor = new RichEdit(this);
    buildActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus(this, layout);
    buildToolBar();
    layout->addWidget(fToolBar);
    layout->addWidget(new TRulerStrip(fEditor, this));
    layout->addWidget(fEditor, 1);

    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    const int widths[3] = {70, 70, 50};
    for (int i = 0; i < 3; ++i) {
        fPanels[i] = new QLabel(status);
        fPanels[i]->setFixedWidth(widths[i]);
        fPanels[i]->setAlignment(Qt::AlignCenter);
        fPanels[i]->setFrameShape(QFrame::Panel);
        fPanels[i]->setFrameShadow(QFrame::Sunken);
        status->addWidget(fPanels[i]);
    }
    layout->addWidget(status);

    auto *buttons = new QWidget(this);
    buttons->setFixedHeight(37);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(8, 6, 15, 6);
    row->addStretch();
    fOk = new QPushButton(QStringLiteral("OK"), buttons);
    fCancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    for (QPushButton *button : {fOk, fCancel}) {
        button->setFixedSize(75, 25);
        // With auto default on, Enter in a field such as the font size box could press one of
        // these buttons and close the dialog.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(fOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Both signals are needed: the caret can move with no selection, and a selection can change
    // while the caret stays where it is.
    connect(fEditor, &QTextEdit::cursorPositionChanged, this, &TfrmRichDialog::RichEditSelectionChange);
    connect(fEditor, &QTextEdit::selectionChanged, this, &TfrmRichDialog::RichEditSelectionChange);
    connect(fEditor, &QTextEdit::textChanged, this, &TfrmRichDialog::RichEditChange);
    // The modified flag can be set or cleared without an edit, which textChanged would not report.
    connect(fEditor->document(), &QTextDocument::modificationChanged, this, &TfrmRichDialog::RichEditChange);
    connect(fEditor, &QTextEdit::currentCharFormatChanged, this, &TfrmRichDialog::FormatChanged);

    // What the form shows of the editor when it is made.
    fWordWrap->setChecked(fEditor->WordWrap());
    for (QAction *entry : fMeasurements)
        entry->setChecked(entry->data().toInt() == int(fEditor->Measurement()));
    // The unit can also be set from code after the dialog is made, as runDialog does, so the marks
    // follow the editor's signal and not just the menu click.
    connect(fEditor, &RichEdit::measurementChanged, this, [this] {
        for (QAction *entry : fMeasurements)
            entry->setChecked(entry->data().toInt() == int(fEditor->Measurement()));
    });
    // Fills the position and modified panels once, before a signal has done so.
    RichEditSelectionChange();
}

QAction *TfrmRichDialog::addAction(const QString &caption, const QKeySequence &shortcut, std::function<void()> run)
{
    auto *action = new QAction(caption, this);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    // Adding the action to the dialog itself makes its shortcut work wherever the focus is inside.
    // Align and Paste Special are put in no menu or tool bar here, so Ctrl+R and Ctrl+Q depend on
    // this line. The class name is needed because this method hides the inherited one.
    QDialog::addAction(action);
    fActions << action;
    return action;
}

// Finds a command by its caption without mnemonic and dots, so "Date and Time" matches "Date and
// Time...". The first match wins, and no match gives null. Callers in this class use the result
// without a test, so a caption changed in buildActions must change in their lookups too.
QAction *TfrmRichDialog::Action(const QString &caption) const
{
    for (QAction *action : fActions)
        if (plainCaption(action->text()) == caption)
            return action;
    return nullptr;
}

void TfrmRichDialog::buildActions()
{
    RichEdit *e = fEditor;
    addAction(QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { findOrReplace(false); });
    addAction(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X), [e] { e->cut(); });
    addAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [e] { e->copy(); });
    addAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), [e] { e->paste(); });
    addAction(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [e] { e->undo(); });
    addAction(QStringLiteral("&Redo"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), [e] { e->redo(); });
    addAction(QStringLiteral("&Font..."), QKeySequence(), [this] { chooseFont(); });
    // A checkable action flips its mark before it emits triggered, so isChecked is already the
    // state the user wants. The command looks itself up when it runs, since its pointer does not
    // exist yet while the lambda is made. Italic and Underline work the same way.
    QAction *bold = addAction(QStringLiteral("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] {
        QTextCharFormat f;
        f.setFontWeight(Action(QStringLiteral("Bold"))->isChecked() ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    QAction *italic = addAction(QStringLiteral("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        QTextCharFormat f;
        f.setFontItalic(Action(QStringLiteral("Italic"))->isChecked());
        mergeFormat(f);
    });
    QAction *underline = addAction(QStringLiteral("&Underline"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
        QTextCharFormat f;
        f.setFontUnderline(Action(QStringLiteral("Underline"))->isChecked());
        mergeFormat(f);
    });
    QAction *sub = addAction(QStringLiteral("Subscript"), QKeySequence(), [this] { toggleScript(false); });
    QAction *super = addAction(QStringLiteral("Superscript"), QKeySequence(), [this] { toggleScript(true); });
    // Must be set for these five, because their commands read the mark and FormatChanged writes
    // it.
    for (QAction *toggle : {bold, italic, underline, sub, super})
        toggle->setCheckable(true);
    const struct {
        const char *caption;
        TPicture picture;
    } pictures[] = {{"Find", TPicture::Find},   {"Cut", TPicture::Cut},   {"Copy", TPicture::Copy},
                    {"Paste", TPicture::Paste}, {"Undo", TPicture::Undo}, {"Redo", TPicture::Redo},
                    {"Font", TPicture::Font}};
    for (const auto &entry : pictures)
        Action(QLatin1String(entry.caption))->setIcon(drawnIcon(entry.picture));
    bold->setIcon(glyphIcon(QStringLiteral("B"), QFont::Bold, false, false));
    italic->setIcon(glyphIcon(QStringLiteral("I"), QFont::Normal, true, false));
    underline->setIcon(glyphIcon(QStringLiteral("U"), QFont::Normal, false, true));
    sub->setIcon(glyphIcon(QStringLiteral("x\u2082"), QFont::Normal, false, false));
    super->setIcon(glyphIcon(QStringLiteral("x\u00B2"), QFont::Normal, false, false));
    addAction(QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A), [e] { e->selectAll(); });
    // textCursor() returns a copy, but the removal acts on the document they share. Without a
    // selection nothing happens.
    addAction(QStringLiteral("&Delete"), QKeySequence(), [e] { e->textCursor().removeSelectedText(); });
    addAction(QStringLiteral("Date and Time..."), QKeySequence(), [this] { insertDateTime(); })
        ->setIcon(drawnIcon(TPicture::DateTime));
    addAction(QStringLiteral("Insert char..."), QKeySequence(), [this] { insertChar(); });
    addAction(QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] { findOrReplace(true); });
    QAction *color = addAction(QStringLiteral("Color"), QKeySequence(), [this] {
        // The button shows the colour menu.
        if (fColorMenu && fColorButton)
            fColorMenu->popup(fColorButton->mapToGlobal(QPoint(0, fColorButton->height())));
    });
    color->setToolTip(QStringLiteral("ShowColors"));
    color->setIcon(glyphIcon(QStringLiteral("A"), QFont::Bold, false, false, Qt::red));
    addAction(QStringLiteral("Align"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { alignParagraphs(); });
    addAction(QStringLiteral("Paste Special..."), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { pasteSpecial(); });
}

void TfrmRichDialog::buildMenus(QWidget *menuBarParent, QVBoxLayout *layout)
{
    auto *bar = new QMenuBar(menuBarParent);
    const auto a = [this](const char *caption) { return Action(QLatin1String(caption)); };
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addActions({a("Undo"), a("Redo")});
    edit->addSeparator();
    edit->addActions({a("Cut"), a("Copy"), a("Paste"), a("Delete"), a("Select All")});
    edit->addSeparator();
    edit->addActions({a("Find"), a("Replace")});

    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    fWordWrap = view->addAction(QStringLiteral("WordWrap"));
    fWordWrap->setCheckable(true);
    // triggered comes from the user's choice and not from setChecked, so the constructor can set
    // the mark without running WordWrapClick.
    connect(fWordWrap, &QAction::triggered, this, &TfrmRichDialog::WordWrapClick);
    view->addSeparator();
    QMenu *measurement = view->addMenu(QStringLiteral("Measurement"));
    // An action group is exclusive by default, so marking one unit clears the other two.
    auto *group = new QActionGroup(this);
    int tag = 0;
    for (const char *unit : {"Points", "Inches", "Millimeters"}) {
        QAction *entry = measurement->addAction(QLatin1String(unit));
        entry->setCheckable(true);
        // The tags run 0, 1, 2 in menu order and are cast to TRulerUnit in MeasurementClick, so
        // the order of the captions must follow the values of that type.
        entry->setData(tag);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, tag] { MeasurementClick(tag); });
        fMeasurements << entry;
        ++tag;
    }

    QMenu *insert = bar->addMenu(QStringLiteral("&Insert"));
    insert->addActions({a("Date and Time"), a("Insert char")});
    QMenu *format = bar->addMenu(QStringLiteral("F&ormat"));
    format->addAction(a("Font"));
    layout->setMenuBar(bar);
}

void TfrmRichDialog::buildToolBar()
{
    const auto a = [this](const char *caption) { return Action(QLatin1String(caption)); };
    fToolBar = new QToolBar(this);
    fToolBar->setFixedHeight(23 + 4);
    fToolBar->setIconSize(QSize(16, 16));
    fToolBar->setContentsMargins(4, 0, 0, 0);
    fToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fToolBar->addAction(a("Find"));
    fToolBar->addSeparator();
    fToolBar->addActions({a("Cut"), a("Copy"), a("Paste")});
    fToolBar->addSeparator();
    fToolBar->addActions({a("Undo"), a("Redo")});
    fToolBar->addSeparator();
    fToolBar->addAction(a("Date and Time"));
    fToolBar->addSeparator();

    fFontName = new QComboBox(fToolBar);
    fFontName->setFixedWidth(145);
    QStringList families = QFontDatabase::families();
    // Arial is taken out of the sorted place and put in front, so it stands first and appears
    // once, even when the system does not list it.
    families.removeAll(QStringLiteral("Arial"));
    families.prepend(QStringLiteral("Arial"));
    fFontName->addItems(families);
    fFontName->view()->setMinimumWidth(200);
    // textActivated reports only a choice by the user. FormatChanged sets the boxes as the caret
    // moves, and with a signal for every index change that would write the format back into the
    // text.
    connect(fFontName, &QComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        mergeFormat(f);
    });
    fToolBar->addWidget(fFontName);
    fFontSize = new QComboBox(fToolBar);
    fFontSize->setFixedWidth(62);
    fFontSize->setEditable(true);
    for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fFontSize->addItem(QString::number(size));
    connect(fFontSize, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        // The box is editable, so the text may be anything: "10.5" is applied, while "abc", "0"
        // and "2000" are dropped and the text keeps its size.
        if (!ok || size < 1 || size > 1638)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        mergeFormat(f);
    });
    fToolBar->addWidget(fFontSize);
    fToolBar->addAction(a("Font"));
    fToolBar->addSeparator();
    fToolBar->addActions({a("Underline"), a("Italic"), a("Bold")});
    // The menu has to exist before the button below can take it.
    buildColorMenu();
    auto *colorButton = new QToolButton(fToolBar);
    colorButton->setDefaultAction(a("Color"));
    colorButton->setMenu(fColorMenu);
    colorButton->setPopupMode(QToolButton::InstantPopup);
    fToolBar->addWidget(colorButton);
    fColorButton = colorButton;
    fToolBar->addActions({a("Subscript"), a("Superscript")});
}

void TfrmRichDialog::buildColorMenu()
{
    fColorMenu = new QMenu(this);
    for (const TColorEntry &entry : kColorEntries) {
        const TColor tag = entry.Tag;
        // The swatch is a function and not a fixed colour, because Automatic and Custom depend on
        // the editor's state at the time it is called. Plain entries give their own tag.
        auto swatch = [this, tag]() -> TColor {
            if (tag == kAutomaticTag)
                return fEditor->FontColor;
            if (tag == kCustomTag)
                return selectionColor();
            return tag;
        };
        auto *item = new TColorMenuEntry(QLatin1String(entry.Caption), swatch, fColorMenu);
        auto *action = new QWidgetAction(fColorMenu);
        action->setDefaultWidget(item);
        action->setText(QLatin1String(entry.Caption).trimmed());
        action->setData(tag);
        // A click on the embedded widget does not trigger its action by itself. Passing it on lets
        // a click and a choice by keyboard share the one handler below.
        connect(item, &TColorMenuEntry::clicked, action, &QAction::trigger);
        connect(action, &QAction::triggered, this, [this, tag] {
            // The menu does not close on its own for a click inside an embedded widget. It is
            // closed first, so the colour dialog that Custom opens does not appear under an open
            // menu.
            fColorMenu->close();
            ApplyColorEntry(tag);
        });
        fColorMenu->addAction(action);
        fColorEntries << item;
    }
}

// Replaces the editor's content with formatted text, going through the HTML parser to RTF.
// runDialog calls this before the dialog is shown, so with a width of 0 or less the parser gets
// the size set in the constructor, 749.
void TfrmRichDialog::LoadFormattedText(const QString &text, int width)
{
    THTMLRender render;
    THtmlParser &parser = render.Data();
    fParseWidth = width > 0 ? width : this->width();
    parser.ParseHtml(text, fParseWidth, false);
    // Read after parsing. This colour is what Automatic applies and what selectionColor gives for
    // text without a colour of its own.
    fEditor->FontColor = parser.DefaultFontColor;
    fEditor->setRtf(parser.RichText());
    fEditor->moveCursor(QTextCursor::Start);
    // Called directly, so the panels are right even if moving the caret to the start changed
    // nothing and sent no signal.
    RichEditSelectionChange();
}

bool TfrmRichDialog::CheckForChanged() const { return fEditor->Modified(); }

void TfrmRichDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Typing should go to the text at once, not to a tool bar box or a button.
    fEditor->setFocus();
}

void TfrmRichDialog::RichEditSelectionChange()
{
    fPanels[0]->setText(QStringLiteral("%1: %2").arg(fEditor->CaretLine()).arg(fEditor->CaretColumn()));
    RichEditChange();
}

void TfrmRichDialog::RichEditChange()
{
    fPanels[1]->setText(fEditor->Modified() ? QStringLiteral("Modified") : QString());
}

void TfrmRichDialog::MeasurementClick(int tag) { fEditor->SetMeasurement(TRulerUnit(tag)); }

void TfrmRichDialog::WordWrapClick()
{
    // The caret is put back where the selection began once wrapping has changed. setPosition moves
    // the anchor too, so a selection from 5 to 9 ends as a caret at 5.
    const int start = fEditor->textCursor().selectionStart();
    fEditor->SetWordWrap(fWordWrap->isChecked());
    RichEditChange();
    QTextCursor cursor = fEditor->textCursor();
    cursor.setPosition(start);
    fEditor->setTextCursor(cursor);
}

// Brings the tool bar in line with the format at the caret; it runs on currentCharFormatChanged,
// so also after mergeFormat has changed that format.
void TfrmRichDialog::FormatChanged()
{
    const QTextCharFormat f = fEditor->currentCharFormat();
    const auto check = [this](const char *caption, bool on) {
        QAction *action = Action(QLatin1String(caption));
        // setChecked does not emit triggered, so no command runs; the blocker keeps the toggled
        // signal quiet as well.
        const QSignalBlocker block(action);
        action->setChecked(on);
    };
    // Weights from 600 up count as bold, so a semi-bold text also shows the button pressed.
    check("Bold", f.fontWeight() >= QFont::DemiBold);
    check("Italic", f.fontItalic());
    check("Underline", f.fontUnderline());
    check("Subscript", f.verticalAlignment() == QTextCharFormat::AlignSubScript);
    check("Superscript", f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    const QStringList families = f.fontFamilies().toStringList();
    // Text without a family of its own is drawn in the document's default font, so that name is
    // shown.
    const QString family = families.isEmpty() ? fEditor->document()->defaultFont().family() : families.first();
    const int at = fFontName->findText(family, Qt::MatchFixedString);
    // A family that is not in the list leaves the box as it was. The comparison above ignores
    // case.
    if (at >= 0)
        fFontName->setCurrentIndex(at);
    // An unset size reads as 0 and leaves the box as it was.
    if (f.fontPointSize() > 0)
        fFontSize->setCurrentText(QString::number(f.fontPointSize()));
}

// Applies only the properties set in the format, so making red text bold keeps it red. The cursor
// is a copy: its merge reaches a selection in the document, while the editor's own merge also sets
// the format for what is typed next at a bare caret.
void TfrmRichDialog::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = fEditor->textCursor();
    cursor.mergeCharFormat(format);
    fEditor->mergeCurrentCharFormat(format);
}

void TfrmRichDialog::toggleScript(bool super)
{
    QAction *action = Action(super ? QStringLiteral("Superscript") : QStringLiteral("Subscript"));
    QTextCharFormat f;
    // Subscript and superscript are two values of one property, so turning one on replaces the
    // other, and turning the active one off returns to normal. With Superscript newly checked the
    // value is AlignSuperScript.
    f.setVerticalAlignment(!action->isChecked() ? QTextCharFormat::AlignNormal
                           : super              ? QTextCharFormat::AlignSuperScript
                                                : QTextCharFormat::AlignSubScript);
    mergeFormat(f);
}

TColor TfrmRichDialog::selectionColor() const
{
    const QTextCharFormat f = fEditor->currentCharFormat();
    // The property is tested because a format without a colour still returns a brush, which would
    // not be the text's default colour.
    return f.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(f.foreground().color()) : fEditor->FontColor;
}

// Turns a menu tag into a colour and applies it: 255 gives red as it stands, 1 gives the editor's
// FontColor, and 2 opens the colour dialog starting from the selection's colour. Automatic writes
// that colour into the text and does not remove the property.
void TfrmRichDialog::ApplyColorEntry(TColor tag)
{
    TColor color = tag;
    if (tag == kAutomaticTag) {
        color = fEditor->FontColor;
    } else if (tag == kCustomTag) {
        color = selectionColor();
        // A cancelled dialog leaves the text untouched.
        if (!CustomColorRunner().RunColorDialog(color, this))
            return;
    }
    QTextCharFormat f;
    f.setForeground(ToQColor(color));
    mergeFormat(f);
}

void TfrmRichDialog::chooseFont()
{
    const QTextCharFormat current = fEditor->currentCharFormat();
    QFont font = current.font();
    TColor color = selectionColor();
    if (!FontDialogRunner().RunFontDialog(font, color, this))
        return;
    QTextCharFormat f;
    // This copies only the properties the font marks as set. The lines after it write family,
    // weight and the styles outright, so that turning bold off, for example, is applied too.
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    f.setFontFamilies({font.family()});
    // A font sized in pixels reports -1 points; the size is then not written from here.
    if (font.pointSizeF() > 0)
        f.setFontPointSize(font.pointSizeF());
    f.setFontWeight(font.weight());
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    f.setForeground(ToQColor(color));
    mergeFormat(f);
}

void TfrmRichDialog::findOrReplace(bool replace)
{
    TFindReplaceDialog dialog(fEditor, replace, this);
    dialog.exec();
}

void TfrmRichDialog::insertChar()
{
    TInsertCharDialog dialog(fEditor->document()->defaultFont(), this);
    // A null character means none was picked. insertText replaces a selection if there is one.
    if (dialog.exec() == QDialog::Accepted && !dialog.Selected().isNull())
        fEditor->textCursor().insertText(QString(dialog.Selected()));
}

void TfrmRichDialog::insertDateTime()
{
    TDateTimeDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted && !dialog.Selected().isEmpty())
        fEditor->textCursor().insertText(dialog.Selected());
}

void TfrmRichDialog::pasteSpecial()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Either HTML or Qt's own rich text format counts as formatted content; a clipboard without
    // data counts as none.
    TPasteSpecialDialog dialog(data && (data->hasHtml() || data->hasFormat(QStringLiteral("application/x-qrichtext"))),
                               this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Formatted goes through the editor's normal paste. Otherwise just the plain text is inserted,
    // and it takes on the format at the caret.
    if (dialog.Formatted())
        fEditor->paste();
    else if (data)
        fEditor->textCursor().insertText(data->text());
}

void TfrmRichDialog::alignParagraphs()
{
    TAlignmentDialog dialog(fEditor->alignment(), this);
    // Applies to the paragraph at the caret, or to each paragraph the selection touches.
    if (dialog.exec() == QDialog::Accepted)
        fEditor->setAlignment(dialog.Alignment());
}

namespace {

// The dialog on formatted text; on OK the editor's RTF in rtf.
bool runDialog(const QString &text, bool inches, int width, QString &rtf, bool endLastParagraph = false)
{
    // Each call makes a new dialog, so no text, undo steps or modified flag carry over from the
    // last one.
    auto dialog = std::make_unique<TfrmRichDialog>();
    dialog->Editor()->SetMeasurement(inches ? TRulerUnit::Inches : TRulerUnit::Millimeters);
    dialog->LoadFormattedText(text, width);
    // rtf is written only after OK, so on Cancel the caller's string keeps its value.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    rtf = dialog->Editor()->rtf(endLastParagraph);
    return true;
}

// RTF as formatted text; false when the conversion failed (and has been reported).
bool convertBack(const QString &rtf, QString &html)
{
    TRtfToHtml converter;
    converter.SetRtf(rtf);
    html = converter.Html();
    // The error is read last, after the text has been set and fetched. An empty error means
    // success.
    return converter.LastError().isEmpty();
}

} // namespace

bool RunRichTextDialog(QString &text, bool inches, int width)
{
    QString rtf;
    // The conversion runs only after OK, and text is assigned only when both steps worked.
    QString html;
    // A failed conversion has been reported; the caller keeps its text.
    if (!runDialog(text, inches, width, rtf) || !convertBack(rtf, html))
        return false;
    text = AppendBreakTag(html);
    return true;
}

bool TRichTextDialog::EditFormatted(QString &text, bool inches, int wrapWidth)
{
    return RunRichTextDialog(text, inches, wrapWidth);
}

// Edits a cell's text and answers with RTF, not formatted text. The editor's RTF is asked for with
// the end of its last paragraph, and the reply keeps it; it is dropped only in the copy given to
// the converter.
bool TRichTextDialog::EditCell(const QString &text, int width, TRichTextReply &reply)
{
    QString rtf;
    QString html;
    // The converted text is not used: the conversion is a check that the RTF can be turned back.
    // If it fails, the reply stays as the caller passed it.
    if (!runDialog(text, true, width, rtf, true) || !convertBack(DropLastRtfParagraphEnd(rtf), html))
        return false;
    reply = {TRichTextReply::rfRtf, rtf};
    return true;
}

QString TRichTextDialog::RtfToFormatted(const QString &rtf)
{
    QString html;
    convertBack(rtf, html);
    return html;
}

void InstallRichTextDialog() { SetRichTextDialogRunner(std::make_shared<TRichTextDialog>()); }

} // namespace wm
