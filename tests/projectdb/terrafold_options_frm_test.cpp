/*
 * Runs TTransferOptions::Execute against a project built in a temporary folder, first with
 * scripted answers and then with the real dialogs clicked by handlers. The TransferProject fixture
 * supplies the database, the data set and the recorders for messages and log lines. Questions
 * reach Execute through registered factories rather than arguments, so a test registers its own
 * and takes it out again before its script goes out of scope. Dialog handlers are queued before
 * the call that opens the window, because that call returns once the window is closed.
 */
#include "projectdb/ui/terrafold_options_frm.h"
#include "projectdb/ui/backup_desc_dlg.h"
#include "foundation/ui/dn_file_edit.h"
#include "projectdb/ui/field_selector.h"
#include "projectdb/ui/transfer_task_dlg.h"

#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "platform/db_connection.h"
#include "platform/zip_archive.h"
#include "projectdb/db_base_data.h"
#include "projectdb/project_backup.h"
#include "projectdb/transfer_options.h"
#include "projectdb/transfer_template.h"
#include "recording_logger.h"
#include "terrafold_fixture.h"
#include "test_support.h"
#include "transfer_data_set.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace wm {
namespace {

using namespace test::transfer;

// The task dialog as a script, for the model's road without windows.
struct TaskScript {
    QList<TTransferTaskAnswer> Answers;
    QList<bool> AskedTicked;
    int OptionsShown = 0;
};

// State is kept in the TaskScript outside, since the factory makes a new object at each call and
// hands over its ownership; the script has to outlive them.
class TScriptedTaskQuestion final : public ITransferTaskQuestion {
public:
    explicit TScriptedTaskQuestion(TaskScript &script) : fScript(script) {}
    TTransferTaskAnswer Ask(bool ticked) override
    {
        fScript.AskedTicked << ticked;
        // takeFirst needs a non-empty list, so a script that has run out gives a
        // default-constructed answer instead.
        return fScript.Answers.isEmpty() ? TTransferTaskAnswer() : fScript.Answers.takeFirst();
    }
    void ShowOptions(TTransferOptions &) override { ++fScript.OptionsShown; }

private:
    TaskScript &fScript;
};

// Members are destroyed in reverse order: the data set and the database go before the temporary
// folder that holds the project's files, and the settings, message and log objects outlive them.
class TransferProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = test::MakeTerrafoldProject(dir.path(), test::TProjectLayout());
        db = std::make_unique<TDBBaseData>(folder);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // db->Conn without a check.
        ASSERT_TRUE(db->Conn);
    }
    const QStringList fields{OptsAddFieldItem, OptsNoneItem, QStringLiteral("Driller")};
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    test::ScopedRecordingLogger logger;
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<TDBBaseData> db;
    std::unique_ptr<TWRDataModule> data = makeDataSet();
};

// The blocks build their own options and free them at the closing brace. That matters for the
// third block, whose tick is written to the settings on destruction and decides what the fourth
// block sees.
TEST_F(TransferProject, ExecuteLoopsUntilOkOrCancel)
{
    TaskScript script;
    RegisterTransferTaskQuestion([&script] { return std::make_unique<TScriptedTaskQuestion>(script); });
    {
        // Options and Backup lead back to the question and Ok ends the loop: three questions, with
        // the options shown once.
        script.Answers = {{TTransferTaskOutcome::Options}, {TTransferTaskOutcome::Backup}, {TTransferTaskOutcome::Ok, 301}};
        TTransferOptions o;
        EXPECT_TRUE(o.Execute(*data, db.get(), fields));
        EXPECT_EQ(script.AskedTicked.size(), 3);
        EXPECT_EQ(script.OptionsShown, 1);
        EXPECT_FALSE(o.FirstTime) << "initialised without the form";
        EXPECT_EQ(o.cbLith.Selection(), QStringLiteral("Lith"));
        EXPECT_EQ(o.LocReplaceOpts(), TLocReplaceOpts::lroCreate);
        EXPECT_TRUE(o.UseTemplate) << "radio button 301";
        EXPECT_EQ(o.TemplateFile, QDir(folder).filePath(QStringLiteral("TerrafoldOptions.xml")));
        EXPECT_EQ(o.PDGrd.Items.mid(0, 2), (QStringList{OptsAddTrackItem, OptsNoneItem})) << "tracks from the database";
    }
    {
        script.Answers = {{TTransferTaskOutcome::Cancel}};
        TTransferOptions o;
        EXPECT_FALSE(o.Execute(*data, db.get(), fields));
        EXPECT_TRUE(o.FirstTime);
    }
    {
        script.Answers = {{TTransferTaskOutcome::Ok, 0, true}};
        TTransferOptions o;
        EXPECT_TRUE(o.Execute(*data, db.get(), fields));
    }
    // The fallback handed to ReadBool is true, so a false has to come from a stored value.
    EXPECT_FALSE(settings->WrINI->ReadBool(QStringLiteral("TERRAFOLD"), QStringLiteral("ShowDnOptionsDlg"), true))
        << "stored when the options are freed";
    {
        // Emptied because the runs above left their entries here; a list still empty afterwards
        // shows that the stored setting suppressed the question.
        script.AskedTicked.clear();
        TTransferOptions o;
        EXPECT_TRUE(o.Execute(*data, db.get(), fields));
        EXPECT_TRUE(script.AskedTicked.isEmpty()) << "no dialog";
        EXPECT_FALSE(o.FirstTime);
    }
    // The registered lambda refers to the local script, so it is taken out before the script is
    // gone.
    RegisterTransferTaskQuestion({});
    TTransferOptions headless;
    // Set by hand because the setting stored above turns the dialog off, and Execute would then
    // succeed without a question.
    headless.ShowDialog = true;
    EXPECT_FALSE(headless.Execute(*data, db.get(), fields)) << "nobody to answer: Cancel";
}

TEST_F(TransferProject, TheDialogsDriveTheTransfer)
{
    InstallTransferDialogs();
    test::UseFixtureLibraries(*settings);
    TTransferOptions o;
    o.Symbol.Number() = 1;
    o.Symbol.Color() = 0x0000FF;
    {
        TfrmTerrafoldOptions fresh(o);
        EXPECT_TRUE(fresh.rbCreateNew->isChecked());
        EXPECT_TRUE(fresh.rbETMap->isChecked());
    }
    int tasks = 0;
    QStringList seen;
    // Declared ahead of its body so that the lambda assigned below can queue itself for the next
    // task dialog.
    std::function<void(QWidget *)> task;
    const auto form = [&seen](QWidget *w) {
        auto *f = qobject_cast<TfrmTerrafoldOptions *>(w);
        ASSERT_TRUE(f);
        seen << QStringLiteral("form");
        EXPECT_TRUE(f->rbCreateNew->isChecked());
        // The data set has no interval sheet, so that tab is hidden, while its one orientation
        // sheet brings up the survey tab.
        EXPECT_FALSE(f->pcOptions->isTabVisible(f->pcOptions->indexOf(f->tsInterval)));
        EXPECT_TRUE(f->pcOptions->isTabVisible(f->pcOptions->indexOf(f->tsSurvey)));
        EXPECT_EQ(f->cbStrat->currentText(), QStringLiteral("Strat"));
        test::SaveScreenshot(f, QStringLiteral("terrafold-options-location"));
        f->pcOptions->setCurrentWidget(f->tsLith);
        test::SaveScreenshot(f, QStringLiteral("terrafold-options-lith"));
        f->pcOptions->setCurrentWidget(f->tsSymbols);
        test::SaveScreenshot(f, QStringLiteral("terrafold-options-symbols"));
        f->pcOptions->setCurrentWidget(f->tsSurvey);
        f->findChild<QPushButton *>(QStringLiteral("btnTag090"))->click();
        test::SaveScreenshot(f, QStringLiteral("terrafold-options-survey"));
        f->pcOptions->setCurrentWidget(f->tsPoint);
        f->PDGrd->setCurrentCell(1, 2);
        test::SaveScreenshot(f, QStringLiteral("terrafold-options-point"));
        f->pcOptions->setCurrentWidget(f->tsSummary);
        EXPECT_TRUE(f->memStatus->toPlainText().startsWith(QStringLiteral("Files to Import:")));
        EXPECT_TRUE(f->memStatus->toPlainText().contains(QStringLiteral("new Dip = Dip - 90°")));
        test::SaveScreenshot(f, QStringLiteral("terrafold-options-summary"));
        // The lroSkip expected after Execute comes from this click and has to survive the two task
        // dialogs that follow.
        f->rbSkip->click();
        f->accept();
    };
    const auto backup = [&seen, this](QWidget *w) {
        auto *d = qobject_cast<TdlgBackupDesc *>(w);
        ASSERT_TRUE(d);
        seen << QStringLiteral("backup");
        test::SaveScreenshot(d, QStringLiteral("terrafold-backup-desc"));
        d->edtFilename->setText(QStringLiteral("sub/name"));
        const qsizetype boxes = messages->Seen.size();
        d->btnOk->click();
        EXPECT_TRUE(d->isVisible()) << "a refused name keeps the dialog open";
        EXPECT_EQ(messages->Seen.size(), boxes + 1) << "the refusal";
        d->btnCancel->click();
    };
    // One handler serves the three task dialogs and picks its action by the count: 1 opens the
    // options, 2 opens the backup, 3 accepts.
    task = [&](QWidget *w) {
        auto *t = qobject_cast<TTransferTaskDlg *>(w);
        ASSERT_TRUE(t);
        seen << QStringLiteral("task");
        ++tasks;
        if (tasks == 1) {
            EXPECT_FALSE(t->rbDataFile->isChecked() || t->rbTemplate->isChecked()) << "no radio button preselected";
            t->btnDetails->click();
            test::SaveScreenshot(t, QStringLiteral("terrafold-task"));
            // Both handlers are queued before the click and served in this order: the options form
            // takes the next window, the returning task dialog the one after it. Queued after the
            // click they would come too late.
            test::DriveNextModal(form);
            test::DriveNextModal(task);
            t->btnOptions->click();
        } else if (tasks == 2) {
            test::DriveNextModal(backup);
            test::DriveNextModal(task);
            t->btnBackup->click();
        } else {
            t->btnOk->click();
        }
    };
    test::DriveNextModal(task);
    EXPECT_TRUE(o.Execute(*data, db.get(), fields));
    EXPECT_EQ(seen, (QStringList{"task", "form", "task", "backup", "task"}));
    EXPECT_EQ(o.LocReplaceOpts(), TLocReplaceOpts::lroSkip) << "the form's choice stays";
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Backup/Backups.json"))) << "cancelled";

    test::DriveNextModal([](QWidget *w) { qobject_cast<TTransferTaskDlg *>(w)->btnCancel->click(); });
    TTransferOptions cancelled;
    EXPECT_FALSE(cancelled.Execute(*data, db.get(), fields));
    UninstallTransferDialogs();
}

TEST(FieldSelectorWidget, ClicksTickAndTheListSetsTheTarget)
{
    TFieldSelectorModel model(TDataTrackType::dttPData);
    model.Items = {OptsAddTrackItem, OptsNoneItem, QStringLiteral("GR")};
    model.Rows = {{false, QStringLiteral("Gamma"), QString()}, {true, QStringLiteral("Density"), QStringLiteral("GR")}};
    TFieldSelector grid(model, {QStringLiteral("Select"), QStringLiteral("WR Entity"), QStringLiteral("DN Track")});
    grid.resize(360, 200);
    // isVisible is false for a child of a hidden widget, so the grid is shown before its drop-down
    // list is checked.
    grid.show();
    grid.setCurrentCell(0, 2);
    EXPECT_TRUE(grid.Cbx->isVisible());
    // setCurrentIndex would not emit activated, which Qt keeps for the user's choice, so the
    // signal is emitted by hand. Row 0 began unticked: choosing a target ticks it.
    emit grid.Cbx->activated(grid.Cbx->findText(QStringLiteral("GR")));
    EXPECT_TRUE(model.Rows[0].Ticked);
    EXPECT_EQ(model.Rows[0].DnField, QStringLiteral("GR"));
    EXPECT_TRUE(model.Rows[1].DnField.isEmpty()) << "one target, one row";
    EXPECT_EQ(grid.item(1, 2)->text(), QString());
    grid.setCurrentCell(0, 0);
    EXPECT_FALSE(grid.Cbx->isVisible());
}

} // namespace
} // namespace wm

namespace wm {
namespace {

// Names every backup "server" and counts the main window's enabling.
class TNamingBackupQuestion final : public IBackupQuestion {
public:
    bool AskDescription(TBackupEntry &entry, const std::function<QString(const QString &)> &) override
    {
        // Becomes the archive's name, Backup/server.zip in the test below; returning true lets the
        // backup go ahead.
        entry.Filename = QStringLiteral("server");
        return true;
    }
    void SetMainWindowEnabled(bool) override {}
};

TEST_F(TransferProject, AServerProjectIsBackedUpWithoutItsDatabase)
{
    TDbConnection server(QStringLiteral("DriverId=MSSQL;Server=db.example;Database=Quarry"));
    TDBBaseData serverDb(&server, folder);
    TaskScript script;
    // Execute returns false because of the closing Cancel, yet the backup asked for before it
    // stays on disk.
    script.Answers = {{TTransferTaskOutcome::Backup}, {TTransferTaskOutcome::Cancel}};
    RegisterTransferTaskQuestion([&script] { return std::make_unique<TScriptedTaskQuestion>(script); });
    RegisterBackupQuestion([] { return std::make_unique<TNamingBackupQuestion>(); });
    TTransferOptions o;
    EXPECT_FALSE(o.Execute(*data, &serverDb, fields));
    RegisterTransferTaskQuestion({});
    RegisterBackupQuestion({});
    const QString archive = folder + QStringLiteral("/Backup/server.zip");
    QStringList entries = ZipEntryNames(archive);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"System/Quarry_Project.Ini", "System/Table.xml"}));
    EXPECT_TRUE(logger.Recorder.Lines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("The database must be backed up through the database server (MS SQL Server).")));
}

} // namespace
} // namespace wm

namespace wm {
namespace {

TEST_F(TransferProject, WithoutTheDialogTheChoicesComeFromTheTemplateWhenAsked)
{
    {
        // Two choices are set and no data set is read, so the template says nothing about
        // lithology.
        TTransferOptions written;
        written.ReplaceOpts = TLocReplaceOpts::lroUpdate;
        written.NewInclination = 90;
        WriteTemplate(written, QDir(folder).filePath(QStringLiteral("TerrafoldOptions.xml")));
    }
    TTransferOptions o;
    o.ShowDialog = false;
    o.UseTemplate = true;
    // The folder part is ignored: TerrafoldOptions.xml is read from the project folder, where the
    // block above wrote it, as the update mode and the 90 below show.
    o.TemplateFile = QStringLiteral("/elsewhere/TerrafoldOptions.xml"); // templates live in the project folder
    EXPECT_TRUE(o.Execute(*data, db.get(), fields));
    EXPECT_EQ(o.LocReplaceOpts(), TLocReplaceOpts::lroUpdate);
    EXPECT_EQ(o.NewInclination, 90);
    EXPECT_FALSE(o.cbLith.GroupVisible) << "the template has no lithology";
}

// A template chosen with the browse button is read once, though the box tells
// both its change and its dialog's end; a template that cannot be read says so
// once.
TEST_F(TransferProject, ATemplateChosenWithTheButtonIsReadOnce)
{
    test::UseFixtureLibraries(*settings);
    // Hides the fixture's member of the same name, so the file answer and the message count below
    // belong to this object.
    test::ScopedScriptedMessages messages;
    const QString file = QDir(folder).filePath(QStringLiteral("Broken.xml"));
    // A failed read shows one message box, so with content that is no template the number of boxes
    // counts the reads.
    test::WriteBytes(file, "not a template");
    TTransferOptions o;
    o.UseTemplate = true;
    TfrmTerrafoldOptions form(o);
    messages->FileAnswers << TFileDialogAnswer{true, file};
    form.edtFilename->Browse();
    EXPECT_EQ(o.TemplateFile.toStdString(), file.toStdString());
    EXPECT_EQ(messages->Seen.size(), 1) << "one read, one box";
}

TEST_F(TransferProject, AMissingTrackTableReachesTheCaller)
{
    // Execute needs this table for the tracks, so initialising fails. The EDbError passes through
    // Execute, and FirstTime stays true because initialising did not finish.
    db->Conn->Execute(QStringLiteral("DROP TABLE PointType"));
    TTransferOptions o;
    o.ShowDialog = false;
    EXPECT_THROW(o.Execute(*data, db.get(), fields), EDbError);
    EXPECT_TRUE(o.FirstTime);
}

} // namespace
} // namespace wm
