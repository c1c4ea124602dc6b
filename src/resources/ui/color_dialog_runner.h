#pragma once
// The modal steps of picking a colour (the colour dialog, the screen pictures and
// the eyedropper window) behind one interface, so that tests answer them without
// opening a window.
#include "foundation/color_names.h"
#include "resources/ui/capture_window.h"

#include <QList>

#include <memory>

namespace wm {

class IColorDialogRunner {
public:
    virtual ~IColorDialogRunner() = default;
    // Opens the colour dialog on Color with the sixteen custom colours. OK gives true
    // and the chosen colour in Color; on either answer customColors become the
    // dialog's, edits included.
    virtual bool RunColorDialog(TColor &Color, QList<TColor> &customColors) = 0;
    // Every screen's work area with its picture.
    virtual QList<TScreenArea> GrabScreens() = 0;
    // Shows the eyedropper window modally and returns its result
    // (QDialog::Accepted or QDialog::Rejected).
    virtual int RunCapture(TCaptureWindow &window) = 0;
};

// QColorDialog (Qt's own, which keeps custom colours), QScreen grabs, exec().
class TQtColorDialogRunner : public IColorDialogRunner {
public:
    bool RunColorDialog(TColor &Color, QList<TColor> &customColors) override;
    QList<TScreenArea> GrabScreens() override;
    int RunCapture(TCaptureWindow &window) override;
};

IColorDialogRunner &ColorDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores the Qt one.
std::shared_ptr<IColorDialogRunner> SetColorDialogRunner(std::shared_ptr<IColorDialogRunner> runner);

} // namespace wm
