/*
 * Checks the text of the diagnostic report and the ways it is produced: as a string, as a file,
 * from a "-Diag" start and in a viewer window. The fixture swaps in fake machine facts and a fixed
 * clock, so whole lines can be compared literally. Probes, status window, settings object and
 * documents folder are global state, so each test has to leave them as the next one expects. The
 * tests go from the system lines through the folder section to the file and the window.
 */
#include "foundation/diag_report.h"
#include "foundation/dn_files_os.h"
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/ui/diagnostic_report.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/zaruro.h"
#include "platform/system_probes.h"

#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace wm {
namespace {

// Facts of a made-up machine; a probe can be made to fail.
class FakeProbes final : public ISystemProbes {
public:
    // One processor gives the line "processor        : Example CPU 3000", while 4 gives
    // "processors       : 4x Example CPU 3000".
    int Processors = 1;
    bool FailMemory = false;
    // A probe can fail in two ways, by returning no value as Memory does or by throwing as this
    // one does. The report has to survive both.
    bool ThrowLanguage = false;
    bool Admin = false;
    std::optional<QString> OperatingSystem() override { return QStringLiteral("Debian GNU/Linux 12"); }
    std::optional<QString> Memory() override
    {
        if (FailMemory)
            return std::nullopt;
        return QStringLiteral("8000/16000 MB (free/total)");
    }
    std::optional<QString> SystemLanguage() override
    {
        if (ThrowLanguage)
            throw std::runtime_error("no locale");
        return QStringLiteral("English (en_US)");
    }
    std::optional<QString> SystemUpTime() override { return QStringLiteral("2 days 03:04:05"); }
    std::optional<QString> ProgramUpTime() override { return QStringLiteral("00:00:07"); }
    std::optional<QString> ProcessorName() override { return QStringLiteral("Example CPU 3000"); }
    std::optional<int> ProcessorCount() override { return Processors; }
    std::optional<QString> DisplayMode() override { return QStringLiteral("1920x1080, 96 dpi"); }
    // The report shows this in lower-case hexadecimal behind a dollar sign, as $1f2e.
    std::optional<qint64> ProcessId() override { return 0x1f2e; }
    std::optional<QString> AllocatedMemory() override { return QStringLiteral("51200 KB"); }
    bool IsAdmin() override { return Admin; }
};

class DiagReportTest : public ::testing::Test {
protected:
    DiagReportTest()
    {
        // The members below are initialized before this body runs, so probes already exists here.
        // The former probes are kept because the destructor must put them back for later tests.
        saved = SetSystemProbes(probes);
        CreateStatusWindow(temp.path() + QStringLiteral("/dunm.err"), temp.path() + QStringLiteral("/run.log"));
    }
    ~DiagReportTest() override
    {
        FreeStatusWindow();
        SetSystemProbes(saved);
    }

    QStringList reportLines(const QString &extra = QString())
    {
        // Every report fetched here is also checked for its line ends: it must finish with CR LF,
        // and no LF may follow a character other than CR. As the text ends in CR LF, the last
        // element of the returned list is an empty string.
        const QString text = DiagnosticReportText(extra);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
        return text.split(QStringLiteral("\r\n"));
    }

    QTemporaryDir temp;
    std::shared_ptr<FakeProbes> probes = std::make_shared<FakeProbes>();
    std::shared_ptr<ISystemProbes> saved;
    // The report's first line carries the current time, so it can be compared only while the clock
    // stands still.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

TEST_F(DiagReportTest, SystemLinesInTheirOrder)
{
    test::ScopedSettings settings;
    const QStringList lines = reportLines();
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines.at(0), QStringLiteral("date/time        : 2026-03-04 05:06:07"));
    const QStringList expected{
        "operating system : Debian GNU/Linux 12",     "memory           : 8000/16000 MB (free/total)",
        "system language  : English (en_US)",         "system up time   : 2 days 03:04:05",
        "program up time  : 00:00:07",                "processor        : Example CPU 3000",
        "display mode     : 1920x1080, 96 dpi",       "process id       : $1f2e",
        "allocated memory : 51200 KB",
    };
    EXPECT_EQ(lines.mid(1, expected.size()), expected);
    EXPECT_EQ(lines.at(10), settings->AppTitle + " " + settings->GetRevisionStr() + " - 64 bit");
    EXPECT_EQ(lines.at(11), QString());
    EXPECT_EQ(lines.at(12), QStringLiteral("           Variable Name        "));
}

TEST_F(DiagReportTest, AFailingProbeLosesOnlyItsLine)
{
    test::ScopedSettings settings;
    probes->FailMemory = true;
    probes->ThrowLanguage = true;
    probes->Processors = 4;
    probes->Admin = true;
    const QStringList lines = reportLines();
    // The padding before the colon matters: the "allocated memory : " line has one space there, so
    // it does not match this search and is still expected in the report.
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("memory           : ")));
    EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("system language")));
    EXPECT_EQ(lines.at(1), QStringLiteral("operating system : Debian GNU/Linux 12"));
    EXPECT_EQ(lines.at(2), QStringLiteral("system up time   : 2 days 03:04:05"));
    EXPECT_TRUE(lines.contains(QStringLiteral("processors       : 4x Example CPU 3000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("allocated memory : 51200 KB")));
    EXPECT_TRUE(lines.contains(QStringLiteral("The current user has admin rights")));
}

TEST_F(DiagReportTest, FolderSectionLabelsValuesAndOptionalLines)
{
    // Modes 0 to 2 each have their own line. Mode 7 stands for a value outside that range, for
    // which none of the three lines may appear.
    for (const int mode : {0, 1, 2, 7}) {
        test::ScopedSettings settings([mode](TDNA &dna) {
            dna.SetCopyTutorialsMode(mode);
            dna.ProjectFolder = QStringLiteral("/data/projects/north");
        });
        const QStringList lines = FolderReport(*settings).split(QStringLiteral("\r\n"));
        SCOPED_TRACE(mode);
        // Every value starts in column 33.
        EXPECT_TRUE(lines.contains(QStringLiteral(" Welmora Executable ............ ") + settings->AppName));
        EXPECT_TRUE(lines.contains(QStringLiteral("  DOCUMENTS .................... ") + settings->DocFolder));
        EXPECT_TRUE(lines.contains(QStringLiteral("Project Folder ................. /data/projects/north")));
        for (const QString &line : lines)
            if (line.contains(QStringLiteral(". ")) && !line.startsWith(QStringLiteral("     CopyTutorials"))) {
                // The first dot followed by a space is the last of the leader dots. It sits at
                // index 31, the space at 32 and the value at 33, counted from 0.
                EXPECT_EQ(line.indexOf(QStringLiteral(". ")), 31) << line.toStdString();
            }
        const char *copyLines[] = {"     CopyTutorials is .......... (0) Overwrite all Tutorials files",
                                   "     CopyTutorials is .......... (1) Update Tutorials files",
                                   "     CopyTutorials is .......... (2) Do not write Tutorials files"};
        // The comparison works both ways: the line for the current mode must be there and the
        // other two must not. For mode 7 the right side is false each time.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lines.contains(QString::fromLatin1(copyLines[i])), i == mode) << i;
        // Six history lines always; no keyword line without a stored path.
        for (const char *label : {" DataHistory ", " VertHistory ", " HorzHistory ", " LogHistory ", " ProjHistory ",
                                  " CustomColors"})
            EXPECT_EQ(lines.filter(QString::fromLatin1(label)).size(), 1) << label;
        if (settings->StoredWrKeyWords().isEmpty()) {
            EXPECT_TRUE(lines.filter(QStringLiteral(" Key Words ")).isEmpty());
        }
    }
}

TEST_F(DiagReportTest, ExtraTextFollowsTheFolderSection)
{
    test::ScopedSettings settings;
    // The extra text comes directly after the "Computer" line, which closes the folder section,
    // and is itself followed by one empty line.
    const QString text = DiagnosticReportText(QStringLiteral("Last error: none"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Computer ....................... ") + GetMachineName() +
                              QStringLiteral("\r\nLast error: none\r\n\r\n")))
        << text.right(120).toStdString();
}

TEST_F(DiagReportTest, ADiagStartWritesTheReportWithoutAWindow)
{
    const QString docs = temp.path() + QStringLiteral("/Documents");
    QDir().mkpath(docs);
    const QByteArray savedDocs = qgetenv("WELMORA_DOCUMENTS");
    qputenv("WELMORA_DOCUMENTS", QFile::encodeName(docs));
    // StartUp reaches the report through this hook. The false argument asks for the file without
    // the viewer.
    SetDiagnosticReportHook([] { DiagnosticReport(QString(), false); });
    TDNA *savedDna = DNA;
    // The global settings pointer is set aside so that StartUp begins without a settings object.
    // It is put back after ShutDown.
    DNA = nullptr;
    const int windowsBefore = QApplication::topLevelWidgets().size();
    StartUp({QStringLiteral("-Diag")});
    EXPECT_FALSE(RunApplication);
    // The file is read now but judged only after the globals are restored. A failing ASSERT
    // returns from the test at once and would otherwise leave the hook, DNA and RunApplication
    // changed for the tests that follow.
    const QByteArray bytes = test::ReadBytes(docs + QStringLiteral("/WrDiagReport.txt"));
    ShutDown();
    SetDiagnosticReportHook({});
    RunApplication = true;
    DNA = savedDna;
    qputenv("WELMORA_DOCUMENTS", savedDocs);
    // The fixture's destructor frees a status window, so the one with the fixture's paths is set
    // up again after the start and shutdown.
    CreateStatusWindow(temp.path() + QStringLiteral("/dunm.err"), temp.path() + QStringLiteral("/run.log"));
    // The literal is split after the byte order mark because "d" and "a" are hex digits, which
    // would otherwise be read as part of the \xBF escape.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF" "date/time        : 2026-03-04 05:06:07\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n  DOCUMENTS .................... "));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(DiagReportTest, AFailedWriteIsReportedAndLeavesTheOldReport)
{
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    const QString path = DiagnosticReportPath();
    test::WriteBytes(path, "old report");
    {
        // The fault lasts only for this block, so the second write further down meets no fault and
        // must replace the old report.
        test::ScopedSaveFault fault(TSaveFault::Write);
        EXPECT_FALSE(WriteDiagnosticReport(QString()));
    }
    EXPECT_EQ(test::ReadBytes(path), QByteArray("old report"));
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_EQ(messages->Windows.first().Kind, TMsgDlgType::mtError);
    EXPECT_TRUE(WriteDiagnosticReport(QString()));
    EXPECT_TRUE(test::ReadBytes(path).startsWith("\xEF\xBB\xBF" "date/time"));
}

TEST_F(DiagReportTest, TheAboutBoxRoadShowsTheReportInAViewer)
{
    test::ScopedSettings settings;
    // The windows already open are noted first, so that a dialog of the same type left from
    // elsewhere is not taken for the new viewer.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    DiagnosticReport(QString(), true);
    TEditTextDialog *viewer = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *opened = qobject_cast<TEditTextDialog *>(w); opened && !before.contains(w))
            viewer = opened;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Diagnostic Report"));
    EXPECT_TRUE(viewer->Editor->Memo->toPlainText().startsWith(QStringLiteral("date/time        : ")));
    // Filling the editor with the report must not count as an edit by the user.
    EXPECT_FALSE(viewer->Editor->Modified);
    viewer->close();
    // No event loop runs in the test, so a deferred deletion would stay pending. Sending those
    // events here lets the viewer go before the next test looks at the top-level windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace wm
