/*
 * Runs the line dialog through the replaceable runner slot and carries its answer back to the
 * caller's record. Both entries work on a copy, so NoDialog and Cancelled leave the original
 * untouched.
 */
#include "resources/ui/line_type_entry.h"

#include "resources/line_samples.h"

#include <QImage>

#include <algorithm>

namespace wm {

namespace {

using TSlot = TRunnerSlot<ILineTypeDialogRunner, TNoLineTypeDialog>;

} // namespace

ILineTypeDialogRunner &LineTypeDialogRunner() { return TSlot::Get(); }

std::shared_ptr<ILineTypeDialogRunner> SetLineTypeDialogRunner(std::shared_ptr<ILineTypeDialogRunner> runner)
{
    return TSlot::Set(std::move(runner));
}

TDialogAnswer SelectLineType(LType &line, bool allowWavy)
{
    ILineTypeDialogRunner &runner = LineTypeDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    LType chosen = line;
    // A line that is wavy on entry opens as a straight one when waves are not allowed.
    if (!allowWavy)
        chosen.WavAmp = 0;
    if (!runner.RunLineDialog(chosen, allowWavy))
        return TDialogAnswer::Cancelled;
    // The chosen amplitude counts only as wavy or not: an amplitude of 3.0 comes back as 1.2.
    line.SetLine(chosen.Color, chosen.Width, chosen.Style, allowWavy && chosen.IsWavy() ? kWavyLineAmplitude : 0.0);
    return TDialogAnswer::Accepted;
}

TDialogAnswer SelectPenStyle(TldPen &pen, QImage &image)
{
    ILineTypeDialogRunner &runner = LineTypeDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    // A pen width of 0 would lie below the dialog's narrowest sample, so it becomes 1, and OK then
    // stores 1.
    LType chosen = MakeLType(pen.Color, std::max(1, pen.Width), pen.Style, 0.0);
    if (!runner.RunLineDialog(chosen, false))
        return TDialogAnswer::Cancelled;
    pen.MakePen(chosen.Style, chosen.Color, chosen.Width, pen.WaveAmp);
    DrawLineTypeImage(image, pen.AsLine());
    return TDialogAnswer::Accepted;
}

} // namespace wm
