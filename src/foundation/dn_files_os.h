#pragma once
#include "foundation/message_service.h"
#include "platform/known_folders.h"

#include <QString>

class QObject;

namespace wm {

// File, folder and shell helpers. Every failure they report goes to ErrorBox
// (message_service.h); only RunProcess throws.

QString ExeBaseName();
QString StripNumberSeparators(const QString &text);
void CopyFileReport(const QString &source, const QString &target);
// "Copyright © <years> Dunmarch": the years from firstYear to the year of the
// executable file's date (firstYear alone when that year is not later).
QString AboutNoticeLine(const QString &firstYear);
inline QString CopyrightText(const QString &firstYear) { return AboutNoticeLine(firstYear); }
QString ExeFileDateText();
void OpenInTextEditor(const QString &fileName);
QString ExpandEnvStr(const QString &text);
QString GetLongPath(const QString &path);
// Whether two names lead to the same file: their canonical paths when both exist
// (links followed), else their cleaned absolute paths. Empty names lead nowhere.
bool IsSameFile(const QString &a, const QString &b);
// The path of name in folder, spelt as an existing file whose name differs only
// in case (so that a file is written again rather than given a twin); folder/name
// when a file has that very name, or none has one like it.
QString ExistingSpelling(const QString &folder, const QString &name);
// The path with its extension replaced by ext (".LDFX8"), an existing file of
// that name in another letter case reused.
QString ChangeFileExtKeepingSpelling(const QString &path, const QString &ext);
bool HasFileAssociation(const QString &extension);
QString GetLogonName();
QString GetMachineName();
QString NextFreeNumberedName(const QString &fileName, int width);
// A name (a borehole's) as one file name: path separators, ":", control characters
// and the others no file name may hold become "_", and so does "$", which in a
// data editor's source marks a project-database borehole; leading and trailing
// blanks and dots go, and a name left empty (or "." or "..") becomes "_".
QString SafeFileName(const QString &name);
void ShellOpenEx(const QString &target, bool minimiseFirst);
void ShellOpen(const QString &target);
// Shows a file an export wrote, in the program the desktop has for it. The
// export is done once the file is written: when no program shows it, one line
// in the status window's list and the run log says where it is, and no box
// interrupts.
void DisplayWrittenFile(const QString &path);
bool IsInternetConnected();
// Show modes follow the Windows values (1: normal).
void OpenHyperlink(const QString &target, int showMode = 1);
void RunCommand(const QString &commandLine);
bool ShellExecuteElevated(QObject *owner, const QString &program, const QString &parameters, QString &errorText);
// Throws Exception("Create Process Error #%d: \r\n%s") when the process cannot start.
void RunProcess(const QString &commandLine, const QString &folder, bool wait);
QString GetKnownFolder(TKnownFolder folder);
QString GetUniqueTempName(const QString &tag = QString(), const QString &ext = QString());
QString MakeTempFileName(const QString &prefix = QString());
QString GetTempFolder();

} // namespace wm
