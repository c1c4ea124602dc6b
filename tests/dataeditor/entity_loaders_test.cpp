/*
 * Checks how the entity loaders spread a table of header entries over grid pages, one page per
 * group, and how saving turns the rows of a page back into entries. TPages plays the editor: a
 * loader asks its callback for a page by name, and the page is made at the first request and
 * handed out again later. The same entries are also loaded as row objects and in packed form, and
 * both must give equal pages. The last fixture adds a design, whose items supply the texts when a
 * page is saved without copying its own.
 */
#include "data/data_module.h"
#include "data/header_texts.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/grid_loaders.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_text.h"
#include "design/ld_registry.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace wm {
namespace {

// The data editor's pages as the entity loaders ask for them: by name, made when
// missing (a new string grid has five rows and five columns), measuring a text
// 20 pixels a character.
class TPages {
public:
    // The returned callback holds a pointer to this object, so the TPages must outlive any loader
    // that still uses it. Every request lands in asked, but only the first one for a name lands in
    // order, which lets a test tell reuse of a page from its creation.
    TGetSheet Sheet()
    {
        return [this](const QString &name, TWRData kind, bool &isNew) {
            asked << name;
            // The lookup inserts an empty pointer for an unknown name, so isNew has to be taken
            // before the page is made.
            auto &page = pages[name];
            isNew = !page;
            if (!page) {
                page = std::make_unique<TBaseGridModel>();
                page->TextWidth = [](const QString &text) { return int(text.size()) * 20; };
                order << name;
                kinds[name] = kind;
            }
            return page.get();
        };
    }
    // Throws for a page that was never asked for instead of quietly adding an empty one.
    TBaseGridModel &operator[](const QString &name) { return *pages.at(name); }

    std::map<QString, std::unique_ptr<TBaseGridModel>> pages;
    std::map<QString, TWRData> kinds;
    QStringList order;
    QStringList asked;
};

// Joins the cells of each row with a bar, header row included, so a row with empty cells reads
// like "Item 1||".
QStringList rowsOf(const TBaseGridModel &grid)
{
    QStringList rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c)
            cells << grid.Cells(c, r);
        rows << cells.join('|');
    }
    return rows;
}

TEST(EntityLoaders, GroupsBecomePagesAndDefaultJoinsTheKindsOwnPage)
{
    TWRDataModule set;
    TBaseDataList &table = *set.AddNewList(QString(), QString(), wrText);
    struct Entry {
        const char *group, *name, *text;
        int order;
    } entries[] = {
        {"Edit Text", "Client", "ACME", 2},    {"Drilling", "Rig", "R-7", 5},     {"Default", "Site", "North", 9},
        {"Edit Text", "Project", "P-12", 1},   {"Drilling", "Driller", "Jo", 3},  {"default", "Job", "17", 4},
    };
    for (const Entry &e : entries)
        table.AddData(std::make_unique<TEditData>(e.group, e.name, e.text, e.order));
    table.Columns = {90, 300};

    TPages pages;
    TLoadText loader;
    loader.Sheet = pages.Sheet();
    // Filling needs a grid argument, but the pages under test come through Sheet, so this one is
    // not looked at afterwards.
    TBaseGridModel unused;
    loader.FillDataSheet(table, unused);

    EXPECT_EQ(pages.order, QStringList({"Edit Text", "Drilling"}));
    // Edit Text is asked for twice: first for the Default run, then for its own run after
    // Drilling. The second request finds the page already there and adds rows to it.
    EXPECT_EQ(pages.asked, QStringList({"Edit Text", "Drilling", "Edit Text"}));
    // Order sorts within a run, not across the page: Site with 9 comes first from the Default run,
    // followed by 1, 2 and 4 from the Edit Text run.
    EXPECT_EQ(rowsOf(pages["Edit Text"]),
              QStringList({"Name|Text", "Site|North", "Project|P-12", "Client|ACME", "Job|17"}))
        << "the Default run first; the Edit Text run (\"default\" sorts after it) appended, ordered by Order";
    EXPECT_EQ(rowsOf(pages["Drilling"]), QStringList({"Name|Text", "Driller|Jo", "Rig|R-7"}));
    for (const QString &name : {QStringLiteral("Edit Text"), QStringLiteral("Drilling")}) {
        SCOPED_TRACE(name.toStdString());
        TBaseGridModel &page = pages[name];
        EXPECT_EQ(page.ColCount(), 2) << "the order column hidden";
        EXPECT_FALSE(page.Modified());
        // The name column is refitted to 7 characters of 20 pixels plus 4, which is 144, and the
        // stored 90 is dropped; the text column below keeps its stored 300.
        EXPECT_EQ(page.ColWidths(0), 7 * 20 + 4) << "fitted to the longest name (\"Project\", \"Driller\")";
        EXPECT_EQ(page.ColWidths(1), 300);
        EXPECT_EQ(page.EvenColor, QColor(255, 255, 224));
    }
    // Filling the pages also changes the source table, so the rows are read again: two entries
    // began as Edit Text and two as Default in different case.
    int defaults = 0;
    for (const auto &row : table.Rows()) {
        const auto &entry = dynamic_cast<const TEditData &>(*row);
        EXPECT_NE(entry.Group.toLower(), "default");
        defaults += entry.Group == "Edit Text";
    }
    EXPECT_EQ(defaults, 4) << "the data set's Default entries now read Edit Text";

    // Saving a page gives every row an entry of the page's group, ordered by row.
    TWRDataModule saved;
    // The row number replaces the old Order, so Site goes from 9 to 1 and Job keeps 4 only because
    // it stands in the fourth row.
    loader.FillListDataSheet("Edit Text", saved, pages["Edit Text"], true);
    ASSERT_EQ(saved.Count(), 1);
    QStringList got;
    for (const auto &row : saved[0]->Rows()) {
        const auto &entry = dynamic_cast<const TEditData &>(*row);
        got << QStringLiteral("%1/%2/%3/%4").arg(entry.Group, entry.FieldName, entry.Text).arg(entry.Order);
    }
    EXPECT_EQ(got, QStringList({"Edit Text/Site/North/1", "Edit Text/Project/P-12/2", "Edit Text/Client/ACME/3",
                                "Edit Text/Job/17/4"}));
}

TEST(EntityLoaders, EntriesWithoutAGroupEachAppendToTheKindsPage)
{
    TWRDataModule set;
    TBaseDataList &table = *set.AddNewList(QString(), QString(), wrNote);
    table.AddData(std::make_unique<TEditData>("", "B", "<b>two</b>", 2));
    table.AddData(std::make_unique<TEditData>("", "A", "one", 1));
    TPages pages;
    TLoadNote loader;
    loader.Sheet = pages.Sheet();
    TBaseGridModel unused;
    loader.FillDataSheet(table, unused);
    EXPECT_EQ(pages.order, QStringList({"Edit Note"}));
    // In one common run A, with Order 1, would come before B, with Order 2; as runs of one entry
    // they keep the order of the table.
    EXPECT_EQ(rowsOf(pages["Edit Note"]), QStringList({"Name|Text", "B|<b>two</b>", "A|one"}))
        << "a group-less entry never matches its run's name, so each is a run of its own";
    EXPECT_EQ(pages["Edit Note"].GetColTypes(1), ctFmtString);
    EXPECT_EQ(pages["Edit Note"].EvenColor, QColor(234, 255, 234));
}

// Header texts read from a file or made by an import lie packed; their pages
// must be those of the same entries as row objects, cell for cell.
TEST(EntityLoaders, PackedEntriesMakeThePagesRowObjectsMake)
{
    struct Entry {
        const char *group, *name, *text;
        int order;
    };
    // One set of entries that is loaded in both storage forms. In the first case Rig and Driller
    // share Order 5, and GR and RHOB share 2, so a different breaking of ties between the two
    // forms would show in the rows.
    struct Case {
        const char *what;
        TWRData kind;
        // Checked only in the packed round. It is false where a Default group has to be renamed,
        // since that changes the entries themselves.
        bool staysPacked;  // shown without a row object made
        std::vector<Entry> entries;
    } cases[] = {
        {"groups by character code, runs by folded name, ties in order",
         wrText,
         true,
         {{"Drilling", "Rig", "R-7", 5},
          {"Curve Units", "GR", "GAPI", 2},
          {"drilling", "Crew", "B", 1},
          {"Curve Units", "Depth", "M", 0},
          {"Drilling", "Driller", "Jo", 5},
          {"", "Loose", "x", 7},
          {"Curve Units", "RHOB", "G/CM3", 2},
          {"Site", "Town", "Tórshavn ✓", 3},
          {"Site", "Road", "A1", 8}}},
        {"a Default group is renamed in the data set",
         wrText,
         false,
         {{"Edit Text", "Client", "ACME", 2}, {"Default", "Site", "North", 9}, {"DEFAULT", "Job", "17", 4}}},
        {"notes without groups", wrNote, true, {{"", "B", "<b>two</b>", 2}, {"", "A", "one", 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Indexed by the packed flag: 0 holds the results of the row objects, 1 those of the
        // packed entries.
        std::map<QString, QStringList> shown[2];
        QStringList asked[2];
        QStringList groups[2];
        for (const bool packed : {false, true}) {
            // Each round needs its own data set and pages, because filling may rename groups in
            // the table and would append to pages that already exist.
            TWRDataModule set;
            auto &table = dynamic_cast<TEditList &>(*set.AddNewList(QString(), QString(), c.kind));
            for (const Entry &e : c.entries) {
                if (packed)
                    table.AppendText(e.group, e.name, e.text, e.order);
                else
                    table.AddData(std::make_unique<TEditData>(e.group, e.name, e.text, e.order));
            }
            // Makes sure the two rounds really differ in storage; otherwise the comparison below
            // would set a form against itself and prove nothing.
            ASSERT_EQ(table.PackedTexts() != nullptr, packed);
            table.Columns = {90, 300};
            TPages pages;
            std::unique_ptr<TLoadText> loader =
                c.kind == wrNote ? std::make_unique<TLoadNote>() : std::make_unique<TLoadText>();
            loader->Sheet = pages.Sheet();
            TBaseGridModel unused;
            loader->FillDataSheet(table, unused);
            for (const auto &[name, page] : pages.pages) {
                shown[packed][name] = rowsOf(*page);
                // Widths, colour and the modified flag go in as one more line, so the single
                // comparison of the maps covers them along with the cells.
                shown[packed][name] << QStringLiteral("widths %1 %2, colour %3, modified %4")
                                           .arg(page->ColWidths(0))
                                           .arg(page->ColWidths(1))
                                           .arg(page->EvenColor.name())
                                           .arg(page->Modified());
            }
            asked[packed] = pages.asked;
            if (packed) {
                EXPECT_EQ(table.IsPacked(), c.staysPacked);
            }
            // Read after the fill, so that a renamed group shows up in the comparison.
            table.ForEachRow([&](const TBaseData &row) { groups[packed] << dynamic_cast<const TEditData &>(row).Group; });
        }
        EXPECT_EQ(shown[true], shown[false]);
        // The requests reveal the number and order of the runs, which the finished pages alone do
        // not show.
        EXPECT_EQ(asked[true], asked[false]);
        EXPECT_EQ(groups[true], groups[false]);
    }
}

TEST(EntityLoaders, AFreshPageNamesItsDataRowsAndATableWithoutEntriesMakesNoPage)
{
    TBaseGridModel grid;
    TLoadText().InitializeGrid(grid);
    // A fresh grid still shows the Order column, unlike a filled page, which has two columns.
    EXPECT_EQ(rowsOf(grid), QStringList({"Name|Text|Order", "Item 1||", "Item 2||", "Item 3||", "Item 4||"}));
    EXPECT_EQ(grid.ColWidths(0), 100);
    EXPECT_EQ(grid.ColWidths(1), 400);
    EXPECT_FALSE(grid.Modified());

    TWRDataModule set;
    TPages pages;
    TLoadText loader;
    loader.Sheet = pages.Sheet();
    // Without entries there is no run and so no request; a single call of the callback would have
    // left a page in the map.
    loader.FillDataSheet(*set.AddNewList(QString(), QString(), wrText), grid);
    EXPECT_TRUE(pages.pages.empty());
}

TEST(EntityLoaders, WithoutAPageCallbackShowingIsRefused)
{
    TWRDataModule set;
    TBaseDataList &table = *set.AddNewList(QString(), QString(), wrText);
    // The table needs an entry, since one without entries asks for no page and might never miss
    // the callback.
    table.AddData(std::make_unique<TEditData>("G", "A", "a", 1));
    TBaseGridModel grid;
    EXPECT_THROW(TLoadText().FillDataSheet(table, grid), Exception);
}

class EntityTemplates : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScopedSettings settings;
    std::unique_ptr<TldController> controller;

    void SetUp() override
    {
        // The status window gets its files in the temporary directory and is set up before the
        // controller.
        CreateStatusWindow(dir.filePath("none.err"), dir.filePath("log.txt"));
        RegisterDesignKinds();
        controller = TldController::Create();
    }
    void TearDown() override
    {
        // The controller must go while the status window still exists. Left to the destructor of
        // the fixture, it would be released only after TearDown had freed the window.
        controller.reset();
        FreeStatusWindow();
    }

    // Puts an item of the given kind on the first header surface and hands its ownership to the
    // design list. Items are kept in the order of the calls, which matters when two share a name.
    template <typename Item>
    void add(const QString &name, const QString &text)
    {
        controller->SetCurrentSurface(controller->Surface(liHeader1));
        auto item = std::make_unique<Item>(controller->OList.get(), controller.get(), liHeader1);
        item->EntName = name;
        item->Text = text;
        controller->OList->Add(std::move(item));
    }

    // Saves the page into a data set of its own, so calls do not affect each other, and returns
    // the entries as name=text. The cast only serves the non-const parameter; the pages passed in
    // are not const objects.
    static QStringList saved(TLoadText &loader, const TBaseGridModel &page, bool copyData)
    {
        TWRDataModule set;
        loader.FillListDataSheet("Site", set, const_cast<TBaseGridModel &>(page), copyData);
        QStringList entries;
        for (const auto &row : set[0]->Rows()) {
            const auto &entry = dynamic_cast<const TEditData &>(*row);
            entries << entry.FieldName + "=" + entry.Text;
        }
        return entries;
    }
};

TEST_F(EntityTemplates, WithoutCopyingTheTextsComeFromTheDesignOrStayEmpty)
{
    TBaseGridModel page;
    TLoadText text;
    text.InitializeGrid(page);
    // Leaves the header and three data rows of the five that InitializeGrid made, so no "Item 4"
    // is saved.
    page.SetRowCount(4);
    page.SetCells(0, 1, "Driller");
    page.SetCells(1, 1, "typed");
    page.SetCells(0, 2, "Rig");
    // Differs from the first name only in case, and must not pick up the text of the Driller item
    // later on.
    page.SetCells(0, 3, "driller");

    // The typed text is left out even though there is no design to replace it.
    EXPECT_EQ(saved(text, page, false), QStringList({"Driller=", "Rig=", "driller="})) << "no design list";
    EXPECT_EQ(saved(text, page, true), QStringList({"Driller=typed", "Rig=", "driller="}));

    add<TldStaticText>("Rig", "static texts do not count");
    add<TldEditText>("Driller", "J. Smith");
    add<TldEditText>("Driller", "second");
    add<TldEditNote>("Rig", "a note is not an edit text");
    // Set only now, so the two saves above ran without a design. The controller keeps ownership of
    // the list.
    text.DesignList = controller->OList.get();
    EXPECT_EQ(saved(text, page, false), QStringList({"Driller=J. Smith", "Rig=", "driller="}))
        << "the first edit text of exactly that name";

    TLoadNote note;
    note.DesignList = controller->OList.get();
    // The same design gives the opposite result for notes: Rig finds its note, while the two
    // Driller items are edit texts and do not count.
    EXPECT_EQ(saved(note, page, false), QStringList({"Driller=", "Rig=a note is not an edit text", "driller="}));
}

} // namespace
} // namespace wm
