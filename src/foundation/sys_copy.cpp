#include "foundation/sys_copy.h"

#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/edit_text.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

bool aborted() { return StatusWindow() && StatusWindow()->GetAborted(); }

// A folder the user cannot write into gets the owner's write permission.
void makeWritable(const QString &folder)
{
    QFile::Permissions permissions = QFile::permissions(folder);
    if (!(permissions & QFile::WriteOwner))
        QFile::setPermissions(folder, permissions | QFile::WriteOwner);
}

// One walk of the tree; update copies only files missing or older in dest.
// Returns false once the user cancelled.
bool walk(TFolderProgress &progress, const QString &source, const QString &dest, bool recurse, bool overwrite,
          bool update, bool international, const QString &mask)
{
    if (QFileInfo::exists(dest))
        makeWritable(dest);
    const QDir dir(source);
    const QFileInfoList entries =
        dir.entryInfoList({mask}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            if (recurse && !entry.fileName().startsWith(QLatin1Char('.'))) {
                const QString sub = dest + entry.fileName() + QLatin1Char('/');
                QDir().mkpath(sub);
                if (!walk(progress, entry.filePath() + QLatin1Char('/'), sub, recurse, overwrite, update,
                          international, mask))
                    return false;
            }
        } else if (!update) {
            progress.Transfer_File(entry.filePath(), dest, overwrite, international);
        } else {
            const QFileInfo target(dest + entry.fileName());
            if (!target.exists() || entry.lastModified() > target.lastModified())
                progress.Transfer_File(entry.filePath(), dest, true, international);
        }
        if (aborted())
            return false;
    }
    return true;
}

void copyTree(const QString &source, const QString &dest, bool recurse, bool overwrite, bool update,
              bool international, const QString &mask)
{
    const QString from = IncludeTrailingPathDelimiter(source);
    const QString to = IncludeTrailingPathDelimiter(dest);
    if (from.compare(to, Qt::CaseInsensitive) == 0)
        return;
    QDir().mkpath(to);
    TFolderProgress progress;
    progress.SetCounting(true);
    const bool whole = walk(progress, from, to, recurse, overwrite, update, international, mask);
    progress.SetCounting(false);
    if (whole)
        walk(progress, from, to, recurse, overwrite, update, international, mask);
}

bool usNotation() { return LocalFormatSettings.ThousandSeparator == QLatin1Char(',') &&
                           LocalFormatSettings.DecimalSeparator == QLatin1Char('.'); }

} // namespace

void TFolderProgress::SetCounting(bool value)
{
    fCounting = value;
    Total = value ? 0 : Count;
    Count = 0;
}

void TFolderProgress::Transfer_File(const QString &SourceName, const QString &DestFolder, bool Overwrite,
                                    bool International)
{
    ++Count;
    if (fCounting)
        return;
    const QString target = IncludeTrailingPathDelimiter(DestFolder) + QFileInfo(SourceName).fileName();
    if (!Overwrite && QFileInfo::exists(target))
        return;
    StatusMessage(QStringLiteral("Copying %1 to %2 ...").arg(SourceName, target));
    StatusPercent(Count, Total);
    if (!QFileInfo::exists(SourceName)) {
        ShowErrorMessage(QStringLiteral("No source: Unable to copy %1 file to %2.  %1 file does not exist.")
                             .arg(SourceName, target),
                         0);
        return;
    }
    const QString lower = SourceName.toLower();
    if (International && !usNotation() && (lower.contains(QLatin1String(".atd")) ||
                                           lower.contains(QLatin1String(".dndat")))) {
        Internationalize(SourceName, target);
        return;
    }
    const TSaveResult result =
        CopyFileThroughSave(SourceName, target, Overwrite ? TSaveMode::Replace : TSaveMode::NewOnly);
    if (!result.Ok) {
        ShowErrorMessage(QStringLiteral("CopyFile Error: Unable to copy %1 to %2.\r\n%3")
                             .arg(SourceName, target, result.Reason.isEmpty() ? result.Error : result.Reason),
                         0);
        return;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
}

void TFolderProgress::Internationalize(const QString &InputFile, const QString &OutputFile)
{
    StatusMessage(QStringLiteral("Internationalizing %1 ...").arg(OutputFile));
    QString text, error;
    if (!ReadTextFile(InputFile, text, &error)) {
        ShowErrorMessage(QStringLiteral("Unable to read %1: %2").arg(InputFile, error), 0);
        return;
    }
    QStringList lines = SplitLines(text);
    for (QString &line : lines)
        line = LocalizeLine(line);
    const TSaveResult result = SaveFileBytes(OutputFile, TextFileBytes(lines));
    if (!result.Ok)
        ShowErrorMessage(result.Error, 0);
}

void CopyFolder(const QString &Source, const QString &Dest, bool Recurse, bool Overwrite, bool International,
                const QString &Mask)
{
    copyTree(Source, Dest, Recurse, Overwrite, false, International, Mask);
}

void UpdateFolder(const QString &Source, const QString &Dest, bool Recurse, bool International, const QString &Mask)
{
    copyTree(Source, Dest, Recurse, true, true, International, Mask);
}

void CopySamples(TDNA &dna)
{
    if (dna.CopyTutorialsMode() == 2)
        return;
    const QString source = IncludeTrailingPathDelimiter(dna.PrgData) + QStringLiteral("Samples");
    const QString dest = IncludeTrailingPathDelimiter(dna.UsrData) + QStringLiteral("Samples");
    if (!QFileInfo(source).isDir())
        return;
    bool forced = false;
    if (!QFileInfo::exists(dest)) {
        QDir().mkpath(dest);
        forced = true;
    } else if (QDir(dest).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        forced = true;
    }
    if (forced)
        dna.SetCopyTutorialsMode(0);

    if (dna.InstallDate() < dna.Executable_Date) {
        dna.SetInstallDate(dna.Executable_Date);
        TRegistryStore machine(TRegScope::LocalMachine);
        machine.Load();
        machine.WriteInteger(QString::fromLatin1(RegistryKey), QStringLiteral("Install_Date"), dna.Executable_Date);
        // Without a writable machine store the date cannot be kept; the copy that
        // is due still happens, and the next start copies again.
        if (!machine.Save())
            LogMessage(QStringLiteral("Unable to store Install_Date in %1").arg(machine.FilePath()));
    } else if (!forced) {
        return;
    }

    if (dna.CopyTutorialsMode() == 0)
        CopyFolder(source, dest, true, true, true);
    else if (dna.CopyTutorialsMode() == 1)
        UpdateFolder(source, dest, true, true);
    dna.SetCopyTutorialsMode(2);
    if (StatusWindow())
        StatusWindow()->Hides();
}

} // namespace wm
