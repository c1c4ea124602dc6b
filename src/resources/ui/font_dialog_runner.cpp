/*
 * Holds the current font dialog runner in a function-local static, created on first use, so
 * callers reach whichever runner was installed last.
 */
#include "resources/ui/font_dialog_runner.h"

#include <QApplication>
#include <QFontDialog>

namespace wm {

namespace {

std::shared_ptr<IFontDialogRunner> &currentRunner()
{
    static std::shared_ptr<IFontDialogRunner> runner = std::make_shared<TQtFontDialogRunner>();
    return runner;
}

} // namespace

bool TQtFontDialogRunner::RunFontDialog(QFont &font, QColor &color)
{
    Q_UNUSED(color);
    QFontDialog dialog(font, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.selectedFont();
    return true;
}

IFontDialogRunner &FontDialogRunner() { return *currentRunner(); }

std::shared_ptr<IFontDialogRunner> SetFontDialogRunner(std::shared_ptr<IFontDialogRunner> runner)
{
    // The old runner is copied out before the slot is overwritten, so the caller can pass it back
    // later to restore it.
    std::shared_ptr<IFontDialogRunner> previous = currentRunner();
    currentRunner() = runner ? std::move(runner) : std::make_shared<TQtFontDialogRunner>();
    return previous;
}

} // namespace wm
