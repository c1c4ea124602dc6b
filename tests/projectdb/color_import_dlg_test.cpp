// "Min/Max Color Table Import" run from a data editor page's "Terrafold Color
// table ..." item on generated projects: the ways it ends early, choosing the
// target, replacing or appending, and a failed read that leaves the page as it
// was.
#include "projectdb/ui/color_import_dlg.h"

#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/dna.h"
#include "foundation/ui/icon_module.h"
#include "lookup_fixture.h"
#include "scoped_exchange_entries.h"
#include "projectdb/color_import.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace wm {
namespace {

using M = TMTableType;

// Holds one editor page and the current project of a test. Project tables are seeded with fill,
// the page is built by open, and run triggers the import; colorTables, mins and texts then read
// back data and messages. The project must be set before run, which reaches it through
// settings->ProjectFolder, and run needs the page that open made.
class ColorImportDialog : public test::LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        CreateIconModule();
        RegisterDataEditor();
        RegisterColorImportEntry();
    }
    void TearDown() override
    {
        // The page goes first and deferred deletes are flushed next, so that its widgets are gone
        // before the icon module is freed.
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        LookupTest::TearDown();
    }

    // A project "Quarry" as the current project; returns its database.
    QString currentProject(const test::TProjectLayout &layout = {})
    {
        const QString folder = test::MakeTerrafoldProject(dir.path(), layout);
        settings->ProjectFolder = folder;
        return test::ProjectDatabaseFile(folder, layout);
    }
    // A project colour fill table with rows (min, max, colour).
    static void fill(const QString &db, const QString &name, const QList<QList<QVariant>> &rows)
    {
        // The id ties the rows to the name: rows seeded under it are what the import later reads
        // for that table. SortOrder counts from 1 in the order given, which the expected row
        // orders rely on.
        const int id = registerTable(db, M::mttMinMaxColor, name);
        QList<QVariantMap> seeds;
        int order = 0;
        for (const QList<QVariant> &r : rows)
            seeds.append({{"SortOrder", ++order}, {"MinValue", r[0]}, {"MaxValue", r[1]}, {"Color", r[2]}});
        seed(db, M::mttMinMaxColor, id, seeds);
    }
    // A page over a data set with a point table and colour tables of these names,
    // each holding one row (min 100, max 200, colour 9).
    TDataEditorFrm *open(const QStringList &colorTables)
    {
        // Assigning page destroys an earlier one, so a pointer from a former open is then
        // dangling. The returned pointer stays owned by page.
        page = std::make_unique<TDataEditorFrm>();
        auto data = std::make_unique<TWRDataModule>();
        data->Name = "BH-1";
        auto point = std::make_unique<TPointData>();
        point->Depth.SetValue(3, fkReal);
        data->AddNewList("Gamma", "Point Data", wrPoint)->AddData(std::move(point));
        for (const QString &name : colorTables) {
            auto row = std::make_unique<TColorData>();
            row->MinValue().SetValue(100, fkReal);
            row->MaxValue().SetValue(200, fkReal);
            row->Color = 9;
            data->AddNewList(name, QString(), wrColorTable)->AddData(std::move(row));
        }
        // The data set has to be in the model before LoadEditor runs. Modified is cleared
        // afterwards so that a later true comes from the import.
        page->Model().WrData = std::move(data);
        page->LoadEditor();
        page->SetModified(false);
        page->resize(900, 600);
        page->show();
        return page.get();
    }
    // Runs the item; drive works the dialog once it is shown. Without drive the
    // dialog is expected to end by itself.
    void run(const std::function<void(TdlgColorImport &)> &drive = {})
    {
        // The driver is registered before the item is triggered, since trigger does not return
        // until the modal dialog has closed. The assertions here leave the lambda or run, not the
        // calling test, so a test goes on after one fails.
        if (drive) {
            test::DriveNextModal(
                [drive](QWidget *modal) {
                    auto *dialog = qobject_cast<TdlgColorImport *>(modal);
                    ASSERT_NE(dialog, nullptr);
                    drive(*dialog);
                });
        }
        QAction *item = page->NamedAction(QStringLiteral("miDnColorTbl"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QApplication::processEvents();
    }
    // The pointers belong to the page's data set. Fetch the list again after an import, as a run
    // may add or remove tables.
    QList<TBaseDataList *> colorTables() const
    {
        QList<TBaseDataList *> out;
        for (TBaseDataList *t : page->DataSet()->FindDataLists(TWRDataSet{wrColorTable}))
            out << t;
        return out;
    }
    // Casts without a check, so the table must be one found as wrColorTable. Value is read even
    // from an empty bound, so emptiness has to be tested separately with IsEmpty.
    static QList<double> mins(const TBaseDataList &table)
    {
        QList<double> out;
        for (const auto &row : table.Rows())
            out << static_cast<const TColorData &>(*row).MinValue().Value;
        return out;
    }
    QStringList texts()
    {
        QStringList out;
        for (const TMessageRequest &r : messages->Seen)
            out << r.Text;
        return out;
    }

    test::ScopedSettings settings;
    test::ScopedExchangeEntries entries;
    std::unique_ptr<TDataEditorFrm> page;
};

// Three dead ends use the same page: no INI and no database, an INI whose database is absent, and
// a database with no colour table registered. run gets no driver in these, because the dialog must
// not open.
TEST_F(ColorImportDialog, EndsCancelledWithoutADatabaseOrTables)
{
    test::TProjectLayout none;
    none.WithIni = false;
    none.WithDatabase = false;
    currentProject(none);
    open({"Colors"});
    run();
    EXPECT_EQ(texts(), QStringList{"Could not open the project: Quarry."});
    EXPECT_FALSE(page->Modified());
    ASSERT_EQ(colorTables().size(), 1);
    EXPECT_EQ(mins(*colorTables()[0]), QList<double>{100});

    // An INI file naming a database that is not there: its own message first.
    QDir(settings->ProjectFolder).removeRecursively();
    test::TProjectLayout missing;
    missing.WithDatabase = false;
    missing.Name = "Pit";
    currentProject(missing);
    messages->Seen.clear();
    run();
    ASSERT_GE(messages->Seen.size(), 2);
    EXPECT_EQ(messages->Seen.last().Text, "Could not open the project: Pit.");
    EXPECT_FALSE(page->Modified());

    currentProject({});
    messages->Seen.clear();
    run();
    EXPECT_EQ(texts(), QStringList{"There are no Min/Max Color tables in this project."});
    EXPECT_FALSE(page->Modified());
}

// Answers is refilled before each run, as the question comes up each time. The runs answer No, Yes
// followed by Cancel, and Yes followed by OK; after the first two the editor must have no colour
// table and be unmodified.
TEST_F(ColorImportDialog, AnEditorWithoutColourTablesMayGetOne)
{
    const QString db = currentProject();
    fill(db, "Fill A", {{0, 10, 255}, {10, 20, 65280}});
    open({});
    messages->Answers = {TMessageAnswer{mrNo}};
    run();
    EXPECT_EQ(texts(), QStringList{"There are no Color tables in the Editor. Would you like to add one?"});
    EXPECT_EQ(messages->Seen[0].Buttons, mbYesNo);
    EXPECT_TRUE(colorTables().isEmpty());
    EXPECT_FALSE(page->Modified());

    // A table added for an import that is then cancelled goes again.
    messages->Answers = {TMessageAnswer{mrYes}};
    run([](TdlgColorImport &dialog) {
        EXPECT_EQ(dialog.pnlPage->text(), "Colors");
        dialog.btnCancel->click();
    });
    EXPECT_TRUE(colorTables().isEmpty());
    // Leaving the data set is not enough: the page must be gone from the model too.
    EXPECT_EQ(page->Model().FindDataPage("Colors", wrColorTable), -1);
    EXPECT_FALSE(page->Modified());

    messages->Answers = {TMessageAnswer{mrYes}};
    run([](TdlgColorImport &dialog) {
        EXPECT_EQ(dialog.pnlPage->text(), "Colors");
        dialog.btnOk->click();
    });
    ASSERT_EQ(colorTables().size(), 1);
    EXPECT_EQ(colorTables()[0]->TableName, "Fill A");
    EXPECT_EQ(mins(*colorTables()[0]), (QList<double>{0, 10}));
    EXPECT_TRUE(page->Modified());
}

// The dialog starts on the first colour table, and Next and Back stop at the ends instead of
// wrapping. From First, three Nexts show Second, Third, Third; three Backs then show Second,
// First, First. One more Next picks Second, so the import lands in tables[1].
TEST_F(ColorImportDialog, ChoosesTheTargetAndReplacesOrAppends)
{
    const QString db = currentProject();
    fill(db, "Fill A", {{0, 10, 255}, {10, 20, 65280}, {20, 30, 16711680}});
    open({"First", "Second", "Third"});
    run(
        [](TdlgColorImport &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Min/Max Color Table Import");
            EXPECT_EQ(dialog.size(), QSize(558, 189));
            EXPECT_EQ(dialog.cbxTables->currentText(), "Fill A");
            EXPECT_TRUE(dialog.cbClear->isChecked());
            EXPECT_EQ(dialog.cbClear->toolTip(), "Clear all the dat from the existing page on import");
            QStringList shown{dialog.pnlPage->text()};
            for (int i = 0; i < 3; ++i) {
                dialog.NextBtn->click();
                shown << dialog.pnlPage->text();
            }
            EXPECT_EQ(shown, (QStringList{"First", "Second", "Third", "Third"}));
            for (int i = 0; i < 3; ++i) {
                dialog.BackBtn->click();
                shown << dialog.pnlPage->text();
            }
            EXPECT_EQ(shown.mid(4), (QStringList{"Second", "First", "First"}));
            dialog.NextBtn->click();
            EXPECT_FALSE(test::SaveScreenshot(&dialog, QStringLiteral("color-import-dialog")).isEmpty());
            dialog.btnOk->click();
        });
    QList<TBaseDataList *> tables = colorTables();
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[1]->TableName, "Fill A");
    EXPECT_EQ(mins(*tables[1]), (QList<double>{0, 10, 20}));
    EXPECT_EQ(static_cast<const TColorData &>(*tables[1]->Rows()[2]).Color, 16711680);
    EXPECT_TRUE(page->Modified());
    EXPECT_GE(page->Model().FindDataPage("Fill A", wrColorTable), 0) << "the page shows the new rows";

    // Without this reset the check after the append would pass on the flag left by the
    // replacement.
    page->SetModified(false);
    // A new dialog is back on First. With cbClear off the target keeps its row and its name, and
    // the imported minimums 0, 10, 20 follow its own 100.
    run([](TdlgColorImport &dialog) {
        dialog.cbClear->setChecked(false);
        dialog.btnOk->click();
    });
    tables = colorTables();
    EXPECT_EQ(tables[0]->TableName, "First");
    EXPECT_EQ(mins(*tables[0]), (QList<double>{100, 0, 10, 20})) << "appended after its own rows";
    EXPECT_TRUE(page->Modified());
}

// Dropping the table that holds the rows leaves Fill A listed, so the dialog still opens and the
// failure comes after OK. cbClear is ticked by default, so the old row must survive although a
// replacement was asked for.
TEST_F(ColorImportDialog, AFailedReadLeavesTheTargetAsItWas)
{
    const QString db = currentProject();
    fill(db, "Fill A", {{0, 10, 255}});
    test::ExecSql(db, QStringList{"DROP TABLE \"tMinMaxColor\""});
    open({"Colors"});
    run([](TdlgColorImport &dialog) { dialog.btnOk->click(); });
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(messages->Seen[0].Text.contains("tMinMaxColor")) << messages->Seen[0].Text.toStdString();
    ASSERT_EQ(colorTables().size(), 1);
    EXPECT_EQ(colorTables()[0]->TableName, "Colors");
    EXPECT_EQ(mins(*colorTables()[0]), QList<double>{100});
    EXPECT_FALSE(page->Modified());
}

// A bound the project left NULL stays empty; one it holds as text that is no
// number stays empty too, and a range whose colour is no number is left out: the
// import says which, once, after it arrived.
TEST_F(ColorImportDialog, TheTargetTakesAFreeNameAndNullOrTextBoundsStayEmpty)
{
    const QString db = currentProject();
    fill(db, "Fill A", {{0, QVariant(), 255}, {"x1", 20, 65280}, {30, 40, "red"}, {" 50 ", 60, 16711680}});
    // The source name Fill A collides with "fill a", as case does not count, and "Fill A (1)" is
    // taken as well, so the target Colors becomes "Fill A (2)".
    open({"Colors", "fill a", "Fill A (1)"});
    run([](TdlgColorImport &dialog) { dialog.btnOk->click(); });
    const QList<TBaseDataList *> tables = colorTables();
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0]->TableName, "Fill A (2)");
    // Four rows were seeded and the "red" one is dropped, so rowAt(2) is the fourth source row.
    // The warning counts source rows from 1 instead: "x1" is row 2 and "red" is row 3.
    ASSERT_EQ(tables[0]->Count(), 3);
    const auto rowAt = [&](int i) -> const TColorData & { return static_cast<const TColorData &>(*tables[0]->Rows()[i]); };
    EXPECT_EQ(rowAt(0).MinValue().Value, 0);
    EXPECT_EQ(rowAt(0).MinValue().FloatKind, fkReal);
    EXPECT_TRUE(rowAt(0).MaxValue().IsEmpty()) << "a NULL bound is no 0";
    EXPECT_EQ(rowAt(0).Color, 255);
    EXPECT_TRUE(rowAt(1).MinValue().IsEmpty()) << "a text bound is no 0";
    EXPECT_EQ(rowAt(1).MaxValue().Value, 20);
    EXPECT_EQ(rowAt(1).Color, 65280);
    EXPECT_EQ(rowAt(2).MinValue().Value, 50) << "a number written as text with blanks";
    EXPECT_EQ(rowAt(2).Color, 16711680);
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(texts(), QStringList{"The import of the Color Fill Table \"Fill A\" left out values:\r\n"
                                   "- row 2: Minimum \"x1\" is not a number; it is left empty\r\n"
                                   "- row 3: Color \"red\" is not a number; the range is left out"});
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);

    // With data warnings off it is only logged.
    settings->ShowDataWarnings = false;
    messages->Seen.clear();
    run([](TdlgColorImport &dialog) { dialog.btnOk->click(); });
    EXPECT_TRUE(messages->Seen.isEmpty());
    // Still 3 and not 6, because the second import replaces the rows of the first.
    EXPECT_EQ(colorTables()[0]->Count(), 3);

    // The list passed as second argument is left out of the comparison, while nullptr leaves out
    // none. "FILL B" then meets "Fill B" and keeps the spelling asked for, with (1) added.
    TWRDataModule data;
    TBaseDataList *own = data.AddNewList("Fill B", QString(), wrColorTable);
    EXPECT_EQ(FreeColorTableName(data, own, "Fill B"), "Fill B") << "its own name is free for it";
    EXPECT_EQ(FreeColorTableName(data, nullptr, "FILL B"), "FILL B (1)");
}

} // namespace
} // namespace wm
