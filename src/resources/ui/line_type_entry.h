#pragma once
// The entries of the line properties dialog ("Select Line Properties ..."):
// SelectLineType on a line style, SelectPenStyle on a design item's pen. The dialog
// stands behind a runner; until one is installed the entries answer NoDialog and
// change nothing, so their callers fall back.
#include "foundation/dn_records.h"
#include "foundation/ui/dialog_runner.h"
#include "resources/xml_props.h"

#include <memory>

class QImage;

namespace wm {

// The wave amplitude of a line the dialog makes wavy.
inline constexpr double kWavyLineAmplitude = 1.2;

class ILineTypeDialogRunner {
public:
    virtual ~ILineTypeDialogRunner() = default;
    // False while no dialog stands behind the entries.
    virtual bool HasDialog() const = 0;
    // The dialog opened on line's style, width and colour, its "Wavy Line" box
    // shown when wavyShown and ticked when the line is wavy. OK gives true and the
    // chosen style, width and colour in line, with a wave amplitude above 0 when the
    // box is ticked; Cancel gives false.
    virtual bool RunLineDialog(LType &line, bool wavyShown) = 0;
};

class TNoLineTypeDialog : public ILineTypeDialogRunner {
public:
    bool HasDialog() const override { return false; }
    bool RunLineDialog(LType &, bool) override { return false; }
};

ILineTypeDialogRunner &LineTypeDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores no dialog.
std::shared_ptr<ILineTypeDialogRunner> SetLineTypeDialogRunner(std::shared_ptr<ILineTypeDialogRunner> runner);

// On OK the line takes the chosen style, width and colour, and a wave amplitude of
// 1.2 when the wavy option is allowed and ticked, else 0. Otherwise it is unchanged.
TDialogAnswer SelectLineType(LType &line, bool allowWavy);
// The dialog without the wavy option, a pen width of 0 shown as 1. On OK the pen
// takes style, width and colour (its wave amplitude stays) and image is drawn anew
// as the pen's sample. Otherwise nothing changes.
TDialogAnswer SelectPenStyle(TldPen &pen, QImage &image);

} // namespace wm
