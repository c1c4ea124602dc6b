/*
 * Translates colours between the integer TColor, its text name and Qt's QColor. One name table
 * serves both name lookups, each a linear scan that stops at the first match. On the way to QColor
 * a top byte of 0xFF sends the low 24 bits as an index through kSystemRoles into the application
 * palette, while a plain value is unpacked byte by byte. The way back packs only red, green and
 * blue, so the index of a system colour is lost on a round trip.
 */
#include "foundation/color_names.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace wm {

namespace {

// Name points at a string literal, so a row owns nothing and the table can be constexpr.
struct TColorName {
    TColor Value;
    const char *Name;
};

// In the class library's order, so a colour with two names reports the first.
constexpr TColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

// A row is found by its position alone, so inserting or moving one shifts the meaning of the
// indexes after it. The group counts as much as the role: the active and inactive captions both
// use Highlight and differ only in the group.
struct TSystemRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The palette role that plays each Windows COLOR_ part on this desktop; NoRole
// where no role fits (the desktop background, the unused index 25).
constexpr TSystemRole kSystemRoles[] = {
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::NoRole},          // 1 desktop background
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},     // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Inactive, QPalette::Window},        // 11 inactive border
    {QPalette::Active, QPalette::Mid},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 info background
    {QPalette::Active, QPalette::NoRole},          // 25 unused
    {QPalette::Active, QPalette::Link},            // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},     // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
};

QColor systemColor(int index)
{
    // The bounds are tested before the array is read and the application pointer before the
    // palette is asked for. The table ends at index 30, so 31 already gives black.
    if (index < 0 || index >= int(std::size(kSystemRoles)) || !qGuiApp)
        return QColor(Qt::black);
    const TSystemRole &r = kSystemRoles[index];
    if (r.Role == QPalette::NoRole)
        return QColor(Qt::black);
    // The palette is read on each call and nothing is cached, so a changed palette shows at the
    // next conversion.
    return QGuiApplication::palette().color(r.Group, r.Role);
}

} // namespace

// The whole identifier must match, prefix included: "clred" finds clRed, but "Red" and an empty
// text find nothing. Numbers written as text are not parsed.
bool IdentToColor(const QString &ident, TColor &color)
{
    for (const TColorName &n : kColorNames) {
        if (ident.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) {
            color = n.Value;
            return true;
        }
    }
    return false;
}

// Compares the stored values, not what they look like on screen: clWindow reports its own name
// even while the palette draws it white. 0xFF000019, index 25, has no row and gives false.
bool ColorToIdent(TColor color, QString &ident)
{
    for (const TColorName &n : kColorNames) {
        if (n.Value == color) {
            ident = QLatin1String(n.Name);
            return true;
        }
    }
    return false;
}

QColor ToQColor(TColor color)
{
    const quint32 v = quint32(color);
    // This has to come before the bytes are unpacked: the low 24 bits of clNone are all ones and
    // would come out as opaque white.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor(Qt::black);
    // clBtnFace, 0xFF00000F, passes this test and leaves index 15, the Button role. The mask drops
    // the top byte, so the index cannot be negative.
    if ((v & 0xFF000000u) == 0xFF000000u)
        return systemColor(int(v & 0x00FFFFFFu));
    // clSkyBlue, 0xF0CAA6, gives red 166, green 202 and blue 240.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    // An invalid QColor is kept out of this case and ends up as clBlack below.
    if (color.isValid() && color.alpha() == 0)
        return clNone;
    // A QColor may be held as HSV or another model, so it is converted once before its channels
    // are read.
    const QColor rgb = color.toRgb();
    return TColor(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

TColor ContrastColor(TColor Color)
{
    const quint32 v = quint32(Color);
    // Each channel flips on its own, so the result need not be black or white: clYellow, with red
    // and green 255 and blue 0, gives clBlue. 128 still counts as dark, so clGray gives white.
    const auto flip = [](quint32 channel) -> quint32 { return channel <= 128 ? 255u : 0u; };
    return TColor(flip(v & 0xFF) | (flip((v >> 8) & 0xFF) << 8) | (flip((v >> 16) & 0xFF) << 16));
}


} // namespace wm
