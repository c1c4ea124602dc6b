// The LAS Export wizard offscreen: its pages and header, the Finish checks, a run
// from the data editor's Export menu with the settings it keeps, a failed save, a
// cancel and Finish again, and screenshots of its pages.
#include "exchange/las/ui/las_export_frm.h"

#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/point_data.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "exchange/common/ui/exchange_registration.h"
#include "exchange/las/las_curve_units.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "editor_window_fixture.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace wm {
namespace {

// A point row; without a value, one whose value is missing.
void addReading(TBaseDataList &table, double depth, std::optional<double> value)
{
    auto row = std::make_unique<TPointData>();
    row->Depth.SetValue(depth, fkReal);
    // A missing value is left unset instead of being stored as a number, so the row has a depth
    // but counts as no reading.
    if (value)
        row->Value.SetValue(*value, fkReal);
    table.AddData(std::move(row));
}

// Builds the data set most tests here start from: a well name as text and one curve, GR, with 40
// to 45 at depths 0 to 5, which are also its top and base.
std::unique_ptr<TWRDataModule> smallDataSet()
{
    auto data = std::make_unique<TWRDataModule>();
    data->Name = "BH-7";
    data->TopDepth = 0;
    data->BaseDepth = 5;
    TBaseDataList *texts = data->AddNewList(QString(), QString(), wrText);
    texts->AddData(std::make_unique<TEditData>(QString(), "Well", "Quillan Creek", 0));
    TBaseDataList *gr = data->AddNewList("GR", "Point Data", wrPoint);
    for (int d = 0; d <= 5; ++d)
        addReading(*gr, d, 40 + d);
    return data;
}

// What a LAS import keeps of a file's units: the form proposes them again.
void addCurveUnits(TWRDataModule &data)
{
    TBaseDataList *texts = data.AddNewList(QString(), QString(), wrText);
    // The depth unit sits in the same group of texts as the curve units, under the name "Depth".
    // Proposals are looked up by these names, so "GR" has to match the curve's name.
    texts->AddData(std::make_unique<TEditData>("Curve Units", "Depth", "M", 1));
    texts->AddData(std::make_unique<TEditData>("Curve Units", "GR", "GAPI", 2));
}

// Curves of three readings held side by side, as a LAS file of many curves reads,
// every 100th a table of its own; each with a unit of the "Curve Units" texts.
QString unitOf(int curve) { return curve % 3 ? QStringLiteral("OHMM%1").arg(curve % 7) : QStringLiteral("GAPI"); }

std::unique_ptr<TWRDataModule> manyCurves(int count)
{
    auto data = std::make_unique<TWRDataModule>();
    data->TopDepth = 0;
    data->BaseDepth = 2;
    auto *texts = static_cast<TEditList *>(data->AddNewList(QString(), QString(), wrText));
    // The units are stored through this helper into the text list just added to the same data set,
    // so both live as long as each other.
    TCurveUnitRows units(*texts);
    // The curves share this one vector of depths, so a packed reading needs just its index into it
    // and its value.
    const auto depths = std::make_shared<std::vector<double>>(std::vector<double>{0, 1, 2});
    for (int c = 0; c < count; ++c) {
        const QString name = QStringLiteral("C%1").arg(c);
        auto *table = static_cast<TPointDataList *>(data->AddNewList(name, QStringLiteral("Point Data"), wrPoint));
        // The depths have to be set before the first AppendPacked, whose index refers to them.
        // Curve 4 gets 4, 4.5 and 5 at depths 0, 1 and 2.
        table->BeginPacked(depths);
        for (int i = 0; i < 3; ++i)
            table->AppendPacked(i, c + i * 0.5);
        // Bundling acts on the list added last, so it comes after that list is filled, and table
        // is not used again. Curves 0, 100, 200 and so on skip it: 1300 stays a table, 1301 is
        // bundled.
        if (c % 100)
            data->BundleLast();
        units.Store(name, unitOf(c));
    }
    return data;
}

// Fixture with a form ready to be shown. The form holds a raw pointer to data, so data is declared
// first and outlives it.
class LasExportFrm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreateStatusWindow(QString(), test::TestOutputPath("las-export.log"));
        settings->ProjectFolder = dir.path();
        data = smallDataSet();
        form = std::make_unique<TLASExportFrm>();
        // The data set and file name are set before the form is shown, because its proposals are
        // made from them: bh7.ldat8 leads to bh7.Las.
        form->TheList = data.get();
        form->Filename = dir.filePath("bh7.ldat8");
        form->resize(820, 600);
    }
    void TearDown() override
    {
        // The form goes before the status window it reports to, instead of waiting for the
        // fixture's members to be destroyed.
        form.reset();
        FreeStatusWindow();
    }
    // Gives an empty text when no message came, so a comparison fails plainly instead of reading
    // the last item of an empty list.
    QString lastMessage() { return messages->Seen.isEmpty() ? QString() : messages->Seen.last().Text; }
    // Reads the settings from the file on disk, so a test sees what was really written and not
    // what is held in memory.
    QString iniText() const { return QString::fromUtf8(test::ReadBytes(settings->WrINI->FileName())); }

    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    std::unique_ptr<TWRDataModule> data;
    std::unique_ptr<TLASExportFrm> form;
};

TEST_F(LasExportFrm, PagesHeaderAndProposals)
{
    form->show();
    const char *captions[] = {"File Selection", "Depth Units", "Curve Selection", "Well Information",
                              "Parameter Section"};
    const char *comments[] = {"Select the output LAS file and format", "Enter the depth units",
                              "Select which curves to export", "Enter standard well information",
                              "Enter various parameters relating to this well"};
    // The null entry marks the last page, which is checked like the others but gets no screenshot.
    const char *shots[] = {"las-export-file", "las-export-depth", "las-export-curves", "las-export-well", nullptr};
    for (int page = 0; page < 5; ++page) {
        form->pcWizard->setCurrentIndex(page);
        EXPECT_EQ(form->WizardHeader->PageNo(), page);
        EXPECT_EQ(form->WizardHeader->CurrentCaption(), QLatin1String(captions[page]));
        EXPECT_EQ(form->WizardHeader->CurrentComment(), QLatin1String(comments[page]));
        EXPECT_EQ(form->btnFinish->isVisible(), page == 4);
        EXPECT_EQ(form->btnNext->isVisible(), page != 4);
        EXPECT_EQ(form->btnBack->isEnabled(), page > 0);
        if (shots[page]) {
            // Lets the events queued by the page change run, so that the picture shows the new
            // page laid out.
            QCoreApplication::processEvents();
            test::SaveScreenshot(form.get(), QLatin1String(shots[page]));
        }
    }
    EXPECT_EQ(form->edtLASName->Filename(), dir.filePath("bh7.Las"));
    EXPECT_EQ(form->edtStartDepth->text(), "0");
    EXPECT_EQ(form->edtStopDepth->text(), "5");
    EXPECT_TRUE(form->rbFeet->isChecked());
    EXPECT_EQ(form->edtNull->text(), "-999.25");
    EXPECT_FALSE(form->gbOrientation->isEnabled()) << "no orientation table";
    // The data set has two lists, but the text list is no curve, which leaves GR as the one row.
    EXPECT_EQ(form->grdCurves->model()->rowCount(), 1);
    EXPECT_EQ(form->grdCurves->model()->index(0, 1).data().toString(), "GR");
    EXPECT_EQ(form->grdWellInfo->item(5, 2)->text(), "Quillan Creek");
    // Row 1 repeats the stop depth of the depth page, with four decimals. Row 5 takes its text
    // from the data set's "Well" entry.
    EXPECT_EQ(form->grdWellInfo->item(1, 2)->text(), "5.0000");
    EXPECT_FALSE(form->grdWellInfo->item(0, 2)->flags() & Qt::ItemIsSelectable) << "the depth rows are fixed";
    EXPECT_TRUE(form->grdWellInfo->item(4, 2)->flags() & Qt::ItemIsEditable);

    EXPECT_TRUE(form->CurveSelected(0));
    form->ToggleCurve(0);
    EXPECT_FALSE(form->CurveSelected(0));
    form->btnSelectAll->click();
    EXPECT_TRUE(form->CurveSelected(0));
}

TEST_F(LasExportFrm, FinishChecksReturnToTheirPages)
{
    form->show();
    // One entry for each check: the change that breaks a valid form, the warning expected and the
    // page Finish has to go back to. The stop depth is 5, so a start of 8 lies past it and -2 lies
    // above the top.
    struct TCase {
        std::function<void(TLASExportFrm &)> change;
        const char *message;
        int page;
    } cases[] = {
        {[](TLASExportFrm &f) { f.edtStartDepth->setText("x"); }, "Invalid Start or Stop depth.", 1},
        {[](TLASExportFrm &f) { f.edtLASName->SetFilename(QString()); }, "Enter a name for your LAS file.", 0},
        {[](TLASExportFrm &f) { f.rbOtherUnits->setChecked(true); }, "Enter your depth units.", 1},
        {[](TLASExportFrm &f) { f.edtStartDepth->setText("-2"); },
         "Enter a valid starting and stopping depth and step interval.", 1},
        {[](TLASExportFrm &f) { f.edtStartDepth->setText("8"); },
         "Enter a valid starting and stopping depth and step interval.", 1},
        {[](TLASExportFrm &f) { f.edtNull->setText("n a"); }, "Enter a number for the null value.", 1},
    };
    for (const TCase &c : cases) {
        // Each case gets a new form, so exactly one thing is wrong in it and no earlier change can
        // set off a different warning.
        TLASExportFrm fresh;
        fresh.TheList = data.get();
        fresh.Filename = dir.filePath("bh7.ldat8");
        fresh.show();
        c.change(fresh);
        // Finish is called from the last page, so the page found afterwards shows that the check
        // itself moved the wizard.
        fresh.pcWizard->setCurrentIndex(4);
        EXPECT_FALSE(fresh.Finish()) << c.message;
        EXPECT_EQ(lastMessage(), QLatin1String(c.message));
        EXPECT_EQ(messages->Seen.last().Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(fresh.pcWizard->currentIndex(), c.page) << c.message;
    }
    // Looked at once after the loop, since a file or settings left by one of the refused runs
    // would still be there.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bh7.Las"))) << "nothing written";
    EXPECT_FALSE(iniText().contains("[LAS]")) << "no settings written";
}

TEST_F(LasExportFrm, FailedSaveThenFinishAgainAndCancel)
{
    const QString target = dir.filePath("bh7.Las");
    // The target exists beforehand, so the test can tell whether a save that fails or is cancelled
    // leaves the old content alone.
    test::WriteBytes(target, "earlier file");
    form->show();
    form->pcWizard->setCurrentIndex(4);
    {
        // The fault is limited to this path and this block, so the later runs on the same form can
        // save.
        test::ScopedSaveFault fault(TSaveFault::Write, target);
        EXPECT_FALSE(form->Finish());
    }
    EXPECT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.last().Type, TMsgDlgType::mtError);
    EXPECT_TRUE(lastMessage().contains(target)) << lastMessage().toStdString();
    EXPECT_EQ(test::ReadBytes(target), QByteArray("earlier file"));

    // Cancel in the status window as the export first reports: the form
    // closes, the earlier file stays.
    {
        const test::ScopedCancelAtFirstReport cancel;
        EXPECT_FALSE(form->Finish());
    }
    // A cancelled export makes Finish return false, as a failed one does, yet the dialog closes as
    // accepted. The return value alone does not tell whether the form is still open.
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
    EXPECT_EQ(messages->Seen.size(), 1) << "no \"LAS export complete.\"";
    EXPECT_EQ(test::ReadBytes(target), QByteArray("earlier file"));

    // The third run on the same form. Whatever the failed and the cancelled run had built up must
    // not show in this file.
    EXPECT_TRUE(form->Finish());
    EXPECT_EQ(lastMessage(), "LAS export complete.");
    const QString text = QString::fromUtf8(test::ReadBytes(target));
    // The leading line break counts lines that begin with the name. A depth column left from an
    // earlier run would make it two. The space after GR keeps longer names out.
    EXPECT_EQ(text.count(QStringLiteral("\nDEPTH")), 1) << "Finish again writes one depth column";
    EXPECT_EQ(text.count(QStringLiteral("\nGR ")), 1);
}

// A borehole whose top and base (a file's STRT and STOP) miss the readings: Finish
// names the ticked curves without a reading in the range and the depths theirs
// cover; No goes back to the depth page with nothing written, Yes writes the file.
TEST_F(LasExportFrm, FinishAsksBeforeWritingCurvesWithoutReadingsInTheRange)
{
    // GR has readings from 0 to 5, so the new range of 1660 to 1670 misses it entirely. The range
    // is changed before the form is shown, which takes its depths from it.
    data->TopDepth = 1660;
    data->BaseDepth = 1670;
    // SP has a value at 1665, inside the range, so the question must not name it. CALI has a row
    // inside the range too, but without a value, so it is named.
    addReading(*data->AddNewList("SP", "Point Data", wrPoint), 1665, 12);
    addReading(*data->AddNewList("CALI", "Point Data", wrPoint), 1664, std::nullopt);
    form->show();
    form->pcWizard->setCurrentIndex(4);
    const QString target = dir.filePath("bh7.Las");

    // The answer is queued before the call, because Finish asks its question and acts on the reply
    // before it returns.
    messages->Answers << TMessageAnswer{mrNo};
    EXPECT_FALSE(form->Finish());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Buttons, mbYesNo);
    EXPECT_EQ(lastMessage(), "These curves have no value at any depth between the starting depth 1660 and the ending "
                             "depth 1670, so the file would give them as null at every depth:\r\n"
                             "  GR: readings from 0 to 5\r\n"
                             "  CALI: no readings\r\n\r\n"
                             "Do you want to write the file as it is? Choose No to go back to the depth page.");
    EXPECT_EQ(form->pcWizard->currentIndex(), 1);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(iniText().contains("[LAS]")) << "no settings written";

    // Yes lets the same Finish call go on to write the file, so its last message is the completion
    // and not the question.
    messages->Answers << TMessageAnswer{mrYes};
    EXPECT_TRUE(form->Finish());
    EXPECT_EQ(lastMessage(), "LAS export complete.");
    EXPECT_TRUE(QFileInfo::exists(target));

    // Every ticked curve with a reading in the range: nothing asked.
    messages->Seen.clear();
    // Curves are numbered in the order they were added, so 2 is CALI. It has no value at any depth
    // and would be asked about for every range, so it is unticked.
    form->ToggleCurve(2);
    // The range is now 0 to 1670, which takes in GR's readings from 0 to 5 as well as the one of
    // SP at 1665.
    form->edtStartDepth->setText("0");
    EXPECT_TRUE(form->Finish());
    // A single message means that Finish went straight to writing; a question would have made it
    // two.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(lastMessage(), "LAS export complete.");
}

TEST_F(LasExportFrm, RunFromTheEditorKeepsTheSettings)
{
    QDir().mkpath(QFileInfo(settings->WrDatHistory->FileName()).path());
    // Registering returns the factory that was there before. It is kept and put back at the end,
    // so that other tests in the same program find their own editor page.
    const TPageFactory saved = RegisterPageFactory(TPage::pEditor, {});
    RegisterAppPages();
    RegisterDataEditor();
    const test::ScopedExchangeEntries entries;
    RegisterExchangeDialogs();
    CreateIconModule();
    {
        auto window = std::make_unique<TWr8MainFrm>();
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        page->Model().WrData = smallDataSet();
        page->LoadEditor();
        page->UpdateCommands();
        QAction *item = page->NamedAction(QStringLiteral("miLASExport"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QStringLiteral("LAS ..."));

        QString target;
        // The steps for the dialog have to be set up before the trigger, since the trigger runs
        // the modal dialog and returns once it has closed.
        test::DriveNextModal([&](QWidget *modal) {
            auto *wizard = qobject_cast<TLASExportFrm *>(modal);
            // An ASSERT inside the lambda leaves the lambda and not the test, so the checks after
            // the trigger still run.
            ASSERT_NE(wizard, nullptr);
            wizard->edtLASName->SetFilename(dir.filePath("from-editor.las"));
            // The name is read back from the field, so the check for the file uses the path the
            // form really holds.
            target = wizard->edtLASName->Filename();
            wizard->edtDepthDec->setValue(2);
            wizard->rbMeters->setChecked(true);
            // The Finish button is shown on the last page, so the wizard is moved there before the
            // click.
            wizard->pcWizard->setCurrentIndex(4);
            wizard->btnFinish->click();
        });
        item->trigger();
        EXPECT_EQ(lastMessage(), "LAS export complete.");
        EXPECT_TRUE(QFileInfo::exists(target));
        const QString ini = iniText();
        // Most keys are checked for being present. DepthDec is checked with its value, because the
        // 2 was set above and the second showing has to bring it back.
        for (const char *key : {"Feet=", "Windows=", "ClosestPt=", "PositiveDepth=", "Step=", "FixedColumnWidth=",
                                "ColumnWidth=", "ExportNull=", "DepthDec=2", "Decimals="})
            EXPECT_TRUE(ini.contains(QLatin1String(key))) << key;

        // The next showing reads them back; a cancel writes nothing.
        test::DriveNextModal([&](QWidget *modal) {
            auto *wizard = qobject_cast<TLASExportFrm *>(modal);
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(wizard->edtDepthDec->value(), 2);
            EXPECT_TRUE(wizard->rbMeters->isChecked());
            // The 5 is there to be thrown away: after the cancel the settings file must still say
            // 2.
            wizard->edtDepthDec->setValue(5);
            wizard->btnCancel->click();
        });
        item->trigger();
        EXPECT_TRUE(iniText().contains(QLatin1String("DepthDec=2")));
        window.reset();
        // Objects given to deleteLater are freed when their event is delivered. Sending those
        // events here removes what the window left behind before the icon module is freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FreeIconModule();
    RegisterPageFactory(TPage::pEditor, saved);
}

TEST_F(LasExportFrm, ManyCurvesTakeWhatIsTypedClickedAndTickedInTheirRows)
{
    constexpr int kCurves = 3000;
    const auto many = manyCurves(kCurves);
    // Replaces the fixture's data set before the first showing. many is a local and goes before
    // the form does, so the form is not used after this test's last line.
    form->TheList = many.get();
    form->show();
    form->pcWizard->setCurrentWidget(form->tsCurves);
    QCoreApplication::processEvents();
    QTableView &view = *form->grdCurves;
    QAbstractItemModel &grid = *view.model();
    ASSERT_EQ(grid.rowCount(), kCurves);
    EXPECT_EQ(grid.index(kCurves - 1, 1).data().toString(), QStringLiteral("C2999"));
    // The two ways of holding a curve must look alike in the grid. Row 1300 gives 1300 % 7 = 5, so
    // "OHMM5", and row 1301 gives "OHMM6".
    EXPECT_EQ(grid.index(1300, 2).data().toString(), unitOf(1300)) << "a table of its own";
    EXPECT_EQ(grid.index(1301, 2).data().toString(), unitOf(1301)) << "a curve held side by side";
    EXPECT_FALSE(grid.flags(grid.index(5, 1)) & Qt::ItemIsEditable) << "the name is the data set's";

    // Typed as the editor types: a unit, a description, and a unit typed as it was.
    EXPECT_TRUE(grid.setData(grid.index(1234, 2), QStringLiteral("MV")));
    EXPECT_TRUE(grid.setData(grid.index(20, 4), QStringLiteral("Spontaneous potential")));
    // Types the unit the row already proposes, "OHMM3", which must not count as a change. The next
    // line types an empty unit over "GAPI", which must.
    EXPECT_TRUE(grid.setData(grid.index(10, 2), unitOf(10)));
    EXPECT_TRUE(grid.setData(grid.index(30, 2), QString()));
    // Unticked by a click in the check cell and by a key there.
    view.scrollTo(grid.index(500, 0));
    // visualRect gives a place that can be clicked only for a row in view, which is why the grid
    // is scrolled to row 500 first.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(grid.index(500, 0)).center());
    view.setCurrentIndex(grid.index(501, 0));
    QTest::keyClick(&view, Qt::Key_Space);

    TLASExportOptions options = form->Options();
    ASSERT_EQ(options.Curves.size(), size_t(kCurves));
    // A row holds what was typed in it; this helper works out its name and units from the data set
    // behind it. Both are needed to read a row.
    const TLASCurveTexts texts(options.Source);
    QStringList wrong;
    for (int c = 0; c < kCurves; ++c) {
        const TLASCurveRow &row = options.Curves[size_t(c)];
        const QString units = c == 1234 ? QStringLiteral("MV") : c == 30 ? QString() : unitOf(c);
        // The last test compares two conditions: row 20 alone may have a description, so for any
        // other row an empty one is right. Wrong rows are collected, so one failure lists them
        // together.
        if (texts.Name(row) != QStringLiteral("C%1").arg(c) || texts.Units(row) != units
            || row.Enabled() != (c != 500 && c != 501) || (c != 20) != row.Description().isEmpty())
            wrong << QString::number(c);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(options.Curves[10].TypedUnits(), nullptr) << "the unit proposed holds no text of the row's";
    // A null pointer means nothing was typed and the proposal holds. A pointer to an empty text
    // means the user cleared the unit, and the proposal must not come back.
    ASSERT_NE(options.Curves[30].TypedUnits(), nullptr) << "units typed empty are the user's";

    // None, then one ticked: the export writes the depth and that curve, as typed.
    form->btnUnselectAll->click();
    // With the ticks cleared, this toggle sets one. Options is taken again because the copy above
    // still has the old ticks.
    form->ToggleCurve(1234);
    options = form->Options();
    const TLASExportJob job = BuildLASExport(options);
    ASSERT_EQ(job.Count(), 2);
    const TMNEMRec line = job.CurveLine(1);
    EXPECT_EQ(line.Mnemonic, QStringLiteral("C1234"));
    EXPECT_EQ(line.Units, QStringLiteral("MV"));
    // No description was typed for this row, so the export gives the curve's name in its place.
    EXPECT_EQ(line.Description, QStringLiteral("C1234"));
    EXPECT_EQ(grid.index(1234, 2).data().toString(), QStringLiteral("MV")) << "the form keeps its rows";
}

TEST_F(LasExportFrm, MnemonicListSavedAndOpenedAgain)
{
    form->show();
    // A comma and quotation marks in one cell are what a CSV file has to quote and escape; without
    // that the text would come back split or changed.
    form->grdWellInfo->item(7, 2)->setText(QStringLiteral("Lot 4, \"north\" side"));
    const QString file = dir.filePath(QStringLiteral("well.csv"));
    messages->FileAnswers << TFileDialogAnswer{true, file};
    form->SaveCsv(form->grdWellInfo);
    ASSERT_TRUE(QFile::exists(file));

    // The new form makes the same proposals from the same data set, so the text in row 7 can come
    // only from the file.
    TLASExportFrm fresh;
    fresh.TheList = data.get();
    fresh.show();
    messages->FileAnswers << TFileDialogAnswer{true, file};
    fresh.OpenCsv(fresh.grdWellInfo);
    // Starts at row 4, below the fixed depth rows, and compares all four columns up to row 14 to
    // show that the other rows come back in their places.
    for (int r = 4; r < 15; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(fresh.grdWellInfo->item(r, c)->text(), form->grdWellInfo->item(r, c)->text()) << r << ' ' << c;
    // Compares with the literal as well, since the loop would also pass if both forms held the
    // same damaged text.
    EXPECT_EQ(fresh.grdWellInfo->item(7, 2)->text(), QStringLiteral("Lot 4, \"north\" side"));
}

TEST_F(LasExportFrm, UnitsOfTheImportAreProposedWithTheirCurves)
{
    // The units have to be in the data set before the form is shown, as its proposals are made
    // then.
    addCurveUnits(*data);
    form->show();
    ASSERT_EQ(form->grdCurves->model()->rowCount(), 1);
    EXPECT_EQ(form->grdCurves->model()->index(0, 2).data().toString(), "GAPI");
    // The "M" stored for the depth selects metres. The same data set without these texts starts
    // with feet, as the first test checks.
    EXPECT_TRUE(form->rbMeters->isChecked());
    for (int r = 0; r < form->grdParameters->rowCount(); ++r) {
        const QTableWidgetItem *cell = form->grdParameters->item(r, 0);
        // The units are texts of the data set, as the well name is, and must not turn up among the
        // parameters. A cell that was never filled has no item, hence the null test.
        EXPECT_TRUE(!cell || cell->text().isEmpty()) << "the units are no parameters";
    }
    form->pcWizard->setCurrentIndex(2);
    QCoreApplication::processEvents();
    test::SaveScreenshot(form.get(), QStringLiteral("las-export-units"));
}

} // namespace
} // namespace wm
