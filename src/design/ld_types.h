#pragma once
// The vocabulary of the log design model: the kinds of design items with their
// element, display and list names, the sections of a page, the smaller
// enumerations every item kind shares, the colour bands of curve columns, and the
// conversions between design units (thousandths of an inch) and screen pixels.
// Nothing here keeps state.
#include "data/design_types.h"
#include "foundation/color_names.h"
#include "foundation/dna.h" // TDesigner, TPrinterOrientation
#include "platform/win_types.h"
#include "resources/xml_props.h" // TNoteOptionSet

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace wm {

// ---- Kinds -------------------------------------------------------------------------

// The number of kinds in the numbering; ordinals from here on name no kind. The
// ordinals themselves live beside each kind's class (ld_kinds.h for the kinds
// without one).
inline constexpr int DesignTypeCount = 46;

// A set of kinds.
class TDesignTypes {
public:
    constexpr TDesignTypes() = default;
    constexpr TDesignTypes(std::initializer_list<DesignType> kinds)
    {
        for (DesignType k : kinds)
            mask_ |= Bit(k);
    }

    constexpr bool Contains(DesignType kind) const { return (mask_ & Bit(kind)) != 0; }
    constexpr bool Empty() const { return mask_ == 0; }
    constexpr TDesignTypes &Include(DesignType kind)
    {
        mask_ |= Bit(kind);
        return *this;
    }
    constexpr TDesignTypes &Exclude(DesignType kind)
    {
        mask_ &= ~Bit(kind);
        return *this;
    }
    constexpr bool operator==(const TDesignTypes &other) const = default;
    // Union and intersection.
    constexpr TDesignTypes operator+(const TDesignTypes &other) const { return FromMask(mask_ | other.mask_); }
    constexpr TDesignTypes operator*(const TDesignTypes &other) const { return FromMask(mask_ & other.mask_); }

private:
    static constexpr std::uint64_t Bit(DesignType kind)
    {
        return unsigned(kind) < 64 ? std::uint64_t(1) << unsigned(kind) : 0;
    }
    static constexpr TDesignTypes FromMask(std::uint64_t mask)
    {
        TDesignTypes s;
        s.mask_ = mask;
        return s;
    }
    std::uint64_t mask_ = 0;
};

// The display name of a kind; "Unknown" for kinds without one and for ordinals
// beyond the numbering.
QString DesignTypeName(DesignType kind);
// The prefix of a kind in lists of items (trailing blanks belong to it); empty for
// kinds without one and for ordinals beyond the numbering.
QString DesignTypePrefix(DesignType kind);
// The element name of a kind in the design file; empty for kinds without a class.
QString DesignTypeElement(DesignType kind);
// The kind whose element name matches without regard to case; false when none does.
bool DesignTypeOfElement(const QString &element, DesignType &kind);

// ---- Sections ------------------------------------------------------------------------

inline constexpr int LocIdCount = 6;

// The name of a section in the clipboard document ("BODY", "HEADER1", ...).
QString LocIdNames(TLocId section);
// The element of a section in the design file ("BODY", "HEADER_1", ...).
QString LocIdElement(TLocId section);
// The text of a section in the item list ("Log Body", "Header 1", ...).
QString LocIdText(TLocId section);

// ---- Other enumerations ----------------------------------------------------------------

// TDesigner (the designer's active page) and TPrinterOrientation come with the
// settings (foundation/dna.h).

// What a file-open request turned out to be.
enum TWR8FileType : std::uint8_t { ftDat8, ftDat7, ftDesign, ftDatTemplate, ftLog, ftBTC, ftFailed };

// A set of TNoteOptions: bit n for the option of ordinal n (resources/xml_props.h).
using TNoteOptionsSet = TNoteOptionSet;

enum TNoteRotate : std::uint8_t { nr0, nr90, nr180, nr270 };
enum TArrowStyle : std::uint8_t { asArrow, asBar, asNoMargin };
enum TScaleStyle : std::uint8_t { ssManual, ssAutomatic, ssTable };
enum TColorStyle : std::uint8_t { csSingle, csVariable, csTable };
enum TScaleBarType : std::uint8_t { sbDepth, sbElevation, sbSurvey, sbTVD, sbTVDabs };
enum TLblLocation : std::uint8_t { llLeft, llRight, llBoth };

// ---- Colour bands of curve columns ---------------------------------------------------

// A value range and its colour; the ends may come in either order.
struct TValuecolor {
    int MinX = 0;
    int MaxX = 0;
    TColor Color = clBlack;

    // Both ends included, whichever is the larger.
    bool ValueInside(int v) const;
};

// The ranges valid inside one depth band.
struct TScaledColorItem {
    int TopY = 0;
    int BaseY = 0;
    std::vector<TValuecolor> Colors;
};

using TScaledColors = std::vector<TScaledColorItem>;

// ---- Units ---------------------------------------------------------------------------
// Design units are thousandths of an inch. Pixels are screen pixels at the screen
// metrics' pixels per inch (platform/screen_metrics.h), read at every call.

// The screen's pixels per inch the conversions use.
int ScreenPPI();

// Each coordinate MulDiv(1000, v, PPI).
TRect PixelRectToMils(const TRect &r);
QPoint PixelPointToMils(const QPoint &p);
// Each coordinate MulDiv(v, PPI, 1000).
TRect MilRectToPixels(const TRect &r);
QPoint MilPointToPixels(const QPoint &p);
// Each coordinate times k.
TRect ScaleRect(const TRect &r, int k);
QPoint ScalePoint(const QPoint &p, int k);
// Each coordinate divided by k, truncated toward zero.
TRect UnscaleRect(const TRect &r, int k);
QPoint UnscalePoint(const QPoint &p, int k);

// ---- Lists -----------------------------------------------------------------------------

// Appends to dest, in source order, every string of source that dest does not
// hold yet (compared with dest's case sensitivity).
void MergeStrings(const QStringList &source, QStringList &dest,
                  Qt::CaseSensitivity destSensitivity = Qt::CaseInsensitive);

} // namespace wm
