/*
 * Checks how edits to the names of pages, columns and entries are recorded, and what they do to
 * the data set and the editor's pages. The first tests cover the change records on their own, the
 * next ones the proposing, adding and refusing of pages on a loaded model. The tests of applied
 * changes load a data set, save the editor back into it, collect the names by group, edit records
 * and groups side by side, and apply both to the data set. The records say what happens to a name,
 * the groups where it stands afterwards; some tests then rebuild the pages to see the result in
 * the grid. The percentage tests need no model and apply records straight to one table.
 */
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/data_editor_model.h"
#include "dataeditor/item_changes.h"
#include "dataeditor/page_edits.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace wm {
namespace {

// ---- Change records ----

TEST(ItemChanges, SetActnKeepsTheFirstActionUnlessDeleting)
{
    // An item without an action takes whatever is asked, and a deletion replaces any action.
    // Otherwise the first action stays: an added item that is then edited is still an add, because
    // the data set holds nothing yet that could be renamed.
    const struct {
        TEditActn Before, Asked, After;
    } cases[] = {
        {eaNone, eaEdit, eaEdit},     {eaNone, eaAdd, eaAdd},      {eaNone, eaDelete, eaDelete},
        {eaAdd, eaEdit, eaAdd},       {eaAdd, eaDelete, eaDelete}, {eaEdit, eaEdit, eaEdit},
        {eaEdit, eaAdd, eaEdit},      {eaEdit, eaDelete, eaDelete}, {eaDelete, eaEdit, eaDelete},
    };
    for (const auto &c : cases) {
        TItemInfo item(QStringLiteral("Gamma"), c.Before);
        item.SetActn(c.Asked);
        EXPECT_EQ(item.Actn, c.After) << c.Before << " asked " << c.Asked;
    }
    // The current name is the original one until Edit is filled, so a renamed item is found under
    // its new name and no longer under the old one.
    TItemInfo item(QStringLiteral("Gamma"), eaNone);
    EXPECT_EQ(item.CurrName(), "Gamma");
    item.Edit = QStringLiteral("GR");
    EXPECT_EQ(item.CurrName(), "GR");
}

// Two ways of counting are compared here: the item index runs over all the records, the Lb index
// only over those shown. They drift apart after the first deleted record unless IncludeDeletes is
// set.
TEST(ItemChanges, LookUpsSkipDeletedItemsUnlessIncluded)
{
    // Sand, Silt (deleted), Clay renamed Shale, Silt added again.
    TChanges changes;
    changes.Add(TItemInfo(QStringLiteral("Sand"), eaNone));
    changes.Add(TItemInfo(QStringLiteral("Silt"), eaDelete));
    TItemInfo clay(QStringLiteral("Clay"), eaEdit);
    clay.Edit = QStringLiteral("Shale");
    changes.Add(clay);
    changes.Add(TItemInfo(QStringLiteral("Silt"), eaAdd));

    // Without deleted items "silt" passes over record 1 and finds the added one at 3, which is
    // shown at 2 because the deleted record takes no place. With them the first match wins, record
    // 1. "Clay" is not found, since that record now goes by Shale.
    const struct {
        bool Include;
        const char *Name;
        int Index, LbIndex;
    } names[] = {
        {false, "silt", 3, 2}, {true, "SILT", 1, 1},   {false, "shale", 2, 1}, {false, "Clay", -1, -1},
        {true, "Sand", 0, 0},  {false, "Gravel", -1, -1},
    };
    for (const auto &c : names) {
        changes.IncludeDeletes = c.Include;
        EXPECT_EQ(changes.IndexOfName(QString::fromLatin1(c.Name)), c.Index) << c.Name << c.Include;
        EXPECT_EQ(changes.LbItemIndexOfName(QString::fromLatin1(c.Name)), c.LbIndex) << c.Name << c.Include;
    }
    // The way back from a shown row to its record: row 1 is record 2, as record 1 is deleted and
    // hidden. Three records are shown, so row 3 lies past the end and gives -1, as a negative row
    // does; with deletions included row 3 is record 3 and row 4 is the first one outside.
    const struct {
        bool Include;
        int Lb, Item;
    } rows[] = {{false, 0, 0}, {false, 1, 2}, {false, 2, 3}, {false, 3, -1}, {false, -1, -1},
                {true, 1, 1},  {true, 3, 3},  {true, 4, -1}};
    for (const auto &c : rows) {
        changes.IncludeDeletes = c.Include;
        EXPECT_EQ(changes.ItemIndexOfLbIndex(c.Lb), c.Item) << c.Lb << c.Include;
    }
    changes.IncludeDeletes = false;
    EXPECT_EQ(changes.ShownCount(), 3);
}

TEST(ItemChanges, ReservedColumnNamesIgnoreCase)
{
    for (const char *name : {"depth", "TOP", "Base", "sample date", "Sample Date"})
        EXPECT_TRUE(IsReservedColumnName(QString::fromLatin1(name))) << name;
    // Only the letter case is forgiven. A trailing blank, a digit more or half of a two-word title
    // makes a different name, and an empty name is not reserved.
    for (const char *name : {"Depth2", "Top ", "Sample", "Gamma", ""})
        EXPECT_FALSE(IsReservedColumnName(QString::fromLatin1(name))) << name;
}

// ---- The editor model with pages ----

TFloatValue num(double v)
{
    TFloatValue cell;
    cell.SetValue(v, fkReal);
    cell.Decimals = -1;
    return cell;
}

// Depths count up from 1 in every table, so tables of one group meet on the same grid rows. The
// values 5 and 6 stand at depths 1 and 2, which are rows 1 and 2 below the titles.
void addPoints(TWRDataModule &data, const QString &name, const QString &group, std::initializer_list<double> values)
{
    TBaseDataList *table = data.AddNewList(name, group, wrPoint);
    double depth = 1;
    for (double v : values) {
        auto row = std::make_unique<TPointData>();
        row->Depth = num(depth++);
        row->Value = num(v);
        table->AddData(std::move(row));
    }
}

// The list itself is asked for with a blank name and group. The page an entry appears on comes
// from the group in the entry, which is how the tests find the page "Site".
void addEntry(TWRDataModule &data, TWRData kind, const QString &group, const QString &name, const QString &text, int order)
{
    data.AddNewList(QString(), QString(), kind)->AddData(std::make_unique<TEditData>(group, name, text, order));
}

// Rows become intervals of length one, 0 to 1, then 1 to 2 and so on. Values are pushed in the
// order of the columns, so the value at an index belongs to the column at that index. The table
// stays owned by the data set, which must outlive the returned reference.
TPercentDataList &addPercent(TWRDataModule &data, const QString &name, const QStringList &columns,
                             std::initializer_list<std::initializer_list<double>> rows)
{
    auto &table = dynamic_cast<TPercentDataList &>(*data.AddNewList(name, QString(), wrPercentage));
    for (const QString &c : columns)
        table.AddCol(c);
    double top = 0;
    for (auto values : rows) {
        auto row = std::make_unique<TPercentData>(0);
        row->Top = num(top);
        row->Base = num(top + 1);
        top += 1;
        for (double v : values)
            row->Values.Values.push_back(num(v));
        table.AddData(std::move(row));
    }
    return table;
}

// The values of a point table by name, in row order.
std::vector<double> pointValues(const TWRDataModule &data, const QString &name)
{
    std::vector<double> values;
    // The search is limited to point tables, which is what allows the static_cast of the rows
    // below. A missing table gives an empty list, so a comparison fails instead of a null pointer
    // being followed.
    const TBaseDataList *table = data.FindDataList(name, TWRDataSet{wrPoint});
    if (!table)
        return values;
    for (const auto &row : table->Rows())
        values.push_back(static_cast<const TPointData &>(*row).Value.Value);
    return values;
}

// The names come in the order in which the data set returns its tables. The tests compare that
// order too, so the list must not be sorted here.
QStringList tableNames(const TWRDataModule &data, TWRData kind)
{
    QStringList names;
    for (const TBaseDataList *table : data.FindDataLists(TWRDataSet{kind}))
        names << table->GroupName + QLatin1Char('/') + table->TableName;
    return names;
}

// The kind is part of the text because pages of different kinds may share a caption, as a
// lithology and a symbol page named "Weathered" do in one of the tests.
QStringList captions(const TDataEditorModel &model)
{
    QStringList list;
    for (int i = 0; i < model.PageCount(); ++i)
        list << WRDataName(model.Page(i).Kind) + QLatin1Char(':') + model.Page(i).Caption;
    return list;
}

class PageEdits : public ::testing::Test {
protected:
    // The model takes over the data set, so a test's own pointer is null after this call and the
    // tables are reached through model.WrData.
    void load(std::unique_ptr<TWRDataModule> data)
    {
        model.WrData = std::move(data);
        model.LoadEditor(NoJobFeedback());
    }
    // Declared ahead of the model, so the settings are in place before the model is built and are
    // released after it is gone.
    test::ScopedSettings settings;
    TDataEditorModel model;
};

TEST_F(PageEdits, NewPageProposalsNumberTakenNamesAndOfferTheLithologyCaptions)
{
    auto data = std::make_unique<TWRDataModule>();
    addPoints(*data, QStringLiteral("Gamma"), QStringLiteral("Point Data"), {1});
    data->AddNewList(QStringLiteral("Lithology"), QString(), wrLithology);
    data->AddNewList(QStringLiteral("Weathered"), QString(), wrLithology);
    addEntry(*data, wrText, QStringLiteral("Site"), QStringLiteral("Edit Text"), QString(), 0);
    load(std::move(data));
    const QStringList design{QStringLiteral("Gamma"), QStringLiteral("Sonic"), QStringLiteral("Weathered"),
                             QStringLiteral("Deep")};
    // Taken names count per kind: Gamma is dropped for points, where it is a column, but still
    // offered for intervals. Likewise Weathered is dropped only for lithology, where a page has
    // that caption.
    const struct {
        TWRData Kind;
        const char *Name;
        QStringList Names;
        bool Groups;
    } cases[] = {
        // The group page "Point Data" numbers the name; Gamma is a column already.
        {wrPoint, "Point Data  1", {"Sonic", "Weathered", "Deep"}, true},
        {wrInterval, "Interval Data", {"Gamma", "Sonic", "Weathered", "Deep"}, true},
        // A page caption drops the design name of a single kind.
        {wrLithology, "Lithology  1", {"Gamma", "Sonic", "Deep"}, false},
        // The entry "Edit Text" numbers the name of a new Edit Text page.
        {wrText, "Edit Text  1", {"Gamma", "Sonic", "Weathered", "Deep"}, true},
        {wrInterbed, "Lithology", {"Lithology", "Weathered", "Interbed"}, false},
    };
    for (const auto &c : cases) {
        // Interbed is asked without design names, so its whole list comes from the captions of the
        // lithology pages, followed by its own default name.
        const TNewPageProposal proposal = ProposeNewPage(model, c.Kind, c.Kind == wrInterbed ? nullptr : &design);
        EXPECT_EQ(proposal.Name, c.Name) << int(c.Kind);
        EXPECT_EQ(proposal.Names, c.Names) << int(c.Kind);
        EXPECT_EQ(proposal.HasGroups, c.Groups) << int(c.Kind);
    }
    // Without design names a symbol page has nothing to offer: the lithology captions are not
    // proposed for every kind.
    EXPECT_TRUE(ProposeNewPage(model, wrSymbol, nullptr).Names.isEmpty());
}

TEST_F(PageEdits, NewPageChoicesAddColumnsEntriesOrPagesAndRefuseDuplicates)
{
    auto data = std::make_unique<TWRDataModule>();
    addPoints(*data, QStringLiteral("Gamma"), QStringLiteral("Point Data"), {5, 6});
    data->AddNewList(QStringLiteral("Lithology"), QString(), wrLithology);
    addEntry(*data, wrText, QStringLiteral("Site"), QStringLiteral("Item 1"), QStringLiteral("x"), 0);
    load(std::move(data));

    // A column into the existing group: the rows stay.
    TNewPageProposal point = ProposeNewPage(model, wrPoint, nullptr);
    // The group is given in other letters than the page's caption and still finds it, so Sonic
    // becomes a column there and no second page appears. The three columns are the depth, Gamma
    // and Sonic.
    TNewPageResult result = AddNewDataPage(model, wrPoint, QStringLiteral("Sonic"), QStringLiteral("point data"), point);
    ASSERT_EQ(result.Page, model.FindDataPage(QStringLiteral("Point Data"), wrPoint));
    const TBaseGridModel &points = model.Grid(result.Page);
    EXPECT_EQ(points.ColCount(), 3);
    EXPECT_EQ(points.Cells(2, 0), "Sonic");
    EXPECT_EQ(points.Cells(1, 2), "6");
    EXPECT_TRUE(points.Modified());
    // A column name already used anywhere of the kind is refused.
    point = ProposeNewPage(model, wrPoint, nullptr);
    result = AddNewDataPage(model, wrPoint, QStringLiteral("gamma"), QString(), point);
    EXPECT_EQ(result.Refusal, "The Point Data Column \"gamma\" is already used.");
    EXPECT_EQ(result.Page, -1);

    // A single kind refuses a page name of its kind.
    const int pages = model.PageCount();
    result = AddNewDataPage(model, wrLithology, QStringLiteral("Lithology"), QString(),
                            ProposeNewPage(model, wrLithology, nullptr));
    EXPECT_EQ(result.Refusal, "The Lithology data page \"Lithology\" is already used.");
    EXPECT_EQ(model.PageCount(), pages);
    result = AddNewDataPage(model, wrLithology, QStringLiteral("Upper"), QString(),
                            ProposeNewPage(model, wrLithology, nullptr));
    // The count taken before the additions is also the index of the next page: the refused name
    // left the count alone, and the new page goes to the end.
    ASSERT_EQ(result.Page, pages);
    EXPECT_EQ(model.Grid(result.Page).RowCount(), 11);
    EXPECT_EQ(model.Page(result.Page).Caption, "Upper");

    // A new point group: the page is named after the group, its column after the name.
    result = AddNewDataPage(model, wrPoint, QStringLiteral("Caliper"), QStringLiteral("Tools"),
                            ProposeNewPage(model, wrPoint, nullptr));
    // The page number is only checked for being valid, as it is used as an index in the lines that
    // follow. The new column is looked for at the right end of the grid, whatever columns come
    // before it.
    ASSERT_GE(result.Page, 0);
    EXPECT_EQ(model.Page(result.Page).Caption, "Tools");
    EXPECT_EQ(model.Grid(result.Page).Cells(0, 0), "Depth");
    EXPECT_EQ(model.Grid(result.Page).Cells(model.Grid(result.Page).ColCount() - 1, 0), "Caliper");

    // A new Edit Text page: its default entries made unique against the used ones.
    result = AddNewDataPage(model, wrText, QStringLiteral("Site 2"), QString(), ProposeNewPage(model, wrText, nullptr));
    ASSERT_GE(result.Page, 0);
    const TBaseGridModel &texts = model.Grid(result.Page);
    EXPECT_EQ(texts.ColCount(), 2);
    // Item 1 is already an entry of the group Site, so the default is numbered even though it
    // lands on another page: entry names are unique across the kind, not just within a page. Item
    // 2 and Item 4 are free and stay as they are.
    EXPECT_EQ(texts.Cells(0, 1), "Item 1_  1");
    EXPECT_EQ(texts.Cells(0, 2), "Item 2");
    EXPECT_EQ(texts.Cells(0, 4), "Item 4");
    // An entry into an existing entity group is a row at the bottom.
    result = AddNewDataPage(model, wrText, QStringLiteral("Client"), QStringLiteral("Site"),
                            ProposeNewPage(model, wrText, nullptr));
    const TBaseGridModel &site = model.Grid(model.FindDataPage(QStringLiteral("Site"), wrText));
    EXPECT_EQ(site.Cells(0, site.RowCount() - 1), "Client");
}

TEST_F(PageEdits, PageNamesOfTheSameKindAndTheHeaderPageAreRefused)
{
    auto data = std::make_unique<TWRDataModule>();
    data->AddNewList(QStringLiteral("Lithology"), QString(), wrLithology);
    data->AddNewList(QStringLiteral("Weathered"), QString(), wrLithology);
    data->AddNewList(QStringLiteral("Weathered"), QString(), wrSymbol);
    load(std::move(data));
    const int lithology = model.FindDataPage(QStringLiteral("Lithology"), wrLithology);
    // An empty refusal means the name may be used. The header page's name is refused in any letter
    // case although no table of this set bears it.
    const struct {
        const char *Name;
        const char *Refusal;
    } cases[] = {
        {"WEATHERED", "The Lithology data page \"WEATHERED\" is already used."},
        {"bh info", "The Lithology data page \"bh info\" is already used."},
        {"BH Info", "The Lithology data page \"BH Info\" is already used."},
        {"LITHOLOGY", ""},  // its own name in other letters
        {"Symbol", ""},
        {"Fresh", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageNameRefusal(model, lithology, QString::fromLatin1(c.Name)), c.Refusal) << c.Name;
    // The name of a page of another kind is free.
    EXPECT_EQ(PageNameRefusal(model, model.FindDataPage(QStringLiteral("Weathered"), wrSymbol),
                              QStringLiteral("lithology")),
              "");
}

// ---- Applying the Choices dialog's changes ----

// A point page "Logs" with the columns A, B and C and a page "Other" with D, in
// either order of the tables in the data set.
std::unique_ptr<TWRDataModule> lettersSet(bool bFirst)
{
    // The second value of each column is ten times its first, so a pair tells where it came from:
    // 2 and 20 began as B, whatever the column is called later. The flag only decides whether B's
    // table stands before or after A's.
    auto data = std::make_unique<TWRDataModule>();
    if (bFirst)
        addPoints(*data, QStringLiteral("B"), QStringLiteral("Logs"), {2, 20});
    addPoints(*data, QStringLiteral("A"), QStringLiteral("Logs"), {1, 10});
    if (!bFirst)
        addPoints(*data, QStringLiteral("B"), QStringLiteral("Logs"), {2, 20});
    addPoints(*data, QStringLiteral("C"), QStringLiteral("Logs"), {3, 30});
    data->AddNewList(QStringLiteral("Lithology"), QString(), wrLithology);
    addPoints(*data, QStringLiteral("D"), QStringLiteral("Other"), {4, 40});
    return data;
}

// Records follow the groups and the names in them, one after the other, so Logs with A, B, C and
// Other with D give the records 0 to 3, none of them changed yet.
TChanges itemsOf(const TNameGroups &groups)
{
    TChanges changes;
    for (const TNameGroup &g : groups)
        for (const QString &n : g.Names)
            changes.Add(TItemInfo(n, eaNone));
    return changes;
}

// Renames through the records as the dialog does: the item of the current name
// takes the new one, and so does the first such name in the groups.
void rename(TChanges &changes, TNameGroups &groups, const QString &from, const QString &to)
{
    // The record is looked up by its current name, which is why a chain of renames works: after A
    // has become Tmp, a search for A can no longer hit that record. A failed assertion leaves this
    // helper only, not the test that called it.
    const int item = changes.IndexOfName(from);
    ASSERT_GE(item, 0) << from.toStdString();
    changes[item].SetActn(eaEdit);
    changes[item].Edit = to;
    for (TNameGroup &g : groups) {
        for (QString &name : g.Names) {
            if (name.compare(from, Qt::CaseInsensitive) == 0) {
                name = to;
                // Leaves both loops at once, so a single name is replaced even if a later one
                // matches as well.
                return;
            }
        }
    }
}

TEST_F(PageEdits, ColumnsSwappedThroughATemporaryNameTakeTheirValuesWithThem)
{
    for (bool bFirst : {false, true}) {
        // Both passes share the fixture's model, so the pages of the first are cleared before the
        // second set is loaded.
        model.ClearEditor(true);
        load(lettersSet(bFirst));
        // The changes are applied to the data set, not to the grids, so the pages are saved into
        // it first.
        model.SaveEditor(NoJobFeedback());
        int active = -1;
        TNameGroups groups = CollectNameGroups(model, wrPoint, model.FindDataPage(QStringLiteral("Logs"), wrPoint), active);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(active, 0);
        TChanges changes = itemsOf(groups);
        // After the three steps the record made for A carries the new name B, and the one made for
        // B carries A. Each new name is thus still in use by the other table when the changes are
        // applied, and renaming one by one must not mix the two up.
        rename(changes, groups, QStringLiteral("A"), QStringLiteral("Tmp"));
        rename(changes, groups, QStringLiteral("B"), QStringLiteral("A"));
        rename(changes, groups, QStringLiteral("Tmp"), QStringLiteral("B"));
        ApplyColumnChanges(*model.WrData, wrPoint, changes, groups);
        EXPECT_EQ(pointValues(*model.WrData, QStringLiteral("A")), (std::vector<double>{2, 20})) << bFirst;
        EXPECT_EQ(pointValues(*model.WrData, QStringLiteral("B")), (std::vector<double>{1, 10})) << bFirst;
        EXPECT_EQ(pointValues(*model.WrData, QStringLiteral("C")), (std::vector<double>{3, 30})) << bFirst;

        // Built back into pages and saved again, the page shows the group's order.
        ReloadKindPages(model, wrPoint, groups, QString());
        const TBaseGridModel &logs = model.Grid(model.FindDataPage(QStringLiteral("Logs"), wrPoint));
        // Renaming keeps the places in the group. With A first, the names A, B, C turn into Tmp,
        // B, C, then Tmp, A, C, and finally B, A, C; with B first, B, A, C ends as A, B, C.
        EXPECT_EQ(logs.Cells(1, 0) + logs.Cells(2, 0) + logs.Cells(3, 0), bFirst ? "ABC" : "BAC");
        EXPECT_EQ(logs.Cells(logs.Cells(1, 0) == "A" ? 1 : 2, 1), "2");
        model.SaveEditor(NoJobFeedback());
        EXPECT_EQ(pointValues(*model.WrData, QStringLiteral("A")), (std::vector<double>{2, 20})) << bFirst;
    }
}

TEST_F(PageEdits, ColumnsMovedBetweenGroupsAddedAndDeleted)
{
    load(lettersSet(false));
    const QStringList before = captions(model);
    model.SaveEditor(NoJobFeedback());
    int active = -1;
    TNameGroups groups = CollectNameGroups(model, wrPoint, model.FindDataPage(QStringLiteral("Other"), wrPoint), active);
    // The active index counts groups, not pages: Other is the second point group, wherever its
    // page stands among the editor's pages.
    EXPECT_EQ(active, 1);
    TChanges changes = itemsOf(groups);
    // C goes to Other ahead of D; A is deleted; E is added to Logs; F added and
    // deleted again leaves nothing behind.
    groups[0].Names = QStringList{QStringLiteral("E"), QStringLiteral("B")};
    groups[1].Names = QStringList{QStringLiteral("C"), QStringLiteral("D")};
    changes[changes.IndexOfName(QStringLiteral("A"))].SetActn(eaDelete);
    changes.Add(TItemInfo(QStringLiteral("E"), eaAdd));
    ApplyColumnChanges(*model.WrData, wrPoint, changes, groups);
    // What counts is the order inside a group: E before B in Logs, C before D in Other. The tables
    // of one group need not be neighbours, so B may stand after those of Other.
    EXPECT_EQ(tableNames(*model.WrData, wrPoint), (QStringList{"Logs/E", "Other/C", "Other/D", "Logs/B"}));
    EXPECT_EQ(model.WrData->FindDataList(QStringLiteral("A"), TWRDataSet{wrPoint}), nullptr);

    // The pages keep their places; the active group's page is found again.
    const int shown = ReloadKindPages(model, wrPoint, groups, QStringLiteral("Other"));
    EXPECT_EQ(captions(model), before);
    EXPECT_EQ(shown, model.FindDataPage(QStringLiteral("Other"), wrPoint));
    const TBaseGridModel &other = model.Grid(shown);
    EXPECT_EQ(other.Cells(1, 0), "C");
    EXPECT_EQ(other.Cells(2, 0), "D");
    // The value at the first depth shows that C brought its readings along when it changed groups.
    EXPECT_EQ(other.Cells(1, 1), "3");
    const TBaseGridModel &logs = model.Grid(model.FindDataPage(QStringLiteral("Logs"), wrPoint));
    EXPECT_EQ(logs.ColCount(), 3);
}

TEST_F(PageEdits, AGroupNameWithoutATableChangesNothing)
{
    load(lettersSet(false));
    model.SaveEditor(NoJobFeedback());
    int active = -1;
    TNameGroups groups = CollectNameGroups(model, wrPoint, 0, active);
    TChanges changes = itemsOf(groups);
    // This rename and the deletion below are valid in themselves. They are there to show that
    // nothing is applied when another name fails: done too early, they would turn Logs/A into
    // Logs/Z or remove Other/D.
    rename(changes, groups, QStringLiteral("A"), QStringLiteral("Z"));
    changes[changes.IndexOfName(QStringLiteral("D"))].SetActn(eaDelete);
    groups[1].Names = QStringList{QStringLiteral("Ghost")};
    const QStringList before = tableNames(*model.WrData, wrPoint);
    try {
        ApplyColumnChanges(*model.WrData, wrPoint, changes, groups);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "The column \"Ghost\" was not found.");
    }
    EXPECT_EQ(tableNames(*model.WrData, wrPoint), before);
}

TEST_F(PageEdits, EntriesSwappedRenamedAddedAndDeletedKeepTheirTexts)
{
    auto data = std::make_unique<TWRDataModule>();
    addEntry(*data, wrText, QStringLiteral("Site"), QStringLiteral("Client"), QStringLiteral("Board"), 0);
    addEntry(*data, wrText, QStringLiteral("Site"), QStringLiteral("Project"), QStringLiteral("Ridge"), 1);
    addEntry(*data, wrText, QStringLiteral("Drilling"), QStringLiteral("Method"), QStringLiteral("Auger"), 0);
    // The same group name under another kind. This entry must not be collected with the texts,
    // which leaves two groups.
    addEntry(*data, wrNote, QStringLiteral("Site"), QStringLiteral("Remarks"), QStringLiteral("Dry"), 0);
    load(std::move(data));
    model.SaveEditor(NoJobFeedback());
    int active = -1;
    TNameGroups groups = CollectNameGroups(model, wrText, model.FindDataPage(QStringLiteral("Site"), wrText), active);
    ASSERT_EQ(groups.size(), 2u);
    // Drilling comes ahead of Site although its entry was added later, so the indexes below are 0
    // for Drilling and 1 for Site.
    EXPECT_EQ(groups[0].Name, "Drilling");
    EXPECT_EQ(active, 1);
    TChanges changes = itemsOf(groups);
    rename(changes, groups, QStringLiteral("Client"), QStringLiteral("Tmp"));
    rename(changes, groups, QStringLiteral("Project"), QStringLiteral("Client"));
    rename(changes, groups, QStringLiteral("Tmp"), QStringLiteral("Project"));
    changes[changes.IndexOfName(QStringLiteral("Method"))].SetActn(eaDelete);
    groups[0].Names.removeAll(QStringLiteral("Method"));
    changes.Add(TItemInfo(QStringLiteral("Rig"), eaAdd));
    // Method was taken out of the group before, so Rig is the first name in Drilling and gets the
    // order 0.
    groups[0].Names.append(QStringLiteral("Rig"));
    ApplyEntityChanges(*model.WrData, wrText, changes, groups);

    std::map<QString, QString> byName;
    std::map<QString, QString> placed;
    for (const TBaseDataList *table : model.WrData->FindDataLists(TWRDataSet{wrText})) {
        for (const auto &row : table->Rows()) {
            const auto &e = static_cast<const TEditData &>(*row);
            byName[e.FieldName] = e.Text;
            placed[e.FieldName] = e.Group + QString::number(e.Order);
        }
    }
    // The texts stay with their entries while the names change: Board was Client's and is now
    // Project's, Ridge went the other way. An entry left under an old name would show up as an
    // additional key.
    EXPECT_EQ(byName, (std::map<QString, QString>{{"Client", "Ridge"}, {"Project", "Board"}, {"Rig", ""}}));
    // The order is the place of the name in its group. The renames turned Client, Project into
    // Project, Client, so Project is 0 and Client is 1.
    EXPECT_EQ(placed, (std::map<QString, QString>{{"Client", "Site1"}, {"Project", "Site0"}, {"Rig", "Drilling0"}}));

    // No table of the kind, and a name without an entry.
    TWRDataModule empty;
    EXPECT_THROW(ApplyEntityChanges(empty, wrNote, TChanges(), {}), Exception);
    groups[1].Names.append(QStringLiteral("Ghost"));
    try {
        // No records are passed this time, so the names in the groups alone are enough to raise
        // the error.
        ApplyEntityChanges(*model.WrData, wrText, TChanges(), groups);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "The Entity name \"Ghost\" was not found.");
    }
}

// ---- The percentage editor's changes ----

QStringList percentColumns(const TPercentDataList &table)
{
    // Gives one text per column with its values from top to bottom, such as "Sand=10,80". A dash
    // stands for an empty value and also for a row with fewer values than there are columns, which
    // must not be read past its end.
    QStringList out;
    for (int c = 0; c < table.Fields.size(); ++c) {
        QString column = table.Fields[c] + QLatin1Char('=');
        for (int r = 0; r < table.Count(); ++r) {
            const auto &values = table.GetData(r)->Values.Values;
            column += (r ? QStringLiteral(",") : QString()) +
                      (size_t(c) < values.size() && values[size_t(c)].FloatKind != fkEmpty
                           ? QString::number(values[size_t(c)].Value)
                           : QStringLiteral("-"));
        }
        out << column;
    }
    return out;
}

TEST(PercentChanges, ColumnsFollowTheRecordsWithTheirValues)
{
    const QStringList sandSiltClay{QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay")};
    const struct {
        const char *What;
        std::function<void(TChanges &)> Edit;
        QStringList After;
    } cases[] = {
        {"unchanged", [](TChanges &) {}, {"Sand=10,80", "Silt=20,15", "Clay=70,5"}},
        {"Clay dragged first",
         [](TChanges &c) { c.Move(2, 0); },
         {"Clay=70,5", "Sand=10,80", "Silt=20,15"}},
        {"Sand and Silt swapped through Tmp",
         [](TChanges &c) {
             c[0].SetActn(eaEdit);
             c[0].Edit = QStringLiteral("Silt");
             c[1].SetActn(eaEdit);
             c[1].Edit = QStringLiteral("Sand");
         },
         {"Silt=10,80", "Sand=20,15", "Clay=70,5"}},
        {"Silt deleted, Gravel added between",
         [](TChanges &c) {
             c[1].SetActn(eaDelete);
             c.Add(TItemInfo(QStringLiteral("Gravel"), eaAdd));
             // Moves count deleted records too. Gravel was added as record 3 behind Sand, the
             // deleted Silt and Clay; moved to 1 it stands right after Sand, and with Silt gone
             // the columns are Sand, Gravel, Clay.
             c.Move(3, 1);
         },
         {"Sand=10,80", "Gravel=-,-", "Clay=70,5"}},
        {"Silt deleted then added again",
         [](TChanges &c) {
             c[1].SetActn(eaDelete);
             // The new record shares nothing but the name with the deleted one: the column comes
             // back at the end, with an empty value in both rows.
             c.Add(TItemInfo(QStringLiteral("Silt"), eaAdd));
         },
         {"Sand=10,80", "Clay=70,5", "Silt=-,-"}},
    };
    // Each case gets a table and records of its own, since applying the changes alters the table.
    for (const auto &c : cases) {
        TWRDataModule data;
        TPercentDataList &table = addPercent(data, QStringLiteral("Composition"), sandSiltClay, {{10, 20, 70}, {80, 15, 5}});
        TChanges changes;
        for (const QString &name : sandSiltClay)
            changes.Add(TItemInfo(name, eaNone));
        c.Edit(changes);
        ApplyPercentChanges(table, changes);
        EXPECT_EQ(percentColumns(table), c.After) << c.What;
    }
}

TEST(PercentChanges, AColumnNoRecordNamesKeepsItsValuesAfterTheOthers)
{
    TWRDataModule data;
    TPercentDataList &table = addPercent(data, QStringLiteral("P"), {QStringLiteral("Sand"), QStringLiteral("Silt")},
                                         {{1, 2}});
    TChanges changes;
    changes.Add(TItemInfo(QStringLiteral("Silt"), eaNone));
    changes.Add(TItemInfo(QStringLiteral("Peat"), eaNone));  // not in the table
    ApplyPercentChanges(table, changes);
    // Silt has a record and so comes first, with its 2. Sand has none, which does not count as a
    // deletion, so it follows with its 1. Peat is marked as unchanged, not as added, and therefore
    // creates no column.
    EXPECT_EQ(percentColumns(table), (QStringList{"Silt=2", "Sand=1"}));
}

} // namespace
} // namespace wm
