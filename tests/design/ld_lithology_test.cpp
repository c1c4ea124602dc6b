// The lithology pattern and description columns: their settings in the design
// file, their previews, their dialogs; and the shipped sample borehole and sample
// design that use them.
#include "data/data_file.h"
#include "design/ld_kinds.h"
#include "data/text_data.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_host.h"
#include "design/ld_lithology.h"
#include "design/ld_registry.h"
#include "foundation/dna.h"
#include "foundation/dn_records.h"
#include "foundation/exceptions.h"
#include "foundation/munsell_colors.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "resources/key_list.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace wm;

namespace {

// Message texts can differ in line endings and outer blank space, so both are levelled before
// comparing. The argument is taken by value, and replace edits that copy, not the caller's string.
QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(); }

// Keeps the order of the document and skips nodes that are not elements, such as text. Comparing
// the result with a fixed list therefore checks the order and the spelling of the children
// together.
QStringList ChildNames(const TXmlNode &element)
{
    QStringList names;
    for (const TXmlNode &child : element.children())
        if (child.type() == pugi::node_element)
            names << XmlName(child);
    return names;
}

// A preview drawn on white at 96 pixels per inch.
QImage Preview(TldBase &item, const TRect &r, int width = 240, int height = 240)
{
    // A new QImage holds uninitialised pixels, so the white fill has to come before the drawing.
    // Without it the ink counts would depend on leftover memory.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    item.Draw(canvas, r);
    return image;
}

// The match is exact, so a blended or smoothed pixel is neither yellow nor black here.
bool IsYellow(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 0; }
bool IsBlack(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0; }
// qGray weighs red, green and blue as 11, 16 and 5 parts of 32. Pure yellow comes to 27 * 255 / 32
// = 215, which is not below 200, so the yellow of a pattern does not count as ink and has to be
// looked for with IsYellow.
bool IsInk(QRgb c) { return qGray(c) < 200; }

// How many pixels of the region (left..right-1, top..bottom-1) pass the test.
int Count(const QImage &image, int left, int top, int right, int bottom, const std::function<bool(QRgb)> &test)
{
    // QRect takes a width and a height, while callers pass exclusive edges. The region 20, 20, 21,
    // 220 becomes one column of 200 pixels.
    return test::CountPixels(image, QRect(left, top, right - left, bottom - top), test);
}

// The first and last columns holding ink, in the region; (-1, -1) for none.
std::pair<int, int> InkColumns(const QImage &image, int left, int top, int right, int bottom)
{
    // Tests the region one pixel column at a time. Both values stay -1 when no column holds ink,
    // which a caller can tell from a real column because those start at left.
    int first = -1, last = -1;
    for (int x = left; x < right; ++x)
        if (Count(image, x, top, x + 1, bottom, IsInk) > 0) {
            // The first hit is kept, while last moves on with each later hit. Blank columns
            // between letters therefore do not end the span.
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// Fixture shared by the tests below. SetUp pins the global state they depend on (settings, screen
// density, status window, registered kinds) and TearDown releases what would outlive a test. The
// static helpers cover the ways a column comes into being here: placed on a designer, opened from
// a file, or read from a single element.
class LithologyColumnTest : public ::testing::Test {
protected:
    // Holds the files the tests write, and in the sample borehole test also the colour table, so
    // nothing lands in the source tree.
    QTemporaryDir dir;
    test::ScopedSettings settings;
    // Records the status windows that would otherwise appear; windowTexts reads them back.
    test::ScopedScriptedMessages messages;

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // write into a directory that does not exist.
        ASSERT_TRUE(dir.isValid());
        DNA->CreatePreviews = false;
        DNA->CreateLdfPreviews = false;
        DNA->DesignBackupOps = 2; // no backups
        // The description column takes its starting font from these two settings. The defaults
        // test expects exactly Arial at 10 points.
        DNA->gLastFont = QStringLiteral("Arial");
        DNA->gLastSize = 10;
        TScreenMetrics metrics;
        // A fixed density keeps the pixel counts below independent of the machine that runs the
        // tests.
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        // Has to run before a test looks up a kind by its element name or loads a design, since
        // both need the kinds to be known.
        RegisterDesignKinds();
    }
    void TearDown() override
    {
        // The dialog test registers a callback that refers to its own local variables. Leaving it
        // registered would let a later test call into variables that are gone.
        ClearPropertyDialogs();
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // One entry for each recorded status window, in the order they were raised. An empty list is
    // how the tests state that loading and saving had nothing to report.
    QStringList windowTexts()
    {
        QStringList out;
        for (const TStatusWindowMessage &m : messages->Windows)
            out << Lines(m.MemoText);
        return out;
    }

    // Puts a new column on the body surface and hands it to the controller's list, which owns it
    // from then on. The returned pointer is for use while the controller lives; callers must not
    // delete it.
    template <typename Kind>
    static Kind *Place(TldController &c, int left, int right, const QString &name)
    {
        c.SetCurrentSurface(c.Body);
        auto item = std::make_unique<Kind>(c.OList.get(), &c, liBody);
        // Taken before the move further down, after which item is empty.
        Kind *raw = item.get();
        raw->EntName = name;
        raw->Location = TRect{left, 0, right, 10000};
        // Sets the control's bounds from Location, so the two agree. The dialog test relies on
        // this when it spoils Location and expects the place to come back from the control.
        raw->ResetBounds(raw->InchsToPixels(raw->Location));
        c.OList->Add(std::move(item));
        return raw;
    }

    // Loads a design with a controller attached, unlike the tests that load a bare TldBaseList.
    static std::unique_ptr<TldController> Open(const QString &file)
    {
        auto controller = TldController::Create();
        TXmlDocument doc;
        XmlLoadFromFile(doc, file);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(controller->OList->LoadFromXml(doc, controller.get()));
        return controller;
    }

    // One element read into a fresh item without a designer.
    template <typename Kind>
    static std::unique_ptr<Kind> Read(const QByteArray &xml, bool *located = nullptr)
    {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, xml, QStringLiteral("inline"));
        auto item = std::make_unique<Kind>(nullptr, nullptr, liBody);
        // The result is handed out instead of asserted, because false does not mean that nothing
        // was read. An element without a LOCATION gives false and still has its other children
        // applied.
        const bool ok = item->LoadFromXML(doc.first_child());
        if (located)
            *located = ok;
        return item;
    }
};

// ---- Kinds and defaults -------------------------------------------------------------------------

TEST_F(LithologyColumnTest, RegisteredKindsStartWithTheirDefaults)
{
    // Returns null when the kind is unknown instead of calling an empty factory. The dynamic_cast
    // of null is null too, so the test stops at its ASSERT_NE and does not crash.
    auto make = [](const char *element) {
        TldItemFactory factory = FindDesignKind(QString::fromLatin1(element));
        EXPECT_TRUE(bool(factory)) << element;
        return factory ? factory(nullptr, nullptr, liBody) : nullptr;
    };
    // Written in lower case on purpose: the lookup has to find the kind whatever the case, while
    // ElementName gives the upper-case form.
    auto lithItem = make("lithology");
    auto *lith = dynamic_cast<TldLithology *>(lithItem.get());
    ASSERT_NE(lith, nullptr);
    EXPECT_EQ(lith->ldID, ldLith);
    EXPECT_EQ(lith->ElementName(), QStringLiteral("LITHOLOGY"));
    EXPECT_TRUE(lith->Border);
    EXPECT_FALSE(lith->ForceBaseline);
    EXPECT_FALSE(lith->Profile);
    EXPECT_TRUE(lith->ProfileName.isEmpty());
    EXPECT_EQ(lith->ProfileLeftVal, 0.0);
    EXPECT_EQ(lith->ProfileRightVal, 100.0);
    EXPECT_TRUE(lith->ProfileLeft2Right);
    EXPECT_FALSE(lith->UseMunsell);
    // The column was given no height of its own, so it starts at the full height of the body.
    EXPECT_EQ(lith->Height(), TldBody::BodyHeight);

    auto descItem = make("DESCRIPTION");
    auto *desc = dynamic_cast<TldDescription *>(descItem.get());
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->ldID, ldLithDesc);
    EXPECT_EQ(desc->ElementName(), QStringLiteral("DESCRIPTION"));
    // The switches are gathered in arrays by their expected default. A new switch belongs in one
    // of the two lists, and its opposite value in the save test below.
    const bool on[] = {desc->Border, desc->AutoOffset, desc->PlotKeyword, desc->PlotKeywordColon,
                       desc->PlotDescription, desc->DrawLines, desc->IntThousands};
    for (bool b : on)
        EXPECT_TRUE(b);
    const bool off[] = {desc->ForceBaseline, desc->MoveUp,   desc->PlotParens, desc->Elevation, desc->Thickness,
                        desc->UseThickPrefix, desc->NewLine, desc->IntTop,     desc->IntBase,   desc->TrailingZeros,
                        desc->ExtendLine,    desc->ShowDepth};
    for (bool b : off)
        EXPECT_FALSE(b);
    EXPECT_EQ(desc->Alignment, 0);
    EXPECT_EQ(desc->Margin, 0.0);
    EXPECT_EQ(desc->IntDecimals, 0);
    EXPECT_EQ(desc->KeyFontStyle, 0u);
    EXPECT_EQ(desc->IntPrefix, QStringLiteral("("));
    EXPECT_EQ(desc->IntSeparator, QStringLiteral(","));
    EXPECT_EQ(desc->IntPostfix, QStringLiteral(")"));
    EXPECT_EQ(desc->ThickPrefix, QStringLiteral(":"));
    EXPECT_EQ(desc->DepthMacro, QStringLiteral("Total Depth: # ft."));
    // The description font is the settings' last used font.
    EXPECT_EQ(desc->Font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(FontPointSize(desc->Font), 10);
}

// ---- The design file ----------------------------------------------------------------------------

TEST_F(LithologyColumnTest, EverySettingSurvivesSaveLoadSaveByteForByte)
{
    // German writes 1250.125 as 1.250,125. If saving or loading followed the locale, the texts
    // compared further down would differ.
    test::ScopedLocale german(QStringLiteral("de_DE")); // numbers in files never follow the user
    auto c = TldController::Create();
    // Each setting below gets a value other than its default. A setting that is written but not
    // read back would return to its default after loading, and the second file would then differ
    // from the first.
    auto *lith = Place<TldLithology>(*c, 500, 2000, QStringLiteral("Soil"));
    lith->Border = false;
    lith->ForceBaseline = true;
    lith->Profile = true;
    // The ampersand and the angle brackets have to be escaped in XML, so this name also checks
    // that they come back as plain characters.
    lith->ProfileName = QStringLiteral("Moisture & <Fines>");
    lith->ProfileLeftVal = -12.5;
    // Large enough to need a grouping comma and with three decimals, so that both show in the
    // saved text.
    lith->ProfileRightVal = 1250.125;
    lith->ProfileLeft2Right = false;
    lith->UseMunsell = true;

    auto *desc = Place<TldDescription>(*c, 2000, 7000, QStringLiteral("Soil"));
    desc->Border = false;
    desc->ForceBaseline = true;
    desc->Font.Name = QStringLiteral("Liberation Serif");
    SetFontPointSize(desc->Font, 14);
    desc->Font.Style = fsItalic;
    desc->Font.Color = QColor(0x12, 0x34, 0x56);
    desc->Alignment = 2;
    desc->Margin = 0.125;
    desc->AutoOffset = false;
    desc->MoveUp = true;
    desc->PlotKeyword = false;
    desc->PlotKeywordColon = false;
    desc->PlotDescription = false;
    desc->DrawLines = false;
    desc->PlotParens = true;
    desc->Elevation = true;
    desc->Thickness = true;
    desc->UseThickPrefix = true;
    desc->ThickPrefix = QStringLiteral("th=");
    desc->NewLine = true;
    desc->IntTop = true;
    desc->IntBase = true;
    desc->IntPrefix = QStringLiteral("[");
    desc->IntSeparator = QStringLiteral("to");
    desc->IntPostfix = QStringLiteral("]");
    desc->IntDecimals = 2;
    desc->TrailingZeros = true;
    desc->IntThousands = false;
    desc->KeyFontStyle = fsBold | fsUnderline;
    desc->ExtendLine = true;
    desc->ShowDepth = true;
    desc->DepthMacro = QStringLiteral("TD: # m");

    const QString first = path("first.ldfx8");
    ASSERT_TRUE(c->SaveFile(first));

    TXmlDocument doc;
    // The first child of the document is the root element, and the columns lie in its BODY.
    XmlLoadFromFile(doc, first);
    const TXmlNode body = XmlFindChild(doc.first_child(), "BODY");
    const TXmlNode lithElement = XmlFindChild(body, "LITHOLOGY");
    const TXmlNode descElement = XmlFindChild(body, "DESCRIPTION");
    // Files depend on these names and on their order. Border keeps its mixed case while its
    // neighbours are in capitals.
    EXPECT_EQ(ChildNames(lithElement),
              (QStringList{"LOCATION", "ENTNAME", "Border", "FORCE_BASE", "PROFILE", "PROFILENAME", "PROFILELEFTVAL",
                           "PROFILERIGHTVAL", "PROFILELEFT2RIGHT", "MUNSELL"}));
    // PLOTKEYWORDCOLORN is the spelling the reader looks for, so correcting it in the writer alone
    // would lose the setting on the next load.
    EXPECT_EQ(ChildNames(descElement),
              (QStringList{"LOCATION",   "ENTNAME",   "Border",        "FORCE_BASE",      "FONT",
                           "ALIGN",      "MARGINS",   "AUTO",          "MOVE",            "PLOTKEYWORD",
                           "PLOTKEYWORDCOLORN", "PLOTDESCRIPTION", "PLOTLINE", "PLOTPARENS", "ELEVATION",
                           "THICKNESS",  "USE_THICK_PREFIX", "THICK_PRE", "NEWLINE",      "TOP",
                           "BASE",       "PREFIX",    "SEPARATOR",     "POSTFIX",         "DECIMALS",
                           "ZEROS",      "THOUSANDS", "KEYSTYLE",      "EXTENDLINE",      "SHOWDEPTH",
                           "DEPTH_MACRO"}));
    EXPECT_EQ(XmlChildText(lithElement, "PROFILERIGHTVAL"), QStringLiteral("1,250.125"));
    EXPECT_EQ(XmlChildText(lithElement, "PROFILELEFT2RIGHT"), QStringLiteral("false"));
    EXPECT_EQ(XmlChildText(descElement, "MARGINS"), QStringLiteral("0.125"));
    // The style is stored as the sum of its bits: bold 1 and underline 4 give 5, and italic would
    // add 2.
    EXPECT_EQ(XmlChildText(descElement, "KEYSTYLE"), QStringLiteral("5"));

    // The first controller is still alive, so the loaded columns can be compared directly with the
    // ones that were saved.
    auto reopened = Open(first);
    ASSERT_EQ(reopened->OList->Count(), 2);
    auto *lith2 = dynamic_cast<TldLithology *>(reopened->OList->Items(0));
    auto *desc2 = dynamic_cast<TldDescription *>(reopened->OList->Items(1));
    ASSERT_TRUE(lith2 && desc2);
    EXPECT_EQ(lith2->ProfileName, lith->ProfileName);
    EXPECT_EQ(lith2->ProfileLeftVal, -12.5);
    EXPECT_EQ(desc2->KeyFontStyle, fsBold | fsUnderline);
    EXPECT_EQ(desc2->Font.Color, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(desc2->IntSeparator, QStringLiteral("to"));

    const QString second = path("second.ldfx8");
    ASSERT_TRUE(reopened->SaveFile(second));
    // Covers the settings not compared one by one above, along with number format, order and
    // layout.
    EXPECT_EQ(test::ReadBytes(second), test::ReadBytes(first));
    EXPECT_TRUE(windowTexts().isEmpty());
}

// Pins how the reader treats input that the program itself would not write: other letter case,
// repeated names, stray bits, and text that is not a number.
TEST_F(LithologyColumnTest, ChildrenReadAsTheirFormsSay)
{
    const QByteArray location = "<LOCATION LEFT='100' TOP='0' RIGHT='900' BOTTOM='200' LOCID='0'/>";
    // Just the three lowest bits count. 15 is 8 + 7 and reads as 7, bold, italic and underline; 8
    // alone leaves no style at all.
    struct StyleCase {
        const char *text;
        TFontStyles style;
    } styles[] = {
        {"7", fsBold | fsItalic | fsUnderline}, {"8", 0}, {"15", fsBold | fsItalic | fsUnderline}, {"2", fsItalic}};
    for (const StyleCase &k : styles) {
        // The element name is in lower case here and in capitals in saved files; both are read.
        auto d = Read<TldDescription>("<DESCRIPTION>" + location + "<keystyle>" + k.text + "</keystyle></DESCRIPTION>");
        EXPECT_EQ(d->KeyFontStyle, k.style) << k.text;
    }

    // The colon switch is read under its file spelling only.
    EXPECT_FALSE(Read<TldDescription>("<DESCRIPTION><PlotKeywordColorn>false</PlotKeywordColorn></DESCRIPTION>")
                     ->PlotKeywordColon);
    // A name that is not recognised is passed over without an error, so the switch keeps its
    // default of true.
    EXPECT_TRUE(Read<TldDescription>("<DESCRIPTION><PLOTKEYWORDCOLON>false</PLOTKEYWORDCOLON></DESCRIPTION>")
                    ->PlotKeywordColon);

    // Three rules for real numbers: an absent element leaves the default of 100, a grouping comma
    // is accepted, and text that is no number gives -1.7e308 instead of an exception. Booleans and
    // integers are stricter, as the end of this test shows.
    struct RealCase {
        const char *xml;
        double right;
    } reals[] = {
        {"<LITHOLOGY><PROFILELEFTVAL>5.0</PROFILELEFTVAL></LITHOLOGY>", 100.0},
        {"<LITHOLOGY><PROFILERIGHTVAL>abc</PROFILERIGHTVAL></LITHOLOGY>", -1.7e308},
        {"<LITHOLOGY><PROFILERIGHTVAL>1,250.5</PROFILERIGHTVAL></LITHOLOGY>", 1250.5},
        // A name that occurs twice takes the last value.
        {"<LITHOLOGY><PROFILERIGHTVAL>7</PROFILERIGHTVAL><profilerightval>9.5</profilerightval></LITHOLOGY>", 9.5},
    };
    for (const RealCase &k : reals)
        EXPECT_EQ(Read<TldLithology>(k.xml)->ProfileRightVal, k.right) << k.xml;

    // Starts as true, so the false checked below must come from the read itself.
    bool located = true;
    // Border occurs first as TRUE and then as False, and ENTNAME as A and then B. The later value
    // wins in both pairs, though the names differ in case. MUNSELL shows that 1 is accepted as
    // true.
    auto lith = Read<TldLithology>("<LITHOLOGY><ENTNAME>A</ENTNAME><border>TRUE</border><MUNSELL>1</MUNSELL>"
                                   "<Border>False</Border><EntName>B</EntName></LITHOLOGY>",
                                   &located);
    EXPECT_FALSE(located); // no LOCATION
    EXPECT_EQ(lith->EntName, QStringLiteral("B"));
    EXPECT_FALSE(lith->Border);
    EXPECT_TRUE(lith->UseMunsell);

    lith = Read<TldLithology>("<LITHOLOGY>" + location + "<Border>TRUE</Border></LITHOLOGY>", &located);
    EXPECT_TRUE(located);
    EXPECT_TRUE(lith->Border);
    EXPECT_EQ(lith->Location.Right, 900);

    // Booleans and integers that do not read end the load.
    EXPECT_THROW(Read<TldLithology>("<LITHOLOGY><PROFILE>yes</PROFILE></LITHOLOGY>"), EConvertError);
    // Neither a word nor a fraction is an integer: right is refused as an alignment, and 1.5 is
    // refused instead of being rounded or cut to 1.
    EXPECT_THROW(Read<TldDescription>("<DESCRIPTION><ALIGN>right</ALIGN></DESCRIPTION>"), EConvertError);
    EXPECT_THROW(Read<TldDescription>("<DESCRIPTION><KEYSTYLE>1.5</KEYSTYLE></DESCRIPTION>"), EConvertError);
}

TEST_F(LithologyColumnTest, ElementWithoutLocationIsReportedAndDropped)
{
    // The first element has no LOCATION and the second has one, so a single load shows both
    // outcomes.
    const char *xml = "<LDFX><LDFX_HEADER><ID>8.0</ID></LDFX_HEADER><BODY>"
                      "<LITHOLOGY><ENTNAME>Lost</ENTNAME><Border>false</Border></LITHOLOGY>"
                      "<DESCRIPTION><LOCATION LEFT='2000' TOP='0' RIGHT='6000' BOTTOM='200' LOCID='0'/>"
                      "<ENTNAME>Kept</ENTNAME></DESCRIPTION>"
                      "</BODY></LDFX>";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, QByteArray(xml), QStringLiteral("inline"));
    TldBaseList list;
    // The load as a whole still succeeds. One unplaced element costs that element alone, not the
    // design.
    ASSERT_TRUE(list.LoadFromXml(doc, nullptr));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->EntName, QStringLiteral("Kept"));
    EXPECT_EQ(list.Items(0)->ldID, ldLithDesc);
    // Comparing the whole list also proves that the element that was kept raised no message.
    EXPECT_EQ(windowTexts(), QStringList{"Unable to load [LITHOLOGY]."});
}

// ---- Property dialogs ---------------------------------------------------------------------------

TEST_F(LithologyColumnTest, PropertiesOpenTheDialogOfTheKindWithLocationRefreshed)
{
    auto c = TldController::Create();
    auto *lith = Place<TldLithology>(*c, 1000, 3000, QStringLiteral("Soil"));
    auto *desc = Place<TldDescription>(*c, 3000, 6000, QStringLiteral("Soil"));
    // Both columns get a group name, so that the empty group list checked at the end says
    // something about these kinds and is not merely for want of a name.
    lith->Group = desc->Group = QStringLiteral("Logs");

    // Nothing registered (no designer): no dialog, nothing applied.
    EXPECT_FALSE(lith->ModifyProperties());
    EXPECT_FALSE(desc->ModifyProperties());

    // Keeps what the dialog saw at the moment it ran, since the item's Location may change
    // afterwards.
    std::vector<std::pair<DesignType, TRect>> seen;
    // The lambda holds this by reference. Setting it to false later changes the answer of the
    // dialogs already registered.
    bool apply = true;
    auto dialog = [&](TldBase &item) {
        seen.emplace_back(item.ldID, item.Location);
        if (auto *l = dynamic_cast<TldLithology *>(&item))
            l->UseMunsell = true;
        return apply;
    };
    RegisterPropertyDialog(ldLith, dialog);
    lith->Location = TRect{0, 0, 0, 0}; // stale: the dialog must see the control's place
    // ModifyProperties passes on the dialog's answer, and the change the dialog made stays on the
    // item.
    EXPECT_TRUE(lith->ModifyProperties());
    EXPECT_TRUE(lith->UseMunsell);
    EXPECT_FALSE(desc->ModifyProperties()); // the description kind has its own dialog
    // A single entry proves that the call on the description column did not fall back to the
    // lithology dialog.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, ldLith);
    EXPECT_EQ(seen[0].second.Left, 1000);
    EXPECT_EQ(seen[0].second.Right, 3000);

    RegisterPropertyDialog(ldLithDesc, dialog);
    apply = false;
    // False here means that the dialog was shown and declined, not that none was found. The second
    // entry in seen tells the two apart.
    EXPECT_FALSE(desc->ModifyProperties());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, ldLithDesc);
    // These kinds keep no group list entry.
    EXPECT_TRUE(c->GroupList.isEmpty());
}

// ---- Previews -----------------------------------------------------------------------------------

TEST_F(LithologyColumnTest, LithologyPreviewIsYellowPatternWithItsBorderAndProfileSide)
{
    // The right and bottom edges are exclusive, so the column covers pixels 20 to 119 across and
    // 20 to 219 down.
    const TRect r{20, 20, 120, 220}; // 100 by 200 pixels
    TldLithology lith(nullptr, nullptr, liBody);

    QImage shot = Preview(lith, r);
    // The stock bitmap's set bits in yellow, its clear bits black, inside the column.
    EXPECT_GT(Count(shot, 21, 21, 119, 219, IsYellow), 98 * 198 / 2);
    EXPECT_GT(Count(shot, 21, 21, 119, 219, IsBlack), 0);
    // The border: every pixel of the outline is black; nothing outside.
    EXPECT_EQ(Count(shot, 20, 20, 21, 220, IsBlack), 200);
    // The right edge is drawn at x = 119, one short of r.Right, and runs the full 200 pixels
    // including the corners.
    EXPECT_EQ(Count(shot, 119, 20, 120, 220, IsBlack), 200);
    EXPECT_EQ(Count(shot, 20, 20, 120, 21, IsBlack), 100);
    EXPECT_EQ(Count(shot, 20, 219, 120, 220, IsBlack), 100);
    EXPECT_EQ(Count(shot, 0, 0, 240, 20, IsInk), 0);
    EXPECT_EQ(Count(shot, 120, 0, 240, 240, IsInk), 0);

    // Without the border the outline shows the pattern (yellow pixels on it).
    lith.Border = false;
    shot = Preview(lith, r);
    // The border had painted this column black from top to bottom, so yellow here shows that the
    // pattern itself reaches the edge.
    EXPECT_GT(Count(shot, 20, 20, 21, 220, IsYellow), 0);

    // With a profile the filled outline lies against the origin edge.
    lith.Border = true;
    lith.Profile = true;
    struct Case {
        bool left2Right;
        bool leftFilled;
    } cases[] = {{false, true}, {true, false}};
    // Running left to right puts the filled part on the right, and the reverse puts it on the
    // left. Two patches of 8 by 8 pixels are probed, at about mid height and clear of the border.
    for (const Case &k : cases) {
        lith.ProfileLeft2Right = k.left2Right;
        shot = Preview(lith, r);
        const int nearLeft = Count(shot, 22, 110, 30, 118, IsYellow);
        const int nearRight = Count(shot, 110, 110, 118, 118, IsYellow);
        // Each side is compared with its expected state, so a pattern that filled both sides or
        // neither would fail.
        EXPECT_EQ(nearLeft > 0, k.leftFilled) << k.left2Right;
        EXPECT_EQ(nearRight > 0, !k.leftFilled) << k.left2Right;
        // The side away from the origin is white (border aside).
        EXPECT_EQ(Count(shot, k.leftFilled ? 110 : 22, 110, k.leftFilled ? 118 : 30, 118, IsInk), 0);
    }
}

TEST_F(LithologyColumnTest, DescriptionSampleTextFollowsTheSettings)
{
    // Each case starts from a fresh column and changes just what it names; everything else keeps
    // the defaults checked in the first test.
    struct Case {
        const char *label;
        std::function<void(TldDescription &)> set;
        QString text;
    } cases[] = {
        {"new column", [](TldDescription &) {}, "Keyword: Description"},
        {"every part off",
         [](TldDescription &d) {
             // With no part left to show, the sample falls back to the word Description, so the
             // preview is not blank.
             d.PlotKeyword = false;
             d.PlotDescription = false;
         },
         "Description"},
        {"depth part in parentheses",
         [](TldDescription &d) {
             // The sample interval runs from 0 to 100. Top 0, separator, base 100, thickness
             // prefix and thickness 100 are joined and then wrapped in IntPrefix and IntPostfix,
             // ahead of the keyword.
             d.IntTop = d.IntBase = d.Thickness = d.UseThickPrefix = d.PlotParens = true;
         },
         "(0, 100 : 100)Keyword: Description"},
        {"top only, decimals, new line, no colon",
         [](TldDescription &d) {
             // NewLine puts a line break after the depth part, where the other cases have a space
             // or nothing. Without the colon switch the keyword stands bare.
             d.IntTop = d.NewLine = true;
             d.IntDecimals = 2;
             d.PlotKeywordColon = false;
             d.PlotDescription = false;
         },
         "0.00\r\nKeyword"},
        {"base and plain thickness",
         [](TldDescription &d) {
             // The first 100 is the base and the second the thickness. With UseThickPrefix off, a
             // space alone parts them.
             d.IntBase = d.Thickness = true;
             d.PlotKeyword = false;
         },
         "100 100 Description"},
        {"a damaged count of decimals",
         [](TldDescription &d) {
             // A negative count of decimals acts like zero decimals. The keyword and the
             // description are both off, yet there is no fallback word, because the depth part
             // already gives some text.
             d.IntTop = true;
             d.IntDecimals = -4;
             d.PlotKeyword = d.PlotDescription = false;
         },
         "0"},
    };
    for (const Case &k : cases) {
        TldDescription d(nullptr, nullptr, liBody);
        k.set(d);
        EXPECT_EQ(d.SampleText(), k.text) << k.label;
    }
}

TEST_F(LithologyColumnTest, DescriptionPreviewWritesInsideItsInsetAndAligns)
{
    const TRect r{10, 10, 230, 110}; // 220 by 100 pixels; the text lies 6 pixels inside
    TldDescription desc(nullptr, nullptr, liBody);
    QImage shot = Preview(desc, r);

    // Six pixels inside r leaves 16 to 223 across and 16 to 103 down for the text. The four strips
    // checked next lie between that area and the border.
    EXPECT_GT(Count(shot, 16, 16, 224, 104, IsInk), 20);
    // The inset holds no ink but the border on the outermost pixels.
    EXPECT_EQ(Count(shot, 11, 11, 229, 16, IsInk), 0);
    EXPECT_EQ(Count(shot, 11, 104, 229, 109, IsInk), 0);
    EXPECT_EQ(Count(shot, 11, 11, 16, 109, IsInk), 0);
    EXPECT_EQ(Count(shot, 224, 11, 229, 109, IsInk), 0);
    EXPECT_EQ(Count(shot, 10, 10, 11, 110, IsBlack), 100);
    EXPECT_EQ(Count(shot, 10, 109, 230, 110, IsBlack), 220);

    // The border has to go before the columns are measured, or InkColumns would report its edges
    // and not those of the text.
    desc.Border = false;
    shot = Preview(desc, r);
    EXPECT_EQ(Count(shot, 10, 10, 230, 16, IsInk), 0);
    const auto left = InkColumns(shot, 10, 10, 230, 110);
    EXPECT_GE(left.first, 16);
    // The first stroke may start up to three pixels inside the inset, since glyphs carry some
    // space on their left side.
    EXPECT_LE(left.first, 19);

    desc.Alignment = 2;
    shot = Preview(desc, r);
    const auto right = InkColumns(shot, 10, 10, 230, 110);
    EXPECT_LE(right.second, 223);
    EXPECT_GE(right.second, 220);
    // An equal width shows that alignment shifts the line without changing how the text is set.
    EXPECT_EQ(right.second - right.first, left.second - left.first);

    desc.Alignment = 1;
    shot = Preview(desc, r);
    const auto centre = InkColumns(shot, 10, 10, 230, 110);
    // Compares the gaps on both sides. Ink from column 80 to 160 would leave 64 on the left and 63
    // on the right, well within the three pixels allowed.
    EXPECT_NEAR(centre.first - 16, 223 - centre.second, 3);

    // Drawn on its own surface the text follows the designer's zoom.
    auto c = TldController::Create();
    auto *placed = Place<TldDescription>(*c, 1000, 4000, QString());
    placed->Border = false;
    // Width and Height are read afresh on each call, so the image grows with the zoom and the
    // larger text is not cut off by the old size.
    auto inkHeight = [&] {
        QImage image(placed->Width(), placed->Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        placed->Paint(canvas);
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (Count(image, 0, y, image.width(), y + 1, IsInk) > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        // If nothing was drawn, both are still -1 and the height is 0. The comparison below then
        // fails, because 0 is not greater than 0.
        return bottom - top;
    };
    const int single = inkHeight();
    c->SetZoom(2);
    // Asks for more than one and a half times the height, not exactly twice, to leave room for
    // rounding in the font size. A height of 40 has to grow past 60.
    EXPECT_GT(inkHeight(), single * 3 / 2);
}

// ---- The shipped samples ------------------------------------------------------------------------

TEST_F(LithologyColumnTest, SampleBoreholeLoadsWithItsLithologyAndInterbeds)
{
    const QString file = test::ResourcePath(QStringLiteral("samples/BH-101.ldat8"));
    std::unique_ptr<TWRDataModule> ds;
    ASSERT_TRUE(LoadDataFile(file, ds));
    ASSERT_TRUE(ds);
    EXPECT_TRUE(windowTexts().isEmpty());
    EXPECT_EQ(ds->TopDepth, 0.0);
    EXPECT_EQ(ds->BaseDepth, 45.0);
    EXPECT_NE(ds->Easting, 0.0);
    EXPECT_NE(ds->Northing, 0.0);
    EXPECT_NE(ds->Elevation, 0.0);
    EXPECT_GT(ds->Collar, ds->Elevation);
    EXPECT_FALSE(ds->Comments.isEmpty());
    // Authored in the form the program writes.
    EXPECT_EQ(DataFileBytes(*ds), test::ReadBytes(file));

    // The shipped pattern keys. Each interval and each interbed of the sample must name one that
    // exists in this file.
    TKeyList keys;
    ASSERT_TRUE(keys.LoadKeysFromFile(test::ResourcePath(QStringLiteral("Welmora8.wrkey"))));

    // Two lists of the borehole go by the name Lithology, the intervals here and the interbeds
    // further down. The set of kinds decides which one is returned.
    auto *lith = dynamic_cast<TLithologyList *>(ds->FindDataList(QStringLiteral("Lithology"), DesignDataKinds(ldLith)));
    ASSERT_NE(lith, nullptr);
    // Starts at the top depth of the hole, so the first interval is held to the same rule as the
    // rest: it begins where the last one ended.
    double lastBase = 0.0;
    int intervals = 0, notes = 0, withMunsell = 0;
    QStringList contacts, descriptions;
    std::vector<std::pair<double, double>> hosts;
    for (int i = 0; i < lith->Count(); ++i) {
        const auto *row = dynamic_cast<const TLithologyData *>(lith->GetData(i));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->Top.IsReal());
        // Collected before the check for a note, so the search for formatting tags below covers
        // the note's text as well.
        descriptions << row->Description;
        // A note has a top but no base. It is skipped before lastBase changes, so with intervals 0
        // to 5 and 5 to 9, a note at 3 does not break the chain.
        if (!row->Base.IsReal()) { // the point note
            ++notes;
            EXPECT_FALSE(row->Description.isEmpty());
            continue;
        }
        ++intervals;
        // Contiguous, top down, no inverted or empty interval: nothing to ask.
        EXPECT_EQ(row->Top.Value, lastBase) << i;
        EXPECT_GT(row->Base.Value, row->Top.Value) << i;
        lastBase = row->Base.Value;
        // Kept for the interbeds, which have to lie within one of these intervals.
        hosts.emplace_back(row->Top.Value, row->Base.Value);
        EXPECT_GE(keys.IndexOfName(row->Key), 0) << row->Key.toStdString();
        contacts << row->Contact;
        withMunsell += row->Munsell.isEmpty() ? 0 : 1;
    }
    // The intervals have to reach the base depth checked above, so the log has no blank stretch at
    // its foot.
    EXPECT_EQ(lastBase, 45.0);
    EXPECT_GE(intervals, 8);
    EXPECT_EQ(notes, 1);
    EXPECT_GT(withMunsell, intervals / 2);
    bool dashed = false, wavy = false;
    for (const QString &contact : contacts) {
        // It is enough that one contact is dashed and one is wavy; they may be the same contact or
        // two different ones.
        const LType line = StrToLType(contact);
        dashed = dashed || line.Style == psDash;
        wavy = wavy || line.IsWavy();
    }
    EXPECT_TRUE(dashed);
    EXPECT_TRUE(wavy);
    const QString all = descriptions.join(QLatin1Char('\n'));
    for (const char *tag : {"<b>", "<i>", "<br>"})
        EXPECT_TRUE(all.contains(QLatin1String(tag))) << tag;
    // One thin interval whose description needs far more room than it has.
    bool crowded = false;
    // The casts need no check here, because the loop above has already stopped the test on a row
    // of another type. The base is tested first, since the note has none to subtract from.
    for (int i = 0; i < lith->Count(); ++i) {
        const auto *row = dynamic_cast<const TLithologyData *>(lith->GetData(i));
        if (row->Base.IsReal() && row->Base.Value - row->Top.Value <= 0.5 && row->Description.size() > 120)
            crowded = true;
    }
    EXPECT_TRUE(crowded);

    auto *beds = dynamic_cast<TInterbedDataList *>(ds->FindDataList(QStringLiteral("Lithology"), DesignDataKinds(ldInterbed)));
    ASSERT_NE(beds, nullptr);
    ASSERT_EQ(beds->Count(), 2);

    // Every Munsell notation of the sample is in the shipped table, so it compiles
    // to its colour rather than white.
    QStringList notations;
    for (int i = 0; i < lith->Count(); ++i)
        notations << dynamic_cast<const TLithologyData *>(lith->GetData(i))->Munsell;
    for (int i = 0; i < beds->Count(); ++i)
        notations << dynamic_cast<const TInterbedData *>(beds->GetData(i))->Munsell;
    // Rows without a colour carry an empty notation, and those are not looked up.
    notations.removeAll(QString());
    // Points the program data at the temporary directory, so the table is found there and not in
    // an installed copy.
    DNA->TrfData = dir.filePath(QStringLiteral("ProgramData"));
    // QFile::copy does not create directories, so the folder has to exist before the table is
    // copied into it.
    ASSERT_TRUE(QDir().mkpath(DNA->TrfData + QStringLiteral("/Welmora")));
    ASSERT_TRUE(QFile::copy(test::ResourcePath(QStringLiteral("Color Names.Tab")), MunsellTablePath()));
    // Drops a table that may be held from earlier, so that the lookups use the one just copied.
    // The second call, after the lookups, keeps this table from reaching later tests.
    FreeMunsell();
    for (const QString &notation : notations)
        EXPECT_GE(GetMunsell().FindColor(notation), 0) << notation.toStdString();
    FreeMunsell();
    for (int i = 0; i < beds->Count(); ++i) {
        const auto *bed = dynamic_cast<const TInterbedData *>(beds->GetData(i));
        ASSERT_TRUE(bed && bed->Top.IsReal() && bed->Base.IsReal());
        EXPECT_LT(bed->Base.Value - bed->Top.Value, 1.0);
        EXPECT_GE(keys.IndexOfName(bed->Key), 0) << bed->Key.toStdString();
        bool inside = false;
        // Both comparisons are strict, so a bed may not touch the contacts of its host. Within an
        // interval from 5 to 9, a bed from 6.2 to 6.6 passes and one from 5 to 5.4 does not.
        for (const auto &[top, base] : hosts)
            inside = inside || (bed->Top.Value > top && bed->Base.Value < base);
        EXPECT_TRUE(inside) << i;
    }
}

TEST_F(LithologyColumnTest, SampleDesignLoadsHeadlesslyWithItsThreeColumns)
{
    const QString file = test::ResourcePath(QStringLiteral("samples/sample-log.ldfx8"));
    TldBaseList list;
    // Loaded straight into a list, without a designer; the null Controller of each item below
    // confirms it.
    ASSERT_TRUE(list.LoadFromXMLFile(file));
    // In the body the lithology columns come first; the value columns follow them.
    std::vector<TldBase *> body;
    for (TldBase *item : list) {
        EXPECT_EQ(item->Controller, nullptr);
        if (item->LocID == liBody)
            body.push_back(item);
    }
    // Fatal, because the next lines index the first three entries.
    ASSERT_GE(body.size(), 3u);
    auto *pattern = dynamic_cast<TldLithology *>(body[0]);
    auto *strip = dynamic_cast<TldLithology *>(body[1]);
    auto *desc = dynamic_cast<TldDescription *>(body[2]);
    ASSERT_TRUE(pattern && strip && desc);
    // The casts give the braced list one common type, which the loop needs to deduce it.
    for (TldBase *item : {static_cast<TldBase *>(pattern), static_cast<TldBase *>(strip), static_cast<TldBase *>(desc)})
        EXPECT_EQ(item->EntName, QStringLiteral("Lithology"));
    // Left to right, side by side.
    EXPECT_LT(pattern->Location.Left, pattern->Location.Right);
    // Compared exactly: neighbouring columns share an edge, with neither a gap nor an overlap.
    EXPECT_EQ(pattern->Location.Right, strip->Location.Left);
    EXPECT_EQ(strip->Location.Right, desc->Location.Left);
    EXPECT_LT(strip->Location.Right - strip->Location.Left, pattern->Location.Right - pattern->Location.Left);
    EXPECT_FALSE(pattern->UseMunsell);
    // The narrow strip shows the Munsell colours, while the wider column beside it keeps to the
    // patterns.
    EXPECT_TRUE(strip->UseMunsell);
    EXPECT_TRUE(desc->IntTop && desc->IntBase && desc->PlotParens);
    EXPECT_TRUE(desc->PlotKeyword && desc->PlotKeywordColon);
    EXPECT_EQ(desc->KeyFontStyle, TFontStyles(fsBold));
    EXPECT_TRUE(desc->DrawLines && desc->AutoOffset && desc->ShowDepth);
    EXPECT_TRUE(desc->DepthMacro.contains(QLatin1String("# m")));

    // The header: a letter page in inches.
    auto c = Open(file);
    EXPECT_EQ(c->Header->ID, QStringLiteral("8.0"));
    // Lengths are in thousandths of an inch, so 8500 by 11000 is 8.5 by 11 inches.
    EXPECT_EQ(c->Header->PageWidth, 8500.0);
    EXPECT_EQ(c->Header->PageHeight, 11000.0);
    EXPECT_TRUE(c->Header->Inchs);
    // Authored in the form the program writes.
    const QString saved = path("sample.ldfx8");
    ASSERT_TRUE(c->SaveFile(saved));
    // Ties the sample to the writer: a change in the order, names or number format of the saved
    // file means the shipped sample has to be saved again.
    EXPECT_EQ(test::ReadBytes(saved), test::ReadBytes(file));
    EXPECT_TRUE(windowTexts().isEmpty());
}

} // namespace
