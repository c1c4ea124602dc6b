/*
 * Turns edits of pages and names into changes of grids and data tables. A new page is first
 * proposed, then created or merged into an existing page with the help of that same proposal. For
 * name edits, CollectNameGroups reads the pages into groups, and ApplyColumnChanges or
 * ApplyEntityChanges carries the recorded changes and the groups into the data module, matching
 * objects by their old names before renaming them. ReloadKindPages looks pages up by their new
 * group names, so it expects those names to be in the data already. ApplyPercentChanges works on
 * the columns of a single percentage table.
 */
#include "dataeditor/page_edits.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/grid_loaders.h"
#include "foundation/compare_az.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace wm {

namespace {


bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The name numbered "%s%3d" with n = 1, 2, ... while taken says so.
template <typename Taken>
QString numbered(const QString &base, Taken taken)
{
    // The bare base is tried first, then numbers padded with blanks to three places: with "X" and
    // "X  1" taken the result is "X  2". Nothing but taken ends the loop, so it must accept a name
    // sooner or later.
    QString name = base;
    for (int n = 1; taken(name); ++n)
        name = base + QStringLiteral("%1").arg(n, 3);
    return name;
}

QString alreadyUsed(const QString &what, const QString &name)
{
    return QStringLiteral("The %1 \"%2\" is already used.").arg(what, name);
}

QStringList pageCaptions(const TDataEditorModel &model, TWRData kind)
{
    QStringList captions;
    for (int i = 0; i < model.PageCount(); ++i) {
        if (model.Page(i).Kind == kind)
            captions.append(model.Page(i).Caption);
    }
    return captions;
}

} // namespace

// Grid columns left of the returned index are not counted as names, so the value has to match the
// layout of the kind's grid.
int FirstValueColumn(TWRData kind)
{
    if (PointGroupedKinds.Contains(kind))
        return 1;
    return kind == wrTmInterval ? 3 : 2;
}

// For the EditKinds the names stand in column 0, one per row, and not in header cells.
int FirstGroupColumn(TWRData kind) { return EditKinds.Contains(kind) ? 0 : FirstValueColumn(kind); }

// ---- New Data Page ----

TNewPageProposal ProposeNewPage(const TDataEditorModel &model, TWRData kind, const QStringList *designNames)
{
    TNewPageProposal proposal;
    const QString display = WRDataName(kind);
    const auto pageExists = [&model, kind](const QString &name) { return model.FindDataPage(name, kind) >= 0; };
    if (kind == wrInterbed) {
        // The numbered name is appended after the lithology captions, so first() has an element
        // even when there is no lithology page.
        proposal.Names = pageCaptions(model, wrLithology);
        proposal.Names.append(numbered(display, pageExists));
        proposal.Name = proposal.Names.first();
        return proposal;
    }
    QStringList design = designNames ? *designNames : QStringList();
    if (GroupedKinds.Contains(kind) || EditKinds.Contains(kind)) {
        proposal.HasGroups = true;
        model.GetGroupList(kind, &proposal.Groups, &proposal.Columns);
        // The name has to be free among the groups too, because AddNewDataPage uses it as the page
        // caption when no group is given.
        proposal.Name = numbered(display, [&proposal](const QString &name) {
            return proposal.Groups.contains(name, Qt::CaseInsensitive) ||
                   proposal.Columns.contains(name, Qt::CaseInsensitive);
        });
        design.removeIf([&proposal](const QString &name) { return proposal.Columns.contains(name, Qt::CaseInsensitive); });
    } else {
        const QStringList captions = pageCaptions(model, kind);
        design.removeIf([&captions](const QString &name) { return captions.contains(name, Qt::CaseInsensitive); });
        proposal.Name = numbered(display, pageExists);
    }
    proposal.Names = design;
    return proposal;
}

TNewPageResult AddNewDataPage(TDataEditorModel &model, TWRData kind, const QString &name, const QString &group,
                              const TNewPageProposal &proposal)
{
    // The refusals return before the model is touched. For grouped and entity kinds the duplicate
    // check relies on proposal.Columns alone, so the proposal must describe the model as it is
    // now.
    TNewPageResult result;
    const bool grouped = GroupedKinds.Contains(kind);
    const bool entity = EditKinds.Contains(kind);
    if (grouped || entity) {
        if (proposal.Columns.contains(name, Qt::CaseInsensitive)) {
            result.Refusal = alreadyUsed(WRDataName(kind) + QStringLiteral(" Column"), name);
            return result;
        }
    } else if (model.FindDataPage(name, kind) >= 0) {
        result.Refusal = alreadyUsed(WRDataName(kind) + QStringLiteral(" data page"), name);
        return result;
    }

    // Only grouped and entity kinds can join an existing page. A group name that no page carries
    // gives -1 as well, and then becomes the caption of a new page.
    const int existing = (grouped || entity) && !group.isEmpty() ? model.FindDataPage(group, kind) : -1;
    TBaseGridModel *grid = nullptr;
    if (existing >= 0) {
        grid = &model.Grid(existing);
        if (entity)
            AppendEntry(*grid, name);
        else
            AppendValueColumn(*grid, name);
        result.Page = existing;
    } else {
        grid = &model.AddNewSheet(group.isEmpty() ? name : group, kind);
        result.Page = model.PageCount() - 1;
        // The guard lives until the end of this branch, so it spans the loader's set-up and the
        // resizing and cell writes after it.
        TBaseGridModel::TUpdate update(*grid);
        NewLoader(kind)->InitializeGrid(*grid);
        if (kind == wrInterbed) {
            grid->SetRowCount(5);
        } else if (entity) {
            grid->SetColCount(2);
            // Entries that the loader put into column 0 may already be used on other pages. Such
            // an entry gets a suffix padded to three places: "X" becomes "X_  1", or "X_  2" if
            // that is taken too.
            for (int r = TBaseGridModel::FixedRows; r < grid->RowCount(); ++r) {
                const QString entry = grid->CellRef(0, r);
                QString unique = entry;
                for (int n = 1; proposal.Columns.contains(unique, Qt::CaseInsensitive); ++n)
                    unique = entry + QStringLiteral("_%1").arg(n, 3);
                grid->SetCells(0, r, unique);
            }
        } else {
            grid->SetRowCount(11);
        }
        // The last column of the fresh grid takes the new name in its header cell, row 0.
        if (grouped)
            grid->SetCells(grid->ColCount() - 1, 0, name);
        grid->SetModified(true);
    }
    return result;
}

void AppendValueColumn(TBaseGridModel &grid, const QString &name)
{
    // The old column count is the index of the new column. Its types are copied from the column
    // before it, so the grid must have at least one column already.
    const int col = grid.ColCount();
    grid.SetColCount(col + 1);
    grid.SetColTypes(col, grid.GetColTypes(col - 1));
    grid.SetCells(col, 0, name);
    grid.SetModified(true);
}

void AppendEntry(TBaseGridModel &grid, const QString &name)
{
    // The old row count is the index of the new row, whose name belongs in column 0.
    const int row = grid.RowCount();
    grid.SetRowCount(row + 1);
    grid.SetCells(0, row, name);
    grid.SetModified(true);
}

// ---- Names of pages and columns ----

QString PageNameRefusal(const TDataEditorModel &model, int page, const QString &name)
{
    // An empty result means that the name is accepted. The page itself is left out of the
    // comparison, so it may keep its name or change only the letter case; pages of other kinds may
    // share the caption.
    const TWRData kind = model.Page(page).Kind;
    const QString what = WRDataName(kind) + QStringLiteral(" data page");
    if (sameText(name, QStringLiteral("BH Info")))
        return alreadyUsed(what, name);
    for (int i = 0; i < model.PageCount(); ++i) {
        if (i != page && model.Page(i).Kind == kind && sameText(model.Page(i).Caption, name))
            return alreadyUsed(what, name);
    }
    return {};
}

QStringList ColumnNamesOfKind(const TDataEditorModel &model, TWRData kind)
{
    // The names come from the header row, in page order and then column order, with duplicates
    // kept.
    QStringList names;
    const int first = FirstValueColumn(kind);
    for (int i = 0; i < model.PageCount(); ++i) {
        if (model.Page(i).Kind != kind)
            continue;
        const TBaseGridModel &grid = model.Grid(i);
        for (int c = first; c < grid.ColCount(); ++c)
            names.append(grid.CellRef(c, 0));
    }
    return names;
}

// ---- The group structure ----

TNameGroups CollectNameGroups(const TDataEditorModel &model, TWRData kind, int activePage, int &activeGroup)
{
    TNameGroups groups;
    std::vector<int> pages;
    const bool entity = EditKinds.Contains(kind);
    const int first = FirstGroupColumn(kind);
    for (int i = 0; i < model.PageCount(); ++i) {
        if (model.Page(i).Kind != kind)
            continue;
        TNameGroup group;
        group.Name = model.Page(i).Caption;
        // Page keeps the present caption even if Name is changed later; ReloadKindPages uses the
        // pair to find a renamed page again.
        group.Page = group.Name;
        const TBaseGridModel &grid = model.Grid(i);
        if (entity) {
            for (int r = TBaseGridModel::FixedRows; r < grid.RowCount(); ++r)
                group.Names.append(grid.CellRef(0, r));
        } else {
            for (int c = first; c < grid.ColCount(); ++c)
                group.Names.append(grid.CellRef(c, 0));
        }
        groups.push_back(std::move(group));
        pages.push_back(i);
    }
    // Indices are sorted instead of the groups, so that pages still tells which page a group came
    // from. Pages 2 and 5 with the captions "b" and "a" give the order 1, 0; with page 2 active,
    // activeGroup becomes 1. It stays -1 when the active page is of another kind.
    std::vector<int> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&groups](int a, int b) {
        return groups[size_t(a)].Name.compare(groups[size_t(b)].Name, Qt::CaseInsensitive) < 0;
    });
    TNameGroups sorted;
    activeGroup = -1;
    for (int i : order) {
        if (pages[size_t(i)] == activePage)
            activeGroup = int(sorted.size());
        sorted.push_back(std::move(groups[size_t(i)]));
    }
    return sorted;
}

namespace {

// What every name of the groups stands for once the changes are in: the object
// of the item now carrying the name, else an object of that name no item speaks
// of. Null marks a name that is to be added; a name found nowhere raises.
template <typename Object>
std::vector<std::vector<Object *>> resolveGroups(const TNameGroups &groups, const TChanges &changes,
                                                 const std::vector<Object *> &itemObjects,
                                                 const QHash<QString, Object *> &byOldName,
                                                 const QString &notFound)
{
    QHash<QString, int> itemByName;
    QSet<Object *> claimed;
    // The objects of all items are claimed, deleted and renamed ones included, so an old name no
    // longer leads to them. If A is renamed to B and the former B is deleted, the name B yields
    // the object of A, while the name A raises.
    for (int i = 0; i < changes.Count(); ++i) {
        if (itemObjects[size_t(i)])
            claimed.insert(itemObjects[size_t(i)]);
        // An edited item without an object is left out, since its null would be taken for an
        // addition. When two items carry the same current name, the first one counts.
        if (changes[i].Actn != eaDelete && (itemObjects[size_t(i)] || changes[i].Actn == eaAdd) &&
            !itemByName.contains(FoldedAZ(changes[i].CurrName())))
            itemByName.insert(FoldedAZ(changes[i].CurrName()), i);
    }
    std::vector<std::vector<Object *>> resolved(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        for (const QString &name : groups[g].Names) {
            const QString key = FoldedAZ(name);
            Object *object = nullptr;
            if (const auto it = itemByName.constFind(key); it != itemByName.constEnd()) {
                object = itemObjects[size_t(*it)];
            } else if (Object *other = byOldName.value(key); other && !claimed.contains(other)) {
                object = other;
            } else {
                throw Exception(notFound.arg(name));
            }
            // The null of an added item keeps its place in the group, and the caller replaces it
            // once the object has been created.
            resolved[g].push_back(object);
        }
    }
    return resolved;
}

} // namespace

void ApplyColumnChanges(TWRDataModule &data, TWRData kind, const TChanges &changes, const TNameGroups &groups)
{
    // This index has to be built before the renames below, as both the items and the untouched
    // group names are looked up by old name. Of several tables with the same folded name, the
    // first one found represents it.
    QHash<QString, TBaseDataList *> byOldName;
    for (TBaseDataList *table : data.FindDataLists(TWRDataSet{kind})) {
        const QString key = FoldedAZ(table->TableName);
        if (!byOldName.contains(key))
            byOldName.insert(key, table);
    }
    std::vector<TBaseDataList *> itemTables(size_t(changes.Count()), nullptr);
    QSet<TBaseDataList *> taken;
    for (int i = 0; i < changes.Count(); ++i) {
        if (changes[i].Actn == eaAdd)
            continue;
        TBaseDataList *table = byOldName.value(FoldedAZ(changes[i].Name));
        // A table answers to one item only. A second item with the same old name keeps a null
        // pointer, and its edit or deletion then does nothing.
        if (table && !taken.contains(table)) {
            itemTables[size_t(i)] = table;
            taken.insert(table);
        }
    }
    // The items are resolved by the names they had when editing started.
    std::vector<std::vector<TBaseDataList *>> members =
        resolveGroups(groups, changes, itemTables, byOldName, QStringLiteral("The column \"%1\" was not found."));

    // Nothing has changed so far; from here on nothing can fail.
    for (int i = 0; i < changes.Count(); ++i) {
        const TItemInfo &item = changes[i];
        TBaseDataList *table = itemTables[size_t(i)];
        // The extracted table is destroyed at once, because gone ends with the statement. Its
        // pointer stays in itemTables and byOldName but must not be followed any more; members
        // cannot hold it, since resolveGroups passes over deleted items.
        if (item.Actn == eaEdit && table)
            table->TableName = item.CurrName();
        else if (item.Actn == eaDelete && table)
            std::unique_ptr<TBaseDataList> gone = data.Extract(table);
    }
    QHash<QString, TBaseDataList *> newTables;
    for (int i = 0; i < changes.Count(); ++i) {
        const TItemInfo &item = changes[i];
        if (item.Actn != eaAdd)
            continue;
        // Ownership goes to data, so the pointer is fetched back through the index that Add
        // returns.
        TBaseDataList *table = data.Items(data.Add(NewDataList(kind, item.CurrName(), QString())));
        newTables.insert(FoldedAZ(item.CurrName()), table);
    }
    // The remaining nulls stand for added names. An added table that no group lists is not given a
    // group name here and keeps the place it got from Add.
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t n = 0; n < members[g].size(); ++n) {
            if (!members[g][n])
                members[g][n] = newTables.value(FoldedAZ(groups[g].Names.at(qsizetype(n))));
        }
    }

    // Every group's tables take its name and its order, within the places they
    // hold in the data set's list.
    std::vector<TBaseDataList *> order;
    order.reserve(size_t(data.Count()));
    std::unordered_map<const TBaseDataList *, int> place;
    for (int i = 0; i < data.Count(); ++i) {
        order.push_back(data.Items(i));
        place.emplace(order.back(), i);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        std::vector<TBaseDataList *> tables;
        std::vector<int> places;
        for (TBaseDataList *table : members[g]) {
            // A table listed twice would contribute its place twice, and another table of the
            // group could then be overwritten in order and lost.
            if (!table || std::find(tables.begin(), tables.end(), table) != tables.end())
                continue;
            table->GroupName = groups[g].Name;
            tables.push_back(table);
            places.push_back(place.at(table));
        }
        // If a group lists the tables from places 7, 2 and 5 in that order, the sorted places 2, 5
        // and 7 are handed out in turn: the table from 7 goes to 2, the one from 2 to 5, the one
        // from 5 to 7. Tables outside the group do not move.
        std::sort(places.begin(), places.end());
        for (size_t t = 0; t < tables.size(); ++t) {
            order[size_t(places[t])] = tables[t];
            // Kept in step with order, because a later group may list the same table and must find
            // its current place. The name of that later group then prevails.
            place[tables[t]] = places[t];
        }
    }
    // The list is emptied and refilled in the new order, with owned keeping the tables alive in
    // between. Each table must occur in order exactly once, or target.at would throw halfway
    // through.
    std::vector<std::unique_ptr<TBaseDataList>> owned(order.size());
    std::unordered_map<const TBaseDataList *, size_t> target;
    for (size_t i = 0; i < order.size(); ++i)
        target.emplace(order[i], i);
    // Extracting from the end leaves the indices of the tables still to come unchanged.
    for (int i = data.Count() - 1; i >= 0; --i) {
        std::unique_ptr<TBaseDataList> table = data.Extract(i);
        owned[target.at(table.get())] = std::move(table);
    }
    for (auto &table : owned)
        data.Add(std::move(table));
}

void ApplyEntityChanges(TWRDataModule &data, TWRData kind, const TChanges &changes, const TNameGroups &groups)
{
    // The entries are rows of a single list, the first one of the kind without a table name. If
    // there is none, the exception comes before any change.
    TBaseDataList *list = nullptr;
    for (TBaseDataList *table : data.FindDataLists(TWRDataSet{kind})) {
        if (table->TableName.isEmpty()) {
            list = table;
            break;
        }
    }
    if (!list)
        throw Exception(QStringLiteral("There is no list of \"%1\"").arg(WRDataName(kind)));
    QHash<QString, TEditData *> byOldName;
    for (const auto &row : list->Rows()) {
        // Rows that are not TEditData are passed over and take no part in the matching.
        auto *entry = dynamic_cast<TEditData *>(row.get());
        if (entry && !byOldName.contains(FoldedAZ(entry->FieldName)))
            byOldName.insert(FoldedAZ(entry->FieldName), entry);
    }
    std::vector<TEditData *> itemEntries(size_t(changes.Count()), nullptr);
    QSet<TEditData *> taken;
    for (int i = 0; i < changes.Count(); ++i) {
        if (changes[i].Actn == eaAdd)
            continue;
        TEditData *entry = byOldName.value(FoldedAZ(changes[i].Name));
        // As with the columns, an entry belongs to the first item that names it; later items with
        // the same old name have no effect on it.
        if (entry && !taken.contains(entry)) {
            itemEntries[size_t(i)] = entry;
            taken.insert(entry);
        }
    }
    // This can raise for an unknown name, so it has to stay ahead of the loop that renames, adds
    // and deletes.
    std::vector<std::vector<TEditData *>> members = resolveGroups(
        groups, changes, itemEntries, byOldName, QStringLiteral("The Entity name \"%1\" was not found."));

    QSet<const TBaseData *> deleted;
    QHash<QString, TEditData *> newEntries;
    for (int i = 0; i < changes.Count(); ++i) {
        const TItemInfo &item = changes[i];
        TEditData *entry = itemEntries[size_t(i)];
        if (item.Actn == eaEdit && entry) {
            entry->FieldName = item.CurrName();
        } else if (item.Actn == eaDelete && entry) {
            // Deleted entries are only noted here and removed in one sweep afterwards, so the row
            // numbers need not be known in this loop.
            deleted.insert(entry);
        } else if (item.Actn == eaAdd) {
            auto fresh = std::make_unique<TEditData>(QString(), item.CurrName(), QString(), 0);
            // The pointer is noted before the move, after which fresh is empty.
            newEntries.insert(FoldedAZ(item.CurrName()), fresh.get());
            list->AddData(std::move(fresh));
        }
    }
    if (!deleted.isEmpty()) {
        // Going backwards, removing row r does not shift the rows still to be checked.
        for (int r = list->Count() - 1; r >= 0; --r) {
            if (deleted.contains(list->GetData(r)))
                list->DeleteData(r);
        }
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t n = 0; n < members[g].size(); ++n) {
            TEditData *entry = members[g][n];
            if (!entry)
                entry = newEntries.value(FoldedAZ(groups[g].Names.at(qsizetype(n))));
            if (!entry)
                continue;
            // The group order is stored in the entries and their rows stay where they are: a group
            // of three gets Order 0, 1 and 2. An entry listed more than once keeps the values
            // written last.
            entry->Group = groups[g].Name;
            entry->Order = qint32(n);
        }
    }
}

void ApplyPercentChanges(TPercentDataList &table, const TChanges &changes)
{
    // The work runs on column indices: match items to the old columns, rename, delete, add, then
    // exchange the columns into item order. The copy keeps the old names, and the old column count
    // still holds after columns have gone.
    const QStringList before = table.Fields;
    const int columns = int(before.size());
    // Per item the column it names (-1: added, or not found).
    std::vector<int> source(size_t(changes.Count()), -1);
    std::vector<bool> taken(size_t(columns), false);
    for (int i = 0; i < changes.Count(); ++i) {
        if (changes[i].Actn == eaAdd)
            continue;
        for (int c = 0; c < columns; ++c) {
            // With two columns named "A" and two items of that old name, the first item takes the
            // left column and the second the right one.
            if (!taken[size_t(c)] && SameTextAZ(before.at(c), changes[i].Name)) {
                source[size_t(i)] = c;
                taken[size_t(c)] = true;
                break;
            }
        }
    }

    // Columns by identity: the old ones 0..columns-1, the added ones after them.
    std::vector<int> wanted;
    std::vector<int> doomed;
    for (int i = 0; i < changes.Count(); ++i) {
        const TItemInfo &item = changes[i];
        const int c = source[size_t(i)];
        if (item.Actn == eaDelete) {
            if (c >= 0)
                doomed.push_back(c);
        } else if (item.Actn == eaEdit && c >= 0) {
            // Renaming happens before any deletion, while c is still the column's index in the
            // table.
            table.Fields[c] = item.CurrName();
        }
    }
    // Sorting through reverse iterators gives descending order, so each DeleteCol acts on an index
    // that the deletions before it, all further right, have not shifted.
    std::sort(doomed.rbegin(), doomed.rend());
    // Where each old column stands once the deleted ones are gone; -1 when deleted.
    std::vector<int> at(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        at[size_t(c)] = c;
    // With five columns and 3 and 1 doomed, at ends as 0, -1, 1, -1, 2: the old column 4 moves to
    // 3 after the first deletion and to 2 after the second.
    for (int c : doomed) {
        table.DeleteCol(c);
        at[size_t(c)] = -1;
        for (int d = c + 1; d < columns; ++d) {
            if (at[size_t(d)] >= 0)
                --at[size_t(d)];
        }
    }
    // Adding waits until the deletions are done, because a later deletion could shift the index
    // that AddCol returns. The list wanted then holds present column indices in item order.
    for (int i = 0; i < changes.Count(); ++i) {
        const TItemInfo &item = changes[i];
        const int c = source[size_t(i)];
        if (item.Actn == eaAdd) {
            wanted.push_back(table.AddCol(item.CurrName()));
        } else if (item.Actn != eaDelete && c >= 0) {
            wanted.push_back(at[size_t(c)]);
        }
    }
    // Which column stands where: exchange each wanted column into its place.
    const int count = int(table.Fields.size());
    std::vector<int> column(static_cast<size_t>(count));  // position -> column identity (its index after adds)
    std::vector<int> position(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p) {
        column[size_t(p)] = p;
        position[size_t(p)] = p;
    }
    // Places left of p are settled. For columns A B C and wanted 2, 0, 1 the first exchange gives
    // C B A and the second C A B, after which the last column is already in place. Columns that no
    // item speaks of end up behind the wanted ones.
    for (int p = 0; p < int(wanted.size()); ++p) {
        const int from = position[size_t(wanted[size_t(p)])];
        if (from == p)
            continue;
        table.ExchangeCol(from, p);
        // Read before the swap, since it identifies the column that moves to from and whose
        // position must be updated.
        const int displaced = column[size_t(p)];
        std::swap(column[size_t(p)], column[size_t(from)]);
        position[size_t(displaced)] = from;
        position[size_t(wanted[size_t(p)])] = p;
    }
}

// ---- Pages ----

int ReloadKindPages(TDataEditorModel &model, TWRData kind, const TNameGroups &groups, const QString &active)
{
    struct TSlot {
        const TBaseGridModel *Grid;  // a page of another kind
        QString Caption;             // a page of the kind
    };
    // The page order is noted before the reload. Pages of other kinds keep their grids and are
    // known by pointer; those of this kind get new grids, so only the caption can lead to their
    // successors.
    std::vector<TSlot> before;
    for (int i = 0; i < model.PageCount(); ++i) {
        const TDataPage &page = model.Page(i);
        before.push_back(page.Kind == kind ? TSlot{nullptr, page.Caption} : TSlot{page.Grid.get(), QString()});
    }
    model.RemoveDataPages(kind);
    model.LoadEditor(kind);

    std::vector<const TBaseGridModel *> target;
    std::vector<bool> placed(size_t(model.PageCount()), false);
    // Ignores -1 and pages already taken, so a page enters target once even if several old
    // captions lead to it.
    auto take = [&](int index) {
        if (index >= 0 && !placed[size_t(index)]) {
            placed[size_t(index)] = true;
            target.push_back(model.Page(index).Grid.get());
        }
    };
    for (const TSlot &slot : before) {
        if (slot.Grid) {
            take(model.IndexOfGrid(slot.Grid));
            continue;
        }
        QString caption = slot.Caption;
        // A page "Old" whose group is now named "New" is looked up as "New". A caption without a
        // matching group is looked up unchanged, and a page that no longer exists simply drops
        // out.
        for (const TNameGroup &group : groups) {
            if (sameText(group.Page, slot.Caption)) {
                caption = group.Name;
                break;
            }
        }
        take(model.FindDataPage(caption, kind));
    }
    // Pages that no old slot led to, such as those of new groups, follow at the end, which makes
    // target cover the whole model.
    for (int i = 0; i < model.PageCount(); ++i)
        take(i);
    // Grids are tracked by pointer because each MovePage shifts page indices. Places before i are
    // final, so from is never smaller than i.
    for (int i = 0; i < int(target.size()); ++i) {
        const int from = model.IndexOfGrid(target[size_t(i)]);
        if (from != i)
            model.MovePage(from, i);
    }
    // The search runs on the reloaded pages, so active has to be the new caption; -1 also results
    // when no page carries it.
    return active.isEmpty() ? -1 : model.FindDataPage(active, kind);
}

} // namespace wm
