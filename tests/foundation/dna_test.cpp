/*
 * Tests the life of the settings object: building it from switches, settings file and registry,
 * saving it, resetting it, and the folder checks at start. The fixture points the folder variables
 * at a fresh temporary folder before any settings object exists, because the paths are worked out
 * when it is built. Some tests run StartUp and ShutDown, which make and destroy the global DNA;
 * others build a TDNA of their own and call Close to write the file. Both ways change process-wide
 * globals, such as HelpURL and RunApplication, which TearDown puts back.
 */
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/logger_inf.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/registry_store.h"
#include "platform/screen_metrics.h"
#include "platform/shell_service.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace wm {
namespace {

const QString kKey = QStringLiteral("Software\\Dunmarch\\Welmora");

// A desktop whose user has the given logon name.
class LogonShell final : public IShellService {
public:
    explicit LogonShell(QString name) : name_(std::move(name)) {}
    TShellResult Execute(const QString &, const QString &) override { return {}; }
    bool AssociatedProgram(const QString &, QString &, QString &) override { return false; }
    bool HasAssociation(const QString &) override { return false; }
    TShellResult StartProcess(const QString &, const QStringList &, const QString &, bool) override { return {}; }
    TShellResult StartElevated(const QString &, const QStringList &) override { return {}; }
    bool IsInternetConnected() override { return false; }
    // The only answer the tests vary: it decides which user an installer's data folder is moved
    // to.
    QString LogonName() override { return name_; }
    QString MachineName() override { return QStringLiteral("HOST"); }

private:
    QString name_;
};

// Every folder the settings touch lies in a fresh temporary folder.
class DnaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The default window size is derived from this screen, so a change here also changes the
    // expected bounds and the golden settings file.
    TScreenMetrics screen{1920, 1080, 96};
    // Old values in the order of the changes. A variable may appear more than once.
    std::vector<std::pair<const char *, QByteArray>> savedEnv;

    void SetUp() override
    {
        setEnv("WELMORA_PROGRAM_DATA", base() + "ProgramData");
        setEnv("WELMORA_DOCUMENTS", base() + "Documents");
        setEnv("WELMORA_LOCAL_APP_DATA", base() + "LocalAppData");
        setEnv("XDG_CONFIG_HOME", base() + "config");
        setEnv("TMPDIR", base() + "tmp");
        // Only the temporary folder is made here. The others must not exist yet, as some tests
        // check whether the code creates them.
        QDir().mkpath(base() + "tmp");
        SetScreenMetrics(&screen);
    }

    void TearDown() override
    {
        // ShutDown leaves DNA null, and deleting null does nothing. An object is left here when a
        // test stopped at an ASSERT between StartUp and ShutDown.
        delete DNA;
        DNA = nullptr;
        FreeStatusWindow();
        Logger = nullptr;
        // These globals outlive a test: "-Diag" clears this one, MASTER_FONT_SIZE changes the font
        // size and ShutDown empties HelpURL. Without the reset, results would depend on the order
        // of the tests.
        RunApplication = true;
        MasterFontSize = 9;
        HelpURL = QString::fromLatin1(WebHelpBase);
        SetScreenMetrics(nullptr);
        SetShellService(nullptr);
        // The hooks capture local variables of the test body by reference. Those are gone by now,
        // so the hooks must not stay installed.
        SetExitHook({});
        SetSamplesCopyHook({});
        SetDiagnosticReportHook({});
        // Goes backwards so that a variable changed twice, such as the documents folder, ends with
        // the value it had before the first change.
        for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it)
            qputenv(it->first, it->second);
    }

    // The old value must be saved before the new one is set. Settings objects that already exist
    // keep the paths they have worked out.
    void setEnv(const char *name, const QString &value)
    {
        savedEnv.emplace_back(name, qgetenv(name));
        qputenv(name, QFile::encodeName(value));
    }

    // Ends in a slash, as do the other folder helpers below, so names are appended directly.
    QString base() const { return dir.path() + QLatin1Char('/'); }
    QString docs() const { return base() + "Documents/"; }
    QString prgData() const { return base() + "ProgramData/Dunmarch/Welmora/"; }
    QString iniPath() const { return prgData() + "Welmora.ini"; }
    QString defaultUsrData() const { return docs() + "Welmora Data/"; }

    // Must run before the settings object is built, since that is when the values are read. A
    // failed save ends only this helper and not the calling test.
    static void writeMachineStore(const QList<std::pair<QString, QString>> &texts, const QList<std::pair<QString, int>> &ints = {})
    {
        TRegistryStore machine(TRegScope::LocalMachine);
        for (const auto &t : texts)
            machine.WriteString(kKey, t.first, t.second);
        for (const auto &i : ints)
            machine.WriteInteger(kKey, i.first, i.second);
        ASSERT_TRUE(machine.Save());
    }

    static QString userStoreValue()
    {
        const TRegistryStore user(TRegScope::CurrentUser);
        // The marker text tells "nothing was ever stored" from an empty stored value.
        return user.KeyExists() ? user.ReadString(kKey, QStringLiteral("UsrData")) : QStringLiteral("<no user key>");
    }

    // The settings file with this run's user data folder replaced by a placeholder.
    QByteArray writtenIni() const
    {
        // The temporary folder has a new name in each run, so its path must go before the bytes
        // can be compared with a fixed file.
        QByteArray bytes = test::ReadBytes(iniPath());
        return bytes.replace(QFile::encodeName(defaultUsrData()), "<USRDATA>");
    }
};

// ---- Settings file ---------------------------------------------------------------------

TEST_F(DnaTest, FirstRunWritesEveryKeyInSaveOrder)
{
    // A German user locale would show up as decimal commas if the settings file followed it.
    const test::ScopedLocale german(QStringLiteral("de_DE"));
    ASSERT_FALSE(QFileInfo::exists(iniPath()));
    StartUp({});
    EXPECT_EQ(DNA->ScaleY, 20.0);
    // 1536 is 80 percent of the screen width of 1920.
    EXPECT_EQ(DNA->MainBounds.Right, 1536);
    EXPECT_EQ(HelpURL, QString::fromLatin1(WebHelpBase));
    EXPECT_EQ(MasterFontSize, 9);
    // Writes the settings file and destroys the globals, so values in DNA have to be checked
    // before this call.
    ShutDown();

    const QByteArray golden = test::ReadBytes(test::FixturePath("settings/Welmora.ini"));
    const QByteArray written = writtenIni();
    // Compares byte for byte, so key order and line ends count. A new saved setting, or a new
    // default, needs the golden file changed too; the reset test uses the same file.
    EXPECT_EQ(written, golden);
    // These keys are read if present but are not written on a first run.
    EXPECT_FALSE(written.contains("HISTORY"));
    EXPECT_FALSE(written.contains("HELP_"));
    EXPECT_FALSE(written.contains("MASTER_FONT_SIZE"));
    EXPECT_TRUE(HelpURL.isEmpty());
    EXPECT_EQ(DNA, nullptr);
    EXPECT_EQ(Logger, nullptr);
    EXPECT_EQ(StatusWindow(), nullptr);

    // The custom colours reach their own file at exit.
    const QByteArray colours = test::ReadBytes(prgData() + "CustomColors.txt");
    EXPECT_TRUE(colours.contains("ColorA=000000\r\nColorB=FFFFFF\r\n"));
    EXPECT_TRUE(colours.contains("ColorP=000000"));
}

TEST_F(DnaTest, FieldsReachTheFileInUsNotationAndComeBack)
{
    const test::ScopedLocale german(QStringLiteral("de_DE"));
    {
        TDNA dna({});
        dna.ScaleY = 12.5;
        dna.DataEditorBounds = {100, 50, 900, 700};
        dna.gLastStyle = fsBold | fsUnderline;
        // The whole part counts days and the fraction is the time of day, so .75 is 18:00.
        dna.ExactDate = 45776.75;
        // Close is what writes the fields to the file; the checks below read it back with a
        // separate reader.
        dna.Close();
    }
    const TUSIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("COMPILE", "SCALE_Y", ""), "12.5");
    EXPECT_EQ(ini.ReadString("COMPILE", "EXACT_DATE", ""), "45776.75");
    EXPECT_EQ(ini.ReadString("LOGEDIT", "LEFT", ""), "100");
    EXPECT_EQ(ini.ReadString("LOGEDIT", "TOP", ""), "50");
    // The Right field holds the width and Bottom the height, not the far edges: Left 100 and Right
    // 900 are stored as WIDTH=900, not 800.
    EXPECT_EQ(ini.ReadString("LOGEDIT", "WIDTH", ""), "900");
    EXPECT_EQ(ini.ReadString("LOGEDIT", "HEIGHT", ""), "700");
    EXPECT_EQ(ini.ReadString("LOG_DESIGN", "FONT_STYLE", ""), "5");

    TDNA again({});
    EXPECT_EQ(again.ScaleY, 12.5);
    EXPECT_EQ(again.DataEditorBounds.Left, 100);
    EXPECT_EQ(again.DataEditorBounds.Top, 50);
    EXPECT_EQ(again.DataEditorBounds.Right, 900);
    EXPECT_EQ(again.DataEditorBounds.Bottom, 700);
    EXPECT_EQ(again.ExactDate, 45776.75);
}

TEST_F(DnaTest, HandEditedValuesAreReadWithTheirRules)
{
    // Each value breaks or stretches one rule. The line ends are CRLF, as in the files the program
    // writes.
    test::WriteBytes(iniPath(),
                     "[COMPILE]\r\nSCALE_Y=12,5\r\nEND_DEPTH=250.5\r\n"
                     "[PAGE]\r\nMARGIN_Y=500\r\nMARGIN_X=0x100\r\nPAGE_STYLE=3\r\n"
                     "[LOG_DESIGN]\r\nFONT_STYLE=21\r\nACTIVE_PAGE=7\r\nFONT_NAME=Liberation Sans\r\n"
                     "[SYS]\r\nANTIALIASING=abc\r\nWIN_STATE=2\r\nSHOW_HINTS=0\r\nMASTER_FONT_SIZE=11\r\n");
    TDNA dna({});
    // The file is in US notation, so "12,5" is refused and the default of 20 applies; it is not
    // read as 125.
    EXPECT_EQ(dna.ScaleY, 20.0);
    EXPECT_EQ(dna.EndDepth, 250.5);
    // 500 is brought down to the upper limit of 250. The other margin does not share that limit:
    // 0x100 is read as hexadecimal and stays 256.
    EXPECT_EQ(dna.MarginY, 250);
    EXPECT_EQ(dna.MarginX, 256);
    EXPECT_EQ(dna.PageStyle, psCustom);
    // 21 is 16 + 4 + 1; the unknown bit 16 is dropped, and 5 is left.
    EXPECT_EQ(dna.gLastStyle, TFontStyles(fsBold | fsUnderline));
    EXPECT_EQ(dna.ActivePage, dBody); // no such section: the default
    EXPECT_EQ(dna.gLastFont, "Liberation Sans");
    EXPECT_EQ(dna.AntiAliasing, aaNonAntialias);
    EXPECT_EQ(dna.WinState, wsMaximized);
    EXPECT_FALSE(dna.ShowHints);
    EXPECT_EQ(MasterFontSize, 11);
    dna.Close();

    const TUSIniFile ini(iniPath());
    // Closing writes the corrected values back, so a bad entry does not survive the first run.
    EXPECT_EQ(ini.ReadString("PAGE", "MARGIN_Y", ""), "250");
    EXPECT_EQ(ini.ReadString("COMPILE", "SCALE_Y", ""), "20");
    EXPECT_EQ(ini.ReadString("SYS", "MASTER_FONT_SIZE", ""), "11"); // kept, never written
}

TEST_F(DnaTest, KeysOfOtherComponentsKeepTheirPlaceAndValue)
{
    test::WriteBytes(iniPath(), "[SYS]\r\nSHOW_HINTS=0\r\nUPDATE_CHECK=2025-04-29\r\nCREATE_LDF_PREVIEW=1\r\n"
                                "[LAS_EXPORT]\r\nWRAP=1\r\n");
    {
        TDNA dna({});
        // Other components share this ini object, so what they write is saved together with the
        // settings.
        dna.WrINI->WriteString("EXCEL_EXPORT", "SHEET", "Logs");
        dna.WrINI->WriteString("SYS", "SHOW_HINTS", "1"); // the field wins at save
        dna.Close();
    }
    const TUSIniFile ini(iniPath());
    // Known keys are updated where they stand, and missing ones follow them. Only the first three
    // names are compared, because the remaining settings come after.
    EXPECT_EQ(ini.ReadSection("SYS").mid(0, 3), QStringList({"SHOW_HINTS", "UPDATE_CHECK", "CREATE_LDF_PREVIEW"}));
    EXPECT_EQ(ini.ReadString("SYS", "UPDATE_CHECK", ""), "2025-04-29");
    // The field was loaded as false from the file and is written again at Close, over the "1" set
    // through WrINI. To change a setting, change the field.
    EXPECT_EQ(ini.ReadString("SYS", "SHOW_HINTS", ""), "0");
    EXPECT_EQ(ini.ReadSections().mid(0, 3), QStringList({"SYS", "LAS_EXPORT", "EXCEL_EXPORT"}));
    EXPECT_EQ(ini.ReadString("LAS_EXPORT", "WRAP", ""), "1");
    EXPECT_EQ(ini.ReadString("EXCEL_EXPORT", "SHEET", ""), "Logs");
}

TEST_F(DnaTest, ACustomColourListThatCannotBeWrittenOnlyWarnsAtClose)
{
    // A file where the list's folder should be: unwritable even for root.
    test::WriteBytes(base() + "blocker", "not a folder");
    // The path runs through a plain file, so the folder can neither exist nor be created.
    const QString listFile = base() + "blocker/CustomColors.txt";
    test::WriteBytes(iniPath(), QStringLiteral("[HISTORY]\r\nCUSTOM_COLORS=%1\r\n").arg(listFile).toUtf8());
    test::ScopedScriptedMessages messages;
    {
        TDNA dna({});
        // A list that cannot be read still gets its sixteen default colours.
        ASSERT_EQ(dna.CustomColors->Count(), 16);
        dna.Close();
    }
    // Just one warning and no exception, so closing goes on and the settings file is still
    // written.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(messages->Seen[0].Text.startsWith(QStringLiteral("Unable to write the recent-file list \"%1\".").arg(listFile)))
        << messages->Seen[0].Text.toStdString();
    // The settings themselves were written.
    EXPECT_EQ(TUSIniFile(iniPath()).ReadString("HISTORY", "CUSTOM_COLORS", ""), listFile);
}

TEST_F(DnaTest, HelpBaseFollowsTheHelpKeys)
{
    const QString helpFolder = base() + "Help";
    QDir().mkpath(helpFolder);
    test::WriteBytes(iniPath(), QStringLiteral("[SYS]\r\nHELP_FOLDER=%1\r\nHELP_FROM_INTERNET=0\r\n").arg(helpFolder).toUtf8());
    {
        TDNA dna({});
        // A slash is added, because the stored folder has none and page names are appended to the
        // base.
        EXPECT_EQ(HelpURL, helpFolder + "/");
    }
    // With the folder gone, the next settings object falls back to the web address and switches
    // the key to "1". That change is first made in memory and reaches the file at Close.
    QDir(helpFolder).removeRecursively();
    TDNA dna({});
    EXPECT_EQ(HelpURL, QString::fromLatin1(WebHelpBase));
    EXPECT_EQ(dna.WrINI->ReadString("SYS", "HELP_FROM_INTERNET", ""), "1");
    dna.Close();
    EXPECT_EQ(TUSIniFile(iniPath()).ReadString("SYS", "HELP_FROM_INTERNET", ""), "1");
}

TEST_F(DnaTest, ResetAnsweredYesDeletesTheFileAndRestoresEveryDefault)
{
    test::ScopedScriptedMessages messages;
    // The answers are used in order: the first reset is declined, the second confirmed.
    messages->Answers = {{mrNo, false}, {mrYes, false}};
    TDNA dna({"-Project:/data/Logs"});
    EXPECT_EQ(dna.ProjectFolder, "/data/Logs");
    dna.ScaleY = 3;
    dna.ShowHints = false;
    dna.MainBounds = {1, 2, 3, 4};
    // Writes the file now, so that its deletion by the reset can be seen.
    dna.SaveSettings();
    ASSERT_TRUE(QFileInfo::exists(iniPath()));

    dna.ResetDefaults(); // No
    EXPECT_EQ(dna.ScaleY, 3.0);
    EXPECT_FALSE(dna.ShowHints);
    EXPECT_TRUE(QFileInfo::exists(iniPath()));

    dna.ResetDefaults(); // Yes
    ASSERT_EQ(messages->Seen.size(), 2);
    for (const TMessageRequest &question : messages->Seen) {
        EXPECT_EQ(question.Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(question.Buttons, mbYesNo);
        EXPECT_EQ(question.Text, "Are you sure you want to reset all your program settings?");
    }
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    // The reset also drops the project folder given on the command line.
    EXPECT_EQ(dna.ProjectFolder, defaultUsrData() + "Samples");
    EXPECT_EQ(dna.ScaleY, 20.0);
    EXPECT_TRUE(dna.ShowHints);
    ASSERT_NE(dna.CustomColors, nullptr);
    EXPECT_EQ(dna.CustomColors->Count(), 16);

    // Every saved key is back at its default: the file equals a first run's.
    dna.SaveSettings();
    // The strongest check here: a field that the reset forgets to restore would differ from the
    // golden file.
    EXPECT_EQ(writtenIni(), test::ReadBytes(test::FixturePath("settings/Welmora.ini")));
}

// ---- Switches ------------------------------------------------------------------------

TEST_F(DnaTest, Switches)
{
    const struct {
        QStringList args;
        bool registering;
        bool diag;
        // A switch starts with "-" or "/" and ignores case. The project may follow a colon, follow
        // directly, or be the next argument unless that starts with "-"; a leading slash is fine,
        // as paths start that way. Registration switches win over the others, so "-Diag" and
        // "-Project" have no effect beside them, and a diagnostic run ignores the project as well.
        // "-Diag" must match in full, so "-Diagnose" does nothing.
        QString project; // empty: the default project folder
    } cases[] = {
        {{"-Project:D:\\Logs"}, false, false, "D:\\Logs"},
        {{"-Project", "D:\\Logs"}, false, false, "D:\\Logs"},
        {{"/project", "/home/user/Logs"}, false, false, "/home/user/Logs"},
        {{"-PROJECTD:\\Logs"}, false, false, "D:\\Logs"},
        {{"-Project", "-Other"}, false, false, ""},
        {{"-Project"}, false, false, ""},
        {{"file.ldat8", "Project"}, false, false, ""},
        {{"/RegServer", "-Diag"}, true, false, ""},
        {{"-unregserver", "-Project:D:\\Logs"}, true, false, ""},
        {{"-Diag", "-Project:D:\\Logs"}, false, true, ""},
        {{"/diag"}, false, true, ""},
        {{"-Diagnose"}, false, false, ""},
    };
    for (const auto &c : cases) {
        // A row with "-Diag" clears this global, and the next row must not inherit that.
        RunApplication = true;
        TDNA dna(c.args);
        const QString label = c.args.join(' ');
        EXPECT_EQ(dna.Registering, c.registering) << label.toStdString();
        EXPECT_EQ(dna.Diag(), c.diag) << label.toStdString();
        EXPECT_EQ(RunApplication, !c.diag) << label.toStdString();
        EXPECT_EQ(dna.ProjectFolder, c.project.isEmpty() ? defaultUsrData() + "Samples" : c.project) << label.toStdString();
    }
}

TEST_F(DnaTest, DiagRunWritesOnlyTheReport)
{
    int reports = 0;
    int copies = 0;
    SetDiagnosticReportHook([&] { ++reports; });
    SetSamplesCopyHook([&](TDNA &) { ++copies; });
    StartUp({"-Diag"});
    EXPECT_FALSE(RunApplication);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(Logger, nullptr);
    // The status window exists but is not the logger, unlike in a normal run, where both are the
    // same object.
    EXPECT_NE(StatusWindow(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(DNA->UsrData)); // no folder checks
    // A diagnostic run logs to the local application data folder, a registration run to the
    // temporary folder.
    EXPECT_EQ(RunLogPath(*DNA), base() + "LocalAppData/Dunmarch/Welmora/Welmora_log.txt");
    ShutDown();
}

TEST_F(DnaTest, RegistrationRunDeletesItsLog)
{
    const QString log = base() + "tmp/Welmora_log.txt";
    // The log is made in advance, so its absence after StartUp shows that it was deleted.
    test::WriteBytes(log, "started\r\n");
    int copies = 0;
    SetSamplesCopyHook([&](TDNA &) { ++copies; });
    StartUp({"/RegServer"});
    EXPECT_EQ(RunLogPath(*DNA), log);
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_TRUE(RunApplication);
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(Logger, nullptr);
    ShutDown();
}

TEST_F(DnaTest, NormalRunChecksTheFolders)
{
    TDNA *seen = nullptr;
    SetSamplesCopyHook([&](TDNA &dna) { seen = &dna; });
    StartUp({});
    // The hook is handed the global object itself, so DNA is already set when the folders are
    // checked.
    EXPECT_EQ(seen, DNA);
    ASSERT_NE(StatusWindow(), nullptr);
    EXPECT_EQ(Logger, StatusWindow());
    // SetUp did not create this folder, so the start must have done so.
    EXPECT_TRUE(QFileInfo(DNA->UsrData).isDir());
    EXPECT_EQ(ErrorTablePath(*DNA), QDir(qEnvironmentVariable("WELMORA_ROOT")).absolutePath() + "/Help/dunm.err");
    ShutDown();
}

// ---- Folders and registry ------------------------------------------------------------

TEST_F(DnaTest, NoMachineKeyGivesEmptyPathsAndTheDocumentsDataFolder)
{
    TDNA dna({});
    EXPECT_EQ(dna.StoredWrKeyWords(), "");
    EXPECT_EQ(dna.StoredWrPatterns(), "");
    EXPECT_EQ(dna.StoredWrSymbols(), "");
    // Without a stored value the copy mode is 1, while the install date is 0.
    EXPECT_EQ(dna.CopyTutorialsMode(), 1);
    EXPECT_EQ(dna.InstallDate(), 0);
    EXPECT_EQ(dna.DocFolder, docs());
    EXPECT_EQ(dna.UsrData, defaultUsrData());
    // The folder worked out from the documents folder is stored for the user, so later runs find
    // it there.
    EXPECT_EQ(userStoreValue(), defaultUsrData());
    EXPECT_EQ(dna.TrfData, base() + "ProgramData/Dunmarch/");
    EXPECT_EQ(dna.PrgData, prgData());
}

TEST_F(DnaTest, MachineValuesAreReadTrimmedAndExpanded)
{
    // Stored paths may name environment variables between percent signs, and this form is expanded
    // on every platform.
    setEnv("WM_TEST_SHARE", "/srv/share");
    writeMachineStore({{"Keywords", "  %WM_TEST_SHARE%/Welmora8.wrkey "}, {"WrPatterns", "/opt/p.DnPat"}, {"WrSymbols", "/opt/s.sym"}},
                      {{"CopyTutorials", 2}, {"Install_Date", 45000}});
    TDNA dna({});
    EXPECT_EQ(dna.StoredWrKeyWords(), "/srv/share/Welmora8.wrkey");
    EXPECT_EQ(dna.StoredWrPatterns(), "/opt/p.DnPat");
    EXPECT_EQ(dna.StoredWrSymbols(), "/opt/s.sym");
    EXPECT_EQ(dna.CopyTutorialsMode(), 2);
    EXPECT_EQ(dna.InstallDate(), 45000);
    EXPECT_EQ(dna.UsrData, defaultUsrData()); // no machine UsrData
}

TEST_F(DnaTest, InstallersUserFolderMovesToThisUsersDocuments)
{
    setEnv("WELMORA_DOCUMENTS", base() + "home/user2/Documents");
    LogonShell shell(QStringLiteral("user2"));
    SetShellService(&shell);
    // The stored folder lies in the documents of another user, "admin". The result keeps its last
    // part but moves it to the documents of the user who is logged on.
    writeMachineStore({{"UsrData", base() + "home/admin/Documents/Welmora Data/"}});
    TDNA dna({});
    EXPECT_EQ(dna.UsrData, base() + "home/user2/Documents/Welmora Data/");
    EXPECT_EQ(userStoreValue(), base() + "home/user2/Documents/Welmora Data/");
}

TEST_F(DnaTest, InstallersUserFolderElsewhereStaysAndIsNotStored)
{
    setEnv("WELMORA_DOCUMENTS", base() + "home/user2/Documents");
    LogonShell shell(QStringLiteral("user2"));
    SetShellService(&shell);
    writeMachineStore({{"UsrData", "/mnt/shared/Welmora Data/"}});
    TDNA dna({});
    // This folder belongs to no user's documents, so it is used as it stands. Nothing is written
    // to the user's own store.
    EXPECT_EQ(dna.UsrData, "/mnt/shared/Welmora Data/");
    EXPECT_EQ(userStoreValue(), "<no user key>");
}

TEST_F(DnaTest, UsersOwnFolderWinsAndIsExpanded)
{
    setEnv("WM_TEST_HOME", base() + "elsewhere");
    writeMachineStore({{"UsrData", "/mnt/shared/Welmora Data/"}});
    TRegistryStore user(TRegScope::CurrentUser);
    // The user's own value is trimmed and expanded like the machine's, and it wins when both are
    // present.
    user.WriteString(kKey, "UsrData", " %WM_TEST_HOME%/My Data/ ");
    ASSERT_TRUE(user.Save());
    TDNA dna({});
    EXPECT_EQ(dna.UsrData, base() + "elsewhere/My Data/");
}

TEST_F(DnaTest, EmptyCustomColoursFileGivesTheSixteenDefaults)
{
    test::WriteBytes(prgData() + "CustomColors.txt", "");
    TDNA dna({});
    // An empty file counts like a missing one. The defaults are ColorA to ColorP, 16 letters.
    ASSERT_EQ(dna.CustomColors->Count(), 16);
    EXPECT_EQ(dna.CustomColors->Lines().mid(0, 9),
              QStringList({"ColorA=000000", "ColorB=FFFFFF", "ColorC=00FFFF", "ColorD=FF00FF", "ColorE=00FF00",
                           "ColorF=0000FF", "ColorG=00FFFF", "ColorH=FF0000", "ColorI=000000"}));
    EXPECT_EQ(dna.CustomColors->Strings(15), "ColorP=000000");

    // Stored colours are read as lines, not as files that must exist.
    test::WriteBytes(prgData() + "CustomColors.txt", "ColorA=123456\r\nColorB=FFFFFF\r\n");
    TDNA again({});
    // A list with any entries is taken as it is and not filled up to sixteen.
    EXPECT_EQ(again.CustomColors->Lines(), QStringList({"ColorA=123456", "ColorB=FFFFFF"}));
}

TEST_F(DnaTest, ProjectHistoryStartsWithTheSampleFolders)
{
    const QString samples = defaultUsrData() + "Samples";
    // "Previews" and "Backup" folders are left out of the history at any depth and in any case, as
    // "B/Sub/backup" shows. The rest is listed with each folder before its subfolders.
    for (const char *sub : {"A", "A/Previews", "B/Backup", "B/Sub", "B/Sub/backup", "C"})
        QDir().mkpath(samples + "/" + sub);
    test::ScopedSettings settings;
    // Works on the global DNA, which the scoped settings object above provides.
    Check_Folders();
    EXPECT_EQ(DNA->WrProjHistory->Lines(),
              QStringList({samples, samples + "/A", samples + "/B", samples + "/B/Sub", samples + "/C"}));

    // A list that already holds entries is left alone.
    DNA->WrProjHistory->Clear();
    DNA->WrProjHistory->Add(samples + "/C");
    Check_Folders();
    EXPECT_EQ(DNA->WrProjHistory->Lines(), QStringList({samples + "/C"}));
}

TEST_F(DnaTest, MissingDocumentsFolderEndsTheRun)
{
    test::WriteBytes(base() + "blocker", "x");
    // The documents folder would have to lie inside a plain file, so it cannot be created.
    setEnv("WELMORA_DOCUMENTS", base() + "blocker/Documents");
    test::ScopedScriptedMessages messages;
    QList<int> codes;
    // Records the exit code instead of ending the process. Check_Folders therefore goes on after
    // the hook returns and must leave by itself, which the copy count of 0 confirms.
    SetExitHook([&](int code) { codes << code; });
    int copies = 0;
    SetSamplesCopyHook([&](TDNA &) { ++copies; });
    test::ScopedSettings settings;
    DNA->AppName = "/opt/welmora/bin/welmora";
    Check_Folders();
    EXPECT_EQ(codes, QList<int>({1}));
    EXPECT_EQ(copies, 0);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(messages->Seen[0].Buttons, TMsgDlgButtons(mbOK));
    // The name in the title is the file name taken from AppName.
    EXPECT_EQ(messages->Seen[0].Title, "Unable to execute welmora");
    EXPECT_EQ(messages->Seen[0].Text, "The Windows \"Documents\" folder (FOLDERID_Documents) does not exist.\r\n");
    // The check stops before the data folder is stored, so a failed start leaves no user key
    // behind.
    EXPECT_EQ(userStoreValue(), "<no user key>");
}

} // namespace
} // namespace wm
