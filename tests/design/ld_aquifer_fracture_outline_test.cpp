// Water level, fracture and outline columns: their elements (order, value forms,
// the children whose names mean something else in each kind), their previews
// drawn into an image, the legends they repaint and their property dialog step.
#include "design/ld_legends.h"
#include "design_column_fixture.h"

#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_controller.h"
#include "design/ld_host.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "resources/pattern_list.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScopeGuard>

#include <functional>
#include <memory>

using namespace wm;

namespace {

// Put into every element that Element builds, because an item without a location is refused on
// loading. The sides are thousandths of an inch: this one runs from 1 to 3 inches across.
const QByteArray Location = "<LOCATION LEFT='1000' TOP='0' RIGHT='3000' BOTTOM='100' LOCID='0'/>";

// The name goes into both tags exactly as given, so a caller can also test other spellings such as
// "fracture" or "Outline". The location comes first, then the children in the caller's order.
QByteArray Element(const char *name, const QByteArray &children)
{
    return QByteArray("<") + name + ">" + Location + children + "</" + name + ">";
}

// Pixel colours have red in the highest byte. TColor values, used for the items' fields, have red
// in the lowest: red is 0xFF0000 here but 0x0000FF as a TColor.
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x008000;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kBlack = 0x000000;

// Names the three elements whose kinds the base fixture takes out of the registry in TearDown.
// Most items are made with a null list and controller, which is enough to save, load and draw
// them; tests of the dialog step and of legends place theirs in the controller c.
class AquiferFractureOutlineTest : public test::TDesignColumnTest {
protected:
    AquiferFractureOutlineTest()
        : TDesignColumnTest({QStringLiteral("AQUIFER"), QStringLiteral("FRACTURE"), QStringLiteral("OUTLINE")})
    {
    }

    // The element saved and read into a new item without a designer.
    template <typename T>
    static std::unique_ptr<T> Reloaded(T &item)
    {
        // ElementOf wraps the item's element in a BODY, so the item is the first child of the
        // document's first child.
        TXmlDocument doc;
        XmlLoadFromBytes(doc, ElementOf(item), QStringLiteral("saved"));
        auto reloaded = std::make_unique<T>(nullptr, nullptr, liBody);
        EXPECT_TRUE(reloaded->LoadFromXML(doc.first_child().first_child()));
        return reloaded;
    }

    // The element saved, read into a new item and saved again.
    template <typename T>
    static void ExpectSameBytesAfterReload(T &item)
    {
        // Hides the base fixture's function of the same name, which returns the item read. Equal
        // bytes show that writing and reading agree, but a field that is neither written nor read
        // would pass as well; the field checks after the three calls cover that for some of the
        // fields.
        EXPECT_EQ(ElementOf(*Reloaded(item)), ElementOf(item));
    }

    // The pixels of one colour in rows top..bottom - 1 and columns left..right - 1.
    static int Count(const QImage &image, QRgb color, int left, int top, int right, int bottom)
    {
        return test::CountColour(image, color, QRect(left, top, right - left, bottom - top));
    }
};

// ---- Elements ---------------------------------------------------------------------------------

TEST_F(AquiferFractureOutlineTest, EveryKindWithEverySettingChangedSavesAndReloadsToTheSameBytes)
{
    TldAquifer aquifer(nullptr, nullptr, liBody);
    aquifer.Location = TRect{1000, 0, 1500, 10000};
    aquifer.EntName = QStringLiteral("Water Levels");
    // The three bytes differ from each other here and in the foreground, so a mix-up of the red,
    // green and blue attributes would change the value.
    aquifer.Background = 0x123456;
    aquifer.Foreground = 0x654321;
    aquifer.FillSymbol = true;
    aquifer.Border = false;
    aquifer.LineToBase = false;
    aquifer.Pen.MakePen(psDash, clRed, 3, 1.5);
    aquifer.Fill = TWRFillType::ftStock;
    ExpectSameBytesAfterReload(aquifer);

    TldFracture fracture(nullptr, nullptr, liBody);
    fracture.Location = TRect{2000, 0, 2600, 10000};
    fracture.EntName = QStringLiteral("Fractures");
    fracture.Border = false;
    fracture.ProjectedAzi = 135;
    fracture.FixedWidth = 4;
    fracture.ScaleAperture = true;
    // The fractions used for the apertures and radii are halves, quarters and eighths, which a
    // double holds exactly, so the trip through text adds no rounding of its own.
    fracture.MinAperture = 0.25;
    fracture.MaxAperture = 1250.5;
    fracture.ScaleRadius = true;
    fracture.MinRadius = 2.0;
    fracture.MaxRadius = 40.125;
    fracture.ColumnColor = true;
    fracture.Foreground = clGreen;
    fracture.DipHorizontal = false;
    ExpectSameBytesAfterReload(fracture);

    TldOutline outline(nullptr, nullptr, liBody);
    outline.Location = TRect{3000, 0, 4000, 10000};
    outline.EntName = QStringLiteral("Box");
    outline.Pen.MakePen(psDashDot, clBlue, 2, 0.0);
    outline.FillBG = true;
    outline.FillColor = 0x00FFEE;
    ExpectSameBytesAfterReload(outline);

    // What was set is read back, not only written alike.
    const auto reloaded = Reloaded(fracture);
    EXPECT_EQ(reloaded->ProjectedAzi, 135);
    EXPECT_DOUBLE_EQ(reloaded->MaxAperture, 1250.5);
    EXPECT_DOUBLE_EQ(reloaded->MaxRadius, 40.125);
    EXPECT_FALSE(reloaded->DipHorizontal);
    EXPECT_EQ(reloaded->Foreground, clGreen);
    EXPECT_EQ(Reloaded(aquifer)->Pen.Style, psDash);
    EXPECT_EQ(Reloaded(aquifer)->Fill, TWRFillType::ftStock);
    EXPECT_EQ(Reloaded(outline)->FillColor, TColor(0x00FFEE));
}

// Compares names, their upper and lower case and their order with a fixed list, since a changed
// order would change the bytes of saved designs. Items with default values write all their
// children too.
TEST_F(AquiferFractureOutlineTest, ChildrenAreWrittenInTheirKindsOrderTheWaterLevelsLocationLast)
{
    TldAquifer aquifer(nullptr, nullptr, liBody);
    EXPECT_EQ(ChildNames(aquifer), (QStringList{"ENTNAME", "BACKGROUND", "FILLBG", "FOREGROUND", "Border", "LINE",
                                                "PEN", "FILL", "LOCATION"}));
    TldFracture fracture(nullptr, nullptr, liBody);
    EXPECT_EQ(ChildNames(fracture),
              (QStringList{"LOCATION", "ENTNAME", "Border", "AZIMUTH", "Width", "APERTURE", "MIN", "MAX", "RADIUS",
                           "MIN_RADIUS", "MAX_RADIUS", "VALUE", "HORZDIP", "FOREGROUND"}));
    TldOutline outline(nullptr, nullptr, liBody);
    EXPECT_EQ(ChildNames(outline), (QStringList{"LOCATION", "ENTNAME", "PEN", "BACKGROUND", "BGCOLOR"}));

    EXPECT_EQ(aquifer.ldID, ldAquifer);
    EXPECT_EQ(fracture.ldID, ldFracture);
    EXPECT_EQ(outline.ldID, ldOutline);
}

TEST_F(AquiferFractureOutlineTest, DefaultsAreWrittenInTheirValueForms)
{
    TldAquifer aquifer(nullptr, nullptr, liBody);
    auto saved = Save(aquifer);
    const TXmlNode a = saved->element;
    EXPECT_EQ(XmlName(a), QStringLiteral("AQUIFER"));
    // Colours as attributes: yellow background, blue symbol.
    EXPECT_EQ(XmlAttribute(XmlFindChild(a, "BACKGROUND"), "RED"), QStringLiteral("255"));
    EXPECT_EQ(XmlAttribute(XmlFindChild(a, "BACKGROUND"), "GREEN"), QStringLiteral("255"));
    EXPECT_EQ(XmlAttribute(XmlFindChild(a, "BACKGROUND"), "BLUE"), QStringLiteral("0"));
    EXPECT_EQ(XmlAttribute(XmlFindChild(a, "FOREGROUND"), "BLUE"), QStringLiteral("255"));
    EXPECT_EQ(XmlChildText(a, "FILLBG"), QStringLiteral("false"));
    EXPECT_EQ(XmlChildText(a, "LINE"), QStringLiteral("true"));
    EXPECT_EQ(XmlChildText(a, "FILL"), QStringLiteral("1")); // ftDunmarch

    TldFracture fracture(nullptr, nullptr, liBody);
    // Assigning to saved destroys the first document, to which the node a belongs, so a must not
    // be used from here on. The same holds for f after the next assignment.
    saved = Save(fracture);
    const TXmlNode f = saved->element;
    EXPECT_EQ(XmlChildText(f, "AZIMUTH"), QStringLiteral("90"));
    EXPECT_EQ(XmlChildText(f, "Width"), QStringLiteral("1"));
    // Reals keep a decimal place even when whole ("0.0", "10.0"), while the integers above are
    // written bare ("90", "1").
    EXPECT_EQ(XmlChildText(f, "MIN"), QStringLiteral("0.0"));
    EXPECT_EQ(XmlChildText(f, "MAX"), QStringLiteral("10.0"));
    EXPECT_EQ(XmlChildText(f, "MAX_RADIUS"), QStringLiteral("100.0"));
    EXPECT_EQ(XmlChildText(f, "HORZDIP"), QStringLiteral("true"));

    TldOutline outline(nullptr, nullptr, liBody);
    saved = Save(outline);
    const TXmlNode o = saved->element;
    EXPECT_EQ(XmlChildText(o, "BACKGROUND"), QStringLiteral("false"));
    // The outline writes its colour as one decimal number, not as RED, GREEN and BLUE attributes:
    // 0xC0C0C0 gives 12632256.
    EXPECT_EQ(XmlChildText(o, "BGCOLOR"), QString::number(0xC0C0C0));
}

// The same child name can stand for different fields, and even for different value forms, in
// different kinds. A reader shared by name alone would fill the wrong field, so these checks look
// at the field meant and at the one that must stay untouched.
TEST_F(AquiferFractureOutlineTest, SharedChildNamesCarryEachKindsOwnFields)
{
    // The water level's FILLBG fills its triangle; its BACKGROUND is a colour.
    auto aquifer = Read<TldAquifer>(Element(
        "AQUIFER", "<FILLBG>True</FILLBG><BACKGROUND RED='1' GREEN='2' BLUE='3'/><FILL>0</FILL>"));
    EXPECT_TRUE(aquifer->FillSymbol);
    EXPECT_FALSE(aquifer->FillBG);
    // Red is the low byte: 1 + 2 * 256 + 3 * 65536 = 0x030201.
    EXPECT_EQ(aquifer->Background, TColor(0x030201));
    EXPECT_EQ(aquifer->Fill, TWRFillType::ftStock);

    // The outline's BACKGROUND is whether it is filled, its BGCOLOR a colour value.
    auto outline = Read<TldOutline>(Element("OUTLINE", "<BACKGROUND>1</BACKGROUND><BGCOLOR>255</BGCOLOR>"));
    EXPECT_TRUE(outline->FillBG);
    // TldOutline has a FillBG of its own that hides the one in TldBase. The qualified name reaches
    // the base field, which must keep its default.
    EXPECT_FALSE(outline->TldBase::FillBG);
    EXPECT_EQ(outline->FillColor, TColor(255));
    EXPECT_EQ(outline->Background, TColor(0xFFFFFF));
    // The colour form that a water level accepts has no text for the outline to read as a boolean,
    // so the load ends with an exception instead of leaving the outline unfilled.
    EXPECT_THROW(Read<TldOutline>(Element("OUTLINE", "<BACKGROUND RED='1' GREEN='2' BLUE='3'/>")), EConvertError);
    EXPECT_THROW(Read<TldOutline>(Element("OUTLINE", "<BGCOLOR>silver</BGCOLOR>")), EConvertError);

    // A fracture's own colour goes through FOREGROUND; the item's is not stored.
    TldFracture fracture(nullptr, nullptr, liBody);
    fracture.Location = TRect{1000, 0, 2000, 100};
    fracture.Foreground = clGreen;
    // Both fields called Foreground get different colours: a green part of 128 with no red in the
    // saved element shows that the fracture's own field was written. After reloading, the base
    // field is back at black, so code that sets it must not expect it to survive a save.
    fracture.TldBase::Foreground = clRed;
    auto saved = Save(fracture);
    EXPECT_EQ(XmlAttribute(XmlFindChild(saved->element, "FOREGROUND"), "GREEN"), QStringLiteral("128"));
    EXPECT_EQ(XmlAttribute(XmlFindChild(saved->element, "FOREGROUND"), "RED"), QStringLiteral("0"));
    const auto reread = Reloaded(fracture);
    EXPECT_EQ(reread->Foreground, clGreen);
    EXPECT_EQ(reread->TldBase::Foreground, clBlack);
}

TEST_F(AquiferFractureOutlineTest, ChildrenAreReadInAnyOrderAndTheLastOfANameCounts)
{
    // The location may come anywhere; a child given twice keeps its later value.
    const QByteArray xml = "<FRACTURE><AZIMUTH>10</AZIMUTH><Border>false</Border>" + Location
                           + "<AZIMUTH>20</AZIMUTH><unknown>x</unknown><min>1,000.5</min></FRACTURE>";
    // The lower-case <min> is matched to the element written as MIN, the comma in "1,000.5" is
    // taken as a thousands separator, and the unknown child is passed over without ending the
    // load.
    auto fracture = Read<TldFracture>(xml);
    EXPECT_EQ(fracture->ProjectedAzi, 20);
    EXPECT_FALSE(fracture->Border);
    EXPECT_DOUBLE_EQ(fracture->MinAperture, 1000.5);
    EXPECT_DOUBLE_EQ(fracture->MaxAperture, 10.0); // missing: the default
    EXPECT_EQ(fracture->Location.Right, 3000);

    // The values run from false to true here, so the result cannot come from a rule that keeps the
    // first value.
    auto aquifer = Read<TldAquifer>("<AQUIFER><LINE>false</LINE><LINE>true</LINE>" + Location + "</AQUIFER>");
    EXPECT_TRUE(aquifer->LineToBase);
}

// Two ways of failing: a real that cannot be read becomes a marker number and the load goes on,
// while a boolean, integer or fill type that cannot be read throws. The marker is stored like any
// other value, so it outlives saving and loading.
TEST_F(AquiferFractureOutlineTest, UnreadableValuesFollowTheirForms)
{
    // An unreadable real reads as -1.7e308 and is written back as that number.
    auto fracture = Read<TldFracture>(Element("FRACTURE", "<MAX_RADIUS>far</MAX_RADIUS>"));
    EXPECT_DOUBLE_EQ(fracture->MaxRadius, -1.7e308);
    EXPECT_DOUBLE_EQ(Reloaded(*fracture)->MaxRadius, -1.7e308);

    // Booleans and integers that cannot be read end the load.
    const struct {
        const char *element;
        const char *children;
    } refused[] = {
        {"FRACTURE", "<AZIMUTH>east</AZIMUTH>"},
        {"FRACTURE", "<HORZDIP>maybe</HORZDIP>"},
        {"AQUIFER", "<FILL>4</FILL>"}, // beyond ftNone
        {"AQUIFER", "<FILL>-1</FILL>"},
        {"AQUIFER", "<LINE>yes</LINE>"},
        {"OUTLINE", "<BACKGROUND>on</BACKGROUND>"},
    };
    for (const auto &k : refused) {
        SCOPED_TRACE(k.children);
        TXmlDocument doc;
        XmlLoadFromBytes(doc, Element(k.element, k.children), QStringLiteral("inline"));
        // The kind is known here just by its element name, so the item comes from the registry
        // that the fixture's SetUp fills.
        const auto factory = FindDesignKind(QString::fromLatin1(k.element));
        ASSERT_TRUE(factory);
        auto item = factory(nullptr, nullptr, liBody);
        // "yes" and "on" are refused, although "True" and "1" are accepted as booleans in the
        // tests above.
        EXPECT_THROW(item->LoadFromXML(doc.first_child()), EConvertError);
    }
}

TEST_F(AquiferFractureOutlineTest, AnElementWithoutALocationIsNotLoaded)
{
    for (const char *name : {"AQUIFER", "FRACTURE", "OUTLINE"}) {
        SCOPED_TRACE(name);
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray("<") + name + "><ENTNAME>W</ENTNAME></" + name + ">",
                         QStringLiteral("inline"));
        auto item = FindDesignKind(QString::fromLatin1(name))(nullptr, nullptr, liBody);
        EXPECT_FALSE(item->LoadFromXML(doc.first_child()));
        // The name was read before the load was given up: a false result leaves the item partly
        // filled, and a caller has to go by the result, not by the item's fields. Unlike an
        // unreadable value, a missing location does not throw.
        EXPECT_EQ(item->EntName, QStringLiteral("W"));
    }
}

TEST_F(AquiferFractureOutlineTest, ADesignWithTheThreeKindsLoadsThemByTheirElements)
{
    // The second and third elements are spelled in other cases than the registered names and must
    // still find their kinds.
    const QByteArray design = "<LDFX><LDFX_HEADER><ID>8.0</ID></LDFX_HEADER><BODY>"
                              + Element("AQUIFER", "<ENTNAME>WL</ENTNAME>") + Element("fracture", "")
                              + Element("Outline", "") + "</BODY></LDFX>";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, design, QStringLiteral("inline"));
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXml(doc, nullptr));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0)->ldID, ldAquifer);
    EXPECT_EQ(list.Items(0)->EntName, QStringLiteral("WL"));
    EXPECT_EQ(list.Items(1)->ldID, ldFracture);
    EXPECT_EQ(list.Items(2)->ldID, ldOutline);
    // Loading must not have reported anything to the user, not even for the spelling of the names.
    EXPECT_TRUE(messages->Windows.isEmpty());
}

// ---- Dialog step --------------------------------------------------------------------------------

TEST_F(AquiferFractureOutlineTest, PropertiesSeeTheCurrentPlaceAndAppliedChangesRefreshTheRow)
{
    // Counts the row refreshes that the list view passes on; which row it was does not matter
    // here.
    class TRowChanges : public IListViewSink {
    public:
        int Changed = 0;
        void RowChanged(int) override { ++Changed; }
    } rows;
    TldListView listView;
    listView.SetSink(&rows);
    // The controller outlives this test's local list view, as TearDown is what destroys it. The
    // pointer therefore has to be taken back at the end of the test.
    c->ListView = &listView;

    struct Case {
        TldBase *item;
        bool refreshesRow;
    };
    // Place hands the items to the controller's list, which owns them; the table just points at
    // them. The fracture is the one kind whose applied changes leave the row alone.
    const Case cases[] = {
        {Place<TldAquifer>(1000, 2000), true},
        {Place<TldFracture>(2000, 3000), false},
        {Place<TldOutline>(3000, 4000), true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(DesignTypeElement(k.item->ldID).toStdString());
        // Kept because Location is overwritten below. Up to this point no dialog is registered for
        // the kind, so the first ModifyProperties returns false.
        const TRect placed = k.item->Location;
        // Without a designer nothing is applied.
        EXPECT_FALSE(k.item->ModifyProperties());

        TRect seen;
        bool apply = false;
        // The dialog captures locals of this iteration by reference and stays registered until
        // TearDown, so it must not run again for this kind once the iteration is over. Its result
        // plays the user's choice: false for cancel, true for apply.
        RegisterPropertyDialog(k.item->ldID, [&](TldBase &item) {
            seen = item.Location;
            return apply;
        });
        k.item->Location = TRect{0, 0, 0, 0}; // stale: the dialog must see the control's place
        rows.Changed = 0;
        EXPECT_FALSE(k.item->ModifyProperties());
        // The place has to be worked out again from the bounds set by Place. The sides are whole
        // inches, 96 pixels each at the fixture's 96 dpi, so nothing is lost to rounding.
        EXPECT_EQ(seen.Left, placed.Left);
        EXPECT_EQ(seen.Right, placed.Right);
        EXPECT_EQ(rows.Changed, 0);

        // The same dialog now accepts. Changed is still 0 from the cancelled run, so the count
        // below belongs to this call alone.
        apply = true;
        EXPECT_TRUE(k.item->ModifyProperties());
        EXPECT_EQ(rows.Changed, k.refreshesRow ? 1 : 0);
        // No group is kept by these kinds.
        EXPECT_TRUE(c->GroupList.isEmpty());
    }
    c->ListView = nullptr;
}

// ---- Previews -----------------------------------------------------------------------------------

TEST_F(AquiferFractureOutlineTest, TheWaterLevelSymbolIsNoWiderThanTheMiddleHeight)
{
    struct Case {
        const char *name;
        TRect R;
        QRect ink; // the symbol, its interval and the lines to the base
    };
    // The half width is the smaller of half the middle height and half the column less 6 pixels, a
    // sixteenth of an inch at 96 dpi. First case: 15 against 94 gives columns 85 to 115 around
    // 100, 31 pixels. Second case: 50 against 24 gives 6 to 54 around 30, 49 pixels. The symbol
    // reaches equally far above and below the level.
    const Case cases[] = {
        // 200 wide, middle height 30: each half 15.
        {"wide and low", TRect{0, 0, 200, 60}, QRect(85, 15, 31, 31)},
        // 60 wide, middle height 100: a sixteenth of an inch from each edge.
        {"narrow and tall", TRect{0, 0, 60, 200}, QRect(6, 76, 49, 49)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TldAquifer aquifer(nullptr, nullptr, liBody);
        // With the border on, the ink box would be the whole column instead of the symbol. The
        // stock fill is plain colour and needs no pattern library.
        aquifer.Border = false;
        aquifer.Fill = TWRFillType::ftStock;
        const QImage image = Preview(aquifer, k.R);
        EXPECT_EQ(test::InkBox(image), k.ink);
        const int cy = (k.R.Top + k.R.Bottom) / 2;
        // The level line, and the triangle's top edge as wide as the symbol.
        EXPECT_EQ(test::RgbAt(image, k.ink.left() + 2, cy), kBlue);
        // Both top corners are blue, so the top edge spans the full width and the triangle stands
        // on its point. QRect::right() is the last column inside: 85 + 31 - 1 = 115.
        EXPECT_EQ(test::RgbAt(image, k.ink.left(), k.ink.top()), kBlue);
        EXPECT_EQ(test::RgbAt(image, k.ink.right(), k.ink.top()), kBlue);
        // The interval below the level in the yellow background, framed in black.
        EXPECT_EQ(test::RgbAt(image, k.ink.left() + 3, cy + 4), kYellow);
        EXPECT_EQ(test::RgbAt(image, k.ink.left(), cy + 4), kBlack);
    }
}

TEST_F(AquiferFractureOutlineTest, TheWaterLevelFillFollowsItsFillType)
{
    // The line pattern of ftDunmarch comes from the libraries. The base TearDown does not release
    // the pattern list, so the test frees it itself at the end.
    test::UseFixtureLibraries(*DNA);
    const TRect R{0, 0, 60, 200}; // symbol 6..54, level at 100, interval rows 101..124
    struct Case {
        TWRFillType fill;
        bool yellow, blue;
    };
    const Case cases[] = {
        {TWRFillType::ftStock, true, false},
        {TWRFillType::ftDunmarch, true, true}, // blue lines on yellow
        {TWRFillType::ftBitmap, false, false},
        {TWRFillType::ftNone, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(int(k.fill));
        TldAquifer aquifer(nullptr, nullptr, liBody);
        aquifer.Fill = k.fill;
        // Without the lines to the base, blue found below the level comes from the fill pattern.
        aquifer.LineToBase = false;
        const QImage image = Preview(aquifer, R);
        // Yellow is counted inside the interval's black frame. Blue is counted from row 101 on,
        // since the level line in row 100 is itself blue and would make every case look patterned.
        EXPECT_EQ(Count(image, kYellow, 7, 102, 53, 124) > 0, k.yellow);
        EXPECT_EQ(Count(image, kBlue, 6, 101, 55, 126) > 0, k.blue);
        if (!k.yellow) {
            // Without a fill the frame of the interval is missing as well. Columns 1 to 58 are
            // searched because the column's own border, still on here, stands in columns 0 and 59.
            EXPECT_EQ(test::CountInk(image, QRect(1, 101, 58, 50)), 0);
        }
    }
    FreeSystemPatternList();
}

TEST_F(AquiferFractureOutlineTest, AFilledSymbolAndTheLinesToTheBaseTakeTheirOwnColours)
{
    TldAquifer aquifer(nullptr, nullptr, liBody);
    aquifer.Fill = TWRFillType::ftNone;
    aquifer.FillSymbol = true;
    // Red keeps the pen apart from the blue symbol, and with no fill nothing else is drawn below
    // the level. The symbol has the size of the narrow case above: columns 6 to 54, rows 76 to
    // 124.
    aquifer.Pen.MakePen(psSolid, clRed, 1, 0.0);
    const QImage image = Preview(aquifer, TRect{0, 0, 60, 200});
    // Inside the triangle, above the level.
    EXPECT_EQ(test::RgbAt(image, 30, 90), kBlue);
    // Down the middle to the base, and across it at 100 + 24.
    EXPECT_EQ(test::RgbAt(image, 30, 110), kRed);
    EXPECT_EQ(test::RgbAt(image, 10, 124), kRed);
    // The column's outline.
    EXPECT_EQ(test::RgbAt(image, 0, 50), kBlack);
    // The border's right side is in column 59, one less than the rectangle's right edge of 60.
    EXPECT_EQ(test::RgbAt(image, 59, 50), kBlack);
}

// Ten samples are drawn, number n in row 20 * (n + 1), counted from the top of the canvas and not
// from the column's top in row 100. The step is the height over twelve, 240 / 12 = 20. A change
// that starts them at the column's top would move every position checked here.
TEST_F(AquiferFractureOutlineTest, FractureSamplesStandFromTheCanvasOriginInTheirColoursOrOne)
{
    // 120 wide (half width 60), 240 high from row 100: a step of 20 from row 0.
    const TRect R{0, 100, 120, 340};
    for (const bool columnColor : {false, true}) {
        SCOPED_TRACE(columnColor);
        TldFracture fracture(nullptr, nullptr, liBody);
        // The border would put ink into the rows that must be empty after the last sample.
        fracture.Border = false;
        fracture.ColumnColor = columnColor;
        // Sample 0 is red in its own colours, so green shows that the item's colour was used
        // instead.
        fracture.Foreground = clGreen;
        const QImage image = Preview(fracture, R);
        // Sample 0 at row 20, above the column: from (54, 14) to (66, 26), red.
        EXPECT_EQ(test::RgbAt(image, 54, 14), columnColor ? kRed : kGreen);
        EXPECT_EQ(test::RgbAt(image, 60, 20), columnColor ? kRed : kGreen);
        // Sample 6 at row 140: upright, from (60, 152) up to (60, 128).
        EXPECT_EQ(test::RgbAt(image, 60, 135), columnColor ? kRed : kGreen);
        // Sample 9 at row 200 is the last, reaching down to row 224; nothing follows
        // in the rest of the column.
        EXPECT_GT(test::CountInk(image, QRect(0, 220, 120, 5)), 0);
        // Row 200 plus a reach of 24 ends in row 224. The rows searched run from 225 past the
        // column's end at 340, and the preview image is 350 rows high, so a further sample would
        // be found.
        EXPECT_EQ(test::CountInk(image, QRect(0, 225, 120, 120)), 0);
        // Blue occurs among the samples' own colours, so its presence shows that they are not all
        // drawn in the colour of sample 0.
        EXPECT_EQ(test::CountColour(image, kBlue) > 0, columnColor);
    }
}

TEST_F(AquiferFractureOutlineTest, FractureSampleWidthsComeFromTheSamplesOrTheFixedWidth)
{
    const TRect R{0, 0, 120, 240};
    // Sample 6 stands upright at x = 60 with width 4; the fixed width here is 7.
    const auto widthAt = [](const QImage &image, int y) {
        // A single row across an upright line holds as many dark pixels as the line is wide;
        // columns 50 to 69 leave room on both sides of x = 60.
        return test::CountPixels(image, QRect(50, y, 20, 1), test::IsDark);
    };
    TldFracture fracture(nullptr, nullptr, liBody);
    fracture.Border = false;
    fracture.FixedWidth = 7;
    EXPECT_EQ(widthAt(Preview(fracture, R), 140), 7);
    // FixedWidth is still 7, so a count of 4 shows that the sample's own width takes its place
    // once ScaleAperture is on.
    fracture.ScaleAperture = true;
    EXPECT_EQ(widthAt(Preview(fracture, R), 140), 4);
}

TEST_F(AquiferFractureOutlineTest, AnOutlinesDashesRunOnAroundItsCorners)
{
    // 20 across: the top side ends 8 steps into a period of 12 (7 on, 5 off).
    TldOutline outline(nullptr, nullptr, liBody);
    outline.Pen.MakePen(psDash, clRed, 0, 0.0);
    // Step by step from the left corner: dash at x = 10 to 16, gap 17 to 21, dash 22 to 28, gap
    // from 29. The corner at x = 30 is step 20, or 8 into the second period, so the gap lasts down
    // to y = 13 and the next dash starts at y = 14, step 24.
    const QImage image = Preview(outline, TRect{10, 10, 30, 60});
    for (int x = 10; x <= 16; ++x)
        EXPECT_EQ(test::RgbAt(image, x, 10), kRed) << x;
    EXPECT_EQ(test::RgbAt(image, 17, 10), test::kProbeWhite);
    EXPECT_EQ(test::RgbAt(image, 22, 10), kRed);
    // The right side goes on with the gap: it would start with a dash if the
    // pattern began again.
    for (int y = 10; y <= 13; ++y)
        EXPECT_EQ(test::RgbAt(image, 30, y), test::kProbeWhite) << y;
    EXPECT_EQ(test::RgbAt(image, 30, 14), kRed);
    // Unfilled: the inside stays white.
    EXPECT_EQ(test::CountInk(image, QRect(11, 11, 19, 49)), 0);

    outline.FillBG = true;
    outline.FillColor = clYellow;
    const QImage filled = Preview(outline, TRect{10, 10, 30, 60});
    // The fill takes the inside without the outline: columns 11 to 29 and rows 11 to 59. The right
    // side of the outline is in column 30 itself, unlike a column border, which stays one pixel
    // inside the rectangle.
    EXPECT_EQ(Count(filled, kYellow, 11, 11, 30, 60), 19 * 49);
    // The dash keeps its colour after filling, so the fill does not cover the line.
    EXPECT_EQ(test::RgbAt(filled, 30, 14), kRed);
}

// Drawing a water level or a fracture has a side effect: it invalidates the column legend that
// carries the same name, so that the legend shows the new settings. The outline has no such
// effect.
TEST_F(AquiferFractureOutlineTest, WaterLevelAndFracturePreviewsRepaintTheColumnLegendsOfTheirName)
{
    // Stands for a legend in the first header. The kind, the name and the place are what the
    // lookup under test can see; the other overrides exist because the base class asks for them.
    class TLegendStandIn : public TldBase {
    public:
        TLegendStandIn(TldController *ctl, DesignType kind) : TldBase(ctl->OList.get(), ctl, liHeader1)
        {
            ldID = kind;
            EntName = QStringLiteral("W");
        }
        std::unique_ptr<TldBase> NewItem(TldBaseList *, TldController *, TLocId) const override { return nullptr; }
        void Draw(TCanvas &, const TRect &) override {}
        bool LoadFromXML(const TXmlNode &) override { return false; }
    };
    // Records the kind of each item that its surface is told to repaint, in order.
    class TRepaints : public ISurfaceView {
    public:
        QList<DesignType> Kinds;
        void ItemInvalidated(TldBase &item) override { Kinds << item.ldID; }
    } repaints;

    // The legends belong to the first header, so that surface is made the current one before they
    // are built. Place switches to the body for the items drawn later.
    c->SetCurrentSurface(c->Header1);
    c->OList->Add(std::make_unique<TLegendStandIn>(c.get(), ldColLegend));
    c->OList->Add(std::make_unique<TLegendStandIn>(c.get(), ldHLegend));
    c->Header1->SetView(&repaints);
    // The view is a local object and the controller outlives it, so it is detached on every way
    // out of the test. The guard is declared after the view and therefore runs before the view is
    // destroyed.
    const auto forget = qScopeGuard([this] { c->Header1->SetView(nullptr); });
    TldAquifer *aquifer = Place<TldAquifer>(1000, 2000);
    aquifer->Fill = TWRFillType::ftNone; // no pattern library needed
    const struct {
        TldBase *item;
        int repaints;
    } cases[] = {
        {aquifer, 1},
        {Place<TldFracture>(2000, 3000), 1},
        {Place<TldOutline>(3000, 4000), 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(int(k.item->ldID));
        // The legends are called "W", and the repaint goes by name, so the item must have the same
        // name when it is drawn.
        k.item->EntName = QStringLiteral("W");
        // Drops what building and placing the items, or the case before, may have recorded, so the
        // counts belong to the one preview below.
        repaints.Kinds.clear();
        // The image is not used; drawing is what sends the repaint.
        Preview(*k.item, TRect{0, 0, 60, 200});
        // The column legend only, not the scale legend of the same name.
        EXPECT_EQ(repaints.Kinds.size(), k.repaints);
        EXPECT_EQ(repaints.Kinds.count(ldColLegend), k.repaints);
    }
}

// ---- Review images ------------------------------------------------------------------------------

TEST_F(AquiferFractureOutlineTest, PreviewsAreWrittenForReview)
{
    // The first water level keeps its default fill, ftDunmarch, whose lines come from the pattern
    // library. The list is freed once everything is drawn.
    test::UseFixtureLibraries(*DNA);
    QImage sheet(420, 220, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    TCanvas canvas(painter);
    TldAquifer aquifer(nullptr, nullptr, liBody);
    aquifer.Draw(canvas, TRect{10, 10, 110, 210});
    TldAquifer stock(nullptr, nullptr, liBody);
    stock.Fill = TWRFillType::ftStock;
    stock.FillSymbol = true;
    stock.Draw(canvas, TRect{110, 10, 170, 210});
    TldFracture fracture(nullptr, nullptr, liBody);
    fracture.ColumnColor = true;
    fracture.ScaleAperture = true;
    fracture.Draw(canvas, TRect{180, 10, 300, 210});
    TldOutline outline(nullptr, nullptr, liBody);
    outline.Pen.MakePen(psDashDot, clNavy, 0, 0.0);
    outline.FillBG = true;
    outline.Draw(canvas, TRect{310, 10, 410, 210});
    // The painter has to let go of the image before it is written to a file. The test itself fails
    // just when the file cannot be saved; the drawings are meant to be looked at.
    painter.end();
    FreeSystemPatternList();
    EXPECT_TRUE(sheet.save(test::TestOutputPath(QStringLiteral("design/aquifer_fracture_outline_previews.png"))));
}

} // namespace
