#include "foundation/ui/qt_messages.h"

#include "foundation/ui/page_form.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QGuiApplication>
#include <QScreen>

namespace wm {

namespace {

// The folder browser's place: on top, its left edge at the main window's left
// plus half of what the main window is wider than half the screen, its top at
// the top of the screen, its size its own. Without a main window it stays
// centred. Only a dialog Qt draws itself can be placed; the desktop's own
// places itself.
void PlaceOverMainForm(QFileDialog &dialog)
{
    QWidget *main = Wr8MainWindow();
    const QScreen *screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!main || !screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = main->frameGeometry();
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.move(frame.left() + (frame.width() - area.width() / 2) / 2, area.top());
}

} // namespace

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
        if (!request.UseFileDialog)
            dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (!request.InitialFolder.isEmpty())
            dialog.setDirectory(request.InitialFolder);
        if (request.PlaceOverMainForm)
            PlaceOverMainForm(dialog);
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

TInputBoxAnswer TQtMessages::ShowInputBox(const TInputBoxRequest &request)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.Caption);
    dialog.setLabelText(request.Prompt);
    dialog.setTextValue(request.Default);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {true, dialog.textValue()};
}

} // namespace wm
