// The LAS File Import Wizard offscreen: reading a file into its pages, the Finish
// checks, the template and screenshots of its pages.
#include "exchange/las/ui/las_import_wizard.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "dataeditor/ui/grid_cell_editor.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "exchange/las/las_export_options.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dna.h"
#include "foundation/job_feedback.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/zaruro.h"
#include "platform/input_bounds.h"
#include "test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace wm {
namespace {

QString fixture(const char *name) { return test::FixturePath(QStringLiteral("las/") + QLatin1String(name)); }

// A file through the wizard's Finish into data, with every well item, parameter
// and curve ticked.
void importAllTicked(const QString &file, TWRDataModule &data)
{
    // Each call has its own wizard, so no tick or option carries over from an earlier import. The
    // file name is set before the ticking because the section frames come from the file that was
    // read.
    TLASWrImport3Dlg wizard;
    wizard.TheList = &data;
    wizard.rbCurrentEditor->setChecked(true);
    wizard.edFile->SetFilename(file);
    // A failed ASSERT here or at Finish leaves only this helper. The calling test goes on, and its
    // own checks then run on a data set that may be empty.
    ASSERT_NE(wizard.Reader(), nullptr) << file.toStdString();
    wizard.btnAll->click();
    for (TfrLasCurve *frame : wizard.SectionFrames()) {
        frame->btnParamAll->click();
        frame->btnColAll->click();
    }
    ASSERT_TRUE(wizard.Finish());
}

// The tests drive one wizard per test through its own widgets. It writes into data by raw pointer,
// and its message boxes and file dialogs are answered by messages, so nothing waits for a user.
class LasImportWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status window is created before the wizard and freed after it, so it is there for
        // the wizard's whole life.
        CreateStatusWindow(dir.filePath("none.err"), dir.filePath("log.txt"));
        wizard = std::make_unique<TLASWrImport3Dlg>();
        wizard->TheList = &data;
    }
    void TearDown() override
    {
        // The wizard goes first, while the status window and data still exist; left to the
        // member's destructor, it would outlive the status window.
        wizard.reset();
        FreeStatusWindow();
    }

    // Setting the file name is what makes the wizard read the file, with no further call.
    // Afterwards Reader() is null if the file was refused.
    void open(const char *name) { wizard->edFile->SetFilename(fixture(name)); }
    // Gives the captions in tab order and leaves out the pages the wizard hides for the file at
    // hand, so a test can compare the whole road through the wizard at once.
    QStringList visiblePages() const
    {
        QStringList pages;
        for (int i = 0; i < wizard->pcWizard->count(); ++i) {
            if (wizard->PageShown(wizard->pcWizard->widget(i)))
                pages << wizard->PageCaption(i);
        }
        return pages;
    }
    void shot(const char *name)
    {
        // Pending layout and paint events are handled first, so that the picture shows the page as
        // it now stands.
        QCoreApplication::processEvents();
        test::SaveScreenshot(wizard.get(), QLatin1String(name));
    }
    // Steps forward only, as a user would with Next, and stops at the last page. A page that is
    // hidden or lies behind the current one is not reached and gives no failure here, so callers
    // must name a page that is still ahead.
    void goTo(QWidget *page)
    {
        while (wizard->pcWizard->currentWidget() != page && wizard->btnNext->text() != "Finish")
            wizard->Next();
    }

    QTemporaryDir dir;
    // Answers and FileAnswers are queued before the call that asks. What was said is read
    // afterwards from Seen for message boxes and from Windows for the status window. Both lists
    // grow until a test clears them.
    test::ScopedScriptedMessages messages;
    // Declared before the wizard, which keeps a pointer to it through TheList, and so destroyed
    // after it.
    TWRDataModule data;
    std::unique_ptr<TLASWrImport3Dlg> wizard;
};

TEST_F(LasImportWizard, ReadsALas20FileIntoItsPages)
{
    wizard->resize(820, 600);
    wizard->show();
    EXPECT_FALSE(wizard->btnNext->isEnabled()) << "nothing read yet";
    open("las20_basic.las");
    ASSERT_NE(wizard->Reader(), nullptr);
    EXPECT_TRUE(wizard->btnNext->isEnabled());
    EXPECT_FALSE(wizard->btnBack->isEnabled());
    EXPECT_EQ(visiblePages(), QStringList({"Select File", "Log", "Other Information", "Orientation", "Options"}));
    EXPECT_EQ(wizard->lblVersion->text(), "LAS Version: 2.0");
    EXPECT_EQ(wizard->lblWrap->text(), "One line per depth step.");
    EXPECT_EQ(wizard->edSuffix->text(), "_las20_basic");
    EXPECT_EQ(wizard->Header->CurrentCaption(), "File Selection");

    // The well rows with a known name are selected under that name.
    QStringList chosen;
    // WellIdent and the rows of grdHeader run in parallel, so one index serves both. The column is
    // taken from cpField because the columns differ between the compact and the detailed view.
    for (size_t i = 0; i < wizard->WellIdent.size(); ++i) {
        if (wizard->WellIdent[i].Include)
            chosen << wizard->grdHeader->Cell(wizard->cpField, int(i));
    }
    EXPECT_EQ(chosen, QStringList({"Borehole Name", "UWI"}));
    shot("las-wizard-file");

    wizard->Next();
    EXPECT_EQ(wizard->Header->PageNo(), 1);
    EXPECT_EQ(wizard->Header->CurrentCaption(), "Log Data");
    TfrLasCurve *log = wizard->SectionFrames().at(0);
    EXPECT_EQ(log->Table(), wrPoint);
    wizard->ShowDetails();
    // The frames are fetched again after ShowDetails, which sets the pages up anew; a frame
    // pointer taken before it must not be used any more.
    log = wizard->SectionFrames().at(0);
    // ShowDetails has put the wizard back on its file page, so this step leads to the log page
    // again and the next one to the other information.
    wizard->Next();
    log->btnScan->click();
    log->pcGrids->setCurrentIndex(1);
    shot("las-wizard-log");

    wizard->Next();
    EXPECT_EQ(wizard->Header->CurrentCaption(), "Other Information");
    shot("las-wizard-other");
    wizard->Next();
    wizard->chkImportOrientation->setChecked(true);
    // The columns of this file are the depth, GR, DT, RHOB and NPHI. Without the depth four are
    // left to choose from.
    EXPECT_EQ(wizard->cbAzimuth->count(), 4) << "the Log columns after the depth";
    EXPECT_EQ(wizard->cbInclination->count(), 4);
    // Each list keeps its own choice, also when the lists are filled again.
    wizard->cbAzimuth->setCurrentIndex(1);
    // A different entry from the azimuth's, so that a choice copied from one list to the other
    // would show.
    wizard->cbInclination->setCurrentIndex(2);
    const QString azimuth = wizard->cbAzimuth->currentText();
    const QString inclination = wizard->cbInclination->currentText();
    // Switching the import off and on fills both lists again, which is where a choice could get
    // lost.
    wizard->chkImportOrientation->setChecked(false);
    wizard->chkImportOrientation->setChecked(true);
    EXPECT_EQ(wizard->cbAzimuth->currentText(), azimuth);
    EXPECT_EQ(wizard->cbInclination->currentText(), inclination);
    // Guards the two checks above: with equal names they would hold even if the lists shared one
    // choice.
    EXPECT_NE(azimuth, inclination);
    shot("las-wizard-orientation");
    wizard->Next();
    // The button's text is the sign of the last page, and the loops that step through the wizard
    // stop on it. The blank at the end of the caption below belongs to the expected text.
    EXPECT_EQ(wizard->btnNext->text(), "Finish");
    EXPECT_EQ(wizard->Header->CurrentCaption(), "Import Options ");
    shot("las-wizard-options");
}

TEST_F(LasImportWizard, ALas30FileHasNoOrientationPageAndStartsTopsAsLithology)
{
    open("las30_sections.las");
    ASSERT_NE(wizard->Reader(), nullptr);
    EXPECT_EQ(visiblePages(), QStringList({"Select File", "Log", "Core", "Tops", "Options"}));
    // The frames stand in the order of the section pages: 0 is Log, 1 is Core and 2 is Tops. The
    // table type is the one each frame starts with, before anything is chosen.
    EXPECT_EQ(wizard->SectionFrames().at(2)->Table(), wrLithology);
    EXPECT_EQ(wizard->SectionFrames().at(1)->Table(), wrBase);
    // The suffix is an underscore and at most 14 characters of the file name up to its first dot,
    // without the folder. "MyVeryLongWellName" is cut after "MyVeryLongWell", and "short.name.las"
    // gives "_short".
    EXPECT_EQ(LASCurveSuffix("/data/MyVeryLongWellName.las"), "_MyVeryLongWell");
    EXPECT_EQ(LASCurveSuffix("short.name.las"), "_short");
}

TEST_F(LasImportWizard, TheWellGridsMnemonicsAndASingleWellRowAreNeverSelected)
{
    wizard->resize(820, 600);
    wizard->show();
    open("las20_basic.las");
    ASSERT_NE(wizard->Reader(), nullptr);
    TDnStringGrid *grid = wizard->grdHeader;
    // Row 1 is used below, and a grid of a single row takes no current cell at all, as the end of
    // this test shows.
    ASSERT_GT(grid->rowCount(), 1);
    // The compact view's column 1 is the values, edited and copied back at Finish.
    ASSERT_EQ(wizard->cpValue, 1);
    grid->setCurrentCell(1, 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_TRUE(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsEditable);
    wizard->ShowDetails();
    grid = wizard->grdHeader;
    // Column 1 holds the values in the compact view but the mnemonics in the detailed one. The
    // column numbers are checked in both views before the literal 1 is relied on.
    ASSERT_EQ(wizard->cpName, 1);
    grid->setCurrentCell(1, 2);
    // Three ways towards the mnemonic: a click makes column 2 current, a double click could open
    // an editor, and the Left key would step into column 1 if that column could be current.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 2).center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 2).center());
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->currentColumn(), 2) << "the mnemonic column keeps out the current cell";
    const auto *editor = grid->findChild<TGridCellEditor *>();
    // Passes both when no editor was ever made and when one exists but is hidden.
    EXPECT_FALSE(editor && editor->isVisible());
    grid->setCurrentCell(1, 0);
    EXPECT_EQ(grid->currentColumn(), 0) << "the check box column takes it";

    // A file of one well row: no cell is selected, and a click still ticks it.
    QFile file(dir.filePath("one-well-row.las"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("~Version\nVERS. 2.0 :\nWRAP. NO :\n~Well\nWELL. W-1 : WELL\n"
               "~Curve\nDEPT.M : Depth\nGR.API : Gamma\n~A\n1.0 10\n2.0 20\n");
    // Closed before the wizard opens it, so that the buffered bytes are on the disk.
    file.close();
    wizard->edFile->SetFilename(file.fileName());
    ASSERT_NE(wizard->Reader(), nullptr);
    grid = wizard->grdHeader;
    ASSERT_EQ(grid->rowCount(), 1);
    for (int column = 0; column < grid->columnCount(); ++column) {
        grid->setCurrentCell(0, column);
        EXPECT_FALSE(grid->currentIndex().isValid()) << column;
    }
    // The state before the click is kept because the row may start ticked, as known names do; the
    // click must turn it round, whichever it was.
    const bool ticked = wizard->WellIdent[0].Include;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(0, 0).center());
    EXPECT_NE(wizard->WellIdent[0].Include, ticked);
    EXPECT_FALSE(grid->currentIndex().isValid());
}

TEST_F(LasImportWizard, FinishChecksStopOnTheirPage)
{
    open("las20_basic.las");
    // The cases run one after the other on the same wizard. Each set function therefore first
    // switches off what the case before it switched on, or the earlier message would come again.
    struct Case {
        std::function<void()> set;
        const char *message;
    };
    const Case cases[] = {
        {[&] { wizard->chkImportOrientation->setChecked(true); },
         "To import orientation data you must choose a curve to use for both azimuth and inclination."},
        {[&] {
             wizard->chkImportOrientation->setChecked(false);
             wizard->chkFilter->setChecked(true);
             // Equal bounds are enough for the refusal: a filter from 10 to 10 counts as one that
             // keeps no data.
             wizard->edMinimum->setText("10");
             wizard->edMaximum->setText("10");
         },
         "The filter setting will remove all data."},
        {[&] {
             wizard->chkFilter->setChecked(false);
             wizard->chkConvert->setChecked(true);
             wizard->rbCustom->setChecked(true);
             wizard->edFactor->setText("0");
         },
         "The custom conversion setting cannot be 0."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Messages add up over the cases, and the check below wants exactly the one of this case.
        messages->Seen.clear();
        c.set();
        // A refused Finish can leave the wizard on the page of the failed check, so every case
        // walks forward to the options page before it finishes.
        goTo(wizard->tsOptions);
        EXPECT_FALSE(wizard->Finish());
        ASSERT_EQ(messages->Seen.size(), 1);
        EXPECT_EQ(messages->Seen[0].Text, c.message);
        EXPECT_NE(wizard->result(), QDialog::Accepted);
    }
    // Checked once after all the cases, since a table written by any refused Finish would still be
    // in the data set here.
    EXPECT_EQ(data.Count(), 0) << "nothing written";
}

TEST_F(LasImportWizard, TemplateRestoresTheChoicesAfterShowDetails)
{
    open("las20_basic.las");
    // The settings made from here on are chosen to differ from those of a fresh wizard, so that a
    // value the template fails to carry is noticed after the reset.
    TfrLasCurve *log = wizard->SectionFrames().at(0);
    log->btnColAll->click();
    log->Params[0].Include = true;    // BHT
    log->DataCols[2].Include = false; // DT
    wizard->WellIdent[4].Include = true; // COMP
    wizard->chkImportOrientation->setChecked(true);
    // DT was just unticked as a curve and still serves as the azimuth: the orientation choice does
    // not depend on the ticks. The two curves are also taken against their column order, so
    // swapped lists would show.
    wizard->cbAzimuth->setCurrentIndex(wizard->cbAzimuth->findText("DT"));
    wizard->cbInclination->setCurrentIndex(wizard->cbInclination->findText("GR"));
    wizard->chkOrientDecimate->setChecked(true);
    wizard->seOrientDecimate->setValue(3);
    wizard->chkUpdateBorehole->setChecked(false);
    wizard->chkFilter->setChecked(true);
    wizard->edMinimum->setText("1200.2");
    wizard->edMaximum->setText("1200.8");
    wizard->chkDecimate->setChecked(true);
    wizard->seDecimate->setValue(2);
    wizard->chkNulls->setChecked(false);
    // The record goes through a file and back, so that writing and reading the XML are tested
    // together with collecting and applying the choices.
    const TLASImportTemplate saved = wizard->TemplateRecord();
    const QString path = dir.filePath("choices.xml");
    QString error;
    ASSERT_TRUE(SaveLASTemplate(saved, path, error));

    wizard->ShowDetails(); // the choices made are gone
    EXPECT_FALSE(wizard->chkImportOrientation->isChecked());
    wizard->ShowDetails(); // back to the compact view the template was saved in
    TLASImportTemplate loaded;
    ASSERT_TRUE(LoadLASTemplate(path, loaded, error));
    wizard->ApplyTemplate(loaded);
    // The two ShowDetails calls have replaced the frames, so the pointer from the start of the
    // test is stale.
    log = wizard->SectionFrames().at(0);
    EXPECT_TRUE(log->Params[0].Include);
    EXPECT_FALSE(log->DataCols[2].Include);
    EXPECT_TRUE(log->DataCols[1].Include);
    EXPECT_TRUE(wizard->WellIdent[4].Include);
    EXPECT_EQ(log->Table(), wrPoint);
    EXPECT_TRUE(wizard->chkImportOrientation->isChecked());
    EXPECT_EQ(wizard->cbAzimuth->currentText(), "DT");
    EXPECT_EQ(wizard->cbInclination->currentText(), "GR");
    EXPECT_EQ(wizard->seOrientDecimate->value(), 3);
    EXPECT_FALSE(wizard->chkUpdateBorehole->isChecked());
    EXPECT_TRUE(wizard->chkFilter->isChecked());
    // The field shows the number in the user's locale with up to 12 significant digits. The
    // expected text is built the same way, so the check also holds where the decimal sign is a
    // comma.
    EXPECT_EQ(wizard->edMaximum->text(), QLocale().toString(1200.8, 'g', 12));
    EXPECT_TRUE(wizard->chkDecimate->isChecked());
    EXPECT_EQ(wizard->seDecimate->value(), 2);
    EXPECT_FALSE(wizard->chkNulls->isChecked());

    // The hand-written template loads in the same way.
    ASSERT_TRUE(LoadLASTemplate(fixture("las20_basic_template.xml"), loaded, error));
    wizard->ApplyTemplate(loaded);
    // The same frame pointer is still good: applying a template changes the ticks in place, unlike
    // ShowDetails.
    EXPECT_TRUE(log->DataCols[1].Include) << "GR";
    EXPECT_FALSE(log->DataCols[2].Include) << "DT";
    // NPHI was ticked by the first template, so finding it unticked shows that the second one was
    // really applied and not merely left the earlier ticks standing.
    EXPECT_FALSE(log->DataCols[4].Include) << "NPHI";
    EXPECT_EQ(wizard->edMaximum->text(), QLocale().toString(1200.8, 'g', 12));
    EXPECT_TRUE(wizard->WellIdent[4].Include) << "COMP";
    EXPECT_EQ(wizard->seDecimate->value(), 2);
}

TEST_F(LasImportWizard, ATemplateWithAnotherRootIsRefusedByName)
{
    open("las20_basic.las");
    const QString path = dir.filePath("other.xml");
    // Well-formed XML, so the refusal comes from the name of the root element and not from a parse
    // error.
    test::WriteBytes(path, "<ImportTemplate/>");
    messages->FileAnswers << TFileDialogAnswer{true, path};
    // Set beforehand as a witness: a template that was applied in spite of the message could reset
    // it.
    wizard->chkDecimate->setChecked(true);
    wizard->OpenTemplate();
    // This refusal is told in the status window, hence Windows and not Seen.
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows[0].MemoText.contains("other.xml is not a valid LAS template file."));
    EXPECT_TRUE(wizard->chkDecimate->isChecked()) << "nothing changed";
}

// A file that could make a page larger than a grid holds is refused before it
// is read, naming its size and the bound; the file read before goes with it.
TEST_F(LasImportWizard, AFileBeyondThePagesBoundIsRefusedBeforeItIsRead)
{
    // The expected message holds numbers with grouping commas and a decimal point, so the locale
    // is fixed.
    test::ScopedLocale locale{QStringLiteral("en_US")};
    open("las20_basic.las");
    ASSERT_NE(wizard->Reader(), nullptr);
    const QString big = dir.filePath("big.las");
    // The file begins as a good LAS file, which leaves its size as the reason for the refusal.
    test::WriteBytes(big, test::ReadBytes(fixture("las20_basic.las")));
    // Sparse: the size is there, the disk is not taken.
    ASSERT_TRUE(QFile::resize(big, 3'000'000'000));
    // Keeps the test honest if the bound is ever raised. The message counts a MB as 1,000,000
    // bytes, so 3,000,000,000 bytes read as 3,000.0 MB.
    ASSERT_GT(3'000'000'000, MaxLASFileBytes);
    messages->Seen.clear();
    wizard->edFile->SetFilename(big);
    EXPECT_EQ(wizard->Reader(), nullptr);
    EXPECT_TRUE(wizard->SectionFrames().empty());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text.toStdString(),
              "\"big.las\" is 3,000.0 MB. A LAS file of more than 2,147.5 MB could make a page larger than the data "
              "editor holds (1,073,741,824 cells).\r\n\r\nNothing of it was read.");
}

TEST_F(LasImportWizard, FinishImportsIntoTheCurrentDataSet)
{
    // Text that is there before the import, to show that Finish appends to the comments and does
    // not replace them.
    data.Comments = "Drilled dry.";
    open("las20_basic.las");
    wizard->rbCurrentEditor->setChecked(true);
    wizard->chkImportComments->setChecked(false);
    wizard->SectionFrames().at(0)->btnColAll->click();
    wizard->SectionFrames().at(0)->btnParamAll->click();
    goTo(wizard->tsOptions);
    ASSERT_TRUE(wizard->Finish());
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(wizard->TheList, &data);
    EXPECT_EQ(data.TopDepth, 1200);
    EXPECT_EQ(data.BaseDepth, 1201);
    EXPECT_EQ(data.Comments, "Drilled dry.<br>") << "without its comments the ~Other text is empty";
    // The header texts are one table without a name, found by its type. The cast gives null both
    // when the table is missing and when it is of another class.
    auto *texts = dynamic_cast<TEditList *>(data.FindDataList(QString(), TWRDataSet{wrText}));
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->FindText("Borehole Name"), "QUILLAN CREEK 4-17");
    QStringList logParams;
    for (int i = 0; i < texts->Count(); ++i) {
        // Parameters of a section are stored in that text table under the section's name with
        // "_txt" added, which tells them from the well information.
        if (texts->GetData(i)->Group == "Log_txt")
            logParams << texts->GetData(i)->FieldName;
    }
    EXPECT_EQ(logParams, QStringList({"BHT", "BS", "MDEN"}))
        << "a 2.0 file's ~TOPS section is other information, never parameters of its log";
    // The null replacement is the file's null value by default: GR's null reading
    // is left out, its row kept without a value.
    for (const auto &[curve, rows] : {std::pair{"GR", 5}, {"DT", 5}, {"RHOB", 5}, {"NPHI", 5}}) {
        TBaseDataList *table = data.FindDataList(curve, TWRDataSet{wrPoint});
        ASSERT_NE(table, nullptr) << curve;
        EXPECT_TRUE(table->IsPacked()) << curve;
        EXPECT_EQ(table->Count(), rows) << curve;
    }
}

// The wizard's defaults tick only the depth column: Finish says so and asks.
// The other information is shown in the comments line by line: joined by line
// feeds alone its lines ran together ("SAND TOPLogs run ..."), and a "<" of the
// text opened a tag that swallowed the rest.
TEST_F(LasImportWizard, TheOtherInformationKeepsItsLinesAndItsCharactersInTheComments)
{
    data.Comments = "Drilled dry.";
    open("las20_basic.las");
    wizard->rbCurrentEditor->setChecked(true);
    wizard->SectionFrames().at(0)->btnColAll->click();
    // Typed in after the file was read, so the result also shows that Finish takes the text of the
    // memo and not the one the reader holds.
    wizard->memOther->setPlainText(QStringLiteral("Circulation loss <50 %\nA & B > C"));
    goTo(wizard->tsOptions);
    ASSERT_TRUE(wizard->Finish());
    // Each line is escaped and then closed by a break, the last one too. Nothing is put between
    // the old comments and the first new line, so "dry." and "Circulation" meet.
    EXPECT_EQ(data.Comments, "Drilled dry.Circulation loss &lt;50 %<br>A &amp; B &gt; C<br>");
    // The plain text has the characters back unescaped, while the breaks leave nothing behind, so
    // "%" and "A" stand side by side.
    EXPECT_EQ(HtmlToPlainText(data.Comments), "Drilled dry.Circulation loss <50 %A & B > C");
}

TEST_F(LasImportWizard, FinishWithNoCurveTickedAsksWhetherToGoOn)
{
    open("las20_basic.las");
    wizard->rbCurrentEditor->setChecked(true);
    goTo(wizard->tsOptions);
    // The depth column is ticked by default but is not counted as a curve.
    ASSERT_EQ(wizard->CurvesChosen(), 0);
    // Queued before Finish, which asks its question while it runs.
    messages->Answers << TMessageAnswer{mrNo};
    EXPECT_FALSE(wizard->Finish());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_TRUE(messages->Seen[0].Text.startsWith("No curve is ticked")) << messages->Seen[0].Text.toStdString();
    EXPECT_EQ(messages->Seen[0].Buttons, mbYesNo);
    EXPECT_EQ(wizard->pcWizard->currentWidget(), wizard->SectionFrames().at(0)->parentWidget())
        << "back where the curves are ticked";
    EXPECT_EQ(data.Count(), 0) << "nothing imported";

    // Row 0 of the column grid is the depth, so row 1 is GR, the table looked for at the end.
    wizard->SectionFrames().at(0)->ToggleRow(wizard->SectionFrames().at(0)->grdColDef, 1);
    EXPECT_EQ(wizard->CurvesChosen(), 1);
    messages->Seen.clear();
    goTo(wizard->tsOptions);
    ASSERT_TRUE(wizard->Finish());
    EXPECT_TRUE(messages->Seen.isEmpty()) << "a ticked curve asks nothing";
    EXPECT_NE(data.FindDataList("GR", TWRDataSet{wrPoint}), nullptr);
}

// A value the file cuts into parts (a LAS 2.0 value with blanks, a 3.0 array at its
// commas) is shown whole and written back whole, and stays whole through our own
// export and its import again.
TEST_F(LasImportWizard, HeaderValuesWithBlanksOrCommasAreImportedOnce)
{
    // Each case gives mnemonics with the whole value expected for them, the first from a LAS 2.0
    // file with blanks in its values, the second from a 3.0 file with commas.
    const struct Case {
        const char *file;
        std::vector<std::pair<QString, QString>> values;
    } cases[] = {
        {"las20_blank_values.las",
         {{"MUD", "WATER BASED"}, {"BS", "216 mm"}, {"PURP", "Cased hole stratigraphy"},
          {"PROG", "Kestrel LAS writer 4.2"}}},
        {"las30_comma.las", {{"CHAN", "0.5,0.5,0.5"}, {"SVCO", "Kestrel Logging"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Used on both imports; when tells in a failure which of the two lost the value. A missing
        // text table ends only this function, not the test.
        const auto expectValues = [&c](TWRDataModule &set, const char *when) {
            auto *texts = dynamic_cast<TEditList *>(set.FindDataList(QString(), TWRDataSet{wrText}));
            ASSERT_NE(texts, nullptr) << when;
            for (const auto &[name, value] : c.values)
                EXPECT_EQ(texts->FindText(name), value) << name.toStdString() << ", " << when;
        };
        TWRDataModule imported;
        importAllTicked(fixture(c.file), imported);
        expectValues(imported, "imported");

        // The road back: the imported set is exported and read again into an empty one. A value
        // cut or repeated by the writer shows only in this second import.
        TLASExportOptions options;
        options.WellInfo = PresetWellRows();
        LoadCurves(options, imported);
        options.FileName = dir.filePath(QStringLiteral("again-") + QLatin1String(c.file));
        options.StepText = QStringLiteral("1");
        // The options are checked before the export runs, so that a bad choice fails here with its
        // reason and not as a missing file.
        ASSERT_EQ(CheckLASFinish(options).Check, TLASCheck::Ok);
        ASSERT_TRUE(RunLASExport(options, imported, NoJobFeedback()).Ok);
        TWRDataModule again;
        importAllTicked(options.FileName, again);
        expectValues(again, "imported again from our export");
    }
}

// The warnings of values changed or left out reach the user in one message after
// Finish; not when the file gives none, nor with data warnings switched off.
TEST_F(LasImportWizard, FinishShowsTheWarningsOfValuesChangedOrLeftOut)
{
    // ~OTHER lines past the most a text of many lines may hold: those from the line
    // that passes it on are left out, and said with that line.
    const QString basic = QString::fromUtf8(test::ReadBytes(fixture("las20_basic.las")));
    // The fillers are put in just before the data section, where they lengthen the other
    // information and leave the curve data as it was.
    const qsizetype dataAt = basic.indexOf(QStringLiteral("~A "));
    const QString filler(79, u'o');
    // The file's own other lines (~TOPS, ~OTHER) come first.
    TLASReader basicReader;
    // The reader itself tells how much other text the file already has, since that counts towards
    // the bound before the first filler does.
    ASSERT_TRUE(basicReader.ParseFile(fixture("las20_basic.las")));
    qsizetype chars = 0;
    // Line feeds are not counted, here or for the fillers below; the bound is on the characters of
    // the lines themselves.
    for (const QString &line : std::as_const(basicReader.Other))
        chars += line.size();
    const int firstFiller = int(basic.left(dataAt).count(QLatin1Char('\n'))) + 1;
    // Enough to pass the bound: 60,000 lines of 79 characters make 4,740,000, against the
    // 4,194,304 named in the message.
    constexpr int kFillers = 60000;
    int cutLine = 0;
    QString fillers;
    for (int i = 0; i < kFillers; ++i) {
        fillers += filler + QLatin1Char('\n');
        // The first filler that would go past the bound is the cut line; one that ends exactly on
        // it is still kept. Zero means not found yet, as line numbers start at 1.
        if (cutLine == 0 && chars + filler.size() > kMaxTextChars)
            cutLine = firstFiller + i;
        else if (cutLine == 0)
            chars += filler.size();
    }
    // Without a cut line the file would be too short to give the warning this test is about.
    ASSERT_GT(cutLine, 0);
    const QString longOther = dir.filePath(QStringLiteral("long_other.las"));
    test::WriteBytes(longOther, (basic.left(dataAt) + fillers + basic.mid(dataAt)).toUtf8());

    const QString changed = QStringLiteral("The import of \"las30_data_warnings.las\" changed or left out values:\r\n"
                                           "- the curves of Core have no data section; they are read with no rows\r\n"
                                           "- section Log: 1 row(s) with a value that is not a number of its curve, "
                                           "read as null (the first: value 2 on line 18)\r\n\r\n"
                                           "The run log has the details.");
    const struct Case {
        QString file;
        bool warningsOn;
        QString shown; // empty: nothing shown
    } cases[] = {
        {fixture("las30_data_warnings.las"), true, changed},
        {fixture("las30_data_warnings.las"), false, QString()},
        // An unknown section (~TOPS) and the file's own nulls change no value.
        {fixture("las20_basic.las"), true, QString()},
        {longOther, true,
         QStringLiteral("The import of \"long_other.las\" changed or left out values:\r\n"
                        "- line %1: the other information is longer than 4194304 characters (4 MiB), the most it may "
                        "hold; it is cut before this line and its later lines are left out\r\n\r\n"
                        "The run log has the details.")
             .arg(cutLine)},
    };
    test::ScopedSettings settings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.warningsOn ? ", warnings on" : ", warnings off"));
        // Set before the import, because the wizard decides during Finish whether to show the
        // warnings.
        settings->ShowDataWarnings = c.warningsOn;
        messages->Seen.clear();
        TWRDataModule target;
        importAllTicked(c.file, target);
        // One message at most, however many warnings there are: the first case has two of them in
        // a single text.
        ASSERT_EQ(messages->Seen.size(), c.shown.isEmpty() ? 0 : 1);
        if (c.shown.isEmpty())
            continue;
        const TMessageRequest &shown = messages->Seen[0];
        EXPECT_EQ(shown.Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(shown.Text, c.shown) << shown.Text.toStdString();
        if (c.file == longOther) {
            // The comments hold the lines kept, and the curves were imported.
            EXPECT_LE(target.Comments.size(), kMaxTextChars + 4 * kFillers) << "a break of four characters a line";
            // The last line kept is a whole filler with its break, so the cut falls between lines
            // and never inside one.
            EXPECT_TRUE(target.Comments.endsWith(filler + QStringLiteral("<br>")));
            EXPECT_NE(target.FindDataList(QStringLiteral("GR"), TWRDataSet{wrPoint}), nullptr);
        }
    }
}

// A file whose depths go up the hole: the borehole's top is the smaller depth.
TEST_F(LasImportWizard, DescendingFileGivesTopAboveBase)
{
    open("las20_descending.las");
    wizard->rbCurrentEditor->setChecked(true);
    wizard->SectionFrames().at(0)->btnColAll->click();
    goTo(wizard->tsOptions);
    ASSERT_TRUE(wizard->Finish());
    // The file starts at the bottom, so taking its first and last depth as they come would give 20
    // as the top and 18 as the base.
    EXPECT_EQ(data.TopDepth, 18);
    EXPECT_EQ(data.BaseDepth, 20);
}

} // namespace
} // namespace wm
