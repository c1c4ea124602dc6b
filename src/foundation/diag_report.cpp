/*
 * Gathers a plain-text report in two parts and saves it. DiagnosticReportText asks the system
 * probes one by one, each behind its own guard, then appends FolderReport's list of paths when DNA
 * exists. WriteDiagnosticReport builds that text, saves it and turns a failed save or a standard
 * exception into a status message and false. The sections are joined with kEol, and each builder
 * relies on its caller for the line end after its last line.
 */
#include "foundation/diag_report.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/history_list.h"
#include "foundation/zaruro.h"
#include "platform/clock.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"
#include "platform/known_folders.h"
#include "platform/system_probes.h"

#include <QStandardPaths>

#include <exception>

namespace wm {

namespace {

const QString kEol = QStringLiteral("\r\n");

// A list that was not created gives an empty path, so its label still appears in the report with
// nothing after it. The overload below does the same for the other list type.
QString historyFile(const std::unique_ptr<THistoryList> &list) { return list ? list->FileName() : QString(); }
QString historyFile(const std::unique_ptr<THistoryPathList> &list) { return list ? list->FileName() : QString(); }

QString publicDocuments()
{
    return IncludeTrailingPathDelimiter(QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation));
}

// A mode outside 0 to 2 gives an empty text, which FolderReport takes as the sign to leave the
// line out.
QString copyTutorialsLine(int mode)
{
    switch (mode) {
    case 0: return QStringLiteral("     CopyTutorials is .......... (0) Overwrite all Tutorials files");
    case 1: return QStringLiteral("     CopyTutorials is .......... (1) Update Tutorials files");
    case 2: return QStringLiteral("     CopyTutorials is .......... (2) Do not write Tutorials files");
    default: return QString();
    }
}

// "yyyy-mm-dd hh:nn:ss" with the user's time separator.
QString reportTime()
{
    // The clock is read once, so the hour, minute and second belong to the same moment even when
    // the second turns over in between.
    const QDateTime now = NowLocal();
    const QString sep = LocalFormatSettings.TimeSeparator;
    // The separator is joined on between the formatted pieces instead of being put into the format
    // string, where a letter in it could be read as a format code.
    return now.toString(QStringLiteral("yyyy-MM-dd hh")) + sep + now.toString(QStringLiteral("mm")) + sep +
           now.toString(QStringLiteral("ss"));
}

// One system line, added only when its probe answers.
template <class T, class F>
void probeLine(QStringList &lines, const std::optional<T> &value, F format)
{
    // The formatter runs only when there is a value, so it never has to deal with an empty
    // optional.
    if (value)
        lines << format(*value);
}

} // namespace

QString FolderReport(const TDNA &dna)
{
    QStringList l;
    // Labels carry their own padding and dots, so the values line up only while the labels are
    // kept at matching widths. A label without a value serves as a section heading.
    const auto add = [&l](const char *label, const QString &value = QString()) {
        l << QString::fromLatin1(label) + value;
    };
    add("           Variable Name        ");
    add("--------------------------------");
    add("Program Files");
    add(" Welmora Executable ............ ", dna.AppName);
    add(" Welmora_EXE_Date .............. ",
        LocalFormatSettings.Locale.toString(DaySerialToDate(dna.Executable_Date), LocalFormatSettings.LongDateFormat));
    // The status window knows the error file actually in use; without that window the path is
    // worked out from dna.
    add("   Error File Path ............. ", StatusWindow() ? StatusWindow()->Error_File_Path : ErrorTablePath(dna));
    add("   Log File Path ............... ", RunLogPath(dna));
    l << QString();
    add("Program Data");
    add(" PROGRAM DATA................... ", KnownFolderPath(TKnownFolder::ProgramData));
    add(" Dunmarch PrgData Folder ....... ", dna.TrfData);
    add("  Welmora PrgData Folder ....... ", dna.PrgData);
    l << QString();
    add("Users");
    add(" User");
    add("  DOCUMENTS .................... ", dna.DocFolder);
    add("   User_Root_Folder ............ ", dna.UsrData);
    const QString copyLine = copyTutorialsLine(dna.CopyTutorialsMode());
    if (!copyLine.isEmpty())
        l << copyLine;
    add(" AppData");
    add("  Local");
    add("   LOCAL APPDATA................ ", KnownFolderPath(TKnownFolder::LocalAppData));
    add("     Temp_Folder ............... ", GetTempFolder());
    l << QString();
    add("Public");
    add(" PUBLIC DOCUMENTS............... ", publicDocuments());
    l << QString();
    add("Settings");
    add(" DataHistory ................... ", historyFile(dna.WrDatHistory));
    add(" VertHistory ................... ", historyFile(dna.WrVertHistory));
    add(" HorzHistory ................... ", historyFile(dna.WrHorzHistory));
    add(" LogHistory .................... ", historyFile(dna.WrLogHistory));
    add(" ProjHistory ................... ", historyFile(dna.WrProjHistory));
    add(" CustomColors................... ", historyFile(dna.CustomColors));
    // These three lines appear only when a stored value exists, unlike the history lines above,
    // which are written even when empty.
    if (!dna.StoredWrKeyWords().isEmpty())
        add(" Key Words ..................... ", dna.StoredWrKeyWords());
    if (!dna.StoredWrSymbols().isEmpty())
        add(" Symbol Table .................. ", dna.StoredWrSymbols());
    if (!dna.StoredWrPatterns().isEmpty())
        add(" Pattern Table ................. ", dna.StoredWrPatterns());
    l << QString();
    add("Project Folder ................. ", dna.ProjectFolder);
    add("Help URL ....................... ", HelpURL);
    add("User ........................... ", GetLogonName());
    add("Computer ....................... ", GetMachineName());
    // The join puts no line end after the last line; DiagnosticReportText adds it.
    return l.join(kEol);
}

QString DiagnosticReportText(const QString &extraText)
{
    QStringList lines;
    lines << QStringLiteral("date/time        : ") + reportTime();
    ISystemProbes &probes = SystemProbes();
    // Makes a formatter that puts a fixed label before the probe's text. The inner lambda keeps
    // only the pointer, which is fine for the string literals passed here but would dangle with a
    // temporary buffer.
    const auto text = [](const char *label) {
        return [label](const QString &value) { return QString::fromLatin1(label) + value; };
    };
    // A query that fails, or throws, loses only its own line.
    const auto guarded = [&lines](auto step) {
        try {
            step();
        } catch (...) {
        }
    };
    guarded([&] { probeLine(lines, probes.OperatingSystem(), text("operating system : ")); });
    guarded([&] { probeLine(lines, probes.Memory(), text("memory           : ")); });
    guarded([&] { probeLine(lines, probes.SystemLanguage(), text("system language  : ")); });
    guarded([&] { probeLine(lines, probes.SystemUpTime(), text("system up time   : ")); });
    guarded([&] { probeLine(lines, probes.ProgramUpTime(), text("program up time  : ")); });
    guarded([&] {
        const std::optional<QString> name = probes.ProcessorName();
        if (!name || name->isEmpty())
            return;
        // An unknown count is treated as one. A count of 8 gives "processors : 8x" and the name,
        // while 1 gives the singular label and no count.
        const int count = probes.ProcessorCount().value_or(1);
        if (count <= 1)
            lines << QStringLiteral("processor        : ") + *name;
        else
            lines << QStringLiteral("processors       : %1x %2").arg(count).arg(*name);
    });
    guarded([&] { probeLine(lines, probes.DisplayMode(), text("display mode     : ")); });
    guarded([&] {
        // The process id is written in hexadecimal after a dollar sign: 4660 appears as $1234.
        probeLine(lines, probes.ProcessId(),
                  [](qint64 pid) { return QStringLiteral("process id       : $%1").arg(pid, 0, 16); });
    });
    guarded([&] { probeLine(lines, probes.AllocatedMemory(), text("allocated memory : ")); });
    // This line and the folder section run outside the guards, so an exception from them leaves
    // this function and is left to the caller.
    if (DNA)
        lines << DNA->AppTitle + QLatin1Char(' ') + DNA->GetRevisionStr() + QStringLiteral(" - 64 bit");
    guarded([&] {
        if (probes.IsAdmin())
            lines << QStringLiteral("The current user has admin rights");
    });
    // The empty entry, together with the line end added after the join, leaves one blank line
    // between the system lines and what follows.
    lines << QString();
    QString report = lines.join(kEol) + kEol;
    if (DNA)
        report += FolderReport(*DNA) + kEol;
    // The extra text gets two line ends, so the report then closes with a blank line.
    if (!extraText.isEmpty())
        report += extraText + kEol + kEol;
    return report;
}

QString DiagnosticReportPath()
{
    // The program's own Documents setting wins; the system folder is used when DNA is missing or
    // its DocFolder is empty, so a path can be formed early in startup too.
    const QString documents = DNA && !DNA->DocFolder.isEmpty() ? DNA->DocFolder
                                                               : KnownFolderPath(TKnownFolder::Documents);
    return IncludeTrailingPathDelimiter(documents) + QStringLiteral("WrDiagReport.txt");
}

bool WriteDiagnosticReport(const QString &extraText)
{
    try {
        const QString path = DiagnosticReportPath();
        // The whole text is built before the save is called, so an exception while gathering it
        // leaves an existing report untouched.
        const TSaveResult result =
            SaveFileBytes(path, QByteArray("\xEF\xBB\xBF") + DiagnosticReportText(extraText).toUtf8());
        if (!result.Ok) {
            ShowErrorMessage(result.Error, 0);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception are turned into a message here; others pass
        // on to the caller.
        ShowErrorMessage(QString::fromUtf8(e.what()), 0);
        return false;
    }
}

} // namespace wm
