// The body item base: fixed height, six handles, horizontal cursors, hint and
// report; and the rules every column kind's element, preview and dialog follow,
// through a test column kind.
#include "design/ld_base_list.h"
#include "design/ld_body.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_host.h"
#include "design/ld_legends.h"
#include "design/ld_registry.h"
#include "design/ld_undo.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using namespace wm;

namespace {

// A column kind with a setting of every common form. It repaints header legends of
// its name and can fail while writing.
class TTestColumn : public TldBody {
public:
    TTestColumn(TldBaseList *list, TldController *c, TLocId section)
        : TldBody(list, c, section)
    {
        // Sharing the id of a curve gives the item that kind's treatment: the item list shows
        // Curve, and a dialog registered for ldCurve opens for it.
        ldID = ldCurve;
    }
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *c, TLocId section) const override
    {
        return std::make_unique<TTestColumn>(list, c, section);
    }
    QString ElementName() const override { return QStringLiteral("TESTCOL"); }

    // These defaults are what a load leaves in place for children the element doesn't have; the
    // reading test checks this for Fill.
    bool Border = true;
    double MinVal = 0.0;
    double MaxVal = 100.0;
    int Wrap = 2;
    TScaleStyle Scale = ssManual;
    TColor Fill = 0xFFFFFF;
    TldPen LinePen;
    bool FailSave = false;
    // Returned by AddsGroupOnApply, so a test can switch off the adding of the group after an
    // accepted dialog.
    bool KeepsGroup = true;
    // Counts the calls of DrawColumn, as Corrections below counts those of ChildrenLoaded, so a
    // test can tell that the step ran once and not twice.
    int Drawn = 0;
    int Corrections = 0;

protected:
    void DrawColumn(TCanvas &canvas, const TRect &R) override
    {
        ++Drawn;
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = ToQColor(Fill);
        canvas.FillRect(R);
    }
    // The repaint test relies on ldPatLegend being left out: a legend of that kind is not
    // repainted even though its name matches.
    TDesignTypes LegendTypes() const override { return {ldHLegend, ldColLegend}; }
    // One description serves both directions. Saving writes the children in the order given here,
    // so reordering the calls changes the file. Loading goes through the file's children and finds
    // the entry by name without regard to case. LEFT is a second name that is read into MinVal and
    // is not written.
    void DescribeChildren(TColumnChildren &children) override
    {
        children.Text("ENTNAME", EntName)
            .Text("GROUP", Group)
            .Bool("Border", Border)
            .Real("MIN", MinVal)
            .Alias("LEFT")
            .Real("MAX", MaxVal)
            .Int("WRAP", Wrap)
            .Ordinal("SCALE", Scale, ssTable)
            .Color("BACKGROUND", Fill)
            .Pen("PEN", LinePen)
            .Custom(
                "CHECK",
                [this](TXmlNode) {
                    // Runs while the element is being written. SaveToXML adds the element's name
                    // to the message on its way out: "disk full: saving TESTCOL".
                    if (FailSave)
                        throw Exception(QStringLiteral("disk full"));
                },
                [](const TXmlNode &) {});
    }
    void ChildrenLoaded() override { ++Corrections; }
    bool AddsGroupOnApply() const override { return KeepsGroup; }
};

// A bare body item: only what the base gives.
class TBareBody : public TldBody {
public:
    using TldBody::TldBody;
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *c, TLocId section) const override
    {
        return std::make_unique<TBareBody>(list, c, section);
    }

protected:
    // Both overrides are empty, so whatever a test sees of this item comes from TldBody.
    void DrawColumn(TCanvas &, const TRect &) override {}
    void DescribeChildren(TColumnChildren &) override {}
};

// A header item standing for a legend of some kind.
class TLegendStandIn : public TldBase {
public:
    TLegendStandIn(TldBaseList *list, TldController *c, TLocId section, DesignType kind)
        : TldBase(list, c, section)
    {
        // The kind is a parameter because the repaint test needs legends of several kinds. NewItem
        // passes ldID on, so a new item has the same kind.
        ldID = kind;
    }
    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *c, TLocId section) const override
    {
        return std::make_unique<TLegendStandIn>(list, c, section, ldID);
    }
    void Draw(TCanvas &, const TRect &) override {}
    bool LoadFromXML(const TXmlNode &) override { return false; }
};

// Counts the repaints a surface is asked for, by item.
class TRepaintCounter : public ISurfaceView {
public:
    // Keeps the order and the repeats of the requests, so comparing with a vector of one item also
    // rules out a second repaint. The pointers are not owned.
    std::vector<const TldBase *> Repainted;
    void ItemInvalidated(TldBase &item) override { Repainted.push_back(&item); }
};

class TRecordingHost : public IDesignerHost {
public:
    // The positions arrive in surface coordinates, not in those of the item that got the mouse.
    QList<QPoint> Moves, Ups;
    void SurfaceMouseMove(TSectionSurface &, TShiftState, const QPoint &p) override { Moves << p; }
    void SurfaceMouseUp(TSectionSurface &, TMouseButton, TShiftState, const QPoint &p) override { Ups << p; }
};

bool SameRect(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

std::string Str(const TRect &r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", "
           + std::to_string(r.Bottom) + ")";
}

// The parentheses around TRect{...} keep its commas from being taken as macro argument separators.
// On a failure actual is evaluated a second time for the message, so it should have no side
// effects.
#define EXPECT_RECT(actual, l, t, r, b) EXPECT_PRED2(SameRect, actual, (TRect{l, t, r, b})) << Str(actual)

// Turns CR LF into LF and trims the ends, so that expected texts can be written as plain strings.
QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(); }

class BodyItemTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    test::FakeClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0))};
    TRecordingHost host;
    std::unique_ptr<TldController> c;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DNA->Inches = true;
        DNA->SnapGridSize = 250;
        TScreenMetrics metrics;
        // Fixes the conversion behind the numbers in the tests: 4000 thousandths of an inch are
        // 384 pixels.
        metrics.PixelsPerInch = 96;
        SetScreenMetrics(&metrics);
        CreateStatusWindow(dir.filePath(QStringLiteral("none.err")), dir.filePath(QStringLiteral("log.txt")));
        // The loader makes items by element name, so TESTCOL has to be registered before a test
        // reads a document that contains it.
        RegisterDesignKind(QStringLiteral("TESTCOL"), [](TldBaseList *l, TldController *ctl, TLocId s) {
            return std::make_unique<TTestColumn>(l, ctl, s);
        });
        c = TldController::Create();
        c->SetHost(&host);
    }
    void TearDown() override
    {
        // The controller and its items go first, so that the registrations, the status window and
        // the metrics are not taken away while they still exist.
        c.reset();
        RegisterDesignKind(QStringLiteral("TESTCOL"), {});
        // A registered dialog can hold references to a test's local variables, as the one in the
        // group test does, so it must not outlast the test.
        ClearPropertyDialogs();
        FreeStatusWindow();
        SetScreenMetrics(nullptr);
    }

    TTestColumn *Place(int left, int right, const QString &name = QString())
    {
        c->SetCurrentSurface(c->Body);
        auto item = std::make_unique<TTestColumn>(c->OList.get(), c.get(), liBody);
        TTestColumn *raw = item.get();
        raw->EntName = name;
        // The edges are in thousandths of an inch and are turned into pixels by the next line. The
        // bottom of 10000 has no effect on the control, which keeps its 200 pixels.
        raw->Location = TRect{left, 0, right, 10000};
        raw->ResetBounds(raw->InchsToPixels(raw->Location));
        c->OList->Add(std::move(item));
        raw->AddToEntList();
        return raw;
    }

    QStringList windowTexts()
    {
        QStringList out;
        for (const TStatusWindowMessage &m : messages->Windows)
            out << Lines(m.MemoText);
        return out;
    }

    static QByteArray ElementOf(TldBase &item)
    {
        TXmlDocument doc;
        item.SaveToXML(doc.append_child("root"));
        return XmlWriteReadable(doc);
    }

    // Loads one element into a fresh item without a designer.
    static std::unique_ptr<TTestColumn> Read(const char *xml, bool *located = nullptr)
    {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, QByteArray(xml), QStringLiteral("inline"));
        auto item = std::make_unique<TTestColumn>(nullptr, nullptr, liBody);
        // The result says whether a LOCATION was found. Values that can't be read leave as
        // exceptions instead, which the check of bad values relies on.
        const bool ok = item->LoadFromXML(doc.first_child());
        if (located)
            *located = ok;
        return item;
    }
};

// ---- Geometry -------------------------------------------------------------------------------------

TEST_F(BodyItemTest, ControlStaysAtTheTopWithAFixedHeight)
{
    TBareBody bare(nullptr, nullptr, liBody);
    EXPECT_EQ(bare.ldID, ldUnknown);
    EXPECT_EQ(bare.Height(), 200);
    EXPECT_EQ(bare.Top(), 0);

    // Whatever vertical extent the stored location or an outline has.
    TTestColumn *col = Place(4000, 6000); // 384 .. 576 pixels
    // The control reaches five pixels beyond the column on both sides: 384 - 5 and 576 + 5.
    EXPECT_RECT(col->BoundsRect(), 379, 0, 581, 200);
    col->ResetBounds(TRect{100, 300, 200, 50}); // drawn upwards and far below
    EXPECT_RECT(col->BoundsRect(), 95, 0, 205, 200);
    c->SetZoom(2);
    // The zoom change places the control from the stored Location, not from the outline just set:
    // 384 * 2 - 5 = 763 and 576 * 2 + 5 = 1157.
    EXPECT_RECT(col->BoundsRect(), 763, 0, 1157, 200);

    // The stored top and bottom follow the control once Location is refreshed.
    c->SetZoom(1);
    col->SetLocation();
    // Taken from the control without its five pixel margin, rows 5 to 195: 5 / 96 * 1000 = 52 and
    // 195 / 96 * 1000 = 2031.
    EXPECT_RECT(col->Location, 4000, 52, 6000, 2031);

    // Without a designer the stored location is the truth.
    TTestColumn loose(nullptr, nullptr, liBody);
    loose.Location = TRect{1000, 0, 3000, 10000};
    loose.ResetBounds(loose.InchsToPixels(loose.Location));
    loose.SetLocation();
    EXPECT_RECT(loose.Location, 1000, 0, 3000, 10000);
    EXPECT_EQ(loose.Height(), 200);
}

TEST_F(BodyItemTest, SixHandlesAndTheHorizontalCursorOnEach)
{
    TTestColumn *col = Place(4000, 6000); // local bounds (5, 5, 197, 195), middle 100
    // The points (9, 8) and (11, 5) bracket the reach of the handle at (5, 5): four pixels across
    // still counts, six no longer does.
    struct Case {
        int x, y;
        TGrabber handle;
        TCursor cursor;
    } cases[] = {
        {5, 5, gTopLeft, crSizeWE},     {9, 8, gTopLeft, crSizeWE},      {197, 5, gTopRight, crSizeWE},
        {197, 195, gBottomRight, crSizeWE}, {5, 195, gBottomLeft, crSizeWE}, {5, 100, gLeft, crSizeWE},
        {197, 100, gRight, crSizeWE},   {101, 5, gMove, crDrag},         // no top handle
        {101, 195, gMove, crDrag},      {101, 100, gMove, crDrag},       {11, 5, gMove, crDrag},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(col->SetGrabber(k.x, k.y), k.handle) << k.x << ", " << k.y;
        EXPECT_EQ(col->GrabHandle, k.handle);
        // The row is passed before the column here, the reverse of SetGrabber. The last argument
        // is the surface's own cursor, which comes back unchanged while an insert tool is active.
        EXPECT_EQ(col->GetGrabCursor(k.y, k.x, crCross), k.cursor) << k.x << ", " << k.y;
    }

    // A narrow column (local bounds 5 .. 9): the first handle in reach wins, not
    // the nearest.
    col->ResetBounds(TRect{100, 0, 104, 0});
    // (9, 5) lies exactly on the right corner, yet the left corner four pixels away is the one
    // found first.
    EXPECT_EQ(col->SetGrabber(9, 5), gTopLeft);
    EXPECT_EQ(col->SetGrabber(9, 100), gLeft);

    // An insert tool keeps the surface's cursor.
    c->DesignState = ldCurve;
    EXPECT_EQ(col->GetGrabCursor(5, 5, crCross), crCross);
}

TEST_F(BodyItemTest, OnlyASelectedColumnDrawsItsSixHandles)
{
    TTestColumn *col = Place(4000, 6000);
    auto paint = [col] {
        QImage image(col->Width(), col->Height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        col->Paint(canvas);
        return image;
    };
    const QColor blue(0, 0, 255);
    QImage shot = paint();
    EXPECT_EQ(col->Drawn, 1);
    EXPECT_NE(shot.pixelColor(5, 5), blue);

    c->SetCurrentSurface(c->Body);
    c->AddSelected(col);
    shot = paint();
    for (const QPoint p : {QPoint(5, 5), QPoint(197, 5), QPoint(197, 100), QPoint(197, 195), QPoint(5, 195),
                           QPoint(5, 100)})
        EXPECT_EQ(shot.pixelColor(p), blue) << p.x() << ", " << p.y();
    // No markers in the middles of the top and bottom edges.
    EXPECT_NE(shot.pixelColor(101, 5), blue);
    EXPECT_NE(shot.pixelColor(101, 195), blue);
}

// ---- Hint and report ------------------------------------------------------------------------------

TEST_F(BodyItemTest, HintAndReportGiveTheTwoEdges)
{
    TTestColumn *col = Place(4000, 6000, QStringLiteral("GAMMA"));
    c->OList->Inchs = true;
    EXPECT_EQ(col->BuildHint(), QStringLiteral(" :GAMMA [4.00, 6.00]"));
    QStringList lines;
    col->ReportLocation(lines);
    EXPECT_EQ(lines, (QStringList{"4.00", "", "6.00"}));
    // The item list: name, kind, section, left, nothing, right, and nothing below.
    ASSERT_EQ(c->ListView->Count(), 1);
    EXPECT_EQ(c->ListView->Row(0).SubItems,
              (QStringList{QStringLiteral("Curve"), QStringLiteral("Log Body"), "4.00", "", "6.00", ""}));

    // The hint takes the stored location as it is; the report refreshes it first.
    col->OffsetPosition(QPoint(96, 0));
    // The control has moved by one inch, but OffsetPosition left Location alone. The
    // ReportLocation that follows refreshes it, so 5.00 and 7.00 come out and stay stored.
    EXPECT_EQ(col->BuildHint(), QStringLiteral(" :GAMMA [4.00, 6.00]"));
    lines.clear();
    col->ReportLocation(lines);
    EXPECT_EQ(lines, (QStringList{"5.00", "", "7.00"}));

    // Centimetres: the hint follows the design list, the report the settings.
    c->OList->Inchs = false;
    DNA->Inches = false;
    // The hint now shows 5 * 2.54 and 7 * 2.54, because the report above refreshed Location.
    EXPECT_EQ(col->BuildHint(), QStringLiteral(" :GAMMA [12.70, 17.78]"));
    lines.clear();
    col->ReportLocation(lines);
    EXPECT_EQ(lines, (QStringList{"12.70", "", "17.78"}));
}

// ---- Mouse edge cases of the model ------------------------------------------------------------

TEST_F(BodyItemTest, VerticalOnlyDragsAndClicksChangeNothing)
{
    TTestColumn *col = Place(4000, 6000);
    // The three points start a move of the whole column, a drag of its left edge and a drag of its
    // top right handle.
    for (QPoint from : {QPoint(101, 100), QPoint(5, 100), QPoint(197, 5)}) {
        clock.AdvanceMs(5000);
        col->MouseDown(mbLeft, 0, from.x(), from.y());
        col->MouseMove(0, from.x(), from.y() + 40);
        col->MouseUp(mbLeft, 0, from.x(), from.y() + 40);
    }
    // A drag without sideways movement must record no undo step, and its outline must be gone
    // after the button is released.
    EXPECT_EQ(c->Undo->Count(), 0);
    EXPECT_RECT(col->BoundsRect(), 379, 0, 581, 200);
    EXPECT_TRUE(c->Body->Outlines().empty());
}

TEST_F(BodyItemTest, InsertToolHandsTheMouseToTheSurface)
{
    TTestColumn *col = Place(4000, 6000);
    c->DesignState = ldCurve;
    clock.AdvanceMs(5000);
    col->MouseDown(mbLeft, 0, 10, 10);
    col->MouseMove(0, 20, 30);
    col->MouseUp(mbLeft, 0, 20, 30);
    EXPECT_FALSE(c->Drawing);
    // (20, 30) within the control becomes (379 + 20, 0 + 30) on the surface. The item starts no
    // drag of its own, so Drawing stays false.
    EXPECT_EQ(host.Moves, QList<QPoint>{QPoint(399, 30)});
    EXPECT_EQ(host.Ups, QList<QPoint>{QPoint(399, 30)});
    EXPECT_EQ(c->Undo->Count(), 0);
}

// ---- Column element rules -------------------------------------------------------------------------

TEST_F(BodyItemTest, ElementWritesLocationFirstThenTheKindsChildrenInOrder)
{
    TTestColumn *col = Place(4000, 6000, QStringLiteral("GR"));
    col->Group = QStringLiteral("Logs");
    col->MinVal = 1000.25;
    col->MaxVal = 0.0;
    col->Border = false;
    col->Scale = ssTable;
    col->Fill = 0x123456;

    TXmlDocument doc;
    ASSERT_TRUE(col->SaveToXML(doc.append_child("BODY")));
    const TXmlNode element = doc.first_child().first_child();
    EXPECT_STREQ(element.name(), "TESTCOL");
    QStringList order;
    for (const TXmlNode &child : element.children())
        order << XmlName(child);
    // The second name LEFT doesn't appear, while CHECK does although its writer puts nothing into
    // it.
    EXPECT_EQ(order, (QStringList{"LOCATION", "ENTNAME", "GROUP", "Border", "MIN", "MAX", "WRAP", "SCALE",
                                  "BACKGROUND", "PEN", "CHECK"}));
    const TXmlNode location = element.first_child();
    EXPECT_EQ(XmlAttribute(location, "LEFT"), QStringLiteral("4000"));
    EXPECT_EQ(XmlAttribute(location, "RIGHT"), QStringLiteral("6000"));
    EXPECT_EQ(XmlAttribute(location, "LOCID"), QStringLiteral("0"));
    EXPECT_EQ(XmlChildText(element, "MIN"), QStringLiteral("1,000.25"));
    EXPECT_EQ(XmlChildText(element, "MAX"), QStringLiteral("0.0"));
    EXPECT_EQ(XmlChildText(element, "Border"), QStringLiteral("false"));
    EXPECT_EQ(XmlChildText(element, "SCALE"), QStringLiteral("2"));
    EXPECT_EQ(XmlAttribute(XmlFindChild(element, "BACKGROUND"), "RED"), QStringLiteral("86")); // 0x56

    // A copy made through the element writes the same element.
    TTestColumn copy(nullptr, nullptr, liBody);
    copy.Assign(*col);
    // Comparing the two writings shows that Assign lost nothing the element describes, even when
    // copying from an item on a surface to one without a designer.
    EXPECT_EQ(ElementOf(copy), ElementOf(*col));
    EXPECT_DOUBLE_EQ(copy.MinVal, 1000.25);
    EXPECT_EQ(copy.Scale, ssTable);
    EXPECT_EQ(copy.Fill, 0x123456);
}

TEST_F(BodyItemTest, ReadingVisitsChildrenInFileOrderAndTheFirstOfANameWins)
{
    bool located = false;
    auto col = Read("<TESTCOL>"
                    "<entname>first</entname><Whatever>7</Whatever>"
                    "<LOCATION LEFT='1000' TOP='0' RIGHT='3000' BOTTOM='9000' LOCID='0'/>"
                    "<ENTNAME>second</ENTNAME>"
                    "<LEFT>12.5</LEFT><MIN>99</MIN>" // an older name of MIN, met first
                    "<MAX>1,000.5</MAX><WRAP>-3</WRAP><BORDER>0</BORDER><SCALE>1</SCALE>"
                    "<LOCATION LEFT='5' TOP='5' RIGHT='6' BOTTOM='6'/>"
                    "</TESTCOL>",
                    &located);
    EXPECT_TRUE(located);
    // Found in spite of its lower case, and the later ENTNAME doesn't replace it. The unknown
    // child after it is passed over.
    EXPECT_EQ(col->EntName, QStringLiteral("first"));
    EXPECT_RECT(col->Location, 1000, 0, 3000, 9000);
    // LEFT counts as MIN, so having been met first it keeps the later 99 out.
    EXPECT_DOUBLE_EQ(col->MinVal, 12.5);
    EXPECT_DOUBLE_EQ(col->MaxVal, 1000.5);
    EXPECT_EQ(col->Wrap, -3);
    EXPECT_FALSE(col->Border);
    EXPECT_EQ(col->Scale, ssAutomatic);
    EXPECT_EQ(col->Group, QString()); // absent: the constructor's default
    EXPECT_EQ(col->Fill, 0xFFFFFF);
    // Once for the whole element, not once per child.
    EXPECT_EQ(col->Corrections, 1);

    // Value forms read back as the common rules say.
    struct Case {
        // As a boolean, 2 counts as true. As a real, an empty text is as unreadable as "abc", and
        // both give -1.7e308.
        const char *xml;
        bool border;
        double min;
    } cases[] = {
        {"<TESTCOL><BORDER>TRUE</BORDER><MIN>abc</MIN></TESTCOL>", true, -1.7e308},
        {"<TESTCOL><Border>2</Border><MIN>-0.5</MIN></TESTCOL>", true, -0.5},
        {"<TESTCOL><border>false</border><MIN></MIN></TESTCOL>", false, -1.7e308},
    };
    for (const Case &k : cases) {
        auto item = Read(k.xml, &located);
        EXPECT_FALSE(located) << k.xml; // no LOCATION
        EXPECT_EQ(item->Border, k.border) << k.xml;
        EXPECT_DOUBLE_EQ(item->MinVal, k.min) << k.xml;
    }

    // Booleans, integers and ordinals that cannot be read end the load.
    for (const char *bad : {"<TESTCOL><Border>yes</Border></TESTCOL>", "<TESTCOL><WRAP>2.5</WRAP></TESTCOL>",
                            "<TESTCOL><SCALE>3</SCALE></TESTCOL>", "<TESTCOL><SCALE>-1</SCALE></TESTCOL>"})
        EXPECT_THROW(Read(bad), EConvertError) << bad;
}

TEST_F(BodyItemTest, LoaderDropsAColumnWithoutLocationAndLoadsTheNext)
{
    // The first column has a child whose name merely begins like LOCATION, which must not count as
    // one. The second is written in lower case and still finds its registered kind.
    const char *xml = "<LDFX><LDFX_HEADER><ID>8.0</ID></LDFX_HEADER><BODY>"
                      "<TESTCOL><ENTNAME>Lost</ENTNAME><location_x/></TESTCOL>"
                      "<testcol><ENTNAME>Kept</ENTNAME>"
                      "<LOCATION LEFT='2000' TOP='0' RIGHT='2500' BOTTOM='100' LOCID='0'/></testcol>"
                      "</BODY></LDFX>";
    TXmlDocument doc;
    XmlLoadFromBytes(doc, QByteArray(xml), QStringLiteral("inline"));
    // A dropped column doesn't make the whole load fail; it is reported in a status window
    // instead.
    ASSERT_TRUE(c->OList->LoadFromXml(doc, c.get()));
    ASSERT_EQ(c->OList->Count(), 1);
    TldBase *kept = c->OList->Items(0);
    EXPECT_EQ(kept->EntName, QStringLiteral("Kept"));
    // The edges are 192 - 5 and 240 + 5, and the stored bottom of 100 has no effect on the height.
    EXPECT_RECT(kept->BoundsRect(), 187, 0, 245, 200);
    EXPECT_EQ(windowTexts(), QStringList{"Unable to load [TESTCOL]."});
    EXPECT_EQ(c->ListView->Count(), 1);

    // The compiler's road: no designer, the stored location as read.
    TldBaseList list;
    ASSERT_TRUE(list.LoadFromXml(doc, nullptr));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_RECT(list.Items(0)->Location, 2000, 0, 2500, 100);
}

TEST_F(BodyItemTest, WritingFailureNamesTheElement)
{
    TTestColumn *col = Place(4000, 6000);
    col->FailSave = true;
    TXmlDocument doc;
    // Caught by hand because the text of the message is checked, which EXPECT_THROW doesn't do.
    try {
        col->SaveToXML(doc.append_child("root"));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("disk full: saving TESTCOL"));
    }

    // The design saver reports it with the file's name and leaves no file.
    const QString file = dir.filePath(QStringLiteral("fails.ldfx8"));
    // Here the exception doesn't reach the caller: SaveFile returns false and one status message
    // carries the text.
    EXPECT_FALSE(c->SaveFile(file));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(windowTexts().size(), 1);
    EXPECT_TRUE(windowTexts().at(0).endsWith(QStringLiteral("disk full: saving TESTCOL"))) << windowTexts().at(0).toStdString();
}

// ---- Dialog and preview -----------------------------------------------------------------------

TEST_F(BodyItemTest, AppliedPropertiesAddTheGroupAfterLocationWasRefreshed)
{
    TTestColumn *col = Place(4000, 6000);
    col->Group = QStringLiteral("Gamma");
    col->Location = TRect{0, 0, 0, 0}; // stale: the dialog must see the control's place
    TRect seen;
    bool apply = false;
    // Captures by reference, so setting apply later changes the answer of the dialog already
    // registered. seen records Location as the dialog finds it.
    RegisterPropertyDialog(ldCurve, [&](TldBase &item) {
        seen = item.Location;
        return apply;
    });

    // Called on the item itself, this opens the dialog and returns its answer without recording an
    // undo step: the count of 1 below comes from the controller's call alone.
    EXPECT_FALSE(col->ModifyProperties());
    EXPECT_RECT(seen, 4000, 52, 6000, 2031);
    EXPECT_FALSE(c->ModifyProperties(col));
    EXPECT_TRUE(c->GroupList.isEmpty());
    EXPECT_EQ(c->Undo->Count(), 1); // recorded though cancelled

    apply = true;
    EXPECT_TRUE(c->ModifyProperties(col));
    EXPECT_EQ(c->GroupList, QStringList{"Gamma"});

    col->KeepsGroup = false;
    EXPECT_TRUE(col->ModifyProperties());
    EXPECT_EQ(c->GroupList, QStringList{"Gamma"});
}

TEST_F(BodyItemTest, PreviewRepaintsTheLegendsOfItsName)
{
    TRepaintCounter header1, footer2;
    c->Header1->SetView(&header1);
    c->Footer2->SetView(&footer2);
    // Leaves the surface of the given section current, so Place has to select the body again
    // before it adds the column.
    auto legend = [this](TLocId section, DesignType kind, const char *name) {
        c->SetCurrentSurface(c->Surface(section));
        auto item = std::make_unique<TLegendStandIn>(c->OList.get(), c.get(), section, kind);
        item->EntName = QString::fromLatin1(name);
        TldBase *raw = item.get();
        c->OList->Add(std::move(item));
        return raw;
    };
    // Differs from the column's name in case and must still be repainted.
    TldBase *headerLegend = legend(liHeader1, ldHLegend, "gamma");
    legend(liHeader1, ldHLegend, "Other");
    legend(liHeader1, ldPatLegend, "GAMMA"); // a kind that does not show curves
    TldBase *columnLegend = legend(liFooter2, ldColLegend, "GAMMA");
    TTestColumn *col = Place(4000, 6000, QStringLiteral("GAMMA"));

    QImage image(col->Width(), col->Height(), QImage::Format_RGB32);
    QPainter painter(&image);
    TCanvas canvas(painter);
    // Placing the items may have asked for repaints too, so the records are emptied just before
    // the drawing under test.
    header1.Repainted.clear();
    footer2.Repainted.clear();
    col->Draw(canvas, col->GetLocalBounds());
    EXPECT_EQ(header1.Repainted, std::vector<const TldBase *>{headerLegend});
    EXPECT_EQ(footer2.Repainted, std::vector<const TldBase *>{columnLegend});
    EXPECT_EQ(col->Drawn, 1);

    // A column kind without legends repaints nothing.
    c->SetCurrentSurface(c->Body);
    // Has a controller and the matching name, so the lack of legend kinds is what keeps the header
    // from being repainted.
    TBareBody bare(nullptr, c.get(), liBody);
    bare.EntName = QStringLiteral("GAMMA");
    header1.Repainted.clear();
    bare.Draw(canvas, bare.GetLocalBounds());
    EXPECT_TRUE(header1.Repainted.empty());
    // The counters are local while the controller lives on until TearDown, so the surfaces have to
    // let go of them first.
    c->Header1->SetView(nullptr);
    c->Footer2->SetView(nullptr);
}

} // namespace
