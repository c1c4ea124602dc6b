/*
 * Keeps three tables: the fixed list of editor commands, the handlers registered for command
 * names, and the entries of the exchange menus. The command list describes what can be shown and
 * when, while a handler is attached separately at start-up and can be replaced or removed later.
 * The two are joined only by the name, and a command may exist without a handler. Exchange entries
 * are held in menu order, which registration maintains on insertion.
 */
#include "dataeditor/ui/editor_commands.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

using R = TCommandRule;

// The table is created on the first call, so modules can register in whatever order they start up,
// without depending on the initialisation order of global objects.
QHash<QString, TEditorHandler> &handlers()
{
    static QHash<QString, TEditorHandler> table;
    return table;
}

// Kept in menu order.
std::vector<TExchangeEntry> &exchangeEntries()
{
    static std::vector<TExchangeEntry> table;
    return table;
}

// The iterator stays good only until the table is next changed; callers use it at once and compare
// it with the end of the same table.
std::vector<TExchangeEntry>::iterator findExchangeEntry(const QString &name)
{
    std::vector<TExchangeEntry> &table = exchangeEntries();
    return std::find_if(table.begin(), table.end(), [&name](const TExchangeEntry &e) { return e.Name == name; });
}

} // namespace

// Each row holds the name, the caption with & before its shortcut letter, the key sequence or an
// empty string, and two rules on the state of the editor. The name is the key for handlers, so
// renaming a row here means renaming it at its registration too. The list is built once and not
// changed afterwards.
const std::vector<TEditorCommand> &EditorCommands()
{
    static const std::vector<TEditorCommand> commands = {
        // Files.
        {"cmdNewEditor", "New Empty Editor", "", R::Always, R::Always},
        {"cmdFileOpen", "&Open...", "Ctrl+O", R::Always, R::Always},
        {"cmdFileSave", "Save", "Ctrl+S", R::Always, R::Always},
        {"cmdFileSaveAs", "Save &As...", "F12", R::Always, R::Always},
        {"cmdClose", "Close", "Ctrl+F4", R::Always, R::Always},
        {"CloseAllSavemnu", "Close All Editors with Save", "", R::Always, R::Always},
        {"CloseAllEditorsMnu", "Close All Editors", "", R::Always, R::Always},
        {"cmdTemplateOpen", "New from a Template ...", "", R::Always, R::Always},
        {"cmdNewFromDesign", "New from the Designer", "", R::Always, R::Always},
        {"cmdFileSaveAsTemplate", "Save As &Template...", "", R::Always, R::Always},
        {"cmdSaveToDb", "Save to Terrafold DB", "", R::Always, R::Always},
        {"cmdPageSetup", "Page Setup", "", R::Always, R::Always},
        // Pages, columns and entities.
        {"cmdEditPageName", "Edit Data Page Name ...", "", R::Always, R::DataPage},
        {"cmdDeleteDataPage", "Delete Data Page", "", R::Always, R::DataPage},
        {"cmdAddEditNote", "Add an Edit &Note Entry ...", "", R::NotePage, R::Always},
        {"cmdDeleteEditNote", "Delete an Edit Note Entry", "", R::NotePage, R::Always},
        {"cmdRenameEditNote", "Rename Edit Note Entry ...", "", R::NotePage, R::Always},
        {"cmdAddEditText", "Add an Edit &Text Entry ...", "", R::TextPage, R::Always},
        {"cmdDeleteEditText", "Delete an Edit Text Entry", "", R::TextPage, R::Always},
        {"cmdRenameEditText", "Rename Edit Text Entry ...", "", R::TextPage, R::Always},
        {"cmdAddColumn", "Add a Column ...", "", R::GroupedPage, R::Always},
        {"cmdRenameColumn", "Rename a Column ...", "", R::GroupedPage, R::Always},
        {"cmdDeleteColumn", "Delete a Column ...", "", R::GroupedPage, R::Always},
        {"cmdEditTextNames", "Edit Entities ...", "", R::EntityPage, R::Always},
        {"cmdEditColumnHeaders", "Edit Columns ...", "", R::GroupedOrPercent, R::Always},
        {"cmdCheckData", "Check Data against LogDesign ...", "", R::Always, R::Always},
        {"cmdShowData", "List Data ...", "", R::Always, R::Always},
        {"cmdUpdateFromDesign", "Update Data File from LogDesign ...", "", R::Always, R::Always},
        // Rows and columns.
        {"cmdRows", "Rows", "", R::NotEntity, R::Always},
        {"cmdRowsAppend", "&Append...", "", R::NotEntity, R::Always},
        {"cmdRowsInsert", "&Insert...", "", R::NotEntity, R::Always},
        {"cmdRowsDelete", "&Delete...", "", R::NotEntity, R::Always},
        {"cmdRowsGoTo", "&Go to...", "", R::Always, R::Always},
        {"cmdRowsSort", "&Sort", "", R::NotEntity, R::Always},
        {"cmdColsConstant", "&Constant...", "", R::NotEntity, R::Always},
        {"cmdColsColumn", "C&olumn...", "", R::NotEntity, R::Always},
        {"cmdColsFill", "Fill &Column ...", "", R::NotEntity, R::Always},
        {"cmdColsResample", "&Resample...", "", R::GroupedPage, R::Always},
        {"cmdColsSmooth", "&Smooth...", "", R::GroupedPage, R::Always},
        {"cmdColsFilter", "&Filter...", "", R::GroupedPage, R::Always},
        {"cmdColsStatistics", "S&tatistics ...", "", R::NotEntity, R::Always},
        // Logs.
        {"cmdCompileLog", "Create a Log ...", "Ctrl+L", R::Always, R::ActiveEditor},
        {"cmdUpdateLog", "Update Current Log", "Alt+L", R::Always, R::Always},
        {"cmdCompileAllLogs", "Compile All Logs ...", "Ctrl+Alt+L", R::Always, R::EditorOpen},
        {"cmdBatchCompile", "Batch Compile ...", "", R::Always, R::Always},
    };
    return commands;
}

// The search compares whole names with their case. The pointer refers to the fixed list, so it can
// be kept for the rest of the run; null means the name is not in it.
const TEditorCommand *FindEditorCommand(const QString &name)
{
    for (const TEditorCommand &command : EditorCommands())
        if (name == QLatin1String(command.Name))
            return &command;
    return nullptr;
}

// The handler that was replaced is returned, so a caller can put it back later by registering it
// again. An empty result means there was none, and passing that back removes the entry, which
// restores the earlier state in this case too.
TEditorHandler RegisterEditorCommand(const QString &name, TEditorHandler handler)
{
    // The old handler is copied out before the table changes, since insert overwrites it. The name
    // is not checked against the command list.
    TEditorHandler previous = handlers().value(name);
    if (handler)
        handlers().insert(name, std::move(handler));
    else
        handlers().remove(name);
    return previous;
}

// An unregistered name gives an empty handler, which has to be tested before it is called, and the
// lookup does not add an entry to the table.
TEditorHandler EditorCommandHandler(const QString &name) { return handlers().value(name); }

TExchangeEntry RegisterExchangeEntry(TExchangeEntry entry)
{
    TExchangeEntry previous;
    std::vector<TExchangeEntry> &table = exchangeEntries();
    // An entry of the same name is taken out first, so a name occurs at most once. It is not
    // overwritten in place because the new entry may belong to another menu or position.
    if (const auto same = findExchangeEntry(entry.Name); same != table.end()) {
        previous = std::move(*same);
        table.erase(same);
    }
    // Entries are ordered by menu first and by position within the menu, so positions in different
    // menus never compete.
    const auto before = [](const TExchangeEntry &a, const TExchangeEntry &b) {
        return std::pair(int(a.Menu), a.Position) < std::pair(int(b.Menu), b.Position);
    };
    // The search finds the place after all equal entries: adding a second entry at position 20 to
    // positions 10, 20 and 30 puts it between 20 and 30. Entries with equal positions thus stay in
    // the order of registration.
    table.insert(std::upper_bound(table.begin(), table.end(), entry, before), std::move(entry));
    return previous;
}

void UnregisterExchangeEntry(const QString &name)
{
    // An unknown name is ignored, so removing an entry twice does no harm.
    if (const auto same = findExchangeEntry(name); same != exchangeEntries().end())
        exchangeEntries().erase(same);
}

// The caller gets a copy, so it can go through the entries while their actions register or remove
// others.
std::vector<TExchangeEntry> ExchangeEntries() { return exchangeEntries(); }

const TExchangeEntry *FindExchangeEntry(const QString &name)
{
    const auto same = findExchangeEntry(name);
    // Unlike the copy above, this points into the table itself and must not be kept across a later
    // registration or removal, which can move the entries.
    return same == exchangeEntries().end() ? nullptr : &*same;
}

} // namespace wm
