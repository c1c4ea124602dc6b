#include "resources/ui/color_dialog_runner.h"

#include "resources/dn_colors.h"

#include <QApplication>
#include <QColorDialog>

namespace wm {

namespace {

std::shared_ptr<IColorDialogRunner> &currentRunner()
{
    static std::shared_ptr<IColorDialogRunner> runner = std::make_shared<TQtColorDialogRunner>();
    return runner;
}

} // namespace

bool TQtColorDialogRunner::RunColorDialog(TColor &Color, QList<TColor> &customColors)
{
    // Qt keeps one set of custom colours for the whole program; the list handed in
    // is the one that counts.
    for (int i = 0; i < kCustomColorCount; ++i)
        QColorDialog::setCustomColor(i, ToQColor(customColors.value(i, clWhite)));
    QColorDialog dialog(ToQColor(Color), QApplication::activeWindow());
    // The platform's dialog may ignore the custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        Color = FromQColor(dialog.selectedColor());
    customColors.clear();
    for (int i = 0; i < kCustomColorCount; ++i)
        customColors << FromQColor(QColorDialog::customColor(i));
    return accepted;
}

QList<TScreenArea> TQtColorDialogRunner::GrabScreens() { return GrabScreenAreas(); }

int TQtColorDialogRunner::RunCapture(TCaptureWindow &window) { return window.exec(); }

IColorDialogRunner &ColorDialogRunner() { return *currentRunner(); }

std::shared_ptr<IColorDialogRunner> SetColorDialogRunner(std::shared_ptr<IColorDialogRunner> runner)
{
    std::shared_ptr<IColorDialogRunner> previous = currentRunner();
    currentRunner() = runner ? std::move(runner) : std::make_shared<TQtColorDialogRunner>();
    return previous;
}

} // namespace wm
