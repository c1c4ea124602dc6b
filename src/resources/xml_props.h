#pragma once
// The one way design items store their recurring property groups in XML: colours,
// pens, brushes, fonts, the location rectangle, text-box options, pictures and the
// rows of pattern and symbol legends. Each routine writes or reads only the
// attributes, child elements and text of the element it is given.
//
// Every attribute is written, also one that holds 0 or false. Child elements are
// found without regard to case. A value that is present but is no number (or no
// Boolean) raises EConvertError naming the attribute and its element, which ends
// the load of the design.
#include "data/design_types.h"
#include "foundation/color_names.h"
#include "foundation/dn_records.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "platform/xml_tree.h"
#include "resources/en_raster_tools.h"

#include <QString>

#include <memory>

namespace wm {

// ---- Records -------------------------------------------------------------------

// The pen of a design item. A default-constructed pen is MakePen(): solid, black,
// width 0, straight.
struct TldPen {
    TPenStyle Style = psSolid;
    TColor Color = 0;
    int Width = 0; // pixels
    double WaveAmp = 0.0; // 0 is a straight line

    bool IsWavy() const { return WaveAmp > 0; }
    // The shared line-style record with the same four values.
    LType AsLine() const;
    void MakePen();
    void MakePen(TPenStyle aStyle, TColor aColor, int aWidth, double aWavAmp);
};

// The brush of a design item; a default-constructed brush is solid black.
struct TldBrush {
    TBrushStyle Style = bsSolid;
    TColor Color = 0;
};

// One row of a pattern legend.
struct TPatLegend {
    bool Border = false;
    Pattern_Rec PatRec;
    int Percent = 0; // width of the pattern sample in percent of the row's sample box
    QString Caption;
};

// One row of a symbol legend.
struct TSymLegend {
    TSymbolRec Sym;
    QString Caption;
};

// A set of text-box options: bit n for the option of ordinal n.
using TNoteOptionSet = unsigned;
constexpr TNoteOptionSet NoteOptionBit(TNoteOptions option) { return 1u << unsigned(option); }
constexpr bool HasNoteOption(TNoteOptionSet set, TNoteOptions option) { return (set & NoteOptionBit(option)) != 0; }

// The names under which the records' free-routine forms are known.
inline LType PenToLineType(const TldPen &pen) { return pen.AsLine(); }
inline void ClearPen(TldPen &pen) { pen.MakePen(); }

// ---- Value conversions of the stored texts ----------------------------------------

// Each reads the text of an attribute or element; `what` names where it came from
// for the message ("attribute \"Width\" of element \"PEN\""). Raise EConvertError
// when the text is not of the kind.
int XmlTextToInt(const QString &text, const QString &what);
double XmlTextToFloat(const QString &text, const QString &what);
// "true" and "false" in any case, or a number where 0 is false.
bool XmlTextToBool(const QString &text, const QString &what);

// ---- Colours, pens, brushes ---------------------------------------------------------

// "RED", "GREEN", "BLUE" from the low three bytes; the top byte is not stored.
void SaveColorToXML(TColor color, TXmlNode node);
// A missing attribute counts as 0; only the low byte of each is taken.
TColor LoadColorFromXML(const TXmlNode &node);

// "Width", "STYLE", "WavAmp", then a new child "COLOR".
void SavePenToXML(const TldPen &pen, TXmlNode node);
TldPen LoadPenFromXML(const TXmlNode &node);
// "STYLE" and a new child "COLOR". A missing style reads as bsClear.
void SaveBrushToXML(const TldBrush &brush, TXmlNode node);
TldBrush LoadBrushFromXML(const TXmlNode &node);

// ---- Fonts -------------------------------------------------------------------------

// A font's size in points and back, at the reference resolution of stored values
// (96 pixels per inch); a negative height is the em height.
int FontPointSize(const TCanvasFont &font);
void SetFontPointSize(TCanvasFont &font, int size);

// "NAME", "SIZE" (points), a new child "FONTSTYLE" with "Bold", "Italic",
// "Underline", "Strikeout", and a new child "COLOR".
void SaveFontToXML(const TCanvasFont &font, TXmlNode node);
// Name and size only when present; then every "COLOR" and "FONTSTYLE" child in
// order. Other font properties stay as they were.
void LoadFontFromXML(const TXmlNode &node, TCanvasFont &font);

// Bold 1, italic 2, underline 4; strike-out is not represented.
int FontStylesToInt(TFontStyles styles);
TFontStyles IntToFontStyles(int bits);
// The text in formatted-text tags: bold innermost, then italic, underline outermost.
QString AddStyleTags(const QString &text, int bits);

// ---- Location and text options -----------------------------------------------------

// "LEFT", "TOP", "RIGHT", "BOTTOM" and "LOCID".
void SaveRectToXML(const TRect &rect, TLocId locId, TXmlNode node);
// Integer coordinates, or (the older form) decimal inches in the invariant notation,
// thousands separators allowed, stored as thousandths. A missing edge raises
// Exception "LOCATION missing <NAME> coordinate"; a missing "LOCID" keeps locId.
// Returns true.
bool LoadRectFromXML(const TXmlNode &node, TRect &rect, TLocId &locId, bool integerCoords);

// "AutoSize", "AutoWarp", "CLIP", "Border", "Opaque".
void SaveTextOptionsToXML(TNoteOptionSet options, TXmlNode node);
// The options whose attribute is present and true.
TNoteOptionSet LoadTextOptionsFromXML(const TXmlNode &node);

// ---- Pictures ---------------------------------------------------------------------

// The picture as a BMP file in Base64, 76-character lines separated by CR LF, as the
// element's text (as one CDATA section when asked). An empty picture stores no text;
// one that cannot be written as BMP raises Exception rather than be dropped silently.
void SaveGraphicToXML(const TDibGraphic &graphic, TXmlNode node, bool asCData = false);
// The picture of the kind its decoded first bytes show; nullptr, without an error,
// when they show no known kind or the picture cannot be read.
std::unique_ptr<TDibGraphic> LoadGraphicFromXML(const TXmlNode &node);

// ---- Legend rows ------------------------------------------------------------------

// "Bitmap", then "Border", "INDEX", "FOREGROUND", "BACKGROUND" for a bitmapped symbol
// or "INDEX", "FOREGROUND" for a vector one; the caption is the element's text.
void SaveSymLegendToXML(const TSymLegend &legend, TXmlNode node);
// An element without attributes reads as vector symbol 1 in black.
TSymLegend LoadSymLegendFromXML(const TXmlNode &node);

// "Border", "INDEX", "DENSITY", "Width", "BACKGROUND", "FOREGROUND", "PATWIDTH"; the
// caption is the element's text.
void SavePatLegendToXML(const TPatLegend &legend, TXmlNode node);
// An element without attributes reads with the border on, pattern 0, size 0, 100 percent.
TPatLegend LoadPatLegendFromXML(const TXmlNode &node);

} // namespace wm
