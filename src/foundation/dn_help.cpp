/*
 * Opens help topics through ShellOpen and asks the user for a folder through the file dialog of
 * the message service.
 */
#include "foundation/dn_help.h"

#include "foundation/dn_files_os.h"
#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "platform/known_folders.h"

namespace wm {

void ShowHelpTopic(const QString &topic)
{
    // The search starts at index 1, so a topic that begins with ".htm" still gets the suffix.
    const bool hasPage = topic.indexOf(QLatin1String(".htm"), 1) >= 0;
    ShellOpen(hasPage ? HelpURL + topic : HelpURL + topic + QStringLiteral(".htm"));
}

bool SelectFolder(const QString &caption, QString &folder, bool allowNewFolder, bool useFileDialog)
{
    TFileDialogRequest request;
    request.SelectFolder = true;
    request.Title = caption.trimmed().isEmpty() ? QStringLiteral("Select Project Data Folder ...") : caption;
    request.InitialFolder = folder;
    request.AllowNewFolder = allowNewFolder;
    request.UseFileDialog = useFileDialog;
    request.PlaceOverMainForm = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    // An accepted answer with an empty path counts as a cancel.
    if (!answer.Accepted || answer.Path.isEmpty())
        return false;
    folder = IncludeTrailingPathDelimiter(answer.Path);
    return true;
}

} // namespace wm
