// The AGS import wizard as a user works it: the pages a file makes, the summary,
// the separator box, templates, the close question, the group viewer and the
// import into new data editor pages from the data editor's "AGS ..." command.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_module.h"
#include "data/text_data.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/error_obj.h"
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_field_map.h"
#include "exchange/ags/ags_import_session.h"
#include "exchange/ags/ags_reader.h"
#include "exchange/common/record_savers.h"
#include "exchange/ags/ui/ags_data_viewer.h"
#include "exchange/ags/ui/ags_field_map_frame.h"
#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/common/ui/exchange_registration.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "platform/input_bounds.h"
#include "resources/key_list.h"
#include "editor_window_test.h"
#include "image_probes.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace wm {
namespace {

// Drives the AGS import wizard through its widgets and handlers and checks tabs, messages, files
// and the data sets that result. The first fixture runs wizards on their own in a temporary
// project folder: a test loads a file, changes mappings, then imports or closes. The second starts
// the wizard from a data editor's command and so covers the path from file to opened pages.
// Messages and file dialogs are recorded in a shared object, and answers must be queued there
// before the call that asks. Modal windows are handled by a callback registered before the call
// that opens them.
QString dictionaries() { return QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES); }
QString agsFixture(const QString &name) { return test::FixturePath(QStringLiteral("ags/") + name); }
// The file named in the wizard's box.
void load(TdlgImportAGS &wizard, const QString &path)
{
    // Naming the file reads it.
    wizard.edtFilename->SetText(path);
}

// Sets up the status window, a temporary project folder and the built dictionaries for tests that
// construct the wizard directly. Each test gets a fresh fixture object, so recorded messages and
// files do not carry over from one test to the next.
class AgsImportWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateStatusWindow(QString(), test::TestOutputPath("ags-import-wizard.log"));
        settings->ProjectFolder = dir.path();
        settings->PrgData = dictionaries();
    }
    // Runs after the test body has returned, so wizards that are local to a test are already
    // destroyed when the status window goes.
    void TearDown() override { FreeStatusWindow(); }

    // Collects the tab captions in order, so that one comparison covers the number, the names and
    // the order of the pages.
    static QStringList tabs(const TdlgImportAGS &wizard)
    {
        QStringList names;
        for (int i = 0; i < wizard.pcWizard->count(); ++i)
            names << wizard.pcWizard->tabText(i);
        return names;
    }
    // Reads the texts of the page menu, which has one entry per tab. A group's entry shows the
    // group's description, whereas its tab shows the code.
    static QStringList menu(const TdlgImportAGS &wizard)
    {
        QStringList names;
        for (const QAction *a : wizard.PopupMenu1->actions())
            names << a->text();
        return names;
    }
    // Returns the texts of the recorded message requests, oldest first. Status window messages are
    // kept apart in messages->Windows and do not appear here, so a test that cares about both has
    // to look at both.
    QStringList seen()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Text;
        return texts;
    }

    // Declared before the settings and therefore destroyed after them, so the folder exists for as
    // long as ProjectFolder may name it.
    QTemporaryDir dir;
    test::ScopedSettings settings{[](TDNA &dna) { test::UseFixtureLibraries(dna); }};
    test::ScopedScriptedMessages messages;
};

// Takes one wizard through a whole session, so each block depends on the state the block before it
// left: load, map GEOL, view its data, read the summary, then replace the file. The last part uses
// fresh wizards for a file that cannot be read.
TEST_F(AgsImportWizard, AFileMakesOnePagePerGroupWithTheLocationFirst)
{
    TdlgImportAGS wizard;
    wizard.show();
    EXPECT_EQ(tabs(wizard), (QStringList{"Source", "Summary/Import"}));
    EXPECT_FALSE(wizard.btnNext->isEnabled());
    EXPECT_FALSE(wizard.btnViewPROJ->isEnabled());
    test::SaveScreenshot(&wizard, QStringLiteral("ags_wizard_source"));

    // Without a file the summary says so and Import stays hidden.
    wizard.pcWizard->setCurrentIndex(1);
    EXPECT_EQ(wizard.memSummary->toPlainText(), QStringLiteral("No Input file assigned"));
    EXPECT_FALSE(wizard.btnImport->isVisible());
    wizard.pcWizard->setCurrentIndex(0);

    load(wizard, agsFixture(QStringLiteral("ags4_import.ags")));
    EXPECT_EQ(tabs(wizard), (QStringList{"Source", "LOCA", "GEOL", "ISPT", "ERES", "Summary/Import"}));
    // Loading leaves the Source page and opens the first group page, here LOCA at tab 1.
    EXPECT_EQ(wizard.pcWizard->currentIndex(), 1);
    const QStringList items = menu(wizard);
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.first(), QStringLiteral("Source"));
    EXPECT_EQ(items.last(), QStringLiteral("Summary/Import"));
    // Menu entries follow the tabs: 0 is Source, 1 is LOCA and 2 is GEOL.
    EXPECT_EQ(items.at(2), TAGSImportSession::GroupDescription(*wizard.Session().Control().Reader, "GEOL"));
    // Without this check the line above would also pass if GroupDescription merely gave back the
    // code.
    EXPECT_NE(items.at(2), QStringLiteral("GEOL")) << "the group's description";
    // isHidden looks at the button's own state; isVisible would also be false whenever a parent,
    // such as a tab page that is not current, is hidden.
    EXPECT_FALSE(wizard.btnViewTRAN->isHidden()) << "an AGS 4 file";
    test::SaveScreenshot(&wizard, QStringLiteral("ags_wizard_location"));

    // The same file again changes nothing; the menu jumps to its page.
    TfrAGSFieldMap *geol = wizard.FieldMapPages().at(1);
    // Holding on to the page pointer shows that naming the same file again does not rebuild the
    // pages; a rebuild would also lose the mappings made so far. FieldMapPages counts groups only,
    // so GEOL is 1 there but tab 2 in pcWizard.
    load(wizard, agsFixture(QStringLiteral("ags4_import.ags")));
    EXPECT_EQ(wizard.FieldMapPages().at(1), geol);
    wizard.PopupMenu1->actions().at(2)->trigger();
    EXPECT_EQ(wizard.pcWizard->currentIndex(), 2);

    // GEOL as Lithology through the kind box: matched by name, the rest offered.
    geol->cbWrDataType->setCurrentText(QStringLiteral("Lithology"));
    // Setting the text from code opens no drop-down list, so none closes either; the close-up
    // handler is called by hand to apply the choice.
    geol->cbWrDataTypeCloseUp();
    EXPECT_EQ(geol->grdMappedFields->item(0, 2)->text(), QStringLiteral("Top"));
    // A column is either mapped or on offer: once Top is assigned to a row it has left the list of
    // available fields.
    EXPECT_TRUE(geol->lbAvailFields->findItems(QStringLiteral("Top"), Qt::MatchExactly).isEmpty());
    // Dropping the list's item on a row maps it; dropping the row's column on the list returns it.
    {
        // Imitates one drag and drop. The format tells the target where the drag began, and the
        // data is the index there as decimal text, for example "3" for grid row 3. Both events are
        // sent synchronously, so the local mime data outlives their handling.
        const auto drop = [](QWidget *target, const QPoint &at, const char *format, int index) {
            QMimeData data;
            data.setData(QLatin1String(format), QByteArray::number(index));
            // A drop reaches only the widget its drag entered.
            QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent event(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        QTableWidget *grid = geol->grdMappedFields;
        // The index is looked up because it depends on which columns are still on offer. value(0)
        // gives a null item instead of asserting when nothing matches.
        const int lithology =
            geol->lbAvailFields->row(geol->lbAvailFields->findItems(QStringLiteral("Lithology"), Qt::MatchExactly).value(0));
        // Item views take drops on their viewport, and visualItemRect gives viewport coordinates,
        // so the target and the point belong together.
        drop(grid->viewport(), grid->visualItemRect(grid->item(3, 2)).center(), "application/x-welmora-ags-column",
             lithology);
        EXPECT_EQ(grid->item(3, 2)->text(), QStringLiteral("Lithology"));
        // The row to release travels in the data as 3; the point only has to lie inside the list.
        drop(geol->lbAvailFields->viewport(), QPoint(5, 5), "application/x-welmora-ags-row", 3);
        EXPECT_TRUE(grid->item(3, 2)->text().isEmpty());
        // Exactly one match: the column is back on offer and was not added twice.
        EXPECT_EQ(geol->lbAvailFields->findItems(QStringLiteral("Lithology"), Qt::MatchExactly).size(), 1);
    }

    // "View Table Data" fills the one modeless viewer; moving on hides it.
    geol->btnViewTable->click();
    // An ASSERT, because the lines below dereference the viewer.
    ASSERT_FALSE(wizard.fAGSViewer.isNull());
    EXPECT_TRUE(wizard.fAGSViewer->isVisible());
    EXPECT_TRUE(wizard.fAGSViewer->windowTitle().endsWith(QStringLiteral("(GEOL)")));
    // isVisibleTo asks about the button relative to its window, so the answer does not depend on
    // whether the window itself is on screen.
    EXPECT_FALSE(wizard.fAGSViewer->btnSaveNotes->isVisibleTo(wizard.fAGSViewer));
    wizard.UpdateButtons();
    EXPECT_FALSE(wizard.fAGSViewer->isVisible());
    // Clearing both the selection and the current row leaves btnAddClick with no source field,
    // which is the case that has to be answered with a message.
    geol->lbAvailFields->clearSelection();
    geol->lbAvailFields->setCurrentRow(-1);
    geol->btnAddClick();
    // value() with index -1 gives an empty string, so if nothing was said the comparison fails
    // instead of the list access asserting.
    EXPECT_EQ(seen().value(seen().size() - 1), QStringLiteral("Select an available field."));
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QString shot = test::SaveScreenshot(&wizard, QStringLiteral("ags_wizard_group"));
    // The first data row is striped, the second is not.
    geol->grdMappedFields->clearSelection();
    // A selected or current cell is painted in its own way and would hide the stripe colour that
    // is sampled below.
    geol->grdMappedFields->setCurrentCell(-1, -1);
    const QImage grid = geol->grdMappedFields->viewport()->grab().toImage();
    const QRect first = geol->grdMappedFields->visualItemRect(geol->grdMappedFields->item(0, 1));
    const QRect second = geol->grdMappedFields->visualItemRect(geol->grdMappedFields->item(1, 1));
    // The sample point lies 3 pixels in from the right and 2 up from the bottom of the cell, near
    // the corner, to keep clear of the grid line and the text.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(grid, first.right() - 3, first.bottom() - 2), qRgb(0xD9, 0xFF, 0xFF)));
    EXPECT_FALSE(test::SameRgb(test::RgbAt(grid, second.right() - 3, second.bottom() - 2), qRgb(0xD9, 0xFF, 0xFF)));

    // The summary lists the file and each mapped page; Import is offered.
    wizard.pcWizard->setCurrentIndex(wizard.pcWizard->count() - 1);
    const QString summary = wizard.memSummary->toPlainText();
    // The summary quotes the name as the file box shows it, so the expected text is taken from the
    // box instead of from the fixture path.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Input file name: \"%1\"").arg(wizard.edtFilename->Text())));
    EXPECT_TRUE(summary.contains(QStringLiteral("  Welmora Table: Lithology")));
    EXPECT_TRUE(wizard.btnImport->isVisible());
    test::SaveScreenshot(&wizard, QStringLiteral("ags_wizard_summary"));

    // Another file removes every group page and its menu item first.
    const QString only = dir.filePath(QStringLiteral("only.ags"));
    // A complete AGS 4 file with a single group, so three tabs remain: Source, LOCA and the
    // summary. Any leftover of the four earlier groups would show in the count.
    test::WriteBytes(only, "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\"\r\n\"UNIT\",\"\",\"m\"\r\n"
                           "\"TYPE\",\"ID\",\"2DP\"\r\n\"DATA\",\"BH1\",\"12,5\"\r\n");
    wizard.pcWizard->setCurrentIndex(0);
    load(wizard, only);
    EXPECT_EQ(tabs(wizard), (QStringList{"Source", "LOCA", "Summary/Import"}));
    EXPECT_EQ(menu(wizard).size(), 3);
    EXPECT_EQ(wizard.pcWizard->currentIndex(), 1);

    // A file that is not AGS after one that loaded, with data warnings on or off:
    // said on screen in the reader's words (and kept in the import's log), the
    // Source page stays, and nothing of either file is offered: the summary has
    // no input file, and Import neither shows nor closes the wizard.
    const QString text = dir.filePath(QStringLiteral("words.ags"));
    test::WriteBytes(text, "just words\r\n");
    // Both settings are tried because an unreadable file has to be reported on screen even when
    // data warnings are turned off.
    for (const bool warningsOn : {true, false}) {
        SCOPED_TRACE(warningsOn ? "data warnings on" : "data warnings off");
        settings->ShowDataWarnings = warningsOn;
        TdlgImportAGS failed;
        failed.show();
        // A good file is loaded first, so that the failing one has pages and a file name to clear
        // away.
        load(failed, only);
        // Drops what the good load may have recorded; the counts below then concern the failing
        // file alone.
        messages->Seen.clear();
        messages->Windows.clear();
        // The good load moved to the first group page. Going back to Source makes the index check
        // below show that the failed load does not move on.
        failed.pcWizard->setCurrentIndex(0);
        load(failed, text);
        EXPECT_EQ(failed.pcWizard->currentIndex(), 0);
        EXPECT_EQ(tabs(failed), (QStringList{"Source", "Summary/Import"}));
        // The refusal arrives as one status window message of kind mtError and not as an ordinary
        // message box, so Seen stays empty.
        EXPECT_TRUE(messages->Seen.isEmpty()) << seen().join('|').toStdString();
        ASSERT_EQ(messages->Windows.size(), 1);
        EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtError);
        EXPECT_EQ(messages->Windows[0].MemoText.trimmed(), QStringLiteral("The file is not an AGS file."));
        // The log lies in the project folder, which SetUp pointed at the temporary directory.
        const QString log = QString::fromUtf8(test::ReadBytes(QDir(dir.path()).filePath(QStringLiteral("ImportError.log"))));
        EXPECT_TRUE(log.contains(QStringLiteral("Error - Error assigning table: "))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("The file is not an AGS file."))) << log.toStdString();

        failed.PopupMenu1->actions().last()->trigger();
        EXPECT_EQ(failed.pcWizard->currentIndex(), 1);
        EXPECT_EQ(failed.memSummary->toPlainText(), QStringLiteral("No Input file assigned"));
        EXPECT_FALSE(failed.btnImport->isVisible());
        EXPECT_FALSE(failed.btnImport->isEnabled());
        // Calls the handler itself, since click() on a disabled button does nothing. The handler
        // must refuse on its own and leave the wizard open.
        failed.btnImportClick();
        EXPECT_TRUE(failed.isVisible());
        EXPECT_NE(failed.result(), int(QDialog::Accepted));
        failed.done(QDialog::Rejected);
    }
}

// Covers a name typed into the box, where nothing is read until the entry is confirmed. The load
// helper instead goes through SetText, which reads the file at once.
TEST_F(AgsImportWizard, ATypedFileNameLoadsWhenConfirmed)
{
    TdlgImportAGS wizard;
    wizard.show();
    const QString missing = agsFixture(QStringLiteral("no_such_file.ags"));
    const QString said = QStringLiteral("The file \"%1\" does not exist.").arg(missing);
    // Writes to the inner line edit as typing would; Confirm then stands for the user finishing
    // the entry.
    wizard.edtFilename->Edit->setText(missing);
    wizard.edtFilename->Confirm();
    EXPECT_EQ(tabs(wizard), (QStringList{"Source", "Summary/Import"}));
    EXPECT_FALSE(wizard.btnNext->isEnabled());
    // Compares the whole list, so a second message about the same missing file would fail too.
    EXPECT_EQ(seen(), QStringList{said});

    wizard.edtFilename->Edit->setText(agsFixture(QStringLiteral("ags4_import.ags")));
    wizard.edtFilename->Confirm();
    const QStringList loaded{"Source", "LOCA", "GEOL", "ISPT", "ERES", "Summary/Import"};
    EXPECT_EQ(tabs(wizard), loaded);
    EXPECT_TRUE(wizard.btnNext->isEnabled());

    // A name of no file typed after a file loaded is said, and the file stays loaded.
    messages->Seen.clear();
    wizard.edtFilename->Edit->setText(missing);
    wizard.edtFilename->Confirm();
    EXPECT_EQ(seen(), QStringList{said});
    EXPECT_EQ(tabs(wizard), loaded);
}

// An Import that would hand over no borehole says why, with data warnings on or
// off, and the wizard stays open on the summary; a group without its headings row
// is named with its line when the file is loaded.
TEST_F(AgsImportWizard, AnImportOfNoBoreholeSaysWhyAndAGroupWithoutHeadingsIsNamed)
{
    const QByteArray loca = "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\"\r\n\"UNIT\",\"\",\"m\"\r\n"
                            "\"TYPE\",\"ID\",\"2DP\"\r\n\"DATA\",\"BH1\",\"1.00\"\r\n\"DATA\",\"BH2\",\"2.00\"\r\n";
    const QByteArray geol = "\"GROUP\",\"GEOL\"\r\n\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\",\"GEOL_BASE\"\r\n"
                            "\"UNIT\",\"\",\"m\",\"m\"\r\n\"TYPE\",\"ID\",\"2DP\",\"2DP\"\r\n"
                            "\"DATA\",\"BH1\",\"0.00\",\"1.00\"\r\n";
    const QByteArray proj = "\"GROUP\",\"PROJ\"\r\n\"HEADING\",\"PROJ_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n"
                            "\"DATA\",\"P1\"\r\n";
    // Each case is a file text with the messages it should lead to. The case with binary bytes
    // passes the length 10 explicitly, because its data contains a zero byte at which a plain C
    // string would end.
    const struct {
        const char *Name;
        QByteArray Text;
        QString AtLoad;   // said once when the file is loaded; empty: nothing said
        QString AtImport; // said once by Import, which then hands nothing over; empty: it imports
        // False only leaves out the look at the summary text; it does not require the summary to
        // be silent.
        bool InSummary = true; // the summary says it before
    } cases[] = {
        {"empty groups", [] {
             // Builds forty GROUP rows, G0 to G39, that have neither headings nor data. The file
             // still counts as loaded, and the refusal comes only at Import, for want of a LOCA
             // group.
             QByteArray text;
             for (int g = 0; g < 40; ++g)
                 text += "\"GROUP\",\"G" + QByteArray::number(g) + "\"\r\n";
             return text;
         }(),
         QString(), QStringLiteral("\"case.ags\" has no location group (LOCA): no borehole can be imported from it.")},
        {"a PROJ group and binary bytes", proj + QByteArray("\x01\x02\xff\xfe\x00\x7f\r\n\x10\x11", 10), QString(),
         QStringLiteral("\"case.ags\" has no location group (LOCA): no borehole can be imported from it.")},
        {"a location group of no rows", "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n"
                                        "\"TYPE\",\"ID\"\r\n" + geol,
         QString(), QStringLiteral("The location group LOCA of \"case.ags\" holds no rows: no borehole can be imported."),
         false},
        {"a location group whose keys are all empty or blank",
         "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\"\r\n\"UNIT\",\"\",\"m\"\r\n"
         "\"TYPE\",\"ID\",\"2DP\"\r\n\"DATA\",\"\",\"1.00\"\r\n\"DATA\",\" \",\"2.00\"\r\n"
         "\"DATA\",\"\",\"3.00\"\r\n" + geol,
         QString(),
         QStringLiteral("The location group LOCA of \"case.ags\" names no borehole: LOCA_ID is empty in each of its 3 "
                        "row(s). No borehole can be imported."),
         false},
        {"no location group", proj + geol, QString(),
         QStringLiteral("\"case.ags\" has no location group (LOCA): no borehole can be imported from it.")},
        {"a location group without HEADING",
         "\"GROUP\",\"LOCA\"\r\n\"UNIT\",\"\",\"m\"\r\n\"TYPE\",\"ID\",\"2DP\"\r\n\"DATA\",\"BH1\",\"1.00\"\r\n" + geol,
         QStringLiteral("The group 'LOCA' at line 1 has no HEADING row: its 1 row(s) have no columns, and nothing of it "
                        "can be imported."),
         QStringLiteral("No borehole can be imported from \"case.ags\".")},
        {"another group without HEADING",
         loca + "\"GROUP\",\"SAMP\"\r\n\"UNIT\",\"\",\"m\"\r\n\"TYPE\",\"ID\",\"2DP\"\r\n\"DATA\",\"BH1\",\"2\"\r\n"
                "\"DATA\",\"BH2\",\"3\"\r\n",
         QStringLiteral("The group 'SAMP' at line 7 has no HEADING row: its 2 row(s) have no columns, and nothing of it "
                        "can be imported."),
         QString()},
        {"an AGS 3 group without its headings row",
         "\"**HOLE\"\r\n\"*HOLE_ID\",\"*HOLE_NATE\"\r\n\"<UNITS>\",\"m\"\r\n\"BH1\",\"1.00\"\r\n\r\n\"**GEOL\"\r\n"
         "\"<UNITS>\",\"m\"\r\n\"BH1\",\"0.50\"\r\n",
         QStringLiteral("The group 'GEOL' at line 6 has no headings (\"*\") row: its 1 row(s) have no columns, and "
                        "nothing of it can be imported."),
         QString()},
    };
    // The expected texts quote "case.ags", so every case is written to this one name and replaces
    // the file of the round before.
    const QString file = dir.filePath(QStringLiteral("case.ags"));
    const auto saidOnce = [this](const QString &text) {
        QStringList all = seen();
        for (const TStatusWindowMessage &w : messages->Windows)
            all << w.MemoText.trimmed();
        return all.filter(text).size() == 1 ? QString() : all.join(QLatin1Char('|'));
    };
    for (const auto &c : cases) {
        for (const bool warningsOn : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (warningsOn ? ", data warnings on" : ", data warnings off"));
            // Set before the wizard is constructed, because the import's error object already
            // exists once the constructor has returned.
            settings->ShowDataWarnings = warningsOn;
            test::WriteBytes(file, c.Text);
            messages->Seen.clear();
            messages->Windows.clear();
            TdlgImportAGS wizard;
            wizard.show();
            load(wizard, file);
            // All these files are readable AGS, unlike a file of plain words: they load, and what
            // they lack matters only for the import.
            ASSERT_TRUE(wizard.Session().FileLoaded());
            if (!c.AtLoad.isEmpty()) {
                EXPECT_EQ(saidOnce(c.AtLoad), QString());
            }
            // The summary is always the last tab, whatever number of group pages the file made.
            wizard.pcWizard->setCurrentIndex(wizard.pcWizard->count() - 1);
            // Import is offered even for a file that yields no borehole; the reason is given on
            // the click, not by disabling the button.
            ASSERT_TRUE(wizard.btnImport->isEnabled());
            if (!c.AtImport.isEmpty() && c.InSummary) {
                EXPECT_TRUE(wizard.memSummary->toPlainText().contains(c.AtImport)) << "the summary says it before";
            }
            // Forgets what was said while loading, so that only messages from Import itself are
            // looked at below.
            messages->Seen.clear();
            messages->Windows.clear();
            wizard.btnImportClick();
            if (c.AtImport.isEmpty()) {
                EXPECT_EQ(wizard.result(), int(QDialog::Accepted));
                // An accepted wizard carries its result in WrDataList, where the caller can pick
                // it up. The closing question needs no answer in this branch, as the import has
                // taken place.
                EXPECT_FALSE(wizard.Session().Control().WrDataList.IsEmpty());
                continue;
            }
            EXPECT_EQ(saidOnce(c.AtImport), QString());
            EXPECT_TRUE(wizard.isVisible()) << "the wizard stays open";
            EXPECT_NE(wizard.result(), int(QDialog::Accepted));
            // A refused import must leave no partly filled data set behind.
            EXPECT_TRUE(wizard.Session().Control().WrDataList.IsEmpty());
            // A file is loaded but was not imported, so closing asks for confirmation. The Yes has
            // to be queued before done is called.
            messages->Answers << TMessageAnswer{mrYes};
            wizard.done(QDialog::Rejected);
        }
    }
}

// Applies templates before and after a file is loaded, then checks the separator box, saving a
// template, and the question on closing. The wizard keeps its file from the first load to the end,
// which is why the last part is asked for confirmation.
TEST_F(AgsImportWizard, SeparatorTemplatesAndTheCloseQuestion)
{
    TdlgImportAGS wizard;
    // Templates: none applies without a file, a wrong root says so.
    const QString wrongRoot = dir.filePath(QStringLiteral("wrong.xml"));
    test::WriteBytes(wrongRoot, "<?xml version=\"1.0\"?><Template/>");
    wizard.OpenFromTemplate(wrongRoot);
    EXPECT_EQ(seen().last(), QStringLiteral("The Template file is invalid (XML root should be \"ImportTemplate\".)"));
    const QString bare = dir.filePath(QStringLiteral("bare.xml"));
    // Maps GEOL to Lithology but names no AGS file. It is refused now, with no file loaded, and
    // accepted further down once there is one.
    test::WriteBytes(bare, "<?xml version=\"1.0\"?><ImportTemplate><Table><TableName>GEOL</TableName>"
                           "<DnTableName>Lithology</DnTableName></Table></ImportTemplate>");
    wizard.OpenFromTemplate(bare);
    EXPECT_EQ(seen().last(), QStringLiteral("The template does not contain the AGS filename and none has been "
                                            "defined.\r\nPlease set the AGS filename then open the template."));
    // Only Source and the summary: neither refused template has made a group page.
    EXPECT_EQ(wizard.pcWizard->count(), 2);

    // Closing without a file asks nothing.
    {
        TdlgImportAGS empty;
        // The other wizard has already produced messages, so the count is compared with its value
        // before closing instead of with zero.
        const int before = int(messages->Seen.size());
        empty.done(QDialog::Rejected);
        EXPECT_EQ(int(messages->Seen.size()), before);
    }

    load(wizard, agsFixture(QStringLiteral("ags4_import.ags")));
    wizard.OpenFromTemplate(bare);
    // The same template now takes effect on the loaded file; page 1 is GEOL, after LOCA.
    EXPECT_EQ(wizard.FieldMapPages().at(1)->Map().DnTable(), QStringLiteral("Lithology"));

    // A comma while the thousands separator is a comma makes that a point; an emptied box shows it again.
    wizard.Session().Control().FmtSettings.ThousandSeparator = QLatin1Char(',');
    // The decimal and thousands separators may not be equal. With both at a comma, a value such as
    // "1,234" could be read either as 1234 or as 1.234, so the thousands separator moves to a
    // point.
    wizard.edtDecimalSeparator->setText(QStringLiteral(","));
    EXPECT_EQ(wizard.Session().Control().FmtSettings.ThousandSeparator, QLatin1Char('.'));
    wizard.edtDecimalSeparator->setText(QString());
    // The emptied box shows the separator in force again, so there is no state without a decimal
    // separator.
    EXPECT_EQ(wizard.edtDecimalSeparator->text(), QStringLiteral(","));

    // Saved with and without the file name.
    const QString with = dir.filePath(QStringLiteral("with.xml"));
    // This box decides whether the source file name goes into the saved template; the second
    // wizard can load its file only because it is in there.
    wizard.cbxIncludeSource->setChecked(true);
    wizard.SaveAsTemplate(with);
    EXPECT_TRUE(QString::fromUtf8(test::ReadBytes(with)).contains(wizard.edtFilename->Text()));
    {
        // A template naming its file loads it.
        TdlgImportAGS other;
        other.OpenFromTemplate(with);
        // Six tabs are Source, the four groups and the summary, so the file named in the template
        // has been read as well.
        EXPECT_EQ(other.pcWizard->count(), 6);
        EXPECT_TRUE(other.cbxIncludeSource->isChecked());
        EXPECT_EQ(other.Session().FileName(), wizard.Session().FileName());
        // The template loaded a file into this second wizard too, so closing it asks and uses up
        // one Yes.
        messages->Answers << TMessageAnswer{mrYes};
        other.done(QDialog::Rejected);
    }

    // After loading, closing asks: No keeps the wizard, Yes closes it.
    wizard.show();
    // The answers are used in order: the first done gets No and leaves the wizard open, the second
    // gets Yes and closes it.
    messages->Answers << TMessageAnswer{mrNo} << TMessageAnswer{mrYes};
    wizard.done(QDialog::Rejected);
    EXPECT_EQ(seen().last(), QStringLiteral("You have not clicked on \"Import\" on the Summary page. \r\n\r\n"
                                            "Are you sure you want to exit without importing?"));
    EXPECT_TRUE(wizard.isVisible());
    wizard.done(QDialog::Rejected);
    EXPECT_FALSE(wizard.isVisible());
}

// Follows three saves in a row: one cancelled, one that replaces an existing file, and one that
// only shows which name is offered next.
TEST_F(AgsImportWizard, SaveAsTemplateAsksForAFileThatMayBeReplaced)
{
    TdlgImportAGS wizard;
    load(wizard, agsFixture(QStringLiteral("ags4_import.ags")));
    const QString file = dir.filePath(QStringLiteral("template.xml"));
    // The known content makes it possible to tell whether a cancelled save touched the file.
    test::WriteBytes(file, "old");

    // Cancelled: the file that was there stays and the template box stays empty.
    messages->FileAnswers << TFileDialogAnswer{};
    wizard.btnSaveTemplate->click();
    // Checked with ASSERT because first() below needs an entry.
    ASSERT_EQ(messages->FileDialogs.size(), 1);
    const TFileDialogRequest asked = messages->FileDialogs.first();
    EXPECT_TRUE(asked.SaveDialog);
    // The dialog is the one to ask about replacing, so the save that follows an accepted name may
    // overwrite the file.
    EXPECT_TRUE(asked.OverwritePrompt);
    EXPECT_EQ(asked.Title, QStringLiteral("Select Filename for Template"));
    EXPECT_EQ(asked.FileName, QStringLiteral("ImportTemplate.xml"));
    EXPECT_EQ(test::ReadBytes(file), QByteArray("old"));
    EXPECT_TRUE(wizard.edtTemplateFile->Text().isEmpty());

    // Replacing it writes the template there, and the next save offers that name.
    messages->FileAnswers << TFileDialogAnswer{true, file} << TFileDialogAnswer{};
    // The first queued answer accepts the existing file; the empty one is left for the next click
    // and cancels it.
    wizard.btnSaveTemplate->click();
    EXPECT_TRUE(test::ReadBytes(file).contains("ImportTemplate"));
    EXPECT_EQ(wizard.edtTemplateFile->Text(), file);
    wizard.btnSaveTemplate->click();
    // After a successful save the dialog proposes that file instead of the default
    // ImportTemplate.xml.
    EXPECT_EQ(messages->FileDialogs.last().FileName, file);
}

// Uses the viewer without a wizard, on a block built by hand, first with the headings across and
// then with one heading per row. The same block is changed and set again between the steps.
TEST_F(AgsImportWizard, ViewerShowsGroupsAcrossAndDownAndAddsProjectNotes)
{
    // No wizard is there to supply a dictionary, so the test holds one itself and sets it to AGS
    // 4.
    TdmAGSHolder dictionary;
    dictionary.Module().SetVersion(4, dictionaries());
    TInputBlockAgs block;
    block.Name = QStringLiteral("PROJ");
    block.ColTitles = QStringList{"PROJ_ID", "PROJ_NAME", "PROJ_LOC", "PROJ_CLNT", "PROJ_ENG"};
    block.ColCount = 5;
    // Three units for five columns: column 3, PROJ_CLNT, has no entry, which the units row must
    // show as "no units" without reading past the list.
    block.ColUnits = QStringList{"", "m", ""};
    block.AddRow({QStringLiteral(" P-207 "), QStringLiteral("Mill Brook"), QString(), QStringLiteral("Parish"),
                  QStringLiteral("Fenwick")});

    TfrmAGSDataViewer viewer;
    viewer.SetBlock(QString(), &block);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("View Data - PROJ"));
    EXPECT_EQ(viewer.Grid->item(1, 3)->text(), QStringLiteral("no units"));
    // In this layout the data begins at row 2, below the units in row 1.
    EXPECT_EQ(viewer.Grid->item(2, 0)->text(), QStringLiteral("P-207")) << "trimmed";
    EXPECT_FALSE(viewer.btnSaveNotes->isVisibleTo(&viewer));
    viewer.show();
    test::SaveScreenshot(&viewer, QStringLiteral("ags_data_viewer"));

    // With every unit empty, the unit column of the vertical layout has nothing to show and should
    // collapse.
    block.ColUnits = QStringList{"", "", "", "", ""};
    viewer.SetBlockVert(QStringLiteral("Project Information"), &block);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("View Data - Project Information (PROJ)"));
    // One header row plus a row for each of the five headings makes 6, so the last heading,
    // PROJ_ENG, is in row 5.
    ASSERT_EQ(viewer.Grid->rowCount(), 6);
    EXPECT_EQ(viewer.Grid->item(5, 0)->text(), QStringLiteral("PROJ_ENG"));
    EXPECT_EQ(viewer.Grid->item(0, 2)->text(), QStringLiteral("Value"));
    // Hiding and showing again gives the viewer a new show event, after which the column widths
    // are checked for the vertical layout.
    viewer.hide();
    viewer.show();
    EXPECT_EQ(viewer.Grid->columnWidth(1), 0) << "no heading has a unit";
    test::SaveScreenshot(&viewer, QStringLiteral("ags_data_viewer_proj"));

    // Added to empty notes: the title in bold, one italic line per value.
    QString notes;
    // The viewer keeps no notes itself: it asks for the current text through one callback and
    // hands back the complete new text through the other, so the local string stands in for the
    // session's notes.
    viewer.OnReadNoteText = [&] { return notes; };
    viewer.OnSaveNoteText = [&](const QString &text) { notes = text; };
    viewer.btnSaveNotesClick();
    EXPECT_EQ(seen().last(), QStringLiteral("\"Project Information (PROJ)\" was added to Project Notes."));
    // Bold and italic appear in the note text as the control words \b and \i.
    EXPECT_TRUE(notes.contains(QStringLiteral("\\b")));
    EXPECT_TRUE(notes.contains(QStringLiteral("\\i")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Project Information (PROJ)")));
    EXPECT_TRUE(notes.contains(QStringLiteral(": Fenwick")));
    EXPECT_FALSE(notes.contains(QStringLiteral("PROJ_LOC"))) << "an empty value gives no line";

    // The structure of an AGS 3 group hides the Type column.
    dictionary.Module().SetVersion(3, dictionaries());
    block.Name = QStringLiteral("PROJ");
    // Registered before btnStructClick, because that call opens a modal window and does not return
    // until it is closed.
    test::DriveNextModal(
        [](QWidget *modal) {
            auto *structure = dynamic_cast<TfrmAGSDataViewer *>(modal);
            // A failed ASSERT here leaves only the callback, not the test, but it keeps the lines
            // below from using a null pointer.
            ASSERT_NE(structure, nullptr);
            // The column is hidden by giving it width 0; its heading cell still exists, as the
            // next check shows.
            EXPECT_EQ(structure->Grid->columnWidth(3), 0);
            EXPECT_EQ(structure->Grid->item(0, 3)->text(), QStringLiteral("Type"));
            EXPECT_TRUE(structure->windowTitle().startsWith(QStringLiteral("Structure for PROJ - ")));
        },
        QStringLiteral("ags_structure"));
    viewer.btnStructClick();
}

// Checks what the wizard creates on construction, then how viewing a group behaves without a file,
// with an unknown group and with one that exists.
TEST_F(AgsImportWizard, ViewButtonsFollowTheFile)
{
    // With data warnings off the reports go to the log only; the box offers to hide them.
    settings->ShowDataWarnings = false;
    TdlgImportAGS wizard;
    // The error object, the key list and the dictionary module are reached through globals. They
    // exist while a wizard does, and the editor test below expects them to be null once it is
    // gone.
    ASSERT_NE(ErrorObj(), nullptr);
    EXPECT_TRUE(ErrorObj()->SuppressDlg());
    EXPECT_TRUE(ErrorObj()->ShowDisableMsgCbx);
    ASSERT_NE(ImportKeyList(), nullptr);
    ASSERT_NE(dmAGS, nullptr);
    // No modal callback is registered here: without a file the call should end with its message
    // and open no window.
    wizard.ViewGroup(QStringLiteral("PROJ"), true);
    EXPECT_EQ(seen().last(), QStringLiteral("No file has been read in."));
    load(wizard, agsFixture(QStringLiteral("ags3_project.ags")));
    wizard.show();
    EXPECT_TRUE(wizard.btnViewTRAN->isHidden()) << "an AGS 3 file";
    EXPECT_TRUE(wizard.btnViewPROJ->isEnabled());
    wizard.ViewGroup(QStringLiteral("NOPE"), false);
    EXPECT_EQ(seen().last(), QStringLiteral("Block 'NOPE' was not found."));
    // Set inside the callback, so a viewer that never opened fails the test instead of silently
    // skipping the checks.
    bool shown = false;
    test::DriveNextModal([&](QWidget *modal) {
        auto *viewer = dynamic_cast<TfrmAGSDataViewer *>(modal);
        ASSERT_NE(viewer, nullptr);
        shown = true;
        EXPECT_TRUE(viewer->windowTitle().endsWith(QStringLiteral("(PROJ)")));
        // Save Notes in a viewer that the wizard opened ends up in the session's NoteText, which
        // is checked once the viewer has closed.
        viewer->btnSaveNotes->click();
    });
    wizard.ViewGroup(QStringLiteral("PROJ"), true);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(wizard.Session().NoteText.isEmpty());
    messages->Answers << TMessageAnswer{mrYes};
    wizard.done(QDialog::Rejected);
}

// ---- The import from the data editor ----------------------------------------------------

class CancelAtGroup final : public IZaruroView {
public:
    CancelAtGroup(TZaruro &window, QString group) : fWindow(window), fGroup(std::move(group)) {}
    // Looks for "Importing " plus the group in the status window's memo and then sets the abort
    // flag, as a user's Cancel would at that moment. The GetAborted test keeps later calls in the
    // same run from counting the cancel again.
    void Sync() override
    {
        if (!fWindow.GetAborted() && fWindow.MemoText().contains(QStringLiteral("Importing ") + fGroup)) {
            ++Cancels;
            fWindow.SetAborted(true);
        }
    }
    // Static because the status window owns the view and the test keeps no pointer to it. A test
    // must set it to 0 before use, as the value survives from one view to the next.
    static inline int Cancels = 0;

private:
    TZaruro &fWindow;
    QString fGroup;
};

// Runs the import inside a real editor window, starting from the editor's command. It adds the AGS
// dictionaries and a private copy of the keyword file to the settings of the base fixture.
class AgsImportEditor : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since its settings are changed in the lines that
        // follow.
        EditorWindowTest::SetUp();
        settings->PrgData = dictionaries();
        // The savers' new keywords are written back: to a copy, never to the fixture.
        keyFile = dir.filePath(QStringLiteral("keys.wrkey"));
        test::WriteBytes(keyFile, test::ReadBytes(test::FixturePath(QStringLiteral("compile/three_keys.wrkey"))));
        settings->SetWrKeyWords(keyFile);
    }
    // The authored file with one borehole named BH/01.
    QString threeBoreholes()
    {
        // The quotes are part of the search text, so only the complete value BH1 is replaced and
        // not, say, the start of BH10. The replacement covers every group, so the rows of GEOL and
        // the others still refer to the renamed location.
        QString text = QString::fromUtf8(test::ReadBytes(agsFixture(QStringLiteral("ags4_import.ags"))));
        text.replace(QStringLiteral("\"BH1\""), QStringLiteral("\"BH/01\""));
        const QString path = dir.filePath(QStringLiteral("three.ags"));
        test::WriteBytes(path, text.toUtf8());
        return path;
    }

    QString keyFile;
};

// Goes through the import twice in one wizard, first cancelled midway and then completed, and
// checks the opened pages afterwards. The slash in BH/01 tests how a borehole name becomes a file
// name.
TEST_F(AgsImportEditor, EveryBoreholeOpensInANewPageWithTheNotesAsComments)
{
    auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
    QAction *command = page->NamedAction(QStringLiteral("miAGSImport"));
    ASSERT_TRUE(command->isEnabled());
    const QString file = threeBoreholes();
    // Taken after the starting page was made, so that page is included and the difference is the
    // number of pages the import opens.
    const int editorsBefore = int(editors().size());
    int cancelled = 0;
    // Registered before the command is triggered: the command opens the wizard modally, and all
    // work in it happens inside this callback.
    test::DriveNextModal([&](QWidget *modal) {
        auto *wizard = dynamic_cast<TdlgImportAGS *>(modal);
        ASSERT_NE(wizard, nullptr);
        load(*wizard, file);
        TfrAGSFieldMap *geol = wizard->FieldMapPages().at(1);
        geol->cbWrDataType->setCurrentText(QStringLiteral("Lithology"));
        geol->cbWrDataTypeCloseUp();
        // The legend code to Lithology by the "<" button.
        geol->lbAvailFields->setCurrentRow(
            geol->lbAvailFields->row(geol->lbAvailFields->findItems(QStringLiteral("Lithology"), Qt::MatchExactly).value(0)));
        // The "<" button joins two selections, the available field in the list and the current
        // grid row, so both have to be set before the click.
        geol->grdMappedFields->setCurrentCell(3, 0);
        geol->btnAdd->click();
        EXPECT_EQ(geol->grdMappedFields->item(3, 2)->text(), QStringLiteral("Lithology"));
        // Project notes from the PROJ group.
        test::DriveNextModal([](QWidget *viewer) {
            dynamic_cast<TfrmAGSDataViewer *>(viewer)->btnSaveNotes->click();
        });
        // Opens a second modal window on top of the wizard; the callback registered just above
        // saves the notes and lets this call return.
        wizard->btnViewPROJ->click();
        wizard->pcWizard->setCurrentIndex(wizard->pcWizard->count() - 1);

        // A Cancel during the ERES page: nothing made, still open on the summary.
        StatusWindow()->SetView(std::make_unique<CancelAtGroup>(*StatusWindow(), QStringLiteral("ERES")));
        CancelAtGroup::Cancels = 0;
        wizard->btnImport->click();
        // Takes the cancelling view away before the second Import, which would otherwise be
        // stopped at ERES as well.
        StatusWindow()->SetView(nullptr);
        cancelled = CancelAtGroup::Cancels;
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->tsSummary);
        // LOCA, GEOL and ISPT come before ERES in the file, yet nothing read from them may remain
        // after the cancel.
        EXPECT_TRUE(wizard->Session().Control().WrDataList.IsEmpty());
        // Importing again in the same wizard shows that the earlier abort does not stop the new
        // run.
        wizard->btnImport->click();
    });
    command->trigger();
    // Exactly 1 also proves that the callback ran and that the first import really reached ERES.
    EXPECT_EQ(cancelled, 1);
    // The pages are open and nothing runs: the status window is gone.
    EXPECT_FALSE(StatusWindow()->Visible());

    const QList<TPageForm *> pages = editors();
    // One new page for each of the three boreholes in the file.
    ASSERT_EQ(int(pages.size()), editorsBefore + 3);
    QStringList names;
    for (TPageForm *form : pages) {
        auto *editor = dynamic_cast<TDataEditorFrm *>(form);
        if (!editor || editor == page)
            continue;
        ASSERT_NE(editor->DataSet(), nullptr);
        names << editor->DataSet()->Name;
        // The pages hold imported data that has not been saved yet, so they must count as changed.
        EXPECT_TRUE(editor->Modified());
        // The project notes, saved in the viewer, arrive in each data set's comments with their
        // bold and italic parts as HTML tags.
        EXPECT_TRUE(editor->DataSet()->Comments.contains(QStringLiteral("<b>")));
        EXPECT_TRUE(editor->DataSet()->Comments.contains(QStringLiteral("<i>")));
        // The editor's own extension follows the name made safe, inside the project folder.
        const QFileInfo source(editor->Model().DataSource());
        // cleanPath brings both sides to the same form, so a trailing or doubled separator makes
        // no difference.
        EXPECT_EQ(QDir::cleanPath(source.absolutePath()), QDir::cleanPath(dir.path()));
        // The data set keeps the name BH/01, while its file is called BH_01: a slash in the file
        // name would be taken for a folder.
        EXPECT_EQ(source.completeBaseName(), editor->DataSet()->Name == QStringLiteral("BH/01")
                                                  ? QStringLiteral("BH_01")
                                                  : editor->DataSet()->Name);
    }
    // Sorted so that the comparison does not depend on the order in which the pages were opened.
    names.sort();
    EXPECT_EQ(names, (QStringList{"BH/01", "BH2", "TP3"}));
    // Reads the file again from disk, which shows that new keywords were written back and not just
    // added in memory.
    TKeyList keys;
    keys.LoadKeysFromFile(keyFile);
    EXPECT_GE(keys.IndexOfName(QStringLiteral("Mill Brook clay")), 0) << "a keyword the savers added";
    // The import's globals are gone with the wizard, so a later import starts with new ones.
    EXPECT_EQ(ErrorObj(), nullptr);
    EXPECT_EQ(ImportKeyList(), nullptr);
    EXPECT_EQ(dmAGS, nullptr);
}

// A file holding a value past the most a value may hold, or a line past the most
// a line may hold, is refused when it is chosen: an error box names the file, the
// line and the bound in the reader's own words, no page and no file of it stays
// loaded, and Import makes no borehole, not even those of the groups before it.
TEST_F(AgsImportEditor, AFileWithAValueOrALinePastTheBoundIsRefusedAndImportsNothing)
{
    auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
    QAction *command = page->NamedAction(QStringLiteral("miAGSImport"));
    const QString original = QString::fromUtf8(test::ReadBytes(agsFixture(QStringLiteral("ags4_import.ags"))));
    const QString sand = QStringLiteral("\"Dense brown SAND\"");
    ASSERT_TRUE(original.contains(sand));
    const int line = int(original.left(original.indexOf(sand)).count(QLatin1Char('\n'))) + 1;
    // Each case is one past its bound, the smallest length that must be refused. The filler is a
    // single ASCII letter, so characters and UTF-8 bytes are equal in number and the same Length
    // serves both bounds.
    const struct {
        const char *Name;
        qsizetype Length;
        qsizetype Bound;
    } cases[] = {
        {"value past the bound", kMaxValueChars + 1, kMaxValueChars},
        {"line past the bound", kMaxLineBytes + 1, kMaxLineBytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString text = original;
        // Only the content of the value changes. The quotes are put back around it, so the row
        // remains well formed and its length is the sole reason for a refusal.
        text.replace(sand, QLatin1Char('"') + QString(c.Length, u'S') + QLatin1Char('"'));
        const QString file = dir.filePath(QStringLiteral("huge.ags"));
        test::WriteBytes(file, text.toUtf8());
        messages->Windows.clear();
        const int editorsBefore = int(editors().size());
        test::DriveNextModal([&](QWidget *modal) {
            auto *wizard = dynamic_cast<TdlgImportAGS *>(modal);
            ASSERT_NE(wizard, nullptr);
            load(*wizard, file);
            EXPECT_TRUE(wizard->FieldMapPages().isEmpty());
            EXPECT_FALSE(wizard->Session().FileLoaded());
            EXPECT_FALSE(wizard->btnNext->isEnabled());
            EXPECT_FALSE(wizard->btnViewPROJ->isEnabled());
            // Tries Import from the summary in spite of the refusal; the number of editors checked
            // below must not change.
            wizard->pcWizard->setCurrentIndex(wizard->pcWizard->count() - 1);
            wizard->btnImport->click();
        });
        command->trigger();
        EXPECT_EQ(int(editors().size()), editorsBefore);
        QStringList errors;
        for (const TStatusWindowMessage &w : messages->Windows)
            if (w.Kind == TMsgDlgType::mtError)
                errors << w.Caption + QLatin1Char('|') + w.MemoText;
        // ASSERT, as errors[0] is read next. The failure text is cut to 400 characters because a
        // message may be very long.
        ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).left(400).toStdString();
        EXPECT_FALSE(errors[0].contains(QStringLiteral("Error assigning table"))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(file));
        EXPECT_TRUE(errors[0].contains(QStringLiteral("line %1 ").arg(line))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QString::number(c.Bound)));
    }
}

// A real file of the team's sample folder through the editor's command and the
// wizard's Import, GEOL as lithology with its legend code as the lithology:
// every borehole opens with every GEOL row of the file, its depths and
// descriptions as written and its codes read as the file itself defines them.
TEST_F(AgsImportEditor, ARealFileImportsEveryGeolRowAsTheFileWritesIt)
{
    const QDir samples(QStringLiteral(WELMORA_AGS_SAMPLES));
    const QString file = samples.filePath(QStringLiteral("52-54 Southwark Street London.ags"));
    // The sample folder is not part of the fixtures, so the test is skipped where the file is
    // absent. This happens before any page is opened.
    if (QStringLiteral(WELMORA_AGS_SAMPLES).isEmpty() || !QFileInfo::exists(file))
        GTEST_SKIP() << "no folder of real AGS samples on this machine";
    auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
    QAction *command = page->NamedAction(QStringLiteral("miAGSImport"));
    test::DriveNextModal([&](QWidget *modal) {
        auto *wizard = dynamic_cast<TdlgImportAGS *>(modal);
        ASSERT_NE(wizard, nullptr);
        load(*wizard, file);
        TfrAGSFieldMap *geol = nullptr;
        // Finds the page by its group code and not by position, since the groups in a real file
        // are not fixed by this test.
        for (TfrAGSFieldMap *map : wizard->FieldMapPages()) {
            if (map->Map().ImportTable() == QLatin1String("GEOL"))
                geol = map;
        }
        ASSERT_NE(geol, nullptr);
        geol->cbWrDataType->setCurrentText(QStringLiteral("Lithology"));
        geol->cbWrDataTypeCloseUp();
        TAGSFieldMap &map = geol->Map();
        // Pairs of a Welmora column and the AGS heading that should fill it. The legend code
        // GEOL_LEG goes to Lithology, and the code is later expected to appear as its meaning.
        for (const auto &[column, heading] : {std::pair{"Top", "GEOL_TOP"}, std::pair{"Base", "GEOL_BASE"},
                                              std::pair{"Description", "GEOL_DESC"}, std::pair{"Lithology", "GEOL_LEG"}}) {
            int r = -1;
            for (int i = 0; i < map.Rows().size() && r < 0; ++i) {
                if (map.Rows().at(i).Heading == QLatin1String(heading))
                    r = i;
            }
            ASSERT_GE(r, 0) << heading;
            // Matching by name may already have made this assignment. A mapped column is no longer
            // among the available ones, so looking it up there again would not find it.
            if (map.Rows().at(r).Column != QLatin1String(column))
                map.Assign(r, map.AvailableIndexOf(QLatin1String(column)));
        }
        wizard->pcWizard->setCurrentIndex(wizard->pcWizard->count() - 1);
        wizard->btnImport->click();
    });
    // The callback above has only been registered so far; it runs inside trigger, so this count
    // still precedes the import.
    const int editorsBefore = int(editors().size());
    command->trigger();
    EXPECT_EQ(int(editors().size()), editorsBefore + 2);

    // Maps borehole names to their lithology lists. The pointers refer to data held by the open
    // editors and are valid only while those pages stay open.
    QHash<QString, const TLithologyList *> lists;
    for (TPageForm *form : editors()) {
        auto *editor = dynamic_cast<TDataEditorFrm *>(form);
        if (editor && editor != page && editor->DataSet())
            lists.insert(editor->DataSet()->Name, dynamic_cast<const TLithologyList *>(editor->DataSet()->FindDataList(
                                                      "GEOL", TWRDataSet{wrLithology})));
    }
    // value() gives null for a missing name, so this covers both a borehole that was not opened
    // and one without a lithology list.
    ASSERT_TRUE(lists.value(QStringLiteral("15639076")));
    ASSERT_TRUE(lists.value(QStringLiteral("15639077")));
    EXPECT_EQ(lists.value(QStringLiteral("15639076"))->Count(), 6);
    EXPECT_EQ(lists.value(QStringLiteral("15639077"))->Count(), 7);
    const TLithologyList &first = *lists.value(QStringLiteral("15639076"));
    struct TRow {
        double Top, Base;
        const char *Lithology, *Description;
    };
    // Three sample rows, two from the top and one at 10 m depth. Lithology is the meaning of the
    // code as the file defines it, and Description is only the beginning of the expected text.
    const TRow rows[] = {{0.0, 0.2, "CONCRETE", "MADE GROUND: Concrete"},
                         {0.2, 0.7, "MADE GROUND", "MADE GROUND: Yellow brown white grey mottled sand"},
                         {10.0, 13.0, "Silty CLAY", "Stiff dark blue grey slightly micaceous fissured silty CLAY"}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Top);
        const TLithologyData *found = nullptr;
        for (int i = 0; i < first.Count() && !found; ++i) {
            // Depths come from parsed decimal text, so rows are matched by Top within 1e-9 instead
            // of by exact equality.
            if (std::abs(first.GetData(i)->Top.Value - row.Top) < 1e-9)
                found = first.GetData(i);
        }
        ASSERT_NE(found, nullptr);
        EXPECT_DOUBLE_EQ(found->Base.Value, row.Base);
        EXPECT_EQ(found->Key, QLatin1String(row.Lithology));
        EXPECT_TRUE(found->Description.startsWith(QLatin1String(row.Description))) << found->Description.toStdString();
    }
}

} // namespace
} // namespace wm
