#include "foundation/ui/qt_messages.h"

#include <QApplication>
#include <QFileDialog>

namespace wm {

TFileDialogAnswer TQtMessages::ShowFileDialog(const TFileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.Title);
    if (request.SelectFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        if (!request.AllowNewFolder) {
            // Qt has no switch for the new-folder button alone. A read-only view
            // drops it (with renaming and deleting, which a folder picker does not
            // need either); only Qt's own dialog honours that, so it is used here.
            dialog.setOption(QFileDialog::ReadOnly, true);
            dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        }
        if (!request.InitialFolder.isEmpty())
            dialog.setDirectory(request.InitialFolder);
    } else {
        // An open dialog, unless asked otherwise, lets a name be typed that does
        // not exist yet, as the program always had; the caller decides what a
        // missing file means.
        dialog.setFileMode(request.MustExist && !request.SaveDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setAcceptMode(request.SaveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
        if (!request.Filter.isEmpty()) {
            const QStringList filters = request.Filter.split(QStringLiteral(";;"));
            dialog.setNameFilters(filters);
            if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
                dialog.selectNameFilter(filters.at(request.FilterIndex - 1));
        }
        dialog.setDefaultSuffix(request.DefaultExt);
        if (!request.InitialFolder.isEmpty())
            dialog.setDirectory(request.InitialFolder);
        // A file name with a folder moves the dialog to that folder.
        if (!request.FileName.isEmpty())
            dialog.selectFile(request.FileName);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return {};
    return {true, chosen.first()};
}

} // namespace wm
