/*
 * Tests the dialog that picks a project database to import keywords from, first alone and then
 * through the keyword editor. The ImportDbKeys tests install a fake service whose answer they set,
 * open the dialog modally and read the results from the variables passed to it. The
 * TerrafoldImport tests register the real service over a generated project and check the merged
 * list, the keyword file and the messages. In both groups the code that drives the dialog must be
 * queued before the call that opens it.
 */
#include "resources/ui/import_db_key_dlg.h"

#include "data/project_db_service.h"
#include "foundation/dn_files_os.h"
#include "foundation/ui/dn_file_edit.h"
#include "projectdb/projectdb_service.h"
#include "resources/ui/key_edit_dlg.h"

#include "keyword_editor_fixture.h"
#include "terrafold_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace wm {
namespace {

// A project database service that answers every folder with one location and
// records the folders it was asked about.
class FakeProjectDb : public IProjectDbService {
public:
    // The dialog tests set an answer for LocateDatabase alone; the other calls return empty
    // results to satisfy the interface.
    QStringList ListBoreholes(const QString &) override { return {}; }
    bool ReadBorehole(const QString &, const QString &, TWRDataModule &, QString *, std::function<void()> *) override
    {
        return false;
    }
    TDbWriteResult WriteDataSet(const QString &, const QString &, TWRDataModule &) override { return {}; }
    TDbLocation LocateDatabase(const QString &folder) override
    {
        // Recorded before answering, so a test can check which folder the dialog really asked
        // about.
        asked << folder;
        return answer;
    }
    TDbLocation answer;
    QStringList asked;
};

// Installs a service for the length of a scope. RegisterProjectDb hands back the service that was
// registered before, and the destructor puts it back. Only the pointer is kept, so the service
// must outlive this object.
class ScopedProjectDb {
public:
    explicit ScopedProjectDb(IProjectDbService *service) : fSaved(RegisterProjectDb(service)) {}
    ~ScopedProjectDb() { RegisterProjectDb(fSaved); }

private:
    IProjectDbService *fSaved;
};

// The program's own service, finding the fixture's database.
struct ProjectDbForTests {
    // Must stay declared before the guard: members are destroyed in reverse order, so the service
    // is unregistered before it goes away.
    TProjectDbService service;
    ScopedProjectDb scoped{&service};
};

// Bits 1, 3, 4 and 6, which is 0x5A. Bit 1 stands for the aquifer table, as the version test below
// shows.
constexpr unsigned kAllTables = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6);

class ImportDbKeys : public test::KeywordEditorFixture {
protected:
    // A successful search result. The connection text is fixed and names no real file; the tests
    // only check that it comes back unchanged.
    TDbLocation Found(int version)
    {
        TDbLocation location;
        location.Found = true;
        location.DBVersion = version;
        location.Conn = QStringLiteral("DriverId=SQLite;Database=/p/p.sqlite");
        return location;
    }
    // Runs the dialog, driving it once it shows.
    bool Run(const std::function<void(TdlgImportDNDBKey &)> &drive, const QString &shot = QString())
    {
        // Queued first, because the call at the end runs the modal dialog and the driver has to be
        // waiting when it shows.
        test::DriveNextModal(
            [&](QWidget *modal) {
                auto *dialog = qobject_cast<TdlgImportDNDBKey *>(modal);
                // A failed assertion in here leaves the lambda, not Run, so the call below still
                // finishes and returns its result.
                ASSERT_NE(dialog, nullptr);
                drive(*dialog);
            },
            shot);
        // The variables are members because the dialog hands its results back through them:
        // folder, gValue, tables and append are checked after the call.
        return ExecuteImportDBKeyDlg(folder, keyFileBox, gValue, tables, append);
    }
    FakeProjectDb fake;
    QString folder = QStringLiteral("/tmp");
    QString keyFileBox;
    QString gValue;
    unsigned tables = kAllTables;
    bool append = false;
};

TEST_F(ImportDbKeys, TheVersionDecidesTheAquiferTableAndTheGValueColumn)
{
    ScopedProjectDb installed(&fake);
    const struct {
        int version;
        bool aquifers;
        const char *gValue;
    } cases[] = {{14, false, "G-Value"}, {15, true, "G-Value"}, {16, true, "G-Value"}, {17, true, "GValue"}};
    for (const auto &c : cases) {
        fake.answer = Found(c.version);
        // Reset in each round, since the previous one left the connection text here and may have
        // cleared a bit in tables.
        folder = dir.path();
        tables = kAllTables;
        // Starts as the opposite of the expected value, so the check below fails if the driver
        // never ran.
        bool aquiferEnabled = !c.aquifers;
        const bool ok = Run([&](TdlgImportDNDBKey &dialog) {
            aquiferEnabled = dialog.cbAquifer->isEnabled();
            EXPECT_EQ(dialog.cbAquifer->isChecked(), c.aquifers);
            EXPECT_FALSE(dialog.rbAppend->isChecked());
            EXPECT_FALSE(dialog.rbNew->isChecked());
            // Neither destination is chosen at the start. Append needs no output file name, so OK
            // can go through at once.
            dialog.rbAppend->click();
            dialog.btnOk->click();
        });
        ASSERT_TRUE(ok) << c.version;
        EXPECT_EQ(aquiferEnabled, c.aquifers) << c.version;
        EXPECT_EQ(fake.asked.last(), dir.path());
        EXPECT_EQ(folder, fake.answer.Conn) << "the folder comes back as the connection text";
        EXPECT_EQ(gValue, QString::fromLatin1(c.gValue));
        EXPECT_TRUE(append);
        // With version 14 the aquifer bit is cleared and 0x5A comes back as 0x58; from 15 on it
        // stays set.
        EXPECT_EQ(tables & (1u << 1), c.aquifers ? (1u << 1) : 0u) << c.version;
        // The version must not disturb the bits of the other tables.
        EXPECT_EQ(tables & ~(1u << 1), kAllTables & ~(1u << 1));
    }
}

TEST_F(ImportDbKeys, AFolderWithoutADatabaseDisablesTheTablesAndOkAnswersFalse)
{
    ScopedProjectDb installed(&fake);
    fake.answer.Message = QStringLiteral("none here");
    folder = dir.path();
    const bool ok = Run([&](TdlgImportDNDBKey &dialog) {
        EXPECT_FALSE(dialog.cbLith->isEnabled());
        EXPECT_FALSE(dialog.cbStrat->isEnabled());
        EXPECT_FALSE(dialog.cbAquifer->isEnabled());
        dialog.rbAppend->click();
        dialog.btnOk->click();
    });
    EXPECT_FALSE(ok);
    // After a search without a result the folder comes back empty, not as the path that was passed
    // in.
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_TRUE(messages->Seen.isEmpty()) << "finding nothing is no error";

    // Failed separates a search that broke down from one that found nothing: only now does the
    // service's message reach the user, as an error.
    fake.answer.Failed = true;
    fake.answer.Message = QStringLiteral("disk I/O error");
    // Set again because the first run emptied it.
    folder = dir.path();
    Run([&](TdlgImportDNDBKey &dialog) { EXPECT_FALSE(dialog.cbWellConst->isEnabled()); });
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Seen[0].Text, QStringLiteral("disk I/O error"));
}

TEST_F(ImportDbKeys, OkChecksTheFolderTheTablesAndTheOutputFile)
{
    ScopedProjectDb installed(&fake);
    fake.answer = Found(17);
    folder = dir.path();
    QStringList warnings;
    bool stillOpen = false;
    Run([&](TdlgImportDNDBKey &dialog) {
        // Each press adds exactly one entry, an empty one if OK gave no warning, so the list below
        // lines up with the three steps.
        const auto press = [&] {
            messages->Seen.clear();
            dialog.btnOk->click();
            warnings << (messages->Seen.isEmpty() ? QString() : messages->Seen.last().Text);
        };
        // The fake reports a database for any folder, so this refusal cannot come from the
        // service's answer.
        dialog.edtSrc->setText(dir.filePath(QStringLiteral("missing")));
        press();
        // A valid folder again, so that the next press gets past the first check and reaches the
        // one for the tables.
        dialog.edtSrc->setText(dir.path());
        for (QCheckBox *box : {dialog.cbLith, dialog.cbStrat, dialog.cbWellConst, dialog.cbAquifer})
            box->setChecked(false);
        press();
        // One table is enough to pass the second check; the empty file name under New then
        // triggers the third.
        dialog.cbStrat->setChecked(true);
        dialog.rbNew->click();
        EXPECT_TRUE(dialog.edtKeyFile->isEnabled());
        dialog.edtKeyFile->SetText(QString());
        press();
        // Read after three refusals, none of which may close the dialog.
        stillOpen = dialog.isVisible();
        dialog.rbAppend->click();
        EXPECT_FALSE(dialog.edtKeyFile->isEnabled());
    });
    EXPECT_EQ(warnings, (QStringList{"No Terrafol's projects have been found.", "At least one table must be selected.",
                                     "Select an output file name."}));
    EXPECT_TRUE(stillOpen);
}

TEST_F(ImportDbKeys, ScreenshotOfTheDialog)
{
    ScopedProjectDb installed(&fake);
    // Version 14 puts the disabled aquifer box in the picture.
    fake.answer = Found(14);
    folder = dir.path();
    keyFileBox = keyFile;
    bool probed = false;
    Run([&](TdlgImportDNDBKey &dialog) {
        // Runs the event loop for a moment so that pending painting can take place.
        QTest::qWait(10);
        probed = !dialog.cbAquifer->isEnabled();
    }, QStringLiteral("import-terrafold-keywords"));
    // Also proves that the driver ran, since the flag starts as false.
    EXPECT_TRUE(probed);
}

// The editor's road through the dialog and the reader over a project fixture,
// found by the real project-database service.
class TerrafoldImport : public test::KeywordEditorFixture {
protected:
    void SetUp() override
    {
        KeywordEditorFixture::SetUp();
        test::TProjectLayout layout;
        // Sand is also in the fixture's own keyword list, where its index is 5. Here it has 21,
        // which makes it the one name that clashes on import.
        layout.Lith = {{"Sand", 21, 2.0, 255, 0, 90, 1, 1.0}, {"Granite", 22, 4.0, 0, 255, 100, 2, 3.5}};
        layout.Aquifer = {{"Upper Aquifer", 30, 3.0, 16711680, 0, 100, 1, 1.0}};
        project = test::MakeTerrafoldProject(dir.path(), layout);
        (*settings)->ProjectFolder = project + QLatin1Char('/');
    }
    // Queues the answers for the next dialog: at most one destination, then OK. With both
    // arguments false, OK is pressed with no destination chosen. The lambda copies its values
    // because it runs after this method has returned.
    void Choose(bool appendChosen, bool newChosen)
    {
        test::DriveNextModal([=](QWidget *modal) {
            auto *dialog = qobject_cast<TdlgImportDNDBKey *>(modal);
            ASSERT_NE(dialog, nullptr);
            if (appendChosen)
                dialog->rbAppend->click();
            if (newChosen)
                dialog->rbNew->click();
            dialog->btnOk->click();
        });
    }
    QString project;
};

TEST_F(TerrafoldImport, AppendingSavesTheListMergesTheDatabaseAndLeavesNoTemporaryFile)
{
    ProjectDbForTests registered;
    TKeyEditDlg &dlg = Open();
    // Listed beforehand and compared afterwards, so files that were already in the shared
    // temporary folder do not matter.
    const QStringList tempBefore = QDir(GetTempFolder()).entryList({QStringLiteral("Key8*")});
    Choose(true, false);
    dlg.miImpTerrafoldDbClick();
    // Four keywords in the list and three in the database give six, because Sand is in both.
    EXPECT_EQ(Names(), (QStringList{"Clay", "Granite", "Sand", "Sandstone", "Shale", "Upper Aquifer"}));
    EXPECT_EQ(dlg.Keys().Items(2)->Index, 5) << "a clash nobody answers keeps the list's Sand";
    EXPECT_TRUE(dlg.Modified);
    EXPECT_EQ(DNA->GetWrKeyWords(), keyFile);
    EXPECT_EQ(QDir(GetTempFolder()).entryList({QStringLiteral("Key8*")}), tempBefore);
}

TEST_F(TerrafoldImport, WithoutADestinationTheUsersKeywordFileIsReplacedOnlyAfterAsking)
{
    ProjectDbForTests registered;
    TKeyEditDlg &dlg = Open();
    const QByteArray before = test::ReadBytes(keyFile);

    // No: back to the dialog, which is then cancelled; nothing is written.
    test::DriveNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TdlgImportDNDBKey *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The answer must be queued before the click, since the question comes up while the click
        // is being handled.
        Answer(mrNo);
        dialog->btnOk->click();
        EXPECT_TRUE(dialog->isVisible());
        // Ends the modal loop after the refusal; otherwise the editor's call would keep waiting.
        dialog->reject();
    });
    dlg.miImpTerrafoldDbClick();
    ASSERT_FALSE(messages->Seen.isEmpty());
    EXPECT_TRUE(messages->Seen.last().Text.contains(keyFile));
    EXPECT_EQ(test::ReadBytes(keyFile), before);
    // The list in memory is untouched too, not just the file.
    EXPECT_EQ(dlg.Keys().Count(), 4);

    Choose(false, false);
    Answer(mrYes);
    dlg.miImpTerrafoldDbClick();
    // Replaced, not merged: Clay, Sandstone and Shale are gone.
    EXPECT_EQ(Names(), (QStringList{"Granite", "Sand", "Upper Aquifer"}));
    EXPECT_EQ(DNA->GetWrKeyWords(), keyFile);
    EXPECT_FALSE(dlg.Modified);
    TKeyList written;
    ASSERT_TRUE(written.LoadKeysFromFile(keyFile));
    EXPECT_EQ(written.Count(), 3);
    // Position 1 is Sand in name order. Its index is now the database's 21, not the former 5.
    EXPECT_EQ(written.Items(1)->Index, 21);
}

TEST_F(TerrafoldImport, NoRowsSayWhichProjectHadNone)
{
    // This layout has a name but no keyword rows. The settings must point to it before the import,
    // because SetUp has left them on the filled project.
    test::TProjectLayout layout;
    layout.Name = QStringLiteral("Bare");
    project = test::MakeTerrafoldProject(dir.path(), layout);
    (*settings)->ProjectFolder = project + QLatin1Char('/');
    ProjectDbForTests registered;
    TKeyEditDlg &dlg = Open();
    Choose(true, false);
    dlg.miImpTerrafoldDbClick();
    // The folder is shown as the settings hold it, with its trailing slash.
    EXPECT_EQ(Shown().last(), QStringLiteral("No keywords found in database.\r\n") + project + QLatin1Char('/'));
    EXPECT_EQ(dlg.Keys().Count(), 4);
    EXPECT_FALSE(dlg.Modified);
}

} // namespace
} // namespace wm
