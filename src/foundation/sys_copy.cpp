/*
 * Brings the starter files, the samples and a start design from the shipped data folder into the
 * user's folders, and offers a general folder copy and update. Folder jobs go through copyTree,
 * which walks the tree twice with one TFolderProgress: the first walk only counts, the second
 * copies and reports a percentage of that count. A finished copy gets its source's time and, where
 * a TCopyRecord is given, is noted there by size and hash, so that a later update can tell an
 * untouched copy from one the user edited. A file that fails is reported and the walk goes on; a
 * cancel by the user ends it.
 */
#include "foundation/sys_copy.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/edit_text.h"
#include "foundation/logger_inf.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"
#include "platform/http_service.h"
#include "platform/install_folders.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wm {

namespace {

// The name a file is recorded under.
QString recordKey(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void warnFolder(const QString &folder, const QString &reason)
{
    // The two-argument arg fills both places in one pass, so a folder whose name contains "%2" is
    // not mistaken for the place of the reason.
    const QString text = QStringLiteral("Unable to write into the folder \"%1\".\r\n%2").arg(folder, reason);
    LogMessage(text);
    AskUser(TMsgDlgType::mtWarning, QStringLiteral("Folder not writable"), text, mbOK);
}

// Without a status window there is nothing to cancel from, and the work counts as not aborted.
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
    // Files come before folders, by name, so both walks meet the entries in the same order. The
    // mask is applied to folder names too, because QDir::Dirs obeys name filters.
    const QFileInfoList entries =
        dir.entryInfoList({mask}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Folders whose names begin with a dot are left out with all they contain; files with
            // such names are still copied.
            if (recurse && !entry.fileName().startsWith(QLatin1Char('.'))) {
                // The closing slash is needed: the next level builds its paths by plain joining,
                // as dest + name. The folder is made during the counting walk already, so empty
                // folders are reproduced as well.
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
            // A missing target is always copied. An existing one is replaced only if the source is
            // newer and, where a record is kept, the target still matches its entry: a sample the
            // user has edited stays even when a newer one is shipped. Equal times mean no copy.
            if (!target.exists()
                || (entry.lastModified() > target.lastModified()
                    && (!progress.Record || progress.Record->Unchanged(target.filePath()))))
                progress.Transfer_File(entry.filePath(), dest, true, international);
        }
        if (aborted())
            return false;
    }
    return true;
}

void copyTree(const QString &source, const QString &dest, bool recurse, bool overwrite, bool update,
              bool international, const QString &mask, TCopyRecord *record = nullptr)
{
    const QString from = IncludeTrailingPathDelimiter(source);
    const QString to = IncludeTrailingPathDelimiter(dest);
    // Source and destination that differ only in letter case count as the same folder, and nothing
    // is done.
    if (from.compare(to, Qt::CaseInsensitive) == 0)
        return;
    QDir().mkpath(to);
    TFolderProgress progress;
    progress.Record = record;
    progress.SetCounting(true);
    const bool whole = walk(progress, from, to, recurse, overwrite, update, international, mask);
    progress.SetCounting(false);
    // A cancel during counting means no file is copied, though folders made by the first walk
    // remain.
    if (whole)
        walk(progress, from, to, recurse, overwrite, update, international, mask);
}

bool usNotation() { return LocalFormatSettings.ThousandSeparator == QLatin1Char(',') &&
                           LocalFormatSettings.DecimalSeparator == QLatin1Char('.'); }

} // namespace

// Reads one entry per line as size, hash and path, separated by tabs. Lines of another shape are
// skipped, and an unreadable file leaves the record empty.
TCopyRecord::TCopyRecord(const QString &fileName) : fileName_(fileName)
{
    QString text;
    if (fileName_.isEmpty() || !ReadTextFile(fileName_, text))
        return;
    for (const QString &line : SplitLines(text)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 3)
            continue;
        bool ok = false;
        const qint64 size = parts.at(0).toLongLong(&ok);
        // A SHA-256 hash written in hexadecimal has 64 digits; a cut-off line fails here.
        if (ok && size >= 0 && parts.at(1).size() == 64)
            entries_.insert(parts.at(2), {size, parts.at(1)});
    }
}

// A file without an entry counts as changed, so an update leaves it alone.
bool TCopyRecord::Unchanged(const QString &target) const
{
    const auto found = entries_.constFind(recordKey(target));
    if (found == entries_.constEnd())
        return false;
    const QFileInfo info(target);
    // The size is compared first, so a file of another length is rejected without being read for
    // its hash.
    return info.isFile() && info.size() == found->Size && FileSha256Hex(target) == found->Sha256;
}

void TCopyRecord::Note(const QString &target)
{
    const QString sha = FileSha256Hex(target);
    // Without a hash, an earlier entry for this file stays as it was.
    if (sha.isEmpty())
        return;
    entries_.insert(recordKey(target), {QFileInfo(target).size(), sha});
    dirty_ = true;
}

bool TCopyRecord::Save()
{
    if (!dirty_ || fileName_.isEmpty())
        return true;
    QStringList keys = entries_.keys();
    keys.sort();
    QByteArray bytes;
    for (const QString &key : keys) {
        const TEntry &e = entries_.value(key);
        bytes += QString::number(e.Size).toUtf8() + '\t' + e.Sha256.toLatin1() + '\t' + key.toUtf8() + '\n';
    }
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    const TSaveResult result = SaveFileBytes(fileName_, bytes);
    if (!result.Ok) {
        // The dirty mark stays set on failure, so another Save would try again.
        LogMessage(QStringLiteral("Unable to keep the record of the sample copies: %1").arg(result.Error));
        return false;
    }
    dirty_ = false;
    return true;
}

// Ending the count turns its result into the total: after 120 counted files, SetCounting(false)
// gives Total 120 and Count 0. Counting must therefore come first, or the percentages have no
// total.
void TFolderProgress::SetCounting(bool value)
{
    fCounting = value;
    Total = value ? 0 : Count;
    Count = 0;
}

void TFolderProgress::Transfer_File(const QString &SourceName, const QString &DestFolder, bool Overwrite,
                                    bool International)
{
    // Counted before any return, so files skipped or failed below still move the progress: the
    // 30th of 120 reports 30 of 120 whatever became of the others.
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
    // Conversion is needed only where the local separators differ from comma for thousands and
    // point for decimals; otherwise these files are copied byte for byte.
    if (International && !usNotation() && (lower.contains(QLatin1String(".atd")) ||
                                           lower.contains(QLatin1String(".dndat")))) {
        Internationalize(SourceName, target);
        if (QFileInfo::exists(target))
            written(SourceName, target);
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
    // Must come before written, which opens the target for writing; a copy that took over a
    // read-only state could not be given its time.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    written(SourceName, target);
}

// Call it once the target's content is final, as Note hashes the target and not the source. For a
// converted file the recorded hash is thus that of the localized text, which is what Unchanged
// later reads.
void TFolderProgress::written(const QString &SourceName, const QString &target)
{
    // The copy keeps the shipped file's time, so a later build's newer file is
    // recognised as newer than the user's copy.
    QFile file(target);
    // Qt sets a file time only on an open file. If opening fails, the copy keeps its own time but
    // is still recorded.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QFileInfo(SourceName).lastModified(), QFileDevice::FileModificationTime);
    file.close();
    if (Record)
        Record->Note(target);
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

// Without a Record the dates alone decide, and a newer source replaces even a file the user has
// changed.
void UpdateFolder(const QString &Source, const QString &Dest, bool Recurse, bool International, const QString &Mask,
                  TCopyRecord *Record)
{
    copyTree(Source, Dest, Recurse, true, true, International, Mask, Record);
}

// Mode 0 copies everything over what is there, 1 updates, 2 does nothing. With a filled sample
// folder, mode 1, install date 100 and executable date 120, the date becomes 120, the update runs
// and the mode ends at 2. With both dates at 120 it returns before copying, the mode untouched.
void CopySamples(TDNA &dna)
{
    if (dna.CopyTutorialsMode() == 2)
        return;
    const QString share = ShippedDataFolder();
    const QString shipped = share.isEmpty() ? dna.PrgData : share;
    const QString source = IncludeTrailingPathDelimiter(shipped) + QStringLiteral("Samples");
    const QString dest = IncludeTrailingPathDelimiter(dna.UsrData) + QStringLiteral("Samples");
    if (!QFileInfo(source).isDir())
        return;
    bool forced = false;
    if (!QFileInfo::exists(dest)) {
        if (!QDir().mkpath(dest)) {
            warnFolder(dest, QStringLiteral("The sample projects were not copied."));
            dna.SetCopyTutorialsMode(2);
            return;
        }
        forced = true;
    } else if (QDir(dest).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        forced = true;
    }
    // A missing or empty sample folder has nothing to update, so the full copy is chosen whatever
    // mode was set.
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

    // With no PrgData the name is empty; the record then works in memory only and is neither read
    // nor saved.
    TCopyRecord record(dna.PrgData.isEmpty() ? QString()
                                             : IncludeTrailingPathDelimiter(dna.PrgData) + QStringLiteral("SamplesCopied.txt"));
    // Calls copyTree directly because CopyFolder takes no record, and later updates depend on
    // these entries.
    if (dna.CopyTutorialsMode() == 0)
        copyTree(source, dest, true, true, false, true, QStringLiteral("*"), &record);
    else if (dna.CopyTutorialsMode() == 1)
        UpdateFolder(source, dest, true, true, QStringLiteral("*"), &record);
    // Also reached after a cancel, so the files copied until then are remembered.
    record.Save();
    dna.SetCopyTutorialsMode(2);
    HideStatusWindow();
}

void CopyStarterFiles(TDNA &dna)
{
    const QString from = ShippedDataFolder();
    const QString to = IncludeTrailingPathDelimiter(dna.PrgData);
    if (to.isEmpty())
        return;
    // Made at the first start, also where nothing is shipped, so that the recent
    // lists and settings have their folder.
    if (!QDir().mkpath(to)) {
        warnFolder(to, QStringLiteral("The program's settings and libraries cannot be kept."));
        return;
    }
    if (from.isEmpty() || QDir(from) == QDir(to))
        return;
    for (const char *name : {"Welmora8.wrkey", "Welmora8.DnPat", "dn_sym.Sym"}) {
        const QString source = from + QLatin1String(name);
        const QString target = to + QLatin1String(name);
        // An existing file is the user's own by now and is not replaced, even by a newer shipped
        // one.
        if (QFileInfo::exists(target) || !QFileInfo::exists(source))
            continue;
        const TSaveResult result = CopyFileThroughSave(source, target, TSaveMode::NewOnly);
        if (!result.Ok) {
            warnFolder(to, result.Reason.isEmpty() ? result.Error : result.Reason);
            // Stops at the first failure, so one unwritable folder gives one warning and not one
            // for each name.
            return;
        }
        // The shipped file may be read-only; the user's copy is the user's to edit.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    }
}

void CopyStartDesign(TDNA &dna)
{
    const QString share = ShippedDataFolder();
    const QString source = IncludeTrailingPathDelimiter(share.isEmpty() ? dna.PrgData : share) + StartDesignName();
    const QString folder = dna.ProjectFolder;
    // The project folder is not created here; without it no design is copied.
    if (folder.isEmpty() || !QFileInfo(source).isFile() || !QFileInfo(folder).isDir())
        return;
    // A copy the user keeps in another letter case is the user's design.
    const QString target = ExistingSpelling(folder, StartDesignName());
    if (QFileInfo::exists(target))
        return;
    const TSaveResult result = CopyFileThroughSave(source, target, TSaveMode::NewOnly);
    if (!result.Ok) {
        warnFolder(folder, result.Reason.isEmpty() ? result.Error : result.Reason);
        return;
    }
    QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
}

QString StartDesignName() { return QStringLiteral("Lithology1.LDFX8"); }

// A step that fails gives its own warning and does not keep the following ones from running.
void CopyFirstStartFiles(TDNA &dna)
{
    CopyStarterFiles(dna);
    CopySamples(dna);
    CopyStartDesign(dna);
}

} // namespace wm
