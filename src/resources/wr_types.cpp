/*
 * Turns a compiled-log tag byte into message text and pins two enumeration ordinals at compile
 * time.
 */
#include "resources/wr_types.h"

#include <array>

namespace wm {

// A tag inserted or removed before wrUseMunsell moves it off 228 and stops the build; swapping two
// earlier tags goes unnoticed.
static_assert(static_cast<int>(TWRFlag::wrUseMunsell) == 228, "tags are one byte, in file order");
static_assert(static_cast<int>(TWRGType::gColLegend) == 43, "graphic kinds are stored by ordinal");

QString WRFlagToStr(std::uint8_t tag)
{
    static const std::array<const char *, 14> names = {
        "wrStart",
        "wrName",
        "wrLayer",
        "wrPen",
        "wrFont",
        "wrBrush",
        "wrRect",
        "wrVisible",
        "wrForeground",
        "wrBackground",
        "wrBrushColor",
        "wrBrushStyle",
        "wrBoundRect",
        "wrEOF",
    };
    // Tag 13 gives "wrEOF"; tag 14 already gives "14 out of range".
    if (tag < names.size())
        return QString::fromLatin1(names[tag]);
    return QStringLiteral("%1 out of range").arg(tag);
}

} // namespace wm
