/*
 * Runs the page, column and entry commands of the data editor by asking for a name or a
 * confirmation, checking the answer against the names already in use, and then changing the active
 * page's grid model. Handlers start from ActivePageIndex, which turns the current tab into a model
 * index, and give up on a negative one. Column and entry names are unique across the pages of a
 * kind, not just within one page, so the checks work on lists gathered over the whole model. A
 * change marks the grid modified, and refresh brings the editor's commands and display up to date.
 * RegisterPageCommands ties the handlers to the command names.
 */
#include "dataeditor/ui/data_editor_page_commands.h"

#include "dataeditor/base_grid_model.h"
#include "dataeditor/item_changes.h"
#include "dataeditor/page_edits.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "dataeditor/ui/ent_name_dlg.h"
#include "design/ld_designer_page.h"
#include "foundation/message_service.h"
#include "foundation/ui/page_form.h"

#include <QTabWidget>

#include <algorithm>

namespace wm {

namespace {

// Gives the refusals of this file one title; the caller still has to leave the model unchanged and
// return or skip the edit.
void duplicateWarning(const QString &text) { WarnUser(QStringLiteral("Duplicate Warning"), text); }

// Wraps a caption in single quotes for a dialog title and doubles the quotes inside it, so that
// O'Neil becomes 'O''Neil'.
QString quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// The names the open design uses for the kind; null without a designer page.
std::unique_ptr<QStringList> designNames(TWRData kind)
{
    // Both the main window and its designer page may be absent. A null from FindForm passes
    // through dynamic_cast as null, so one test at the end covers a missing page and a page of
    // another type.
    IPageShell *shell = Wr8MainFrm();
    auto *designer = shell ? dynamic_cast<IDesignerPage *>(shell->FindForm(TPage::pVertDesigner)) : nullptr;
    return designer ? designer->GetNameList(kind) : nullptr;
}

// Where the column or entry of a page stands among the names of every page of its
// kind: the names of the pages before it, then its own from its first one.
int positionAmongKind(const TDataEditorModel &model, int page, int withinPage)
{
    // The result is an index into the name list of the kind, so it holds only while that list is
    // gathered in page order and skips the same fixed rows or columns as here. Entries count down
    // the rows, columns count across.
    const TWRData kind = model.Page(page).Kind;
    const bool entity = EditKinds.Contains(kind);
    const int first = entity ? TBaseGridModel::FixedRows : FirstValueColumn(kind);
    int before = 0;
    for (int i = 0; i < page; ++i) {
        if (model.Page(i).Kind != kind)
            continue;
        const TBaseGridModel &grid = model.Grid(i);
        // A page with nothing beyond its fixed part counts as zero, not as a negative number that
        // would shift the later positions.
        before += std::max((entity ? grid.RowCount() : grid.ColCount()) - first, 0);
    }
    // For example, with a first value column of 2, an earlier page of 5 columns adds 3; column 4
    // of this page then stands at 3 + 4 - 2 = 5, counted from zero.
    return before + withinPage - first;
}

// A name of names taken at a position other than own.
bool takenElsewhere(const QStringList &names, const QString &name, int own)
{
    // The position is skipped rather than the name, so a column may keep its name or change only
    // its case, while a second column with the same name is still found.
    for (int i = 0; i < names.size(); ++i) {
        if (i != own && names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Adding, renaming or deleting can change which commands apply, so they are updated along with the
// display. Several handlers also come here after a refused name, which is harmless because nothing
// was changed.
void refresh(TDataEditorFrm &editor)
{
    editor.UpdateCommands();
    editor.update();
}

} // namespace

// GetActiveGrid fills in the kind. Callers leave their variable uninitialised, so they test the
// index first and read the kind only once the index is known to be zero or more.
int ActivePageIndex(TDataEditorFrm &editor, TWRData &kind)
{
    TBaseGrid *grid = editor.GetActiveGrid(kind);
    return grid ? editor.Model().IndexOfGrid(&grid->Model()) : -1;
}

void ShowDataPage(TDataEditorFrm &editor, int page)
{
    // The tab holds the grid's parent widget, not the grid itself, so the parent is what must be
    // made current. A page without a grid leaves the current tab as it is.
    if (TBaseGrid *grid = editor.PageGrid(page))
        editor.pcEdit->setCurrentWidget(grid->parentWidget());
}

// ---- Pages ----

void NewDataItemClick(TDataEditorFrm &editor, TWRData kind)
{
    // The cast to unsigned turns a negative kind into a very large number, so one comparison
    // rejects values below and above the range.
    if (kind == wrBase || unsigned(kind) >= unsigned(WRDataCount))
        return;
    TDataEditorModel &model = editor.Model();
    std::unique_ptr<QStringList> design;
    // An Interbed page is proposed without names from the design; design then stays null, as it
    // also does when no designer page is open.
    if (kind != wrInterbed)
        design = designNames(kind);
    // The proposal is used twice: it supplies the default name and the choices of the dialog, and
    // it goes on to AddNewDataPage, so both steps work from the same state of the model.
    const TNewPageProposal proposal = ProposeNewPage(model, kind, design.get());
    QString name = proposal.Name;
    QString group;
    // Empty name choices and kinds without groups are passed as null pointers. The dialog writes
    // the answers into name and group, and false ends the command before the model is touched.
    if (!EditEntityName(DialogOwner(editor), name, group, proposal.Names.isEmpty() ? nullptr : &proposal.Names,
                        proposal.HasGroups ? &proposal.Groups : nullptr, QStringLiteral("New Name"),
                        QStringLiteral("Add a New Data Page")))
        return;
    const TNewPageResult result = AddNewDataPage(model, kind, name, group, proposal);
    // A refusal text is the sign of failure, and result.Page is used only when the text is empty.
    if (!result.Refusal.isEmpty()) {
        duplicateWarning(result.Refusal);
        return;
    }
    ShowDataPage(editor, result.Page);
    refresh(editor);
}

void cmdEditPageNameExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    // The header page has no model index, so it ends here with a message instead of the silent
    // return the other handlers use.
    if (page < 0) {
        WarnUser(QString(), QStringLiteral("The page \"BH Info\" cannot be renamed."));
        return;
    }
    TDataEditorModel &model = editor.Model();
    QString name = model.Page(page).Caption;
    QString group;
    if (!EditEntityName(DialogOwner(editor), name, group, nullptr, nullptr, QStringLiteral("New Name"),
                        QStringLiteral("Rename a Data Page")))
        return;
    // Two pages of one name would become one table or group at the next save, and
    // "BH Info" is the header page's.
    if (const QString refusal = PageNameRefusal(model, page, name); !refusal.isEmpty()) {
        duplicateWarning(refusal);
        return;
    }
    model.RenamePage(page, name);
    // The new name has to reach the file at the next save even though no cell has changed, hence
    // the mark on the grid.
    model.Grid(page).SetModified(true);
    refresh(editor);
}

void cmdDeleteDataPageExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    if (page < 0 || kind == wrBase)
        return;
    TDataEditorModel &model = editor.Model();
    // The caption is copied before the page is removed and serves both the title, in quoted form,
    // and the question.
    const QString caption = model.Page(page).Caption;
    const int answer =
        AskUser(TMsgDlgType::mtWarning, QStringLiteral("Page Deletion Warning - ") + quoted(caption),
            QStringLiteral("You are about to delete the page '%1' and all the data on it! \r\rDelete the page?")
                .arg(caption),
            mbYesNo);
    if (answer != mrYes)
        return;
    model.RemovePage(page);
    model.SetModifiedFlag(false);
    refresh(editor);
}

// ---- Columns ----

namespace {

// The active grouped page for a column command; a Percent page runs the
// percentage editor instead. -1 when the command has nothing more to do.
int groupedPage(TDataEditorFrm &editor, TWRData &kind)
{
    // The Percent page is dealt with completely in here: its editor runs, and the -1 that follows
    // tells the caller to stop, not that something failed.
    const int page = ActivePageIndex(editor, kind);
    if (page >= 0 && kind == wrPercentage)
        EditPercentColumns(editor);
    return page >= 0 && GroupedKinds.Contains(kind) ? page : -1;
}

} // namespace

void cmdAddColumnExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = groupedPage(editor, kind);
    if (page < 0)
        return;
    TDataEditorModel &model = editor.Model();
    // The names come from every page of the kind, so a name used on a sibling page is refused too.
    const QStringList names = ColumnNamesOfKind(model, kind);
    QString name;
    QString group;
    if (!EditEntityName(DialogOwner(editor), name, group, nullptr, nullptr, QStringLiteral("Column Name"),
                        QStringLiteral("Add a Column")))
        return;
    // The reserved test comes first, so a name that is both reserved and in use gets the reserved
    // message. Only a name that passes both tests reaches AppendValueColumn.
    if (IsReservedColumnName(name)) {
        WarnUser(QStringLiteral("Warning"), QLatin1Char('"') + name + QStringLiteral("\" is reserved."));
    } else if (names.contains(name, Qt::CaseInsensitive)) {
        duplicateWarning(QStringLiteral("The %1 \"%2\" is already in use.")
                             .arg(WRDataName(kind) + QStringLiteral(" Column"), name));
    } else {
        AppendValueColumn(model.Grid(page), name);
    }
    refresh(editor);
}

void cmdRenameColumnExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = groupedPage(editor, kind);
    if (page < 0)
        return;
    TDataEditorModel &model = editor.Model();
    TBaseGrid *view = editor.PageGrid(page);
    TBaseGridModel &grid = model.Grid(page);
    const int first = FirstValueColumn(kind);
    int col = view->Col();
    // With the cursor in one of the leading fixed columns, the command takes the first value
    // column instead and moves the cursor there, so the user sees which column the dialog is
    // about.
    if (col < first) {
        col = first;
        if (col < grid.ColCount())
            view->SetCurrentCell(col, std::max(view->Row(), TBaseGridModel::FixedRows));
    }
    // This also catches a page without value columns: col was set to first, which then lies beyond
    // the last column.
    if (col >= grid.ColCount())
        return;
    const QStringList names = ColumnNamesOfKind(model, kind);
    // The position is taken from the column index before any change, and it matches names, which
    // is a snapshot of the old headers. Both are used again after the rename to look for the old
    // name.
    const int own = positionAmongKind(model, page, col);
    QString name = grid.CellRef(col, 0);
    QString group;
    if (!EditEntityName(DialogOwner(editor), name, group, nullptr, nullptr, QStringLiteral("Column Name"),
                        QStringLiteral("Rename a Column")))
        return;
    if (IsReservedColumnName(name)) {
        WarnUser(QStringLiteral("Warning"), QLatin1Char('"') + name + QStringLiteral("\" is a reserved name."));
    } else if (takenElsewhere(names, name, own)) {
        // The column's own place is left out of the search, so changing Gamma to GAMMA is allowed.
        // The comparison further down respects case and therefore still treats it as a change,
        // while an unaltered name marks nothing as modified.
        duplicateWarning(QStringLiteral("The %1 \"%2\" is already used.")
                             .arg(WRDataName(kind) + QStringLiteral(" Column"), name));
    } else if (name != grid.CellRef(col, 0)) {
        const QString old = grid.CellRef(col, 0);
        grid.SetCells(col, 0, name);
        // A renamed column is a renamed table: the page must be saved.
        grid.SetModified(true);
        // Its unit goes with it unless another column of the kind keeps the old name.
        if (!takenElsewhere(names, old, own))
            model.RenameCurveUnits({{old, name}});
    }
    refresh(editor);
}

void cmdDeleteColumnExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    // The test is written out here instead of going through groupedPage, because that would open
    // the percentage editor on a Percent page, where columns can be deleted directly.
    if (page < 0 || !(GroupedKinds.Contains(kind) || kind == wrPercentage))
        return;
    TDataEditorModel &model = editor.Model();
    TBaseGridModel &grid = model.Grid(page);
    const int col = editor.PageGrid(page)->Col();
    if (col < 0 || col >= grid.ColCount())
        return;
    const QString header = grid.CellRef(col, 0);
    const int first = FirstValueColumn(kind);
    // Columns left of the first value column belong to the layout of the kind, so they are refused
    // with a notice.
    if (col < first) {
        AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("You cannot delete the '%1' column.").arg(header),
            mbOK);
        return;
    }
    // Deleting the only value column would leave a page with no values, so the whole page is
    // offered for deletion instead, with its own question. With a first value column of 2, this
    // happens at 3 columns or fewer.
    if (grid.ColCount() <= first + 1) {
        cmdDeleteDataPageExecute(editor);
        return;
    }
    const QString caption = model.Page(page).Caption;
    const int answer = AskUser(TMsgDlgType::mtWarning, QStringLiteral("Deletion Warning - ") + quoted(header),
                                      QStringLiteral("Delete the %1 column '%2' from the page '%3'?")
                                          .arg(WRDataName(kind), header, caption),
                                      mbYesNo);
    if (answer != mrYes)
        return;
    grid.DeleteColumn(col);
    grid.SetModified(true);
    refresh(editor);
}

// ---- Entries ----

bool CollectEntityNames(TDataEditorFrm &editor, QWidget *&owner, QString &word, QString &article, TWRData &kind,
                        QStringList &names)
{
    // The index is tested before the kind; the outputs other than kind are filled only when the
    // result is true.
    if (ActivePageIndex(editor, kind) < 0 || !EditKinds.Contains(kind))
        return false;
    word = WRDataName(kind);
    // The leading space lets a verb be put straight in front: "Add" and " an Edit Note" give "Add
    // an Edit Note".
    article = QStringLiteral(" an ") + word;
    owner = DialogOwner(editor);
    names.clear();
    QStringList groups;
    // GetGroupList delivers groups as well; they are dropped because entries are checked by name
    // only.
    editor.Model().GetGroupList(kind, &groups, &names);
    return true;
}

namespace {

// What the entry commands ask with.
struct TEntityWords {
    // Collect must have returned true before Ask is called, since Ask builds its title and label
    // from these fields.
    QWidget *Owner = nullptr;
    QString Word;
    QString Article;
    TWRData Kind = wrBase;
    QStringList Names;

    bool Collect(TDataEditorFrm &editor) { return CollectEntityNames(editor, Owner, Word, Article, Kind, Names); }
    // The name dialog for an entry: "Add" or "Rename" with the article form.
    bool Ask(QString &name, const char *verb) const
    {
        QString group;
        return EditEntityName(Owner, name, group, nullptr, nullptr, Word + QStringLiteral(" Name"),
                              QString::fromLatin1(verb) + Article);
    }
};

} // namespace

void cmdAddEditNoteExecute(TDataEditorFrm &editor)
{
    TEntityWords entity;
    QString name;
    // The order matters: Ask needs the words that Collect gathers, and it is skipped on a page of
    // another kind.
    if (!entity.Collect(editor) || !entity.Ask(name, "Add"))
        return;
    if (entity.Names.contains(name, Qt::CaseInsensitive))
        duplicateWarning(QStringLiteral("The %1 \"%2\" is already in use.").arg(entity.Word, name));
    else
        AppendEntry(editor.Model().Grid(ActivePageIndex(editor, entity.Kind)), name);
    refresh(editor);
}

void cmdRenameEditTextExecute(TDataEditorFrm &editor)
{
    TEntityWords entity;
    if (!entity.Collect(editor))
        return;
    const int page = ActivePageIndex(editor, entity.Kind);
    TBaseGridModel &grid = editor.Model().Grid(page);
    const int row = editor.PageGrid(page)->Row();
    // The entry commands work on the current row, so a cursor in the header or past the last row
    // ends the command before a cell is read.
    if (row < TBaseGridModel::FixedRows || row >= grid.RowCount())
        return;
    QString name = grid.CellRef(0, row);
    if (!entity.Ask(name, "Rename"))
        return;
    // Entry names live in column 0, one per row, so the row gives the position among all entries
    // of the kind. The entry itself is left out of the search and can change its case.
    if (takenElsewhere(entity.Names, name, positionAmongKind(editor.Model(), page, row))) {
        duplicateWarning(QStringLiteral("The %1 \"%2\" is already used.").arg(entity.Word, name));
    } else {
        grid.SetCells(0, row, name);
        grid.SetModified(true);
    }
    refresh(editor);
}

void cmdDeleteEditTextExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    if (page < 0 || !EditKinds.Contains(kind))
        return;
    TBaseGridModel &grid = editor.Model().Grid(page);
    const int row = editor.PageGrid(page)->Row();
    // Unlike the deletion of a column, this one has no special case for the last entry; the page
    // itself is kept.
    if (row < TBaseGridModel::FixedRows || row >= grid.RowCount())
        return;
    const QString name = grid.CellRef(0, row);
    const int answer = AskUser(TMsgDlgType::mtWarning, QStringLiteral("Deletion Warning - ") + quoted(name),
                                      QStringLiteral("Delete the %1 '%2' from the '%3' tab?")
                                          .arg(WRDataName(kind), name, editor.Model().Page(page).Caption),
                                      mbYesNo);
    if (answer != mrYes)
        return;
    grid.DeleteRow(row);
    grid.SetModified(true);
    refresh(editor);
}

// ---- Registration ----

void RegisterPageCommands()
{
    // Note and Text names share their handlers because the kind is read from the active page at
    // run time. A name here has to match its entry in the editor's command table exactly, as
    // lookups respect case.
    const struct {
        const char *Name;
        void (*Run)(TDataEditorFrm &);
    } commands[] = {
        {"cmdEditPageName", cmdEditPageNameExecute},
        {"cmdDeleteDataPage", cmdDeleteDataPageExecute},
        {"cmdAddColumn", cmdAddColumnExecute},
        {"cmdRenameColumn", cmdRenameColumnExecute},
        {"cmdDeleteColumn", cmdDeleteColumnExecute},
        {"cmdAddEditNote", cmdAddEditNoteExecute},
        {"cmdAddEditText", cmdAddEditNoteExecute},
        {"cmdRenameEditNote", cmdRenameEditTextExecute},
        {"cmdRenameEditText", cmdRenameEditTextExecute},
        {"cmdDeleteEditNote", cmdDeleteEditTextExecute},
        {"cmdDeleteEditText", cmdDeleteEditTextExecute},
        {"cmdEditTextNames", cmdEditTextNamesExecute},
        {"cmdEditColumnHeaders", cmdEditColumnsExecute},
    };
    for (const auto &command : commands)
        RegisterEditorCommand(QString::fromLatin1(command.Name), command.Run);
}

} // namespace wm
