/*
 * Turns a small HTML subset into a flat list of text runs and line breaks, wraps it to a maximum
 * width and measures the result. ParseHtml reads character by character: text gathers in
 * CurFormat, and flush moves that run into fDoc whenever a tag is about to change the font or
 * start a line. Containers save the current font on a linked stack, and their closing tags restore
 * it. Widths come from the renderer's measurer, and both addChar, while wrapping, and
 * measureLines, at the end, depend on them. Malformed tags, attributes or colours throw, and
 * ParseHtml then releases its working state and rethrows.
 */
#include "foundation/dn_html_parser.h"

#include "foundation/dn_html_render.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "platform/screen_metrics.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace wm {

namespace {

// Marks a run whose width has not been measured yet. It is also the highest value saturate16 can
// return, so a run that wide never counts as measured.
constexpr quint16 kUnknownWidth = 0xFFFF;

// Widths and heights are kept in 16 bits: too large a value stays at the top
// instead of wrapping round.
quint16 saturate16(qint64 value) { return quint16(std::clamp<qint64>(value, 0, 0xFFFF)); }

int sign(int value) { return (value > 0) - (value < 0); }

// The tag names, in table order.
const char *const kTagNames[] = {"b", "body", "br", "del", "div", "em", "font", "head", "html",
                                 "i", "p",    "span", "strong", "sub", "sup", "u", "ins"};

// The order must match kTagNames entry for entry, because lookUpTag casts the table index to this
// type. tgUnknown stays last, outside the table.
enum TTag { tgB, tgBody, tgBr, tgDel, tgDiv, tgEm, tgFont, tgHead, tgHtml,
            tgI, tgP, tgSpan, tgStrong, tgSub, tgSup, tgU, tgIns, tgUnknown };

TTag lookUpTag(const QString &name)
{
    for (int i = 0; i < int(std::size(kTagNames)); ++i)
        if (name.compare(QLatin1String(kTagNames[i]), Qt::CaseInsensitive) == 0)
            return TTag(i);
    return tgUnknown;
}

// A character entity without its "&" and ";". Code is a single UTF-16 unit, so a character above
// 0xFFFF does not fit in this table.
struct TNamedEntity {
    const char *Name;
    char16_t Code;
};

// Names are compared without regard to case. readEntity accepts at most six characters between "&"
// and ";", which "frac14" just fits; a longer name added here would never be decoded.
// IsHtmlEntityName reads the same table, so a new entry also changes what EscapeUnknownTags keeps.
const TNamedEntity kEntities[] = {
    {"lt", 60},      {"gt", 62},      {"amp", 38},     {"quot", 34},    {"nbsp", 160},
    {"cent", 162},   {"pound", 163},  {"yen", 165},    {"copy", 169},   {"frac14", 188},
    {"frac12", 189}, {"frac34", 190}, {"reg", 174},    {"euro", 8364},  {"trade", 8482},
};

struct TNamedColor {
    const char *Name;
    quint32 Rgb; // 0xRRGGBB as CSS writes it
};

const TNamedColor kColorNames[] = {
    {"snow", 0xFFFAFA}, {"floralwhite", 0xFFFAF0}, {"lavenderblush", 0xFFF0F5}, {"oldlace", 0xFDF5E6},
    {"ivory", 0xFFFFF0}, {"cornsilk", 0xFFF8DC}, {"beige", 0xF5F5DC}, {"antiquewhite", 0xFAEBD7},
    {"wheat", 0xF5DEB3}, {"aliceblue", 0xF0F8FF}, {"ghostwhite", 0xF8F8FF}, {"lavender", 0xE6E6FA},
    {"seashell", 0xFFF5EE}, {"lightyellow", 0xFFFFE0}, {"papayawhip", 0xFFEFD5}, {"navajowhite", 0xFFDEAD},
    {"moccasin", 0xFFE4B5}, {"burlywood", 0xDEB887}, {"azure", 0xF0FFFF}, {"mintcream", 0xF5FFFA},
    {"honeydew", 0xF0FFF0}, {"linen", 0xFAF0E6}, {"lemonchiffon", 0xFFFACD}, {"blanchedalmond", 0xFFEBCD},
    {"bisque", 0xFFE4C4}, {"peachpuff", 0xFFDAB9}, {"tan", 0xD2B48C}, {"yellow", 0xFFFF00},
    {"darkorange", 0xFF8C00}, {"red", 0xFF0000}, {"darkred", 0x8B0000}, {"maroon", 0x800000},
    {"indianred", 0xCD5C5C}, {"salmon", 0xFA8072}, {"coral", 0xFF7F50}, {"gold", 0xFFD700},
    {"tomato", 0xFF6347}, {"crimson", 0xDC143C}, {"brown", 0xA52A2A}, {"chocolate", 0xD2691E},
    {"sandybrown", 0xF4A460}, {"lightsalmon", 0xFFA07A}, {"lightcoral", 0xF08080}, {"orange", 0xFFA500},
    {"orangered", 0xFF4500}, {"firebrick", 0xB22222}, {"saddlebrown", 0x8B4513}, {"sienna", 0xA0522D},
    {"peru", 0xCD853F}, {"darksalmon", 0xE9967A}, {"rosybrown", 0xBC8F8F}, {"palegoldenrod", 0xEEE8AA},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"olive", 0x808000}, {"forestgreen", 0x228B22},
    {"greenyellow", 0xADFF2F}, {"chartreuse", 0x7FFF00}, {"lightgreen", 0x90EE90}, {"aquamarine", 0x7FFFD4},
    {"seagreen", 0x2E8B57}, {"goldenrod", 0xDAA520}, {"khaki", 0xF0E68C}, {"olivedrab", 0x6B8E23},
    {"green", 0x008000}, {"yellowgreen", 0x9ACD32}, {"lawngreen", 0x7CFC00}, {"palegreen", 0x98FB98},
    {"mediumaquamarine", 0x66CDAA}, {"mediumseagreen", 0x3CB371}, {"darkgoldenrod", 0xB8860B},
    {"darkkhaki", 0xBDB76B}, {"darkolivegreen", 0x556B2F}, {"darkgreen", 0x006400}, {"limegreen", 0x32CD32},
    {"lime", 0x00FF00}, {"springgreen", 0x00FF7F}, {"mediumspringgreen", 0x00FA9A},
    {"darkseagreen", 0x8FBC8F}, {"lightseagreen", 0x20B2AA}, {"paleturquoise", 0xAFEEEE},
    {"lightcyan", 0xE0FFFF}, {"lightblue", 0xADD8E6}, {"lightskyblue", 0x87CEFA},
    {"cornflowerblue", 0x6495ED}, {"darkblue", 0x00008B}, {"indigo", 0x4B0082},
    {"mediumturquoise", 0x48D1CC}, {"turquoise", 0x40E0D0}, {"cyan", 0x00FFFF}, {"powderblue", 0xB0E0E6},
    {"skyblue", 0x87CEEB}, {"royalblue", 0x4169E1}, {"mediumblue", 0x0000CD}, {"midnightblue", 0x191970},
    {"darkturquoise", 0x00CED1}, {"cadetblue", 0x5F9EA0}, {"darkcyan", 0x008B8B}, {"teal", 0x008080},
    {"deepskyblue", 0x00BFFF}, {"dodgerblue", 0x1E90FF}, {"blue", 0x0000FF}, {"navy", 0x000080},
    {"darkviolet", 0x9400D3}, {"darkorchid", 0x9932CC}, {"magenta", 0xFF00FF}, {"darkmagenta", 0x8B008B},
    {"mediumvioletred", 0xC71585}, {"palevioletred", 0xDB7093}, {"blueviolet", 0x8A2BE2},
    {"mediumorchid", 0xBA55D3}, {"mediumpurple", 0x9370DB}, {"purple", 0x800080}, {"deeppink", 0xFF1493},
    {"lightpink", 0xFFB6C1}, {"violet", 0xEE82EE}, {"orchid", 0xDA70D6}, {"plum", 0xDDA0DD},
    {"thistle", 0xD8BFD8}, {"hotpink", 0xFF69B4}, {"pink", 0xFFC0CB}, {"lightsteelblue", 0xB0C4DE},
    {"mediumslateblue", 0x7B68EE}, {"lightslategray", 0x778899}, {"white", 0xFFFFFF},
    {"lightgrey", 0xD3D3D3}, {"gray", 0x808080}, {"steelblue", 0x4682B4}, {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090}, {"whitesmoke", 0xF5F5F5}, {"silver", 0xC0C0C0}, {"dimgray", 0x696969},
    {"mistyrose", 0xFFE4E1}, {"darkslateblue", 0x483D8B}, {"darkslategray", 0x2F4F4F},
    {"gainsboro", 0xDCDCDC}, {"darkgray", 0xA9A9A9}, {"black", 0x000000},
};
static_assert(std::size(kColorNames) == 138);

// Puts red in the lowest byte, the reverse of the table's order: orange, 0xFFA500 in the table,
// becomes 0x00A5FF.
TColor rgbColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }


bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// The characters after which a word without blanks may be broken.
bool isBreakChar(QChar c) { return QStringView(u"*+-/<=>\\_|").contains(c); }

// The marks that belong to the word before them: no line may start with one that
// follows that word without a blank.
bool isClosingPunctuation(QChar c) { return QStringView(u",.;:!?)]").contains(c); }

[[noreturn]] void parseError(const char *message) { throw Exception(QString::fromLatin1(message)); }

using TAttrPairs = std::vector<std::pair<QString, QString>>;

// The attributes of a tag, the text after its first blank, as name=value pairs
// in lower case. "face", "size" and "align" are recorded under their style
// property names; a "style" attribute gives its properties as pairs of their own.
TAttrPairs readAttributes(const QString &text)
{
    // A state machine in which collected grows until terminator arrives, and the state then says
    // whether a name or a value has just ended. For color="red" the name ends at "=", the opening
    // quote becomes the next terminator, and the closing quote stores the pair color, red.
    enum { stName, stValue, stPropName, stPropValue };
    TAttrPairs pairs;
    int state = stName;
    QChar nameTerminator = QLatin1Char('=');
    QChar terminator = nameTerminator;
    QString collected;
    QString name;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Used after "=" and ":", where a value has to follow. A tag that ends there, such as one with
    // a bare "color=", throws.
    auto skipBlanks = [&] {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (i >= n)
            throw Exception(QStringLiteral("Parsing error for ") + QStringLiteral("end of string"));
    };
    while (i < n) {
        const QChar c = text[i++];
        if (c != terminator) {
            collected += c;
            continue;
        }
        switch (state) {
        case stName: {
            const QString attr = collected.toLower();
            collected.clear();
            if (attr == QLatin1String("style")) {
                state = stPropName;
                terminator = QLatin1Char(':');
            } else if (attr == QLatin1String("color")) {
                state = stValue;
                name = attr;
            } else if (attr == QLatin1String("face")) {
                state = stValue;
                name = QStringLiteral("font-family");
            } else if (attr == QLatin1String("size")) {
                state = stValue;
                name = QStringLiteral("font-size");
            } else if (attr == QLatin1String("align")) {
                state = stValue;
                name = QStringLiteral("text-align");
            } else {
                // An unknown attribute ends the reading of names at "=".
                name.clear();
                nameTerminator = QLatin1Char(':');
                terminator = nameTerminator;
            }
            skipBlanks();
            if (state == stValue) {
                if (isQuote(text[i]))
                    terminator = text[i++];
                else
                    terminator = QLatin1Char(' ');
            } else {
                // After "style=" the next character is taken for the opening quote and stepped
                // over, so the first property name starts clean.
                ++i;
            }
            break;
        }
        case stValue: {
            pairs.push_back({name, collected.toLower()});
            collected.clear();
            name.clear();
            const bool quoted = terminator != QLatin1Char(' ');
            state = stName;
            terminator = nameTerminator;
            // The closing quote has just been consumed; this also steps over the blank after it,
            // which would otherwise become part of the next attribute's name.
            if (quoted && i < n)
                ++i;
            break;
        }
        case stPropName:
            name = collected.toLower();
            collected.clear();
            skipBlanks();
            if (isQuote(text[i])) {
                terminator = text[i++];
            } else {
                terminator = QLatin1Char(';');
            }
            state = stPropValue;
            break;
        case stPropValue:
            pairs.push_back({name, collected.toLower()});
            collected.clear();
            name.clear();
            state = stPropName;
            terminator = QLatin1Char(':');
            // Passes the separators, and the closing quote of the style attribute, so that the
            // next property name has no stray characters in front.
            while (i < n && (text[i] == QLatin1Char(';') || text[i] == QLatin1Char(' ') || isQuote(text[i])))
                ++i;
            break;
        }
    }
    // The last value often has no terminator after it. In style="color:red" the loop ends with
    // red" still collected, and dropping the quote gives the pair color, red. A last word without
    // "=" is stored as a value too, normally under an empty name, which openContainer matches with
    // nothing.
    if (!collected.isEmpty()) {
        if (isQuote(collected.back()))
            collected.chop(1);
        pairs.push_back({name, collected.toLower()});
    }
    return pairs;
}

} // namespace

// Accepts "#RRGGBB", "rgb(r,g,b)" with a lower-case "rgb", or a name from kColorNames in any case.
// A bad hexadecimal digit or an unknown name throws; fallBack is returned only when an rgb value
// ends before its third number is closed.
TColor HtmlColorValue(const QString &value, TColor fallBack)
{
    if (value.size() == 7 && value[0] == QLatin1Char('#')) {
        int parts[3];
        for (int k = 0; k < 3; ++k) {
            const int hi = HexDigitValue(value[1 + 2 * k]);
            const int lo = HexDigitValue(value[2 + 2 * k]);
            if (hi < 0 || lo < 0)
                parseError("Invalid Color string");
            parts[k] = hi * 16 + lo;
        }
        return rgbColor(parts[0], parts[1], parts[2]);
    }
    if (value.size() >= 6 && value.startsWith(QLatin1String("rgb"))) {
        const QString rest = value.mid(4).trimmed();
        int parts[3];
        int count = 0;
        QString digits;
        // Each non-digit closes a number, so the final ")" is what completes blue:
        // "rgb(255,128,0)" gives 255, 128 and 0, while "rgb(255,128,0" gives fallBack. Numbers
        // wrap at 256, so 300 becomes 44.
        for (const QChar c : rest) {
            if (isAsciiDigit(c)) {
                digits += c;
                continue;
            }
            parts[count++] = StrToInt(digits) % 256;
            digits.clear();
            if (count == 3)
                return rgbColor(parts[0], parts[1], parts[2]);
        }
        return fallBack;
    }
    for (const TNamedColor &named : kColorNames) {
        if (value.compare(QLatin1String(named.Name), Qt::CaseInsensitive) == 0)
            return rgbColor(int(named.Rgb >> 16), int((named.Rgb >> 8) & 0xFF), int(named.Rgb & 0xFF));
    }
    parseError("Invalid Color string");
}

// --- Measuring -------------------------------------------------------------

TFontMetricsMeasurer::TFontMetricsMeasurer() : device_(1, 1, QImage::Format_RGB32)
{
    // Gives the one-pixel image the screen's resolution, so that fonts measured against it scale
    // as they do on screen. At 96 pixels per inch, 96 / 0.0254 rounds to 3780 dots per metre.
    const int dotsPerMeter = int(Round(ScreenMetrics().PixelsPerInch / 0.0254));
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

// Keeps the metrics of the last font only, which suits wrapping, where the same run is measured
// after each added character. The returned reference is good until a call with another name,
// height or style replaces the metrics.
const QFontMetrics &TFontMetricsMeasurer::select(const QString &fontName, int fontHeight, TFontStyles style)
{
    const QString key = fontName + QLatin1Char('/') + QString::number(fontHeight) + QLatin1Char('/')
                        + QString::number(style);
    if (!metrics_ || key != key_) {
        TCanvasFont font;
        font.Name = fontName;
        font.Height = fontHeight;
        font.Style = style;
        metrics_.emplace(MakeQFont(font), &device_);
        key_ = key;
    }
    return *metrics_;
}

int TFontMetricsMeasurer::TextWidth(const QString &fontName, int fontHeight, TFontStyles style, const QString &text)
{
    return select(fontName, fontHeight, style).horizontalAdvance(text);
}

THtmlFontMetrics TFontMetricsMeasurer::FontMetrics(const QString &fontName, int fontHeight, TFontStyles style)
{
    const QFontMetrics &metrics = select(fontName, fontHeight, style);
    return {metrics.height(), metrics.descent()};
}

// --- Items -----------------------------------------------------------------

TStrFormat::TStrFormat(THtmlParser *owner) : fOwner(owner) {}

// The cached width belongs to the old text and has to be dropped with it. Code that changes fText
// directly, as addChar does, must reset fTWidth itself.
void TStrFormat::SetText(const QString &text)
{
    fText = text;
    fTWidth = kUnknownWidth;
}

// Subscript and superscript are drawn two units smaller. Heights may be negative, so the step goes
// towards zero: -16 becomes -14 and 16 becomes 14.
int TStrFormat::ScriptFontHeight() const
{
    if (IsSub() || IsSuper())
        return FontHeight - 2 * sign(FontHeight);
    return FontHeight;
}

THtmlFontMetrics TStrFormat::measureFont() const
{
    if (!fOwner || !fOwner->fRender)
        return {};
    return fOwner->fRender->Measurer().FontMetrics(fFontRef, ScriptFontHeight(), FontStyle);
}

// Measures on first use and caches the result; breaks have no width. The font fields are not
// watched, so they have to be final before the first call.
int TStrFormat::GetWidth()
{
    if (fItemType != hitChar)
        return 0;
    if (fTWidth != kUnknownWidth)
        return fTWidth;
    // Without a renderer nothing can be measured: the width is stored as 0 and stays so until the
    // text changes.
    if (!fOwner || !fOwner->fRender) {
        fTWidth = 0;
        return 0;
    }
    const qint64 width =
        qint64(fOwner->fRender->Measurer().TextWidth(fFontRef, ScriptFontHeight(), FontStyle, fText)) + 1;
    // A width at the 16-bit limit reads as unknown and is measured again: the
    // answer stays right, only slower, for a run wider than any page.
    fTWidth = saturate16(width);
    return fTWidth;
}

// Returns the font height plus the parser's line gap, and hands back the font's descent through
// BaseLine. Both are 0 without a renderer.
int TStrFormat::GetHeight(int &BaseLine)
{
    BaseLine = 0;
    if (!fOwner || !fOwner->fRender)
        return 0;
    const THtmlFontMetrics metrics = measureFont();
    BaseLine = metrics.Descent;
    return std::abs(metrics.Height) + fOwner->fLineGap;
}

// Copies the font only, not the text or the item type. flush and addChar rely on this to start an
// empty run that looks like the one before it.
void TStrFormat::Assign(const TStrFormat &fmt)
{
    static_cast<THtmlRunFont &>(*this) = fmt;
    fFontRef = fmt.fFontRef;
}

TBreakFormat::TBreakFormat(THtmlParser *owner) : TStrFormat(owner) { fItemType = hitBreak; }

// A paragraph break is as high as the line spacing, if positive, plus the gap. For other breaks
// the spacing is a minimum: with spacing 20 and an empty line in a font 15 high the result is 20
// plus the gap.
int TBreakFormat::GetHeight(int &BaseLine)
{
    BaseLine = 0;
    if (!fOwner)
        return 0;
    const int spacing = fOwner->fLineSpacing;
    if (fItemType == hitPara)
        return (spacing > 0 ? spacing : 0) + fOwner->fLineGap;
    int height = 0;
    const TDoc &doc = fOwner->fDoc;
    const int index = fOwner->indexOf(this);
    // Only an empty line takes its height from the break's own font; otherwise
    // the runs after the break give the line its height.
    if (index >= 0 && (index == doc.Count() - 1 || doc.Items(index + 1)->ItemType() != hitChar)) {
        if (fOwner->fRender) {
            const THtmlFontMetrics metrics = measureFont();
            height = std::abs(metrics.Height);
            BaseLine = metrics.Descent;
        }
    }
    if (spacing != 0 && spacing >= height)
        height = spacing;
    return height + fOwner->fLineGap;
}

// The alignment is not taken from the source, so whoever creates a break sets it after this call.
void TBreakFormat::Assign(const TStrFormat &Source)
{
    TStrFormat::Assign(Source);
    fAlignment = 0;
}

// Lets a soft break carry on the alignment of the break that opened the current line. With no
// break before it, the parser's own Alignment applies.
void TBreakFormat::AssignBreakProps(const TBreakFormat *Source)
{
    if (Source)
        fAlignment = Source->fAlignment;
    else
        fAlignment = fOwner ? int(fOwner->Alignment) : 0;
}

// Saves a run's font under the tag that is about to change it; UpdateValues is the way back. The
// font name comes from fFontRef, the one used for measuring.
void TFontState::SetValues(const QString &aTag, const TStrFormat &StrFormat)
{
    Tag = aTag;
    static_cast<THtmlRunFont &>(*this) = StrFormat;
    FontName = StrFormat.fFontRef;
}

void TFontState::UpdateValues(TStrFormat &StrFormat) const
{
    static_cast<THtmlRunFont &>(StrFormat) = *this;
    // Both names of a run always hold the same font.
    StrFormat.fFontRef = FontName;
}

// Leaves pNext alone, so copying a state never changes the font stack.
void TFontState::Assign(const TFontState &aFont)
{
    Tag = aFont.Tag;
    static_cast<THtmlRunFont &>(*this) = aFont;
}

// --- Parser ----------------------------------------------------------------

THtmlParser::THtmlParser(THTMLRender *render) : fRender(render), DefFont(std::make_unique<TFontState>())
{
    QString name;
    int size = 0;
    TColor color = clBlack;
    TFontStyles style = 0;
    GetDefaultFont(name, size, color, style);
    DefaultFontName = name;
    // Converts points to pixels and stores them as a negative height: 10 points at 96 pixels per
    // inch is 960 / 72, rounded to 13, so -13.
    DefaultFontHeight = -MulDiv(size, ScreenMetrics().PixelsPerInch, 72);
    DefaultFontColor = color;
    DefaultFontStyle = style;
    DefaultFontBgColor = clNone;
}

THtmlParser::~THtmlParser() { cleanUp(); }

// Releases the working state of a parse, not its result: fDoc is kept. ParseHtml calls it before
// it starts, when it ends and when it fails.
void THtmlParser::cleanUp()
{
    CurFormat.reset();
    // One entry at a time: a deeply nested text must not recurse through the
    // whole stack when it is freed.
    while (pCurrentFont)
        pCurrentFont = std::move(pCurrentFont->pNext);
}

// Returns a null character at the end of the text. Callers stop on null, so a null character
// inside the text ends the reading in the same way.
QChar THtmlParser::readChar()
{
    if (fPosition >= fHtml.size()) {
        fPosition = int(fHtml.size()) + 1;
        return QChar(0);
    }
    return fHtml[fPosition++];
}

// While measureLines runs, fMeasureIndex names the item being measured, which saves a search
// through the document for each break. Otherwise the search goes backwards; -1 means the item is
// not in the document.
int THtmlParser::indexOf(const TStrFormat *item) const
{
    if (fMeasureIndex >= 0 && fMeasureIndex < fDoc.Count() && fDoc.Items(fMeasureIndex) == item)
        return fMeasureIndex;
    for (int i = fDoc.Count() - 1; i >= 0; --i)
        if (fDoc.Items(i) == item)
            return i;
    return -1;
}

// The cast holds because each item in fDoc that is not hitChar was created as a TBreakFormat. Keep
// it so when adding item types.
const TBreakFormat *THtmlParser::lastBreak() const
{
    for (int i = fDoc.Count() - 1; i >= 0; --i) {
        const TStrFormat *item = fDoc.Items(i);
        if (item->ItemType() != hitChar)
            return static_cast<const TBreakFormat *>(item);
    }
    return nullptr;
}

// Assign clears the alignment, so the new break is left-aligned until the caller sets something
// else. It is not in fDoc yet, and lastBreak does not see it.
std::unique_ptr<TBreakFormat> THtmlParser::newBreak(THTMLItemType type, const TStrFormat &attrs)
{
    auto item = std::make_unique<TBreakFormat>(this);
    item->Assign(attrs);
    item->fItemType = type;
    return item;
}

void THtmlParser::ParseHtml(const QString &html, int MaxWidth, bool AutoWrap)
{
    fPosition = 0;
    fHtml = html;
    fAutoWrap = AutoWrap;
    fMaxWidth = MaxWidth;
    fDoc.Clear();
    fTextSize = QSize(0, 0);
    InternalState = isBody;
    cleanUp();

    CurFormat = std::make_unique<TStrFormat>(this);
    CurFormat->FontHeight = DefaultFontHeight;
    CurFormat->FontColor = DefaultFontColor;
    CurFormat->FontBgColor = DefaultFontBgColor;
    CurFormat->FontName = DefaultFontName;
    CurFormat->fFontRef = DefaultFontName;
    CurFormat->FontStyle = DefaultFontStyle;
    CurFormat->SubScrpt = 0;
    // Has to follow the setup of CurFormat, since popFont falls back on this copy when a closing
    // tag matches nothing on the stack.
    DefFont->SetValues(QStringLiteral("default"), *CurFormat);

    try {
        for (;;) {
            const QChar c = readChar();
            if (c.isNull())
                break;
            if (c == QLatin1Char('<')) {
                readTag();
            } else if (c == QLatin1Char('&')) {
                readEntity();
            } else if (c.isHighSurrogate() && fPosition < fHtml.size() && fHtml[fPosition].isLowSurrogate()) {
                // A pair is one character: word wrap must not split it.
                QString pair(c);
                pair += readChar();
                addChar(pair);
            } else {
                addChar(QString(c));
            }
        }
        // The last run has no tag after it to push it into the document.
        flush();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();

    // Makes each line start with a break, which carries the line's alignment and size. "Hello<br>"
    // becomes a paragraph break, the run and the break. It is inserted after parsing, so breaks
    // created earlier did not take their alignment from it.
    if (!fDoc.IsEmpty() && fDoc.Items(0)->ItemType() != hitPara) {
        auto lead = std::make_unique<TBreakFormat>(this);
        lead->fItemType = hitPara;
        lead->FontColor = clBlack;
        lead->fAlignment = int(Alignment);
        fDoc.Insert(0, std::move(lead));
    }
    measureLines();
}

// Reads up to the first ">", even one inside quotes, and throws if none follows. The name ends at
// the first blank, so "br/" is not "br" and is ignored as unknown.
void THtmlParser::readTag()
{
    QChar c = readChar();
    bool closing = false;
    if (c == QLatin1Char('/')) {
        closing = true;
        c = readChar();
    }
    QString tagText;
    while (c != QLatin1Char('>')) {
        if (c.isNull())
            parseError("Missing '>' to close tag");
        tagText += c;
        c = readChar();
    }
    const qsizetype blank = tagText.indexOf(QLatin1Char(' '));
    const QString name = blank < 0 ? tagText : tagText.left(blank);
    TAttrPairs pairs;
    // Attributes are read before the tag is looked up, so a malformed one throws even in a tag
    // that would be ignored.
    if (blank >= 0)
        pairs = readAttributes(tagText.mid(blank + 1));

    const TTag tag = lookUpTag(name);
    if (tag == tgUnknown)
        return;
    // Only a body tag leaves the head state, so in a text that opens with "<html>" formatting tags
    // count from "<body>" onwards.
    if (InternalState == isHead && tag != tgBody && tag != tgHead && tag != tgHtml)
        return;

    // The flush comes first so that text already collected keeps its old style. Styles are bits,
    // not a nesting count: in "<b><b>x</b>y" the single closing tag already ends bold for "y".
    auto setStyle = [&](TFontStyles bit) {
        flush();
        if (closing)
            CurFormat->FontStyle &= ~bit;
        else
            CurFormat->FontStyle |= bit;
    };
    switch (tag) {
    case tgB:
    case tgStrong: setStyle(fsBold); break;
    case tgI:
    case tgEm: setStyle(fsItalic); break;
    case tgU:
    case tgIns: setStyle(fsUnderline); break;
    case tgDel: setStyle(fsStrikeOut); break;
    case tgSub:
    case tgSup:
        flush();
        // 0 is normal text, 1 subscript and 2 superscript. Either closing tag returns to normal.
        CurFormat->SubScrpt = closing ? 0 : (tag == tgSub ? 1 : 2);
        break;
    case tgBr: {
        flush();
        auto item = newBreak(hitBreak, *CurFormat);
        const TBreakFormat *previous = lastBreak();
        // A line break keeps the alignment of the line it ends; before any other break it is
        // left-aligned.
        item->fAlignment = previous ? previous->fAlignment : 0;
        fDoc.Add(std::move(item));
        break;
    }
    case tgFont:
    case tgSpan:
    case tgP:
    case tgDiv: {
        // openContainer and closeContainer compare with lower-case names, while the tag may be
        // written in any case.
        const QString lowerName = name.toLower();
        if (closing)
            closeContainer(lowerName);
        else
            openContainer(lowerName, pairs);
        break;
    }
    case tgBody: InternalState = isBody; break;
    case tgHead:
    case tgHtml: InternalState = isHead; break;
    case tgUnknown: break;
    }
}

// Saves the font as it was before the tag, then applies the attributes to CurFormat. Only a colour
// and, for "p" and "div", an alignment have an effect here; other pairs are passed over. Alignment
// is not inherited from an outer paragraph.
void THtmlParser::openContainer(const QString &tag, const TAttrList &attrs)
{
    auto state = std::make_unique<TFontState>();
    state->SetValues(tag, *CurFormat);
    state->pNext = std::move(pCurrentFont);
    pCurrentFont = std::move(state);
    flush();
    const bool paragraph = tag == QLatin1String("p") || tag == QLatin1String("div");
    int alignment = 0;
    for (const auto &[attrName, value] : attrs) {
        if (attrName == QLatin1String("color")) {
            CurFormat->FontColor = HtmlColorValue(value, DefaultFontColor);
        } else if (attrName == QLatin1String("text-align") && paragraph) {
            if (value == QLatin1String("center"))
                alignment = 1;
            else if (value == QLatin1String("right"))
                alignment = 2;
            else
                alignment = 0;
        }
    }
    // Added after the attributes are applied, so the break itself carries the new colour.
    if (paragraph) {
        auto item = newBreak(hitPara, *CurFormat);
        item->fAlignment = alignment;
        fDoc.Add(std::move(item));
    }
}

// The order matters: the text inside the container is flushed with its own font, then the outer
// font is restored, and the closing break is created with that outer font.
void THtmlParser::closeContainer(const QString &tag)
{
    flush();
    popFont(tag);
    if (tag == QLatin1String("p") || tag == QLatin1String("div")) {
        auto item = newBreak(hitPara, *CurFormat);
        item->fAlignment = 0;
        item->fIsParE = true;
        fDoc.Add(std::move(item));
    }
}

// Restores the font saved by the nearest open tag of this name and drops the entries above it, so
// in "<font><span>x</font>" the span is closed as well. Without a match the default font returns
// and the stack stays as it is. A closing tag on an empty stack throws.
void THtmlParser::popFont(const QString &tag)
{
    if (!pCurrentFont)
        parseError("Font Stack underflow error");
    const TFontState *entry = pCurrentFont.get();
    while (entry && entry->Tag.compare(tag, Qt::CaseInsensitive) != 0)
        entry = entry->pNext.get();
    if (!entry) {
        DefFont->UpdateValues(*CurFormat);
        return;
    }
    // entry stays valid during this loop because only entries above it are released; its values
    // are read before it goes too.
    while (pCurrentFont.get() != entry)
        pCurrentFont = std::move(pCurrentFont->pNext);
    entry->UpdateValues(*CurFormat);
    pCurrentFont = std::move(pCurrentFont->pNext);
}

// Takes the name without "&" and ";". The text conversions use it to tell which entities the
// parser will decode.
bool IsHtmlEntityName(QStringView name)
{
    for (const TNamedEntity &entity : kEntities)
        if (name.compare(QLatin1String(entity.Name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void THtmlParser::readEntity()
{
    const int amp = fPosition - 1; // the "&" just read
    const qsizetype semi = fHtml.indexOf(QLatin1Char(';'), amp);
    // The ";" must come within seven characters of the "&"; otherwise the "&" is plain text.
    // "&#x20AC;" just fits, while "&#x1F600;" is shown as written.
    if (semi < 0 || semi - amp >= 8) {
        addChar(QStringLiteral("&"));
        return;
    }
    const QString name = fHtml.mid(amp + 1, semi - amp - 1);
    if (name.size() <= 1)
        return; // the name and ";" are read on as text
    if (name[0] == QLatin1Char('#')) {
        qint32 code = 0;
        // StrToInt reads the "$" prefix as hexadecimal, so "#x20AC" and "#8364" both give the euro
        // sign.
        if (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
            code = StrToInt(QLatin1Char('$') + name.mid(2, 4));
        else
            code = StrToInt(name.mid(1, 6));
        // Codes that name no character become the replacement character rather
        // than an invalid one.
        if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        const char32_t character = char32_t(code);
        addChar(QString::fromUcs4(&character, 1));
    } else {
        // The character goes straight into the run, so a decoded "<" never opens a tag. A name not
        // in the table adds nothing, and the text up to its ";" is skipped.
        for (const TNamedEntity &entity : kEntities) {
            if (name.compare(QLatin1String(entity.Name), Qt::CaseInsensitive) == 0) {
                addChar(QString(QChar(entity.Code)));
                break;
            }
        }
    }
    fPosition = int(semi) + 1;
}

// Appends one character, which may be a surrogate pair, and wraps the line once it grows too wide.
// Line feeds, carriage returns and nulls are dropped, also when they come from an entity.
void THtmlParser::addChar(const QString &ch)
{
    if (ch.size() == 1) {
        const char16_t u = ch[0].unicode();
        if (u == 10 || u == 13 || u == 0)
            return;
    }
    CurFormat->fText += ch;
    CurFormat->fTWidth = kUnknownWidth;
    if (!fAutoWrap)
        return;

    // The line so far is the runs back to the last break plus the run still being collected.
    qint64 lineWidth = 0;
    for (int i = fDoc.Count() - 1; i >= 0 && fDoc.Items(i)->ItemType() == hitChar; --i)
        lineWidth += fDoc.Items(i)->GetWidth();
    lineWidth += CurFormat->GetWidth();
    if (lineWidth <= fMaxWidth)
        return;

    const QString text = CurFormat->fText;
    // Breaks after the last blank of the current run, or else after its last break character. If
    // "the red appl" is too wide, "the red " stays and "appl" moves to the next line.
    qsizetype breakAt = text.lastIndexOf(QLatin1Char(' '));
    if (breakAt < 0) {
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (isBreakChar(text[i])) {
                breakAt = i;
                break;
            }
        }
    }
    QString stays;
    QString moves;
    const TStrFormat *last = fDoc.Last();
    // Covers a mark that follows a word in another run, as in "<b>word</b>,". The word is moved
    // down together with the mark if an earlier blank allows it.
    if (breakAt < 0 && last && last->ItemType() == hitChar && isClosingPunctuation(text[0])
        && !last->Text().isEmpty() && last->Text().back() != QLatin1Char(' ')) {
        // The whole run would move and a line would start with the mark.
        if (breakBeforeAttachedWord())
            return;
        // No blank to break at: the marks stay at the end of this line.
        qsizetype marks = 0;
        // Only the leading marks stay: ",x" leaves "," on this line and moves "x", while ",."
        // stays whole and the next line starts empty.
        while (marks < text.size() && isClosingPunctuation(text[marks]))
            ++marks;
        breakAt = marks - 1;
    }
    // The run already starts its line, so moving all of it would gain nothing. The word is cut
    // before the character that no longer fits.
    if (breakAt < 0 && last && last->ItemType() != hitChar) {
        stays = text.left(text.size() - ch.size());
        moves = ch;
    } else {
        // Without a break point (breakAt -1) the whole run moves.
        stays = text.left(breakAt + 1);
        moves = text.mid(breakAt + 1);
    }

    // Both the next run and the soft break copy their font from CurFormat, so they have to be
    // created before it is moved into the document.
    auto next = std::make_unique<TStrFormat>(this);
    next->Assign(*CurFormat);
    next->SetText(moves);
    auto soft = newBreak(hitSoftBreak, *CurFormat);
    soft->AssignBreakProps(lastBreak());
    if (!stays.isEmpty()) {
        CurFormat->SetText(stays);
        fDoc.Add(std::move(CurFormat));
    }
    fDoc.Add(std::move(soft));
    CurFormat = std::move(next);
}

// Looks back through the runs of the current line for the last blank and puts a soft break after
// it. With "see the word" in the document and "," being collected, "see the " stays and "word"
// starts the new line, ahead of the comma. Returns false, with nothing changed, when the line has
// no blank.
bool THtmlParser::breakBeforeAttachedWord()
{
    for (int i = fDoc.Count() - 1; i >= 0 && fDoc.Items(i)->ItemType() == hitChar; --i) {
        TStrFormat *item = fDoc.Items(i);
        const qsizetype blank = item->Text().lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        auto soft = newBreak(hitSoftBreak, *item);
        soft->AssignBreakProps(lastBreak());
        const QString word = item->Text().mid(blank + 1);
        // With the blank at the end of the run there is nothing to split; the runs after it form
        // the new line. The caller has checked that the last run does not end in a blank, so that
        // line is not empty.
        if (!word.isEmpty()) {
            auto moved = std::make_unique<TStrFormat>(this);
            moved->Assign(*item);
            moved->SetText(word);
            item->SetText(item->Text().left(blank + 1));
            fDoc.Insert(i + 1, std::move(moved));
        }
        // Inserted at the same index as the moved word, which pushes the word behind the break.
        fDoc.Insert(i + 1, std::move(soft));
        return true;
    }
    return false;
}

// Ends the current run and starts an empty one with the same font, so CurFormat is valid again on
// return. An empty run is discarded, which keeps adjacent tags from leaving empty items in the
// document.
void THtmlParser::flush()
{
    auto next = std::make_unique<TStrFormat>(this);
    next->Assign(*CurFormat);
    if (CurFormat->ItemType() != hitChar || !CurFormat->fText.isEmpty())
        fDoc.Add(std::move(CurFormat));
    CurFormat = std::move(next);
}

// Treats a break and the runs after it as one line. The line's total width and greatest height are
// stored in its first item, replacing that item's own size. With fewer than two items the size
// stays 0 by 0.
void THtmlParser::measureLines()
{
    const int last = fDoc.Count() - 1;
    int start = 0;
    int widest = 0;
    qint64 total = 0;
    // The last item is never measured: callers end the text with a line break,
    // which is then that item.
    while (start < last) {
        TStrFormat *first = fDoc.Items(start);
        qint64 lineWidth = 0;
        int lineHeight = std::numeric_limits<int>::min();
        int i = start;
        do {
            TStrFormat *item = fDoc.Items(i);
            // Has to be set before GetHeight, where a break looks up its own index to see what
            // follows it.
            fMeasureIndex = i;
            const int width = item->GetWidth();
            int baseLine = 0;
            int height = item->GetHeight(baseLine);
            if (item->ItemType() == hitChar) {
                // Shifted text needs extra room: a height of 12 becomes 15 for subscript and 20
                // for superscript.
                if (item->IsSub())
                    height += height / 4;
                else if (item->IsSuper())
                    height += height * 2 / 3;
            }
            item->fWidth = saturate16(width);
            item->fHeight = saturate16(height);
            lineWidth += width;
            lineHeight = std::max(lineHeight, height);
            ++i;
        } while (i < last && fDoc.Items(i)->ItemType() == hitChar);
        first->fWidth = saturate16(lineWidth);
        first->fHeight = saturate16(lineHeight);
        widest = std::max(widest, int(first->fWidth));
        // The gap is added once more for each line, on top of the one GetHeight has already
        // included.
        total += qint64(first->fHeight) + fLineGap;
        start = i;
    }
    fMeasureIndex = -1;
    fTextSize = QSize(widest, int(std::clamp<qint64>(total, 0, std::numeric_limits<int>::max())));
}

} // namespace wm
