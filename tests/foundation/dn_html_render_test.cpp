/*
 * Checks where HTML text lands, to the pixel, by painting on a device that stores text outputs
 * instead of drawing them. A fixture joins that device to a painter and a canvas and gives the
 * shared renderer a measurer with fixed sizes, so expected positions are plain arithmetic. Its
 * tests draw through one helper, then compare the recorded calls, the returned bottom and the list
 * of baselines. Two of them use a renderer of their own, and the last test paints a real font into
 * an image and inspects the pixels.
 */
#include "foundation/dn_html_render.h"
#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

namespace wm {
namespace {

// Every character 10 pixels wide; every font 12 up and 4 down.
class TFixedMeasurer final : public IHtmlMeasurer {
public:
    // Runs come out one pixel wider than this in the expected positions: a one-letter run takes 11
    // pixels, ten letters take 101.
    int TextWidth(const QString &, int, TFontStyles, const QString &text) override { return int(text.size()) * 10; }
    // The height of 16 includes the 4 below the baseline, so plain lines follow each other every
    // 16 pixels.
    THtmlFontMetrics FontMetrics(const QString &, int, TFontStyles) override { return {16, 4}; }
};

// One text output as the paint device received it: the baseline start point in
// device pixels, the text and the font and colour it was drawn in.
struct TTextCall {
    QPoint Origin;
    QString Text;
    QFont Font;
    QColor Color;
};

// A paint engine that records text outputs instead of drawing them, so that
// positions can be checked to the pixel without depending on glyph shapes.
class TRecordingEngine final : public QPaintEngine {
public:
    // Claiming all features makes QPainter pass text on with its transform still to be applied,
    // instead of emulating what an engine lacks.
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // QPainter reports a changed transform or pen here before the output that uses it. Only
    // flagged parts are copied; the members keep the rest for later text.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen();
    }
    // Pixmaps and shapes are dropped, so they add no entry to Calls and cannot disturb the counts
    // the tests check.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The point arrives in logical coordinates and is mapped to whole device pixels. The
        // colour is taken from the pen because a text item does not carry one.
        Calls.push_back({transform_.map(p).toPoint(), item.text(), item.font(), pen_.color()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<TTextCall> Calls;

private:
    QTransform transform_;
    QPen pen_;
};

class TRecordingDevice final : public QPaintDevice {
public:
    // Qt declares this function const but wants a pointer it can paint through, hence the mutable
    // engine_.
    QPaintEngine *paintEngine() const override { return &engine_; }
    std::vector<TTextCall> &Calls() { return engine_.Calls; }

protected:
    // The sizes agree with each other: 1000 pixels at 96 per inch are 1000 / 96 * 25.4 = 264.6, so
    // 265 millimetres.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 1000;
        case PdmWidthMM:
        case PdmHeightMM: return 265;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return 0x7fffffff;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    mutable TRecordingEngine engine_;
};

class HtmlRenderTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so device has to stay declared before painter,
    // which starts painting on it at once, and painter before canvas.
    HtmlRenderTest() : painter(&device), canvas(painter)
    {
        canvas.Font.Name = QStringLiteral("Arial");
        canvas.Font.Height = -13;
        canvas.Font.Color = QColor(0x11, 0x22, 0x33);
        canvas.Font.Style = 0;
        SharedHtmlRenderer().SetMeasurer(std::make_unique<TFixedMeasurer>());
    }
    ~HtmlRenderTest() override
    {
        // Painting ends while the device still exists. Freeing the shared renderer then keeps the
        // fixed measurer away from the real-font test, which expects real metrics.
        painter.end();
        FreeHtmlRenderer();
    }
    // Puts the rarely changed arguments last with defaults; wrap is the last one here but the
    // fourth in the call.
    int draw(const QString &html, const TRect &rect, int alignment = 0, QVector<int> *bottoms = nullptr,
             bool measureOnly = false, bool wrap = false)
    {
        return DrawHtmlText(canvas, html, rect, wrap, bottoms, alignment, measureOnly);
    }
    std::vector<TTextCall> &calls() { return device.Calls(); }

    TRecordingDevice device;
    QPainter painter;
    TCanvas canvas;
};

// The result is the bottom of the last line: top 20 plus one line of 16 gives 36. The baseline is
// that same value, so descenders reach below the line.
TEST_F(HtmlRenderTest, OneLineSitsOnTheBottomOfItsLine)
{
    const TRect rect = MakeRect(10, 20, 209, 119);
    EXPECT_EQ(draw(QStringLiteral("Hello<br>"), rect), 36);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].Text, QStringLiteral("Hello"));
    EXPECT_EQ(calls()[0].Origin, QPoint(10, 36));
    EXPECT_EQ(calls()[0].Color, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(calls()[0].Font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(calls()[0].Font.pixelSize(), 13);

    calls().clear();
    EXPECT_EQ(draw(QStringLiteral("Hello<br>"), rect, 0, nullptr, true), 36);
    EXPECT_TRUE(calls().empty());

    // Empty text gives 0, not the rectangle's top of 20, so 0 here is no position.
    EXPECT_EQ(draw(QString(), rect), 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(HtmlRenderTest, LinesAreAlignedByTheAlignmentArgument)
{
    const TRect rect = MakeRect(0, 0, 199, 99); // 200 pixels wide
    const QString line = QStringLiteral("abcdefghij<br>"); // 101 pixels with the measurer's extra pixel
    const struct {
        int alignment;
        int x;
    } cases[] = {{0, 0}, {1, 49}, {2, 98}, {8, 0}, {-1, 0}};
    // Centred: (200 - 101) / 2 = 49, the half being dropped. Right: 200 - 101 - 1 = 98. The values
    // 8 and -1 are treated as left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alignment);
        calls().clear();
        draw(line, rect, c.alignment);
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].Origin.x(), c.x);
    }

    // A paragraph's own alignment does not move it; the argument does.
    calls().clear();
    draw(QStringLiteral("<p align=right>abc</p>"), rect, 0);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].Origin.x(), 0);

    // A line wider than the rectangle starts at its left edge.
    calls().clear();
    // Thirty letters take 301 pixels, so right alignment alone would give a negative start; it is
    // held at 0. The short second line is still placed by its own width of 21.
    draw(QString(30, QLatin1Char('w')) + QStringLiteral("<br>ab<br>"), rect, 2);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].Origin.x(), 0);
    EXPECT_EQ(calls()[1].Origin.x(), 200 - 21 - 1);
}

TEST_F(HtmlRenderTest, LeadingBlanksAreDroppedOnlyAtTheLeftEdge)
{
    const TRect rect = MakeRect(0, 0, 199, 99);
    // The first run is a space, a tab, "a" and "b": 4 * 10 + 1 = 41 pixels, though only two
    // letters are drawn. The blank before "cd" stays because its run starts further right.
    draw(QStringLiteral(" \tab<b> cd</b><br>"), rect, 0);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].Text, QStringLiteral("ab"));
    EXPECT_EQ(calls()[1].Text, QStringLiteral(" cd"));
    EXPECT_EQ(calls()[1].Origin.x(), 41); // the width still counts the blanks

    calls().clear();
    // A centred line starts away from the left edge, so its leading blank is drawn.
    draw(QStringLiteral(" ab<br>"), rect, 1);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].Text, QStringLiteral(" ab"));
}

TEST_F(HtmlRenderTest, LinesBelowTheRectangleAreNotDrawn)
{
    // 20 pixels high: the second line starts at 16, the third at 32.
    QVector<int> bottoms;
    // What counts is where a line starts: the second one starts at 16, inside the 20 pixels, and
    // is drawn though it ends at 32. The third adds nothing to the result or the list.
    EXPECT_EQ(draw(QStringLiteral("a<br>b<br>c<br>"), MakeRect(0, 100, 99, 119), 0, &bottoms), 132);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].Text, QStringLiteral("b"));
    EXPECT_EQ(bottoms, (QVector<int>{116, 132}));
}

TEST_F(HtmlRenderTest, ScriptRunsAreRaisedAndLowered)
{
    const TRect rect = MakeRect(0, 0, 199, 99);
    // Superscript: the line is 16 + 10 high, the run half its own 16 up.
    QVector<int> bottoms;
    draw(QStringLiteral("a<sup>b</sup><br>"), rect, 0, &bottoms);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].Origin, QPoint(0, 26));
    EXPECT_EQ(calls()[1].Origin, QPoint(11, 18));
    EXPECT_EQ(calls()[1].Font.pixelSize(), 11); // two pixels smaller
    // Each run is listed with its own baseline, so the raised run gives 26 - 8 = 18 and not the
    // line's bottom.
    EXPECT_EQ(bottoms, (QVector<int>{26, 18}));

    // Subscript: the line is 16 + 4 high, the run a quarter of 16 down.
    calls().clear();
    // The lowered run sits at 20 + 4 = 24, below the bottom of its own line. The list from the
    // first call is passed again, and its old entries are replaced.
    draw(QStringLiteral("a<sub>b</sub><br>"), rect, 0, &bottoms);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].Origin, QPoint(0, 20));
    EXPECT_EQ(calls()[1].Origin, QPoint(11, 24));
    EXPECT_EQ(bottoms, (QVector<int>{20, 24}));
}

TEST_F(HtmlRenderTest, BottomsListHoldsTheBaselineOfEveryRun)
{
    // The three old entries must be overwritten, not kept in front of the new ones.
    QVector<int> bottoms(3, -1);
    const int result = draw(QStringLiteral("a<b>b</b><br>c<br>"), MakeRect(5, 10, 204, 109), 0, &bottoms);
    EXPECT_EQ(bottoms, (QVector<int>{26, 26, 42}));
    EXPECT_EQ(result, 42);

    // More runs than the list's first size.
    QString many;
    for (int i = 0; i < 150; ++i)
        many += QStringLiteral("<b>x</b>y");
    // Each of the 150 passes adds a bold and a plain run, which makes 300 entries. The list is
    // filled even when only measuring.
    draw(many + QStringLiteral("<br>"), MakeRect(0, 0, 9999, 99), 0, &bottoms, true);
    EXPECT_EQ(bottoms.size(), 300);
}

TEST_F(HtmlRenderTest, WrappedTextUsesTheRectangleWidth)
{
    QVector<int> bottoms;
    // 56 pixels wide: the wrap width is Right - Left = 55.
    draw(QStringLiteral("one two three<br>"), MakeRect(0, 0, 55, 99), 0, &bottoms, false, true);
    // "one two" would take 71 pixels, more than 55, so each word gets a line; "three" fits with
    // 51. The blank at a break stays with the word before it.
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].Text, QStringLiteral("one "));
    EXPECT_EQ(calls()[1].Text, QStringLiteral("two "));
    EXPECT_EQ(calls()[2].Text, QStringLiteral("three"));
    EXPECT_EQ(bottoms, (QVector<int>{16, 32, 48}));
}

TEST_F(HtmlRenderTest, CanvasKeepsTheLastRunsFontButItsOwnStyle)
{
    canvas.Font.Style = fsItalic;
    // The style from the tags is added to the canvas's own, so the bold run is italic too.
    draw(QStringLiteral("<font color=red><b>x</b></font><sub>y</sub><br>"), MakeRect(0, 0, 99, 99));
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_TRUE(calls()[0].Font.bold());
    EXPECT_TRUE(calls()[0].Font.italic());
    EXPECT_EQ(calls()[0].Color, QColor(Qt::red));
    // Only the style is shown to be put back: the height stays at the subscript's 13 - 2 = 11.
    // Code that draws on with the same canvas has to set the size again.
    EXPECT_EQ(canvas.Font.Style, TFontStyles(fsItalic));
    EXPECT_EQ(canvas.Font.Height, -11); // the subscript's
    EXPECT_EQ(canvas.Font.Color, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(canvas.Brush.Style, bsClear);
    EXPECT_EQ(canvas.TextAlign, unsigned(taLeft | taTop));
}

TEST_F(HtmlRenderTest, ParseErrorsPropagateAndDrawNothing)
{
    canvas.Font.Style = fsUnderline;
    try {
        // The first line is well formed but is not drawn either, because parsing fails before any
        // output. The lone "<" opens a tag that never closes.
        draw(QStringLiteral("ok<br>a < b"), MakeRect(0, 0, 99, 99));
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Missing '>' to close tag"));
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(canvas.Font.Style, TFontStyles(fsUnderline));
    // The shared renderer serves the next call.
    EXPECT_EQ(draw(QStringLiteral("ok<br>"), MakeRect(0, 0, 99, 99)), 16);
}

TEST_F(HtmlRenderTest, SourcePointScrollsTheDocument)
{
    // This renderer is separate from the shared one and gets its measurer and default font here,
    // ahead of the parsing.
    THTMLRender render;
    render.SetMeasurer(std::make_unique<TFixedMeasurer>());
    render.Data().DefaultFontName = QStringLiteral("Arial");
    render.Data().DefaultFontHeight = -13;
    render.Data().ParseHtml(QStringLiteral("a<br>b<br>c<br>"), 0, false);
    QVector<int> bottoms;
    // Scrolled down a line: a 20-pixel rectangle reaches the third line.
    render.DrawText(canvas, QPoint(5, 16), MakeRect(0, 100, 99, 119), &bottoms, false);
    // The source point is subtracted: x is 0 - 5, and the baselines 16, 32 and 48 become 0, 16 and
    // 32 below the top of 100. The first line lies above the rectangle but is still drawn and
    // listed.
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].Origin, QPoint(-5, 100));
    EXPECT_EQ(bottoms, (QVector<int>{100, 116, 132}));
}

TEST_F(HtmlRenderTest, AsTextGivesThePlainText)
{
    THTMLRender render;
    render.SetMeasurer(std::make_unique<TFixedMeasurer>());
    // "b c" takes 31 pixels and is wrapped at 25, yet the text shows no line end there: only real
    // breaks are written. A paragraph's end gives two line ends, a <br> one.
    render.Data().ParseHtml(QStringLiteral("<p>a</p>b c<br>d<b>e</b>"), 25, true);
    EXPECT_EQ(render.AsText(), QStringLiteral("a\r\n\r\nb c\r\nde"));
}

// A bold, coloured word in the bundled font, measured and drawn for real.
TEST(HtmlRenderRealFont, BoldColouredWordHasInkOnItsBaseline)
{
    // Qt returns -1 when a font cannot be loaded; the test then stops before asking for its
    // families.
    const int id = QFontDatabase::addApplicationFont(test::FixturePath(QStringLiteral("fonts/LiberationSans-Bold.ttf")));
    ASSERT_GE(id, 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    ASSERT_EQ(family, QStringLiteral("Liberation Sans"));

    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    int baseline = 0;
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        TCanvas canvas(painter);
        canvas.Font.Name = family;
        canvas.Font.Height = -20;
        canvas.Font.Color = Qt::black;
        baseline = DrawHtmlText(canvas, QStringLiteral("<b><font color=blue>Word</font></b><br>"),
                                MakeRect(10, 5, 189, 54), false, nullptr, 0, false);
    }
    FreeHtmlRenderer();

    TCanvasFont font;
    font.Name = family;
    font.Height = -20;
    // The <b> tag makes the drawn word bold, so the metrics to compare with must come from the
    // bold font too.
    font.Style = fsBold;
    const QFontMetrics metrics(MakeQFont(font));
    EXPECT_EQ(baseline, 5 + metrics.height());

    // Counts the pixels in a row that are not white. Smoothed edges are mixtures of blue and
    // white, so each must still have more blue than red.
    auto inkInRow = [&](int y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p != qRgb(255, 255, 255)) {
                EXPECT_GT(qBlue(p), qRed(p)) << "at " << x << "," << y;
                ++ink;
            }
        }
        return ink;
    };
    // "Word" stands on the baseline and has no descender.
    EXPECT_GT(inkInRow(baseline - 1), 4);
    EXPECT_GT(inkInRow(baseline - 8), 4);
    for (int y = baseline + 1; y < image.height(); ++y)
        EXPECT_EQ(inkInRow(y), 0) << "row " << y;
    EXPECT_EQ(inkInRow(baseline - metrics.ascent() - 2), 0);

    // Bold strokes: a vertical stem of "W" at least two pixels wide somewhere.
    int widest = 0;
    // A white pixel sets run back to 0, so widest ends as the longest unbroken stretch of ink in
    // that row.
    for (int run = 0, x = 0; x < image.width(); ++x) {
        run = image.pixel(x, baseline - 8) == qRgb(255, 255, 255) ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    EXPECT_GE(widest, 2);
}

} // namespace
} // namespace wm
