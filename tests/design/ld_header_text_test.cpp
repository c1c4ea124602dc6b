// The texts and notes of the title page, page headers and footers: the rotated
// rectangle their extent is measured with, their design-file elements, the box a
// text measures, their previews, hints and item list rows, and a text's snapping.
#include "design/ld_base_list.h"
#include "design_column_fixture.h"
#include "design/ld_controller.h"
#include "design/ld_header_text.h"
#include "design/ld_host.h"
#include "design/ld_registry.h"
#include "design/rotate_rectangle.h"
#include "foundation/dn_math.h"
#include "foundation/dna.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"
#include "platform/xml_tree.h"
#include "image_probes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace wm;
using namespace wm::test;

namespace {

// Gives a failed rectangle check readable text; the macro below appends it to the failure message.
std::string Str(const TRect &r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", "
           + std::to_string(r.Bottom) + ")";
}

bool SameRect(const TRect &a, const TRect &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// The TRect is wrapped in parentheses because the commas inside its braces would otherwise split
// it into several macro arguments. The trailing stream lets a caller append a case label, and it
// runs only on failure, when actual is evaluated a second time.
#define EXPECT_RECT(actual, l, t, r, b) EXPECT_PRED2(SameRect, actual, (TRect{l, t, r, b})) << Str(actual)

// ---- Rotated rectangles -------------------------------------------------------------------

TEST(RotateRectangleTest, BoundsTakeTheTurnedCornersOutward)
{
    // The box is 101 wide and 20 high about its centre (0, 20). Stood up, it reaches 10 to either
    // side and 50.5 up and down, so top -30.5 goes out to -31 and bottom 70.5 to 71.
    struct Case {
        double angle;
        TRect expected;
    } cases[] = {
        {0, {-51, 10, 51, 30}},    // real halves widen to whole pixels
        {180, {-51, 10, 51, 30}},  // turned about its centre (0, 20)
        {90, {-10, -31, 10, 71}},  // stood up on the centre
    };
    for (const Case &k : cases) {
        // The corners are kept as real numbers, so the halves survive the turn; whole pixels come
        // in only when the bounds are taken.
        TRotRect q = RotRectFromRect(-50.5, 10, 50.5, 30);
        RotRectRotateAbout(q, k.angle, QPoint(0, 20));
        const TRect b = RotRectBounds(q);
        // Sines of whole quarter turns are not exact; a corner a hair past a whole
        // pixel takes the next one, which the bounds may show on the unturned axis.
        EXPECT_NEAR(b.Left, k.expected.Left, 1) << k.angle;
        EXPECT_NEAR(b.Right, k.expected.Right, 1) << k.angle;
        EXPECT_NEAR(b.Top, k.expected.Top, 1) << k.angle;
        EXPECT_NEAR(b.Bottom, k.expected.Bottom, 1) << k.angle;
    }
    // The corner right of the centre, turned a quarter counter-clockwise, goes up.
    TRotRect q = RotRectFromRect(10, 0, 20, 0);
    // With no centre given, the turn is about the origin: q[1], the right-hand end at (20, 0),
    // goes to (0, -20), since y grows downwards.
    RotRectRotate(q, 90);
    EXPECT_NEAR(q[1].X, 0.0, 1e-9);
    EXPECT_NEAR(q[1].Y, -20.0, 1e-9);
    // The shift is added to the turned corners, so (0, -20) becomes (5, -13).
    RotRectOffset(q, 5, 7);
    EXPECT_NEAR(q[1].X, 5.0, 1e-9);
    EXPECT_NEAR(q[1].Y, -13.0, 1e-9);
}

// ---- Note text encoding ----------------------------------------------------------------------

TEST(NoteTextTest, UpperCaseBreaksAreStoredAsSlashStar)
{
    // The third column is what the second one reads back as, which need not equal the first: the
    // encoding is not reversible for a text that already holds the stored mark.
    struct Case {
        QString text;
        QString stored;
        QString readBack;
    } cases[] = {
        {"a<BR>b<br>c", "a/*b<br>c", "a<BR>b<br>c"},
        {"<BR><BR>", "/*/*", "<BR><BR>"},
        {"x<Br>y", "x<Br>y", "x<Br>y"},
        // The user's own "/*" comes back as a break.
        {"1/*2", "1/*2", "1<BR>2"},
        {"ends /", "ends /", "ends /"},
    };
    // Reading starts from the stored form and not from the original text, so the two directions
    // are checked independently and a failure in one does not hide the other.
    for (const Case &k : cases) {
        EXPECT_EQ(NoteTextToXml(k.text), k.stored) << k.text.toStdString();
        EXPECT_EQ(NoteTextFromXml(k.stored), k.readBack) << k.text.toStdString();
    }
}

// ---- Fixture -----------------------------------------------------------------------------------

class HeaderTextTest : public TDesignColumnTest {
protected:
    HeaderTextTest() : TDesignColumnTest({}) {}

    // Both are held by pointer so that SetUp and TearDown decide when they take effect and end,
    // and not the construction of the fixture.
    std::unique_ptr<ScopedLocale> locale;
    std::unique_ptr<FakeClock> clock;

    // The base runs first because the lines after it use the controller. The locale fixes the
    // number format of the rows, the clock stands still until a test advances it, and the grid of
    // 250 is a quarter of an inch in design units.
    void SetUp() override
    {
        TDesignColumnTest::SetUp();
        locale = std::make_unique<ScopedLocale>(QStringLiteral("en_US"));
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
        DNA->SnapGridSize = 250;
        c->SetHost(&host);
    }
    // The base goes first, so whatever it tears down still sees the fixed locale and clock; they
    // are released afterwards.
    void TearDown() override
    {
        TDesignColumnTest::TearDown();
        locale.reset();
        clock.reset();
    }

    // Answers the designer's question whether snapping is on. It is off by default, so tests that
    // place or move items without setting Snap get unsnapped positions.
    class TSnapHost : public IDesignerHost {
    public:
        bool Snap = false;
        bool SnapToGridDown() const override { return Snap; }
    } host;

    // A new item on a section's surface, as the insert tools make it.
    template <typename T>
    T *Add(TLocId section)
    {
        // The section's surface is made current before the item is constructed for that section.
        c->SetCurrentSurface(c->Surface(section));
        auto item = std::make_unique<T>(c->OList.get(), c.get(), section);
        T *raw = item.get();
        // The list takes ownership here and leaves the local pointer empty, which is why the raw
        // one was fetched before. The raw pointer stays good until the item is deleted from the
        // list or the list is cleared.
        c->OList->Add(std::move(item));
        return raw;
    }
    // The anchor is in pixels at zoom 1, whatever zoom is set. Text and LocPt are plain fields, so
    // the control's bounds are brought up to date by an explicit call once both are set.
    template <typename T>
    T *AddText(TLocId section, QPoint anchor, const QString &text = QStringLiteral("Sample"))
    {
        T *t = Add<T>(section);
        t->Text = text;
        t->LocPt = anchor;
        t->UpdateBounds();
        return t;
    }
    // The location is in thousandths of an inch, unlike a text's anchor. It is stored as given and
    // also converted to pixels for the control, so the two agree from the start.
    template <typename T>
    T *AddNote(TLocId section, const TRect &location)
    {
        T *n = Add<T>(section);
        n->Location = location;
        n->ResetBounds(n->InchsToPixels(location));
        return n;
    }

    // The item's element alone, as a document of its own.
    static QByteArray ElementOf(TldBase &item)
    {
        // Two documents are needed: the item is saved below a section element in the first, then
        // its element is copied to the top of the second, where Read expects to find it.
        TXmlDocument doc;
        TXmlDocument single;
        single.append_copy(ElementIn(doc, item));
        return XmlWriteReadable(single);
    }

    // The document must be empty on entry, since the result is the first child of its first child.
    // The node points into the document, so the caller has to keep that alive while using it. The
    // parent is HEADER_1 even for an item of another section.
    static TXmlNode ElementIn(TXmlDocument &doc, TldBase &item)
    {
        item.SaveToXML(doc.append_child("HEADER_1"));
        return doc.first_child().first_child();
    }

    // An element read into a fresh item without a designer.
    template <typename T>
    static std::unique_ptr<T> Read(const QByteArray &xml, bool *located = nullptr)
    {
        TXmlDocument doc;
        XmlLoadFromBytes(doc, xml, QStringLiteral("inline"));
        // With neither list nor controller, the item has only what the element gives it. Its
        // section starts as header 1 and is replaced by the one stored with the location.
        auto item = std::make_unique<T>(nullptr, nullptr, liHeader1);
        const bool read = item->LoadFromXML(doc.first_child());
        if (located)
            *located = read;
        return item;
    }

    // The item painted on its own surface, on white, in its control's size.
    static QImage Painted(TldBase &item)
    {
        // The size is that of the control, so the grab margin around the box is part of the image,
        // and probes have to be placed relative to GetLocalPoint.
        QImage image(item.Width(), item.Height(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels; without the fill, the ink counts would be
        // meaningless.
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        item.Paint(canvas);
        return image;
    }

    // Draws into a rectangle chosen by the caller, independent of the item's own position, on an
    // image large enough to show whether anything spills over the edge.
    static QImage Drawn(TldBase &item, const TRect &R, int w = 300, int h = 200)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(painter);
        item.Draw(canvas, R);
        return image;
    }

    // The one-pixel image serves only to give the font a canvas to be measured on; its size does
    // not limit the result. Tests derive their expected boxes from this, because glyph sizes
    // differ between machines.
    static QSize Extent(const TCanvasFont &font, const QString &text)
    {
        QImage image(1, 1, QImage::Format_RGB32);
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Font = font;
        return QSize(canvas.TextWidth(text), canvas.TextHeight(text));
    }
};

// ---- Design-file elements -------------------------------------------------------------------

TEST_F(HeaderTextTest, AnAnchorIsStoredInThousandthsOfAnInchAtEveryZoom)
{
    // 150 pixels are 1.5625 inches, stored as 1563, and 75 are 0.78125, stored as 781. An anchor
    // is a point, so left equals right and top equals bottom. The zoom must not enter the stored
    // values.
    for (int zoom : {1, 2}) {
        c->SetZoom(zoom);
        auto *text = AddText<TldStaticText>(liHeader1, QPoint(150, 75));
        TXmlDocument doc;
        const TXmlNode location = ElementIn(doc, *text).child("LOCATION");
        EXPECT_EQ(XmlAttribute(location, "LEFT"), "1563") << zoom;
        EXPECT_EQ(XmlAttribute(location, "RIGHT"), "1563") << zoom;
        EXPECT_EQ(XmlAttribute(location, "TOP"), "781") << zoom;
        EXPECT_EQ(XmlAttribute(location, "BOTTOM"), "781") << zoom;

        // Read back at that zoom, the anchor is where it was.
        c->SetCurrentSurface(c->Header1);
        // The copy stays out of the list, so it is destroyed at the end of the pass. Reading
        // rounds back to the same pixel: 1563 thousandths are 150.05 pixels, 781 are 74.98.
        TldStaticText copy(c->OList.get(), c.get(), liHeader1);
        ASSERT_TRUE(copy.LoadFromXML(doc.first_child().first_child()));
        EXPECT_EQ(copy.LocPt, QPoint(150, 75)) << zoom;
    }
}

TEST_F(HeaderTextTest, ElementsWriteTheirChildrenInOrder)
{
    // The order is part of the file format. The edit kinds insert ENTNAME and GROUP straight after
    // LOCATION; FILLBG belongs to the texts, OPTIONS and MARGINS to the notes. Items are made by
    // functions so that each one is created in the pass that checks it.
    struct Case {
        std::function<TldBase *()> make;
        const char *element;
        QStringList children;
    } cases[] = {
        {[&] { return Add<TldStaticText>(liHeader1); }, "HEADER_STATIC_TEXT",
         {"LOCATION", "BACKGROUND", "FOREGROUND", "TEXT", "FONT", "TEXTALIGN", "ANGLE", "FILLBG"}},
        {[&] { return Add<TldEditText>(liHeader1); }, "HEADER_EDIT_TEXT",
         {"LOCATION", "ENTNAME", "GROUP", "BACKGROUND", "FOREGROUND", "TEXT", "FONT", "TEXTALIGN", "ANGLE",
          "FILLBG"}},
        {[&] { return Add<TldStaticNote>(liHeader1); }, "HEADER_STATIC_NOTE",
         {"LOCATION", "BACKGROUND", "FOREGROUND", "TEXT", "FONT", "TEXTALIGN", "OPTIONS", "ANGLE", "MARGINS"}},
        {[&] { return Add<TldEditNote>(liHeader1); }, "HEADER_EDIT_NOTE",
         {"LOCATION", "ENTNAME", "GROUP", "BACKGROUND", "FOREGROUND", "TEXT", "FONT", "TEXTALIGN", "OPTIONS",
          "ANGLE", "MARGINS"}},
    };
    for (const Case &k : cases) {
        TXmlDocument doc;
        const TXmlNode element = ElementIn(doc, *k.make());
        EXPECT_EQ(XmlName(element), k.element);
        QStringList names;
        for (const TXmlNode &child : element.children())
            names << XmlName(child);
        EXPECT_EQ(names, k.children) << k.element;
    }
}

TEST_F(HeaderTextTest, EveryElementSavesReloadsAndSavesTheSameBytes)
{
    // The same font goes on all four kinds, so a font attribute lost on reading shows as a
    // difference in the second save.
    const auto setFont = [](TldBase &item) {
        item.Font.Name = QStringLiteral("Courier New");
        item.Font.Height = -21;
        item.Font.Style = fsBold | fsItalic;
        item.Font.Color = QColor(10, 20, 30);
    };
    const auto setText = [&](TldStaticText &t) {
        // This pixel survives the rounding: 201 is stored as 2094, which is 201.02 pixels, and 33
        // as 344, which is 33.02. The anchor is therefore the same in the second save.
        t.LocPt = QPoint(201, 33);
        t.TextAlign = 9;
        t.Angle = -45;
        t.Text = QStringLiteral("Well #N, page #P");
        t.FillBG = true;
        t.Background = 0x123456;
        // Foreground is written but not read back (a text draws in its font colour).
        setFont(t);
    };
    const auto setNote = [&](TldStaticNote &n) {
        // These edges are whole in both units, 48, 24, 336 and 120 pixels, so no rounding can
        // disturb the comparison of the two saves.
        n.Location = TRect{500, 250, 3500, 1250};
        n.ResetBounds(n.InchsToPixels(n.Location));
        n.TextAlign = 2;
        n.Options = NoteOptionBit(noAutoSize) | NoteOptionBit(noOpaque);
        // Mixes markup that has to pass through the XML unchanged with an upper-case break, which
        // is stored in its encoded form.
        n.Text = QStringLiteral("<b>sand</b>, well sorted<BR>line two");
        n.Margins = TRect{10, 30, 70, 90};
        n.Angle = nr270;
        n.Background = 0x00FF00;
        n.Foreground = 0x0000FF;
        setFont(n);
    };
    // Reading is given per case because the class must match the element; both functions hand back
    // the base type so that one loop can serve the four kinds.
    struct Case {
        std::function<TldBase *()> make;
        std::function<std::unique_ptr<TldBase>(const QByteArray &)> read;
    } cases[] = {
        {[&] {
             auto *t = Add<TldStaticText>(liFooter1);
             setText(*t);
             return t;
         },
         [](const QByteArray &x) { return std::unique_ptr<TldBase>(Read<TldStaticText>(x)); }},
        {[&] {
             auto *t = Add<TldEditText>(liFooter1);
             setText(*t);
             t->EntName = QStringLiteral("Client");
             t->Group = QStringLiteral("Well data");
             return t;
         },
         [](const QByteArray &x) { return std::unique_ptr<TldBase>(Read<TldEditText>(x)); }},
        {[&] {
             auto *n = Add<TldStaticNote>(liFooter1);
             setNote(*n);
             return n;
         },
         [](const QByteArray &x) { return std::unique_ptr<TldBase>(Read<TldStaticNote>(x)); }},
        {[&] {
             auto *n = Add<TldEditNote>(liFooter1);
             setNote(*n);
             n->EntName = QStringLiteral("Remarks");
             n->Group = QStringLiteral("Notes");
             return n;
         },
         [](const QByteArray &x) { return std::unique_ptr<TldBase>(Read<TldEditNote>(x)); }},
    };
    for (const Case &k : cases) {
        const QByteArray first = ElementOf(*k.make());
        // A value that is written but not read falls back to its default here and breaks the
        // match. The reloaded item has no controller, so saving has to work without one. The
        // temporary item lives until the end of this statement, long enough to be saved.
        const QByteArray second = ElementOf(*k.read(first));
        EXPECT_EQ(second, first) << first.constData() << second.constData();
    }
}

TEST_F(HeaderTextTest, AReadTextTakesItsStoredValuesButNotItsForeground)
{
    // The values are chosen to differ from those of a fresh item, and LOCATION comes late in the
    // element, so reading cannot depend on the order in which the writer puts the children.
    bool located = false;
    const auto text = Read<TldEditText>(R"(<HEADER_EDIT_TEXT>
        <ENTNAME>Client</ENTNAME><GROUP>Well data</GROUP>
        <FOREGROUND RED="255" GREEN="0" BLUE="0"/>
        <BACKGROUND RED="0" GREEN="0" BLUE="255"/>
        <TEXT>  spaced  </TEXT><TEXTALIGN>10</TEXTALIGN><ANGLE>90</ANGLE><FILLBG>TRUE</FILLBG>
        <LOCATION LEFT="1000" TOP="500" RIGHT="1000" BOTTOM="500" LOCID="3"/>
        <UNKNOWN>1</UNKNOWN>
      </HEADER_EDIT_TEXT>)",
                                        &located);
    EXPECT_TRUE(located);
    EXPECT_EQ(text->EntName, "Client");
    EXPECT_EQ(text->Group, "Well data");
    // The stored red is passed over, and the fresh item's black stays.
    EXPECT_EQ(text->Foreground, clBlack);
    // A TColor keeps blue in its high byte, so the stored blue of 255 is 0xFF0000 and not
    // 0x0000FF.
    EXPECT_EQ(text->Background, TColor(0xFF0000));
    EXPECT_EQ(text->Text, "  spaced  ");
    EXPECT_EQ(text->TextAlign, 10);
    EXPECT_EQ(text->Angle, 90);
    EXPECT_TRUE(text->FillBG);
    // 1000 and 500 thousandths of an inch are 96 and 48 pixels. LOCID 3 moves the item from the
    // header 1 it was created with to footer 1.
    EXPECT_EQ(text->LocPt, QPoint(96, 48));
    EXPECT_EQ(text->LocID, liFooter1);

    // Without a location the other values are read all the same.
    const auto bare = Read<TldStaticText>("<HEADER_STATIC_TEXT><TEXT>x</TEXT></HEADER_STATIC_TEXT>", &located);
    // The result of LoadFromXML tells whether a location was found, not whether the element was
    // usable.
    EXPECT_FALSE(located);
    EXPECT_EQ(bare->Text, "x");
}

TEST_F(HeaderTextTest, NoteOptionsFollowTheStoredAttributes)
{
    // These apply when there is no OPTIONS element at all. Once there is one, an attribute it
    // lacks counts as off, so an empty element gives 0 and not the defaults. AutoWarp is the
    // spelling the format uses for noAutoWrap, and "1" counts as true as well.
    const TNoteOptionsSet defaults = NoteOptionBit(noAutoWrap) | NoteOptionBit(noClip) | NoteOptionBit(noBorder);
    struct Case {
        const char *options;
        TNoteOptionsSet expected;
    } cases[] = {
        {"", defaults},
        {"<OPTIONS/>", 0},
        {R"(<OPTIONS Border="true" Opaque="TRUE" CLIP="false"/>)", NoteOptionBit(noBorder) | NoteOptionBit(noOpaque)},
        {R"(<OPTIONS AutoSize="1" AutoWarp="true"/>)", NoteOptionBit(noAutoSize) | NoteOptionBit(noAutoWrap)},
    };
    for (const Case &k : cases) {
        const QByteArray xml = QByteArray("<HEADER_STATIC_NOTE>") + k.options
                               + R"(<TEXT>a/*b</TEXT><ANGLE>1</ANGLE>
                                    <MARGINS LEFT="1" TOP="2" RIGHT="3" BOTTOM="4" LOCID="5"/>
                                    <LOCATION LEFT="0" TOP="0" RIGHT="1000" BOTTOM="500" LOCID="2"/>
                                    </HEADER_STATIC_NOTE>)";
        // The note's ANGLE is an index of quarter turns, 1 being nr90, whereas a text stores
        // degrees.
        const auto note = Read<TldStaticNote>(xml);
        EXPECT_EQ(note->Options, k.expected) << k.options;
        EXPECT_EQ(note->Text, "a<BR>b");
        EXPECT_EQ(note->Angle, nr90);
        EXPECT_RECT(note->Margins, 1, 2, 3, 4);
        // The margins' section number is not the note's.
        EXPECT_EQ(note->LocID, liHeader2);
    }
}

// ---- Measured box --------------------------------------------------------------------------------

TEST_F(HeaderTextTest, ATextMeasuresItsBoxByItsAlignment)
{
    auto *text = AddText<TldStaticText>(liHeader1, QPoint(192, 96), QStringLiteral("Borehole"));
    const QSize e = Extent(text->Font, text->Text);
    const int W = e.width(), H = e.height();
    // With a very narrow text the alignments would give nearly the same box, and the cases below
    // would prove little.
    ASSERT_GT(W, 10);
    // The low part of the value sets the horizontal place: 0 starts at the anchor, 1 is centred, 2
    // and 3 end there. Adding 8 puts the box above the anchor instead of below it, so 10 is 8 + 2:
    // ends at the anchor and stands on it.
    struct Case {
        int align;
        int dx, dy; // the box's top-left corner from the anchor
    } cases[] = {
        {0, 0, 0}, {1, -(W / 2), 0}, {2, -W, 0}, {3, -W, 0}, {8, 0, -H}, {9, -(W / 2), -H}, {10, -W, -H},
    };
    for (const Case &k : cases) {
        text->TextAlign = k.align;
        // The expected box is worked out in whole pixels first and each edge is then converted,
        // because converting the anchor and the size separately could round differently. The
        // anchor's 192 becomes 2000.
        const TRect px{192 + k.dx, 96 + k.dy, 192 + k.dx + W, 96 + k.dy + H};
        const TRect m = text->MeasuredBounds();
        EXPECT_RECT(m, MulDiv(px.Left, 1000, 96), MulDiv(px.Top, 1000, 96), MulDiv(px.Right, 1000, 96),
                    MulDiv(px.Bottom, 1000, 96))
            << k.align;
        // The control holds the box and the grab margin.
        EXPECT_RECT(text->BoundsRect(), px.Left - 5, px.Top - 5, px.Right + 5, px.Bottom + 5) << k.align;
    }

    // A quarter turn stands the centred box up on the anchor row, the real half
    // of the width on either side of the anchor.
    text->TextAlign = 1;
    // Unturned, the box runs W/2 to either side of the anchor and H below it. The
    // counter-clockwise turn maps down to right, so it now spans 192 to 192 + H across and W/2
    // above and below row 96.
    text->Angle = 90;
    text->UpdateBounds();
    // Adding 5 to the near edges and taking it from the far ones removes the grab margin; the
    // tolerance of one pixel is for the outward rounding of the turned corners.
    const TRect px = text->BoundsRect();
    EXPECT_NEAR(px.Top + 5, 96 - (W + 1) / 2, 1);
    EXPECT_NEAR(px.Bottom - 5, 96 + (W + 1) / 2, 1);
    EXPECT_NEAR(px.Left + 5, 192, 1);
    EXPECT_NEAR(px.Right - 5, 192 + H, 1);

    // Without a surface there is nothing to measure on.
    const auto headless = Read<TldStaticText>(
        R"(<HEADER_STATIC_TEXT><LOCATION LEFT="1000" TOP="1000" RIGHT="1000" BOTTOM="1000"/></HEADER_STATIC_TEXT>)");
    // The anchor was read, yet the result is an empty rectangle at the origin and not one at the
    // anchor.
    EXPECT_RECT(headless->MeasuredBounds(), 0, 0, 0, 0);
}

TEST_F(HeaderTextTest, TheDesignersZoomScalesTheControlButNotTheMeasuredBox)
{
    auto *text = AddText<TldStaticText>(liHeader1, QPoint(96, 48), QStringLiteral("Zoomed"));
    const TRect one = text->MeasuredBounds();
    const TRect bounds = text->BoundsRect();
    c->SetZoom(2);
    const TRect two = text->MeasuredBounds();
    // The grab margin is 5 pixels at both zooms, so it is taken out before doubling: the left edge
    // goes from 91 to 187, which is the anchor going from 96 to 192.
    EXPECT_EQ(text->BoundsRect().Left + 5, 2 * (bounds.Left + 5));
    EXPECT_EQ(text->BoundsRect().Top + 5, 2 * (bounds.Top + 5));
    // A font twice the size is not exactly twice as wide; the anchor stays.
    EXPECT_EQ(two.Left, one.Left);
    EXPECT_EQ(two.Top, one.Top);
    // 30 thousandths of an inch are about 3 pixels at zoom 1.
    EXPECT_NEAR(two.Right, one.Right, 30);
    // With the default alignment the box begins at the anchor, so the anchor lies exactly one grab
    // margin inside the control.
    EXPECT_EQ(text->GetLocalPoint(), QPoint(5, 5));
}

TEST_F(HeaderTextTest, AZoomAloneGivesATextItsBoxAtTheNewSize)
{
    auto *text = AddText<TldStaticText>(liHeader1, QPoint(96, 48), QStringLiteral("Zoomed"));
    // Taken from BoundsRect alone; a call to MeasuredBounds could refresh the control and hide a
    // zoom that does not.
    const int width = text->BoundsRect().Right - text->BoundsRect().Left;
    ASSERT_GT(width, 20);
    // Nothing measures the text after the zoom but the zoom itself.
    c->SetZoom(2);
    // The width includes 10 pixels of margin that do not grow. A control of 50 holds a text of 40
    // and should come to about 90, well past the limit of 60.
    EXPECT_GT(text->BoundsRect().Right - text->BoundsRect().Left, width + 10);
    c->SetZoom(1);
    EXPECT_NEAR(text->BoundsRect().Right - text->BoundsRect().Left, width, 2);
}

// ---- Previews ---------------------------------------------------------------------------------------

TEST_F(HeaderTextTest, TextsPreviewOnTheirBackground)
{
    const QRgb silver = 0xC0C0C0, yellow = 0xFFFF00, white = kProbeWhite;
    // Without FillBG, a static text leaves the white paper and an edit text shows silver. With it,
    // both use Background, which is not set here, so yellow is the expected default.
    struct Case {
        bool edit;
        bool fill;
        QRgb background;
    } cases[] = {
        {false, false, white},
        {true, false, silver},
        {false, true, yellow},
        {true, true, yellow},
    };
    for (const Case &k : cases) {
        TldStaticText *text = k.edit ? AddText<TldEditText>(liHeader1, QPoint(40, 40), QStringLiteral("WWW"))
                                     : AddText<TldStaticText>(liHeader1, QPoint(40, 40), QStringLiteral("WWW"));
        text->FillBG = k.fill;
        const QImage image = Painted(*text);
        const QPoint p = text->GetLocalPoint();
        // Just inside the box's top-left corner, left of the first letter.
        EXPECT_TRUE(SameRgb(RgbAt(image, p.x() - 1, p.y() + 1), k.background)) << k.edit << k.fill;
        // Ink is whatever differs from the expected background, so the letters must stand out from
        // the fill too.
        EXPECT_GT(CountInk(image, image.rect(), k.background), 10);
    }
}

TEST_F(HeaderTextTest, ARotatedTextTurnsCounterClockwiseAboutItsAnchor)
{
    auto *text = AddText<TldStaticText>(liHeader1, QPoint(60, 120), QStringLiteral("MMMMMM"));
    text->Angle = 90;
    text->UpdateBounds();
    const QImage image = Painted(*text);
    const QPoint p = text->GetLocalPoint();
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    // Unturned, the text would run right and down from the anchor. Turned, it runs up from the
    // anchor's row and its line height extends to the right. The slack of one pixel allows for
    // smoothed edges.
    EXPECT_LE(ink.bottom(), p.y() + 1);
    EXPECT_GE(ink.left(), p.x() - 1);
    EXPECT_LE(ink.right(), p.x() + Extent(text->Font, text->Text).height());
    // Tells a turned text from a level one, whose ink would be wider than high.
    EXPECT_GT(p.y() - ink.top(), 2 * ink.width());
}

TEST_F(HeaderTextTest, NotesDrawTheirBoxByTheirOptions)
{
    const TRect R{10, 10, 150, 70};
    // The option names are not negations: the noBorder bit switches the frame on and noOpaque
    // switches the fill on. With noOpaque alone, the left edge shows the fill.
    struct Case {
        TNoteOptionsSet options;
        QRgb frame;  // on the box's left edge, half way down
        QRgb inside; // inside the box, above the text
    } cases[] = {
        {NoteOptionBit(noBorder), 0x0000FF, kProbeWhite},
        {NoteOptionBit(noBorder) | NoteOptionBit(noOpaque), 0x0000FF, 0x00FF00},
        {NoteOptionBit(noOpaque), 0x00FF00, 0x00FF00},
        {0, kProbeWhite, kProbeWhite},
    };
    for (const Case &k : cases) {
        auto *note = AddNote<TldStaticNote>(liHeader1, TRect{0, 0, 1000, 500});
        note->Options = k.options;
        // The item's colours are TColors with blue in the high byte, while the probes are QRgb
        // with red there, so this blue is 0x0000FF in the table above.
        note->Foreground = 0xFF0000; // blue
        note->Background = 0x00FF00; // lime
        note->Text = QStringLiteral("x");
        const QImage image = Drawn(*note, R);
        EXPECT_TRUE(SameRgb(RgbAt(image, R.Left, 40), k.frame)) << k.options;
        EXPECT_TRUE(SameRgb(RgbAt(image, 100, R.Top + 1), k.inside)) << k.options;
        // Starts 4 pixels in and one row down, so the frame cannot be counted as text.
        EXPECT_GT(CountInk(image, QRect(R.Left + 4, R.Top + 1, 40, 30), k.inside), 3) << k.options;
        // Nothing outside the box.
        EXPECT_TRUE(SameRgb(RgbAt(image, R.Left - 2, 40), kProbeWhite));
    }
}

TEST_F(HeaderTextTest, ARotatedNoteTurnsItsContentByQuarterTurns)
{
    // A one-line note: its ink lies along the top of the unturned box.
    const TRect R{20, 20, 80, 220};
    // R is 60 wide and 200 high, split down the middle at x = 50. At nr90 the line reads downwards
    // along the right edge: notes turn clockwise, whereas a text's angle turns it
    // counter-clockwise.
    struct Case {
        TNoteRotate angle;
        QRect inked;
        QRect clean;
    } cases[] = {
        {nr90, QRect(50, 20, 30, 100), QRect(20, 20, 30, 200)},   // along the top of its right edge
        {nr270, QRect(20, 120, 30, 100), QRect(50, 20, 30, 200)}, // along the bottom of its left edge
    };
    for (const Case &k : cases) {
        auto *note = AddNote<TldStaticNote>(liHeader1, TRect{0, 0, 1000, 500});
        // With no options there is neither frame nor fill, so any ink is text, and with no margins
        // the line lies right against its edge and inside its own half.
        note->Options = 0;
        note->Margins = TRect{0, 0, 0, 0};
        note->Text = QStringLiteral("MMMM");
        note->Angle = k.angle;
        const QImage image = Drawn(*note, R);
        EXPECT_GT(CountInk(image, k.inked), 10) << int(k.angle);
        EXPECT_EQ(CountInk(image, k.clean), 0) << int(k.angle);
    }
}

TEST_F(HeaderTextTest, TextsInTheDesignPreviewLandInTheirOwnBand)
{
    // The page has the same size as the raster asked for below.
    c->Header->PageWidth = 8000;
    c->Header->PageHeight = 10050;
    auto *header = AddText<TldStaticText>(liHeader1, QPoint(96, 48), QStringLiteral("HHHH"));
    header->Font.Color = Qt::red;
    auto *footer = AddText<TldStaticText>(liFooter1, QPoint(96, 24), QStringLiteral("FFFF"));
    footer->Font.Color = Qt::blue;
    // A move in the designer counts without a save.
    footer->OffsetPosition(QPoint(96, 0));

    const QImage image = c->CreateRaster(8000, 10050);
    ASSERT_FALSE(image.isNull());
    const int gap = 12;
    // The measured box is in thousandths of an inch; this is the header text's lower edge in
    // pixels, from which the bands are reckoned.
    const int h1 = header->MeasuredBounds().Bottom * 96 / 1000;
    const QRect headerBand(0, gap, image.width(), h1 + 2);
    const QRect footerBand(0, 3 * gap + h1 + 220, image.width(), image.height() - (3 * gap + h1 + 220));
    // Smoothed edge pixels such as (255, 128, 128) fail the green and blue limits, so only nearly
    // pure colour counts.
    const auto isRed = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100; };
    const auto isBlue = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100; };
    EXPECT_GT(CountPixels(image, headerBand, isRed), 10);
    // Equal counts over the whole image and over the band mean that no red lies outside the band.
    EXPECT_EQ(CountPixels(image, image.rect(), isRed), CountPixels(image, headerBand, isRed));
    EXPECT_GT(CountPixels(image, footerBand, isBlue), 10);
    EXPECT_EQ(CountPixels(image, image.rect(), isBlue), CountPixels(image, footerBand, isBlue));
    // The footer's anchor went from 96 to 192, and the strip checked ends just short of that.
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 190, image.height()), isBlue), 0); // moved right by an inch
}

// ---- Hints and item list rows ------------------------------------------------------------------

TEST_F(HeaderTextTest, HintsAndRowsNameTheItem)
{
    auto *text = AddText<TldStaticText>(liHeader1, QPoint(96, 192), QStringLiteral("Title"));
    auto *edit = AddText<TldEditText>(liHeader1, QPoint(48, 48));
    edit->EntName = QStringLiteral("Client");
    edit->Group = QStringLiteral("Well");
    auto *note = AddNote<TldStaticNote>(liHeader1, TRect{0, 0, 1000, 500});
    auto *editNote = AddNote<TldEditNote>(liHeader1, TRect{0, 0, 1000, 500});
    editNote->EntName = QStringLiteral("Remarks");

    // Only the beginnings are compared; the position that follows is left open. The edit text has
    // a group and its hint begins with that, while the edit note has none and begins with its
    // kind.
    EXPECT_TRUE(text->BuildHint().startsWith(QStringLiteral("Static-Text[: "))) << text->BuildHint().toStdString();
    EXPECT_TRUE(edit->BuildHint().startsWith(QStringLiteral("Well/Client[: ")));
    EXPECT_TRUE(note->BuildHint().startsWith(QStringLiteral("Static-Note[: ")));
    EXPECT_TRUE(editNote->BuildHint().startsWith(QStringLiteral("Edit-Note/Remarks[: ")));

    // A static text is listed by its text, an edit text by its EntName without the group.
    // Positions are in inches, so 48 pixels read 0.50. Note rows have seven columns against the
    // texts' five.
    EXPECT_EQ(text->Report(), (QStringList{"Title", "Static-Text", "Header 1", "1.00", "2.00"}));
    EXPECT_EQ(edit->Report(), (QStringList{"Client", "Edit-Text", "Header 1", "0.50", "0.50"}));
    EXPECT_EQ(note->Report().size(), 7);
}

// ---- Moving and snapping ----------------------------------------------------------------------------

TEST_F(HeaderTextTest, ASnappedTextLandsOnTheSameGridPointAtEveryZoom)
{
    host.Snap = true;
    QByteArray saved[2];
    for (int zoom : {1, 2}) {
        c->SetZoom(zoom);
        auto *text = AddText<TldStaticText>(liHeader1, QPoint(150, 75));
        // A drag of one inch on the screen at this zoom.
        text->MouseDown(mbLeft, 0, 10, 10);
        // The screen distance grows with the zoom, so the drag is one inch of the design in both
        // passes.
        text->MouseMove(ssLeft, 10 + 96 * zoom, 10);
        text->MouseUp(mbLeft, 0, 10 + 96 * zoom, 10);
        TXmlDocument doc;
        const TXmlNode location = ElementIn(doc, *text).child("LOCATION");
        saved[zoom - 1] = XmlWriteReadable(doc);
        // Unsnapped, the anchor would be at 1563 + 1000 = 2563, and the nearest multiple of 250 is
        // 2500. The top goes from 781 to 750 although the drag was level, since both axes snap.
        EXPECT_EQ(XmlAttribute(location, "LEFT"), "2500") << zoom;
        EXPECT_EQ(XmlAttribute(location, "TOP"), "750") << zoom;
        c->OList->DeleteBaseItem(text);
        clock->AdvanceMs(5000); // the next press is no double click
    }
    // Compares the whole elements, so a zoom leaking into another stored value, such as the font,
    // would show as well.
    EXPECT_EQ(saved[0], saved[1]);
}

// ---- Property dialogs ---------------------------------------------------------------------------

TEST_F(HeaderTextTest, AnAppliedDialogOffersAnEditItemsGroupToTheDesigner)
{
    // The group is offered when an edit kind's dialog was applied. Static items carry the same
    // Group field but must not add it, and a cancelled dialog adds nothing.
    struct Case {
        DesignType kind;
        std::function<TldBase *()> make;
        bool applied;
        bool addsGroup;
    } cases[] = {
        {ldStatText, [&] { return Add<TldStaticText>(liHeader1); }, true, false},
        {ldEdText, [&] { return Add<TldEditText>(liHeader1); }, true, true},
        {ldEdText, [&] { return Add<TldEditText>(liHeader1); }, false, false},
        {ldStaticNote, [&] { return Add<TldStaticNote>(liHeader1); }, true, false},
        {ldNote, [&] { return Add<TldEditNote>(liHeader1); }, true, true},
    };
    for (const Case &k : cases) {
        c->GroupList.clear();
        TldBase *item = k.make();
        item->Group = QStringLiteral("Well data");
        EXPECT_FALSE(item->ModifyProperties()) << "no dialog registered";
        RegisterPropertyDialog(k.kind, [&k](TldBase &) { return k.applied; });
        EXPECT_EQ(item->ModifyProperties(), k.applied) << int(k.kind);
        EXPECT_EQ(c->GroupList.contains(QStringLiteral("Well data")), k.addsGroup) << int(k.kind);
        // Needed before the next pass, which again expects that no dialog is registered, and
        // ldEdText occurs twice.
        ClearPropertyDialogs();
    }
}

// ---- Copies ---------------------------------------------------------------------------------------

TEST_F(HeaderTextTest, APastedTextMovesAsFarAsAPastedNoteAtEveryZoom)
{
    // The shift is 48 screen pixels. At zoom 1 that takes the anchor from 100 to 148; at zoom 2 it
    // is 24 design pixels, giving 124, or 250 thousandths of an inch for the note.
    struct Case {
        int zoom;
        QPoint anchor; // the copy's, pixels at zoom 1
        int shift;     // the note copy's, design units
    } cases[] = {
        {1, QPoint(148, 88), 500}, // half an inch of screen
        {2, QPoint(124, 64), 250},
    };
    for (const Case &k : cases) {
        c->SetZoom(k.zoom);
        auto *text = AddText<TldStaticText>(liHeader1, QPoint(100, 40), QStringLiteral("Copied"));
        auto *note = AddNote<TldStaticNote>(liHeader1, TRect{1000, 500, 2000, 1000});
        c->Select(c->Header1, {-1, 0, 0, 0});
        ASSERT_TRUE(c->CopyToClipboard(false));
        ASSERT_TRUE(c->PasteFromClipboard());
        // Two originals and two copies. The copies follow in the order of the originals, and the
        // indices below rely on this count.
        ASSERT_EQ(c->OList->Count(), 4);
        auto *textCopy = dynamic_cast<TldStaticText *>(c->OList->Items(2));
        auto *noteCopy = dynamic_cast<TldStaticNote *>(c->OList->Items(3));
        ASSERT_TRUE(textCopy && noteCopy) << k.zoom;
        EXPECT_EQ(textCopy->LocPt, k.anchor) << k.zoom;
        EXPECT_EQ(textCopy->Text, QStringLiteral("Copied"));
        noteCopy->SetLocation();
        EXPECT_RECT(noteCopy->Location, 1000 + k.shift, 500 + k.shift, 2000 + k.shift, 1000 + k.shift) << k.zoom;
        // The originals must stay where they were; the paste moves the copies alone.
        EXPECT_EQ(text->LocPt, QPoint(100, 40));
        EXPECT_EQ(note->Location.Left, 1000);
        // Empties the list so that the next pass again finds its copies at 2 and 3; text and note
        // are not to be used after this.
        c->ClearAll();
    }
    // The clipboard belongs to the application and outlives the fixture, so the copied items would
    // otherwise be there for later tests.
    QGuiApplication::clipboard()->clear();
}

} // namespace
