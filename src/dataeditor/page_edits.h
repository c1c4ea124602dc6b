#pragma once
// The data editor's page, column and entity commands apart from their dialogs:
// the names proposed for a new page and what the chosen name does, the checks of
// page and column names, and the application of the changes the Choices dialog
// and the pattern percentage editor record, to the data set and back to the pages.
//
// Applying resolves every recorded item to its table, entry or column by the name
// it had when editing started before anything is renamed, added or deleted, so
// names handed round in a circle (A to B and B to A) swap the data with them.
#include "data/data_defs.h"
#include "dataeditor/item_changes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wm {

class TBaseGridModel;
class TDataEditorModel;
class TPercentDataList;
class TWRDataModule;

// The first column that names a table on a grouped or Percent page: 1 on the
// point kinds, else 2. Used by the column commands.
int FirstValueColumn(TWRData kind);
// The first column the Choices dialog lists: 1 on the point kinds, 3 on Time Data,
// 2 on the other grouped kinds.
int FirstGroupColumn(TWRData kind);

// ---- New Data Page ----

// What "New Data Page ..." asks with: the proposed name, the design names to
// offer, and, for grouped and entity kinds, the groups (the kind's pages) with the
// column or entry names already used.
struct TNewPageProposal {
    QString Name;
    QStringList Names;  // offered in the name box; empty for none
    bool HasGroups = false;
    QStringList Groups;
    QStringList Columns;
};

// The proposal for a new page of the kind; designNames are the names the open
// design uses for the kind (null without a design).
TNewPageProposal ProposeNewPage(const TDataEditorModel &model, TWRData kind, const QStringList *designNames);

// The outcome of an accepted "New Data Page ..." choice.
struct TNewPageResult {
    // The duplicate warning's text when the name is refused (nothing changed).
    QString Refusal;
    // The page the name went to (a new page or an existing group's); -1 when refused.
    int Page = -1;
};

// Adds what the user chose: a column (grouped) or an entry (entity) to the page of
// an existing group, else a new page named after the group, or after the name
// when no group was given. Marks the page modified.
TNewPageResult AddNewDataPage(TDataEditorModel &model, TWRData kind, const QString &name, const QString &group,
                              const TNewPageProposal &proposal);

// A value column at the right of a grouped page, typed like the one before it and
// titled name; the page is marked modified.
void AppendValueColumn(TBaseGridModel &grid, const QString &name);
// An entry named name in a new row at the bottom of an entity page, marked modified.
void AppendEntry(TBaseGridModel &grid, const QString &name);

// ---- Names of pages and columns ----

// Why the page may not take the name; empty when it may. "BH Info" (any case) is
// the header page's; another page of the same kind may not have it (letter case
// ignored); a change of letter case of the page's own name is allowed.
QString PageNameRefusal(const TDataEditorModel &model, int page, const QString &name);

// The column headers of every page of the kind from its first value column on.
QStringList ColumnNamesOfKind(const TDataEditorModel &model, TWRData kind);

// ---- The group structure of the Choices dialog ----

struct TNameGroup {
    QString Name;
    QStringList Names;
    // The caption of the page the group was read from; empty for a group added
    // while editing. Renaming the group keeps it.
    QString Page;
};
using TNameGroups = std::vector<TNameGroup>;

// The groups of the kind's pages, sorted by name, each with its column headers
// from FirstGroupColumn on (grouped kinds) or its entry names (entity kinds).
// activeGroup is set to the index of the group of page activePage; -1 when that
// page is not one of them.
TNameGroups CollectNameGroups(const TDataEditorModel &model, TWRData kind, int activePage, int &activeGroup);

// The Choices dialog's changes applied to the tables of a grouped kind: tables
// renamed, added and deleted, each group's tables given its name and put in its
// order within the places they hold in the data set. Throws Exception "The column
// "%s" was not found." for a group name without a table, before anything changed.
void ApplyColumnChanges(TWRDataModule &data, TWRData kind, const TChanges &changes, const TNameGroups &groups);

// The same for the entries of the Edit Note or Edit Text table: entries renamed,
// added (with an empty text) and deleted, then every group's entries given its name
// and their place in it as Order. Throws Exception "There is no list of "%s"" when
// the data set has no such table and "The Entity name "%s" was not found." for a
// group name without an entry, before anything changed.
void ApplyEntityChanges(TWRDataModule &data, TWRData kind, const TChanges &changes, const TNameGroups &groups);

// The pattern percentage editor's changes applied to a Percent table: columns
// renamed, added and deleted, then put in the order of the records with their
// values. A column no record names keeps its values after the named ones.
void ApplyPercentChanges(TPercentDataList &table, const TChanges &changes);

// The kind's pages built again from the data set where they stood: the pages of
// the groups keep the places of the pages they were read from; pages of new groups
// come last. Returns the index of the page named active of the kind, or -1.
int ReloadKindPages(TDataEditorModel &model, TWRData kind, const TNameGroups &groups, const QString &active);

} // namespace wm
