// The three text columns of a log design: their settings in the design file,
// their previews, their dialogs, and the turned text routine the vertical text
// preview draws with.
#include "design/ld_text_columns.h"
#include "design/vertical_text.h"
#include "foundation/exceptions.h"

#include "design_column_fixture.h"
#include "image_probes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <vector>

using namespace wm;
using namespace wm::test;

namespace {

// Every element read here needs this child, because LoadFromXML returns false without it, as the
// INTERVALTEXT without a LOCATION shows further down.
const QByteArray kLocation = "<LOCATION LEFT='1000' TOP='0' RIGHT='2500' BOTTOM='200' LOCID='0'/>";

// qGray weighs green most and blue least. Black gives 0, white 255 and aqua 167, so an aqua band
// stays just above the limit and lines drawn on it can be told apart. The darker edge pixels of
// smoothed letters count as ink.
bool IsInk(QRgb c) { return qGray(c) < 160; }

// The runs of rows in x0..x1 - 1 of rows y0..y1 - 1 that hold ink.
std::vector<std::pair<int, int>> InkBands(const QImage &image, int x0, int x1, int y0, int y1)
{
    // Rows without ink separate the runs, so lines of text with space between them come out as one
    // run each, and the number of runs is the number of lines.
    return RowBands(image, QRect(x0, y0, x1 - x0, y1 - y0), IsInk);
}

// The tests combine free-standing columns for reading and drawing with columns placed in the
// design c for saving and dialogs. Expected pixel positions are worked out at 96 dots per inch, so
// a margin in inches times 96 gives its pixels.
class TextColumnsTest : public TDesignColumnTest {
protected:
    TextColumnsTest() : TDesignColumnTest({"TEXT", "VERTTEXT", "INTERVALTEXT"}) {}

    void SetUp() override
    {
        // The base goes first, so that nothing it does to DNA can undo the two settings below. The
        // defaults test expects new columns to start with exactly this font and size.
        TDesignColumnTest::SetUp();
        DNA->gLastFont = QStringLiteral("Arial");
        DNA->gLastSize = 10;
    }
};

// ---- Kinds and defaults --------------------------------------------------------------------

TEST_F(TextColumnsTest, RegisteredKindsStartWithTheirDefaults)
{
    // An ASSERT cannot be used in a lambda that returns a value, so a missing kind is noted and
    // null returned. The cast of that null is null again, and the caller's ASSERT_NE then ends the
    // test.
    auto make = [](const char *element) {
        const TldItemFactory factory = FindDesignKind(QString::fromLatin1(element));
        EXPECT_TRUE(bool(factory)) << element;
        return factory ? factory(nullptr, nullptr, liBody) : nullptr;
    };
    auto textItem = make("text");
    // Only a view: textItem owns the column and must outlive this pointer.
    auto *text = dynamic_cast<TldTextColumn *>(textItem.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ldID, ldTextCol);
    EXPECT_EQ(text->ElementName(), QStringLiteral("TEXT"));
    EXPECT_TRUE(text->Border);
    // 256 is the no-clip bit alone. The horizontal alignment in the low bits is 0.
    EXPECT_EQ(text->Alignment, 256);
    EXPECT_EQ(text->DepthAlign, 0);
    EXPECT_EQ(text->Margin, 0.05);
    EXPECT_FALSE(text->ForceBaseLine);
    EXPECT_EQ(text->Height(), TldBody::BodyHeight);
    EXPECT_EQ(text->Font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(FontPointSize(text->Font), 10);

    auto vertItem = make("VertText");
    auto *vert = dynamic_cast<TldVerticalText *>(vertItem.get());
    ASSERT_NE(vert, nullptr);
    EXPECT_EQ(vert->ldID, ldVertText);
    EXPECT_EQ(vert->ElementName(), QStringLiteral("VERTTEXT"));
    EXPECT_TRUE(vert->Border && vert->Down && vert->Arrows);
    EXPECT_FALSE(vert->PlotToEdge || vert->ItemBorder || vert->Transparent || vert->ForceLarger);
    EXPECT_EQ(vert->ArrowStyle, asArrow);
    // 1 is the middle, as the test of the turned text shows.
    EXPECT_EQ(vert->Justify, 1);
    EXPECT_EQ(vert->Background, clWhite);
    EXPECT_EQ(FontPointSize(vert->Font), 10);

    auto intervalItem = make("INTERVALTEXT");
    auto *interval = dynamic_cast<TldIntervalText *>(intervalItem.get());
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->ldID, ldIntervalText);
    EXPECT_EQ(interval->ElementName(), QStringLiteral("INTERVALTEXT"));
    EXPECT_TRUE(interval->Border && interval->SampleBox);
    EXPECT_FALSE(interval->AutoOffset || interval->ForceBaseline || interval->IncludeDepthLabel ||
                 interval->IncludeElevLabel);
    EXPECT_EQ(interval->VAlign, 1);
    EXPECT_EQ(interval->HAlign, 1);
    // In inches: 6 pixels at 96 dots per inch.
    EXPECT_EQ(interval->Margin, 0.0625);
    EXPECT_EQ(FontPointSize(interval->Font), 10);
}

// ---- The design file -----------------------------------------------------------------------

TEST_F(TextColumnsTest, AlignDropsTheNoClipBitAndDepthAlignReadsLeniently)
{
    // Saved right after creation, the text column writes the no-clip bit ...
    TldTextColumn *fresh = Place<TldTextColumn>(1000, 2500);
    auto saved = Save(*fresh);
    EXPECT_EQ(XmlChildText(saved->element, "ALIGN"), QStringLiteral("256"));
    // ... which never comes back.
    struct AlignCase {
        const char *text;
        int alignment;
    };
    // The bit worth 256 is dropped and the rest kept: 258 = 256 + 2 gives 2 and 257 gives 1. The
    // default 256 therefore comes back as 0, and a column left at its default does not reload with
    // the same value.
    for (const AlignCase &k : {AlignCase{"256", 0}, AlignCase{"258", 2}, AlignCase{"2", 2}, AlignCase{"1", 1},
                               AlignCase{"257", 1}}) {
        auto item = Read<TldTextColumn>("<TEXT>" + kLocation + "<ALIGN>" + k.text + "</ALIGN></TEXT>");
        EXPECT_EQ(item->Alignment, k.alignment) << k.text;
    }
    // A word in ALIGN is an error, unlike in DEPTHALIGN below, where it counts as 0.
    EXPECT_THROW(Read<TldTextColumn>("<TEXT>" + kLocation + "<ALIGN>right</ALIGN></TEXT>"), EConvertError);

    struct DepthCase {
        const char *text;
        int depthAlign;
    };
    // Blanks around the number are ignored, and what is no whole number gives 0, as "abc", "1.5"
    // and the empty text do. A comma is passed over as a thousands separator, so "1,0" is 10 and
    // not 1.
    for (const DepthCase &k : {DepthCase{"abc", 0}, DepthCase{"1", 1}, DepthCase{" 2 ", 2}, DepthCase{"", 0},
                               DepthCase{"1.5", 0}, DepthCase{"1,0", 10}}) {
        auto item = Read<TldTextColumn>("<TEXT>" + kLocation + "<DEPTHALIGN>" + k.text + "</DEPTHALIGN></TEXT>");
        EXPECT_EQ(item->DepthAlign, k.depthAlign) << k.text;
    }
}

TEST_F(TextColumnsTest, FillBgFalseOfOlderFilesMakesTheVerticalTextTransparentOnWhite)
{
    struct Case {
        const char *children;
        bool transparent;
        TColor background;
    };
    // The second case has FILLBG last and the third has it first, so the outcome cannot depend on
    // the order of the children. The third also writes the name in small letters and false as 0.
    // 0x0000FF is red, the low byte of a TColor.
    const Case cases[] = {
        {"<FILLBG>false</FILLBG>", true, clWhite},
        // It wins over the children that say otherwise, before or after it.
        {"<TRANSPARENT>false</TRANSPARENT><FILLBG>false</FILLBG>", true, clWhite},
        {"<fillbg>0</fillbg><TRANSPARENT>false</TRANSPARENT><BACKGROUND RED='255' GREEN='0' BLUE='0'/>", true,
         clWhite},
        // True or absent changes nothing.
        {"<FILLBG>true</FILLBG><TRANSPARENT>false</TRANSPARENT><BACKGROUND RED='255' GREEN='0' BLUE='0'/>", false,
         0x0000FF},
        {"<TRANSPARENT>true</TRANSPARENT><BACKGROUND RED='255' GREEN='0' BLUE='0'/>", true, 0x0000FF},
    };
    for (const Case &k : cases) {
        auto item = Read<TldVerticalText>("<VERTTEXT>" + kLocation + k.children + "</VERTTEXT>");
        EXPECT_EQ(item->Transparent, k.transparent) << k.children;
        EXPECT_EQ(item->Background, k.background) << k.children;
    }

    // The reader's own setting does not stick to the item: a later load without
    // the child keeps what it reads.
    auto item = Read<TldVerticalText>("<VERTTEXT>" + kLocation + "<FILLBG>false</FILLBG></VERTTEXT>");
    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<VERTTEXT>" + kLocation + "<TRANSPARENT>false</TRANSPARENT></VERTTEXT>",
                     QStringLiteral("inline"));
    // The first load left Transparent true on this same object. Had the FILLBG value been
    // remembered, it would override the false that this element gives.
    ASSERT_TRUE(item->LoadFromXML(doc.first_child()));
    EXPECT_FALSE(item->Transparent);
    // Never written.
    EXPECT_FALSE(ChildNames(*item).contains(QStringLiteral("FILLBG"), Qt::CaseInsensitive));
    // FILLBG takes true, false and 0, but another word such as "no" is an error and not a silent
    // false.
    EXPECT_THROW(Read<TldVerticalText>("<VERTTEXT>" + kLocation + "<FILLBG>no</FILLBG></VERTTEXT>"), EConvertError);
}

TEST_F(TextColumnsTest, ChildNamesMatchWithoutRegardToCaseAndTheLastOfANameCounts)
{
    // The first spelling is the one the writer uses. AutoOffset starts false, so finding it true
    // proves that the child was matched.
    for (const char *name : {"cAUTO_OFFSET", "CAUTO_OFFSET", "cauto_offset"}) {
        const QByteArray xml =
            "<INTERVALTEXT>" + kLocation + "<" + name + ">true</" + name + "></INTERVALTEXT>";
        EXPECT_TRUE(Read<TldIntervalText>(xml)->AutoOffset) << name;
    }
    // One element with several oddities at once: a name given twice in different case, a number
    // too large for its field, a child nobody knows and a margin that is no number. None of them
    // may stop the load.
    auto item = Read<TldIntervalText>("<INTERVALTEXT>" + kLocation +
                                      "<VALIGN>0</VALIGN><valign>2</valign><HALIGN>258</HALIGN>"
                                      "<Unknown>5</Unknown><MARGINS>abc</MARGINS></INTERVALTEXT>");
    EXPECT_EQ(item->VAlign, 2);
    // 258 - 256 = 2, since only the low eight bits fit.
    EXPECT_EQ(item->HAlign, 2); // kept in a byte
    // A margin that cannot be read yields this value instead of an exception, so MARGINS is
    // neither as strict as ALIGN nor set to 0 like DEPTHALIGN.
    EXPECT_EQ(item->Margin, -1.7e308);

    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<INTERVALTEXT><BOX>false</BOX></INTERVALTEXT>", QStringLiteral("inline"));
    TldIntervalText unplaced(nullptr, nullptr, liBody);
    EXPECT_FALSE(unplaced.LoadFromXML(doc.first_child())); // no LOCATION
    // SampleBox starts true, so the BOX child was applied although the load failed. A false result
    // does not mean that the item is unchanged.
    EXPECT_FALSE(unplaced.SampleBox);
}

TEST_F(TextColumnsTest, EveryElementWithEverySettingChangedSavesReloadsAndSavesTheSameBytes)
{
    ScopedLocale german(QStringLiteral("de_DE")); // numbers in files never follow the user
    // Shared by the three columns so that name, size, style and colour of each font all leave
    // their defaults.
    auto changeFont = [](TCanvasFont &font) {
        font.Name = QStringLiteral("Liberation Serif");
        SetFontPointSize(font, 14);
        font.Style = fsBold | fsItalic;
        font.Color = QColor(0x12, 0x34, 0x56);
    };

    // Each setting gets a value other than its default. One left at its default would come back
    // right even if it were never written, so a new setting needs a line here as well as its name
    // in the lists below.
    TldTextColumn *text = Place<TldTextColumn>(1000, 2500);
    text->EntName = QStringLiteral("Notes & <Remarks>");
    text->Group = QStringLiteral("Texts");
    text->Border = false;
    changeFont(text->Font);
    text->Alignment = 2;
    text->DepthAlign = 2;
    // Over a thousand, so the file needs a thousands separator, and with a fraction of one eighth,
    // which binary numbers hold exactly, so the reloaded value can be compared for equality.
    text->Margin = 1250.125;
    text->ForceBaseLine = true;

    TldVerticalText *vert = Place<TldVerticalText>(2500, 3000);
    vert->EntName = QStringLiteral("Formations");
    vert->Group = QStringLiteral("Geology");
    vert->Border = false;
    vert->ItemBorder = true;
    changeFont(vert->Font);
    vert->Down = false;
    vert->Justify = 2;
    vert->Arrows = false;
    vert->ArrowStyle = asNoMargin;
    vert->Background = 0x00FF00;
    vert->PlotToEdge = true;
    vert->Transparent = true;
    vert->ForceLarger = true;

    TldIntervalText *interval = Place<TldIntervalText>(3000, 6000);
    interval->EntName = QStringLiteral("Samples");
    interval->Group = QStringLiteral("Lab");
    interval->Border = false;
    interval->ForceBaseline = true;
    changeFont(interval->Font);
    interval->VAlign = 2;
    interval->HAlign = 0;
    interval->SampleBox = false;
    interval->Margin = 0.25;
    interval->AutoOffset = true;
    interval->IncludeDepthLabel = true;
    interval->IncludeElevLabel = true;

    // The order is that of writing, and the mixed case of Border and cAUTO_OFFSET is part of what
    // is compared.
    const QStringList textChildren{"LOCATION", "ENTNAME", "GROUP",   "Border",    "FONT",
                                   "ALIGN",    "DEPTHALIGN", "MARGINS", "FORCE_BASE"};
    const QStringList vertChildren{"LOCATION", "ENTNAME",    "GROUP",      "Border", "ITEMBORDER",
                                   "FONT",     "DOWN",       "JUSTIFY",    "ARROW",  "ARROWSTYLE",
                                   "BACKGROUND", "EDGE",     "TRANSPARENT", "FORCE_LARGER"};
    const QStringList intervalChildren{"LOCATION", "ENTNAME", "GROUP",   "Border",       "FORCE_BASE",
                                       "FONT",     "VALIGN",  "HALIGN",  "BOX",          "MARGINS",
                                       "cAUTO_OFFSET", "DEPTH", "ELEVATION"};
    EXPECT_EQ(ChildNames(*text), textChildren);
    EXPECT_EQ(ChildNames(*vert), vertChildren);
    EXPECT_EQ(ChildNames(*interval), intervalChildren);
    // Comma for thousands and point for decimals although the locale is German, which would
    // exchange the two.
    EXPECT_EQ(XmlChildText(Save(*text)->element, "MARGINS"), QStringLiteral("1,250.125"));

    const QByteArray textBytes = ElementOf(*text);
    const QByteArray vertBytes = ElementOf(*vert);
    const QByteArray intervalBytes = ElementOf(*interval);
    // ElementOf gives the element wrapped in its section, while Read is given the element on its
    // own. The lambda goes two levels down, copies the element into a document of its own and
    // writes that. The copy does not depend on doc.
    auto reread = [](const QByteArray &bytes) {
        // The element sits under its section.
        TXmlDocument doc;
        XmlLoadFromBytes(doc, bytes, QStringLiteral("inline"));
        TXmlDocument one;
        one.append_copy(doc.first_child().first_child());
        return XmlWriteReadable(one);
    };
    // The first argument only carries the type of column. It is a null pointer and is never
    // dereferenced.
    auto again = [&](auto *kindTag, const QByteArray &bytes) {
        using Kind = std::remove_pointer_t<decltype(kindTag)>;
        auto loaded = Read<Kind>(reread(bytes));
        // The bytes are taken before the column moves into the pair. The column is handed back
        // with them so that its fields can be checked as well.
        return std::pair{ElementOf(*loaded), std::move(loaded)};
    };
    auto [textAgain, text2] = again(static_cast<TldTextColumn *>(nullptr), textBytes);
    auto [vertAgain, vert2] = again(static_cast<TldVerticalText *>(nullptr), vertBytes);
    auto [intervalAgain, interval2] = again(static_cast<TldIntervalText *>(nullptr), intervalBytes);
    EXPECT_EQ(textAgain, textBytes);
    EXPECT_EQ(vertAgain, vertBytes);
    EXPECT_EQ(intervalAgain, intervalBytes);

    // Equal bytes alone would not tell which field a value went to, so a choice of settings is
    // compared directly.
    EXPECT_EQ(text2->Alignment, 2);
    EXPECT_EQ(text2->DepthAlign, 2);
    EXPECT_EQ(text2->Margin, 1250.125);
    EXPECT_EQ(text2->Font.Color, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(vert2->ArrowStyle, asNoMargin);
    EXPECT_EQ(vert2->Background, 0x00FF00);
    EXPECT_TRUE(vert2->Transparent);
    EXPECT_FALSE(vert2->Down);
    EXPECT_EQ(interval2->VAlign, 2);
    EXPECT_EQ(interval2->HAlign, 0);
    EXPECT_TRUE(interval2->AutoOffset && interval2->IncludeDepthLabel && interval2->IncludeElevLabel);
    EXPECT_EQ(interval2->Group, QStringLiteral("Lab"));
}

// ---- Previews ----------------------------------------------------------------------------------

TEST_F(TextColumnsTest, IntervalTextPreviewShowsLabelsOnlyWhenAskedAndPlacesTheTextByVAlign)
{
    // 180 rows make thirds of 60, which gives the box from 60 to 120 below.
    const TRect R{0, 0, 160, 180};
    // 0.0625 * 96 = 6 pixels.
    const int m = int(std::lround(0.0625 * 96));
    const int bTop = 60, bBottom = 120; // the middle third
    struct Case {
        const char *what;
        bool depth, elev;
        std::uint8_t vAlign;
        std::size_t bands;
    };
    // Without labels the sample text is the only line. Either kind of label adds two more, which
    // makes 3. The labelled cases use the middle alignment.
    for (const Case &k : {Case{"no labels, top", false, false, 0, 1}, Case{"no labels, bottom", false, false, 2, 1},
                          Case{"depth labels", true, false, 1, 3}, Case{"elevation labels", false, true, 1, 3}}) {
        SCOPED_TRACE(k.what);
        TldIntervalText item(nullptr, nullptr, liBody);
        item.IncludeDepthLabel = k.depth;
        item.IncludeElevLabel = k.elev;
        item.VAlign = k.vAlign;
        item.Border = false;
        const QImage image = Preview(item, R);
        // Inside the box, between its lines.
        const auto bands = InkBands(image, R.Left + m, R.Right - m, bTop + 1, bBottom - 1);
        // Must stop here on a mismatch, because front() on an empty list is undefined.
        ASSERT_EQ(bands.size(), k.bands);
        if (k.bands == 1 && k.vAlign == 0) {
            // The text begins within 8 rows of the box's upper line. The bottom case below asks
            // the same of its last row and the lower line.
            EXPECT_LT(bands.front().first - bTop, 8);
        }
        if (k.bands == 1 && k.vAlign == 2) {
            EXPECT_LT(bBottom - bands.front().second, 8);
        }
        // The box lines across the whole column, nothing above or below it.
        EXPECT_GT(CountPixels(image, QRect(R.Left, bTop, R.Right - R.Left, 1), IsInk), 150);
        EXPECT_EQ(CountPixels(image, QRect(0, 0, R.Right, bTop - 1), IsInk), 0);
    }

    // With offset the box bends in by the margin at its corners.
    TldIntervalText offset(nullptr, nullptr, liBody);
    offset.AutoOffset = true;
    offset.Border = false;
    const QImage bent = Preview(offset, R);
    // With a margin of 6 the line starts at the column's edge in row 54 and slants down to meet
    // row 60 at column 6. Row 60 is therefore still blank at column 1, where a straight box would
    // have its line.
    EXPECT_TRUE(IsInk(RgbAt(bent, R.Left, bTop - m)));
    EXPECT_TRUE(IsInk(RgbAt(bent, R.Left + m, bTop)));
    EXPECT_FALSE(IsInk(RgbAt(bent, R.Left + 1, bTop)));
}

TEST_F(TextColumnsTest, VerticalTextPreviewShowsTheBandColourUnlessTransparent)
{
    const TRect R{0, 0, 60, 200};
    // Green is the middle byte, so the value is the same in a TColor and in an image colour.
    const QRgb green = 0x00FF00;
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "band");
        TldVerticalText item(nullptr, nullptr, liBody);
        item.Background = 0x00FF00; // $00BBGGRR: green
        item.Transparent = transparent;
        // Needed for the last check, which looks for the item border in row 24.
        item.ItemBorder = true;
        const QImage image = Preview(item, R);
        // A quarter inch, 24 pixels, is kept free at both ends of the 200 rows, which leaves the
        // 152 rows from 24 to 175. The band must cover more than half of their 9120 pixels, as the
        // sample text takes up some.
        const int banded = CountColour(image, green, QRect(0, 24, 60, 152));
        if (transparent)
            EXPECT_EQ(banded, 0);
        else
            EXPECT_GT(banded, 60 * 152 / 2);
        // Nothing of the band beyond the inner rectangle, 24 pixels off either end.
        EXPECT_EQ(CountColour(image, green, QRect(0, 0, 60, 24)), 0);
        EXPECT_EQ(CountColour(image, green, QRect(0, 176, 60, 24)), 0);
        // The turned sample: dark ink in the middle of the strip.
        EXPECT_GT(CountPixels(image, QRect(15, 40, 30, 120), IsInk), 100);
        // The border and the item border.
        EXPECT_TRUE(IsInk(RgbAt(image, 30, 0)));
        EXPECT_TRUE(IsInk(RgbAt(image, 30, 24)));
    }
}

TEST_F(TextColumnsTest, TextColumnPreviewFollowsItsAlignmentAQuarterInchDown)
{
    const TRect R{0, 0, 200, 120};
    // 0.05 * 96 = 4.8, rounded to 5 pixels.
    const int m = int(std::lround(0.05 * 96));
    // Indexed by the alignment itself, so the positions can be compared after the loop: 0 is left,
    // 1 centred and 2 right.
    int lefts[3] = {};
    int rights[3] = {};
    for (const int alignment : {0, 1, 2}) {
        TldTextColumn item(nullptr, nullptr, liBody);
        item.Alignment = alignment;
        item.Border = false;
        const QImage image = Preview(item, R);
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty()) << alignment;
        // A quarter inch is 24 pixels. The letters do not fill their line to the top, so the ink
        // may begin up to nine rows lower.
        EXPECT_GE(ink.top(), 24) << alignment;
        EXPECT_LT(ink.top(), 24 + 10) << alignment;
        lefts[alignment] = ink.left();
        rights[alignment] = ink.right();
    }
    // The left text starts at column 7 at the latest, two past the margin of 5. The right text
    // must reach at least column 192, two short of 194, the last column inside its margin.
    EXPECT_LE(lefts[0] - m, 2);
    EXPECT_LE(R.Right - m - 1 - rights[2], 2);
    EXPECT_NEAR((lefts[1] + rights[1]) / 2.0, 100, 2);

    // A column too narrow for the text shows it cut with an ellipsis, inside the column.
    TldTextColumn narrow(nullptr, nullptr, liBody);
    // Left aligned, so text that was not shortened would run out on the right, where the check
    // looks.
    narrow.Alignment = 0;
    narrow.Border = false;
    const QImage cut = Preview(narrow, TRect{0, 0, 40, 60});
    const QRect ink = InkBox(cut);
    ASSERT_FALSE(ink.isEmpty());
    // right() is the last column that holds ink, so 39 is the highest value allowed for a column
    // 40 wide.
    EXPECT_LT(ink.right(), 40);
}

// ---- Turned text ----------------------------------------------------------------------------

TEST_F(TextColumnsTest, DrawVerticalTextReadsDownOrUpAndKeepsInsideItsRectangle)
{
    for (const int dpi : {96, 300}) {
        // Whole-number division: 1 at 96 dpi and 3 at 300. It sizes the image, the rectangle and
        // the tolerances, while the letters grow by the exact 3.125.
        const int scale = dpi / 96;
        const TRect rect{20 * scale, 20 * scale, 80 * scale, 320 * scale};
        for (const bool down : {true, false}) {
            for (const int justify : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (down ? "down" : "up") << ", justify "
                                                << justify);
                QImage image(100 * scale, 340 * scale, QImage::Format_RGB32);
                // The image stores its resolution in dots per metre, and an inch is 0.0254 metres:
                // 96 dpi becomes 3780 and 300 dpi 11811. The drawing has to read the resolution
                // from here.
                image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
                image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
                image.fill(Qt::white);
                {
                    // The block ends the painting before the pixels are examined.
                    QPainter painter(&image);
                    TCanvas canvas(painter);
                    // A screen font: the drawing scales it to the image's resolution.
                    canvas.Font.Height = -16;
                    canvas.Font.Color = Qt::black;
                    // Heavy letters first, light dots after: the ink gathers at the start.
                    DrawVerticalText(canvas, rect, down, justify, false, asArrow, false, false, clWhite,
                                     QStringLiteral("WWWWW........"));
                    // The routine turns the font to draw and must turn it back, or whatever the
                    // caller draws next on this canvas would come out turned too.
                    EXPECT_EQ(canvas.Font.Orientation, 0);
                }
                const QRect ink = InkBox(image);
                ASSERT_FALSE(ink.isEmpty());
                EXPECT_TRUE(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top).contains(ink));
                EXPECT_GT(ink.height(), 3 * ink.width()); // turned
                // Its point size kept: 16 screen pixels are 12 points, 50 pixels at 300 dpi.
                EXPECT_NEAR(ink.width(), 11.5 * dpi / 96, 3 * scale);
                // Finds the average row of the ink, each row weighted by its dark pixels. The
                // heavy letters pull it towards the start of the text, so it falls above the
                // middle when the text reads down and below when it reads up.
                double sum = 0, count = 0;
                // bottom() is itself a row with ink, hence the comparison with <=.
                for (int y = ink.top(); y <= ink.bottom(); ++y) {
                    const int n = CountPixels(image, QRect(ink.left(), y, ink.width(), 1), IsInk);
                    sum += double(n) * y;
                    count += n;
                }
                const double middle = (ink.top() + ink.bottom()) / 2.0;
                if (down)
                    EXPECT_LT(sum / count, middle);
                else
                    EXPECT_GT(sum / count, middle);
                // Justify 0 against the lower end, 2 against the upper end, 1 in the
                // middle, whichever way the text reads; always centred across.
                if (justify == 1)
                    EXPECT_NEAR((ink.top() + ink.bottom()) / 2.0, (rect.Top + rect.Bottom) / 2.0, 3 * scale);
                else if (justify == 2)
                    EXPECT_NEAR(ink.top(), rect.Top, 4 * scale);
                else
                    EXPECT_NEAR(ink.bottom(), rect.Bottom - 1, 4 * scale);
                // Across the strip the text is centred whatever the justification, so this check
                // stands outside the three branches.
                EXPECT_NEAR((ink.left() + ink.right()) / 2.0, (rect.Left + rect.Right) / 2.0, 4 * scale);
            }
        }
    }
}

TEST_F(TextColumnsTest, DrawVerticalTextMarksTheEndsWithArrowheadsOrBars)
{
    const TRect rect{0, 0, 60, 300};
    struct Case {
        const char *what;
        TArrowStyle style;
        bool edge;
    };
    // Covers both shapes and, for the bars, both positions. The inset e below is worked out anew
    // for each case.
    for (const Case &k : {Case{"arrows", asArrow, false}, Case{"bars", asBar, false}, Case{"bars to the edge", asBar, true}}) {
        SCOPED_TRACE(k.what);
        QImage image(60, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TCanvas canvas(painter);
            // The arguments after the rectangle are: reading down, middle justification, marks on,
            // their style, marks at the edge, band filled, its colour and the text.
            DrawVerticalText(canvas, rect, true, 1, true, k.style, k.edge, true, 0xFFFF00, QStringLiteral("Sand"));
        }
        // A twentieth of the height inside the ends, at the ends when asked.
        const int e = k.edge ? 0 : 300 / 20;
        EXPECT_TRUE(IsInk(RgbAt(image, 30, e)));
        // The lower mark may fall in either of two neighbouring rows, 284 or 285. The upper one is
        // asked first, because for marks at the edge 300 - e is already below the last row.
        EXPECT_TRUE(IsInk(RgbAt(image, 30, 299 - e)) || IsInk(RgbAt(image, 30, 300 - e)));
        // Heads and bars reach half the text height to each side.
        QImage probe(1, 1, QImage::Format_RGB32);
        int h = 0;
        {
            QPainter painter(&probe);
            TCanvas canvas(painter);
            h = canvas.TextHeight(QStringLiteral("Sand")) / 2;
        }
        if (k.style == asArrow) {
            // Arrowheads open towards the middle.
            EXPECT_TRUE(IsInk(RgbAt(image, 30 - h / 2, e + h / 2)));
            EXPECT_FALSE(IsInk(RgbAt(image, 30 - h / 2, e)));
        } else {
            // A bar crosses the middle line at a right angle, so the same column has ink in the
            // mark's own row.
            EXPECT_TRUE(IsInk(RgbAt(image, 30 - h / 2, e)));
            if (!k.edge) {
                // Row 285 for the inset of 15. The case at the edge is left out, as row 300 does
                // not exist in this image.
                EXPECT_TRUE(IsInk(RgbAt(image, 30 + h / 2, 300 - e)));
            }
        }
        // The band: aqua ($FFFF00 is $00BBGGRR) around the text.
        EXPECT_GT(CountColour(image, 0x00FFFF), 60 * 300 / 2);
        // Between the marks the middle line shows the band colour.
        int gapRows = 0;
        // The rows around the centre, where the text sits. Each one whose middle pixel has the
        // band's colour adds 1. A single one is enough, since letters and stems cover others, but
        // a line drawn straight through would leave none.
        for (int y = 100; y < 200; ++y)
            gapRows += RgbAt(image, 30, y) == 0x00FFFF;
        EXPECT_GT(gapRows, 0);
    }
}

TEST_F(TextColumnsTest, DrawVerticalTextMarksSitATwentiethInsideAndATransparentStripIsWhite)
{
    // A 40 by 200 strip with a short text in its middle: the stems run from the
    // text's half length to the marks.
    const auto draw = [](bool edge, bool fill) {
        QImage image(40, 200, QImage::Format_RGB32);
        // Black, so that a strip the routine leaves untouched cannot pass for one cleared to
        // white.
        image.fill(Qt::black);
        QPainter painter(&image);
        TCanvas canvas(painter);
        DrawVerticalText(canvas, TRect{0, 0, 40, 200}, false, 1, true, asBar, edge, fill, 0xFFFF00,
                         QStringLiteral("Sandstone"));
        // The painter is still in scope here, so it has to be ended by hand before the image is
        // returned.
        painter.end();
        return image;
    };
    // 200 / 20 = 10 gives rows 10 and 190. At the edge the marks take the first and the last row,
    // 0 and 199.
    struct Case {
        bool edge;
        int top, bottom; // the first and last rows of the bars
    } const cases[] = {{false, 10, 190}, {true, 0, 199}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.edge ? "to the edge" : "inside");
        const QImage image = draw(k.edge, true);
        EXPECT_TRUE(IsInk(RgbAt(image, 20, k.top)));
        EXPECT_TRUE(IsInk(RgbAt(image, 20, k.bottom)));
        if (!k.edge) {
            // One row further out the band shows again: the bar is the last thing drawn towards
            // the end, and the stem does not run on past it.
            EXPECT_EQ(RgbAt(image, 20, k.top - 1), 0x00FFFFu); // aqua: $FFFF00 is $00BBGGRR
            EXPECT_EQ(RgbAt(image, 20, k.bottom + 1), 0x00FFFFu);
        }
    }
    // Transparent: the strip is cleared to white, not to its colour.
    EXPECT_EQ(RgbAt(draw(false, false), 2, 100), 0xFFFFFFu);
}

// ---- Dialogs ------------------------------------------------------------------------------

TEST_F(TextColumnsTest, PropertiesOpenTheDialogOfTheKindAndAddTheGroupWhenApplied)
{
    // Placed in the design, not free-standing, because the dialog is to see each control's
    // position and the group goes to the design's list.
    TldTextColumn *text = Place<TldTextColumn>(1000, 2000);
    TldVerticalText *vert = Place<TldVerticalText>(2000, 3000);
    TldIntervalText *interval = Place<TldIntervalText>(3000, 4000);
    text->Group = QStringLiteral("A");
    vert->Group = QStringLiteral("B");
    interval->Group = QStringLiteral("C");
    // No designer: no dialog, nothing applied.
    for (TldBase *item : std::initializer_list<TldBase *>{text, vert, interval})
        EXPECT_FALSE(item->ModifyProperties());
    EXPECT_TRUE(c->GroupList.isEmpty());

    std::vector<DesignType> seen;
    bool apply = true;
    // Checks the position from inside the dialog, when it matters: each kind is known by its left
    // edge of 1000, 2000 or 3000. The answer is read from apply at the time of the call.
    auto dialog = [&](TldBase &item) {
        seen.push_back(item.ldID);
        EXPECT_EQ(item.Location.Left, item.ldID == ldTextCol ? 1000 : item.ldID == ldVertText ? 2000 : 3000);
        return apply;
    };
    // Registered only now, since the checks above need the kinds to be without a dialog.
    for (const DesignType kind : {ldTextCol, ldVertText, ldIntervalText})
        RegisterPropertyDialog(kind, dialog);
    text->Location = TRect{}; // stale: the dialog sees the control's place
    EXPECT_TRUE(text->ModifyProperties());
    EXPECT_TRUE(vert->ModifyProperties());
    apply = false;
    EXPECT_FALSE(interval->ModifyProperties());
    // The refused interval text is among them: its dialog ran, but its group C does not reach the
    // list below.
    EXPECT_EQ(seen, (std::vector<DesignType>{ldTextCol, ldVertText, ldIntervalText}));
    EXPECT_EQ(c->GroupList, (QStringList{"A", "B"}));
}

// ---- Review image ---------------------------------------------------------------------------

TEST_F(TextColumnsTest, PreviewOfTheThreeColumnsIsWrittenForReview)
{
    QImage image(420, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The three columns are drawn before any pixel is counted, and the end of the block
        // finishes the painting.
        QPainter painter(&image);
        TCanvas canvas(painter);
        TldTextColumn text(nullptr, nullptr, liBody);
        TldVerticalText vert(nullptr, nullptr, liBody);
        // The bytes read blue, green, red, so this is the 0xFFFF80 that the count below looks for.
        vert.Background = 0x80FFFF; // light yellow
        TldIntervalText interval(nullptr, nullptr, liBody);
        interval.IncludeDepthLabel = true;
        // Shows the bent box together with the depth labels in one picture.
        interval.AutoOffset = true;
        text.Draw(canvas, TRect{10, 10, 130, 210});
        vert.Draw(canvas, TRect{150, 10, 210, 210});
        interval.Draw(canvas, TRect{230, 10, 410, 210});
    }
    // Each count covers the rectangle of one column, given by its size: 10 to 130 is 120 wide. An
    // empty column thus fails by itself and cannot hide behind its neighbours.
    EXPECT_GT(CountInk(image, QRect(10, 10, 120, 200)), 0);
    EXPECT_GT(CountColour(image, 0xFFFF80, QRect(150, 10, 60, 200)), 0);
    EXPECT_GT(CountInk(image, QRect(230, 10, 180, 200)), 0);
    EXPECT_TRUE(image.save(TestOutputPath(QStringLiteral("text_columns_preview.png"))));
}

} // namespace
