/*
 * Checks the graphics that make up a fill pattern, from their XML through geometry and selection
 * to the pixels they draw. Input reaches a TPatternLst either as XML text through parse() or as
 * vertices through addGraphic(), and both routes keep the pattern's extent (Size) up to date. That
 * extent sets the scale when Draw() maps vertices, with Y pointing up, into a cell on a canvas,
 * with Y pointing down. Drawing tests paint through a Surface and generally call Done() before
 * reading pixels. The options hook, the polygon smoothing buffer and the log's run state outlive a
 * single test, so the tests that touch them also reset them.
 */
#include "resources/pattern_graphics.h"

#include "foundation/exceptions.h"
#include "foundation/log_file.h"
#include "foundation/zaruro.h"
#include "image_probes.h"
#include "test_support.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace wm {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);

// A white image with a canvas on it; pixels are read after Done().
struct Surface {
    // The order matters: the image is filled before the painter opens on it, and the canvas is
    // built on a painter that is already active.
    Surface(int w, int h) : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        canvas = std::make_unique<TCanvas>(painter);
    }
    const QImage &Done()
    {
        // The canvas works through the painter, so it goes first, and ending the painter completes
        // the drawing on the image. The isActive() check lets a second call pass harmlessly. After
        // this the canvas pointer is null, and a pattern that was given the raw pointer must not
        // draw any more.
        canvas.reset();
        if (painter.isActive())
            painter.end();
        return image;
    }
    // Members are destroyed in reverse order, so canvas, painter and image go in that sequence
    // even when Done() was never called. Reordering these fields would leave the painter open on a
    // dead image.
    QImage image;
    QPainter painter;
    std::unique_ptr<TCanvas> canvas;
};

// Parses text and hands back its root element (the document stays alive in doc).
TXmlNode parse(TXmlDocument &doc, const char *xml)
{
    // A document can be reused for several loads. Resetting it drops the previous tree, so a node
    // returned by an earlier call with the same doc must not be used afterwards.
    doc.reset();
    XmlLoadFromBytes(doc, QByteArray(xml), QStringLiteral("test"));
    return XmlRoot(doc);
}

// Adds a graphic of kind T with the given vertices. The pattern is passed as the owner too, which
// is what lets each AddPoint() raise the pattern's extent. The returned pointer is for access
// only; the graphic stays in the pattern's list.
template <class T>
T *addGraphic(TPatternLst &pattern, std::initializer_list<QPoint> points)
{
    auto *graphic = pattern.template AddNew<T>(&pattern);
    for (const QPoint &p : points)
        graphic->AddPoint(p);
    return graphic;
}

// Loads the text into a fresh pattern and returns the message of the failure, or an empty string
// if the load went through.
QString loadError(const char *xml)
{
    TXmlDocument doc;
    TPatternLst pattern;
    try {
        // A conversion error has to arrive as the general exception with the pattern's own
        // message. The EConvertError handler stands first so that one leaving Load() unconverted
        // gives a marker text, which matches no expected message.
        pattern.Load(parse(doc, xml));
    } catch (const EConvertError &) {
        return QStringLiteral("<EConvertError escaped>");
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// ---- Loading and saving ------------------------------------------------------------

TEST(PatternGraphicsLoad, FailuresCarryThePatternMessage)
{
    // A line with one vertex and a circle with none both fail. The message names the root element
    // as the document spells it, PATTERN in the first row and Pattern in the second. An unknown
    // child is named itself, and a bad or empty number keeps the text of the conversion error
    // behind the common prefix.
    struct Case {
        const char *xml;
        const char *message;
    } cases[] = {
        {"<PATTERN><LINE><VERTICES><VERTEX X='1' Y='2'/></VERTICES></LINE></PATTERN>",
         "Unable to load pattern - error loading PATTERN"},
        {"<Pattern PINDEX='3'><CIRCLE><VERTICES/></CIRCLE></Pattern>", "Unable to load pattern - error loading Pattern"},
        {"<PATTERN><ARC/></PATTERN>", "Unable to load pattern - invalid name [ARC]"},
        {"<PATTERN><POLY><LINEWIDTH>x</LINEWIDTH></POLY></PATTERN>",
         "Unable to load pattern - 'x' is not a valid integer value"},
        {"<PATTERN><RECT><FILLSTYLE/></RECT></PATTERN>", "Unable to load pattern - '' is not a valid integer value"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loadError(c.xml), QString::fromLatin1(c.message)) << c.xml;
}

// The line has a single vertex and stops the load. The rectangle read before it stays in the
// pattern, while the circle behind it is never added, hence a count of 1. A caller that catches
// the exception therefore holds a partly filled pattern.
TEST(PatternGraphicsLoad, PatternFailingPartWayKeepsWhatWasLoadedBefore)
{
    TXmlDocument doc;
    TPatternLst pattern;
    EXPECT_THROW(pattern.Load(parse(doc, "<PATTERN>"
                                         "<RECT><VERTICES><V X='0' Y='0'/><V X='300' Y='200'/></VERTICES></RECT>"
                                         "<LINE><VERTICES><V X='5' Y='5'/></VERTICES></LINE>"
                                         "<CIRCLE><VERTICES><V X='0' Y='0'/><V X='9' Y='9'/></VERTICES></CIRCLE>"
                                         "</PATTERN>")),
                 Exception);
    ASSERT_EQ(pattern.Count(), 1);
    EXPECT_EQ(pattern.Items(0)->gType, gxRect);
}

TEST(PatternGraphicsLoad, ReadsEveryKindIgnoringCaseForeignChildrenAndOtherKindsFields)
{
    TXmlDocument doc;
    TPatternLst pattern;
    pattern.Load(parse(doc, "<pattern>"
                            "<line><linewidth>3</linewidth><catmull>7</catmull><FillStyle>0</FillStyle><note>x</note>"
                            "<vertices><VERTEX X='10' Y='20'/><anything X='30' Y='-40'/><VERTEX Y='5'/>"
                            "<VERTEX X='abc' Y='2.5'/></vertices></line>"
                            "<Poly><CATMULL>0</CATMULL><FILLSTYLE>0</FILLSTYLE><LINEWIDTH>2</LINEWIDTH>"
                            "<VERTICES><VERTEX X='0' Y='0'/><VERTEX X='100' Y='0'/><VERTEX X='0' Y='100'/></VERTICES></Poly>"
                            "<CIRCLE><CATMULL>1</CATMULL><FILLSTYLE>0</FILLSTYLE>"
                            "<VERTICES><VERTEX X='1400' Y='1400'/><VERTEX X='1500' Y='1450'/></VERTICES></CIRCLE>"
                            "<RECT><FILLSTYLE>99</FILLSTYLE><VERTICES><VERTEX X='0' Y='0'/><VERTEX X='10' Y='10'/></VERTICES></RECT>"
                            "</pattern>"));
    ASSERT_EQ(pattern.Count(), 4);
    const auto *line = dynamic_cast<TPatLine *>(pattern.Items(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->gType, gxLine);
    EXPECT_EQ(line->LineWidth, 3);
    // The document gives 7 here, so a number other than 0 and 1 also switches smoothing on.
    EXPECT_TRUE(line->CatMull);
    EXPECT_EQ(line->FillStyle, bsClear) << "a line has no fill style";
    // Vertices are read by position whatever their element is called. Coordinates are lenient
    // where LINEWIDTH is not: a missing X gives 0, and neither 'abc' nor '2.5' is an integer, so
    // the last vertex becomes (0, 0) instead of failing the load.
    EXPECT_EQ(line->VertexArray(), TPoints({{10, 20}, {30, -40}, {0, 5}, {0, 0}}));

    const auto *poly = dynamic_cast<TPatPoly *>(pattern.Items(1));
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->gType, gxPoly);
    EXPECT_FALSE(poly->CatMull);
    EXPECT_EQ(poly->FillStyle, bsSolid);
    EXPECT_EQ(poly->LineWidth, 2);

    EXPECT_EQ(pattern.Items(2)->gType, gxCircle);
    EXPECT_EQ(pattern.Items(2)->FillStyle, bsSolid);
    EXPECT_EQ(pattern.Items(3)->gType, gxRect);
    EXPECT_EQ(pattern.Items(3)->FillStyle, bsClear) << "a style the brush does not know draws clear";
    // The extent takes the largest X and the largest Y over the graphics. Here both come from the
    // circle's second vertex.
    EXPECT_EQ(pattern.Size, QPoint(1500, 1450));
    EXPECT_EQ(pattern.Items(2)->Owner, &pattern);
}

// The root element's name chooses between adding and replacing, as with pasted graphics against a
// whole pattern.
TEST(PatternGraphicsLoad, ClipboardAddsAnyOtherNameReplaces)
{
    TXmlDocument doc;
    TPatternLst pattern;
    // The first arg() call replaces each %1 with the root name and the second each %2 with the
    // size, so one template serves the three loads.
    const char *oneRect = "<%1><RECT><VERTICES><VERTEX X='0' Y='0'/><VERTEX X='%2' Y='%2'/></VERTICES></RECT></%1>";
    const auto xml = [&](const char *name, int size) {
        return QString::fromLatin1(oneRect).arg(QLatin1String(name)).arg(size).toUtf8();
    };
    pattern.Load(parse(doc, xml("PATTERN", 1500).constData()));
    pattern.Load(parse(doc, xml("ClipBoard", 200).constData()));
    EXPECT_EQ(pattern.Count(), 2);
    // The extent is rebuilt from what this load brought.
    EXPECT_EQ(pattern.Size, QPoint(200, 200));
    // Both earlier rectangles are dropped, so the count falls from 2 to 1 and the extent follows
    // the new one alone.
    pattern.Load(parse(doc, xml("Pattern", 300).constData()));
    EXPECT_EQ(pattern.Count(), 1);
    EXPECT_EQ(pattern.Size, QPoint(300, 300));
}

TEST(PatternGraphicsSave, WritesElementsInTheirOrderWithZerosAndRoundTrips)
{
    TPatternLst pattern;
    auto *line = addGraphic<TPatLine>(pattern, {{0, 0}, {1500, 0}});
    line->LineWidth = 2;
    auto *poly = addGraphic<TPatPoly>(pattern, {{0, 0}, {100, 0}, {0, -100}});
    poly->CatMull = true;
    poly->FillStyle = bsSolid;
    addGraphic<TPatCircle>(pattern, {{10, 10}, {20, 30}});
    auto *rect = addGraphic<TPatRect>(pattern, {{0, 0}, {5, 5}});
    rect->LineWidth = 4;

    TXmlDocument doc;
    TXmlNode node = doc.append_child("PATTERN");
    // A leftover child that Save() has to remove: the expected text below does not contain it.
    XmlAddChild(node, "OLD");
    EXPECT_TRUE(pattern.Save(node));
    // The order of fields differs by kind: LINE writes its width before CATMULL, POLY writes
    // CATMULL, FILLSTYLE and then the width, and CIRCLE and RECT write the style before the width.
    // Style 0 is solid and 1 is clear. The comparison is exact, so tabs, CRLF line ends and fields
    // holding 0 count too.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                "<PATTERN>\r\n"
                                "\t<LINE>\r\n"
                                "\t\t<LINEWIDTH>2</LINEWIDTH>\r\n"
                                "\t\t<CATMULL>0</CATMULL>\r\n"
                                "\t\t<VERTICES>\r\n"
                                "\t\t\t<VERTEX X=\"0\" Y=\"0\"/>\r\n"
                                "\t\t\t<VERTEX X=\"1500\" Y=\"0\"/>\r\n"
                                "\t\t</VERTICES>\r\n"
                                "\t</LINE>\r\n"
                                "\t<POLY>\r\n"
                                "\t\t<CATMULL>1</CATMULL>\r\n"
                                "\t\t<FILLSTYLE>0</FILLSTYLE>\r\n"
                                "\t\t<LINEWIDTH>1</LINEWIDTH>\r\n"
                                "\t\t<VERTICES>\r\n"
                                "\t\t\t<VERTEX X=\"0\" Y=\"0\"/>\r\n"
                                "\t\t\t<VERTEX X=\"100\" Y=\"0\"/>\r\n"
                                "\t\t\t<VERTEX X=\"0\" Y=\"-100\"/>\r\n"
                                "\t\t</VERTICES>\r\n"
                                "\t</POLY>\r\n"
                                "\t<CIRCLE>\r\n"
                                "\t\t<FILLSTYLE>1</FILLSTYLE>\r\n"
                                "\t\t<LINEWIDTH>1</LINEWIDTH>\r\n"
                                "\t\t<VERTICES>\r\n"
                                "\t\t\t<VERTEX X=\"10\" Y=\"10\"/>\r\n"
                                "\t\t\t<VERTEX X=\"20\" Y=\"30\"/>\r\n"
                                "\t\t</VERTICES>\r\n"
                                "\t</CIRCLE>\r\n"
                                "\t<RECT>\r\n"
                                "\t\t<FILLSTYLE>1</FILLSTYLE>\r\n"
                                "\t\t<LINEWIDTH>4</LINEWIDTH>\r\n"
                                "\t\t<VERTICES>\r\n"
                                "\t\t\t<VERTEX X=\"0\" Y=\"0\"/>\r\n"
                                "\t\t\t<VERTEX X=\"5\" Y=\"5\"/>\r\n"
                                "\t\t</VERTICES>\r\n"
                                "\t</RECT>\r\n"
                                "</PATTERN>\r\n";
    EXPECT_EQ(XmlWriteReadable(doc), expected);

    TPatternLst copy;
    copy.Load(node);
    ASSERT_EQ(copy.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.Items(i)->gType, pattern.Items(i)->gType) << i;
        EXPECT_EQ(copy.Items(i)->VertexArray(), pattern.Items(i)->VertexArray()) << i;
        EXPECT_EQ(copy.Items(i)->LineWidth, pattern.Items(i)->LineWidth) << i;
        EXPECT_EQ(copy.Items(i)->FillStyle, pattern.Items(i)->FillStyle) << i;
    }
    // The cast works on the second item, a polygon, because TPatPoly derives from TPatLine and
    // inherits CatMull from it.
    EXPECT_TRUE(static_cast<TPatLine *>(copy.Items(1))->CatMull);
    // The extent is worked out afresh on loading: X is 1500 from the line and Y is 30 from the
    // circle's second vertex. The polygon's -100 does not count, as only maxima do.
    EXPECT_EQ(copy.Size, QPoint(1500, 30));
}

// ---- Geometry --------------------------------------------------------------------------

TEST(PatternGraphicsGeometry, ScaleVerticesMapsTheExtentOntoTheCellWithYUp)
{
    TPatternLst pattern;
    // X is Left + x * width / Size.x and Y is Bottom - y * (Bottom - Top) / Size.y. For (1, 750)
    // that gives 10 + 2 = 12 and 70 - 750 * 50 / 1500 = 45. Vertices past the extent are not
    // clamped: y = 3000 lands at 70 - 100 = -30, above the cell. The designer divides by 1500 on
    // both axes, so (10, 5) in a 150-pixel square gives x = 1 and y = 150 - 1 = 149.
    pattern.Size = QPoint(2, 1500);
    // Right is the cell's width: 3 pixels wide from x = 10, rows 20 to 70.
    const TRect cell{10, 20, 3, 70};
    // 1 * 3 / 2 = 1.5 rounds away from zero, as does -1.5.
    EXPECT_EQ(pattern.ScaleVertices(cell, {{0, 0}, {1, 750}, {-1, 1500}, {2, 3000}}, false),
              TPoints({{10, 70}, {12, 45}, {8, 20}, {13, -30}}));
    // The designer maps its fixed square whatever the extent.
    EXPECT_EQ(pattern.ScaleVertices(TRect{0, 0, 150, 150}, {{1500, 1500}, {10, 5}}, true),
              TPoints({{150, 0}, {1, 149}}));
    // Dividing by a width of 0 is impossible, so the result is an empty list, which callers must
    // expect. The designer's mapping does not use Size and still returns its point.
    pattern.Size = QPoint(0, 1500);
    EXPECT_TRUE(pattern.ScaleVertices(cell, {{0, 0}}, false).isEmpty()) << "an extent of 0 wide has no mapping";
    EXPECT_EQ(pattern.ScaleVertices(cell, {{0, 0}}, true).size(), 1);
}

TEST(PatternGraphicsGeometry, ExtentGrowsWithVerticesAndMovesUntilGetSize)
{
    TPatternLst pattern;
    auto *line = addGraphic<TPatLine>(pattern, {{-50, -20}});
    EXPECT_EQ(pattern.Size, QPoint(0, 0)) << "never below 0";
    // AddPoint() returns the index of the new vertex, here 1 for the second one.
    EXPECT_EQ(line->AddPoint({400, 300}), 1);
    addGraphic<TPatRect>(pattern, {{100, 100}, {200, 700}});
    EXPECT_EQ(pattern.Size, QPoint(400, 700));

    // The line's vertices become (-150, -220) and (300, 100), the rectangle's (0, -100) and (100,
    // 500). Size is only ever raised by a move, so it still holds the old maxima until GetSize()
    // measures again, finds (300, 500) and stores it.
    pattern.MoveItems(-100, -200);
    EXPECT_EQ(pattern.Size, QPoint(400, 700)) << "moving left and down keeps the old maximum";
    EXPECT_EQ(pattern.GetSize(), QPoint(300, 500));
    EXPECT_EQ(pattern.Size, QPoint(300, 500));
    line->Move(500, 0);
    EXPECT_EQ(pattern.Size, QPoint(800, 500));

    // A graphic without an owner has no extent to raise, yet adding points and moving must still
    // work.
    TPatCircle loose(nullptr);
    loose.AddPoint({5, 5});
    loose.Move(1, 1);
    // Without vertices there is no box, and each side is given as -1.
    const TRect none = TPatCircle(nullptr).BoundsRect();
    EXPECT_EQ((QList<int>{none.Left, none.Top, none.Right, none.Bottom}), (QList<int>{-1, -1, -1, -1}));
    // In pattern units Y points up, so Top is the larger Y: 100 against a Bottom of -220.
    const TRect b = line->BoundsRect();
    EXPECT_EQ((QList<int>{b.Left, b.Top, b.Right, b.Bottom}), (QList<int>{350, 100, 800, -220}));
    TPatternLst empty;
    EXPECT_EQ(empty.GetSize(), QPoint(0, 0));
}

TEST(PatternGraphicsGeometry, HitOnCirclesGivesHandles)
{
    TPatternLst pattern;
    auto *circle = addGraphic<TPatCircle>(pattern, {{100, 100}, {300, 200}});
    // Corners catch a click up to 10 units away on each axis, edge included: (90, 210) takes the
    // corner (100, 200), while (89, 210) misses. Handles run 1 for the first vertex, 2 for its X
    // with the second vertex's Y, 3 for the second vertex and 4 for the remaining corner. A click
    // elsewhere in the box, widened by the same 10 units, gives 0, and outside it -1.
    struct Case {
        int x, y, hit;
    } cases[] = {
        {90, 210, 2},  {89, 210, -1}, {90, 211, -1}, {90, 90, 1},   {310, 210, 3},  {310, 90, 4},
        {200, 150, 0}, {100, 150, 0}, {311, 150, -1}, {200, 89, -1}, {305, 205, 3}, {95, 150, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(circle->Hit(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(circle->SelectVtx, c.hit);
    }
    EXPECT_EQ(pattern.FindGraphic(200, 150), circle);
    EXPECT_EQ(pattern.FindGraphic(0, 0), nullptr);
    // The point lies outside the circle's box, which starts at 100, but within the reach of 10
    // units; 89 is one unit too far.
    EXPECT_TRUE(pattern.Inside(95, 95));
    EXPECT_FALSE(pattern.Inside(89, 95));
}

TEST(PatternGraphicsGeometry, HitOnLinesGivesVertices)
{
    TPatLine line(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(500, 500), QPoint(505, 505)})
        line.AddPoint(p);
    // Hit() counts vertices from 1, while SelectVtx holds the index from 0. A click in the widened
    // box but near no vertex gives 0 and -1, a miss gives -1 and -2. At (498, 510) both the second
    // and the third vertex are in reach, and the earlier one wins although the other is closer. At
    // (250, 10) the box alone decides, far from the line itself.
    struct Case {
        int x, y, hit, vtx;
    } cases[] = {
        {-10, 10, 1, 0}, {498, 510, 2, 1}, {515, 515, 3, 2}, {250, 10, 0, -1}, {-11, 0, -1, -2}, {0, 516, -1, -2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line.Hit(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(line.SelectVtx, c.vtx) << c.x << "," << c.y;
    }
}

TEST(PatternGraphicsGeometry, InsideRectOfSegments)
{
    TPatLine line(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(1000, 0), QPoint(1000, 1000), QPoint(2000, 2000)})
        line.AddPoint(p);
    // A rectangle without size stands for a click at one point.
    const auto at = [](int x, int y) { return TRect{x, y, x, y}; };
    // For a click, the first two rows fix the tolerance: 10 units off a segment 1000 long still
    // meets it and 11 does not. Points in line with a segment but past its end do not count, even
    // at -3, whereas a band that holds a vertex does.
    struct Case {
        TRect r;
        bool met;
    } cases[] = {
        {at(500, 10), true},           // 10 units off a 1000-unit segment
        {at(500, 11), false},          //
        {at(-20, 0), false},           // on the first segment's continuation
        {at(-3, 0), false},            //
        {at(1000, 500), true},         // on the vertical segment, between its ends in Y
        {at(1000, 1100), false},       // its continuation upwards
        {at(1500, 1500), true},        // on the diagonal
        {at(2001, 2001), false},       // the diagonal's continuation
        {{400, 50, 600, -50}, false},  // a band across a segment, holding no end and no corner on it
        {{400, 0, 600, -50}, true},    // a corner of the band on the horizontal segment
        {{400, 60, 600, 10}, false},   // a band above it
        {{-10, 10, 10, -10}, true},    // holds the first vertex
        {{1200, 1900, 1900, 1200}, false}, // inside the diagonal's box but off its ends and corners
    };
    for (const Case &c : cases)
        EXPECT_EQ(line.InsideRect(c.r), c.met) << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
}

TEST(PatternGraphicsGeometry, InsideRectStaysRightForLargeCoordinates)
{
    TPatLine line(nullptr);
    line.AddPoint({100000, 100000});
    line.AddPoint({116000, 150000});
    // Twice this triangle's area is 2^32 + 2704: in 32 bits it would wrap to a hit.
    EXPECT_FALSE(line.InsideRect(TRect{101827, 374145, 101827, 374145}));
    // The first point is the middle of the segment and lies exactly on it. The second is one unit
    // to the right, which already makes twice the triangle's area 1 * 50000. The tolerance goes by
    // area, so it is narrower in units on a long segment than on a short one.
    EXPECT_TRUE(line.InsideRect(TRect{108000, 125000, 108000, 125000}));
    EXPECT_FALSE(line.InsideRect(TRect{108001, 125000, 108001, 125000}));
}

TEST(PatternGraphicsGeometry, PolygonOutlineIncludesItsClosingSegment)
{
    TPatPoly poly(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(1000, 0), QPoint(1000, 1000)})
        poly.AddPoint(p);
    // The point lies on the segment from (1000, 1000) back to (0, 0). The line below has the same
    // three vertices but no such segment, so it is missed.
    EXPECT_TRUE(poly.InsideRect(TRect{500, 500, 500, 500}));
    TPatLine open(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(1000, 0), QPoint(1000, 1000)})
        open.AddPoint(p);
    EXPECT_FALSE(open.InsideRect(TRect{500, 500, 500, 500}));
}

TEST(PatternGraphicsGeometry, RectIntersectNeedsACornerInside)
{
    // Rectangles here have Top above Bottom, as Y points up.
    const TRect a{0, 100, 100, 0};
    struct Case {
        TRect b;
        bool met;
    } cases[] = {
        {{50, 150, 150, 50}, true},   // overlapping corners
        {{100, 200, 200, 100}, true}, // touching at a corner, edges included
        {{10, 90, 90, 10}, true},     // inside
        {{-50, 150, 200, -50}, true}, // around
        {{-50, 60, 150, 40}, false},  // a cross: no corner of either inside the other
        {{101, 50, 200, 40}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TBaseGraphic::RectIntersect(a, c.b), c.met) << c.b.Left << "," << c.b.Top;
        // Both argument orders are tried because the corner may belong to either rectangle: in the
        // third row the second one lies within the first, in the fourth it is the other way round.
        EXPECT_EQ(TBaseGraphic::RectIntersect(c.b, a), c.met);
    }
    TPatRect rect(nullptr);
    rect.AddPoint({0, 0});
    rect.AddPoint({100, 100});
    // A rectangle is met anywhere in its inside, not just near its outline, and there is no extra
    // reach: 101 is already out.
    EXPECT_TRUE(rect.InsideRect(TRect{50, 50, 50, 50}));
    EXPECT_FALSE(rect.InsideRect(TRect{101, 50, 101, 50}));
}

TEST(PatternGraphicsGeometry, ResizeMovesTheGrabbedHandleAndSnapsTowardsZero)
{
    // Handle 2 moves the first vertex's X and the second one's Y, and handle 4 the opposite pair.
    // Snapping cuts the moved coordinates down to a multiple of 100 towards zero: 100 + 49 gives
    // 100, 400 + 199 gives 500, and 100 - 249 = -149 gives -100, where rounding down would give
    // -200.
    struct Case {
        int handle, dx, dy;
        bool snap;
        TPoints after;
    } cases[] = {
        {1, 10, 20, false, {{110, 120}, {300, 400}}},
        {2, 10, 20, false, {{110, 100}, {300, 420}}},
        {3, 10, 20, false, {{100, 100}, {310, 420}}},
        {4, 10, 20, false, {{100, 120}, {310, 400}}},
        {2, 49, 199, true, {{100, 100}, {300, 500}}},
        {1, -249, -149, true, {{-100, 0}, {300, 400}}},
    };
    for (const Case &c : cases) {
        TPatternLst pattern;
        auto *circle = addGraphic<TPatCircle>(pattern, {{100, 100}, {300, 400}});
        circle->SelectVtx = c.handle;
        circle->Resize(c.dx, c.dy, c.snap);
        EXPECT_EQ(circle->VertexArray(), c.after) << "handle " << c.handle;
    }

    TPatternLst pattern;
    auto *circle = addGraphic<TPatCircle>(pattern, {{100, 100}, {300, 400}});
    circle->SelectVtx = 3;
    circle->Resize(1300, 0, false);
    EXPECT_EQ(pattern.Size, QPoint(1600, 400));
    // The left corner moves to X = 500, still left of 1600, so AdjustVertices() finds nothing to
    // reorder.
    circle->SelectVtx = 1;
    circle->Resize(400, 0, false);
    circle->AdjustVertices();
    EXPECT_EQ(circle->VertexArray(), TPoints({{500, 100}, {1600, 400}}));
    // This puts the first vertex past the second on both axes. Afterwards the smaller X and Y are
    // in the first vertex again, which the handle numbers depend on.
    circle->SetVertices(0, {2000, 900});
    circle->AdjustVertices();
    EXPECT_EQ(circle->VertexArray(), TPoints({{1600, 400}, {2000, 900}}));

    auto *line = addGraphic<TPatLine>(pattern, {{0, 0}, {100, 100}});
    // With no vertex selected, Resize() must leave a line as it is.
    line->SelectVtx = -1;
    line->Resize(50, 50, false);
    EXPECT_EQ(line->VertexArray(), TPoints({{0, 0}, {100, 100}}));
    // On a line SelectVtx is the index of the vertex to move. With snapping, 100 + 1950 = 2050
    // becomes 2000 and 100 - 260 = -160 becomes -100.
    line->SelectVtx = 1;
    line->Resize(1950, -260, true);
    EXPECT_EQ(line->VertexArray(), TPoints({{0, 0}, {2000, -100}}));
    // The line's Resize() raises X to 2000. Y is still 400 although the circle now reaches 900,
    // since SetVertices() and AdjustVertices() do not touch the extent.
    EXPECT_EQ(pattern.Size, QPoint(2000, 400));
}

TEST(PatternGraphicsGeometry, FindPointTakesTheNearestWithinReach)
{
    TPatLine line(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(10, 0), QPoint(10, 0), QPoint(30, 0)})
        line.AddPoint(p);
    EXPECT_EQ(line.FindPoint(9, 1, 5), 1) << "the first of two equal vertices";
    // The reach is inclusive: the distance to (30, 0) is the root of 4 * 4 + 3 * 3, exactly 5.
    EXPECT_EQ(line.FindPoint(26, 3, 5), 3);
    EXPECT_EQ(line.FindPoint(20, 6, 5), -1);
    EXPECT_EQ(TPatLine(nullptr).FindPoint(0, 0, 100), -1);
}

TEST(PatternGraphicsGeometry, CatmullSamplesHalvesToEvenAndCountsPoints)
{
    TPatLine line(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(100, 100), QPoint(200, 0)})
        line.AddPoint(p);
    const TPoints smooth = line.CalculateCatmull();
    // Each segment gives ten points and an open line adds its last vertex: 2 * 10 + 1.
    ASSERT_EQ(smooth.size(), 21);
    EXPECT_EQ(smooth[0], QPoint(0, 0));
    // y(t) = -100 t^3 + 100 t^2 + 100 t: 62.5 at t = 0.5.
    EXPECT_EQ(smooth[5], QPoint(50, 62));
    EXPECT_EQ(smooth[10], QPoint(100, 100));
    EXPECT_EQ(smooth[20], QPoint(200, 0));

    TPatLine straight(nullptr);
    straight.AddPoint({0, 0});
    straight.AddPoint({100, 50});
    // A missing neighbour is replaced by reflecting the next vertex through the end, here (-100,
    // -50) before the start. The four control points are then evenly spaced, and so are the
    // samples.
    TPoints expected;
    for (int k = 0; k <= 10; ++k)
        expected.append(QPoint(10 * k, 5 * k));
    EXPECT_EQ(straight.CalculateCatmull(), expected) << "reflected neighbours keep two vertices straight";

    TPatPoly poly(nullptr);
    for (const QPoint &p : {QPoint(0, 0), QPoint(100, 100), QPoint(200, 0)})
        poly.AddPoint(p);
    const TPoints closed = poly.CalculateCatmull();
    // Three segments of ten points. The closing segment leads back to the first vertex, which is
    // not repeated at the end.
    ASSERT_EQ(closed.size(), 30);
    EXPECT_EQ(closed.mid(0, 21), smooth) << "the open segments use the reflections at both ends";
}

// ---- Selection -----------------------------------------------------------------------

TEST(PatternGraphicsSelection, FindSelectionTakesWhatTheBandMeetsFrontFirst)
{
    TPatternLst pattern;
    // Later graphics lie in front of earlier ones, so the circle, added after the rectangle that
    // surrounds it, is found first.
    auto *back = addGraphic<TPatRect>(pattern, {{0, 0}, {500, 500}});
    auto *front = addGraphic<TPatCircle>(pattern, {{200, 200}, {300, 300}});
    auto *far = addGraphic<TPatLine>(pattern, {{1000, 1000}, {1200, 1000}});
    TPatternSelection select;

    // A click takes only the frontmost graphic met.
    EXPECT_EQ(pattern.FindSelection(TRect{250, 250, 250, 250}, select, false), 1);
    EXPECT_EQ(select.Items(0), front);
    EXPECT_TRUE(front->Selected());

    // A band given corner to corner the wrong way round is normalised.
    EXPECT_EQ(pattern.FindSelection(TRect{600, -10, -10, 600}, select, false), 2);
    EXPECT_EQ(select.Items(0), front);
    EXPECT_EQ(select.Items(1), back);
    EXPECT_FALSE(far->Selected());

    // Appending adds the new one and does not list a graphic twice.
    EXPECT_EQ(pattern.FindSelection(TRect{1100, 1000, 1100, 1000}, select, true), 3);
    // The circle was already selected, so the count, which covers the whole list and not just new
    // finds, stays at 3.
    EXPECT_EQ(pattern.FindSelection(TRect{250, 250, 250, 250}, select, true), 3);

    // Without Append the old selection is cleared first.
    EXPECT_EQ(pattern.FindSelection(TRect{1100, 1000, 1100, 1000}, select, false), 1);
    EXPECT_FALSE(front->Selected());
    EXPECT_FALSE(back->Selected());
    EXPECT_TRUE(far->Selected());
    // A click on nothing without Append still clears the list, which makes it a way to deselect.
    EXPECT_EQ(pattern.FindSelection(TRect{5000, 5000, 5000, 5000}, select, false), 0);
    EXPECT_EQ(pattern.Count(), 3) << "selection never takes graphics out of the pattern";
}

TEST(PatternGraphicsSelection, DeleteAndZOrderWorkOnTheOwner)
{
    TPatternLst pattern;
    auto *a = addGraphic<TPatRect>(pattern, {{0, 0}, {100, 100}});
    auto *b = addGraphic<TPatRect>(pattern, {{0, 0}, {200, 200}});
    auto *c = addGraphic<TPatRect>(pattern, {{0, 0}, {300, 300}});
    TPatternSelection select;
    select.Add(c);
    // True sends the graphic to the start of the owner's list, behind the others, and false to its
    // end, in front of them. The selection itself is just the means to name which graphics move.
    select.ChangeZOrder(true);
    EXPECT_EQ(pattern.Items(0), c);
    EXPECT_EQ(pattern.Items(2), b);
    select.ChangeZOrder(false);
    EXPECT_EQ(pattern.Items(2), c);

    select.Add(a);
    c->SetSelected(true);
    // The result counts the listed graphics, a as well as c, though SetSelected() was called on c
    // alone. Both leave the owner too, so the two pointers must not be used from here on.
    EXPECT_EQ(select.DeleteSelected(), 2);
    EXPECT_EQ(select.Count(), 0);
    ASSERT_EQ(pattern.Count(), 1);
    EXPECT_EQ(pattern.Items(0), b);

    select.Add(b);
    b->SetSelected(true);
    select.ClearAll();
    EXPECT_EQ(select.Count(), 0);
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(pattern.Count(), 1) << "a selection list does not free its graphics";
}

TEST(PatternGraphicsSelection, OptionsGoThroughTheRegisteredHook)
{
    TPatternLst pattern;
    auto *line = addGraphic<TPatLine>(pattern, {{0, 0}, {100, 0}});
    // With no hook registered Options() has nobody to ask and reports that nothing was changed.
    EXPECT_FALSE(line->Options(QPoint(5, 6), [] {})) << "no dialog headless";

    int repaints = 0;
    TBaseGraphic *seen = nullptr;
    QPoint seenAt;
    // The hook is kept outside the graphic and captures local variables by reference, so it has to
    // be removed before this test returns. Options() hands on the graphic, the point and the
    // repaint callback, and returns the hook's answer.
    SetGraphicOptionsHook([&](TBaseGraphic &graphic, QPoint pt, const std::function<void()> &repaint) {
        seen = &graphic;
        seenAt = pt;
        graphic.LineWidth = 5;
        repaint();
        return true;
    });
    EXPECT_TRUE(line->Options(QPoint(5, 6), [&] { ++repaints; }));
    SetGraphicOptionsHook(nullptr);
    EXPECT_EQ(seen, line);
    EXPECT_EQ(seenAt, QPoint(5, 6));
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(line->LineWidth, 5);
    EXPECT_FALSE(line->Options(QPoint(), nullptr));
}

// ---- Drawing ---------------------------------------------------------------------------

class PatternGraphicsDraw : public ::testing::Test {
protected:
    // The pattern takes a raw pointer to the canvas, so surface must be declared before pattern:
    // it is then built first and destroyed last.
    PatternGraphicsDraw() : surface(100, 100), pattern(surface.canvas.get())
    {
        pattern.Foreground = 0x0000FF; // red as stored (blue, green, red)
    }
    Surface surface;
    TPatternLst pattern;
    const QRgb red = qRgb(255, 0, 0);
};

TEST_F(PatternGraphicsDraw, CellRightIsItsWidthAndFillsUseTheForeground)
{
    auto *rect = addGraphic<TPatRect>(pattern, {{0, 0}, {1500, 1500}});
    rect->FillStyle = bsSolid;
    // The third number is a width, so the cell covers columns 10 to 59, while the fourth is the
    // bottom edge, so it covers rows 20 to 69. Reading the third as a right edge would end the
    // fill at column 49.
    pattern.Draw(TRect{10, 20, 50, 70}, false);
    const QImage &image = surface.Done();
    EXPECT_EQ(image.pixel(10, 20), red);
    EXPECT_EQ(image.pixel(59, 69), red);
    EXPECT_EQ(image.pixel(35, 45), red);
    EXPECT_EQ(image.pixel(60, 45), kWhite);
    EXPECT_EQ(image.pixel(35, 70), kWhite);
    EXPECT_EQ(image.pixel(9, 45), kWhite);
    EXPECT_EQ(image.pixel(35, 19), kWhite);
    EXPECT_EQ(test::CountInk(image), 50 * 50);
}

TEST_F(PatternGraphicsDraw, ClearFillLeavesTheInsideAndPenWidthScalesWithLineFactor)
{
    addGraphic<TPatRect>(pattern, {{0, 0}, {1500, 1500}});
    auto *line = addGraphic<TPatLine>(pattern, {{0, 750}, {1500, 750}});
    line->LineWidth = 2;
    pattern.LineFactor = 3;
    pattern.Draw(TRect{0, 0, 100, 100}, false);
    const QImage &image = surface.Done();
    // The rectangle kept its default clear style, so the image shows through inside its outline.
    EXPECT_EQ(image.pixel(20, 20), kWhite);
    int thick = 0;
    for (int y = 0; y < 100; ++y)
        thick += image.pixel(30, y) == red;
    // The line is 6 pixels wide; the rectangle's outline adds its own pixels at
    // the top and bottom of the column.
    int lineRows = 0;
    // The line lies at row 50, half of the cell's height. Rows 30 to 69 hold it completely and
    // leave out the outline, so the count is the pen width alone: LineWidth 2 times LineFactor 3.
    for (int y = 30; y < 70; ++y)
        lineRows += image.pixel(30, y) == red;
    EXPECT_EQ(lineRows, 6);
    EXPECT_GT(thick, lineRows);
}

TEST_F(PatternGraphicsDraw, SmallCircleSetsOnePixelAtItsFirstCorner)
{
    // Setting the extent by hand fixes the scale at 100 units a pixel; the smaller vertices added
    // below cannot lower it.
    pattern.Size = QPoint(1500, 1500);
    auto *circle = pattern.AddNew<TPatCircle>(&pattern);
    circle->AddPoint({300, 300});
    circle->AddPoint({400, 1200});
    circle->FillStyle = bsSolid;
    // 100 units are 1 pixel wide in a 15-pixel cell.
    pattern.Draw(TRect{5, 5, 15, 20}, false);
    // The circle would be 1 pixel wide and 9 high, and the narrow side is enough to reduce it to a
    // dot. Its first vertex lands at 5 + 3 = 8 and 20 - 3 = 17.
    const QImage &image = surface.Done();
    EXPECT_EQ(test::CountInk(image), 1);
    EXPECT_EQ(image.pixel(8, 17), red);
}

TEST_F(PatternGraphicsDraw, LargeCircleIsAnEllipseInItsCorners)
{
    auto *circle = addGraphic<TPatCircle>(pattern, {{0, 0}, {1500, 1500}});
    circle->FillStyle = bsSolid;
    pattern.Draw(TRect{0, 0, 60, 60}, false);
    const QImage &image = surface.Done();
    EXPECT_EQ(image.pixel(30, 30), red);
    // The corner of the box stays white, which tells an ellipse from a filled rectangle.
    EXPECT_EQ(image.pixel(1, 1), kWhite);
    EXPECT_EQ(image.pixel(30, 61), kWhite);
}

TEST_F(PatternGraphicsDraw, TwoVertexSmoothedShapesDrawAsStraightLines)
{
    for (bool polygon : {false, true}) {
        Surface plain(100, 100), smooth(100, 100);
        for (Surface *s : {&plain, &smooth}) {
            TPatternLst p(s->canvas.get());
            TPatLine *g = polygon ? p.AddNew<TPatPoly>(&p) : p.AddNew<TPatLine>(&p);
            g->AddPoint({0, 0});
            g->AddPoint({1500, 700});
            // Both surfaces get the same shape and differ in smoothing alone. Two vertices give a
            // straight curve, so the images must agree pixel by pixel.
            g->CatMull = s == &smooth;
            p.Draw(TRect{0, 0, 90, 90}, false);
        }
        const QImage &a = plain.Done();
        // Guards against two blank images comparing equal: the line spans the 90-pixel cell.
        EXPECT_GT(test::CountInk(a), 80);
        EXPECT_EQ(a, smooth.Done()) << (polygon ? "polygon" : "line");
    }
}

TEST_F(PatternGraphicsDraw, SmoothedLineFollowsTheCurve)
{
    auto *line = addGraphic<TPatLine>(pattern, {{0, 0}, {750, 1500}, {1500, 0}});
    line->CatMull = true;
    pattern.Draw(TRect{0, 0, 100, 100}, false);
    const QImage &image = surface.Done();
    // A polyline through the vertices would pass x = 25 at y = 50; the curve bulges
    // outwards above it.
    int top = -1;
    // Finds the topmost red pixel in the column. Halfway along the first segment the curve reaches
    // 0.625 of the height, about row 37, which is why the limit of 45 separates it from the
    // straight line's row 50.
    for (int y = 0; y < 100 && top < 0; ++y)
        if (image.pixel(25, y) == red)
            top = y;
    EXPECT_GE(top, 0);
    EXPECT_LT(top, 45);
}

TEST_F(PatternGraphicsDraw, SmoothedPolygonUsesTheSharedBufferAndGrowsIt)
{
    QTemporaryDir dir;
    // The log's run state is shared, so it is reset before the status window opens its own log and
    // again at the end, leaving nothing for later tests.
    TLogFile::ResetRunState();
    const QString logPath = dir.filePath(QStringLiteral("log.txt"));
    CreateStatusWindow(test::FixturePath(QStringLiteral("zaruro/dunm.err")), logPath);

    // An earlier drawing may have enlarged the buffer; freeing it returns the capacity to its
    // starting value.
    FreePatternPolygonBuffer();
    auto *poly = addGraphic<TPatPoly>(pattern, {{0, 0}, {1500, 0}, {750, 1500}});
    poly->CatMull = true;
    poly->FillStyle = bsSolid;
    pattern.Draw(TRect{0, 0, 100, 100}, false);
    // A closed curve uses 11 * n - 1 points: 32 for 3 vertices and 549 for 50, which is also the
    // starting capacity.
    EXPECT_EQ(poly->SegCnt.load(), 32);
    EXPECT_EQ(PatternPolygonBufferCapacity(), 549);

    const auto polygonOf = [&](int n) {
        // The polygon has the pattern as its owner, for the canvas and the scale, but is not in
        // the pattern's list, so the unique_ptr holds it. Its vertices zigzag between Y = 0 and
        // 1500.
        auto g = std::make_unique<TPatPoly>(&pattern);
        for (int i = 0; i < n; ++i)
            g->AddPoint({i * 1500 / n, (i % 2) * 1500});
        g->CatMull = true;
        return g;
    };
    std::unique_ptr<TPatPoly> fifty = polygonOf(50);
    fifty->Draw(TRect{0, 0, 100, 100}, false);
    EXPECT_EQ(fifty->SegCnt.load(), 549);
    EXPECT_EQ(PatternPolygonBufferCapacity(), 549) << "50 vertices fit exactly";
    std::unique_ptr<TPatPoly> more = polygonOf(51);
    more->Draw(TRect{0, 0, 100, 100}, false);
    EXPECT_EQ(more->SegCnt.load(), 560);
    // 51 vertices need 560 points, more than 549, so the buffer grows to the need plus 500. The
    // reserve keeps slightly larger polygons from growing it again at once.
    EXPECT_EQ(PatternPolygonBufferCapacity(), 1060);
    fifty->Draw(TRect{0, 0, 100, 100}, false);
    EXPECT_EQ(PatternPolygonBufferCapacity(), 1060) << "the buffer never shrinks";
    // The window is closed before the log is read back below.
    FreeStatusWindow();
    TLogFile::ResetRunState();

    const QString log = QString::fromUtf8(test::ReadBytes(logPath));
    EXPECT_EQ(log.count(QStringLiteral("Pattern polygon smoothing capacity increased to 1060.")), 1) << log.toStdString();

    // Without a status window the drawing goes on and nothing is logged.
    std::unique_ptr<TPatPoly> larger(polygonOf(200));
    larger->Draw(TRect{0, 0, 100, 100}, false);
    EXPECT_EQ(PatternPolygonBufferCapacity(), 11 * 200 - 1 + 500);
    FreePatternPolygonBuffer();
    EXPECT_EQ(PatternPolygonBufferCapacity(), 549);

    const QImage &image = surface.Done();
    EXPECT_EQ(image.pixel(50, 60), red) << "the smoothed triangle is filled";
}

TEST_F(PatternGraphicsDraw, SelectionMarksOnlyInTheDesigner)
{
    auto *rect = addGraphic<TPatRect>(pattern, {{300, 300}, {1200, 1200}});
    rect->SetSelected(true);
    // Blue for the outline, because the marks are red whatever the foreground is; a red outline
    // could not be told from them.
    pattern.Foreground = 0xFF0000; // blue
    pattern.Draw(TRect{0, 0, 100, 100}, false);
    // Read straight from the image without Done(), since the canvas is still needed for the second
    // drawing.
    EXPECT_NE(surface.image.pixel(20, 80), red);
    pattern.Draw(TRect{0, 0, 100, 100}, true);
    const QImage &image = surface.Done();
    // Corners at 20 and 80; marks span 4 pixels either side, right and bottom out.
    for (const QPoint &c : {QPoint(20, 80), QPoint(20, 20), QPoint(80, 20), QPoint(80, 80)}) {
        EXPECT_EQ(image.pixel(c.x() - 4, c.y() - 4), red) << c.x() << "," << c.y();
        EXPECT_EQ(image.pixel(c.x() + 3, c.y() + 3), red);
        EXPECT_NE(image.pixel(c.x() + 4, c.y()), red);
    }
}

TEST_F(PatternGraphicsDraw, NothingToDrawDrawsNothing)
{
    // A fixed extent gives a valid mapping, so the single vertices alone are the reason that
    // nothing appears, not a size of 0.
    pattern.Size = QPoint(1500, 1500);
    addGraphic<TPatLine>(pattern, {{0, 0}});
    addGraphic<TPatPoly>(pattern, {{0, 0}});
    addGraphic<TPatCircle>(pattern, {{0, 0}});
    pattern.Draw(TRect{0, 0, 100, 100}, false);

    // Graphics all on X = 0 give a pattern 0 wide, which has no cell mapping.
    TPatternLst thin(surface.canvas.get());
    addGraphic<TPatLine>(thin, {{0, 0}, {0, 1500}});
    addGraphic<TPatRect>(thin, {{0, 0}, {0, 1500}});
    thin.Draw(TRect{0, 0, 100, 100}, false);

    // This pattern has no canvas, and Draw() must return without using one.
    TPatternLst noCanvas;
    addGraphic<TPatRect>(noCanvas, {{0, 0}, {10, 10}});
    noCanvas.Draw(TRect{0, 0, 100, 100}, false);
    EXPECT_EQ(test::CountInk(surface.Done()), 0);
}

} // namespace
} // namespace wm
