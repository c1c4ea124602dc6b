/*
 * Builds a plain-text editing widget around one memo, with a menu bar, a tool bar and shortcuts
 * that share a single set of actions, so enabling or hiding an action shows in each place it sits.
 * Text enters through the load, set and add methods and leaves line by line to the file saver, or
 * whole to the mail program. A change in the memo sets the Modified flag, which loading and a
 * successful save clear and which decides whether closing asks the user. The last search and its
 * options are kept, so that finding again needs no dialog.
 */
#include "foundation/ui/text_editor_frame.h"

#include "foundation/message_service.h"
#include "foundation/ui/font_color_runners.h"
#include "foundation/ui/paste_guard.h"
#include "foundation/ui/text_find_dialogs.h"
#include "platform/file_saver.h"
#include "platform/printer_service.h"
#include "platform/shell_service.h"
#include "platform/text_encoding.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace wm {

namespace {

// The house colour of the menu and tool bars (14474460: light grey-blue).
const QString kBarStyle = QStringLiteral(
    "QToolBar { border: none; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dcdcdc); }");
// Courier New at 16 pixels on a 96-dpi screen.
constexpr int kMemoPoints = 12;
// The printed text's size.
constexpr int kPrintPoints = 10;

// The lines of a text file; false, with the reason shown, when it cannot be read.
bool readLines(const QString &fileName, QStringList &lines)
{
    // The list is written after a successful read and not before, so on failure the caller's lines
    // stay as they were.
    QString text, error;
    if (!ReadTextFile(fileName, text, &error)) {
        ErrorBox(QStringLiteral("Load error"), QStringLiteral("Unable to read %1: %2").arg(fileName, error));
        return false;
    }
    lines = SplitLines(text);
    return true;
}

// Backward search is never among the flags, so searches built on them run towards the end of the
// document.
QTextDocument::FindFlags findFlags(bool matchCase, bool wholeWord)
{
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

} // namespace

// The order matters: the actions come first because the menus and the tool bar are filled with
// them, and the memo must exist before its signals and slots are connected. The signal that sets
// Modified is connected near the end, after the memo has been set up.
TTextEditorFrame::TTextEditorFrame(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TextEditorFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QStyle *st = style();
    Save_Action_ = makeAction("Save_Action_", QStringLiteral("&Save as"), QStringLiteral("Save the text to a file"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    Save_Action_->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    Print_Action_ = makeAction("Print_Action_", QStringLiteral("Print"), QStringLiteral("Print the text"),
                               QKeySequence(Qt::CTRL | Qt::Key_P));
    Print_Action_->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    Mail_Action_ = makeAction("Mail_Action_", QStringLiteral("Mail To"), QStringLiteral("Send email message with text"),
                              {});
    Exit_Action_ = makeAction("Exit_Action_", QStringLiteral("E&xit"), QStringLiteral("Close the editor"), {});
    Exit_Action_->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));
    Open_Action_ = makeAction("Open_Action_", QStringLiteral("&Open..."), QStringLiteral("Open|Opens an existing file"),
                              QKeySequence(Qt::CTRL | Qt::Key_O));
    Copy_Action_ = makeAction("Copy_Action_", QStringLiteral("Copy"),
                              QStringLiteral("Copy the highlighted text to the clipboard"),
                              QKeySequence(Qt::CTRL | Qt::Key_C));
    Copy_Action_->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    Copy_All_Action_ = makeAction("Copy_All_Action_", QStringLiteral("Copy &All"),
                                  QStringLiteral("Copy all of the text to the clipboard"), {});
    Copy_All_Action_->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    Edit_Action_ = makeAction("Edit_Action_", QStringLiteral("&Edit"), QString(), {});
    Edit_Cut1 = makeAction("Edit_Cut1", QStringLiteral("Cu&t"),
                           QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
                           QKeySequence(Qt::CTRL | Qt::Key_X));
    Edit_Paste1 = makeAction("Edit_Paste1", QStringLiteral("&Paste"),
                             QStringLiteral("Paste|Inserts Clipboard contents"), QKeySequence(Qt::CTRL | Qt::Key_V));
    SearchFind_Action_ = makeAction("SearchFind_Action_", QStringLiteral("&Find..."),
                                    QStringLiteral("Find|Finds the specified text"),
                                    QKeySequence(Qt::CTRL | Qt::Key_F));
    SearchFindNext1 = makeAction("SearchFindNext1", QStringLiteral("Find &Next"),
                                 QStringLiteral("Find Next|Repeats the last find"), QKeySequence(Qt::Key_F3));
    SearchReplace1 = makeAction("SearchReplace1", QStringLiteral("&Replace"),
                                QStringLiteral("Replace|Replaces specific text with different text"), {});
    Font_Action_ = makeAction("Font_Action_", QStringLiteral("&Font"), QStringLiteral("Change the font"),
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    Larger_Action_ = makeAction("Larger_Action_", QStringLiteral("&Larger"), QStringLiteral("Increase the font size"),
                                {});
    Larger_Action_->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    Smaller_Action_ = makeAction("Smaller_Action_", QStringLiteral("&Smaller"),
                                 QStringLiteral("Decrease the font size"), {});
    Smaller_Action_->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    Word_Wrap_ = makeAction("Word_Wrap_", QStringLiteral("&Word Wrap"), QStringLiteral("Turn Word Wrap on or off"),
                            {});
    // A click flips the tick of a checkable action before triggered is emitted; ToggleWordWrap
    // then sets the tick again from the memo's actual mode.
    Word_Wrap_->setCheckable(true);

    Memo = new TPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    QFont memoFont(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setPointSize(kMemoPoints);
    Memo->setFont(memoFont);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The tick has to match the wrap mode just given to the memo, since ToggleWordWrap has not run
    // yet.
    Word_Wrap_->setChecked(true);
    // The filter sees the memo's keys before the memo does, which eventFilter needs to take the
    // Ctrl keys over.
    Memo->installEventFilter(this);

    buildMenus();
    buildToolBar();
    layout->addWidget(MenuBar);
    layout->addWidget(ButtonToolBar);
    layout->addWidget(Memo, 1);

    // Text set by code counts as a change just like typing, so a method that wants a clean state
    // must clear the flag after it has filled the memo.
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { Modified = true; });
    // copyAvailable fires when a selection appears or goes away, not at the start, so the state
    // for "nothing selected" is set by hand.
    Copy_Action_->setEnabled(false);
    connect(Memo, &QPlainTextEdit::copyAvailable, Copy_Action_, &QAction::setEnabled);
    connect(Save_Action_, &QAction::triggered, this, &TTextEditorFrame::Save_Action_Execute);
    connect(Print_Action_, &QAction::triggered, this, &TTextEditorFrame::Print_Action_Execute);
    connect(Mail_Action_, &QAction::triggered, this, &TTextEditorFrame::Mail_Action_Execute);
    // Closes the window that holds the frame; when the frame is itself the top window the action
    // does nothing.
    connect(Exit_Action_, &QAction::triggered, this, [this] {
        if (QWidget *form = window(); form != this)
            form->close();
    });
    connect(Open_Action_, &QAction::triggered, this, &TTextEditorFrame::openFile);
    connect(Copy_Action_, &QAction::triggered, Memo, &QPlainTextEdit::copy);
    connect(Copy_All_Action_, &QAction::triggered, this, &TTextEditorFrame::copyAll);
    // Brings Copy up to date with the selection each time the Edit menu is about to open.
    connect(Edit_Action_, &QAction::triggered, this,
            [this] { Copy_Action_->setEnabled(Memo->textCursor().hasSelection()); });
    connect(Edit_Cut1, &QAction::triggered, Memo, &QPlainTextEdit::cut);
    connect(Edit_Paste1, &QAction::triggered, Memo, &QPlainTextEdit::paste);
    connect(SearchFind_Action_, &QAction::triggered, this, &TTextEditorFrame::openFind);
    connect(SearchFindNext1, &QAction::triggered, this, &TTextEditorFrame::Find_Next);
    connect(SearchReplace1, &QAction::triggered, this, &TTextEditorFrame::openReplace);
    connect(Font_Action_, &QAction::triggered, this, &TTextEditorFrame::chooseFont);
    connect(Larger_Action_, &QAction::triggered, this, &TTextEditorFrame::Larger);
    connect(Smaller_Action_, &QAction::triggered, this, &TTextEditorFrame::Smaller);
    connect(Word_Wrap_, &QAction::triggered, this, &TTextEditorFrame::ToggleWordWrap);
}

// Creates an action owned by the frame. The object name is the one given by the caller, the
// caption may hold an "&" mnemonic, and an empty key leaves the action without a shortcut.
QAction *TTextEditorFrame::makeAction(const char *name, const QString &caption, const QString &hint,
                                      const QKeySequence &key)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // A hint "short|long" shows its short part as the tip and its long part in the
    // status line; a hint without "|" is both.
    const QString tip = hint.section(QLatin1Char('|'), 0, 0);
    // With an empty hint the tip is the caption without its mnemonic mark: "&Edit" gives "Edit".
    action->setToolTip(tip.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : tip);
    // Section -1 is the last part, so "Open|Opens an existing file" gives "Opens an existing
    // file", while a hint without "|" comes back whole.
    action->setStatusTip(hint.section(QLatin1Char('|'), -1));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // The memo's own keys (Ctrl+C, Ctrl+V ...) stay the memo's while it has the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // A shortcut works only for an action that has been added to a widget; adding it to the frame
    // makes the key work while the focus is on the frame or one of its children.
    addAction(action);
    return action;
}

// The menu bar is a tool bar holding one text button per menu. Needs the actions made by the
// constructor.
void TTextEditorFrame::buildMenus()
{
    MenuBar = new QToolBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MenuBar->setStyleSheet(kBarStyle);
    // Makes one menu with the button that opens it and returns the menu for filling.
    const auto pulldown = [this](const char *buttonName, const QString &caption, const char *menuName) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(menuName));
        auto *button = new QToolButton(MenuBar);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setText(caption);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        MenuBar->addWidget(button);
        return menu;
    };
    QMenu *file = pulldown("dsFileButton", QStringLiteral("File"), "File_Pulldown");
    file->addAction(Exit_Action_);
    file->addAction(Save_Action_);
    file->addSeparator();
    // The menu items carry hints of their own.
    QAction *miPrint = file->addAction(Print_Action_->text(), Print_Action_, &QAction::trigger);
    // This is a separate action that triggers the shared one, so its status tip can differ from
    // the tool bar's. Only the caption is copied, once; a later change to the shared action's text
    // would not reach the menu.
    miPrint->setObjectName(QStringLiteral("miPrint"));
    miPrint->setStatusTip(QStringLiteral("Print the contents"));
    QAction *miMailTo = file->addAction(Mail_Action_->text(), Mail_Action_, &QAction::trigger);
    miMailTo->setObjectName(QStringLiteral("miMailTo"));
    miMailTo->setStatusTip(QStringLiteral("Email the contents"));
    QMenu *edit = pulldown("dsEditButton", QStringLiteral("Edit"), "Edit_Pulldown");
    edit->addActions({Edit_Cut1, Copy_Action_, Copy_All_Action_, Edit_Paste1});
    edit->addSeparator();
    edit->addActions({SearchFind_Action_, SearchFindNext1, SearchReplace1});
    // The menu opening stands in for the action that sits on no control.
    connect(edit, &QMenu::aboutToShow, Edit_Action_, &QAction::trigger);
    QMenu *view = pulldown("dsViewButton", QStringLiteral("View"), "View_Pulldown");
    view->addActions({Font_Action_, Larger_Action_, Smaller_Action_, Word_Wrap_});
}

// Fills the tool bar from a table of object names and actions; the order of the table is the order
// of the buttons.
void TTextEditorFrame::buildToolBar()
{
    ButtonToolBar = new QToolBar(this);
    ButtonToolBar->setObjectName(QStringLiteral("ButtonToolBar"));
    ButtonToolBar->setStyleSheet(kBarStyle);
    ButtonToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char *Name;
        QAction *Action;
    } buttons[] = {{"btnSave", Save_Action_},       {"btnPrint", Print_Action_},
                   {"btnCopy", Copy_Action_},       {"btnCopyAll", Copy_All_Action_},
                   {"btnFont", Font_Action_},       {"btnFontLarger", Larger_Action_},
                   {"btnFontSmaller", Smaller_Action_}, {"btnClose", Exit_Action_}};
    for (const auto &b : buttons) {
        ButtonToolBar->addAction(b.Action);
        // The bar creates the button for an action itself, so the button has to be fetched back
        // before it can be named and sized.
        auto *button = qobject_cast<QToolButton *>(ButtonToolBar->widgetForAction(b.Action));
        if (!button)
            continue;
        button->setObjectName(QString::fromLatin1(b.Name));
        button->setMinimumSize(65, 44);
        // The close button is remembered in a member, found by its action and not by its place in
        // the table.
        if (b.Action == Exit_Action_)
            btnClose = button;
    }
}

// Stores the name before calling the optional listener, so a listener that reads the frame finds
// the new name. The call is made even when the name has not changed.
void TTextEditorFrame::SetFilename(const QString &value)
{
    fFilename = value;
    if (OnFilenameChange)
        OnFilenameChange(value);
}

// Reads the file first, so a failed read leaves the name, the text, the edit mode and the Modified
// flag untouched.
bool TTextEditorFrame::Load(const QString &fileName)
{
    QStringList lines;
    if (!readLines(fileName, lines))
        return false;
    SetFilename(fileName);
    SetLines(lines);
    fEditMode = TFileEditMode::femFile;
    // Must follow SetLines, whose change of the memo's text sets the flag.
    Modified = false;
    return true;
}

void TTextEditorFrame::Add(const QString &line)
{
    Memo->appendPlainText(line);
    // Moving the caret to the end scrolls the memo, so the added line is in view.
    Memo->moveCursor(QTextCursor::End);
    Modified = true;
}

void TTextEditorFrame::Clear() { Memo->clear(); }

// Replaces the whole text and drops the undo history, as setPlainText does.
void TTextEditorFrame::SetLines(const QStringList &lines) { Memo->setPlainText(lines.join(QLatin1Char('\n'))); }

void TTextEditorFrame::SetText(const QString &text) { Memo->setPlainText(text); }

// One entry per document block, so a long line that wraps over three rows on screen is still one
// entry. The text "a" followed by a line end gives two entries, "a" and an empty one.
QStringList TTextEditorFrame::Lines() const
{
    const QTextDocument *doc = Memo->document();
    QStringList lines;
    lines.reserve(doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines << block.text();
    // An empty memo has no lines, though its document keeps one empty block.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

// Turns the frame into a viewer to be closed: as the actions are shared, Save vanishes from both
// the File menu and the tool bar, and the new caption shows in both.
void TTextEditorFrame::SetCloseBtn()
{
    Exit_Action_->setText(QStringLiteral("&Close"));
    Save_Action_->setVisible(false);
}

// Decides whether the window may close. Unchanged text closes without a question; Cancel keeps the
// window open, Yes saves first, and another answer closes and gives up the changes.
void TTextEditorFrame::FormCloseQuery(bool &canClose)
{
    canClose = true;
    if (!Modified)
        return;
    canClose = false;
    const int answer = SaveChangesDlg(ReportName.isEmpty() ? QStringLiteral("untitled") : ReportName,
                                      ReportDescriptor, 0, SaveOpts);
    if (answer == mrCancel)
        return;
    if (answer == mrYes) {
        Save_Action_Execute();
        // The save reports no result, so the flag tells: it is still set when the user cancelled
        // the file dialog or the write failed, and the window then stays open with the text.
        canClose = !Modified;
        return;
    }
    canClose = true;
}

// Asks for a path on each save, proposing the current name, and writes the lines there. Cancelling
// or a failed write changes neither the name nor the Modified flag.
void TTextEditorFrame::Save_Action_Execute()
{
    const TSaveFilter filter = SaveFilterFor(fFilename);
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save report as ...");
    request.InitialFolder = InitialDir;
    request.FileName = fFilename;
    request.DefaultExt = filter.DefaultExt;
    request.Filter = filter.Filter;
    const QString path = AskSaveFileName(request);
    if (path.isEmpty())
        return;
    const TSaveResult result = SaveFileBytes(path, TextFileBytes(Lines()));
    if (!result.Ok) {
        ErrorBox(QStringLiteral("Save error"), result.Error);
        return;
    }
    // The new name is taken over only once the bytes are written, so the listener never hears of a
    // file that could not be saved.
    SetFilename(path);
    // In playlist mode a save leaves the flag as it was.
    if (fEditMode != TFileEditMode::femPlaylist)
        Modified = false;
}

// Prints the memo's blocks one below the other, starting a new page when the next line would not
// fit. Ends quietly when the user leaves the printer setup.
void TTextEditorFrame::Print_Action_Execute()
{
    IPrinterService &printers = Printers();
    if (!printers.PrinterSetup())
        return;
    QString title = window() != this ? window()->windowTitle() : fFilename;
    std::unique_ptr<IPrintJob> job = printers.BeginJob(title);
    if (!job) {
        ErrorBox(QStringLiteral("Print error"), QStringLiteral("The printer did not take the job."));
        return;
    }
    QFont font = Memo->font();
    // Changes a copy of the font, so the memo on screen keeps its own size.
    font.setPointSize(kPrintPoints);
    {
        // The painter lives in a block of its own because it must be finished with the device
        // before the job is ended.
        QPainter painter(job->Device());
        painter.setFont(font);
        // Measured for the printer and not the screen, so that the line height is in the same
        // units as the page height.
        const QFontMetrics metrics(font, job->Device());
        const int lineHeight = qMax(1, metrics.lineSpacing());
        const int pageHeight = painter.viewport().height();
        int y = 0;
        for (QTextBlock block = Memo->document()->begin(); block.isValid(); block = block.next()) {
            // With a page height of 100 and a line height of 30, lines go to 0, 30 and 60; the
            // fourth would end at 120 and starts a new page. The test for y above 0 puts at least
            // one line on each page, even if a line is taller than the page.
            if (y > 0 && y + lineHeight > pageHeight) {
                job->NewPage();
                y = 0;
            }
            // drawText takes the baseline, so the ascent is added to keep the top of the first
            // line on the page.
            painter.drawText(0, y + metrics.ascent(), block.text());
            y += lineHeight;
        }
    }
    job->End();
}

void TTextEditorFrame::Mail_Action_Execute()
{
    const QString subject = window() != this ? window()->windowTitle() : ReportName;
    // Percent-encoding keeps characters such as "&" from ending a field: "A&B" becomes "A%26B".
    // Both values go into one arg call, which fills the markers in a single pass; with chained
    // calls a "%26" inside the subject would be taken for a marker.
    const QString address = QStringLiteral("mailto:?subject=%1&body=%2")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                                     QString::fromLatin1(QUrl::toPercentEncoding(Memo->toPlainText())));
    const TShellResult result = Shell().Execute(QString(), address);
    if (!result.Ok)
        ErrorBox(QStringLiteral("Mail To"), QStringLiteral("No mail program took the text: %1").arg(result.ErrorText));
}

void TTextEditorFrame::IndentText()
{
    // One replacement of the whole document, which the memo can undo in one step.
    QTextCursor cursor(Memo->document());
    // Inserting over a selection replaces it and keeps the undo history, which setPlainText would
    // drop.
    cursor.select(QTextCursor::Document);
    cursor.insertText(IndentBrackets(Memo->toPlainText()));
}

void TTextEditorFrame::setFontSize(int points)
{
    QFont font = Memo->font();
    font.setPointSize(points);
    Memo->setFont(font);
}

void TTextEditorFrame::Larger() { setFontSize(Memo->font().pointSize() + 1); }

// Stops at one point, because a font's point size must be greater than zero.
void TTextEditorFrame::Smaller()
{
    if (Memo->font().pointSize() > 1)
        setFontSize(Memo->font().pointSize() - 1);
}

// Derives the new state from the memo's mode and not from the tick, so it works the same from a
// click and from a direct call. The horizontal scroll bar is needed only while lines can run past
// the edge.
void TTextEditorFrame::ToggleWordWrap()
{
    const bool wrap = Memo->lineWrapMode() == QPlainTextEdit::NoWrap;
    Memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Word_Wrap_->setChecked(wrap);
    Memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void TTextEditorFrame::chooseFont()
{
    QFont font = Memo->font();
    TColor color = clBlack;
    // Only the font is taken from the dialog; the colour is there because the call requires one.
    if (FontDialogRunner().RunFontDialog(font, color, this))
        Memo->setFont(font);
}

// Works through the memo's selection, so the whole text stays selected afterwards.
void TTextEditorFrame::copyAll()
{
    Memo->setFocus();
    Memo->selectAll();
    Memo->copy();
}

// Puts a file's text into the memo but, unlike Load, keeps the current file name and edit mode. A
// cancelled dialog or a failed read leaves the text alone.
void TTextEditorFrame::openFile()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Open");
    request.Filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
    request.InitialFolder = InitialDir;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    QStringList lines;
    if (readLines(answer.Path, lines))
        SetLines(lines);
}

// Selects the next match after the caret or the current selection and does not wrap round to the
// start. Without a match it tells the user and leaves the selection as it was. The search is
// remembered before the test for empty text, so an empty search makes Find_Next open the dialog.
bool TTextEditorFrame::FindText(const QString &text, bool matchCase, bool wholeWord)
{
    fLastFind = text;
    fLastMatchCase = matchCase;
    fLastWholeWord = wholeWord;
    if (text.isEmpty())
        return false;
    const QTextCursor found = Memo->document()->find(text, Memo->textCursor(), findFlags(matchCase, wholeWord));
    if (found.isNull()) {
        AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("Cannot find \"%1\"").arg(text), mbOK);
        return false;
    }
    Memo->setTextCursor(found);
    return true;
}

// Returns the number of replacements. In single mode it replaces the selection if that is the text
// sought, then selects the next match, so the first call on a fresh search may just find and
// return 0. In all mode it starts at the top of the document wherever the caret is, and shows no
// message when nothing matches.
int TTextEditorFrame::ReplaceText(const QString &text, const QString &with, bool matchCase, bool wholeWord, bool all)
{
    if (text.isEmpty())
        return 0;
    const QTextDocument::FindFlags flags = findFlags(matchCase, wholeWord);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!all) {
        QTextCursor cursor = Memo->textCursor();
        int replaced = 0;
        if (cursor.hasSelection() && cursor.selectedText().compare(text, cs) == 0) {
            cursor.insertText(with);
            // textCursor gives a copy, so the moved cursor must be handed back; the next search
            // then starts behind the inserted text.
            Memo->setTextCursor(cursor);
            replaced = 1;
        }
        FindText(text, matchCase, wholeWord);
        return replaced;
    }
    int replaced = 0;
    QTextCursor edit(Memo->document());
    // The edit block belongs to the document, so replacements made through the other cursor fall
    // into it too and are undone in one step.
    edit.beginEditBlock();
    QTextCursor found = Memo->document()->find(text, 0, flags);
    while (!found.isNull()) {
        found.insertText(with);
        ++replaced;
        // Goes on behind the inserted text, so a replacement that contains the search text cannot
        // loop: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
        found = Memo->document()->find(text, found, flags);
    }
    edit.endEditBlock();
    return replaced;
}

void TTextEditorFrame::Find_Next()
{
    if (fLastFind.isEmpty())
        openFind();
    else
        FindText(fLastFind, fLastMatchCase, fLastWholeWord);
}

// The pointer is passed by reference so that the dialog made on first use is stored in the
// caller's member and reused, keeping one dialog for finding and one for replacing.
void TTextEditorFrame::showSearch(QDialog *&dialog, bool replace)
{
    if (!dialog)
        dialog = new TTextFindDialog(this, replace);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TTextEditorFrame::openFind() { showSearch(FindDialog, false); }

void TTextEditorFrame::openReplace() { showSearch(ReplaceDialog, true); }

// Lends the caller's save options to the close query through the member and hands back what the
// query left there.
void TTextEditorFrame::FrmCloseQuery(bool &canClose, TSaveOpts &opts)
{
    SaveOpts = opts;
    FormCloseQuery(canClose);
    opts = SaveOpts;
}

void TTextEditorFrame::FrmActivate() { Memo->setFocus(); }

void TTextEditorFrame::FrmEdit(TEditCommand command)
{
    switch (command) {
    // The cursor is a copy, but removing its selection edits the document itself; without a
    // selection nothing happens.
    case TEditCommand::ecDelete: Memo->textCursor().removeSelectedText(); break;
    case TEditCommand::ecCut: Memo->cut(); break;
    case TEditCommand::ecCopy: Memo->copy(); break;
    case TEditCommand::ecPaste: Memo->paste(); break;
    case TEditCommand::ecSelectAll: Memo->selectAll(); break;
    }
}

// Carries out the memo's Ctrl keys and sets key to 0 to report the key as used; other keys come
// back unchanged.
void TTextEditorFrame::FrmKeyDown(QObject *, int &key, Qt::KeyboardModifiers shift)
{
    // Only Ctrl alone: Ctrl+Shift+C and the like stay the memo's.
    if ((shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) !=
        Qt::ControlModifier)
        return;
    switch (key) {
    case Qt::Key_C: Memo->copy(); break;
    case Qt::Key_J: IndentText(); break;
    case Qt::Key_V: Memo->paste(); break;
    case Qt::Key_X: Memo->cut(); break;
    default: return;
    }
    key = 0;
}

// A key passes here twice. Ctrl+V first arrives as ShortcutOverride and is claimed, so the paste
// shortcut does not fire; it then arrives as KeyPress and FrmKeyDown pastes. The keys listed here
// must match those FrmKeyDown handles: one missing here would go to a window shortcut if there is
// one.
bool TTextEditorFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        int key = keyEvent->key();
        const int before = key;
        if (event->type() == QEvent::ShortcutOverride) {
            // The memo takes its Ctrl keys before any shortcut of the window does.
            if (keyEvent->modifiers() == Qt::ControlModifier &&
                (key == Qt::Key_C || key == Qt::Key_J || key == Qt::Key_V || key == Qt::Key_X)) {
                // Accepting the override makes Qt deliver the key as an ordinary key press instead
                // of looking for a shortcut.
                event->accept();
                return true;
            }
            return QWidget::eventFilter(watched, event);
        }
        FrmKeyDown(watched, key, keyEvent->modifiers());
        // A used key stops here; passed on, Ctrl+V would be pasted a second time by the memo. The
        // comparison with the earlier value keeps an event that came with key 0 from being taken
        // for a used one.
        if (key == 0 && before != 0)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wm
