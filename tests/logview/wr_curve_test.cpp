// The compiled curve column drawn through the page renderer: scales, wraps, gaps,
// markers, scale tables, scale labels, its stream form and its guards against
// scales and files that cannot be drawn.
#include "compile/wr_curve.h"

#include "compile/wr_histogram.h"
#include "compile/wr_reader_writer.h"

#include "allocation_probe.h"
#include "wr_column_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>

using namespace wm;
using namespace wm::test;

namespace {

// The pen colour as the curve takes it, red in the low byte. kRed below is the same colour in Qt's
// order, and that is what pixels are compared with.
constexpr TColor kRedPen = 0x0000FF; // $00BBGGRR
constexpr QRgb kRed = 0xFF0000;
// The same number as kRed, but read as a TColor its high byte is blue, so on the sheet it matches
// kBlue.
constexpr TColor kBlueColor = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;
// Records with this value count as missing. Whether the line breaks there or runs past them
// depends on BreakCurve.
constexpr double kMissing = -1e27;

// A linear 0..100 curve on the test column, minimum at the left, a thin red line.
TWRCurve *addCurve(TWRBaseList &log, const QByteArray &data)
{
    // The log keeps the curve and callers get a plain pointer to it, so a test sets everything it
    // needs before moving the log into RenderSheet.
    auto *curve = log.AddNew<TWRCurve>();
    curve->SetBoundRect(kColumnUnits);
    curve->Linear = true;
    curve->LeftMin = true;
    curve->MinVal = 0;
    curve->MaxVal = 100;
    curve->ScaleStyle = ssManual;
    // At a width of 1 a steady value inks a single pixel in each row, which the tests that count
    // ink rely on.
    curve->Pen = TldPen{psSolid, kRedPen, 1, 0.0};
    curve->Data = data;
    return curve;
}

// The column x of a fraction of the scale at 96 DPI.
int at96(double fraction) { return kLeft96 + int(fraction * (kRight96 - kLeft96)); }

// The fixture adds nothing of its own. The messages_ member that the last test looks at comes from
// ColumnLogTest.
class WRCurveTest : public ColumnLogTest {};

// ---- Scales and wraps ------------------------------------------------------------------

struct WrapCase {
    const char *name;
    // The WrapStyle number: 0 lets the line leave the column, 1 holds it at the edge, 2 wraps by
    // the width of the scale, 3 widens the scale tenfold.
    int wrap;
    double value;
    int x; // where a steady value is drawn, 96 DPI
};

TEST_F(WRCurveTest, SteadyValuesLandWhereTheirWrapStylePutsThem)
{
    // On the 0..100 scale, style 2 takes 250 down by two widths to 50, half the column. Style 3
    // widens instead: 250 is a quarter of 0..1000, and -50 on -900..100 lies at (-50 + 900) / 1000
    // = 0.85.
    const WrapCase cases[] = {
        {"wrap: 250 at 50 %", 2, 250, at96(0.5)},
        {"wrap 10x: 250 on 0..1000", 3, 250, at96(0.25)},
        {"wrap 10x: -50 on -900..100", 3, -50, at96(0.85)},
        {"truncate: 150 on the maximum edge", 1, 150, kRight96},
        {"truncate: -20 on the minimum edge", 1, -20, kLeft96},
        {"none: 150 beyond the column", 0, 150, at96(1.5)},
    };
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog();
        addCurve(*log, PointRecords({{5, c.value}, {35, c.value}}))->WrapStyle = quint8(c.wrap);
        TSheet sheet = RenderSheet(std::move(log));
        ASSERT_FALSE(sheet.image.isNull());
        // Depth 20 lies midway between the two records, so the row shows the steady line and not
        // one of its ends.
        const int y = sheet.Row(20);
        EXPECT_EQ(sheet.At(c.x, y), kRed);
        // The rectangle is half open, so this is one whole row. A count of exactly 1 also rules
        // out a second copy of the line, for instance at the opposite edge.
        EXPECT_EQ(sheet.Inked(0, sheet.image.width(), y, y + 1), 1);
    }
}

// One record lies inside the scale and the next beyond its maximum, so the wrap happens between
// them. The line must be drawn as two separate pieces, one ending at the right edge and one
// starting at the left.
TEST_F(WRCurveTest, WrapLeavesByTheMaximumEdgeAndComesBackAtTheMinimumEdge)
{
    auto log = MakeColumnLog();
    addCurve(*log, PointRecords({{20, 90}, {30, 110}}))->WrapStyle = 2;
    TSheet sheet = RenderSheet(std::move(log));
    const int y20 = sheet.Row(20);
    const int y30 = sheet.Row(30);

    // 90 runs on to the maximum edge, next to 110's row.
    EXPECT_EQ(sheet.At(at96(0.9), y20), kRed);
    // Straight interpolation would cross 100 at depth 25. The line is instead stretched over the
    // whole step and meets the edge in the row just above depth 30. The few columns of tolerance
    // allow for its slope.
    EXPECT_GT(sheet.Count(kRed, kRight96 - 3, kRight96 + 1, y30 - 1, y30), 0);
    EXPECT_EQ(sheet.Inked(kRight96 + 1, sheet.image.width(), y20, y30 + 1), 0);
    // 110 comes back from the minimum edge to 10 % of the column.
    EXPECT_EQ(sheet.Count(kRed, kLeft96, at96(0.1), y30, y30 + 1), at96(0.1) - kLeft96);
    // The piece that comes back leaves out its end pixel, so the count above is exactly at96(0.1)
    // - kLeft96.
    EXPECT_EQ(sheet.At(at96(0.1), y30), 0xFFFFFFu);
    // Nothing joins the two edges.
    EXPECT_EQ(sheet.Inked(at96(0.1) + 1, kRight96 - 5, y30, y30 + 1), 0);
    // Between the two records the ink stays right of 85 %, as the line only climbs from 90 to the
    // edge. Any stroke across the column would show here.
    EXPECT_EQ(sheet.Inked(kLeft96, at96(0.85), y20 + 1, y30), 0);
}

TEST_F(WRCurveTest, AMissingValueBreaksTheLineOnlyWithBreakCurveInEveryWrapStyle)
{
    // The values 20 and 80 lie inside the scale, so the wrap styles must not move them, and the
    // same positions hold for all four.
    for (int wrap = 0; wrap <= 3; ++wrap) {
        for (bool breakCurve : {false, true}) {
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << " break " << breakCurve);
            auto log = MakeColumnLog();
            // The equal pairs at 0..10 and 30..40 give upright runs to sample on both sides of the
            // gap. A line bridging it is at 20 + 60 * (20 - 10) / (30 - 10) = 50 at depth 20.
            TWRCurve *curve = addCurve(*log, PointRecords({{0, 20}, {10, 20}, {20, kMissing}, {30, 80}, {40, 80}}));
            curve->WrapStyle = quint8(wrap);
            curve->BreakCurve = breakCurve;
            TSheet sheet = RenderSheet(std::move(log));
            const int y20 = sheet.Row(20);
            EXPECT_EQ(sheet.At(at96(0.2), sheet.Row(5)), kRed);
            EXPECT_EQ(sheet.At(at96(0.8), sheet.Row(35)), kRed);
            // Off, the line from 20 at depth 10 to 80 at depth 30 passes the middle.
            EXPECT_EQ(sheet.Count(kRed, at96(0.5) - 3, at96(0.5) + 4, y20, y20 + 1) > 0, !breakCurve);
            // The rows just inside the gap, clear of both upright runs, are blank exactly when the
            // curve is told to break.
            EXPECT_EQ(sheet.Inked(at96(0.2) + 2, at96(0.8) - 2, sheet.Row(11), sheet.Row(29)) == 0, breakCurve);
        }
    }
}

TEST_F(WRCurveTest, MarkersAreSquaresSizedByTheColumnAndCentredOnThePoints)
{
    auto log = MakeColumnLog();
    TWRCurve *curve = addCurve(*log, PointRecords({{20, 50}, {30, 50}}));
    curve->Style = 2;
    // On this column at 96 DPI a size of 10 gives a square with a side of 20 pixels, not 10.
    curve->Symbol_size = 10;
    curve->Symbol_num = csSqSolid;
    curve->Symbol_color = kBlueColor;
    TSheet sheet = RenderSheet(std::move(log));
    const int x = at96(0.5);
    for (double depth : {20.0, 30.0}) {
        const int y = sheet.Row(depth);
        // The window of 30 by 30 pixels is larger than the marker, so a count of 400 means that
        // the square is full and that no blue lies around it.
        EXPECT_EQ(sheet.Count(kBlue, x - 15, x + 15, y - 15, y + 15), 20 * 20);
        // An even side has no middle pixel: the square covers x - 10 to x + 9, which is why the
        // white neighbours tested below are x + 10 and x - 11.
        EXPECT_EQ(sheet.At(x - 10, y - 10), kBlue);
        EXPECT_EQ(sheet.At(x + 9, y + 9), kBlue);
        EXPECT_EQ(sheet.At(x + 10, y), 0xFFFFFFu);
        EXPECT_EQ(sheet.At(x - 11, y), 0xFFFFFFu);
    }
    // Markers only: no line between them.
    EXPECT_EQ(sheet.Inked(x - 2, x + 3, sheet.Row(20) + 11, sheet.Row(30) - 11), 0);
}

// ---- Scale tables and labels -------------------------------------------------------------

TEST_F(WRCurveTest, AScaleTableGapUsesTheManualScaleAndTheCurveBreaksWhereTheEntryChanges)
{
    // A steady 100 is tested unwrapped and truncated. It never exceeds a scale used here, so both
    // styles must give the same picture.
    for (int wrap : {0, 1}) {
        SCOPED_TRACE(wrap);
        auto log = MakeColumnLog();
        // With a record every 5 units, each stretch of the table, and the gap too, has points of
        // its own. Only the scale moves the line, as the value stays the same.
        TWRCurve *curve =
            addCurve(*log, PointRecords({{0, 100}, {5, 100}, {10, 100}, {15, 100}, {20, 100}, {25, 100}, {30, 100}}));
        curve->WrapStyle = quint8(wrap);
        curve->ScaleStyle = ssTable;
        // Each entry holds a depth range and then its minimum and maximum. Depths 10 to 20 belong
        // to neither entry. The value 100 is therefore drawn at 100/200, then 100/100 on
        // MinVal..MaxVal, then 100/400 of the column.
        curve->UserScale = ScaleRecords({{0, 10, 0, 200}, {20, 100, 0, 400}});
        TSheet sheet = RenderSheet(std::move(log));

        EXPECT_EQ(sheet.At(at96(0.5), sheet.Row(3)), kRed); // 0..200
        EXPECT_EQ(sheet.At(kRight96, sheet.Row(13)), kRed); // MinVal..MaxVal in the gap
        EXPECT_EQ(sheet.At(at96(0.25), sheet.Row(27)), kRed); // 0..400
        // No line crosses the column where the entry changes.
        EXPECT_EQ(sheet.Inked(at96(0.5) + 2, kRight96 - 1, sheet.Row(6), sheet.Row(10)), 0);
        // A joined line would slant from the right edge at depth 15 to a quarter of the column at
        // depth 20, straight through this area.
        EXPECT_EQ(sheet.Inked(at96(0.25) + 2, kRight96 - 1, sheet.Row(16), sheet.Row(20)), 0);
    }
}

TEST_F(WRCurveTest, ScaleLabelLinesStartOneIntervalBelowALogStartingOnTheOffset)
{
    struct Case {
        double offset;
        double firstLine;
    };
    // With offset 0 a line would fall on the very start of the log. It is left out and the first
    // one is at 0 + 10. With offset 5 the first line is at 5 itself.
    for (const Case c : {Case{0, 10}, Case{5, 5}}) {
        SCOPED_TRACE(c.offset);
        auto log = MakeColumnLog();
        // The curve has no records, so any ink found near the left edge comes from the labels and
        // not from the line.
        TWRCurve *curve = addCurve(*log, QByteArray());
        curve->Legend.enabled = true;
        curve->Legend.depth_interval = 10;
        curve->Legend.offset = c.offset;
        curve->Legend.on_change = false;
        curve->Legend.labels = 2;
        // Turned labels run down from their line, so one on the body top would show.
        curve->Legend.angle = 1;
        curve->Legend.Transparency = true;
        curve->Legend.font.Height = -12;
        TSheet sheet = RenderSheet(std::move(log));
        // Counts ink in the four rows just below the depth's row, near the left edge. The row
        // itself is left out.
        const auto labelInk = [&](double depth) {
            const int y = sheet.Row(depth);
            return sheet.Inked(kLeft96, kLeft96 + 25, y + 1, y + 5);
        };
        EXPECT_EQ(labelInk(0), 0);
        EXPECT_GT(labelInk(c.firstLine), 0);
        EXPECT_GT(labelInk(c.firstLine + 10), 0);
        // Halfway between two lines there must be nothing, which shows that the spacing is 10 and
        // not a fraction of it.
        EXPECT_EQ(labelInk(c.firstLine + 5), 0);
    }
}

// Scale labels on one line at depth 45 and nowhere else on the page.
void labelLineAt45(TWRCurve &curve, int labels)
{
    curve.Legend.enabled = true;
    // The next line would be at 1045 and the one before at -955, both off the page, so the offset
    // alone places the single line.
    curve.Legend.depth_interval = 1000;
    curve.Legend.offset = 45;
    curve.Legend.on_change = false;
    curve.Legend.labels = labels;
    curve.Legend.font.Name = QStringLiteral("Liberation Sans");
    curve.Legend.font.Height = -12;
}

// A page-sized device that keeps nothing but the number of texts drawn on it.
class TTextCounter : public QPaintDevice {
public:
    explicit TTextCounter(QSize size) : size_(size) {}
    ~TTextCounter() override = default;
    QPaintEngine *paintEngine() const override { return &engine_; }
    int Texts() const { return engine_.texts; }

protected:
    // QPainter and font scaling ask for these values. The millimetres are pixels * 25.4 / 96 in
    // whole numbers, so 960 pixels give 254 mm, in keeping with the 96 DPI returned for the
    // resolutions.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 96; // the resolutions
        }
    }

private:
    // Claims every feature so that QPainter hands its calls straight over and does not emulate
    // them. Everything but text is then swallowed by empty bodies.
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        // Has to return true: QPainter does not become active on an engine whose begin fails, and
        // no text would ever be counted.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        // The base class breaks lines, points and ellipses down into paths and polygons, so these
        // empty overrides take care of those as well.
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override { ++texts; }
        Type type() const override { return User; }
        int texts = 0;
    };
    QSize size_;
    // Mutable because QPaintDevice declares paintEngine() const, yet it must return an engine that
    // can be changed. The count lives in here between painting and Texts().
    mutable Engine engine_;
};

// The label count comes from the log and may be any int, so the work must be bounded by the width
// of the column. This is checked three ways: by ink at both ends, by the largest allocation, and
// by the number of texts.
TEST_F(WRCurveTest, AHugeLabelCountDrawsAtMostOneLabelPerPixelOfTheColumn)
{
    auto log = MakeColumnLog();
    labelLineAt45(*addCurve(*log, QByteArray()), 2000000000);
    TSheet sheet = RenderSheet(std::move(log));
    ASSERT_FALSE(sheet.image.isNull());
    const int y = sheet.Row(45);
    EXPECT_GT(sheet.Inked(kLeft96, kLeft96 + 30, y - 20, y), 0);
    EXPECT_GT(sheet.Inked(kRight96 - 30, kRight96, y - 20, y), 0);

    // The same page once more, counting the labels.
    TTextCounter counter(sheet.image.size());
    {
        TAllocationProbe probe;
        QPainter painter(&counter);
        TCanvas canvas(painter);
        TWRDraw &draw = sheet.renderer->Context();
        draw.SetCanvas(&canvas);
        sheet.renderer->DrawPage(draw);
        // The context belongs to the sheet and outlives the canvas, so it must let go of the
        // pointer before the canvas is destroyed.
        draw.SetCanvas(nullptr);
        if (TAllocationProbe::Available()) {
            // The limit is 1 MiB for the largest allocation. An array with even one byte per
            // requested label would need about 2 GB.
            EXPECT_LT(probe.Largest(), std::size_t(1) << 20);
        }
    }
    // More than two texts means that labels are also drawn between the two ends. The limit below
    // is the column's width in pixels.
    EXPECT_GT(counter.Texts(), 2);
    EXPECT_LE(counter.Texts(), kRight96 - kLeft96);
}

TEST_F(WRCurveTest, NeighbouringColumnsKeepTheirEndLabelsApart)
{
    // The right column starts on the very unit where the left one ends, so the last label of one
    // and the first label of the other meet at a shared edge.
    constexpr TRect kRightUnits{kColumnUnits.Right, kColumnUnits.Top, kColumnUnits.Right + 2083, kColumnUnits.Bottom};
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        auto log = MakeColumnLog();
        TWRCurve *gamma = addCurve(*log, QByteArray());
        gamma->MaxVal = 150;
        TWRCurve *resistivity = addCurve(*log, QByteArray());
        resistivity->SetBoundRect(kRightUnits);
        resistivity->Linear = false;
        resistivity->MinVal = 1;
        resistivity->MaxVal = 1000;
        for (TWRCurve *curve : {gamma, resistivity}) {
            // The borders put edge lines beside the labels, which is why the measurement below has
            // to tell label ink from line ink.
            curve->Border = true;
            labelLineAt45(*curve, 4);
        }
        // Copied before the log is moved away, so that the measurement needs nothing from the
        // curve afterwards.
        const TCanvasFont font = gamma->Legend.font;
        TSheet sheet = RenderSheet(std::move(log), dpi);
        ASSERT_FALSE(sheet.image.isNull());

        // The width of a "0" and the height of a line in the legend's font at this resolution.
        TWRDraw &draw = sheet.renderer->Context();
        // Used for measuring only and never looked at. The context needs a canvas before it can
        // set the font at the sheet's resolution, and the text sizes are then read from that
        // canvas.
        QImage scratch(8, 8, QImage::Format_RGB32);
        QPainter painter(&scratch);
        TCanvas canvas(painter);
        draw.SetCanvas(&canvas);
        draw.SetFont(font, false);
        const int digit = canvas.TextWidth(QStringLiteral("0"));
        const int height = canvas.TextHeight(QStringLiteral("0"));
        draw.SetCanvas(nullptr);
        // The logarithmic checks below want the first ink at least 2 and less than one digit from
        // the edge, which no pixel can satisfy unless a digit is at least 3 wide.
        ASSERT_GT(digit, 2);

        // Label ink: columns inked above the line but not in rows as tall below
        // it, where only the edge lines run.
        const int y = sheet.Row(45);
        const auto labelled = [&](int x) {
            return sheet.Inked(x, x + 1, y - height, y) > 0 && sheet.Inked(x, x + 1, y + 2, y + 2 + height) == 0;
        };
        struct Ink {
            // The pair starts out as an empty range, so first stays INT_MAX when no label is
            // found. The assertions below test for that before any distance is worked out.
            int first = INT_MAX, last = INT_MIN;
        };
        const auto inkOf = [&](const TRect &units, int &left, int &right) {
            // UnitsToPixels counts from the page's left edge. Adding CurrPageRect.Left turns the
            // result into an x on the image.
            left = draw.UnitsToPixels(units.Left) + draw.CurrPageRect.Left;
            right = draw.UnitsToPixels(units.Right) + draw.CurrPageRect.Left;
            Ink ink;
            for (int x = left; x <= right; ++x) {
                if (labelled(x)) {
                    ink.first = std::min(ink.first, x);
                    ink.last = std::max(ink.last, x);
                }
            }
            return ink;
        };
        int gammaLeft = 0, gammaRight = 0, resLeft = 0, resRight = 0;
        const Ink gammaInk = inkOf(kColumnUnits, gammaLeft, gammaRight);
        const Ink resInk = inkOf(kRightUnits, resLeft, resRight);
        // Rounding units to pixels could set the two edges apart, and the distances between the
        // labels would then not be measured around one edge.
        ASSERT_EQ(gammaRight, resLeft) << "the columns share an edge";
        ASSERT_NE(gammaInk.first, INT_MAX);
        ASSERT_NE(resInk.first, INT_MAX);
        // The "150" of the left column and the "1" of the right one stay apart.
        EXPECT_GE(resInk.first - gammaInk.last - 1, digit);
        // The linear end labels keep a digit of blank from their column's edges,
        // and run across it.
        EXPECT_GE(gammaInk.first - gammaLeft - 1, digit);
        // Taking off 1 counts the blank pixels strictly between edge and ink: ink ending at 90
        // beside an edge at 100 leaves 9.
        EXPECT_GE(gammaRight - gammaInk.last - 1, digit);
        // The upper limits keep the labels from passing the test simply by being pushed far into
        // the column.
        EXPECT_LT(gammaInk.first - gammaLeft, 2 * digit);
        EXPECT_LT(gammaRight - gammaInk.last, 2 * digit);
        // The logarithmic labels run from a pixel inside the left edge (beside
        // the edge line) to the right edge, inside it.
        EXPECT_GT(resInk.first, resLeft + 1);
        EXPECT_LT(resInk.first - resLeft, digit);
        EXPECT_LT(resInk.last, resRight);
        EXPECT_LT(resRight - resInk.last, digit);
    }
}

// ---- Stream ---------------------------------------------------------------------------

TEST_F(WRCurveTest, TablesAreStoredAsCountedBlocksWithTheColourTableRightAfterTheScale)
{
    // A scale record is 32 bytes and a colour record 24, so two of each give the counts 0x40 and
    // 0x30 expected below. The stream counts bytes, not records.
    const QByteArray scale = ScaleRecords({{0, 10, 0, 200}, {20, 100, 0, 400}});
    const QByteArray colors = ColorRecords({{0, 50, 0x00FF00}, {50, 100, 0x0000FF}});
    struct Case {
        QByteArray userScale, colorTable;
    };
    for (const Case &c : {Case{scale, colors}, Case{scale, {}}, Case{{}, colors}, Case{{}, {}}}) {
        SCOPED_TRACE(testing::Message() << c.userScale.size() << " " << c.colorTable.size());
        TWRCurve curve;
        curve.ScaleStyle = ssTable;
        curve.UserScale = c.userScale;
        curve.ColorTable = c.colorTable;
        const QByteArray bytes = ObjectBytes(curve);
        // wrScaleStyle 77, vaInt8 2, ssTable 2: then the blocks, then wrHorzGrid 78.
        const qsizetype scaleStyle = bytes.indexOf(QByteArray::fromHex("4d0202"));
        ASSERT_GE(scaleStyle, 0);
        QByteArray expected;
        // An empty table writes nothing at all, not even a zero count, so with both empty tag 78
        // follows the scale style directly.
        if (!c.userScale.isEmpty())
            expected += QByteArray::fromHex("6f0240") + c.userScale;
        if (!c.colorTable.isEmpty())
            expected += QByteArray::fromHex("cb0230") + c.colorTable;
        expected += char(78);
        EXPECT_EQ(bytes.mid(scaleStyle + 3, expected.size()).toHex(), expected.toHex());

        TWRCurve loaded;
        ASSERT_TRUE(LoadObject(loaded, bytes + char(14)));
        EXPECT_EQ(loaded.UserScale, c.userScale);
        EXPECT_EQ(loaded.ColorTable, c.colorTable);
        // Writing the loaded curve again must give the same bytes, which also covers the
        // properties that are not compared one by one.
        EXPECT_EQ(ObjectBytes(loaded), bytes);
    }
}

TEST_F(WRCurveTest, OlderFilesGiveTheFillColouringAsABoolean)
{
    TWRCurve curve;
    // The stored style is csTable, which neither case expects. The boolean appended after it must
    // therefore overwrite the style already read.
    curve.ColorStyle = csTable;
    const QByteArray bytes = ObjectBytes(curve);
    // 9 is vaTrue and 8 is vaFalse, so the value type itself carries the answer and no payload
    // follows.
    for (const auto &[value, style] : {std::pair{char(9), csVariable}, std::pair{char(8), csSingle}}) {
        TWRCurve loaded;
        ASSERT_TRUE(LoadObject(loaded, bytes + char(73) + value + char(14)));
        EXPECT_EQ(loaded.ColorStyle, style);
    }
}

TEST_F(WRCurveTest, ATableCountBeyondTheStreamOrBelowZeroFailsTheObject)
{
    TWRCurve curve;
    // Four records: the count takes the two-byte form.
    curve.UserScale = ScaleRecords({{0, 10, 0, 1}, {10, 20, 0, 2}, {20, 30, 0, 3}, {30, 40, 0, 4}});
    // One record of 24 bytes keeps its count in a single byte (0x18). The scale's 128 bytes are
    // one more than a signed byte holds.
    curve.ColorTable = ColorRecords({{0, 1, 0xFF}});
    const QByteArray bytes = ObjectBytes(curve);
    struct Block {
        const char *name;
        // The first bytes of the table are part of the pattern, so that the search does not stop
        // at a chance match of the tag and count elsewhere in the object.
        QByteArray counted; // tag, count, first bytes of the block
        int countBytes;     // type byte and payload
    };
    const Block blocks[] = {
        {"scale", QByteArray::fromHex("6f038000") + curve.UserScale.left(8), 3},
        {"colours", QByteArray::fromHex("cb0218") + curve.ColorTable.left(8), 2},
    };
    for (const Block &block : blocks) {
        const qsizetype at = bytes.indexOf(block.counted);
        ASSERT_GE(at, 0) << block.name;
        for (const char *count : {"ff7f", "0080"}) { // vaInt16 32767 and -32768
            SCOPED_TRACE(testing::Message() << block.name << " " << count);
            QByteArray damaged = bytes;
            // The tag stays, and type and payload become a vaInt16. For the colours this makes the
            // object one byte longer, while the table's bytes still follow the count.
            damaged.replace(at + 1, block.countBytes, QByteArray::fromHex(QByteArray("03") + count));
            TWRCurve loaded;
            EXPECT_FALSE(LoadObject(loaded, damaged + char(14)));
            EXPECT_EQ(loaded.LoadError(), QLatin1String(SReadError));
        }
    }
}

TEST_F(WRCurveTest, AFileWhoseScaleCountRunsPastItsEndIsRefusedForTheCurve)
{
    auto log = MakeColumnLog();
    // Stored ahead of the damaged curve, so it is complete by the time the load fails and has to
    // survive it.
    auto *before = log->AddNew<TWRHistogram>();
    before->SetBoundRect(kColumnUnits);
    TWRCurve *curve = addCurve(*log, PointRecords({{5, 50}, {35, 50}}));
    curve->UserScale = ScaleRecords({{0, 10, 0, 1}, {10, 20, 0, 2}, {20, 30, 0, 3}, {30, 40, 0, 4}});
    QByteArray bytes = LogBytes(*log);
    const QByteArray count = QByteArray::fromHex("6f038000") + curve->UserScale.left(8); // wrScale, vaInt16, 128
    const qsizetype at = bytes.indexOf(count);
    ASSERT_GE(at, 0);
    // Type 0x13 is followed by eight bytes, lowest first. Such a count must be refused before
    // memory is set aside for it.
    bytes.replace(at, 4, QByteArray::fromHex("6f13ffffffffffffff0f")); // vaInt64, 2^60 - 1

    TWRBaseList loaded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The file holds no object lengths: what follows the refused count cannot be
    // read as the next object, and the load ends there with what it had.
    try {
        loaded.LoadFromStream(buffer);
        ADD_FAILURE() << "the table bytes were read as an object";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TWRCurve"))) << e.Message().toStdString();
    }
    // The refused curve is listed with its class and reason but is not counted among the objects,
    // so only the histogram remains.
    ASSERT_EQ(loaded.DroppedObjects().size(), 1);
    EXPECT_EQ(loaded.DroppedObjects().front().ClassName, QStringLiteral("TWRCurve"));
    EXPECT_EQ(loaded.DroppedObjects().front().Reason, QLatin1String(SReadError));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Items(0)->ClassName(), QStringLiteral("TWRHistogram"));
}

// ---- Guards ---------------------------------------------------------------------------

TEST_F(WRCurveTest, ScalesThatCannotPlaceAValueDrawGapsAndEveryWrapStyleEnds)
{
    struct Case {
        const char *name;
        double min, max;
        bool linear;
    };
    // Each scale spoils the position in its own way: a width of zero, a logarithm of zero or of a
    // negative number, an infinite width, and a NaN for which every ordered comparison is false.
    const Case cases[] = {
        {"Min = Max", 50, 50, true},
        {"logarithmic from 0", 0, 100, false},
        {"logarithmic below 0", -10, 100, false},
        {"infinite end", 0, std::numeric_limits<double>::infinity(), true},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 100, true},
    };
    for (const Case &c : cases) {
        for (int wrap = 0; wrap <= 3; ++wrap) {
            SCOPED_TRACE(testing::Message() << c.name << ", wrap " << wrap);
            auto log = MakeColumnLog();
            // The values lie inside, above and below 0..100, so the wrap styles have a reason to
            // shift or widen even on these scales.
            TWRCurve *curve = addCurve(*log, PointRecords({{5, 10}, {15, 50}, {25, 250}, {35, -50}, {45, 90}}));
            curve->MinVal = c.min;
            curve->MaxVal = c.max;
            curve->Linear = c.linear;
            curve->WrapStyle = quint8(wrap);
            curve->Style = 5; // fill, line and markers
            curve->Symbol_size = 5;
            TSheet sheet = RenderSheet(std::move(log));
            ASSERT_FALSE(sheet.image.isNull());
            // Covers the rows of all five records across the whole page. With style 5 a stray
            // fill, line or marker would show here.
            EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(5), sheet.Row(45) + 1), 0);
        }
    }
}

TEST_F(WRCurveTest, ReversedScalesAndFarValuesEndAndStayOnTheRows)
{
    // The tenfold widening and the decade shift run away from a value on a scale
    // given the wrong way round; values far off the scale still convert.
    struct Case {
        const char *name;
        double min, max;
        bool linear;
        int wrap;
    };
    for (const Case &c : {Case{"wrap 10x reversed", 100, 0, true, 3}, Case{"log wrap reversed", 100, 1, false, 2},
                          Case{"none", 0, 100, true, 0}, Case{"wrap", 0, 100, true, 2},
                          Case{"wrap 10x", 0, 100, true, 3}, Case{"log wrap", 1, 100, false, 2}}) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog();
        // The far values sit between two ordinary ones, so the line has to go out and come back on
        // both sides. Getting to the end of the drawing is the main check, since a shift that
        // never arrives would hang here.
        TWRCurve *curve = addCurve(*log, PointRecords({{10, 50}, {20, 1e300}, {30, -1e300}, {40, 50}}));
        curve->MinVal = c.min;
        curve->MaxVal = c.max;
        curve->Linear = c.linear;
        curve->WrapStyle = quint8(c.wrap);
        TSheet sheet = RenderSheet(std::move(log));
        ASSERT_FALSE(sheet.image.isNull());
    }
    // Without a wrap the far value pulls the line off the column towards the edge.
    auto log = MakeColumnLog();
    addCurve(*log, PointRecords({{10, 50}, {20, 1e300}}));
    TSheet sheet = RenderSheet(std::move(log));
    // 50 to 1e300 leaves the column within a tiny fraction of the step, so the line is practically
    // level and its ink lies in the rows around depth 10.
    EXPECT_GT(sheet.Count(kRed, kRight96 + 50, sheet.image.width() - 24, sheet.Row(10) - 1, sheet.Row(10) + 2), 0);
}

TEST_F(WRCurveTest, LabelIntervalsThatGiveNoSpacingAndSingleLabelLinesDrawAndEnd)
{
    struct Case {
        const char *name;
        double interval;
        int labels;
        bool linear;
        double min, max;
    };
    // An interval of 0 never advances, and 1e-9 would take a thousand million steps per depth
    // unit. One label leaves no spaces between labels to divide by. From 10 to 20 is only about
    // 0.3 of a decade.
    const Case cases[] = {
        {"interval 0", 0, 5, true, 0, 100},
        {"unreadable interval", -1.7e308, 5, true, 0, 100},
        {"below a pixel", 1e-9, 5, true, 0, 100},
        {"one label per line", 10, 1, true, 0, 100},
        {"no labels per line", 10, 0, true, 0, 100},
        {"log under half a decade", 10, 5, false, 10, 20},
        {"log from 0", 10, 5, false, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = MakeColumnLog();
        TWRCurve *curve = addCurve(*log, PointRecords({{5, 50}, {35, 50}}));
        curve->Legend.enabled = true;
        curve->Legend.depth_interval = c.interval;
        curve->Legend.labels = c.labels;
        curve->Linear = c.linear;
        curve->MinVal = c.min;
        curve->MaxVal = c.max;
        TSheet sheet = RenderSheet(std::move(log));
        ASSERT_FALSE(sheet.image.isNull());
    }
}

TEST_F(WRCurveTest, OnlyWholeRecordsAreRead)
{
    QByteArray data = PointRecords({{5, 50}, {35, 50}});
    data += QByteArray(9, '\x40'); // part of a third record
    QByteArray scale = ScaleRecords({{0, 100, 0, 200}});
    // One byte short of a second 32-byte record, so rounding the record count up would read past
    // the end.
    scale += QByteArray(31, '\x40');
    auto log = MakeColumnLog();
    TWRCurve *curve = addCurve(*log, data);
    curve->ScaleStyle = ssTable;
    curve->UserScale = scale;
    TSheet sheet = RenderSheet(std::move(log));
    // 50 on the one complete entry, 0..200, is a quarter of the column. On MinVal..MaxVal it would
    // be at half.
    EXPECT_EQ(sheet.At(at96(0.25), sheet.Row(20)), kRed);
    // The curve ends with its second record at depth 35. A point made from the nine leftover bytes
    // could draw below it.
    EXPECT_EQ(sheet.Inked(0, sheet.image.width(), sheet.Row(36), sheet.Row(99)), 0);
}


// ---- Bands -----------------------------------------------------------------------------

// A dense, restless curve over the whole log (records every 0.005 depth units,
// far more than rows), a stretch of missing values in it.
QByteArray denseRecords()
{
    QByteArray bytes;
    // 20001 records run from depth 0 to 100. Indexes 9000 to 9399 are missing, which is depth 45
    // to just under 47. The other values stay within 5..95, so no wrap comes into play.
    for (int i = 0; i <= 20000; ++i) {
        const double depth = i * 0.005;
        const double value = i >= 9000 && i < 9400 ? kMissing : 50 + 45 * std::sin(i * 0.37) * std::cos(i * 0.011);
        putDouble(bytes, depth);
        putDouble(bytes, value);
    }
    return bytes;
}

TEST_F(WRCurveTest, ADenseCurveDrawnInBandsIsTheCurveDrawnWhole)
{
    // Each case has something that can go wrong at the seam of two bands: a wide line or symbol
    // reaching over it, a dash pattern that must carry on, a block or fill begun in the band
    // before.
    const struct Case {
        const char *what;
        quint8 style;
        TldPen pen;
        bool breakCurve;
    } cases[] = {
        {"a thin line", 0, TldPen{psSolid, kRedPen, 1, 0.0}, false},
        {"a thin line broken where values are missing", 0, TldPen{psSolid, kRedPen, 1, 0.0}, true},
        {"a wide line", 0, TldPen{psSolid, kRedPen, 3, 0.0}, false},
        {"a dashed line", 0, TldPen{psDash, kRedPen, 1, 0.0}, true},
        {"line and symbols", 1, TldPen{psSolid, kRedPen, 1, 0.0}, false},
        {"blocks", 3, TldPen{psSolid, kRedPen, 1, 0.0}, false},
        {"filled with line", 4, TldPen{psSolid, kRedPen, 2, 0.0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new log on every call, as drawing takes the log over. BandDifferences is given
        // this function and not a finished log.
        const auto curveLog = [&] {
            auto log = MakeColumnLog();
            TWRCurve *curve = addCurve(*log, denseRecords());
            curve->Style = c.style;
            curve->Pen = c.pen;
            curve->BreakCurve = c.breakCurve;
            curve->Symbol_size = 4;
            curve->Symbol_color = kBlueColor;
            curve->BrushColor = kBlueColor;
            return log;
        };
        for (int rows : {7, 64})
            EXPECT_EQ(BandDifferences(curveLog, rows), "") << rows;
    }
    // Checked after all the cases, so a message reported during any one of the drawings fails the
    // test.
    EXPECT_TRUE(messages_->Seen.isEmpty());
}

} // namespace
