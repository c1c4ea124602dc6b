// The main window's program-wide commands: the hot keys that run the active
// page's own command, the tool-bar menus with the window list, the key handler
// for tabs, and the application's hint rule.
#include "app/ui/options_dlg.h"
#include "app/ui/prog_info.h"
#include "app/ui/wr8_main_frm.h"
#include "app/url_grabber.h"

#include "dataeditor/data_editor_page.h"
#include "design/ld_base.h"
#include "design/ui/ld_item_widget.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/ui/picture_hint.h"
#include "resources/ui/keyword_editor_entry.h"
#include "resources/ui/pat_picker_form.h"
#include "resources/ui/symbol_entry.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>

namespace wm {

namespace {

// One row of the hot-key table: the page action each kind runs (empty: nothing).
struct THotKey {
    // Serves as the action's text and object name and as the string RunHotKey looks the row up by,
    // so it must differ from row to row.
    const char *Name;
    QKeySequence Key;
    // This and the next two fields are names passed to the page's NamedAction. They must match
    // what that kind of page registers, as an unknown name simply runs nothing.
    const char *Editor;
    const char *Designer;
    const char *Viewer;
};

// The rows drive three places: BuildCommands makes one window action per row, RunHotKey looks up
// the page's action, and IsWindowHotKey tells SuspendPageShortcuts which keys a docked page must
// give up. A row added here takes effect in all three.
const QList<THotKey> &HotKeyTable()
{
    static const QList<THotKey> table = {
        {"Ctrl_C", QKeySequence(Qt::CTRL | Qt::Key_C), "cmdEditCopy", "Edit_Copy_Action_", "alCopyScreen"},
        {"Ctrl_V", QKeySequence(Qt::CTRL | Qt::Key_V), "cmdEditPaste", "Edit_Paste_Action_", ""},
        {"Ctrl_X", QKeySequence(Qt::CTRL | Qt::Key_X), "cmdEditCut", "Edit_Cut_Action_", ""},
        {"Ctrl_Z", QKeySequence(Qt::CTRL | Qt::Key_Z), "cmdEditUndo", "Edit_Undo_Action", ""},
        {"Shift_Ctrl_Z", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), "", "Edit_Redo_Action_", ""},
        {"Delete", QKeySequence(Qt::Key_Delete), "cmdEditDelete", "Delete_Item_Action", ""},
        {"Ctrl_A", QKeySequence(Qt::CTRL | Qt::Key_A), "cmdEditSelectAll", "Edit_Select_All_Action_", ""},
        // The editor's new page is the main window's own command.
        {"Ctrl_N", QKeySequence(Qt::CTRL | Qt::Key_N), "", "File_New_Action_", ""},
        {"Ctrl_O", QKeySequence(Qt::CTRL | Qt::Key_O), "cmdFileOpen", "File_Open_Action_", ""},
        {"Ctrl_S", QKeySequence(Qt::CTRL | Qt::Key_S), "cmdFileSave", "File_Save_Action", ""},
        {"F12", QKeySequence(Qt::Key_F12), "cmdFileSaveAs", "File_SaveAs_Action", ""},
        {"Ctrl_F4", QKeySequence(Qt::CTRL | Qt::Key_F4), "cmdClose", "", "alClose_"},
        {"Ctrl_L", QKeySequence(Qt::CTRL | Qt::Key_L), "cmdCompileLog", "", ""},
        {"Alt_L", QKeySequence(Qt::ALT | Qt::Key_L), "cmdUpdateLog", "", ""},
    };
    return table;
}

// A folder does not count, and a relative name is looked up from the current directory.
bool NamesExistingFile(const QString &hint) { return !hint.isEmpty() && QFileInfo(hint).isFile(); }

// The program's rule for every hint, ahead of the picture hints: a hint naming
// an existing picture shows while design previews are on, any other hint while
// hints are on, and a design item's hint is its own description.
class THintRule final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event, so neither the picture hints nor the widget shows
    // anything; false lets it travel on to them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Without DNA there are no settings to go by, so the hints pass unchanged.
        if (event->type() != QEvent::ToolTip || !DNA)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        // A design item's text is built anew for each hint and stored in the widget before the
        // event goes on, so the widget shows its present state. This branch returns early:
        // ShowHints and ShowLdfPreviews do not bear on design items, and only an empty description
        // is held back.
        if (auto *itemWidget = dynamic_cast<TldItemWidget *>(widget)) {
            const QString hint = itemWidget->Item() ? itemWidget->Item()->BuildHint() : QString();
            itemWidget->setToolTip(hint);
            return suppress(hint.isEmpty());
        }
        // The cast relies on the type test above: Qt delivers ToolTip events as QHelpEvent.
        const QString hint = HintAt(widget, static_cast<QHelpEvent *>(event)->pos());
        if (NamesExistingFile(hint))
            return suppress(!DNA->ShowLdfPreviews);
        return suppress(!DNA->ShowHints);
    }

private:
    static bool suppress(bool hide)
    {
        // Swallowing the event stops a new hint only; one already on screen has to be taken down
        // as well.
        if (hide)
            QToolTip::hideText();
        return hide;
    }
};

} // namespace

// Compares whole sequences with the table alone. Ctrl+C gives true; F1 and Ctrl+1 give false,
// since BuildCommands makes those actions outside the table.
bool TWr8MainFrm::IsWindowHotKey(const QKeySequence &key)
{
    for (const THotKey &row : HotKeyTable())
        if (row.Key == key)
            return true;
    return false;
}

// Needs the four popup menus that BuildToolBar makes, so FormCreate calls it later. The page
// actions are made before the menus that list them.
void TWr8MainFrm::BuildCommands()
{
    for (const THotKey &row : HotKeyTable()) {
        auto *action = new QAction(QString::fromLatin1(row.Name), this);
        action->setObjectName(QString::fromLatin1(row.Name));
        action->setShortcut(row.Key);
        // The key works wherever the focus is in this window. A docked page would claim the same
        // key, so DockIntoTab takes it off the page's own action, and UndockPage gives it back to
        // a page that becomes a window itself.
        action->setShortcutContext(Qt::WindowShortcut);
        const QString name = QString::fromLatin1(row.Name);
        // Only the name is bound here. The page is looked up when the key is pressed, so one
        // action serves whichever page is active then.
        connect(action, &QAction::triggered, this, [this, name] { RunHotKey(name); });
        addAction(action);
        alHotKeys.append(action);
    }
    alHelp = new QAction(QStringLiteral("Contents"), this);
    alHelp->setObjectName(QStringLiteral("alHelp"));
    alHelp->setShortcut(QKeySequence(Qt::Key_F1));
    alHelp->setShortcutContext(Qt::WindowShortcut);
    connect(alHelp, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("index")); });
    addAction(alHelp);
    alHotKeys.append(alHelp);
    // Ctrl+1 to Ctrl+9, from the top row or the keypad, bring the first nine
    // tabs forward wherever the focus is in the window. As the window's own
    // shortcuts they come before the focused control, which could otherwise
    // take the digit as typing: a closed combo box selects its first item
    // starting with "1" and the tab stays.
    for (int digit = 1; digit <= 9; ++digit) {
        auto *action = new QAction(QStringLiteral("Page %1").arg(digit), this);
        action->setObjectName(QStringLiteral("Page_%1").arg(digit));
        // Qt's digit keys are consecutive, so digit 3 gives Qt::Key_3.
        const auto key = Qt::Key(Qt::Key_0 + digit);
        action->setShortcuts({QKeySequence(Qt::CTRL | key),
                              QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, key))});
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, digit] {
            // Digits count from 1 and tabs from 0: with three tabs, Ctrl+3 selects index 2 and
            // Ctrl+5 does nothing.
            if (digit <= MainPc->count())
                MainPc->setCurrentIndex(digit - 1);
        });
        addAction(action);
        alHotKeys.append(action);
    }

    // The page actions of the "Windows" category.
    const auto pageAction = [this](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // Kept in a member because RunHotKey triggers it for Ctrl+N in an editor, besides its place in
    // the Windows menu.
    New_Editor_Action_ = pageAction("New_Editor_Action_", QStringLiteral("New Empty Editor"));
    connect(New_Editor_Action_, &QAction::triggered, this, [this] { CreatePage(TPage::pEditor, false); });
    New_Ed_Template_Action_ = pageAction("New_Ed_Template_Action_", QStringLiteral("New Editor From a Template"));
    connect(New_Ed_Template_Action_, &QAction::triggered, this, [this] { CreatePage(TPage::pEditor, false); });
    New_From_LDF_Action_ = pageAction("New_From_LDF_Action_", QStringLiteral("New From the Log Design"));
    connect(New_From_LDF_Action_, &QAction::triggered, this, [this] { CreateNewDataFile_Execute(); });
    New_LogView_Action_ = pageAction("New_LogView_Action_", QStringLiteral("New LogView"));
    connect(New_LogView_Action_, &QAction::triggered, this, [this] { CreatePage(TPage::pViewer, false); });
    New_LV_Window_Action_ = pageAction("New_LV_Window_Action_", QStringLiteral("New Standalone LogView Window"));
    connect(New_LV_Window_Action_, &QAction::triggered, this, [this] { CreatePage(TPage::pViewer, true); });

    ProjectPopupMenu->addAction(QStringLiteral("Browse For Project"), this,
                                [this] { SetProjectFolder(QStringLiteral("Browse")); });

    OptionsPopupMenu->addAction(QStringLiteral("Keyword Editor ..."), this, &TWr8MainFrm::KeywordEditorMnuClick);
    OptionsPopupMenu->addAction(QStringLiteral("Pattern Editor ..."), this, &TWr8MainFrm::PatternEditorMnuClick);
    OptionsPopupMenu->addAction(QStringLiteral("Symbol Editor ..."), this, &TWr8MainFrm::SymbolEditorMnuClick);
    OptionsPopupMenu->addSeparator();
    OptionsPopupMenu->addAction(QStringLiteral("System Files ..."), this, [this] { ShowOptionsDialog(*this, 0); });
    OptionsPopupMenu->addAction(QStringLiteral("System Settings ..."), this, [this] { ShowOptionsDialog(*this, 1); });

    QMenu *editor = WindowsPopupMenu->addMenu(QStringLiteral("Editor"));
    editor->addAction(New_Editor_Action_);
    editor->addAction(QStringLiteral("New from a Template ..."), this, &TWr8MainFrm::EditFromTmpltMnuClick);
    editor->addAction(New_From_LDF_Action_);
    // With true each editor's close query is asked and may keep its page open; with false the
    // pages close unasked.
    editor->addAction(QStringLiteral("Close All Editors with Save"), this, [this] { CloseAll(TPage::pEditor, true); });
    editor->addAction(QStringLiteral("Close All Editors"), this, [this] { CloseAll(TPage::pEditor, false); });
    QMenu *logView = WindowsPopupMenu->addMenu(QStringLiteral("LogView"));
    logView->addAction(New_LogView_Action_);
    QAction *standAlone = logView->addAction(QStringLiteral("New Stand Alone LogView Window"));
    // The entry has a text of its own but runs the shared action, so disabling that action stops
    // this entry too.
    connect(standAlone, &QAction::triggered, New_LV_Window_Action_, &QAction::trigger);
    logView->addAction(QStringLiteral("Close All LogViews with Save"), this, [this] { CloseAll(TPage::pViewer, true); });
    logView->addAction(QStringLiteral("Close All LogViews"), this, [this] { CloseAll(TPage::pViewer, false); });
    // Marks where the fixed entries end. WindowsPopupMenuPopup deletes everything after it on each
    // opening, so a lasting entry must be added above this line.
    LastWindowMnu = WindowsPopupMenu->addSeparator();
    connect(WindowsPopupMenu, &QMenu::aboutToShow, this, &TWr8MainFrm::WindowsPopupMenuPopup);

    HelpPopupMenu->addAction(alHelp);
    HelpPopupMenu->addSeparator();
    HelpPopupMenu->addAction(QStringLiteral("Check For Updates"), this, [this] { RunUpdateCheck(false, false); });
    HelpPopupMenu->addAction(QStringLiteral("Revision List"), this, [] { OpenHyperlink(RevisionListUrl()); });
    HelpPopupMenu->addSeparator();
    HelpPopupMenu->addAction(QStringLiteral("About Welmora"), this, [] { ShowProgInfo(); });

    // The rule goes in after the picture hints, so it sees every hint first.
    if (qApp) {
        InstallPictureHints();
        // Qt asks the filter installed last first, hence the order of these two calls. As the
        // window's child, the rule goes when the window does.
        qApp->installEventFilter(new THintRule(this));
    }
}

// Turns a row name into the active page's own action, chosen by the kind of page, and triggers it.
// With no active page, an empty table cell or a name the page does not know, nothing happens.
void TWr8MainFrm::RunHotKey(const QString &keyName)
{
    // Del belongs to the tree's own Delete while the tree has the focus.
    if (keyName == QStringLiteral("Delete") && ProjectTree->hasFocus()) {
        DeleteMnuClick();
        return;
    }
    TPage kind = TPage::pEditor;
    // Null when another window, such as a dialog, is active, or when the current tab is not an
    // editor, designer or viewer. The kind is set only when a page is found.
    TPageForm *page = FindActiveForm(&kind);
    if (!page)
        return;
    // Has to come before the table lookup, where the editor's cell for Ctrl_N is empty and would
    // end in nothing.
    if (keyName == QStringLiteral("Ctrl_N") && kind == TPage::pEditor) {
        New_Editor_Action_->trigger();
        return;
    }
    for (const THotKey &row : HotKeyTable()) {
        if (keyName != QLatin1String(row.Name))
            continue;
        // The kind picks the column: Ctrl_C in a viewer gives "alCopyScreen", while Ctrl_V there
        // gives an empty name and the key is spent without effect.
        const char *name = kind == TPage::pEditor ? row.Editor
                           : kind == TPage::pVertDesigner ? row.Designer
                           : kind == TPage::pViewer ? row.Viewer
                                                    : "";
        // The page's action as a menu would run it: a disabled one does nothing.
        if (QAction *action = *name ? page->NamedAction(QString::fromLatin1(name)) : nullptr)
            action->trigger();
        return;
    }
}

// Gets the keys that the focused control left unhandled, and hands the arrow keys to the active
// designer even when the focus is elsewhere in the window.
void TWr8MainFrm::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Left, Up, Right and Down have consecutive codes in Qt, so the range covers exactly these
    // four.
    if (key >= Qt::Key_Left && key <= Qt::Key_Down) {
        TPage kind = TPage::pEditor;
        TPageForm *page = FindActiveForm(&kind);
        if (page && kind == TPage::pVertDesigner) {
            // The page gets an event of its own, so whether it accepts or ignores the key does not
            // touch the original. The auto-repeat flag is not carried over: a held key arrives as
            // separate presses.
            QKeyEvent copy(event->type(), key, event->modifiers(), event->text());
            QCoreApplication::sendEvent(page, &copy);
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TWr8MainFrm::KeywordEditorMnuClick()
{
    // A false result leaves both the system files and the open editors as they were.
    if (!ManageKeywords(this, QString(), 0))
        return;
    UpdateSystemFiles();
    // The editors' keyword columns offer the list as it is now.
    for (TPageForm *page : FindAllForms(TPage::pEditor))
        if (auto *editor = dynamic_cast<IDataEditorPage *>(page))
            editor->RefreshPickLists();
}

void TWr8MainFrm::PatternEditorMnuClick()
{
    if (ShowPatternTable(true))
        UpdateSystemFiles();
}

void TWr8MainFrm::SymbolEditorMnuClick()
{
    // Goes into the table as the file to show and is read again afterwards, when it may name
    // another one.
    QString symbolFile = DNA ? DNA->GetWrSymbols() : QString();
    ShowSymbolTable(symbolFile, true);
    // The table may have moved to another library; that one is the system's now.
    if (DNA && !symbolFile.isEmpty() && symbolFile != DNA->StoredWrSymbols())
        DNA->SetWrSymbols(symbolFile);
    UpdateSystemFiles();
}

void TWr8MainFrm::EditFromTmpltMnuClick()
{
    // Takes the editor used last, as the page list is kept with the latest in front, and makes a
    // new one only when none is open.
    TPageForm *editor = FindForm(TPage::pEditor);
    if (!editor)
        editor = CreatePage(TPage::pEditor, false);
    // CreatePage can return null, so the editor is tested again before its action is sought.
    if (QAction *open = editor ? editor->NamedAction(QStringLiteral("cmdTemplateOpen")) : nullptr)
        open->trigger();
}

// Runs each time the menu is about to open, so new, closed and renamed pages show correctly
// without anyone updating the menu in between. The latest used page comes first.
void TWr8MainFrm::WindowsPopupMenuPopup()
{
    WinList.clear();
    for (TPageForm *page : FormOrder()) {
        const TPage kind = page->Kind();
        if (kind == TPage::pEditor || kind == TPage::pVertDesigner || kind == TPage::pViewer)
            WinList.append({page->Caption(), QPointer<TPageForm>(page)});
    }
    // This list is a copy, so removing actions from the menu below does not shift the indexes.
    const QList<QAction *> items = WindowsPopupMenu->actions();
    const qsizetype last = items.indexOf(LastWindowMnu);
    for (qsizetype i = last + 1; i < items.size(); ++i) {
        WindowsPopupMenu->removeAction(items[i]);
        // Taking an action out of the menu does not free it; without this each opening would leave
        // the old entries behind.
        items[i]->deleteLater();
    }
    for (int i = 0; i < WinList.size(); ++i) {
        // The caption is filled in last, so a "%1" inside it stays as it is. Entry 0 reads "1 - "
        // and its caption.
        QAction *item = WindowsPopupMenu->addAction(QStringLiteral("%1 - %2").arg(i + 1).arg(WinList[i].first));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { WindowMenuClick(i); });
    }
}

void TWr8MainFrm::WindowMenuClick(int index)
{
    // ForgetPage may shorten the list after the menu was filled, and a page may have been freed,
    // so both the index and the pointer are tested.
    if (index < 0 || index >= WinList.size() || !WinList[index].second)
        return;
    TPageForm *page = WinList[index].second;
    if (IsDocked(page)) {
        MainPc->setCurrentWidget(page);
        return;
    }
    // Raising a minimized window does not restore it, so that comes first.
    if (page->isMinimized())
        page->showNormal();
    page->raise();
    page->activateWindow();
}

} // namespace wm
