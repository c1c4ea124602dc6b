/*
 * Checks the functions that carry colours, pens, brushes, fonts, rectangles, text options,
 * pictures and legend rows between program values and XML elements. Tests built on XmlPropsFixture
 * read elements from an authored file, which lets them cover absent attributes, odd values and
 * errors that the writers would not produce. The others save into a Scratch element, look at the
 * attributes written, and load the same element again. Together they fix the attribute names and
 * their order, the value that stands in for a missing attribute, and what a failed load leaves
 * untouched.
 */
#include "resources/xml_props.h"

#include "foundation/exceptions.h"
#include "test_support.h"

#include <QImage>

#include <gtest/gtest.h>

namespace wm {
namespace {

// The elements of the authored fixture, in document order, by name.
class XmlPropsFixture : public ::testing::Test {
protected:
    // Runs before each test, so every test parses the file afresh and can't see changes made by
    // another.
    void SetUp() override
    {
        XmlLoadFromFile(doc_, test::FixturePath(QStringLiteral("xml_props/elements.xml")));
        root_ = XmlRoot(doc_);
    }
    // The n-th (0-based) child element of that name.
    TXmlNode Element(const char *name, int n = 0) const
    {
        // The count goes down only on a name match, because && skips n-- otherwise. For
        // Element("PEN", 1) the first PEN compares 1 with 0 and lowers n, and the second compares
        // 0 with 0 and is returned.
        for (const TXmlNode &c : root_.children())
            if (XmlNameIs(c, name) && n-- == 0)
                return c;
        // The ASSERT macros need a void function, so the failure is recorded here and an empty
        // node is returned; the calling test runs on but is already marked as failed.
        ADD_FAILURE() << "no element " << name;
        return TXmlNode();
    }

    // The document owns the tree and root_ is just a handle into it, so the handle is valid only
    // as long as doc_ lives and is not loaded again.
    TXmlDocument doc_;
    TXmlNode root_;
};

// A fresh element to write into.
struct Scratch {
    // Node points into doc, so the two are kept together for as long as a test uses the element.
    TXmlDocument doc;
    TXmlNode node;
    explicit Scratch(const char *name = "ITEM") { node = doc.append_child(name); }
    // The marker text tells an absent attribute from one that is present but empty or "0".
    QString Attr(const char *name) const { return XmlAttribute(node, name, QStringLiteral("<missing>")); }
    // Names come back in document order, so comparing the list checks the order of writing as well
    // as the set of attributes.
    QStringList AttrNames(const TXmlNode &n) const
    {
        QStringList names;
        for (const pugi::xml_attribute &a : n.attributes())
            names << QString::fromUtf8(a.name());
        return names;
    }
};

// A TColor holds red in its lowest byte, then green, then blue. 0xFF8000 therefore gives red 0x00
// = 0, green 0x80 = 128 and blue 0xFF = 255. The top byte is not stored, so 0x12FF8000 comes back
// as 0xFF8000.
TEST(XmlProps, ColoursKeepTheirLowThreeBytes)
{
    struct Case {
        TColor written;
        const char *red, *green, *blue;
        // Kept apart from the written value because the trip can lose information: clBtnFace is
        // not resolved to a screen colour but returns as the plain colour 0x0F.
        TColor read;
    } cases[] = {
        {TColor(0xFF8000), "0", "128", "255", TColor(0xFF8000)},
        {TColor(0x12FF8000), "0", "128", "255", TColor(0xFF8000)},
        {clBtnFace, "15", "0", "0", TColor(0x0F)},
        {clWhite, "255", "255", "255", clWhite},
    };
    for (const Case &c : cases) {
        Scratch s("COLOR");
        SaveColorToXML(c.written, s.node);
        EXPECT_EQ(s.Attr("RED"), QLatin1String(c.red));
        EXPECT_EQ(s.Attr("GREEN"), QLatin1String(c.green));
        EXPECT_EQ(s.Attr("BLUE"), QLatin1String(c.blue));
        EXPECT_EQ(LoadColorFromXML(s.node), c.read);
    }
    // Absent components count as 0, so an element without attributes reads as black and raises no
    // error.
    Scratch empty("COLOR");
    EXPECT_EQ(LoadColorFromXML(empty.node), 0);
}

TEST_F(XmlPropsFixture, EmptyPenAndBrushReadAsTheirDefaults)
{
    const TldPen pen = LoadPenFromXML(Element("PEN"));
    EXPECT_EQ(pen.Style, psSolid);
    EXPECT_EQ(pen.Color, 0);
    EXPECT_EQ(pen.Width, 0);
    EXPECT_FALSE(pen.IsWavy());

    // A missing STYLE means bsClear, while bsSolid is stored as "0". The writer must therefore
    // store the zero too, or a solid brush would come back clear.
    const TldBrush brush = LoadBrushFromXML(Element("BRUSH"));
    EXPECT_EQ(brush.Style, bsClear);
    EXPECT_EQ(brush.Color, 0);
}

TEST_F(XmlPropsFixture, PenTakesTheLowStyleByteAndTheFirstColourChildInAnyCase)
{
    const TldPen pen = LoadPenFromXML(Element("PEN", 1));
    EXPECT_EQ(pen.Width, 2);
    // The number is cut to its low byte and not rejected: 258 is 256 + 2, which leaves 2.
    EXPECT_EQ(int(pen.Style), 2); // 258
    EXPECT_DOUBLE_EQ(pen.WaveAmp, 1.25);
    // Blue 2, green 1 and red 44 (0x2C) make up 0x02012C. Red 300 is 256 + 44, and the excess does
    // not spill over into green.
    EXPECT_EQ(pen.Color, TColor(0x02012C)); // red 300 keeps its low byte 44
}

TEST(XmlProps, PenAndBrushWriteEveryAttributeInOrderAndReadBack)
{
    TldPen pen;
    pen.MakePen(psDashDot, TColor(0x336699), 3, 0);
    Scratch s("PEN");
    SavePenToXML(pen, s.node);
    // The mixed case of the names is part of what is pinned. The colour is absent from this list
    // because it goes into a child element.
    EXPECT_EQ(s.AttrNames(s.node), (QStringList{"Width", "STYLE", "WavAmp"}));
    EXPECT_EQ(s.Attr("WavAmp"), QLatin1String("0"));
    EXPECT_TRUE(XmlFindChild(s.node, "COLOR"));
    const TldPen back = LoadPenFromXML(s.node);
    EXPECT_EQ(back.Style, pen.Style);
    EXPECT_EQ(back.Color, pen.Color);
    EXPECT_EQ(back.Width, pen.Width);
    EXPECT_EQ(back.WaveAmp, 0.0);

    // The same pen again with a wave. The exact text "1.2" is expected, without the extra digits
    // of its binary value, and AsLine has to hand the amplitude on to the line record.
    pen.WaveAmp = 1.2;
    Scratch wavy("PEN");
    SavePenToXML(pen, wavy.node);
    EXPECT_EQ(wavy.Attr("WavAmp"), QLatin1String("1.2"));
    const LType line = LoadPenFromXML(wavy.node).AsLine();
    EXPECT_EQ(line.Style, psDashDot);
    EXPECT_EQ(line.Width, 3);
    EXPECT_EQ(line.Color, TColor(0x336699));
    EXPECT_DOUBLE_EQ(line.WavAmp, 1.2);

    TldBrush brush{bsSolid, TColor(0xABCDEF)};
    Scratch b("BRUSH");
    SaveBrushToXML(brush, b.node);
    EXPECT_EQ(b.Attr("STYLE"), QLatin1String("0")); // written although it is 0
    const TldBrush brushBack = LoadBrushFromXML(b.node);
    EXPECT_EQ(brushBack.Style, bsSolid);
    EXPECT_EQ(brushBack.Color, TColor(0xABCDEF));
}

TEST_F(XmlPropsFixture, FontReadsOnlyWhatIsThere)
{
    TCanvasFont font;
    font.Name = QStringLiteral("Arial");
    // Bold and strikeout are set beforehand so that the load has to clear them; a loader that
    // merged styles would leave them standing.
    font.Style = fsBold | fsStrikeOut;
    LoadFontFromXML(Element("FONT"), font);
    EXPECT_EQ(font.Name, QLatin1String("Times New Roman"));
    EXPECT_EQ(FontPointSize(font), 12);
    // At 96 dots per inch 12 points are 12 * 96 / 72 = 16 pixels. The minus sign is the usual font
    // convention for character height without internal leading.
    EXPECT_EQ(font.Height, -16);
    EXPECT_EQ(font.Style, TFontStyles(fsItalic)); // only "Italic" given, and true
    EXPECT_EQ(FromQColor(font.Color), TColor(0x800000));

    // No name, size or colour: those stay; the style set is replaced.
    LoadFontFromXML(Element("FONT", 1), font);
    // These values are left from the first load, since the same font object is passed in twice.
    // Callers therefore have to fill in their defaults before loading.
    EXPECT_EQ(font.Name, QLatin1String("Times New Roman"));
    EXPECT_EQ(FontPointSize(font), 12);
    EXPECT_EQ(font.Style, TFontStyles(fsBold | fsUnderline));
    EXPECT_EQ(FromQColor(font.Color), TColor(0x800000));
}

TEST(XmlProps, FontRoundTrips)
{
    TCanvasFont font;
    font.Name = QStringLiteral("Courier New");
    SetFontPointSize(font, 9);
    font.Style = fsUnderline | fsStrikeOut;
    font.Color = ToQColor(TColor(0x0080FF));
    Scratch s("FONT");
    SaveFontToXML(font, s.node);
    EXPECT_EQ(s.Attr("SIZE"), QLatin1String("9"));
    const TXmlNode style = XmlFindChild(s.node, "FONTSTYLE");
    ASSERT_TRUE(style);
    EXPECT_EQ(s.AttrNames(style), (QStringList{"Bold", "Italic", "Underline", "Strikeout"}));
    // Styles that are off are written as "false" and not left out.
    EXPECT_EQ(XmlAttribute(style, "Bold"), QLatin1String("false"));

    // Starts from a new font, so name, height, styles and colour can match only if they came
    // through the XML.
    TCanvasFont back;
    LoadFontFromXML(s.node, back);
    EXPECT_EQ(back.Name, font.Name);
    EXPECT_EQ(back.Height, font.Height);
    EXPECT_EQ(back.Style, font.Style);
    EXPECT_EQ(FromQColor(back.Color), TColor(0x0080FF));
}

TEST(XmlProps, FontStyleBitsAndTags)
{
    // Bold is 1, italic 2 and underline 4. Strikeout has no bit, so all four styles give 7 and
    // strikeout alone gives 0.
    EXPECT_EQ(FontStylesToInt(fsBold | fsItalic | fsUnderline | fsStrikeOut), 7);
    EXPECT_EQ(FontStylesToInt(fsStrikeOut), 0);
    // Unknown bits are dropped: 7 + 8 + 64 = 79 still gives just the three known styles.
    EXPECT_EQ(IntToFontStyles(7 | 8 | 64), TFontStyles(fsBold | fsItalic | fsUnderline));

    // Bold is wrapped first and underline last, so underline ends up outermost: 5 is 4 + 1 and
    // gives u around b. 8 holds none of the three bits and leaves the text bare.
    struct Case {
        int bits;
        const char *tagged;
    } cases[] = {
        {0, "x"}, {1, "<b>x</b>"}, {2, "<i>x</i>"}, {4, "<u>x</u>"},
        {5, "<u><b>x</b></u>"}, {7, "<u><i><b>x</b></i></u>"}, {8, "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddStyleTags(QStringLiteral("x"), c.bits), QLatin1String(c.tagged)) << c.bits;
}

TEST_F(XmlPropsFixture, LocationInTheOlderInchForm)
{
    TRect rect;
    TLocId loc = liBody;
    // The last argument selects the form of the coordinates: false for inches, true for the whole
    // numbers that SaveRectToXML writes.
    EXPECT_TRUE(LoadRectFromXML(Element("LOCATION"), rect, loc, false));
    EXPECT_EQ(rect.Left, 1500);
    EXPECT_EQ(rect.Top, 1250250);
    // Right (250) is smaller than left (1500) and stays so: the loader takes the sides as given
    // and does not sort them.
    EXPECT_EQ(rect.Right, 250);
    EXPECT_EQ(rect.Bottom, 3000);
    EXPECT_EQ(loc, liHeader2);
}

TEST_F(XmlPropsFixture, LocationErrorsLeaveTheRectangleAlone)
{
    const TRect before = MakeRect(1, 2, 3, 4);
    TRect rect = before;
    TLocId loc = liFooter1;
    // A try block is used in place of EXPECT_THROW because the message is checked too; it has to
    // name the missing side.
    try {
        LoadRectFromXML(Element("LOCATION", 1), rect, loc, true);
        FAIL() << "no error for a missing BOTTOM";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QLatin1String("LOCATION missing BOTTOM coordinate"));
    }
    EXPECT_EQ(rect.Bottom, before.Bottom);
    // LEFT must be unchanged although only BOTTOM is missing, so no side may be stored until all
    // four have been read.
    EXPECT_EQ(rect.Left, before.Left);

    // A section beyond the last and an inch value that is no number.
    EXPECT_THROW(LoadRectFromXML(Element("LOCATION", 2), rect, loc, true), EConvertError);
    EXPECT_THROW(LoadRectFromXML(Element("LOCATION", 3), rect, loc, false), EConvertError);
    EXPECT_EQ(rect.Left, before.Left);
    // The section is covered by the same rule: a number outside the known sections throws before
    // loc is changed.
    EXPECT_EQ(loc, liFooter1);
}

TEST(XmlProps, LocationRoundTripsAndAMissingSectionKeepsItsValue)
{
    Scratch s("LOCATION");
    // The numbers cover a negative side, a zero and one beyond 16 bits (99999).
    SaveRectToXML(MakeRect(-10, 0, 2500, 99999), liHeaderR, s.node);
    EXPECT_EQ(s.AttrNames(s.node), (QStringList{"LEFT", "TOP", "RIGHT", "BOTTOM", "LOCID"}));
    TRect rect;
    TLocId loc = liBody;
    LoadRectFromXML(s.node, rect, loc, true);
    EXPECT_EQ(rect.Left, -10);
    EXPECT_EQ(rect.Top, 0);
    EXPECT_EQ(rect.Right, 2500);
    EXPECT_EQ(rect.Bottom, 99999);
    EXPECT_EQ(loc, liHeaderR);

    // Without LOCID the caller's value stays, so callers must set loc before the load. liFooter2
    // differs from the liHeaderR stored before, which would expose a leftover.
    s.node.remove_attribute("LOCID");
    loc = liFooter2;
    LoadRectFromXML(s.node, rect, loc, true);
    EXPECT_EQ(loc, liFooter2);
}

TEST(XmlProps, EachTextOptionHasItsOwnAttribute)
{
    // The wrap option is stored under the spelling "AutoWarp". Writer and reader have to share it,
    // and this table pins it.
    struct Case {
        TNoteOptions option;
        const char *attribute;
    } cases[] = {
        {noAutoSize, "AutoSize"}, {noAutoWrap, "AutoWarp"}, {noClip, "CLIP"}, {noBorder, "Border"}, {noOpaque, "Opaque"},
    };
    // One option is switched on at a time and all five attributes are read. Two swapped or shared
    // attributes would pass with everything on, but fail here.
    for (const Case &c : cases) {
        Scratch s("OPTIONS");
        SaveTextOptionsToXML(NoteOptionBit(c.option), s.node);
        EXPECT_EQ(s.AttrNames(s.node), (QStringList{"AutoSize", "AutoWarp", "CLIP", "Border", "Opaque"}));
        for (const Case &other : cases)
            EXPECT_EQ(s.Attr(other.attribute), QLatin1String(other.option == c.option ? "true" : "false"));
        EXPECT_EQ(LoadTextOptionsFromXML(s.node), NoteOptionBit(c.option)) << c.attribute;
    }
}

TEST_F(XmlPropsFixture, TextOptionsAcceptBooleansInAnyCaseAndNumbers)
{
    // The whole value is compared, so noAutoSize and noClip have to come out clear as well.
    EXPECT_EQ(LoadTextOptionsFromXML(Element("OPTIONS")),
              NoteOptionBit(noAutoWrap) | NoteOptionBit(noBorder) | NoteOptionBit(noOpaque));
}

TEST_F(XmlPropsFixture, ValuesThatAreNoNumberOrBooleanStopTheLoadNamingTheAttribute)
{
    try {
        LoadPenFromXML(Element("PEN", 2));
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        // Only the parts that locate the mistake are checked, namely the bad text, the attribute
        // and the element, which leaves the rest of the wording free.
        EXPECT_TRUE(e.Message().contains(QLatin1String("'wide'"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String("\"Width\""))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String("\"PEN\""))) << e.Message().toStdString();
    }
    EXPECT_THROW(LoadTextOptionsFromXML(Element("OPTIONS", 1)), EConvertError);
}

TEST(XmlProps, PictureIsStoredAsBase64LinesAndReadsBackEqual)
{
    // Large enough for many lines of text: at 3 bytes a pixel, 40 x 30 is 3600 bytes, or 4800
    // base64 characters. Red and green follow x and y and stay below 256 (at most 234 and 232), so
    // each pixel is unique and a flip or shift shows.
    QImage pixels(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 256));
    TBitmapGraphic graphic;
    graphic.SetPixels(pixels);

    Scratch s("PICTURE");
    SaveGraphicToXML(graphic, s.node);
    const QString text = XmlText(s.node);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    // Each line but the last must be full at 76 characters, and a lone \r or \n left after the
    // split would mean mixed line ends.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].contains(QLatin1Char('\n')) || lines[i].contains(QLatin1Char('\r')));
        if (i + 1 < lines.size())
            EXPECT_EQ(lines[i].size(), 76) << "line " << i;
        else
            EXPECT_LE(lines[i].size(), 76);
    }
    // "BM" is the signature at the start of a BMP file, so the text holds a complete file and not
    // bare pixels.
    EXPECT_TRUE(QByteArray::fromBase64(lines.join(QString()).toLatin1()).startsWith("BM"));

    // Through the written document and back, as a design file carries it.
    TXmlDocument reread;
    // XML parsers may turn \r\n into \n, so the loader has to cope with line breaks that differ
    // from the ones written. Reading the node in memory would not show this.
    XmlLoadFromBytes(reread, XmlWriteReadable(s.doc), QStringLiteral("picture"));
    const std::unique_ptr<TDibGraphic> back = LoadGraphicFromXML(XmlRoot(reread));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind(), TImageKind::ikBmp);
    // QImage equality also compares the format, so the loaded image is converted to that of the
    // source first.
    EXPECT_EQ(back->Image.convertToFormat(QImage::Format_RGB32), pixels);
}

TEST_F(XmlPropsFixture, PictureTextOfNoKnownKindGivesNoImageAndNoMessage)
{
    // Set up before the first load so that any message shown by the loads is recorded. Unusable
    // text is reported by the null result alone, which callers have to test for.
    test::ScopedScriptedMessages messages;
    EXPECT_EQ(LoadGraphicFromXML(Element("PICTURE")), nullptr); // "hello world"
    Scratch empty("PICTURE");
    EXPECT_EQ(LoadGraphicFromXML(empty.node), nullptr);
    EXPECT_TRUE(messages->Seen.isEmpty());

    // An empty picture stores no text rather than a broken one.
    TBitmapGraphic none;
    SaveGraphicToXML(none, empty.node);
    EXPECT_TRUE(XmlText(empty.node).isEmpty());
}

TEST_F(XmlPropsFixture, LegendRowsWithoutAttributesReadAsDocumented)
{
    const TSymLegend sym = LoadSymLegendFromXML(Element("SYMITEM"));
    EXPECT_FALSE(sym.Sym.Bitmapped);
    EXPECT_EQ(sym.Sym.Number(), 1);
    EXPECT_EQ(sym.Sym.Color(), 0);
    EXPECT_EQ(sym.Sym.Background, 0);
    EXPECT_FALSE(sym.Sym.Border);
    EXPECT_TRUE(sym.Caption.isEmpty());

    const TSymLegend bitmapped = LoadSymLegendFromXML(Element("SYMITEM", 1));
    EXPECT_TRUE(bitmapped.Sym.Bitmapped);
    EXPECT_TRUE(bitmapped.Sym.Border);
    EXPECT_EQ(bitmapped.Sym.Index, 0);
    EXPECT_EQ(bitmapped.Caption, QLatin1String("Gravel & sand"));

    const TPatLegend pat = LoadPatLegendFromXML(Element("PATITEM"));
    // A missing border reads as true for a pattern row but as false for a symbol row, so the two
    // loaders can't share one default.
    EXPECT_TRUE(pat.Border);
    EXPECT_EQ(pat.PatRec.Number, 0);
    EXPECT_EQ(pat.PatRec.Size, 0.0);
    EXPECT_EQ(pat.PatRec.Thickness, 0);
    EXPECT_EQ(pat.PatRec.Background, 0);
    EXPECT_EQ(pat.PatRec.Foreground, 0);
    // A missing percentage means 100, not 0.
    EXPECT_EQ(pat.Percent, 100);

    const TPatLegend clay = LoadPatLegendFromXML(Element("PATITEM", 1));
    EXPECT_FALSE(clay.Border);
    EXPECT_TRUE(clay.PatRec == MakePatternRec(12, 2.5, 0xFFFFFF, 255, 2));
    EXPECT_EQ(clay.Percent, 40);
    EXPECT_EQ(clay.Caption, QLatin1String("Clay"));
}

TEST(XmlProps, LegendRowsRoundTrip)
{
    TSymLegend vector;
    vector.Sym.SetSymbol(QStringLiteral("22/255"), QLatin1Char('/'));
    vector.Caption = QStringLiteral("Dry <hole> & more");
    Scratch v("SYMITEM");
    SaveSymLegendToXML(vector, v.node);
    // The two-part text "22/255" gives three attributes, without Border and BACKGROUND. The
    // five-part bitmap text further down gives all five.
    EXPECT_EQ(v.AttrNames(v.node), (QStringList{"Bitmap", "INDEX", "FOREGROUND"}));
    const TSymLegend vBack = LoadSymLegendFromXML(v.node);
    EXPECT_EQ(vBack.Sym.AsString(QLatin1Char('/')), QLatin1String("22/255"));
    EXPECT_EQ(vBack.Caption, vector.Caption);

    TSymLegend bitmapped;
    bitmapped.Sym.SetSymbol(QStringLiteral("B/5/255/0/N"), QLatin1Char('/'));
    Scratch b("SYMITEM");
    SaveSymLegendToXML(bitmapped, b.node);
    EXPECT_EQ(b.AttrNames(b.node), (QStringList{"Bitmap", "Border", "INDEX", "FOREGROUND", "BACKGROUND"}));
    EXPECT_EQ(LoadSymLegendFromXML(b.node).Sym.AsString(QLatin1Char('/')), QLatin1String("B/5/255/0/N"));

    TPatLegend pat;
    pat.Border = true;
    pat.PatRec = MakePatternRec(7, 0.75, 0x00FF00, 0x0000FF, 3);
    // Zero differs from the 100 that an empty row reads as, so it survives only if the writer
    // stores it.
    pat.Percent = 0;
    pat.Caption = QStringLiteral("Sandstone");
    Scratch p("PATITEM");
    SavePatLegendToXML(pat, p.node);
    EXPECT_EQ(p.AttrNames(p.node),
              (QStringList{"Border", "INDEX", "DENSITY", "Width", "BACKGROUND", "FOREGROUND", "PATWIDTH"}));
    // The text has no zero before the point, and the reader must accept that form. 0.75 is exact
    // in binary, so comparing the records with == is sound.
    EXPECT_EQ(p.Attr("DENSITY"), QLatin1String(".75"));
    const TPatLegend pBack = LoadPatLegendFromXML(p.node);
    EXPECT_TRUE(pBack.Border);
    EXPECT_TRUE(pBack.PatRec == pat.PatRec);
    EXPECT_EQ(pBack.Percent, 0);
    EXPECT_EQ(pBack.Caption, pat.Caption);
}

} // namespace
} // namespace wm
