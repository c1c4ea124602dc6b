#pragma once
// The data editor page's commands as one table: name, caption, shortcut and the
// rule that shows or enables each, from which the page builds its menus, grid
// pop-up menu and tool bar. Commands whose behaviour belongs to later parts of the
// editor (files, compiling, page and column commands, row and column tools) and
// the import and export entries are present and stay disabled until a handler is
// registered for them.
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

// The entry points of data import and export that the page's Import and Export
// menus call; the import and export part of the program fills them.
enum class TExchangeEntry {
    ExportToExcel,    // the Excel export of the page's grids
    ImportAGSFile,    // the AGS import wizard, new pages per data set
    ImportFromExcel,  // a multi-sheet workbook, new pages per borehole
    ColorImport,      // the colour-table import into the page's data set
    TableImport,      // the dBase, Excel or text table import into the active page
    LASExport,
    LASImport,
};
// The argument is the reader of TableImport ("dbf", "excel" or "text"), else empty.
using TExchangeHandler = std::function<void(TDataEditorFrm &editor, const QString &argument)>;
TExchangeHandler RegisterExchangeEntry(TExchangeEntry entry, TExchangeHandler handler);
TExchangeHandler ExchangeEntryHandler(TExchangeEntry entry);

} // namespace wm
