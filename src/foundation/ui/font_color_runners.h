#pragma once
// The font dialog and the custom colour dialog behind small runners, so that the
// rich-text editor, the text report viewer and the property dialogs can ask for a
// font or a colour while tests answer without opening a window.
#include "foundation/color_names.h"

#include <QFont>

#include <memory>

class QWidget;

namespace wm {

class IFontDialogRunner {
public:
    virtual ~IFontDialogRunner() = default;
    // Opens the font dialog on font and color; OK gives true with both changed.
    virtual bool RunFontDialog(QFont &font, TColor &color, QWidget *parent) = 0;
};

class ICustomColorRunner {
public:
    virtual ~ICustomColorRunner() = default;
    // Opens the colour dialog on color; OK gives true with the chosen colour.
    virtual bool RunColorDialog(TColor &color, QWidget *parent) = 0;
};

// QFontDialog (the colour is left as it is: Qt's font dialog has none).
class TQtFontDialogRunner final : public IFontDialogRunner {
public:
    bool RunFontDialog(QFont &font, TColor &color, QWidget *parent) override;
};

// QColorDialog.
class TQtCustomColorRunner final : public ICustomColorRunner {
public:
    bool RunColorDialog(TColor &color, QWidget *parent) override;
};

IFontDialogRunner &FontDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores the Qt one.
std::shared_ptr<IFontDialogRunner> SetFontDialogRunner(std::shared_ptr<IFontDialogRunner> runner);

ICustomColorRunner &CustomColorRunner();
std::shared_ptr<ICustomColorRunner> SetCustomColorRunner(std::shared_ptr<ICustomColorRunner> runner);

} // namespace wm
