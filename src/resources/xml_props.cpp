/*
 * Saves and loads small property records on a single XML element, each Save routine paired with a
 * Load routine that relies on the same attribute names. Values go out through the write helpers
 * and come back through the read helpers, which give the caller's default for an absent attribute
 * and pass a present one to the XmlTextTo conversions. Larger groups reuse smaller ones: pens,
 * brushes and fonts keep their colour in a COLOR child, while pictures and legend captions are the
 * element's text, replaced by setNodeText. Nothing is remembered between calls.
 */
#include "resources/xml_props.h"

#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/format_settings.h"

#include <QBuffer>

#include <cmath>
#include <limits>

namespace wm {

namespace {

// Stored font sizes are points at this resolution, whatever the screen.
constexpr int kReferencePpi = 96;
constexpr int kBase64LineLength = 76;

// Supplies the origin phrase that the conversion errors put in parentheses after the rejected
// text.
QString where(const TXmlNode &node, const char *attribute)
{
    return QStringLiteral("attribute \"%1\" of element \"%2\"")
        .arg(QString::fromUtf8(attribute), XmlName(node));
}

pugi::xml_attribute attributeOf(const TXmlNode &node, const char *name) { return node.attribute(name); }

// Only an absent attribute gives def. One that is present goes to the conversion whatever its
// text, so a bad value raises instead of quietly becoming the default. readFloat and readBool keep
// the same rule.
int readInt(const TXmlNode &node, const char *name, int def)
{
    const pugi::xml_attribute a = attributeOf(node, name);
    return a ? XmlTextToInt(QString::fromUtf8(a.value()), where(node, name)) : def;
}

double readFloat(const TXmlNode &node, const char *name, double def)
{
    const pugi::xml_attribute a = attributeOf(node, name);
    return a ? XmlTextToFloat(QString::fromUtf8(a.value()), where(node, name)) : def;
}

bool readBool(const TXmlNode &node, const char *name, bool def)
{
    const pugi::xml_attribute a = attributeOf(node, name);
    return a ? XmlTextToBool(QString::fromUtf8(a.value()), where(node, name)) : def;
}

// The node is passed by value, but a pugixml node is a handle, so the attribute lands in the
// caller's tree. The 64-bit parameter lets signed and unsigned 32-bit values through unchanged.
void writeInt(TXmlNode node, const char *name, qint64 value) { XmlSetAttribute(node, name, QString::number(value)); }
void writeBool(TXmlNode node, const char *name, bool value) { XmlSetAttribute(node, name, XmlBoolToStr(value)); }
void writeFloat(TXmlNode node, const char *name, double value) { XmlSetAttribute(node, name, XmlFloat6(value)); }

// The element's text and CDATA go; the new text, when not empty, takes their place.
void setNodeText(TXmlNode node, const QString &text, bool asCData = false)
{
    for (TXmlNode child = node.first_child(); child;) {
        // The next sibling is fetched first, because remove_child destroys the child and its
        // links. Child elements are left in place.
        const TXmlNode next = child.next_sibling();
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            node.remove_child(child);
        child = next;
    }
    // The new text is appended after any remaining child elements. With empty text no text node is
    // made, so clearing and storing an empty string come to the same.
    const QByteArray bytes = XmlTextBytes(text);
    if (!bytes.isEmpty())
        node.append_child(asCData ? pugi::node_cdata : pugi::node_pcdata).set_value(bytes.constData());
}

// Breaks the Base64 text into lines with CR LF between them and none at the end. 57 bytes give 76
// characters and a single line; 58 bytes give 80, stored as 76 characters, CR LF and the last 4.
QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray plain = bytes.toBase64();
    QByteArray out;
    out.reserve(plain.size() + plain.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < plain.size(); i += kBase64LineLength) {
        if (i > 0)
            out.append("\r\n");
        out.append(plain.mid(i, kBase64LineLength));
    }
    return out;
}

// One edge of a location: an integer, or (older files) inches as thousandths.
int readEdge(const TXmlNode &node, const char *name, bool integerCoords)
{
    // Unlike the other readers this one has no default: a rectangle without one of its edges is
    // refused.
    const pugi::xml_attribute a = attributeOf(node, name);
    if (!a)
        throw Exception(QStringLiteral("LOCATION missing %1 coordinate").arg(QString::fromUtf8(name)));
    const QString text = QString::fromUtf8(a.value());
    if (integerCoords)
        return XmlTextToInt(text, where(node, name));
    double inches = 0;
    // Parsed with fixed US settings, so the result does not depend on the user's locale.
    if (!TryStrToFloatClean(text, inches, USFormatSettings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value (%2)")
                                .arg(text, where(node, name)));
    // 8.5 inches become 8500.
    const double thousandths = inches * 1000.0;
    // The check must come before the conversion to int, since converting a double that is not
    // finite or does not fit is undefined behaviour.
    if (!std::isfinite(thousandths) || std::fabs(thousandths) > double(std::numeric_limits<int>::max()))
        throw EConvertError(QStringLiteral("'%1' is out of the range of a location (%2)").arg(text, where(node, name)));
    return int(Round(thousandths));
}

} // namespace

// ---- Records -------------------------------------------------------------------

LType TldPen::AsLine() const { return MakeLType(Color, Width, Style, WaveAmp); }

void TldPen::MakePen() { MakePen(psSolid, 0, 0, 0.0); }

void TldPen::MakePen(TPenStyle aStyle, TColor aColor, int aWidth, double aWavAmp)
{
    Style = aStyle;
    Color = aColor;
    Width = aWidth;
    WaveAmp = aWavAmp;
}

// ---- Value conversions -----------------------------------------------------------

int XmlTextToInt(const QString &text, const QString &what)
{
    qint32 value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value (%2)").arg(text, what));
    return value;
}

double XmlTextToFloat(const QString &text, const QString &what)
{
    double value = 0;
    if (!XmlStrToFloat(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value (%2)").arg(text, what));
    return value;
}

// The words are tried before the number, on trimmed text, so " TRUE " is true, "0" is false and
// "2" is true. The error message quotes the text untrimmed.
bool XmlTextToBool(const QString &text, const QString &what)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double number = 0;
    if (XmlStrToFloat(t, number))
        return number != 0;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value (%2)").arg(text, what));
}

// ---- Colours, pens, brushes ---------------------------------------------------------

void SaveColorToXML(TColor color, TXmlNode node)
{
    // Red sits in the lowest byte. The colour 0x0080FF is written as RED 255, GREEN 128, BLUE 0.
    const quint32 c = quint32(color);
    writeInt(node, "RED", c & 0xFF);
    writeInt(node, "GREEN", (c >> 8) & 0xFF);
    writeInt(node, "BLUE", (c >> 16) & 0xFF);
}

TColor LoadColorFromXML(const TXmlNode &node)
{
    // Masking keeps each part inside its own byte, so an oversized value cannot spill into the
    // next colour: 256 counts as 0 and -1 as 255. The top byte of the result is 0.
    const quint32 red = quint32(readInt(node, "RED", 0)) & 0xFF;
    const quint32 green = quint32(readInt(node, "GREEN", 0)) & 0xFF;
    const quint32 blue = quint32(readInt(node, "BLUE", 0)) & 0xFF;
    return TColor(red | (green << 8) | (blue << 16));
}

// Meant for a fresh element: the attributes would be overwritten by a second save, but another
// COLOR child would be added.
void SavePenToXML(const TldPen &pen, TXmlNode node)
{
    writeInt(node, "Width", pen.Width);
    writeInt(node, "STYLE", int(pen.Style));
    writeFloat(node, "WavAmp", pen.WaveAmp);
    SaveColorToXML(pen.Color, XmlAddChild(node, "COLOR"));
}

TldPen LoadPenFromXML(const TXmlNode &node)
{
    TldPen pen;
    pen.Width = readInt(node, "Width", 0);
    // Only the low byte of the number is kept, so 257 reads as style 1.
    pen.Style = TPenStyle(readInt(node, "STYLE", 0) & 0xFF);
    pen.WaveAmp = readFloat(node, "WavAmp", 0.0);
    const TXmlNode color = XmlFindChild(node, "COLOR");
    // A pen without a COLOR child is black.
    pen.Color = color ? LoadColorFromXML(color) : 0;
    return pen;
}

void SaveBrushToXML(const TldBrush &brush, TXmlNode node)
{
    writeInt(node, "STYLE", int(brush.Style));
    SaveColorToXML(brush.Color, XmlAddChild(node, "COLOR"));
}

TldBrush LoadBrushFromXML(const TXmlNode &node)
{
    TldBrush brush;
    // The fallback differs from a default-constructed TldBrush, which is solid: an element that
    // names no style loads as a clear brush.
    brush.Style = TBrushStyle(readInt(node, "STYLE", int(bsClear)) & 0xFF);
    const TXmlNode color = XmlFindChild(node, "COLOR");
    brush.Color = color ? LoadColorFromXML(color) : 0;
    return brush;
}

// ---- Fonts -------------------------------------------------------------------------

int FontPointSize(const TCanvasFont &font) { return -MulDiv(font.Height, 72, kReferencePpi); }

// The inverse of FontPointSize: 12 points become height -16, and -16 gives 12 again. The sign is
// carried through both ways, so a positive height is stored as a negative size and comes back
// positive.
void SetFontPointSize(TCanvasFont &font, int size) { font.Height = -MulDiv(size, kReferencePpi, 72); }

// The size is stored in points at the fixed reference resolution, so the same height gives the
// same number on any screen.
void SaveFontToXML(const TCanvasFont &font, TXmlNode node)
{
    XmlSetAttribute(node, "NAME", font.Name);
    writeInt(node, "SIZE", FontPointSize(font));
    TXmlNode style = XmlAddChild(node, "FONTSTYLE");
    writeBool(style, "Bold", (font.Style & fsBold) != 0);
    writeBool(style, "Italic", (font.Style & fsItalic) != 0);
    writeBool(style, "Underline", (font.Style & fsUnderline) != 0);
    writeBool(style, "Strikeout", (font.Style & fsStrikeOut) != 0);
    SaveColorToXML(FromQColor(font.Color), XmlAddChild(node, "COLOR"));
}

// The font passed in supplies whatever the element leaves out. Its fields are set as they are
// read, so when a later value raises, the name or size already taken stays.
void LoadFontFromXML(const TXmlNode &node, TCanvasFont &font)
{
    if (const pugi::xml_attribute name = attributeOf(node, "NAME"))
        font.Name = QString::fromUtf8(name.value());
    // Presence is tested first because the default of 0 would otherwise set the height to 0
    // instead of keeping it.
    if (attributeOf(node, "SIZE"))
        SetFontPointSize(font, readInt(node, "SIZE", 0));
    for (const TXmlNode &child : node.children()) {
        if (XmlNameIs(child, "COLOR")) {
            font.Color = ToQColor(LoadColorFromXML(child));
        } else if (XmlNameIs(child, "FONTSTYLE")) {
            // Built up from nothing, so a FONTSTYLE child replaces the whole style set: an
            // attribute missing from it switches that style off, even if the font had it before.
            // Without such a child the styles stay.
            TFontStyles style = 0;
            if (readBool(child, "Bold", false))
                style |= fsBold;
            if (readBool(child, "Italic", false))
                style |= fsItalic;
            if (readBool(child, "Underline", false))
                style |= fsUnderline;
            if (readBool(child, "Strikeout", false))
                style |= fsStrikeOut;
            font.Style = style;
        }
    }
}

// The stored bits are numbers of their own, mapped one at a time rather than cast from the fs
// flags. Bold with underline gives 1 + 4 = 5.
int FontStylesToInt(TFontStyles styles)
{
    int bits = 0;
    if (styles & fsBold)
        bits |= 1;
    if (styles & fsItalic)
        bits |= 2;
    if (styles & fsUnderline)
        bits |= 4;
    return bits;
}

// Bits above the lowest three are ignored, so 13 gives the same styles as 5: bold and underline.
TFontStyles IntToFontStyles(int bits)
{
    TFontStyles styles = 0;
    if (bits & 1)
        styles |= fsBold;
    if (bits & 2)
        styles |= fsItalic;
    if (bits & 4)
        styles |= fsUnderline;
    return styles;
}

// Each step wraps the result of the one before, which fixes the nesting. With bits 5 the text ends
// up in a b pair inside a u pair; with 0 it comes back unchanged. The text itself is not escaped,
// so tags already in it remain tags.
QString AddStyleTags(const QString &text, int bits)
{
    QString result = text;
    if (bits & 1)
        result = QStringLiteral("<b>") + result + QStringLiteral("</b>");
    if (bits & 2)
        result = QStringLiteral("<i>") + result + QStringLiteral("</i>");
    if (bits & 4)
        result = QStringLiteral("<u>") + result + QStringLiteral("</u>");
    return result;
}

// ---- Location and text options -----------------------------------------------------

void SaveRectToXML(const TRect &rect, TLocId locId, TXmlNode node)
{
    // The edges go out as plain integers and must be read back with integerCoords true. Read as
    // inches, a LEFT of 8500 would become 8500000.
    writeInt(node, "LEFT", rect.Left);
    writeInt(node, "TOP", rect.Top);
    writeInt(node, "RIGHT", rect.Right);
    writeInt(node, "BOTTOM", rect.Bottom);
    writeInt(node, "LOCID", int(locId));
}

bool LoadRectFromXML(const TXmlNode &node, TRect &rect, TLocId &locId, bool integerCoords)
{
    // All four are read before rect changes, so a failed read leaves it whole.
    TRect read;
    read.Left = readEdge(node, "LEFT", integerCoords);
    read.Top = readEdge(node, "TOP", integerCoords);
    read.Right = readEdge(node, "RIGHT", integerCoords);
    read.Bottom = readEdge(node, "BOTTOM", integerCoords);
    // The caller's locId is the default, and it goes through the same range check as a stored one.
    const int section = readInt(node, "LOCID", int(locId));
    // Checked while still an int, before the cast, so no number outside liBody to liHeaderR
    // becomes a TLocId.
    if (section < int(liBody) || section > int(liHeaderR))
        throw EConvertError(QStringLiteral("LOCATION section %1 is out of range (%2)").arg(section).arg(where(node, "LOCID")));
    const TLocId newLocId = TLocId(section);
    // Nothing after this point can fail, so the rectangle and its section change together.
    rect = read;
    locId = newLocId;
    return true;
}

void SaveTextOptionsToXML(TNoteOptionSet options, TXmlNode node)
{
    writeBool(node, "AutoSize", HasNoteOption(options, noAutoSize));
    // The stored name is "AutoWarp" although the option is noAutoWrap. LoadTextOptionsFromXML
    // looks for the same spelling; changing it in one place would lose the option.
    writeBool(node, "AutoWarp", HasNoteOption(options, noAutoWrap));
    writeBool(node, "CLIP", HasNoteOption(options, noClip));
    writeBool(node, "Border", HasNoteOption(options, noBorder));
    writeBool(node, "Opaque", HasNoteOption(options, noOpaque));
}

TNoteOptionSet LoadTextOptionsFromXML(const TXmlNode &node)
{
    // Starts empty, so the result depends on the element alone and an absent attribute means the
    // option is off.
    TNoteOptionSet options = 0;
    if (readBool(node, "AutoSize", false))
        options |= NoteOptionBit(noAutoSize);
    if (readBool(node, "AutoWarp", false))
        options |= NoteOptionBit(noAutoWrap);
    if (readBool(node, "CLIP", false))
        options |= NoteOptionBit(noClip);
    if (readBool(node, "Border", false))
        options |= NoteOptionBit(noBorder);
    if (readBool(node, "Opaque", false))
        options |= NoteOptionBit(noOpaque);
    return options;
}

// ---- Pictures ---------------------------------------------------------------------

void SaveGraphicToXML(const TDibGraphic &graphic, TXmlNode node, bool asCData)
{
    if (graphic.Empty()) {
        // Text from an earlier save is removed too, so an emptied picture does not come back on
        // the next load.
        setNodeText(node, QString());
        return;
    }
    // The BMP is made before the element is touched, so when this raises, the old text is still
    // there.
    const std::unique_ptr<QBuffer> bmp = GraphicToBmpStream(graphic);
    if (!bmp)
        throw Exception(QStringLiteral("The picture (%1x%2 pixels) could not be stored as BMP.")
                            .arg(graphic.Width())
                            .arg(graphic.Height()));
    setNodeText(node, QString::fromLatin1(base64Lines(bmp->data())), asCData);
}

std::unique_ptr<TDibGraphic> LoadGraphicFromXML(const TXmlNode &node)
{
    // Takes out the line breaks that base64Lines put in. The bytes are then loaded by what they
    // contain, with no assumption that they are the BMP that SaveGraphicToXML writes.
    QByteArray text = XmlText(node).toLatin1();
    text.replace('\r', QByteArray()).replace('\n', QByteArray());
    const QByteArray bytes = QByteArray::fromBase64(text);
    QBuffer stream;
    // The data must be set before the open, since QBuffer does not accept setData while it is
    // open.
    stream.setData(bytes);
    if (!stream.open(QIODevice::ReadOnly))
        return nullptr;
    return TryLoadGraphicFromStream(stream);
}

// ---- Legend rows ------------------------------------------------------------------

void SaveSymLegendToXML(const TSymLegend &legend, TXmlNode node)
{
    const TSymbolRec &sym = legend.Sym;
    // "Bitmap" tells the loader which set of attributes follows. A vector symbol has no border or
    // background to store, and its number shares the name "INDEX" with the bitmapped form.
    writeBool(node, "Bitmap", sym.Bitmapped);
    if (sym.Bitmapped) {
        writeBool(node, "Border", sym.Border);
        writeInt(node, "INDEX", sym.Index);
        // Legend colours are stored as one integer attribute, not as a COLOR child with three
        // parts.
        writeInt(node, "FOREGROUND", sym.Foreground);
        writeInt(node, "BACKGROUND", sym.Background);
    } else {
        writeInt(node, "INDEX", sym.Number());
        writeInt(node, "FOREGROUND", sym.Color());
    }
    setNodeText(node, legend.Caption);
}

TSymLegend LoadSymLegendFromXML(const TXmlNode &node)
{
    TSymLegend legend;
    TSymbolRec &sym = legend.Sym;
    // Dummy has no attribute, so it gets a fixed value here.
    sym.Dummy = 0;
    sym.Bitmapped = readBool(node, "Bitmap", false);
    if (sym.Bitmapped) {
        sym.Border = readBool(node, "Border", true);
        sym.Index = readInt(node, "INDEX", 0);
        sym.Foreground = readInt(node, "FOREGROUND", 0);
        sym.Background = readInt(node, "BACKGROUND", 0);
    } else {
        // Border and Background are fixed for a vector symbol, and attributes of those names are
        // not looked at.
        sym.Border = false;
        // The default is 1 here, but 0 for the index of a bitmapped symbol.
        sym.Number() = readInt(node, "INDEX", 1);
        sym.Color() = readInt(node, "FOREGROUND", 0);
        sym.Background = 0;
    }
    legend.Caption = XmlText(node);
    return legend;
}

void SavePatLegendToXML(const TPatLegend &legend, TXmlNode node)
{
    writeBool(node, "Border", legend.Border);
    // Some attribute names differ from the fields they hold: "DENSITY" is PatRec.Size, "Width" is
    // PatRec.Thickness and "PATWIDTH" is Percent. LoadPatLegendFromXML repeats the same pairs.
    writeInt(node, "INDEX", legend.PatRec.Number);
    writeFloat(node, "DENSITY", legend.PatRec.Size);
    writeInt(node, "Width", legend.PatRec.Thickness);
    writeInt(node, "BACKGROUND", legend.PatRec.Background);
    writeInt(node, "FOREGROUND", legend.PatRec.Foreground);
    writeInt(node, "PATWIDTH", legend.Percent);
    setNodeText(node, legend.Caption);
}

TPatLegend LoadPatLegendFromXML(const TXmlNode &node)
{
    TPatLegend legend;
    // These defaults are not those of a default-constructed TPatLegend, which has no border and 0
    // percent. An element without "PATWIDTH" gets a sample as wide as the row's sample box.
    legend.Border = readBool(node, "Border", true);
    legend.PatRec.Number = readInt(node, "INDEX", 0);
    legend.PatRec.Size = readFloat(node, "DENSITY", 0.0);
    legend.PatRec.Thickness = readInt(node, "Width", 0);
    legend.PatRec.Background = readInt(node, "BACKGROUND", 0);
    legend.PatRec.Foreground = readInt(node, "FOREGROUND", 0);
    legend.Percent = readInt(node, "PATWIDTH", 100);
    legend.Caption = XmlText(node);
    return legend;
}

} // namespace wm
