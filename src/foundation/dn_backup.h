#pragma once
#include <QString>

namespace wm {

// Numbered backups of a file before it is overwritten.
//
// With a positive MaxCount a backup of "Well.ldat8" is exactly "Well~" + decimal
// digits + ".ldat8" in the backup folder (the extension compared without case); its
// number is those digits. A new backup takes the number one above the newest
// backup's (by modification time), at least three digits, stepping on past taken
// names and wrapping from 999 to 1 once. Old backups are pruned to MaxCount only
// after the new copy exists, and never the new copy itself, so a failed backup
// costs no old one. With MaxCount 0 or less the names are "Well000.ldat8",
// "Well001.ldat8" ... (no "~", no pruning, the folder is not created).

// The highest backup number: Plain for the names without "~" (from 0 on), Tilde
// before the "~" numbering wraps to 1. Tests lower them to run out of names with a
// few files.
struct TBackupNumberLimits {
    int Plain = 9999;
    int Tilde = 999;
};
TBackupNumberLimits BackupNumberLimits();
void SetBackupNumberLimitsForTesting(const TBackupNumberLimits &limits);

// Copies fileName to a new backup name in folder (empty: the file's own folder),
// never overwriting anything, then prunes old backups. The copy is written to a
// temporary file first, so a backup name never holds part of a copy. True when the
// file does not exist (nothing to back up; problem untouched) or the copy succeeded
// (problem empty); false with the system's reason when the copy failed. Throws
// Exception "Could not make a file backup name" when no name is free and EInOutError
// naming the file when an old backup cannot be deleted.
bool CopyToBackup(const QString &fileName, const QString &folder, int maxCount, QString &problem);

// The next free backup name of fileName in folder (empty: the file's folder); with
// a positive maxCount the folder is created first. Deletes nothing. Throws
// Exception "Could not make a file backup name" when every name is taken.
QString GetBackupName(const QString &fileName, const QString &folder, int maxCount);

// Backs fileName up by DNA's DesignBackupOps (0: a "Backup" folder beside the file,
// 1: DesignBackupPath, else none), DesignBackupPath and FileBackupLimit. Every
// failure is shown in the "Backup Failed" box while DNA->ShowBackupFailed is true
// (its "Hide warnings." check box clears it); never throws, so the save that asked
// for the backup goes on.
void BackupFile(const QString &fileName);

// The system's text for an errno value.
QString SystemErrorText(int code);

} // namespace wm
