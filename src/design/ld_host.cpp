#include "design/ld_host.h"

#include "design/ld_base.h"
#include "foundation/dn_math.h"

#include <map>

namespace wm {

int SnapIt(int c, int pixelsPerInch, int zoom, int snapGridSize)
{
    // A grid step of 0 would divide by zero; such a grid has no lines to snap to.
    if (pixelsPerInch <= 0 || zoom <= 0 || snapGridSize <= 0)
        return c;
    const double p = pixelsPerInch;
    const double s = double(zoom) * double(snapGridSize) / 1000.0;
    return int(Round(p * double(Round(double(c) / p / s)) * s));
}

namespace {

std::map<DesignType, TPropertyDialog> &Dialogs()
{
    static std::map<DesignType, TPropertyDialog> dialogs;
    return dialogs;
}

} // namespace

void RegisterPropertyDialog(DesignType kind, TPropertyDialog dialog)
{
    if (dialog)
        Dialogs()[kind] = std::move(dialog);
    else
        Dialogs().erase(kind);
}

bool HasPropertyDialog(DesignType kind) { return Dialogs().count(kind) != 0; }

void ClearPropertyDialogs() { Dialogs().clear(); }

bool ExecutePropertyDialog(TldBase &item)
{
    const auto it = Dialogs().find(item.ldID);
    if (it == Dialogs().end())
        return false;
    // A copy, so a dialog that re-registers kinds while open cannot pull the
    // function out from under itself.
    const TPropertyDialog dialog = it->second;
    return dialog(item);
}

} // namespace wm
