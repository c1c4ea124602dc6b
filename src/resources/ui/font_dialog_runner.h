#pragma once
// The font dialog behind one interface, so that tests answer it without opening a
// window.
#include <QColor>
#include <QFont>

#include <memory>

namespace wm {

class IFontDialogRunner {
public:
    virtual ~IFontDialogRunner() = default;
    // Opens the font dialog on font and color. OK gives true with the choice in
    // both; Cancel false with both untouched.
    virtual bool RunFontDialog(QFont &font, QColor &color) = 0;
};

// QFontDialog over the active window; it has no colour, so color stays.
class TQtFontDialogRunner : public IFontDialogRunner {
public:
    bool RunFontDialog(QFont &font, QColor &color) override;
};

IFontDialogRunner &FontDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores the Qt one.
std::shared_ptr<IFontDialogRunner> SetFontDialogRunner(std::shared_ptr<IFontDialogRunner> runner);

} // namespace wm
