// The five header graphics of a design: their elements in the design file, the
// line's ends and direction, the picture's image, their previews and hints.
#include "design/ld_header_shapes.h"
#include "design/ld_base_list.h"
#include "design/ld_header_text.h"
#include "foundation/exceptions.h"
#include "design_column_fixture.h"
#include "image_probes.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace wm;

namespace {

// Gathers the names in document order and skips text, CDATA and comment nodes, so a comparison
// with a literal list checks the set of child elements and their order at once.
QStringList ElementChildNames(const TXmlNode &element)
{
    QStringList names;
    for (const TXmlNode &child : element.children())
        if (child.type() == pugi::node_element)
            names << XmlName(child);
    return names;
}

// Prints the four fields as they stand, without sorting them. A rising line therefore shows a top
// larger than its bottom, as in "0 1000 2000 0", and that order is how the tests tell the two
// diagonals apart.
QString Edges(const TRect &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// Joins the raw attribute texts in the order Edges uses, so one expected string can serve for both
// the item in memory and the element it was saved to.
QString StoredEdges(const TXmlNode &element)
{
    const TXmlNode l = XmlFindChild(element, "LOCATION");
    return QStringList{XmlAttribute(l, "LEFT"), XmlAttribute(l, "TOP"), XmlAttribute(l, "RIGHT"),
                       XmlAttribute(l, "BOTTOM")}
        .join(QLatin1Char(' '));
}

// Four blocks: red top-left, green top-right, blue bottom-left, yellow bottom-right.
QImage FourColourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The halves split at the integer middle: with a width of 20, columns 0 to 9 are left
            // and 10 to 19 are right. Each corner thus has a colour of its own, and a mirrored,
            // cropped or turned picture shows up in a probe of the corners.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixel(x, y, bottom ? (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255))
                                        : (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)));
        }
    return image;
}

// Wraps the pixels in the bitmap kind of graphic and hands the only owner to the caller, which is
// the form SetPicture takes. Each call makes a new object, so two pictures in these tests do not
// share one.
std::unique_ptr<TDibGraphic> Graphic(const QImage &pixels)
{
    auto graphic = std::make_unique<TBitmapGraphic>();
    graphic->SetPixels(pixels);
    return graphic;
}

// These are QRgb values, with red in the high colour byte, while a TColor has red in the low one:
// an item's 0x0000FF is expected on screen as 0xFF0000. The alpha byte is zero here although qRgb
// sets it to 255, so compare through the probe helpers and not with a raw pixel.
constexpr QRgb Red = 0xFF0000;
constexpr QRgb Black = 0x000000;

// The shapes lie in the header and footer sections; the fixture libraries give
// their patterns and symbols.
class HeaderShapesTest : public test::THeaderItemTest {};

// ---- Kinds and defaults ------------------------------------------------------------------------

TEST_F(HeaderShapesTest, RegisteredKindsStartWithTheirDefaults)
{
    // The names are spelt in lower, upper and mixed case on purpose: the lookup of a kind has to
    // work whatever the case in the design file.
    struct Case {
        const char *element;
        DesignType kind;
    } cases[] = {{"header_rectangle", ldHeadRect}, {"HEADER_LINE", ldHeadLine}, {"Header_Pattern", ldHdrPat},
                 {"HEADER_SYMBOL", ldHdrSym},      {"HEADER_PICTURE", ldHeadPict}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.element);
        const TldItemFactory factory = FindDesignKind(QString::fromLatin1(k.element));
        ASSERT_TRUE(bool(factory));
        // The factory gets neither a list nor a controller, so the item must be able to start, and
        // answer for its defaults, without a design surface.
        const std::unique_ptr<TldBase> item = factory(nullptr, nullptr, liHeader1);
        EXPECT_EQ(item->ldID, k.kind);
        // Both sides are raised to upper case because the table's spelling is varied; only the
        // letters of the name count here.
        EXPECT_EQ(item->ElementName().toUpper(), QString::fromLatin1(k.element).toUpper());
        EXPECT_EQ(item->Background, TColor(0xFFFFFF));
        EXPECT_EQ(item->Foreground, clBlack);
        EXPECT_FALSE(item->FillBG);
    }
    // A default-constructed pen supplies the expected style, while colour, width and wave are
    // compared with plain zero. A change to the pen's own default style would therefore go
    // unnoticed here, but a rectangle that sets a different one would fail.
    const TldPen zero;
    TldRectangle rect(nullptr, nullptr, liHeader1);
    EXPECT_TRUE(rect.ldPen.Style == zero.Style && rect.ldPen.Color == 0 && rect.ldPen.Width == 0
                && rect.ldPen.WaveAmp == 0);
    TldLine line(nullptr, nullptr, liHeader1);
    EXPECT_TRUE(line.TopLeft);
    TldPattern pattern(nullptr, nullptr, liHeader1);
    EXPECT_TRUE(pattern.Frame);
    EXPECT_EQ(pattern.PatIndex, 1);
    // An exact comparison of doubles is sound here because 3.0 has an exact binary form.
    EXPECT_EQ(pattern.PatDensity, 3.0);
    EXPECT_EQ(pattern.PatLineWidth, 1);
    TldSymbol symbol(nullptr, nullptr, liHeader1);
    EXPECT_TRUE(symbol.Frame);
    EXPECT_EQ(symbol.SymIndex, 1);
    EXPECT_FALSE(symbol.SymBmp);
    TldPicture picture(nullptr, nullptr, liHeader1);
    EXPECT_FALSE(picture.Picture);
    EXPECT_FALSE(picture.Stretch);
    EXPECT_EQ(picture.WHAspectRatio, 0.0);
}

// ---- The line's ends -----------------------------------------------------------------------------

TEST_F(HeaderShapesTest, LineKeepsItsEndsLeftEndFirstWithOrWithoutADesigner)
{
    // Location holds the left end in Left and Top and the right end in Right and Bottom. In the
    // first case the file names (2000, 0) and then (0, 1000); the left end is (0, 1000), so the
    // result is "0 1000 2000 0", and TopLeft is false because that end is the lower one. Level and
    // upright lines have no diagonal to choose and count as TopLeft.
    struct Case {
        const char *stored; // LEFT TOP RIGHT BOTTOM as the file holds them
        const char *ends;   // Location after reading and as written again
        bool topLeft;
    } cases[] = {
        {"2000 0 0 1000", "0 1000 2000 0", false}, // the right end first: a rising line
        {"0 1000 2000 0", "0 1000 2000 0", false},
        {"0 0 2000 1000", "0 0 2000 1000", true},
        {"2000 1000 0 0", "0 0 2000 1000", true},
        {"0 500 2000 500", "0 500 2000 500", true}, // level
        {"500 0 500 1000", "500 0 500 1000", true}, // upright
    };
    for (const Case &k : cases) {
        // Splits the stored text into the four attribute values, so that the case table can use
        // the same one-string form as the expected ends.
        const QStringList v = QString::fromLatin1(k.stored).split(QLatin1Char(' '));
        const QByteArray xml = QStringLiteral("<HEADER_LINE><LOCATION LEFT='%1' TOP='%2' RIGHT='%3' BOTTOM='%4' "
                                              "LOCID='1'/><PEN Width='2' STYLE='0' WavAmp='0'/></HEADER_LINE>")
                                   .arg(v[0], v[1], v[2], v[3])
                                   .toUtf8();
        auto designer = TldController::Create();
        // Runs each case twice, once with a controller and once with a null one. With a controller
        // the ends pass through a control's box, which has no direction of its own; without one
        // they do not, and both ways must agree. The loop's c hides the fixture's member of the
        // same name.
        for (TldController *c : {designer.get(), static_cast<TldController *>(nullptr)}) {
            SCOPED_TRACE(std::string(k.stored) + (c ? " on a surface" : " headless"));
            bool located = false;
            auto line = ReadIn<TldLine>(xml, c, &located);
            EXPECT_TRUE(located);
            EXPECT_EQ(Edges(line->Location), QString::fromLatin1(k.ends));
            EXPECT_EQ(line->TopLeft, k.topLeft);
            EXPECT_EQ(line->ldPen.Width, 2);
            // The result is held in a variable because the element is read twice and belongs to
            // the document kept with it.
            const auto saved = Save(*line);
            // The ends are written in the sorted order and not as they were read, so a file
            // holding "2000 1000 0 0" is saved as "0 0 2000 1000". Reading that again gives the
            // same line.
            EXPECT_EQ(StoredEdges(saved->element), QString::fromLatin1(k.ends));
            EXPECT_EQ(ElementChildNames(saved->element), (QStringList{"LOCATION", "PEN"}));
        }
    }
}

TEST_F(HeaderShapesTest, LineControlCoversTheBoxOfItsEnds)
{
    c->SetCurrentSurface(c->Header1);
    TldLine line(c->OList.get(), c.get(), liHeader1);
    // At 96 pixels an inch a thousandth is 0.096 of a pixel, so 2000 becomes 192, 250 becomes 24,
    // 500 becomes 48 and 1250 becomes 120. The values divide evenly, which keeps rounding out of
    // the expected numbers.
    line.SetLine(2000, 250, 500, 1250); // 192,24 and 48,120 pixels
    EXPECT_EQ(Edges(line.Location), QStringLiteral("500 1250 2000 250"));
    EXPECT_FALSE(line.TopLeft);
    // The control's box is sorted on both axes, unlike Location: its top is 24 though Location.Top
    // is 1250. The direction survives only in TopLeft, so the two have to be kept in step.
    EXPECT_EQ(Edges(line.GetScreenBounds()), QStringLiteral("48 24 192 120"));

    // Corners handed over in pixels name the ends in the same way.
    struct Case {
        TRect r;
        const char *box;
        bool topLeft;
    } cases[] = {
        {{48, 24, 192, 120}, "48 24 192 120", true},
        {{48, 120, 192, 24}, "48 24 192 120", false},
        {{192, 24, 48, 120}, "48 24 192 120", false},
        {{192, 120, 48, 24}, "48 24 192 120", true},
    };
    // All four orders of the same corners give one box, and only the direction differs. Swapping a
    // single axis makes the line rise; swapping both names the same falling line from its other
    // end. For {192, 24, 48, 120} the left end is (48, 120), the lower one, so TopLeft is false.
    // The same object is reused, so each case must also overwrite the direction left by the last.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.box);
        line.SetPosition(k.r);
        EXPECT_EQ(Edges(line.GetScreenBounds()), QString::fromLatin1(k.box));
        EXPECT_EQ(line.TopLeft, k.topLeft);
    }
}

// ---- Values of the other elements ------------------------------------------------------------------

TEST_F(HeaderShapesTest, PatternDensityIsWrittenInTheInvariantFormAndReadLeniently)
{
    TldPattern fresh(nullptr, nullptr, liHeader1);
    // A whole number keeps one decimal place when written: the default 3.0 is stored as "3.0" and
    // not as "3".
    EXPECT_EQ(XmlChildText(Save(fresh)->element, "PATDENSITY"), QStringLiteral("3.0"));

    // German writes the comma as the decimal sign and the point as the group sign, the reverse of
    // the file's form. Code that followed the user's locale would misread "1,234.5" or "0.25", so
    // the locale must be set before the loop.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    struct Case {
        const char *stored;
        double density;
    } cases[] = {{"1,234.5", 1234.5}, {"0.25", 0.25}, {"7", 7.0}, {"dense", -1.7e308}};
    // The density is the lenient value among the numbers: text that does not convert gives
    // -1.7e308 instead of an exception, and the load goes on. An INDEX that does not convert
    // throws, as the next test shows.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.stored);
        auto pattern = ReadIn<TldPattern>(QByteArray("<HEADER_PATTERN><PATDENSITY>") + k.stored
                                        + "</PATDENSITY><LOCATION LEFT='0' TOP='0' RIGHT='10' BOTTOM='10'/>"
                                          "</HEADER_PATTERN>");
        EXPECT_EQ(pattern->PatDensity, k.density);
        EXPECT_EQ(pattern->PatIndex, 1); // absent children keep their defaults
    }
    auto pattern = ReadIn<TldPattern>("<HEADER_PATTERN><PATDENSITY>1,234.5</PATDENSITY></HEADER_PATTERN>");
    // Read and written under the German locale, the text comes back with its comma between the
    // thousands and its decimal point, so saving does not alter the file's form.
    EXPECT_EQ(XmlChildText(Save(*pattern)->element, "PATDENSITY"), QStringLiteral("1,234.5"));
}

TEST_F(HeaderShapesTest, ChildrenAreReadInFileOrderWhateverTheirCase)
{
    // The body mixes lower, mixed and upper case and holds the index twice, first 4 and then 6.
    // The children are applied one after another, so the later value replaces the earlier.
    const QByteArray body = "<LOCATION LEFT='100' TOP='200' RIGHT='900' BOTTOM='700' LOCID='3'/>"
                            "<index>4</index><Frame>false</Frame><SYMBITMAP>true</SYMBITMAP>"
                            "<FOREGROUND RED='0' GREEN='128' BLUE='0'/><INDEX>6</INDEX>";
    bool located = false;
    auto plain = ReadIn<TldSymbol>("<HEADER_SYMBOL>" + body + "</HEADER_SYMBOL>", nullptr, &located);
    EXPECT_TRUE(located);
    EXPECT_EQ(plain->SymIndex, 6); // the last one read counts
    EXPECT_FALSE(plain->Frame);
    EXPECT_TRUE(plain->SymBmp);
    // The three colour attributes are decimal bytes. Green 128 is 0x80 in the middle byte, which
    // gives 0x008000.
    EXPECT_EQ(plain->Foreground, TColor(0x008000));
    // The item was not told its section by the caller; LOCID 3 in the file sets it to the first
    // footer.
    EXPECT_EQ(plain->LocID, liFooter1);

    // "SYMNAME" is read as if it were not there.
    auto named = ReadIn<TldSymbol>("<HEADER_SYMBOL><SYMNAME>Well head</SYMNAME>" + body + "</HEADER_SYMBOL>");
    // The two whole documents are compared as text, so SYMNAME may neither change another value
    // nor come back when the item is saved.
    EXPECT_EQ(XmlWriteReadable(Save(*named)->doc), XmlWriteReadable(Save(*plain)->doc));

    // Without "LOCATION" the element is not read as an item.
    located = true;
    // The flag was set to true beforehand, so the read has to clear it; a reader that only left it
    // alone would fail here.
    ReadIn<TldRectangle>("<HEADER_RECTANGLE><FILLBG>true</FILLBG></HEADER_RECTANGLE>", nullptr, &located);
    EXPECT_FALSE(located);

    // An integer or Boolean that does not convert ends the load.
    EXPECT_THROW(ReadIn<TldPattern>("<HEADER_PATTERN><INDEX>four</INDEX></HEADER_PATTERN>"), EConvertError);
    EXPECT_THROW(ReadIn<TldRectangle>("<HEADER_RECTANGLE><FILLBG>perhaps</FILLBG></HEADER_RECTANGLE>"),
                 EConvertError);
}

TEST_F(HeaderShapesTest, EverySettingSurvivesSaveLoadSaveByteForByte)
{
    test::ScopedLocale german(QStringLiteral("de_DE")); // numbers in files never follow the user
    // One item of each kind goes into a different section, and nearly every setting differs from
    // its default. A value that is not written or not read then changes the second file instead of
    // passing unseen.
    auto *rect = Place<TldRectangle>(*c, liHeader1, TRect{250, 125, 2750, 875});
    rect->Background = 0x123456;
    rect->FillBG = true;
    rect->ldPen.MakePen(psDash, 0x0000FF, 3, 1.25);

    auto *line = Place<TldLine>(*c, liHeader2, TRect{0, 0, 10, 10});
    // Replaces the small box the line was placed with. The right end comes first here: (500, 375)
    // is the left and lower end, so the line rises and is stored as "500 375 3000 125".
    line->SetLine(3000, 125, 500, 375);
    line->ldPen.MakePen(psDot, 0x00FF00, 2, 0.5);

    auto *pattern = Place<TldPattern>(*c, liFooter1, TRect{1000, 0, 2000, 500});
    pattern->Background = 0x00FFFF;
    pattern->Foreground = 0x800000;
    pattern->FillBG = true;
    pattern->Frame = false;
    pattern->PatIndex = 2;
    pattern->PatDensity = 1234.5;
    pattern->PatLineWidth = 3;

    auto *symbol = Place<TldSymbol>(*c, liFooter2, TRect{125, 125, 625, 625});
    symbol->Background = 0x808080;
    symbol->Foreground = 0x0000FF;
    symbol->Frame = false;
    symbol->SymIndex = 2;
    symbol->SymBmp = true;

    // The item belongs to the report header, whose element in the file is REPORT and not a
    // numbered HEADER.
    auto *picture = Place<TldPicture>(*c, liHeaderR, TRect{500, 500, 2500, 1500});
    const QImage pixels = FourColourImage(20, 10);
    picture->SetPicture(Graphic(pixels));
    picture->Stretch = true;

    const QString first = path("first.ldfx8");
    ASSERT_TRUE(c->SaveFile(first));

    TXmlDocument doc;
    XmlLoadFromFile(doc, first);
    // Lists the children each kind writes, in order. The kinds differ: a line has no background, a
    // pattern has its density and line width, and a symbol has no FILLBG. Adding a stored setting
    // means extending this table.
    struct Expect {
        const char *section;
        const char *element;
        QStringList children;
    } expected[] = {
        {"HEADER_1", "HEADER_RECTANGLE", {"LOCATION", "BACKGROUND", "FILLBG", "PEN"}},
        {"HEADER_2", "HEADER_LINE", {"LOCATION", "PEN"}},
        {"FOOTER_1", "HEADER_PATTERN",
         {"LOCATION", "BACKGROUND", "FILLBG", "FOREGROUND", "FRAME", "INDEX", "PATDENSITY", "PATLINEWIDTH"}},
        {"FOOTER_2", "HEADER_SYMBOL", {"LOCATION", "BACKGROUND", "FOREGROUND", "FRAME", "INDEX", "SYMBITMAP"}},
        {"REPORT", "HEADER_PICTURE", {"LOCATION", "STRETCH", "PICTURE"}},
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.element);
        // Looks for the element below its own section, so an item written to the wrong one is not
        // found and the assertion after it stops the test.
        const TXmlNode element = XmlFindChild(XmlFindChild(doc.first_child(), e.section), e.element);
        ASSERT_TRUE(element);
        EXPECT_EQ(ElementChildNames(element), e.children);
    }
    const TXmlNode lineElement = XmlFindChild(XmlFindChild(doc.first_child(), "HEADER_2"), "HEADER_LINE");
    EXPECT_EQ(StoredEdges(lineElement), QStringLiteral("500 375 3000 125"));
    const TXmlNode patternElement = XmlFindChild(XmlFindChild(doc.first_child(), "FOOTER_1"), "HEADER_PATTERN");
    EXPECT_EQ(XmlChildText(patternElement, "PATDENSITY"), QStringLiteral("1,234.5"));
    // The picture is one CDATA section.
    const TXmlNode pictureElement =
        XmlFindChild(XmlFindChild(XmlFindChild(doc.first_child(), "REPORT"), "HEADER_PICTURE"), "PICTURE");
    ASSERT_TRUE(pictureElement.first_child());
    EXPECT_EQ(pictureElement.first_child().type(), pugi::node_cdata);
    // A second node after the CDATA section, even white space, would mean the text had been split
    // or padded.
    EXPECT_FALSE(pictureElement.first_child().next_sibling());

    auto reopened = TldController::Create();
    TXmlDocument again;
    XmlLoadFromFile(again, first);
    // Loads into a second controller, so nothing kept in the first can make up for a value missing
    // from the file.
    ASSERT_TRUE(reopened->OList->LoadFromXml(again, reopened.get()));
    ASSERT_EQ(reopened->OList->Count(), 5);
    TldPicture *picture2 = nullptr;
    TldLine *line2 = nullptr;
    // The items are found by type, which keeps the test independent of the order in which the
    // sections are read.
    for (TldBase *item : *reopened->OList) {
        if (!picture2)
            picture2 = dynamic_cast<TldPicture *>(item);
        if (!line2)
            line2 = dynamic_cast<TldLine *>(item);
    }
    ASSERT_TRUE(picture2 && line2);
    ASSERT_TRUE(picture2->HasImage());
    // QImage's comparison also looks at the format, and the loaded image may come in another one
    // than the source, so it is converted to RGB32 first.
    EXPECT_EQ(picture2->Picture->Image.convertToFormat(QImage::Format_RGB32), pixels);
    // The ratio is not among the stored children; it has to be worked out again from the loaded
    // image, here 20 / 10.
    EXPECT_EQ(picture2->WHAspectRatio, 2.0);
    EXPECT_FALSE(line2->TopLeft);

    const QString second = path("second.ldfx8");
    ASSERT_TRUE(reopened->SaveFile(second));
    // Comparing bytes covers what the checks above leave out, such as the order of items, the form
    // of numbers and the encoding of the picture. It also means that loading and saving again must
    // not add, drop or round anything.
    EXPECT_EQ(test::ReadBytes(second), test::ReadBytes(first));
}

// ---- The picture's image -------------------------------------------------------------------------------

TEST_F(HeaderShapesTest, PictureWithoutImageStoresNoPictureAndCopiesAsNone)
{
    auto *empty = Place<TldPicture>(*c, liHeader1, TRect{0, 0, 1000, 1000});
    // Only PICTURE is left out when there is no image; STRETCH is still written, so the setting
    // does not depend on having one.
    EXPECT_EQ(ElementChildNames(Save(*empty)->element), (QStringList{"LOCATION", "STRETCH"}));

    // A picture text of no known kind reads as no image.
    auto unknown = ReadIn<TldPicture>("<HEADER_PICTURE><PICTURE>aGVsbG8gd29ybGQ=</PICTURE>"
                                    "<LOCATION LEFT='0' TOP='0' RIGHT='10' BOTTOM='10'/></HEADER_PICTURE>");
    EXPECT_FALSE(unknown->Picture);
    // Nor does a JPEG whose Exif block claims 32,768 entries: the library never sees it.
    const QByteArray damaged =
        test::ReadBytes(test::FixturePath(QStringLiteral("damaged/pictures/exif_32768_entries.jpg"))).toBase64();
    auto refused = ReadIn<TldPicture>("<HEADER_PICTURE><PICTURE>" + damaged + "</PICTURE>"
                                      "<LOCATION LEFT='0' TOP='0' RIGHT='10' BOTTOM='10'/></HEADER_PICTURE>");
    EXPECT_FALSE(refused->Picture);

    // Copies, as undo makes them: an image is copied, none stays none.
    auto *full = Place<TldPicture>(*c, liHeader1, TRect{1000, 500, 3000, 1500});
    full->SetPicture(Graphic(FourColourImage(8, 4)));
    full->Stretch = true;
    full->Name = QStringLiteral("Logo");
    // The copy starts in the same list and on the same controller, but without a place or an
    // image, so what it shows afterwards came from Assign.
    TldPicture copy(c->OList.get(), c.get(), liHeader1);
    copy.Assign(*full);
    ASSERT_TRUE(copy.HasImage());
    // The pointers differ while the pixels agree: the copy owns a graphic of its own. Sharing it
    // would let a change or the end of one item reach the other, and an undo copy would not keep
    // the old state.
    EXPECT_NE(copy.Picture.get(), full->Picture.get());
    EXPECT_EQ(copy.Picture->Image, full->Picture->Image);
    EXPECT_TRUE(copy.Stretch);
    EXPECT_EQ(copy.WHAspectRatio, 2.0);
    EXPECT_EQ(Edges(copy.Location), QStringLiteral("1000 500 3000 1500"));
    // The control is moved along with Location: 1000, 500, 3000 and 1500 thousandths are 96, 48,
    // 288 and 144 pixels.
    EXPECT_EQ(Edges(copy.GetScreenBounds()), QStringLiteral("96 48 288 144"));
    EXPECT_TRUE(copy.Name.isEmpty()); // nothing else is copied

    // The same copy is used again, so Assign has to drop the image and the stretch setting it
    // holds from before; skipping a null image would leave the old one in place.
    copy.Assign(*empty);
    EXPECT_FALSE(copy.Picture);
    EXPECT_FALSE(copy.Stretch);
}

// A design whose stored pictures cannot be read loads without them, on the
// road of the compile (by file name) and of the designer (from the document),
// and a warning names the design file and each picture item; a good picture
// and the other items load as they are.
TEST_F(HeaderShapesTest, ADesignsUnreadablePicturesAreLeftOutWithAWarningNamingFileAndItem)
{
    // Only the left edge varies, and it is what tells the items apart in the warnings. Each
    // picture is 500 wide, so those at 100, 700 and 1300 do not overlap.
    const auto picture = [](int left, const QByteArray &base64) {
        return "<HEADER_PICTURE><LOCATION LEFT='" + QByteArray::number(left)
               + "' TOP='100' RIGHT='" + QByteArray::number(left + 500)
               + "' BOTTOM='600' LOCID='1'/><STRETCH>true</STRETCH><PICTURE>" + base64
               + "</PICTURE></HEADER_PICTURE>";
    };
    const QByteArray exif =
        test::ReadBytes(test::FixturePath(QStringLiteral("damaged/pictures/exif_32768_entries.jpg"))).toBase64();
    const std::unique_ptr<QBuffer> good = GraphicToBmpStream(*Graphic(FourColourImage(8, 4)));
    ASSERT_TRUE(good);
    const QByteArray xml = "<?xml version='1.0' encoding='utf-8'?><LDFX><LDFX_HEADER><ID>8.0</ID>"
                           "<PAGEHEIGHT>11000</PAGEHEIGHT><PAGEWIDTH>8500</PAGEWIDTH><INCHS>true</INCHS>"
                           "</LDFX_HEADER><HEADER_1>"
                           + picture(100, exif) + picture(700, "aGVsbG8gd29ybGQ=") + picture(1300, good->data().toBase64())
                           + "</HEADER_1><BODY/></LDFX>";
    const QString file = dir.filePath(QStringLiteral("pictures.ldfx8"));
    test::WriteBytes(file, xml);
    // The warnings come in the order of the items in the file, and the good picture at 1300 has
    // none. The list is compared whole, so a repeated or extra message fails as well.
    const QStringList expected{
        file + QStringLiteral(": the picture of item [HEADER_PICTURE] of Header 1 (left 100, top 100) is damaged or "
                              "of a kind that cannot be read; it is left out."),
        file + QStringLiteral(": the picture of item [HEADER_PICTURE] of Header 1 (left 700, top 100) is damaged or "
                              "of a kind that cannot be read; it is left out.")};
    // Takes the texts and empties the window's list in one step. Without the clearing, the second
    // load would be compared with the messages of both.
    const auto warnings = [this] {
        QStringList texts;
        for (const TStatusWindowMessage &m : messages->Windows)
            texts << m.MemoText.trimmed();
        messages->Windows.clear();
        return texts;
    };
    // The cast without a check holds because the design contains pictures only; another kind of
    // item in the file would make it invalid.
    const auto images = [](const TldBaseList &list) {
        QList<bool> has;
        for (int i = 0; i < list.Count(); ++i)
            has << static_cast<TldPicture *>(list.Items(i))->HasImage();
        return has;
    };

    TldBaseList compiled;
    ASSERT_TRUE(compiled.LoadFromXMLFile(file));
    // The unreadable pictures stay in the list as items without an image, so the count and the
    // positions of the others do not shift.
    EXPECT_EQ(images(compiled), (QList<bool>{false, false, true}));
    EXPECT_EQ(compiled.DroppedPictures.size(), 2);
    EXPECT_EQ(warnings(), expected);

    TXmlDocument doc;
    XmlLoadFromFile(doc, file);
    // The document carries no file name, so it is passed as the third argument; the expected
    // warnings begin with it.
    ASSERT_TRUE(c->OList->LoadFromXml(doc, c.get(), file));
    EXPECT_EQ(images(*c->OList), (QList<bool>{false, false, true}));
    EXPECT_EQ(warnings(), expected);
}

// ---- Previews ------------------------------------------------------------------------------------------

TEST_F(HeaderShapesTest, PicturePreviewFillsItsBoxOrSaysThatItHasNoImage)
{
    // The right and bottom edges lie outside the box: it covers columns 20 to 179 and rows 10 to
    // 129, which is 160 by 120 pixels. That is why the corner probes use 179 and 129.
    const TRect r{20, 10, 180, 130};
    TldPicture picture(nullptr, nullptr, liHeader1);
    const QImage none = Preview(picture, r);
    // A red frame, red "NO IMAGE" round the middle, nothing else.
    for (const QPoint p : {QPoint(20, 10), QPoint(179, 10), QPoint(20, 129), QPoint(179, 129), QPoint(100, 10)})
        EXPECT_TRUE(test::ColourNear(none, p.x(), p.y(), Red)) << p.x() << ", " << p.y();
    const QRect ink = test::InkBox(none);
    EXPECT_EQ(ink, QRect(QPoint(20, 10), QPoint(179, 129)));
    const int inside = test::CountInk(none, QRect(30, 20, 140, 100));
    EXPECT_GT(inside, 50);
    // Counts pixels that are mostly red instead of an exact colour, because the edges of the
    // letters may be blended with the white ground.
    EXPECT_GT(test::CountPixels(none, QRect(30, 50, 140, 12),
                                [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 100 && qBlue(c) < 100; }),
              20);
    EXPECT_EQ(test::CountInk(none, QRect(30, 20, 140, 25)), 0); // the text sits on the middle row
    // Without an image the picture's stretch setting changes nothing.
    picture.Stretch = true;
    // Compares the whole picture, so even a moved letter would count as a change.
    EXPECT_EQ(Preview(picture, r), none);

    // Stretch is still on from the step above. The image is twice as wide as high and the box is
    // 160 by 120, so filling it means giving up the image's proportions.
    picture.SetPicture(Graphic(FourColourImage(16, 8)));
    const QImage full = Preview(picture, r);
    struct Probe {
        QPoint p;
        QRgb colour;
    } probes[] = {{{21, 11}, 0xFF0000}, {{178, 11}, 0x00FF00}, {{21, 128}, 0x0000FF}, {{178, 128}, 0xFFFF00}};
    // Each probe lies one pixel inside a corner, where a margin or a frame would show another
    // colour. The four different colours also prove that the image is not flipped.
    for (const Probe &k : probes)
        EXPECT_EQ(test::RgbAt(full, k.p.x(), k.p.y()), k.colour) << k.p.x() << ", " << k.p.y();
    // The ink reaches all four edges and stays within them; a picture fitted by its proportions
    // would leave bands free and give a smaller box.
    EXPECT_EQ(test::InkBox(full), QRect(QPoint(20, 10), QPoint(179, 129)));
}

TEST_F(HeaderShapesTest, ShapePreviewsDrawTheirSettings)
{
    const TRect r{20, 20, 180, 120};
    // Red and blue are both zero, so this value is the same green as a QRgb and as the TColor set
    // on the rectangle.
    const QRgb fill = 0x00C000;

    TldRectangle rect(nullptr, nullptr, liHeader1);
    rect.ldPen.MakePen(psSolid, 0x0000FF, 1, 0); // red outline
    rect.Background = 0x00C000;
    const QImage open = Preview(rect, r);
    EXPECT_TRUE(test::SameRgb(test::RgbAt(open, 20, 60), Red));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(open, 100, 70), test::kProbeWhite)); // not filled
    rect.FillBG = true;
    const QImage filled = Preview(rect, r);
    EXPECT_TRUE(test::SameRgb(test::RgbAt(filled, 100, 70), fill));
    // The outline has to survive the fill: a fill drawn last would cover the red at column 20.
    EXPECT_TRUE(test::SameRgb(test::RgbAt(filled, 20, 60), Red));

    // The line is the diagonal its direction names.
    TldLine line(nullptr, nullptr, liHeader1);
    line.ldPen.MakePen(psSolid, clBlack, 1, 0);
    const QImage falling = Preview(line, r);
    // The box is 160 by 100, so the falling diagonal drops 0.625 of a row per column: at column 22
    // it is near row 21, and at column 177 near row 118. The rising line swaps those rows. The
    // third probe, at the opposite corner, makes sure that only one diagonal is drawn.
    EXPECT_TRUE(test::ColourNear(falling, 22, 21, Black, 2));
    EXPECT_TRUE(test::ColourNear(falling, 177, 118, Black, 2));
    EXPECT_FALSE(test::ColourNear(falling, 22, 118, Black, 4));
    line.TopLeft = false;
    const QImage rising = Preview(line, r);
    EXPECT_TRUE(test::ColourNear(rising, 22, 118, Black, 2));
    EXPECT_TRUE(test::ColourNear(rising, 177, 21, Black, 2));
    EXPECT_FALSE(test::ColourNear(rising, 22, 21, Black, 4));

    // A pattern box: background, black frame, and the pattern's ink; an unreadable
    // density draws no tiles.
    TldPattern pattern(nullptr, nullptr, liHeader1);
    pattern.Background = 0x00FFFF;
    const QImage framed = Preview(pattern, r);
    for (const QPoint p : {QPoint(20, 70), QPoint(179, 70), QPoint(100, 20), QPoint(100, 119)})
        EXPECT_TRUE(test::SameRgb(test::RgbAt(framed, p.x(), p.y()), Black)) << p.x() << ", " << p.y();
    // Two pixels are taken off each side so that the black frame is not counted as ink of the
    // pattern.
    const QRect inner(22, 22, 156, 96);
    EXPECT_GT(test::CountColour(framed, 0xFFFF00, inner), 100);
    EXPECT_GT(test::CountColour(framed, Black, inner), 20);
    EXPECT_EQ(test::CountInk(framed, QRect(0, 0, 200, 20)), 0); // clipped to its box
    // This is the value the reader gives for a density it cannot convert. The preview has to cope
    // with it, since such an item stays in the design.
    pattern.PatDensity = -1.7e308;
    pattern.Frame = false;
    const QImage plain = Preview(pattern, r);
    // With the frame off and no tiles, each of the 16,000 pixels of the box must be background,
    // which also rules out a gap along the edges.
    EXPECT_EQ(test::CountColour(plain, 0xFFFF00, QRect(20, 20, 160, 100)), 160 * 100);

    // A vector symbol: its ink in the box, a frame in its colour when Frame.
    TldSymbol symbol(nullptr, nullptr, liHeader1);
    symbol.Foreground = 0x0000FF;
    const QImage withFrame = Preview(symbol, r);
    EXPECT_TRUE(test::SameRgb(test::RgbAt(withFrame, 20, 70), Red));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(withFrame, 179, 70), Red));
    EXPECT_GT(test::CountColour(withFrame, Red, QRect(22, 22, 156, 96)), 10);
    symbol.Frame = false;
    const QImage bare = Preview(symbol, r);
    EXPECT_FALSE(test::SameRgb(test::RgbAt(bare, 20, 70), Red));
    // Cutting the ink's box to the symbol's box must leave it unchanged, which holds only if no
    // ink falls outside.
    EXPECT_EQ(test::InkBox(bare).intersected(QRect(20, 20, 160, 100)), test::InkBox(bare));
}

// ---- Property dialogs ----------------------------------------------------------------------------------

TEST_F(HeaderShapesTest, PropertiesOpenTheKindsDialogWithLocationRefreshed)
{
    TldLine *line = Place<TldLine>(*c, liHeader1, TRect{});
    // The line gets its ends here because its direction is part of what the dialog must see. The
    // left end is (1000, 1250), so the refreshed Location must read "1000 1250 3000 250" and not
    // the sorted box.
    line->SetLine(3000, 250, 1000, 1250);
    std::vector<TldBase *> items{Place<TldRectangle>(*c, liHeader1, TRect{1000, 250, 3000, 1250}), line,
                                 Place<TldPattern>(*c, liHeader1, TRect{1000, 250, 3000, 1250}),
                                 Place<TldSymbol>(*c, liHeader1, TRect{1000, 250, 3000, 1250}),
                                 Place<TldPicture>(*c, liHeader1, TRect{1000, 250, 3000, 1250})};
    std::vector<QString> seen;
    for (TldBase *item : items) {
        SCOPED_TRACE(DesignTypeName(item->ldID).toStdString());
        // This has to come before the registration below, which makes a dialog available for the
        // kind.
        EXPECT_FALSE(item->ModifyProperties()); // no dialog registered
        RegisterPropertyDialog(item->ldID, [&seen](TldBase &shown) {
            seen.push_back(Edges(shown.Location));
            return true;
        });
        // Only the field is cleared; the control keeps its box. The expected edges can then come
        // only from a refresh made before the dialog is called.
        item->Location = TRect{}; // stale: the dialog must see the control's place
        EXPECT_TRUE(item->ModifyProperties());
    }
    EXPECT_EQ(seen, (std::vector<QString>{"1000 250 3000 1250", "1000 1250 3000 250", "1000 250 3000 1250",
                                          "1000 250 3000 1250", "1000 250 3000 1250"}));
}

TEST_F(HeaderShapesTest, ThePreviewImageDrawsTheShapesInTheirSectionsBand)
{
    // A rising line across the first header, a filled box in the first footer.
    TldLine *line = Place<TldLine>(*c, liHeader1, TRect{});
    // The ends are (1000, 1000) and (3000, 0), or pixels (96, 96) and (288, 0) within the band.
    // The probes below lie just inside them, at columns 97 and 286.
    line->SetLine(3000, 0, 1000, 1000);
    line->ldPen.MakePen(psSolid, clBlack, 1, 0);
    auto *rect = Place<TldRectangle>(*c, liFooter1, TRect{1000, 125, 3000, 500});
    rect->FillBG = true;
    rect->Background = 0x00C000;
    // The others beside them, for the picture kept for review.
    auto *pattern = Place<TldPattern>(*c, liHeader1, TRect{4000, 125, 5000, 875});
    pattern->Background = 0x00FFFF;
    Place<TldSymbol>(*c, liHeader1, TRect{5500, 125, 6250, 875});
    Place<TldPicture>(*c, liFooter1, TRect{4000, 125, 5000, 500});
    Place<TldPicture>(*c, liFooter1, TRect{5500, 125, 7000, 500})->SetPicture(Graphic(FourColourImage(40, 10)));

    const int pageHeight = int(c->Header->PageHeight);
    // The width of 8000 thousandths at 96 pixels an inch is 768 pixels, so positions in the design
    // turn into pixels by the factor 0.096 with no further scaling.
    const QImage image = c->CreateRaster(8000, pageHeight); // 96 pixels an inch
    ASSERT_FALSE(image.isNull());
    const QString review = test::TestOutputPath(QStringLiteral("design/header_shapes_preview.png"));
    EXPECT_TRUE(image.save(review));
    std::printf("header shapes preview: %s\n", qPrintable(review));
    const int gap = 12;
    const int header = gap; // the header's band starts one gap down
    EXPECT_TRUE(test::ColourNear(image, 97, header + 95, Black, 2));  // the left end, low
    EXPECT_TRUE(test::ColourNear(image, 286, header + 1, Black, 2));  // the right end, high
    EXPECT_FALSE(test::ColourNear(image, 97, header + 1, Black, 4));  // not the falling diagonal
    EXPECT_FALSE(test::ColourNear(image, 286, header + 95, Black, 4));

    // Three gaps of 12, the header's 96 rows and the body's 220 make 352. The header is 96 high
    // because its lowest item ends at 1000 thousandths; moving one of those items lower would
    // shift this number.
    const int footer = 3 * gap + 96 + 220; // below the header's and the body's bands
    const QRgb green = 0x00C000;
    // The box from 1000, 125 to 3000, 500 is 192 by 36 pixels, starting at column 96 and 12 rows
    // down. Equal counts mean that no pixel of this green lies elsewhere; the green of the
    // four-colour picture is another shade. The single probe after it rules out that both counts
    // are zero.
    EXPECT_EQ(test::CountColour(image, green), test::CountColour(image, green, QRect(96, footer + 12, 192, 36)));
    EXPECT_TRUE(test::SameRgb(test::RgbAt(image, 190, footer + 30), green));
}

TEST_F(HeaderShapesTest, SectionExtentsCountBothEndsOfALine)
{
    // For the rising line Location.Top is 1000 and Location.Bottom is 250. Code that took Top as
    // the upper edge and Bottom as the lower would give 1000 and 250 for the two results, so both
    // directions must yield 250 and 1000.
    struct Case {
        const char *what;
        int ax, ay, bx, by;
    } cases[] = {{"rising", 1000, 1000, 3000, 250}, {"falling", 1000, 250, 3000, 1000}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Removes the line of the previous case, which would otherwise count towards the extents
        // as well.
        c->ClearAll();
        TldLine *line = Place<TldLine>(*c, liHeader2, TRect{});
        line->SetLine(k.ax, k.ay, k.bx, k.by);
        // The space above the section's items ends at the upper end, the section at the lower.
        EXPECT_EQ(c->MinimumHeaderFooterYCoord(liHeader2), 250);
        c->UpdateHeader();
        EXPECT_EQ(c->Header->Header2Height, 1000);
    }
}

// ---- Hints and the item list ---------------------------------------------------------------------------

TEST_F(HeaderShapesTest, HintsNameTheKindAndTheLineItsEnds)
{
    c->OList->Inchs = true;
    auto *line = Place<TldLine>(*c, liHeader1, TRect{});
    line->SetLine(2000, 0, 0, 1000);
    // The hint names the left end first and then the right, in inches: (0, 1000) and (2000, 0)
    // become 0.00, 1.00 and 2.00, 0.00. Sorted edges would lose the direction.
    EXPECT_EQ(line->BuildHint(), QStringLiteral("Line :(0.00, 1.00, 2.00, 0.00)"));
    line->AddToEntList();
    const TldListRow &row = c->ListView->Row(c->ListView->IndexOf(line));
    // The four columns from index 2 hold the same ends as the hint, so the list and the hint
    // cannot show a line differently.
    EXPECT_EQ(row.SubItems.mid(2, 4), (QStringList{"0.00", "1.00", "2.00", "0.00"}));

    auto *pattern = Place<TldPattern>(*c, liHeader1, TRect{1000, 0, 2000, 1000});
    auto *symbol = Place<TldSymbol>(*c, liHeader1, TRect{1000, 0, 2000, 1000});
    auto *picture = Place<TldPicture>(*c, liHeader1, TRect{1000, 0, 2000, 1000});
    auto *rect = Place<TldRectangle>(*c, liHeader1, TRect{1000, 0, 2000, 1000});
    EXPECT_EQ(pattern->BuildHint(), QStringLiteral("Pattern[: 1.00, 0.00, 2.00, 1.00]"));
    EXPECT_EQ(symbol->BuildHint(), QStringLiteral("Symbol[: 1.00, 0.00, 2.00, 1.00]"));
    EXPECT_EQ(picture->BuildHint(), QStringLiteral("Picture[: 1.00, 0.00, 2.00, 1.00]"));
    // A rectangle's hint has no kind name before the bracket, unlike the three above.
    EXPECT_EQ(rect->BuildHint(), QStringLiteral("[: 1.00, 0.00, 2.00, 1.00]"));
}

} // namespace

// ---- The sample design ---------------------------------------------------------------------------

TEST_F(HeaderShapesTest, TheSampleDesignsHeaderAndFooterItemsLoadAndPreview)
{
#ifdef WELMORA_BUILT_SYMBOL_LIBRARY
    // Used only when the build defines the library's path; otherwise the symbols set up by the
    // fixture stay in place.
    DNA->SetWrSymbols(QStringLiteral(WELMORA_BUILT_SYMBOL_LIBRARY));
#endif
    DNA->SetWrPatterns(test::ResourcePath(QStringLiteral("Welmora8.DnPat")));
    TXmlDocument doc;
    XmlLoadFromFile(doc, test::ResourcePath(QStringLiteral("samples/sample-log.ldfx8")));
    ASSERT_TRUE(c->OList->LoadFromXml(doc, c.get()));
    // About 2.25, 0.85, 0.6 and 0.4 in, each ending on a whole pixel at 96 dpi so
    // that the section ends at its lowest item when the design is saved again.
    EXPECT_EQ(c->Header->Header1Height, 2250.0);
    // At 96 dpi, 81 pixels are 843.75 thousandths, kept as 844; in the same way 58 pixels give 604
    // and 38 give 396. A height between whole pixels would change on the next save.
    EXPECT_EQ(c->Header->Header2Height, 844.0);
    EXPECT_EQ(c->Header->FooterHeight1, 604.0);
    EXPECT_EQ(c->Header->FooterHeight2, 396.0);

    // Counts the items by section and kind, leaving out the body. The inner maps are compared
    // whole, so an unexpected kind fails just as a missing one does.
    std::map<TLocId, std::map<QString, int>> kinds;
    for (TldBase *item : *c->OList)
        if (item->LocID != liBody)
            ++kinds[item->LocID][DesignTypeElement(item->ldID)];
    using Counts = std::map<QString, int>;
    // The title block: frame, separators, titles, labelled edit texts, legends and
    // a heading over every body column.
    EXPECT_EQ(kinds[liHeader1], (Counts{{"HEADER_RECTANGLE", 1},
                                        {"HEADER_LINE", 2},
                                        {"HEADER_STATIC_TEXT", 6},
                                        {"HEADER_EDIT_TEXT", 4},
                                        {"HEADER_PAT_LEGEND", 1},
                                        {"HEADER_SYM_LEGEND", 1},
                                        {"HEADER_LEGEND", 3},
                                        {"HEADER_COL_LEGEND", 9}}));
    EXPECT_EQ(kinds[liHeader2], (Counts{{"HEADER_STATIC_TEXT", 1}, {"HEADER_LINE", 1}, {"HEADER_COL_LEGEND", 9}}));
    EXPECT_EQ(kinds[liFooter1], (Counts{{"HEADER_STATIC_NOTE", 1},
                                        {"HEADER_STATIC_TEXT", 1},
                                        {"HEADER_PATTERN", 1},
                                        {"HEADER_SYMBOL", 1},
                                        {"HEADER_PICTURE", 1}}));
    EXPECT_EQ(kinds[liFooter2], (Counts{{"HEADER_EDIT_NOTE", 1}}));

    TldPicture *logo = nullptr;
    TldStaticNote *note = nullptr;
    // The picture is found by its type alone, and a later one would replace an earlier; the counts
    // above show a single picture among the header and footer items.
    for (TldBase *item : *c->OList) {
        if (auto *picture = dynamic_cast<TldPicture *>(item))
            logo = picture;
        else if (item->ldID == ldStaticNote)
            note = dynamic_cast<TldStaticNote *>(item);
    }
    ASSERT_TRUE(logo && note);
    ASSERT_TRUE(logo->HasImage()); // the logo the sample script stores
    // The ratio of width to height comes from the loaded image, so this also shows that the image
    // was decoded at its proper shape.
    EXPECT_EQ(logo->WHAspectRatio, 2.0);
    // Bold word, comma right after it, a line break.
    EXPECT_TRUE(note->Text.startsWith(QStringLiteral("<b>Sand</b>, ")));
    EXPECT_TRUE(note->Text.contains(QStringLiteral("<BR>")));

    const QImage image = c->CreateRaster(8000, int(c->Header->PageHeight));
    ASSERT_FALSE(image.isNull());
    const QString review = test::TestOutputPath(QStringLiteral("design/sample_design_preview.png"));
    EXPECT_TRUE(image.save(review));
    std::printf("sample design preview: %s\n", qPrintable(review));
    // The first footer is the last band (0.6 in and the gaps around it, below the
    // body); the note's fill, the swatch's ground, the symbol's ink and the logo's
    // sky each lie in it, within their own item's width.
    const QRect footer(0, image.height() - 80, image.width(), 80);
    const struct {
        const char *what;
        QRgb colour;
        int left, right; // thousandths of an inch
    } inks[] = {{"note fill", qRgb(255, 250, 225), 500, 3700},
                {"swatch ground", qRgb(240, 215, 130), 5100, 5900},
                {"symbol ink", qRgb(0, 0, 160), 6100, 6500},
                {"logo sky", qRgb(222, 236, 248), 6950, 7750}};
    for (const auto &ink : inks) {
        SCOPED_TRACE(ink.what);
        // The preview fits the page's width into the image's.
        const double scale = image.width() / c->Header->PageWidth;
        // On a page 8000 wide and an image of 768 pixels the scale is 0.096, so the note from 500
        // to 3700 starts at column 48 and is 307 + 2 wide. The two extra pixels make up for the
        // fractions cut off the left edge and the width.
        const QRect where(int(ink.left * scale), footer.top(), int((ink.right - ink.left) * scale) + 2, footer.height());
        const int inside = test::CountColour(image, ink.colour, where);
        EXPECT_GT(inside, 0);
        // The count over the whole band equals the count within the item's columns, so the colour
        // does not spill over its neighbours. The check for more than zero keeps two empty counts
        // from passing.
        EXPECT_EQ(test::CountColour(image, ink.colour, footer), inside);
    }
}
