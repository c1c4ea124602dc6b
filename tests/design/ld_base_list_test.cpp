/*
 * Checks how log designs are loaded from XML, kept in a TldBaseList and saved again, with one
 * simple box item standing in for the real kinds. The fixture sets the switches in DNA, the screen
 * metrics, the status window and two registered element names before each test and withdraws the
 * kinds, window and metrics afterwards. Tests then take one of two roads: a TldController with
 * surfaces, as in the designer, or a bare list with no controller, as in a batch. Most results are
 * judged by saving and comparing bytes, by item order and location, or by the messages recorded
 * while the code ran. Answers to questions are queued in the recorder before the call that asks
 * them, so that order matters.
 */
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_registry.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/image_codec.h"
#include "platform/screen_metrics.h"
#include "test_support.h"
#include "xml_text_cases.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace wm;

// Readable failures.
static void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// A stand-in for the real item kinds: a coloured box with a name, a kind, a group
// and a number, written under an element name of its own.
class TTestItem : public TldBase {
public:
    TTestItem(TldBaseList *list, TldController *controller, TLocId section, QString element)
        : TldBase(list, controller, section), fElement(std::move(element))
    {
    }

    // Gives an item of the same element name but with default field values; a caller that wants a
    // copy has to follow with Assign, as AssignGivesTheSameElement does.
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *controller, TLocId section) const override
    {
        return std::make_unique<TTestItem>(list, controller, section, fElement);
    }
    QString ElementName() const override { return fElement; }

    // Fills the whole rectangle with one flat colour, which lets the raster test find an item's
    // exact edges by reading single pixels.
    void Draw(TCanvas &canvas, const TRect &R) override
    {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = ToQColor(Colour);
        canvas.FillRect(R);
    }

    // The lambda writes just the fields of this kind. It adds no LOCATION, although LoadFromXML
    // answers false without one, so the round trips depend on SaveItemElement for that part.
    bool SaveToXML(TXmlNode Node) override
    {
        return SaveItemElement(Node, [this](TXmlNode n) {
            // Thrown from inside the element being written, so the failure passes through
            // SaveItemElement and the save around it before SaveFile answers false.
            if (FailSave)
                throw Exception(QStringLiteral("no room left"));
            XmlAddText(n, "NAME", EntName);
            XmlAddText(n, "KIND", QString::number(int(ldID)));
            XmlAddText(n, "GROUP", Group);
            // The fixed US settings keep the decimal point a point; with the user's locale the
            // German round trip would write a comma and no longer match its file.
            XmlAddText(n, "VALUE", FloatToStrDecFmt(Value, 9, USFormatSettings));
        });
    }

    // Answers whether a location was found, not whether the fields were readable. An item that
    // answers false is reported as "Unable to load" and dropped by the loader.
    bool LoadFromXML(const TXmlNode &Node) override
    {
        bool located = false;
        for (const TXmlNode &c : Node.children()) {
            // Each element is offered to ReadLocationChild first, and one it accepts is not looked
            // at again. It is also the only place where located can change, so leaving out this
            // call would drop each test item. Text and comment nodes are passed over.
            if (c.type() != pugi::node_element || ReadLocationChild(c, located))
                continue;
            if (XmlNameIs(c, "NAME"))
                EntName = XmlText(c);
            else if (XmlNameIs(c, "KIND"))
                ldID = DesignType(XmlText(c).toInt());
            else if (XmlNameIs(c, "GROUP"))
                Group = XmlText(c);
            else if (XmlNameIs(c, "VALUE"))
                Value = StrToFloatDefFmt(XmlText(c), USFormatSettings, -1.7e308);
        }
        return located;
    }

    double Value = 0;
    TColor Colour = clRed;
    bool FailSave = false;

private:
    // Set at construction and handed on by NewItem, so one class can serve both TESTITEM and
    // TESTHEADER.
    QString fElement;
};

// Gives nullptr for an item of another class. The tests use the result without a check, so it must
// be called on items of the two test kinds.
TTestItem *AsTest(TldBase *item) { return dynamic_cast<TTestItem *>(item); }

// Names FOO because that is the first unknown element met in the section; with the answer yes, a
// later BAR brings no second question.
const QString kQuestion = QStringLiteral("Unidentified item [FOO] will be skipped.\r\n\r\nDo you want to continue?");

// Needed where saved bytes are compared with a stored fixture, whose line ends may differ. Two
// files written by the program itself are compared without it.
QByteArray NormalisedLines(QByteArray bytes) { return bytes.replace("\r\n", "\n"); }

// The status window keeps a message as lines.
QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(); }

// Settings, status window, message recorder, 96 pixels per inch and the two test
// kinds for every test.
class DesignFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that does not exist.
        ASSERT_TRUE(dir.isValid());
        DNA->CreatePreviews = false;
        DNA->CreateLdfPreviews = false;
        DNA->DesignBackupOps = 2; // none, unless a test asks
        TScreenMetrics metrics;
        // The pixel figures in the tests rest on this value: 1000 design units are one inch, hence
        // 96 pixels, and a page 8000 wide gives a raster of 768.
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        for (const char *element : {"TESTITEM", "TESTHEADER"}) {
            const QString name = QString::fromLatin1(element);
            // The name is captured by value because the factory is called long after this turn of
            // the loop, when the local string is gone.
            RegisterDesignKind(name, [name](TldBaseList *list, TldController *controller, TLocId section) {
                return std::make_unique<TTestItem>(list, controller, section, name);
            });
        }
    }
    void TearDown() override
    {
        // An empty factory takes the place of the lambda, so the test kinds do not stay usable for
        // tests that run later in the same process.
        RegisterDesignKind(QStringLiteral("TESTITEM"), {});
        RegisterDesignKind(QStringLiteral("TESTHEADER"), {});
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    static QString fixture(const char *name) { return test::FixturePath(QStringLiteral("design/") + QLatin1String(name)); }

    // A designer's controller (model surfaces, no widgets) with the design loaded.
    std::unique_ptr<TldController> open(const QString &file)
    {
        auto controller = TldController::Create();
        TXmlDocument doc;
        XmlLoadFromFile(doc, file);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The controller is returned even after a failure, so callers check the
        // item count before they index.
        EXPECT_TRUE(controller->OList->LoadFromXml(doc, controller.get()));
        return controller;
    }

    static std::unique_ptr<TldController> openXml(const char *xml, TldController *target = nullptr)
    {
        auto controller = TldController::Create();
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray(xml), QStringLiteral("inline"));
        TldController *c = target ? target : controller.get();
        // The answer is not checked here, which leaves each test to judge the outcome by the items
        // and messages that result. An exception still reaches the caller.
        c->OList->LoadFromXml(doc, c);
        return controller;
    }

    // Keeps the order of the list, so a comparison with the result checks order as well as
    // membership.
    QStringList names(const TldBaseList &list, TLocId section) const
    {
        QStringList out;
        for (TldBase *item : list)
            if (item->LocID == section)
                out << item->EntName;
        return out;
    }

    // The texts of the status window's message boxes.
    QStringList windowTexts()
    {
        QStringList out;
        // Passing both the recorded and the expected text through Lines makes the kind of line
        // break irrelevant to the comparison.
        for (const TStatusWindowMessage &m : messages->Windows)
            out << Lines(m.MemoText);
        return out;
    }
};

// ---- Round trip ---------------------------------------------------------------------------

TEST_F(DesignFileTest, SavedDesignEqualsTheFileItWasLoadedFrom)
{
    // Numbers in the file never follow the user's locale.
    test::ScopedLocale german(QStringLiteral("de_DE"));
    auto c = open(fixture("roundtrip.ldfx8"));
    // The three body items stand last, at 5 to 7. Other tests pick them by index: 5 is Depth, 6 is
    // Soil and 7 is GR, so a change to the fixture's order affects those tests too.
    ASSERT_EQ(c->OList->Count(), 8);
    EXPECT_EQ(names(*c->OList, liBody), (QStringList{"Depth", "Soil", "GR"}));
    EXPECT_EQ(c->Header->SnapGrid, 125u);
    EXPECT_TRUE(c->GroupList.contains(QStringLiteral("Casing"))); // an edit text's group

    const QString first = path(QStringLiteral("first.ldfx8"));
    ASSERT_TRUE(c->SaveFile(first));
    // Compared as text and not as bytes so that a failure prints the difference in readable form.
    EXPECT_EQ(QString::fromUtf8(NormalisedLines(test::ReadBytes(first))),
              QString::fromUtf8(NormalisedLines(test::ReadBytes(fixture("roundtrip.ldfx8")))));

    const QString second = path(QStringLiteral("second.ldfx8"));
    // The temporary controller lives until the end of the statement, long enough for the save.
    // Loading the first output and writing it again shows that saving has reached a stable form.
    ASSERT_TRUE(open(first)->SaveFile(second));
    EXPECT_EQ(test::ReadBytes(second), test::ReadBytes(first));
    EXPECT_TRUE(messages->Windows.isEmpty());
    EXPECT_TRUE(messages->Seen.isEmpty());
}

TEST_F(DesignFileTest, TextXmlCannotHoldIsLeftOutAndTheRestKept)
{
    QStringList files;
    int n = 0;
    // Each text goes through a save and a load in both a name and a group, and must come back as
    // Kept, the part of it that XML can hold.
    for (const test::TXmlTextCase &c : test::XmlUnsafeTexts()) {
        SCOPED_TRACE(c.Label);
        auto designer = openXml("<LDFX><LDFX_HEADER/><BODY><TESTITEM>"
                                "<LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/></TESTITEM></BODY></LDFX>");
        ASSERT_EQ(designer->OList->Count(), 1);
        AsTest(designer->OList->Items(0))->EntName = c.Text;
        AsTest(designer->OList->Items(0))->Group = c.Text;
        // The running number gives each case its own file, because all of them must still exist
        // when xmllint reads them after the loop.
        const QString file = path(QStringLiteral("unsafe%1.ldfx8").arg(++n));
        ASSERT_TRUE(designer->SaveFile(file));
        files << file;

        auto back = open(file);
        ASSERT_EQ(back->OList->Count(), 1);
        EXPECT_EQ(back->OList->Items(0)->EntName, c.Kept);
        EXPECT_EQ(back->OList->Items(0)->Group, c.Kept);
    }
    const QString xmllint = test::FindXmllint();
    // The skip comes after the loop, so the round trips have already been checked on a machine
    // without xmllint; just the second opinion on the files is lost.
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    for (const QString &file : files)
        EXPECT_EQ(test::XmllintComplaint(xmllint, file), QString()) << file.toStdString();
}

TEST_F(DesignFileTest, LowerCaseNamesLoadLikeUpperCase)
{
    // Comparing with the upper-case fixture proves two things at once: names are matched without
    // regard to case, and they are written in upper case whatever the loaded file used.
    auto c = open(fixture("roundtrip_lower.ldfx8"));
    const QString saved = path(QStringLiteral("lower.ldfx8"));
    ASSERT_TRUE(c->SaveFile(saved));
    EXPECT_EQ(NormalisedLines(test::ReadBytes(saved)), NormalisedLines(test::ReadBytes(fixture("roundtrip.ldfx8"))));
}

TEST_F(DesignFileTest, SectionsAreSavedInDrawingOrder)
{
    auto c = open(fixture("roundtrip.ldfx8"));
    TldBase *depth = c->OList->Items(0 + 5); // first body item
    ASSERT_EQ(depth->EntName, "Depth");
    // The front item is drawn last, so Depth has to move from first to last among the body's
    // elements in the file.
    c->Body->BringToFront(depth);
    const QString saved = path(QStringLiteral("order.ldfx8"));
    ASSERT_TRUE(c->SaveFile(saved));

    // Read back without a controller, so the order found is that of the file and not that of any
    // surface.
    TldBaseList reread;
    ASSERT_TRUE(reread.LoadFromXMLFile(saved));
    EXPECT_EQ(names(reread, liBody), (QStringList{"Soil", "GR", "Depth"}));
}

TEST_F(DesignFileTest, EmptyDesignWritesSixEmptySections)
{
    auto c = TldController::Create();
    c->Header->PageWidth = 8500;
    c->Header->SnapGrid = 100;
    const QString saved = path(QStringLiteral("empty.ldfx8"));
    ASSERT_TRUE(c->SaveFile(saved));
    const QByteArray bytes = test::ReadBytes(saved);
    // An empty section is still written, as a self-closing element, so the file has the same six
    // sections whatever the design holds.
    for (const char *section : {"<REPORT/>", "<HEADER_1/>", "<HEADER_2/>", "<FOOTER_1/>", "<FOOTER_2/>", "<BODY/>"})
        EXPECT_TRUE(bytes.contains(section)) << section;
    // Compares the places of the first and last names in the list above; the order of the four
    // sections between them is not checked.
    EXPECT_LT(bytes.indexOf("<REPORT/>"), bytes.indexOf("<BODY/>"));

    auto back = open(saved);
    EXPECT_EQ(back->OList->Count(), 0);
    EXPECT_EQ(back->Header->PageWidth, 8500);
    EXPECT_EQ(back->Header->SnapGrid, 100u);
}

TEST_F(DesignFileTest, HeadlessLoadCreatesNoWidgetAndSetsThePageSize)
{
    // Values that no design here uses, so 8000 and 10050 further down can only have been set by
    // this load.
    DNA->PageWidth = 1;
    DNA->PageHeight = 2;
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXMLFile(fixture("roundtrip.ldfx8")));
    // The batch has no window to show, so a load without a controller must not build any widget,
    // hidden ones included.
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    EXPECT_EQ(list.Hdr1Ht, 1500);
    EXPECT_EQ(list.Hdr2Ht, 750);
    EXPECT_EQ(list.Ftr1Ht, 500);
    EXPECT_EQ(list.Ftr2Ht, 500);
    EXPECT_EQ(DNA->PageWidth, 8000);
    EXPECT_EQ(DNA->PageHeight, 10050);
    ASSERT_EQ(list.Count(), 8);
    TldBase *soil = list.Items(6);
    EXPECT_EQ(soil->EntName, "Soil");
    // Both pointers stay null when no controller was given, so code that handles such items has to
    // test them before use.
    EXPECT_EQ(soil->Controller, nullptr);
    EXPECT_EQ(soil->Surface, nullptr);
    EXPECT_TRUE(soil->WR8);
    EXPECT_EQ(soil->Location.Left, 1000);
    EXPECT_EQ(soil->Location.Right, 3000);
    EXPECT_EQ(AsTest(soil)->Value, 12.125);
    // With no controller the hint conversion is all the list offers.
    list.Inchs = true;
    list.UpdateHeaderFooter();
    EXPECT_EQ(list.Hdr1Ht, 1500);
}

TEST_F(DesignFileTest, AssignGivesTheSameElement)
{
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXMLFile(fixture("roundtrip.ldfx8")));
    TldBase *source = list.Items(1); // the edit text with a group
    // Created with neither list nor controller, so the copy belongs to this pointer alone and
    // takes everything else it has from Assign.
    auto copy = source->NewItem(nullptr, nullptr, source->LocID);
    copy->Assign(*source);

    TXmlDocument a, b;
    // The two items are compared through their written form: a field that Assign forgot shows up
    // as a different element, provided SaveToXML writes it.
    source->SaveToXML(a.append_child("undo"));
    copy->SaveToXML(b.append_child("undo"));
    EXPECT_EQ(XmlWriteReadable(a), XmlWriteReadable(b));
    // Makes sure the chosen item really has a group; two empty groups would be equal even if
    // Assign left the group out.
    EXPECT_TRUE(XmlWriteReadable(a).contains("<GROUP>Casing</GROUP>"));
}

// ---- Older versions -------------------------------------------------------------------------

// Each holds the design of roundtrip.ldfx8 in the form of its version: decimal
// inches, a snap grid ten times larger and, for 2007, the page size in inches.
const char *const kEveryVersion[] = {"roundtrip.ldfx8", "version7.ldfx", "version2007.ldfx"};

// Name, section and location of every item, in list order.
QStringList Places(const TldBaseList &list)
{
    QStringList out;
    for (TldBase *item : list) {
        const TRect &r = item->Location;
        // Gives for example "Pasted 0: 5000 125 6000 1000", where 0 is the number of liBody and
        // the rest are left, top, right and bottom.
        out << QStringLiteral("%1 %2: %3 %4 %5 %6")
                   .arg(item->EntName)
                   .arg(int(item->LocID))
                   .arg(r.Left)
                   .arg(r.Top)
                   .arg(r.Right)
                   .arg(r.Bottom);
    }
    return out;
}

TEST_F(DesignFileTest, EveryVersionIsSavedOnceInTheCurrentFormAndStaysThere)
{
    // The controller is a temporary that ends with this statement. That is fine because Places
    // returns strings of its own and no pointers to items.
    const QStringList current = Places(*open(fixture("roundtrip.ldfx8"))->OList);
    ASSERT_EQ(current.size(), 8);
    const QString golden = QString::fromUtf8(NormalisedLines(test::ReadBytes(fixture("roundtrip.ldfx8"))));
    for (const char *version : kEveryVersion) {
        SCOPED_TRACE(version);
        const QString name = QString::fromLatin1(version);
        auto c = open(fixture(version));
        // Locations agree between versions only if the older decimal inches were turned into the
        // current units during the load.
        EXPECT_EQ(Places(*c->OList), current);
        EXPECT_EQ(c->Header->SnapGrid, 125u);
        EXPECT_EQ(c->Header->PageWidth, 8000);
        EXPECT_EQ(c->Header->PageHeight, 10050);

        // The values are written in the current form under the current ID.
        const QString first = path(name + QStringLiteral(".first"));
        ASSERT_TRUE(c->SaveFile(first));
        EXPECT_EQ(QString::fromUtf8(NormalisedLines(test::ReadBytes(first))), golden);

        // Opening the saved design again converts nothing a second time.
        auto reopened = open(first);
        EXPECT_EQ(Places(*reopened->OList), current);
        EXPECT_EQ(reopened->Header->SnapGrid, 125u);
        const QString second = path(name + QStringLiteral(".second"));
        ASSERT_TRUE(reopened->SaveFile(second));
        // A conversion applied again to the saved file would change the snap grid or the
        // locations, and with them these bytes.
        EXPECT_EQ(test::ReadBytes(second), test::ReadBytes(first));
        EXPECT_EQ(Places(*open(second)->OList), current);
    }
    EXPECT_TRUE(messages->Windows.isEmpty());
}

TEST_F(DesignFileTest, TheBatchReadsEveryVersionAsTheDesignerDoes)
{
    for (const char *version : kEveryVersion) {
        SCOPED_TRACE(version);
        const auto designer = open(fixture(version));
        // Reset after the designer's load, which might have set the page size itself, so the
        // values checked below come from the list's own load.
        DNA->PageWidth = 1;
        DNA->PageHeight = 2;
        // The road of the batch runs and the compiler: no designer, no surfaces.
        TldBaseList list;
        ASSERT_TRUE(list.LoadFromXMLFile(fixture(version)));
        EXPECT_EQ(Places(list), Places(*designer->OList));
        EXPECT_EQ(list.Hdr1Ht, 1500);
        EXPECT_EQ(list.Ftr2Ht, 500);
        EXPECT_EQ(DNA->PageWidth, 8000);
        EXPECT_EQ(DNA->PageHeight, 10050);
    }
    EXPECT_TRUE(messages->Windows.isEmpty());
}

TEST_F(DesignFileTest, ItemsPastedIntoAnOlderDesignAreReadInTheCurrentForm)
{
    // The clipboard holds items as the program writes them, whatever design was opened.
    auto c = open(fixture("version7.ldfx"));
    // The design carries the current ID from the moment it is loaded. Were the old one kept, later
    // items would be read by the older rules and LEFT='5000' would be taken as inches.
    EXPECT_EQ(c->Header->ID, QString::fromLatin1(CurrentDesignVersion));
    TXmlDocument doc;
    XmlLoadFromBytes(doc,
                     "<BODY><TESTITEM><LOCATION LEFT='5000' TOP='125' RIGHT='6000' BOTTOM='1000'/>"
                     "<NAME>Pasted</NAME></TESTITEM></BODY>",
                     QStringLiteral("inline"));
    // With the flag false and a zero offset the item keeps the location in its XML.
    // PastedItemsLandInTheVisibleArea shows the same call with placement switched on.
    ASSERT_TRUE(c->Load(XmlRoot(doc), c->Body, liBody, false, QPoint(0, 0), c->OList.get(), c->GroupList));
    ASSERT_EQ(c->OList->Count(), 9);
    EXPECT_EQ(Places(*c->OList).last(), QStringLiteral("Pasted 0: 5000 125 6000 1000"));
}

// ---- Header ---------------------------------------------------------------------------------

TEST_F(DesignFileTest, OlderHeaders)
{
    const struct {
        const char *children;
        // Under 2007.0 the text is in inches, so 8.5 becomes 8500, and text that is no number
        // gives 8000. Under 8.0 it is taken as it stands: 8.5 stays 8.5, and "8,500.5" loses its
        // comma to give 8500.5.
        double pageWidth;
        // Follows the same rules as the width, with 10050 as the value for unreadable text such as
        // "-".
        double pageHeight;
        // IDs 7.0 and 2007.0 divide the grid by ten: 500 becomes 50, and 125 gives 12.5, rounded
        // up to 13. With 8.0, or with the ID placed after the grid, 500 stays 500.
        quint32 snapGrid;
    } cases[] = {
        {"<ID>2007.0</ID><PAGEWIDTH>8.5</PAGEWIDTH><PAGEHEIGHT>11</PAGEHEIGHT>", 8500, 11000, 250},
        {"<ID>2007.0</ID><PAGEWIDTH>abc</PAGEWIDTH>", 8000, 9999, 250},
        {"<ID>2007.0</ID>", 1234, 9999, 250},
        {"<ID>8.0</ID><PAGEWIDTH>8.5</PAGEWIDTH>", 8.5, 9999, 250},
        {"<ID>8.0</ID><PAGEWIDTH>8,500.5</PAGEWIDTH><PAGEHEIGHT>-</PAGEHEIGHT>", 8500.5, 10050, 250},
        {"<ID>7.0</ID><SNAP_GRID>500</SNAP_GRID>", 1234, 9999, 50},
        {"<ID>2007.0</ID><SNAP_GRID>125</SNAP_GRID>", 1234, 9999, 13},
        {"<ID>8.0</ID><SNAP_GRID>500</SNAP_GRID>", 1234, 9999, 500},
        // The conversions depend on an ID before them.
        {"<SNAP_GRID>500</SNAP_GRID><ID>7.0</ID>", 1234, 9999, 500},
    };
    for (const auto &c : cases) {
        TXLDFHeader header;
        // Starting values that differ from the defaults used for bad text. A child that is missing
        // leaves them alone, so 1234 in a result means "not touched" while 8000 means
        // "unreadable".
        header.PageWidth = 1234;
        header.PageHeight = 9999;
        header.SnapGrid = 250;
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray("<LDFX_HEADER>") + c.children + "</LDFX_HEADER>", QStringLiteral("inline"));
        ASSERT_TRUE(header.LoadFromXml(XmlRoot(doc)));
        EXPECT_DOUBLE_EQ(header.PageWidth, c.pageWidth) << c.children;
        EXPECT_DOUBLE_EQ(header.PageHeight, c.pageHeight) << c.children;
        EXPECT_EQ(header.SnapGrid, c.snapGrid) << c.children;
    }
}

TEST_F(DesignFileTest, HeaderBooleansAndIntegers)
{
    TXLDFHeader header;
    TXmlDocument doc;
    // Element names are mixed in case on purpose. For a boolean, TRUE, 1 and 2 count as true, 0
    // and False as false, blanks around the word are ignored, and the unknown OTHER is passed
    // over.
    XmlLoadFromBytes(doc,
                     "<ldfx_header><rpt>TRUE</rpt><snap_grid_on>0</snap_grid_on><SNAP_ON>2</SNAP_ON>"
                     "<INCHS> False </INCHS><LOCKED>1</LOCKED><ORIENTATION>1</ORIENTATION><OTHER>x</OTHER></ldfx_header>",
                     QStringLiteral("inline"));
    header.LoadFromXml(XmlRoot(doc));
    EXPECT_TRUE(header.ReportHeader);
    EXPECT_FALSE(header.SnapGridOn);
    EXPECT_TRUE(header.SnapOn);
    EXPECT_FALSE(header.Inchs);
    EXPECT_TRUE(header.Locked);
    EXPECT_EQ(header.Orientation, poLandscape);

    // Unlike a bad page size, which falls back to a default, a bad boolean, orientation or snap
    // grid stops the load. 1.5 fails because the grid is an integer.
    for (const char *bad : {"<RPT>maybe</RPT>", "<ORIENTATION>x</ORIENTATION>", "<SNAP_GRID>1.5</SNAP_GRID>"}) {
        TXmlDocument d;
        XmlLoadFromBytes(d, QByteArray("<LDFX_HEADER>") + bad + "</LDFX_HEADER>", QStringLiteral("inline"));
        EXPECT_THROW(header.LoadFromXml(XmlRoot(d)), EConvertError) << bad;
    }
}

TEST_F(DesignFileTest, ABadHeaderBooleanFailsTheLoad)
{
    const QString file = path(QStringLiteral("maybe.ldfx8"));
    test::WriteBytes(file, "<LDFX><LDFX_HEADER><ID>8.0</ID><RPT>maybe</RPT></LDFX_HEADER><BODY/></LDFX>");
    TldBaseList list;
    try {
        list.LoadFromXMLFile(file);
        FAIL() << "loaded";
    } catch (const EConvertError &e) {
        // The converter knows nothing of the file, so the path in front is added on the way out of
        // LoadFromXMLFile, with the type of the exception kept.
        EXPECT_TRUE(e.Message().startsWith(file)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("'maybe'"))) << e.Message().toStdString();
    }
}

TEST(DesignHeaderText, LengthsInTheGeneralForm)
{
    test::ScopedLocale german(QStringLiteral("de_DE"));
    // The sum 0.1 + 0.2 is slightly more than 0.3 in binary and must still be written as "0.3".
    // Large values get no thousands separator, 1e20 takes the exponent form, and the German locale
    // must not turn 12.5 into "12,5".
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {10050, "10050"}, {0, "0"}, {12.5, "12.5"}, {8000, "8000"}, {-250, "-250"},
        {0.1 + 0.2, "0.3"}, {1234567.125, "1234567.125"}, {1e20, "1E20"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HeaderLengthToStr(c.value), QLatin1String(c.text)) << c.value;
}

// ---- Load failures --------------------------------------------------------------------------

TEST_F(DesignFileTest, StructuralLoadFailures)
{
    const struct {
        const char *xml;
        // Starts with a blank because LoadFromXMLFile puts the file name in front; these cases
        // load from a document in memory, so the bare text is seen.
        const char *message;
        // A failed load does not undo what was read before the error. In the last case the body's
        // item stays, while HEADER_1 after the bad FOO section is not reached, which gives 1 and
        // not 2.
        int itemsKept;
    } cases[] = {
        {"<LOGDESIGN><LDFX_HEADER/></LOGDESIGN>", " is not a Log Design File.", 0},
        {"<LDFX>  </LDFX>", " is not a Log Design File.", 0},
        {"<LDFX><BODY><TESTITEM><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/></TESTITEM></BODY></LDFX>",
         " no header was found. ", 1},
        {"<LDFX><LDFX_HEADER/><BODY><TESTITEM><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/></TESTITEM></BODY>"
         "<FOO/><HEADER_1><TESTHEADER><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/></TESTHEADER></HEADER_1></LDFX>",
         " is not a valid Log Design section.", 1},
    };
    for (const auto &c : cases) {
        auto controller = TldController::Create();
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray(c.xml), QStringLiteral("inline"));
        try {
            controller->OList->LoadFromXml(doc, controller.get());
            // Records the failure without leaving the test, so the remaining cases are still run.
            ADD_FAILURE() << "loaded " << c.xml;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.message));
        }
        EXPECT_EQ(controller->OList->Count(), c.itemsKept) << c.xml;
    }
}

TEST_F(DesignFileTest, FileLoadNamesTheFile)
{
    const QString file = path(QStringLiteral("wrong.ldfx8"));
    // Well-formed XML with a foreign root, which fails on its structure. The missing file and the
    // cut-off text below fail earlier, in the XML reader, and raise EXmlError instead.
    test::WriteBytes(file, "<?xml version=\"1.0\"?><WELLDATA><X/></WELLDATA>");
    TldBaseList list;
    try {
        list.LoadFromXMLFile(file);
        FAIL() << "loaded";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), file + QStringLiteral(" is not a Log Design File."));
    }
    EXPECT_THROW(list.LoadFromXMLFile(path(QStringLiteral("missing.ldfx8"))), EXmlError);
    test::WriteBytes(file, "<LDFX><BODY>");
    EXPECT_THROW(list.LoadFromXMLFile(file), EXmlError);
}

TEST_F(DesignFileTest, AnItemWithoutLocationIsReportedAndDropped)
{
    auto c = openXml("<LDFX><LDFX_HEADER/><BODY>"
                     "<TESTITEM><NAME>Lost</NAME></TESTITEM>"
                     "<TESTITEM><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/><NAME>Kept</NAME></TESTITEM>"
                     "</BODY></LDFX>");
    EXPECT_EQ(names(*c->OList, liBody), QStringList{"Kept"});
    // One bad item costs a message and itself, not the load: the next item of the same section is
    // still read.
    EXPECT_EQ(windowTexts(), QStringList{"Unable to load [TESTITEM]."});
    EXPECT_EQ(messages->Windows.at(0).Kind, TMsgDlgType::mtError);
    // The dropped item left no row behind.
    EXPECT_EQ(c->ListView->Count(), 1);
}

TEST_F(DesignFileTest, ItemsTakeTheSectionTheyAreLoadedInto)
{
    // The first item claims LOCID 0, the body, and must still end up in the footer, because the
    // section element decides. The section also appears twice, and the second one adds to the
    // first.
    auto c = openXml("<LDFX><LDFX_HEADER/><FOOTER_2>"
                     "<TESTHEADER><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125' LOCID='0'/></TESTHEADER>"
                     "</FOOTER_2><FOOTER_2>"
                     "<TESTHEADER><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='250'/></TESTHEADER>"
                     "</FOOTER_2></LDFX>");
    ASSERT_EQ(c->OList->Count(), 2);
    for (TldBase *item : *c->OList) {
        EXPECT_EQ(item->LocID, liFooter2);
        // The surface must agree with the section; an item on another surface would be drawn and
        // saved in the wrong place.
        EXPECT_EQ(item->Surface, c->Footer2);
    }
    EXPECT_EQ(c->Footer2->Controls().size(), 2u);
}

// ---- Unidentified items ---------------------------------------------------------------------

TEST_F(DesignFileTest, UnidentifiedItemsAskOncePerSectionOrAreSkippedEachInABatch)
{
    const QString skippedFoo = QStringLiteral("Unidentified item [FOO] was skipped.");
    const QString skippedBar = QStringLiteral("Unidentified item [BAR] was skipped.");
    const struct {
        const char *label;
        bool headless;
        // An empty list stands for a window closed without an answer, which has to count as no.
        // The batch case holds a no as well, to show that a headless run does not ask for it.
        QList<int> answers;
        QStringList body;
        QList<TMsgDlgType> kinds;
        QStringList windows;
        // Filled only when loading goes on past the unknown elements; after a no it stays empty.
        QStringList unidentified;
    } cases[] = {
        {"yes", false, {mrYes}, {"First", "Second"}, {TMsgDlgType::mtConfirmation}, {kQuestion}, {"FOO", "BAR"}},
        {"no", false, {mrNo}, {}, {TMsgDlgType::mtConfirmation}, {kQuestion}, {}},
        {"unanswered window", false, {}, {}, {TMsgDlgType::mtConfirmation}, {kQuestion}, {}},
        // Nobody can answer a batch: each unknown element alone is left out, with a warning.
        {"batch", true, {mrNo}, {"First", "Second"}, {TMsgDlgType::mtWarning, TMsgDlgType::mtWarning},
         {skippedFoo, skippedBar}, {"FOO", "BAR"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The recorder is shared by all cases, so its messages and answers have to be reset before
        // each load.
        messages->Windows.clear();
        messages->WindowAnswers = c.answers;
        messages->Headless = c.headless;
        TldBaseList list;
        ASSERT_TRUE(list.LoadFromXMLFile(fixture("unidentified.ldfx8")));
        EXPECT_EQ(names(list, liBody), c.body);
        // A no ends the loading of that one section. The footer after it is still read, and
        // LoadFromXMLFile still answers true.
        EXPECT_EQ(names(list, liFooter1), QStringList{"After"});
        EXPECT_EQ(list.Unidentified, c.unidentified);
        // False in all four cases: either the body kept items, or nothing was noted as
        // unidentified because the user said no. ABatchDesignWithOnlyUnknownColumnsHasLostThemAll
        // covers the true result.
        EXPECT_EQ(list.LostEveryColumn(), c.body.isEmpty() && !c.unidentified.isEmpty());
        QList<TMsgDlgType> kinds;
        for (const TStatusWindowMessage &m : messages->Windows)
            kinds << m.Kind;
        EXPECT_EQ(kinds, c.kinds);
        QStringList expected;
        for (const QString &text : c.windows)
            expected << Lines(text);
        EXPECT_EQ(windowTexts(), expected);
    }
}

TEST_F(DesignFileTest, ABatchDesignWithOnlyUnknownColumnsHasLostThemAll)
{
    messages->Headless = true;
    TldBaseList list;
    TXmlDocument doc;
    XmlLoadFromBytes(doc,
                     "<LDFX><LDFX_HEADER/><BODY><FOO/><BAR/></BODY><FOOTER_1><TESTHEADER>"
                     "<LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/></TESTHEADER></FOOTER_1></LDFX>",
                     QStringLiteral("inline"));
    ASSERT_TRUE(list.LoadFromXml(doc, nullptr));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Unidentified, (QStringList{"FOO", "BAR"}));
    // True although the list holds one item: that item is in a footer, and only items of the body
    // count as columns.
    EXPECT_TRUE(list.LostEveryColumn());
}

TEST_F(DesignFileTest, SectionLoadAnswersWhetherItReadToTheEnd)
{
    auto c = TldController::Create();
    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<BODY><FOO/><TESTITEM><LOCATION LEFT='0' TOP='0' RIGHT='125' BOTTOM='125'/></TESTITEM></BODY>",
                     QStringLiteral("inline"));
    // One answer for each of the two loads. FOO stands before the good item, so the no in the
    // second load comes before anything is added and the count stays at 1.
    messages->WindowAnswers = {mrYes, mrNo};
    EXPECT_TRUE(c->Load(XmlRoot(doc), c->Body, liBody, false, QPoint(0, 0), c->OList.get(), c->GroupList));
    EXPECT_EQ(c->OList->Count(), 1);
    EXPECT_FALSE(c->Load(XmlRoot(doc), c->Body, liBody, false, QPoint(0, 0), c->OList.get(), c->GroupList));
    EXPECT_EQ(c->OList->Count(), 1);
    // Checked after the refused load, so that breaking off a section does not leave another
    // surface current.
    EXPECT_EQ(c->CurrentSurface(), c->Body);
}

TEST_F(DesignFileTest, PastedItemsLandInTheVisibleArea)
{
    auto c = TldController::Create();
    TSectionSurface *s = c->Header1;
    s->iHorizpos = 0;
    // At 96 pixels per inch, 960 pixels are 10000 units, and the 200 pixels of height set below
    // show about 2083 more, so tops from 10000 to roughly 12083 are in view.
    s->iVertPos = 960; // ten inches down
    s->ClientSize = QSize(800, 200);
    TXmlDocument doc;
    XmlLoadFromBytes(doc,
                     "<HEADER1>"
                     "<TESTHEADER><LOCATION LEFT='0' TOP='0' RIGHT='1000' BOTTOM='1000'/><NAME>A</NAME></TESTHEADER>"
                     "<TESTHEADER><LOCATION LEFT='0' TOP='125' RIGHT='1000' BOTTOM='1125'/><NAME>B</NAME></TESTHEADER>"
                     "<TESTHEADER><LOCATION LEFT='0' TOP='10500' RIGHT='1000' BOTTOM='11000'/><NAME>C</NAME></TESTHEADER>"
                     "</HEADER1>",
                     QStringLiteral("clipboard"));
    // The offset of 12 pixels is an eighth of an inch, 125 units, which is the left edge expected
    // for all three items. The section comes from the liHeader1 argument.
    ASSERT_TRUE(c->Load(XmlRoot(doc), s, liHeader1, true, QPoint(12, 0), c->OList.get(), c->GroupList));
    ASSERT_EQ(c->OList->Count(), 3);
    const int tops[] = {10000, 10125, 10500}; // A and B moved by the same offset, C was visible
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c->OList->Items(i)->Location.Top, tops[i]) << i;
        EXPECT_EQ(c->OList->Items(i)->Location.Left, 125) << i;
        // Pasted items are left selected, so the user can move or delete them together at once.
        EXPECT_TRUE(c->IsSelected(c->OList->Items(i))) << i;
    }
    EXPECT_EQ(c->ListView->Count(), 3);
}

// ---- Saving ---------------------------------------------------------------------------------

TEST_F(DesignFileTest, SavingOverADesignBacksItUpFirst)
{
    DNA->DesignBackupOps = 0; // a Backup folder beside the design
    const QString file = path(QStringLiteral("well.ldfx8"));
    // Content no design could have, which makes it easy to tell the backup from the newly written
    // file.
    test::WriteBytes(file, "old design");
    auto c = open(fixture("roundtrip.ldfx8"));
    ASSERT_TRUE(c->SaveFile(file));
    const QStringList backups = QDir(path(QStringLiteral("Backup"))).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(test::ReadBytes(path(QStringLiteral("Backup/")) + backups.at(0)), "old design");
    EXPECT_TRUE(test::ReadBytes(file).startsWith("<?xml"));
}

TEST_F(DesignFileTest, AFailedWriteKeepsTheOldFile)
{
    // A name of the longest length leaves no room for the temporary file's suffix.
    const QString file = path(QString(249, QLatin1Char('w')) + QStringLiteral(".ldfx8"));
    test::WriteBytes(file, "old design");
    // Proves that the file system took the long name; without this the failed save below might
    // have another cause than the one meant.
    ASSERT_EQ(test::ReadBytes(file), "old design");
    auto c = open(fixture("roundtrip.ldfx8"));
    EXPECT_FALSE(c->SaveFile(file));
    EXPECT_EQ(test::ReadBytes(file), "old design");
    ASSERT_EQ(messages->Windows.size(), 1);
    const QString text = Lines(messages->Windows.at(0).MemoText);
    const QString prefix = QStringLiteral("Error saving file: ") + file + QStringLiteral("\nThe file could not be ");
    EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
}

TEST_F(DesignFileTest, AnItemThatCannotBeWrittenNamesItsElement)
{
    const QString file = path(QStringLiteral("well.ldfx8"));
    test::WriteBytes(file, "old design");
    auto c = open(fixture("roundtrip.ldfx8"));
    // The failure comes from an item deep in the design, yet the old file must stay whole, so
    // nothing may be written over it until the complete document has been built.
    AsTest(c->OList->Items(6))->FailSave = true;
    EXPECT_FALSE(c->SaveFile(file));
    EXPECT_EQ(test::ReadBytes(file), "old design");
    // "no room left" is the item's own text, and ": saving TESTITEM" is added around it, so the
    // user can tell which kind of item failed.
    EXPECT_EQ(windowTexts(),
              QStringList{Lines(QStringLiteral("Error saving file: ") + file + QStringLiteral("\r\nno room left: saving TESTITEM"))});
}

TEST_F(DesignFileTest, ATitlePageLongerThanThePageAsksFirst)
{
    // Compared whole with the recorded question, so a change to the program's wording needs the
    // same change here.
    const QString question = QStringLiteral("The Title Page is longer than the page length.\r\n"
                                            "Change the page length or erduce the length of the Title Page.\r\n"
                                            "Do you want to save anyway?");
    const QString file = path(QStringLiteral("title.ldfx8"));
    auto c = open(fixture("title_too_long.ldfx8"));

    // The question goes to a message box, recorded in Seen and answered from Answers, and not to
    // the status window with its own WindowAnswers.
    messages->Answers = {TMessageAnswer{mrNo, false}};
    EXPECT_FALSE(c->SaveFile(file));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.at(0).Text, question);
    EXPECT_EQ(messages->Seen.at(0).Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(messages->Seen.at(0).Buttons, mbYesNo);

    // The same controller is saved again, which shows that a refused save leaves the design in a
    // usable state.
    messages->Answers = {TMessageAnswer{mrYes, false}};
    EXPECT_TRUE(c->SaveFile(file));
    EXPECT_TRUE(test::ReadBytes(file).contains("<RPT_HT>12000</RPT_HT>"));
}

// ---- Previews -------------------------------------------------------------------------------

TEST_F(DesignFileTest, SavingWritesTheJpegPreviewBesideTheDesign)
{
    DNA->CreatePreviews = true;
    DNA->CreateLdfPreviews = true;
    // Only the design's own folder is made here; the Previews folder inside it has to be created
    // by the save.
    QDir().mkpath(path(QStringLiteral("Logs")));
    const QString file = path(QStringLiteral("Logs/well.ldfx8"));
    auto c = open(fixture("preview.ldfx8"));
    ASSERT_TRUE(c->SaveFile(file));

    const QString jpeg = path(QStringLiteral("Logs/Previews/well.jpg"));
    ASSERT_TRUE(QFile::exists(jpeg));
    TRasterImage image;
    QString error;
    ASSERT_TRUE(DecodeImage(test::ReadBytes(jpeg), TImageCodec::Jpeg, image, error)) << error.toStdString();
    // The raster of the first page is 768 by 460, and the preview is that picture brought down to
    // a width of 256 with its proportions kept.
    EXPECT_EQ(image.Pixels.width(), 256);
    EXPECT_EQ(image.Pixels.height(), 153); // MulDiv(256, 460, 768)
    EXPECT_TRUE(messages->Windows.isEmpty());

    // A preview of another spelling is written again, not given a twin.
    QFile::rename(jpeg, path(QStringLiteral("Logs/Previews/WELL.JPG")));
    ASSERT_TRUE(c->SaveFile(file));
    // Exactly one file under the old spelling: the save must look for an existing name without
    // regard to case before it writes.
    EXPECT_EQ(QDir(path(QStringLiteral("Logs/Previews"))).entryList(QDir::Files), QStringList{"WELL.JPG"});
}

TEST_F(DesignFileTest, PreviewsCanBeSwitchedOff)
{
    DNA->CreatePreviews = true;
    // One switch turned off is enough to stop the preview, even with the general one on, and then
    // not even an empty folder is made.
    DNA->CreateLdfPreviews = false;
    const QString file = path(QStringLiteral("well.ldfx8"));
    ASSERT_TRUE(open(fixture("preview.ldfx8"))->SaveFile(file));
    EXPECT_FALSE(QDir(path(QStringLiteral("Previews"))).exists());
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(DesignFileTest, ShippedSampleDesignsAreWrittenAsTheProgramWritesThem)
{
    // Adds the program's own kinds, since the samples hold real items that the two test kinds
    // could not read.
    RegisterDesignKinds();
    DNA->CreatePreviews = false;
    DNA->DesignBackupOps = 2; // no backups
    for (const char *name : {"sample-log.ldfx8", "sample-well.ldfx8"}) {
        SCOPED_TRACE(name);
        const QString file = test::ResourcePath(QStringLiteral("samples/") + QLatin1String(name));
        auto c = open(file);
        // Guards the comparison below: a sample that lost its items on loading would otherwise be
        // harder to tell from one that is merely formatted differently.
        EXPECT_GT(c->OList->Count(), 10);
        EXPECT_EQ(messages->Seen.size(), 0); // every kind known, nothing asked
        const QString saved = path(QStringLiteral("saved.ldfx8"));
        ASSERT_TRUE(c->SaveFile(saved));
        // Raw bytes, line ends included, so the samples have to be stored exactly as SaveFile
        // writes them. Compared inside EXPECT_TRUE, so a mismatch does not print two whole files.
        EXPECT_TRUE(test::ReadBytes(saved) == test::ReadBytes(file));
    }
}

TEST_F(DesignFileTest, APageWithoutWidthStillSavesTheDesign)
{
    DNA->CreatePreviews = true;
    DNA->CreateLdfPreviews = true;
    const QString file = path(QStringLiteral("well.ldfx8"));
    auto c = open(fixture("preview_no_width.ldfx8"));
    // A width of 0 makes the picture impossible, but the preview is an extra: its failure is
    // reported in the status window while the save itself still succeeds.
    EXPECT_TRUE(c->SaveFile(file));
    EXPECT_TRUE(test::ReadBytes(file).contains("<PAGEWIDTH>0</PAGEWIDTH>"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Previews/well.jpg"))));
    ASSERT_EQ(messages->Windows.size(), 1);
    EXPECT_TRUE(messages->Windows.at(0).MemoText.contains(QStringLiteral("Unable to create bitmap - ")));
}

TEST_F(DesignFileTest, RasterOfTheFirstPage)
{
    auto c = open(fixture("preview.ldfx8"));
    // The two headers get colours of their own, so a pixel tells which item painted it; the body
    // item keeps the default red.
    AsTest(c->OList->Items(1))->Colour = clBlue; // the Header 2 item
    AsTest(c->OList->Items(0))->Colour = clLime; // the Header 1 item
    const QImage image = c->CreateRaster(8000, 10050);
    ASSERT_FALSE(image.isNull());
    // 8000 units are eight inches, and 8 times 96 gives 768.
    EXPECT_EQ(image.width(), 768);
    EXPECT_EQ(image.height(), 460); // 12 + 192 + 12 + 220 + 12 + 0 + 12
    // 96 dots per inch divided by 0.0254 metres is 3779.5, rounded to 3780.
    EXPECT_EQ(image.dotsPerMeterX(), 3780);
    EXPECT_EQ(image.dotsPerMeterY(), 3780);

    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(0, 0), white);
    EXPECT_EQ(image.pixel(50, 11), white);  // gap above the header
    // Header 1 covers rows 12 to 203, which are 192 rows or two inches; the pixels just outside on
    // both sides must be white.
    EXPECT_EQ(image.pixel(50, 12), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(50, 203), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(50, 204), white); // gap between header and body
    EXPECT_EQ(image.pixel(100, 215), white);
    // The body item is one inch square: columns 96 to 191 and rows 216 to 311. Each edge is
    // checked from inside and from outside, so a shift by one pixel is noticed.
    EXPECT_EQ(image.pixel(96, 216), qRgb(255, 0, 0)); // body item from row 2 * 12 + 192
    EXPECT_EQ(image.pixel(191, 311), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(95, 216), white);
    EXPECT_EQ(image.pixel(192, 216), white);
    EXPECT_EQ(image.pixel(100, 312), white);
    // ASSERT stops at the first blue pixel; EXPECT could report up to 353280 of them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixel(x, y), qRgb(0, 0, 255)) << x << "," << y; // Header 2 is not drawn
}

TEST_F(DesignFileTest, RasterOfAPageWithoutSizeFails)
{
    // Negative sizes are tried as well as zero, because a check for zero alone would let them
    // through to the picture's creation.
    for (double size : {0.0, -10050.0}) {
        messages->Windows.clear();
        auto c = open(fixture("preview.ldfx8"));
        c->Header->PageHeight = size;
        EXPECT_TRUE(c->CreateRaster(8000, 10050).isNull()) << size;
        ASSERT_EQ(messages->Windows.size(), 1);
        EXPECT_TRUE(messages->Windows.at(0).MemoText.contains(QStringLiteral("Unable to create bitmap - ")));
    }
}

// ---- The list -------------------------------------------------------------------------------

TEST_F(DesignFileTest, TheListOwnsAndTheSelectionOnlyPoints)
{
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXMLFile(fixture("roundtrip.ldfx8")));
    TldSelection selection;
    for (TldBase *item : list)
        selection.Add(item);
    // Adding an item twice must leave one entry, which the equal counts in the next line confirm.
    selection.Add(list.Items(0)); // listed once only
    EXPECT_EQ(selection.Count(), list.Count());

    TldBase *gr = list.Items(7);
    list.Move(7, 0);
    EXPECT_EQ(list.IndexOf(gr), 0);
    // A target past the end is brought back to the last place, 7, and the index of -5 given to
    // Insert below is brought up to 0.
    list.Move(0, 99);
    EXPECT_EQ(list.IndexOf(gr), 7);
    // Extract hands the ownership over without freeing, so gr stays valid and the selection, which
    // holds the bare pointer, still finds it later. A second Extract gives nullptr.
    std::unique_ptr<TldBase> taken = list.Extract(gr);
    EXPECT_EQ(taken.get(), gr);
    EXPECT_EQ(list.Extract(gr), nullptr);
    list.Insert(-5, std::move(taken));
    EXPECT_EQ(list.IndexOf(gr), 0);

    EXPECT_TRUE(selection.Extract(gr));
    EXPECT_FALSE(selection.Extract(gr));
    selection.EmptyList(); // frees nothing
    EXPECT_EQ(selection.Count(), 0);
    // Reading the name after EmptyList shows that the items are still alive.
    EXPECT_EQ(list.Items(0)->EntName, "GR");
    list.DeleteBaseItem(gr);
    // The first call freed the item, so gr now points to released memory. The list may therefore
    // compare the address but must not look into the item before it has found it.
    list.DeleteBaseItem(gr); // no longer there: nothing happens
    EXPECT_EQ(list.Count(), 7);

    // The error text follows from the code kept in Error, and 0 stands for no error and gives an
    // empty text.
    list.Error = -2;
    EXPECT_EQ(list.ErrorText(), "is not an LDFX Header");
    list.Error = 0;
    EXPECT_EQ(list.ErrorText(), "");
}

} // namespace
