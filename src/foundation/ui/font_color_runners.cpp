/*
 * Keeps one replaceable runner for the font dialog and one for the colour dialog, with Qt's own
 * dialogs as the defaults. Getter and setter reach the same static pointer through current(),
 * which needs the same pair of template arguments in both. The getters return a plain reference,
 * so it must not be kept across a Set call that may free the runner.
 */
#include "foundation/ui/font_color_runners.h"

#include <QColorDialog>
#include <QFontDialog>

namespace wm {

namespace {

// The installed runner of one kind, the Qt one unless replaced.
template <class Interface, class QtRunner>
std::shared_ptr<Interface> &current()
{
    // Created on first use; each pair of template arguments has its own instance.
    static std::shared_ptr<Interface> runner = std::make_shared<QtRunner>();
    return runner;
}

template <class Interface, class QtRunner>
std::shared_ptr<Interface> install(std::shared_ptr<Interface> runner)
{
    // Copied before the replacement, so the old runner stays alive and the caller can put it back.
    std::shared_ptr<Interface> previous = current<Interface, QtRunner>();
    current<Interface, QtRunner>() = runner ? std::move(runner) : std::make_shared<QtRunner>();
    return previous;
}

} // namespace

bool TQtFontDialogRunner::RunFontDialog(QFont &font, TColor &, QWidget *parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok)
        font = chosen;
    return ok;
}

bool TQtCustomColorRunner::RunColorDialog(TColor &color, QWidget *parent)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(color), parent);
    // Cancelling gives an invalid colour; color then keeps its value.
    if (!chosen.isValid())
        return false;
    color = FromQColor(chosen);
    return true;
}

IFontDialogRunner &FontDialogRunner() { return *current<IFontDialogRunner, TQtFontDialogRunner>(); }

std::shared_ptr<IFontDialogRunner> SetFontDialogRunner(std::shared_ptr<IFontDialogRunner> runner)
{
    return install<IFontDialogRunner, TQtFontDialogRunner>(std::move(runner));
}

ICustomColorRunner &CustomColorRunner() { return *current<ICustomColorRunner, TQtCustomColorRunner>(); }

std::shared_ptr<ICustomColorRunner> SetCustomColorRunner(std::shared_ptr<ICustomColorRunner> runner)
{
    return install<ICustomColorRunner, TQtCustomColorRunner>(std::move(runner));
}

} // namespace wm
