#pragma once
#include <QString>

namespace wm {

enum class TKnownFolder { Documents, ProgramData, LocalAppData, Temp, ProgramRoot, Downloads };

// The folder's absolute path with a trailing "/"; empty when it cannot be resolved.
// Each folder follows its environment override when set (WELMORA_DOCUMENTS,
// WELMORA_PROGRAM_DATA, WELMORA_LOCAL_APP_DATA, WELMORA_ROOT, WELMORA_DOWNLOADS;
// TMPDIR for Temp). Downloads is the user's XDG download folder.
// A missing Documents folder is created.
QString KnownFolderPath(TKnownFolder folder);

// The user's configuration folder (XDG), with a trailing "/": home of the user
// scope of the registry stand-in.
QString UserConfigFolder();

// Adds a trailing "/" unless the text is empty or already ends with a separator.
QString IncludeTrailingPathDelimiter(const QString &path);

} // namespace wm
