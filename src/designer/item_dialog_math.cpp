/*
 * Converts item values to dialog values and back for ticks, label angles, axis positions and
 * picture sizes. The functions keep no state, and several pairs are not exact inverses: the shown
 * form holds less than the stored one, so storing an unedited value can still change it. Unusable
 * factors or aspects give a neutral result instead of a division by zero.
 */
#include "designer/item_dialog_math.h"

#include "foundation/dn_math.h"

#include <cmath>

namespace wm {

// Uneven ends lose their offset: -10 and 30 show as Both with half the span, and StoreTickEnds
// turns that into -20 and 20.
TTickShown ShowTickEnds(const TTickEnds &ends, double convF)
{
    const double left = ends.Left / 100.0 * convF;
    const double right = ends.Right / 100.0 * convF;
    const double span = std::fabs(right - left);
    if (left < 0 && right > 0)
        return {TTickSide::Both, span / 2};
    if (left < 0)
        return {TTickSide::Left, span};
    return {TTickSide::Right, span};
}

TTickEnds StoreTickEnds(const TTickShown &shown, double convF)
{
    const double size = convF != 0 ? shown.Size / convF * 100.0 : 0.0;
    switch (shown.Side) {
    case TTickSide::Both:
        return {-size, size};
    case TTickSide::Left:
        return {-size, 0.0};
    case TTickSide::Right:
        break;
    }
    return {0.0, size};
}

// Any angle is reduced to three choices, so 45 reads as Up and LabelAngleOf returns 90 for it.
TLabelTurn LabelTurnOf(int lblAngle)
{
    if (lblAngle >= 1)
        return TLabelTurn::Up;
    if (lblAngle < 0)
        return TLabelTurn::Down;
    return TLabelTurn::Horizontal;
}

int LabelAngleOf(TLabelTurn turn)
{
    switch (turn) {
    case TLabelTurn::Up:
        return 90;
    case TLabelTurn::Down:
        return -90;
    case TLabelTurn::Horizontal:
        break;
    }
    return 0;
}

double XposToDisplay(int xpos, double convF, int ppi) { return ppi > 0 ? xpos * convF / ppi : 0.0; }

int DisplayToXpos(double shown, double convF, int ppi)
{
    // The finite test keeps NaN and infinity away from the integer conversion.
    if (convF <= 0 || !std::isfinite(shown))
        return 0;
    return RoundToInt32(shown * ppi / convF);
}

int TypedDecimals(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return 0;
    // Blanks are trimmed first, as a trailing one would hide the zeros from the loop.
    QString digits = text.mid(at + 1).trimmed();
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return int(digits.size());
}

int KeptPictureBottom(int left, int top, int right, int bottom, double aspect)
{
    // Written as a negated comparison so that NaN is caught as well.
    if (!(aspect > 0) || !std::isfinite(aspect))
        return bottom;
    // A width of 300 with aspect 1.5 and top 20 gives bottom 220.
    return RoundToInt32(top + (double(right) - left) / aspect);
}

TRect PatternSampleRect(const TRect &cell, bool useWidth, int percent)
{
    // A cell from 0 to 102 leaves 1 to 101, so 40 percent ends the sample at 41.
    TRect r{cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
    if (useWidth && percent <= 100)
        r.Right = r.Left + MulDiv(r.Right - r.Left, percent, 100);
    return r;
}

} // namespace wm
