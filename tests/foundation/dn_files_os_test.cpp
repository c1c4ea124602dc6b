/*
 * Exercises the file, folder and shell helpers by their results: real files in temporary folders,
 * the messages shown, and the requests that reach the shell service. Shell tests set a FailCode on
 * the shared recorder, call a helper, then read back Requests or the messages caught by
 * ScopedScriptedMessages. Two tests need answers the recorder cannot give, so they install a local
 * IShellService and take it out again before it goes out of scope. Environment variables, the
 * current folder and the installed service belong to the whole process, so tests that change them
 * put them back for the tests that follow.
 */
#include "foundation/dn_files_os.h"

#include "foundation/exceptions.h"
#include "platform/shell_service.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace wm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Every test starts and ends with a recorder that succeeds and has seen nothing.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rec = ShellRecorder();
        // A fatal failure here keeps the test body from running, so the tests use rec without
        // checking it for null.
        ASSERT_NE(rec, nullptr);
        rec->FailCode = 0;
        rec->Requests.clear();
    }
    void TearDown() override
    {
        // TearDown runs even after SetUp stopped on its fatal check, and rec is null then.
        if (!rec)
            return;
        rec->FailCode = 0;
        rec->Requests.clear();
    }
    // Fetched anew for each test and not owned: the fixture only resets the recorder.
    TShellRecorder *rec = nullptr;
};

// A name nobody has taken comes back unchanged. A taken one has the number at its end counted up
// until a name is free: with Run07.txt and Run08.txt present, 07 gives 08, which is taken, then
// 09. A name without a number gets an underscore and a 1 padded to the width.
TEST(DnFilesOs, NextFreeNumberedNameStepsPastTakenNames)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    struct Case { QStringList existing; QString name; int width; QString expected; };
    // Only the last extension is split off, so Old.v2.dat counts the 2 of "Old.v2" up to 3, padded
    // to 03. Log_ already ends in an underscore and gets no second one.
    const Case cases[] = {
        {{"Well.ldat8"}, "Well.ldat8", 2, "Well_01.ldat8"},
        {{"Well.ldat8", "Well_01.ldat8", "Well_02.ldat8"}, "Well.ldat8", 2, "Well_03.ldat8"},
        {{"Run07.txt"}, "Run07.txt", 2, "Run08.txt"},
        {{"Run07.txt", "Run08.txt"}, "Run07.txt", 2, "Run09.txt"},
        {{"Run7.txt"}, "Run7.txt", 1, "Run8.txt"},
        {{"Log_.txt"}, "Log_.txt", 3, "Log_001.txt"},
        {{"Notes"}, "Notes", 2, "Notes_01"},
        {{"Old.v2.dat"}, "Old.v2.dat", 2, "Old.v03.dat"},
        {{}, "Missing.ldat8", 2, "Missing.ldat8"},
        // Too many digits for a number: they stay part of the name.
        {{"N123456789012345678901.txt"}, "N123456789012345678901.txt", 2, "N123456789012345678901_01.txt"},
    };
    for (const Case &c : cases) {
        // Files left by an earlier case would count as taken names. removeRecursively deletes the
        // folder itself as well, so it has to be made again before the case's files are written.
        QDir(d).removeRecursively();
        QDir().mkpath(d);
        for (const QString &f : c.existing)
            WriteBytes(d + f, "x");
        EXPECT_EQ(NextFreeNumberedName(d + c.name, c.width), d + c.expected) << c.name.toStdString();
    }
}

TEST(DnFilesOs, UniqueTempNameUsesTagAndExtension)
{
    const QString temp = GetTempFolder();
    // cleanPath drops a trailing slash that TMPDIR may carry, so the expected folder ends in
    // exactly one.
    EXPECT_EQ(temp, QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QLatin1Char('/'));
    const QString first = GetUniqueTempName(QStringLiteral("Pdf"), QStringLiteral("png"));
    EXPECT_EQ(first, temp + QStringLiteral("DN_Pdf_1.png"));
    // With the file for number 1 on disk, the next name must carry number 2. The second call
    // passes the extension with its dot, which must not give two dots.
    WriteBytes(first, "x");
    EXPECT_EQ(GetUniqueTempName(QStringLiteral("Pdf"), QStringLiteral(".png")), temp + QStringLiteral("DN_Pdf_2.png"));
    EXPECT_TRUE(GetUniqueTempName().endsWith(QStringLiteral(".tmp")));
    // Left behind, this file would spoil the expected number 1 in a later run using the same temp
    // folder.
    QFile::remove(first);
}

TEST(DnFilesOs, CopyFileReportOfMissingSourceSaysSo)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("nothere.txt"));
    const QString dst = dir.filePath(QStringLiteral("copy.txt"));
    test::ScopedScriptedMessages msgs;
    CopyFileReport(src, dst);
    // Fatal, because the lines below index Seen[0], which must not be read from an empty list.
    ASSERT_EQ(msgs->Seen.size(), 1);
    EXPECT_EQ(msgs->Seen[0].Title, QStringLiteral("No Source"));
    EXPECT_EQ(msgs->Seen[0].Text,
              QStringLiteral("Unable to copy \"%1\" to \"%2\". File does not exist.").arg(src, dst));
    EXPECT_FALSE(QFileInfo::exists(dst));
}

TEST(DnFilesOs, CopyFileReportReplacesReadOnlyTargetAndLeavesItWritable)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.txt"));
    const QString dst = dir.filePath(QStringLiteral("dst.txt"));
    WriteBytes(src, "new content");
    WriteBytes(dst, "old");
    // The source is read-only too, so a copy that merely took over its permissions would leave the
    // target read-only and fail the WriteOwner check below.
    QFile::setPermissions(src, QFile::ReadOwner | QFile::ReadGroup);
    QFile::setPermissions(dst, QFile::ReadOwner | QFile::ReadGroup);
    test::ScopedScriptedMessages msgs;
    CopyFileReport(src, dst);
    EXPECT_TRUE(msgs->Seen.isEmpty());
    EXPECT_EQ(ReadBytes(dst), QByteArray("new content"));
    EXPECT_TRUE(QFile::permissions(dst) & QFile::WriteOwner);
    // The source keeps its attributes.
    EXPECT_FALSE(QFile::permissions(src) & QFile::WriteOwner);
}

// Names that differ only in letter case count as the same file, so the copy is skipped without a
// message. Where the file system tells the two apart, twin keeping "two" shows that nothing was
// copied over it.
TEST(DnFilesOs, CopyFileReportIgnoresSameNameAndReportsFailures)
{
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("Same.txt"));
    const QString twin = dir.filePath(QStringLiteral("SAME.TXT"));
    WriteBytes(src, "one");
    WriteBytes(twin, "two");
    test::ScopedScriptedMessages msgs;
    CopyFileReport(src, twin);
    EXPECT_TRUE(msgs->Seen.isEmpty());
    EXPECT_EQ(ReadBytes(twin), QByteArray("two"));

    // The target's folders do not exist and the copy does not make them, so it fails and must be
    // reported.
    const QString unreachable = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    CopyFileReport(src, unreachable);
    ASSERT_EQ(msgs->Seen.size(), 1);
    EXPECT_EQ(msgs->Seen[0].Title, QStringLiteral("CopyFile Error"));
    EXPECT_TRUE(msgs->Seen[0].Text.startsWith(
        QStringLiteral("Unable to copy \"%1\" to \"%2\". ").arg(src, unreachable)));
    // The reason after the fixed part may vary in wording, so the test only asks that there is
    // one.
    EXPECT_GT(msgs->Seen[0].Text.size(), QStringLiteral("Unable to copy \"%1\" to \"%2\". ").arg(src, unreachable).size());
}

// Separators go only if what remains reads as a number. "1,2,3 Main" would still not be one, so it
// keeps its commas, and a lone "," would leave nothing, so it stays. The size of the groups is not
// checked: "1,5e3" becomes "15e3".
TEST(DnFilesOs, StripNumberSeparatorsOnlyWhenTheResultIsANumber)
{
    {
        // The block ends the English locale before the German one begins.
        test::ScopedLocale en(QStringLiteral("en_US"));
        struct Case { const char *in, *out; };
        const Case cases[] = {
            {"1,234.5", "1234.5"}, {"1,2,3 Main", "1,2,3 Main"}, {"-1,234,567", "-1234567"},
            {"1,5e3", "15e3"}, {"12.5", "12.5"}, {"a,b", "a,b"}, {",", ","}, {"", ""},
        };
        for (const Case &c : cases)
            EXPECT_EQ(StripNumberSeparators(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
    // In German the dot groups digits and the comma marks decimals: "1.234,5" loses its dot and
    // keeps its comma. "Nr. 5" is no number even without the dot and stays whole.
    test::ScopedLocale de(QStringLiteral("de_DE"));
    EXPECT_EQ(StripNumberSeparators(QStringLiteral("1.234,5")), QStringLiteral("1234,5"));
    EXPECT_EQ(StripNumberSeparators(QStringLiteral("1.234.5")), QStringLiteral("12345"));
    EXPECT_EQ(StripNumberSeparators(QStringLiteral("Nr. 5")), QStringLiteral("Nr. 5"));
}

// ShellOpen passes an empty verb and OpenHyperlink passes "open". The text editor is started as a
// process with the file as one argument, so quotes and double spaces in the path arrive untouched
// and are not split.
TEST_F(ShellTest, OpenRequestsAreRecordedOneEach)
{
    const QString odd = QStringLiteral("/data/my \"odd\" file  name.txt");
    ShellOpen(QStringLiteral("https://example.org/help.htm"));
    OpenHyperlink(QStringLiteral("mailto:someone@example.org"));
    OpenInTextEditor(odd);
    ASSERT_EQ(rec->Requests.size(), 3);
    EXPECT_EQ(rec->Requests[0].Kind, TShellRequestKind::Open);
    EXPECT_EQ(rec->Requests[0].Verb, QString());
    EXPECT_EQ(rec->Requests[0].Target, QStringLiteral("https://example.org/help.htm"));
    EXPECT_EQ(rec->Requests[1].Verb, QStringLiteral("open"));
    EXPECT_EQ(rec->Requests[1].Target, QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(rec->Requests[2].Kind, TShellRequestKind::StartProcess);
    EXPECT_EQ(rec->Requests[2].Target, QStringLiteral("/usr/bin/text-editor"));
    EXPECT_EQ(rec->Requests[2].Arguments, QStringList{odd});
}

// Each failure code is turned into one message. Code 2 alone names the target, 27 and 31 share a
// text, and a code without a text of its own, such as 17, is shown by its number.
TEST_F(ShellTest, HyperlinkFailuresAreReportedByCode)
{
    const QString target = QStringLiteral("/no/such/file.pdf");
    struct Case { int code; QString text; };
    const Case cases[] = {
        {2, QStringLiteral("File not found. File = ") + target},
        {8, QStringLiteral("Not enough memory or resources to open the file.")},
        {3, QStringLiteral("File path not found.")},
        {5, QStringLiteral("File access denied.")},
        {11, QStringLiteral("Invalid application.")},
        {26, QStringLiteral("A file sharing violation has occurred.")},
        {27, QStringLiteral("Invalid or missing file association.")},
        {31, QStringLiteral("Invalid or missing file association.")},
        {17, QStringLiteral("17: unknown shell execute error.")},
        {32, QStringLiteral("32: unknown shell execute error.")},
        {99, QStringLiteral("99: unknown shell execute error.")},
    };
    for (const Case &c : cases) {
        // Made anew in each round, so Seen holds the message of this code alone.
        test::ScopedScriptedMessages msgs;
        rec->FailCode = c.code;
        OpenHyperlink(target);
        ASSERT_EQ(msgs->Seen.size(), 1) << c.code;
        EXPECT_EQ(msgs->Seen[0].Title, QStringLiteral("Hyperlink Error"));
        EXPECT_EQ(msgs->Seen[0].Text, c.text) << c.code;
    }
}

TEST_F(ShellTest, ShellCodeZeroMeansOutOfResources)
{
    // FailCode 0 means "no failure" to the recorder, so code 0 is given by a service
    // that answers with it.
    struct CodeShell final : IShellService {
        int code = 0;
        TShellResult Execute(const QString &, const QString &) override { return {false, code, {}}; }
        bool AssociatedProgram(const QString &, QString &, QString &) override { return false; }
        bool HasAssociation(const QString &) override { return false; }
        TShellResult StartProcess(const QString &, const QStringList &, const QString &, bool) override { return {}; }
        TShellResult StartElevated(const QString &, const QStringList &) override { return {}; }
        bool IsInternetConnected() override { return true; }
        QString LogonName() override { return {}; }
        QString MachineName() override { return {}; }
    } shell;
    // From here until the reset, OpenHyperlink reaches this local service instead of the recorder.
    SetShellService(&shell);
    test::ScopedScriptedMessages msgs;
    OpenHyperlink(QStringLiteral("x"));
    // Reset before the fatal check below, which could return early and leave the installed service
    // pointing at a destroyed local.
    SetShellService(nullptr);
    ASSERT_EQ(msgs->Seen.size(), 1);
    EXPECT_EQ(msgs->Seen[0].Text, QStringLiteral("Not enough memory or resources to open the file."));
}

// Here the message does not explain the code: the title says that loading failed, and the text is
// just the target in quotes.
TEST_F(ShellTest, ShellOpenFailureShowsUnableToLoad)
{
    test::ScopedScriptedMessages msgs;
    rec->FailCode = 2;
    ShellOpenEx(QStringLiteral("/no/such file.pdf"), true);
    ASSERT_EQ(msgs->Seen.size(), 1);
    EXPECT_EQ(msgs->Seen[0].Title, QStringLiteral("Unable to load "));
    EXPECT_EQ(msgs->Seen[0].Text, QStringLiteral("\"/no/such file.pdf\""));
}

// Quotes group words and are then dropped, so "my file.txt" arrives as one argument. On failure
// RunProcess throws, while RunCommand shows the same text in a message.
TEST_F(ShellTest, CommandLinesAreSplitOnceAndFailuresReported)
{
    RunCommand(QStringLiteral("viewer \"my file.txt\" -x \"a b\""));
    ASSERT_EQ(rec->Requests.size(), 1);
    EXPECT_EQ(rec->Requests[0].Kind, TShellRequestKind::StartProcess);
    EXPECT_EQ(rec->Requests[0].Target, QStringLiteral("viewer"));
    EXPECT_EQ(rec->Requests[0].Arguments,
              (QStringList{QStringLiteral("my file.txt"), QStringLiteral("-x"), QStringLiteral("a b")}));

    RunProcess(QStringLiteral("tool --all"), QStringLiteral("/work/folder"), true);
    ASSERT_EQ(rec->Requests.size(), 2);
    EXPECT_EQ(rec->Requests[1].WorkingFolder, QStringLiteral("/work/folder"));

    // Stays set for the calls below, until it is cleared for the last check.
    rec->FailCode = 2;
    const QString expected = QStringLiteral("Create Process Error #2: \r\nRecorded failure 2.");
    // A try block rather than EXPECT_THROW, because the message text is checked as well.
    // ADD_FAILURE is reached only if nothing was thrown.
    try {
        RunProcess(QStringLiteral("tool"), QString(), false);
        ADD_FAILURE() << "RunProcess did not throw";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), expected);
    }
    test::ScopedScriptedMessages msgs;
    RunCommand(QStringLiteral("tool"));
    OpenInTextEditor(QStringLiteral("/tmp/a.txt"));
    ASSERT_EQ(msgs->Seen.size(), 2);
    EXPECT_EQ(msgs->Seen[0].Title, QStringLiteral("Run Error"));
    EXPECT_EQ(msgs->Seen[0].Text, expected);
    // The association lookup fails first.
    EXPECT_EQ(msgs->Seen[1].Title, QStringLiteral("Failed for ASSOCSTR_EXECUTABLE"));
    EXPECT_EQ(msgs->Seen[1].Text, QStringLiteral("Recorded failure 2."));

    // The recorder would succeed again, so the exception below comes from the blank command line,
    // which names no program.
    rec->FailCode = 0;
    EXPECT_THROW(RunProcess(QStringLiteral("   "), QString(), false), Exception);
}

// The argument text is split as for a command line: the quoted "/D=a b" stays one argument without
// its quotes. The error text is emptied on success, which is why it starts out as "stale", and
// filled on failure.
TEST_F(ShellTest, ElevatedStartAndSessionFacts)
{
    QString error = QStringLiteral("stale");
    EXPECT_TRUE(ShellExecuteElevated(nullptr, QStringLiteral("/tmp/setup"), QStringLiteral("/S \"/D=a b\""), error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(rec->Requests.size(), 1);
    EXPECT_EQ(rec->Requests[0].Kind, TShellRequestKind::StartElevated);
    EXPECT_EQ(rec->Requests[0].Arguments, (QStringList{QStringLiteral("/S"), QStringLiteral("/D=a b")}));
    rec->FailCode = 5;
    EXPECT_FALSE(ShellExecuteElevated(nullptr, QStringLiteral("/tmp/setup"), QString(), error));
    EXPECT_EQ(error, QStringLiteral("Recorded failure 5."));
    rec->FailCode = 0;

    EXPECT_EQ(GetLogonName(), QStringLiteral("tester"));
    EXPECT_EQ(GetMachineName(), QStringLiteral("TESTHOST"));
    // SetUp and TearDown do not reset this flag, so the test itself must leave it true.
    rec->InternetConnected = false;
    EXPECT_FALSE(IsInternetConnected());
    rec->InternetConnected = true;
    EXPECT_TRUE(IsInternetConnected());
}

// The extension is put in capitals before the service is asked, and ".exe" is asked as ".COM".
// This service knows only .COM and .TXT, so a question for .EXE would be answered with false.
TEST(DnFilesOs, ExeFileAssociationIsAskedAsCom)
{
    struct AssocShell final : IShellService {
        QStringList asked;
        TShellResult Execute(const QString &, const QString &) override { return {}; }
        bool AssociatedProgram(const QString &, QString &, QString &) override { return false; }
        bool HasAssociation(const QString &ext) override
        {
            asked << ext;
            return ext == QLatin1String(".COM") || ext == QLatin1String(".TXT");
        }
        TShellResult StartProcess(const QString &, const QStringList &, const QString &, bool) override { return {}; }
        TShellResult StartElevated(const QString &, const QStringList &) override { return {}; }
        bool IsInternetConnected() override { return true; }
        QString LogonName() override { return {}; }
        QString MachineName() override { return {}; }
    } shell;
    SetShellService(&shell);
    EXPECT_TRUE(HasFileAssociation(QStringLiteral(".exe")));
    EXPECT_TRUE(HasFileAssociation(QStringLiteral(".txt")));
    EXPECT_FALSE(HasFileAssociation(QStringLiteral(".ldat8")));
    SetShellService(nullptr);
    // The full list also shows that each call asked exactly once.
    EXPECT_EQ(shell.asked, (QStringList{".COM", ".TXT", ".LDAT8"}));
}

// The environment variables decide the folders, and each result ends in one slash. Documents is
// also created when it does not exist yet.
TEST(DnFilesOs, KnownFoldersFollowOverridesAndDocumentsIsMade)
{
    EXPECT_EQ(GetKnownFolder(TKnownFolder::ProgramData),
              QDir::cleanPath(qEnvironmentVariable("WELMORA_PROGRAM_DATA")) + QLatin1Char('/'));
    EXPECT_EQ(GetKnownFolder(TKnownFolder::LocalAppData),
              QDir::cleanPath(qEnvironmentVariable("WELMORA_LOCAL_APP_DATA")) + QLatin1Char('/'));

    QTemporaryDir dir;
    const QString docs = dir.filePath(QStringLiteral("My Documents"));
    const QByteArray saved = qgetenv("WELMORA_DOCUMENTS");
    qputenv("WELMORA_DOCUMENTS", QFile::encodeName(docs));
    // Makes sure that the folder found at the end was made by GetKnownFolder.
    ASSERT_FALSE(QFileInfo::exists(docs));
    const QString found = GetKnownFolder(TKnownFolder::Documents);
    // Restored before the checks, since the override points into a folder that is deleted with
    // dir.
    qputenv("WELMORA_DOCUMENTS", saved);
    EXPECT_EQ(found, docs + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(docs).isDir());
}

// Only a known name between two percent signs is replaced. An unknown name keeps its signs, and so
// do a single sign, as in "50% off", and an empty pair.
TEST(DnFilesOs, ExpandEnvStrKeepsUnknownVariables)
{
    qputenv("WM_FILES_TEST_VAR", "/opt/data");
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"%WM_FILES_TEST_VAR%/x.txt", "/opt/data/x.txt"},
        {"a%WM_FILES_TEST_VAR%b%WM_FILES_TEST_VAR%", "a/opt/datab/opt/data"},
        {"%WM_NO_SUCH_VAR_XYZ%/x", "%WM_NO_SUCH_VAR_XYZ%/x"},
        {"50% off", "50% off"},
        {"%%", "%%"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandEnvStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Removed so that the variable does not reach later tests in the same process.
    qunsetenv("WM_FILES_TEST_VAR");
}

TEST(DnFilesOs, ProgramNameDateAndNotice)
{
    EXPECT_EQ(ExeBaseName(), QStringLiteral("WELMORA_FOUNDATION_TESTS"));
    // The program's date is the day its file was last changed, not today, so the expected texts
    // are built from the same file.
    const QDate date = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    EXPECT_EQ(ExeFileDateText(), QStringLiteral("%1.%2.%3").arg(date.year()).arg(date.month()).arg(date.day()));
    // Month and day carry no leading zero: the fifth of March ends in ".3.5".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.[1-9]\\d?\\.[1-9]\\d?$")).match(ExeFileDateText()).hasMatch());
    // The notice spans from the given year to the year of the program file. The start year 9999
    // below lies past that year, so it stands alone without a range.
    EXPECT_EQ(AboutNoticeLine(QStringLiteral("2000")),
              QStringLiteral("Copyright \u00A9 2000-%1 Dunmarch").arg(date.year()));
    EXPECT_EQ(CopyrightText(QString::number(date.year())),
              QStringLiteral("Copyright \u00A9 %1 Dunmarch").arg(date.year()));
    EXPECT_EQ(AboutNoticeLine(QStringLiteral("9999")), QStringLiteral("Copyright \u00A9 9999 Dunmarch"));
}

TEST(DnFilesOs, LongPathIsAbsoluteAndEmptyWhenMissing)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("sub/f.txt")), "x");
    const QString saved = QDir::currentPath();
    // A relative path is resolved against the current folder, so the test moves into the temporary
    // one and goes back before dir is deleted.
    QDir::setCurrent(dir.path());
    const QString got = GetLongPath(QStringLiteral("./sub/../sub/f.txt"));
    QDir::setCurrent(saved);
    EXPECT_EQ(got, QDir(dir.path()).absoluteFilePath(QStringLiteral("sub/f.txt")));
    // A missing file gives an empty result rather than a path made absolute, and an empty name
    // does not turn into the current folder.
    EXPECT_EQ(GetLongPath(dir.filePath(QStringLiteral("gone.txt"))), QString());
    EXPECT_EQ(GetLongPath(QString()), QString());
}

// Separators, control characters and signs such as * or $ each become an underscore, and dots and
// blanks at both ends are dropped. "../x" has its slash replaced and its leading dots removed,
// which leaves "_x". A name with nothing left becomes "_", so the result is never empty, "." or
// "..". Other letters and signs, such as the degree sign, stay.
TEST(DnFilesOs, SafeFileNameKeepsANameInOneFolder)
{
    const std::pair<const char *, const char *> cases[] = {
        {"BH-1", "BH-1"},     {"BH/01", "BH_01"},   {"../x", "_x"},      {"a\\b:c", "a_b_c"},
        {" BH 2. ", "BH 2"},  {"", "_"},            {".", "_"},          {"..", "_"},
        {"a*b?c<d>e|f\"g", "a_b_c_d_e_f_g"},       {"tab\there", "tab_here"}, {"C:1", "C_1"},
        // Well identifiers as field files write them.
        {"100/06-21-051-23W4/00", "100_06-21-051-23W4_00"}, {"PAD 7/B$2", "PAD 7_B_2"},
        {"..\\x", "_x"},   {"a:b", "a_b"},       {".hidden", "hidden"}, {"del\x7f\xc2\x85", "del__"},
        {"Sondage n\xc2\xb0 3", "Sondage n\xc2\xb0 3"},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
}

} // namespace
} // namespace wm
