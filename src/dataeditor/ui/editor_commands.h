#pragma once
// The data editor page's commands as one table: name, caption, shortcut and the
// rule that shows or enables each, from which the page builds its menus, grid
// pop-up menu and tool bar. Commands whose behaviour belongs to later parts of the
// editor (files, compiling, page and column commands, row and column tools) are
// present and stay disabled until a handler is registered for them. The import
// and export entries are registered whole by the parts that serve them.
#include <QString>

#include <functional>
#include <vector>

namespace wm {

class TDataEditorFrm;

// When a command is shown (or enabled), by the kind of the active page's grid.
enum class TCommandRule {
    Always,
    DataPage,            // a page with a grid (not "BH Info")
    NotePage,            // Edit Note
    TextPage,            // Edit Text
    EntityPage,          // Edit Note or Edit Text
    GroupedPage,         // a grouped kind
    GroupedOrPercent,
    EntityOrGrouped,
    EntityGroupedOrPercent,
    NotEntity,           // any page but an entity page, "BH Info" included
    ActiveEditor,        // the page is the active editor
    EditorOpen,          // a data editor is open
};

struct TEditorCommand {
    const char *Name;
    const char *Caption;
    const char *Shortcut;  // in QKeySequence's portable form; empty for none
    TCommandRule Visible;
    TCommandRule Enabled;
};

// Every command of the page, in no menu's order.
const std::vector<TEditorCommand> &EditorCommands();
// The command of that name; null when there is none.
const TEditorCommand *FindEditorCommand(const QString &name);

// What runs a command on a page.
using TEditorHandler = std::function<void(TDataEditorFrm &editor)>;
// Registers the handler of a command by name and returns the one it replaces; an
// empty handler removes it. Pages made afterwards enable the command.
TEditorHandler RegisterEditorCommand(const QString &name, TEditorHandler handler);
TEditorHandler EditorCommandHandler(const QString &name);

// ---- The Import and Export menus ----
// The page's Import and Export menus are made of the entries that the parts of the
// program reading and writing other files register at start-up; a page lists the
// entries registered when it is made.
enum class TExchangeMenu { Import, Export };

// What the page does around an entry's run.
enum class TExchangeStep {
    Plain,            // runs the entry as it is
    IntoActivePage,   // into the active data page: refused on "BH Info", the page saved first
    AskWorkbook,      // a workbook is asked for first and its path handed on
    RewritesDataSet,  // the page saved and emptied, made again from the data set afterwards
    SavesFirst,       // the page saved first
};

// The argument is the entry's own Argument, or the path an AskWorkbook entry asked for.
using TExchangeHandler = std::function<void(TDataEditorFrm &editor, const QString &argument)>;

struct TExchangeEntry {
    TExchangeMenu Menu = TExchangeMenu::Import;
    // The menus list their entries by this number. Taken: Import 10 "AGS ...",
    // 20 "DBF ...", 30 "Excel ...", 40 "Text ...", 50 "Excel (Multi-sheet) ...",
    // 60 "LAS ...", 70 "Welmora7 dat file ...", 80 "ZVan Cloud Connect ...",
    // 90 "Terrafold Color table ..."; Export 10 "Excel ...", 20 "LAS ...".
    int Position = 0;
    QString Name;  // the command's name, which the shell and the tests find its item by
    QString Caption;
    TExchangeStep Step = TExchangeStep::Plain;
    QString Argument;      // the table import's reader ("dbf", "excel" or "text")
    TExchangeHandler Run;  // empty: the item is shown disabled
};

// Registers an entry in place of one of the same name, and returns the one it
// replaces (with an empty Name when there was none).
TExchangeEntry RegisterExchangeEntry(TExchangeEntry entry);
// Takes the entry of that name out of the menus.
void UnregisterExchangeEntry(const QString &name);
// Every registered entry, the Import menu's first, each menu in its order.
std::vector<TExchangeEntry> ExchangeEntries();
// The entry of that name; null when none is registered.
const TExchangeEntry *FindExchangeEntry(const QString &name);

} // namespace wm
