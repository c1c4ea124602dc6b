/*
 * Builds the settings object and the status window at the start of a run and takes them down at
 * its end. StartUp makes DNA first, because the log and error table paths depend on it, then takes
 * the diagnostic, normal or registration branch. Two hook slots let other code supply the samples
 * copy and the diagnostic report.
 */
#include "foundation/dna_startup.h"

#include "foundation/dna.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/file_set_journal.h"
#include "platform/hook_slot.h"
#include "platform/install_folders.h"
#include "platform/known_folders.h"

#include <QFile>

namespace wm {

namespace {

using TSamplesCopySlot = THookSlot<TSamplesCopyHook, struct TSamplesCopyTag>;
using TDiagnosticReportSlot = THookSlot<TDiagnosticReportHook, struct TDiagnosticReportTag>;

} // namespace

void SetSamplesCopyHook(TSamplesCopyHook hook) { TSamplesCopySlot::Set(std::move(hook)); }

void RunSamplesCopyHook(TDNA &dna)
{
    if (const TSamplesCopyHook &copy = TSamplesCopySlot::Get())
        copy(dna);
}

void SetDiagnosticReportHook(TDiagnosticReportHook hook) { TDiagnosticReportSlot::Set(std::move(hook)); }

bool RunDiagnosticReportHook()
{
    const TDiagnosticReportHook &report = TDiagnosticReportSlot::Get();
    if (!report)
        return false;
    report();
    return true;
}

QString RunLogPath(const TDNA &dna)
{
    // A registration run must leave nothing in the user's folders.
    if (dna.Registering)
        return KnownFolderPath(TKnownFolder::Temp) + QStringLiteral("Welmora_log.txt");
    return KnownFolderPath(TKnownFolder::LocalAppData) + QStringLiteral("Dunmarch/Welmora/Welmora_log.txt");
}

QString ErrorTablePath(const TDNA &dna)
{
    const QString shipped = ShippedDataFolder();
    if (!shipped.isEmpty())
        return shipped + QStringLiteral("Help/dunm.err");
    return dna.RootFolder() + QStringLiteral("/Help/dunm.err");
}

void StartUp(const QStringList &args)
{
    delete DNA;
    DNA = new TDNA(args);
    const QString logPath = RunLogPath(*DNA);
    CreateStatusWindow(ErrorTablePath(*DNA), logPath);

    // Diag is tested first, so it wins when both switches are given. Logger is set only in the
    // normal branch.
    if (DNA->Diag()) {
        RunDiagnosticReportHook();
    } else if (!DNA->Registering) {
        Logger = StatusWindow();
        Check_Folders();
        // An output of several files the last run died writing is made whole.
        CompleteKilledFileSets();
    } else if (QFile::exists(logPath)) {
        // The status window was created with this log path, so it is freed before the file is
        // removed.
        FreeStatusWindow();
        QFile::remove(logPath);
    }
}

void ShutDown()
{
    if (DNA) {
        // Close needs the live object to write the settings, so it precedes the delete.
        DNA->Close();
        delete DNA;
        DNA = nullptr;
    }
    // Logger may point at the status window, so it is cleared before that window is freed.
    Logger = nullptr;
    HelpURL.clear();
    FreeStatusWindow();
}

} // namespace wm
