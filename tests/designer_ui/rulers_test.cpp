// The ruler strips drawn offscreen at 96 pixels per inch: ticks where the scale
// puts them, the marker moved by its step and repainting only its strips, the
// scale ignored unless above 0, and the shaded end margin.
#include "designer/ui/sm_ruler.h"
#include "image_probes.h"
#include "platform/screen_metrics.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace wm {
namespace {

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kYellow = 0xFFFF00;
constexpr QRgb kShade = 0x808080;

class RulerUiTest : public ::testing::Test {
protected:
    void SetUp() override { SetScreenMetrics(&metrics); }
    void TearDown() override { SetScreenMetrics(nullptr); }

    // The designer's look: yellow, black marker, ticks from the bottom edge.
    template <typename Ruler>
    static void Dress(Ruler &r, QSize size = QSize(300, 25))
    {
        r.resize(size);
        r.SetColor(QColor(kYellow));
        r.SetPositionColor(QColor(kBlack));
        r.SetMarginColor(QColor(kShade));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(10);
        r.setFont(font);
    }
    static int TextHeight(const QWidget &r) { return QFontMetrics(r.font()).height(); }

    // Black pixels of one column in rows [from, to).
    static int BlackIn(const QImage &image, int x, int from, int to)
    {
        return test::CountColour(image, kBlack, QRect(x, from, 1, to - from));
    }

    TScreenMetrics metrics{1920, 1080, 96};
};

TEST_F(RulerUiTest, LongAndShortTicksStandWhereTheScaleSays)
{
    struct Case {
        const char *what;
        bool scaled;
        TSMMeasure measure;
        double scaler;
        std::vector<int> longAt, shortAt, emptyAt;
    } cases[] = {
        {"plain, centimetres", false, smmCentimetre, 1, {36, 72, 108}, {18, 54, 90}, {27, 40}},
        {"scaled 1, inches", true, smmInch, 1, {48, 96, 144, 192}, {12, 24, 36, 60}, {30, 100}},
        {"scaled 0.5, inches", true, smmInch, 0.5, {96, 192}, {24, 48, 72, 120}, {12, 60}},
        {"scaled 1, centimetres", true, smmCentimetre, 1, {38, 76, 113}, {19, 57, 94}, {28, 66}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        std::unique_ptr<TSMRuler> ruler;
        if (k.scaled) {
            auto scaled = std::make_unique<TScaledRuler>();
            scaled->SetScaler(k.scaler);
            ruler = std::move(scaled);
        } else {
            ruler = std::make_unique<TSMRuler>();
        }
        Dress(*ruler);
        ruler->SetMeasure(k.measure);
        const QImage picture = ruler->Picture();
        const int h = picture.height();
        const int top = TextHeight(*ruler) + 2;
        const int mid = (top + h) / 2;
        for (int x : k.longAt)
            EXPECT_EQ(BlackIn(picture, x, top, h), h - top) << "long at " << x;
        for (int x : k.shortAt) {
            EXPECT_EQ(BlackIn(picture, x, mid, h), h - mid) << "short at " << x;
            EXPECT_EQ(BlackIn(picture, x, top, mid), 0) << "short at " << x;
        }
        for (int x : k.emptyAt)
            EXPECT_EQ(BlackIn(picture, x, top, h), 0) << "nothing at " << x;
    }
}

TEST_F(RulerUiTest, AScaleOfZeroOrLessIsIgnored)
{
    TScaledRuler ruler;
    Dress(ruler);
    ruler.SetMeasure(smmInch);
    ruler.SetScaler(0.5);
    const QImage before = ruler.Picture();
    for (double bad : {0.0, -1.0}) {
        ruler.SetScaler(bad);
        EXPECT_EQ(ruler.Scaler(), 0.5) << bad;
        EXPECT_DOUBLE_EQ(ruler.TickScale().Step, 24) << bad;
    }
    EXPECT_EQ(test::ImageDifferences(ruler.Picture(), before), "");
}

TEST_F(RulerUiTest, TheEndMarginShadesThePixelsBeforeTheEndOffset)
{
    for (int offsetEnd : {0, 20}) {
        SCOPED_TRACE(offsetEnd);
        TSMRuler ruler;
        Dress(ruler, QSize(205, 25));
        ruler.SetMarginEnd(10);
        ruler.SetOffsetEnd(offsetEnd);
        ruler.SetPosition(100);
        const QImage grab = ruler.grab().toImage();
        // Two rows between the labels and the ticks hold only the ground.
        const QRect rows(0, TextHeight(ruler), 205, 2);
        const int end = 205 - offsetEnd;
        for (int x = end - 10; x < end; ++x)
            EXPECT_EQ(test::CountColour(grab, kShade, QRect(x, rows.top(), 1, 2)), 2) << x;
        EXPECT_EQ(test::CountColour(grab, kShade, rows), 20);
        EXPECT_EQ(test::RgbAt(grab, end - 11, rows.top()), kYellow);
        if (offsetEnd > 0) {
            EXPECT_EQ(test::RgbAt(grab, end, rows.top()), kYellow);
        }
    }
}

// Records the areas it is asked to paint.
class TRecordingRuler : public TScaledRuler {
public:
    QRegion Painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        Painted += event->region();
        TScaledRuler::paintEvent(event);
    }
};

TEST_F(RulerUiTest, TheMarkerMovesByItsStepAndRepaintsOnlyItsTwoStrips)
{
    TRecordingRuler ruler;
    Dress(ruler);
    ruler.SetPositionStep(5);
    ruler.SetPosition(50);
    ruler.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ruler));
    const int row = TextHeight(ruler); // only the ground and the marker there
    auto markerAt = [&](int x) { return test::RgbAt(ruler.grab().toImage(), x, row) == kBlack; };
    EXPECT_TRUE(markerAt(50));

    // Closer than the step: the marker stays and nothing is painted.
    QCoreApplication::processEvents();
    ruler.Painted = QRegion();
    ruler.SetPosition(53);
    ruler.SetPosition(46);
    QTest::qWait(20);
    EXPECT_EQ(ruler.Position(), 50);
    EXPECT_TRUE(ruler.Painted.isEmpty());
    EXPECT_TRUE(markerAt(50));
    EXPECT_FALSE(markerAt(53));

    // A whole step: the old strip and the new one, nothing else.
    ruler.Painted = QRegion(); // the grabs above painted too
    ruler.SetPosition(120);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ruler.Painted.isEmpty(); }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(ruler.Position(), 120);
    EXPECT_EQ(ruler.Painted, QRegion(50, 0, 1, 25) + QRegion(120, 0, 1, 25));
    EXPECT_FALSE(markerAt(50));
    EXPECT_TRUE(markerAt(120));
}

TEST_F(RulerUiTest, ScreenshotOfTheRulerStrip)
{
    QWidget strip;
    auto *layout = new QVBoxLayout(&strip);
    layout->setSpacing(4);
    auto add = [&](TSMRuler *r) {
        Dress(*r, QSize(600, 25));
        r->setFixedHeight(25);
        layout->addWidget(r);
    };
    auto *plain = new TSMRuler(&strip);
    add(plain);
    plain->SetMarginStart(36);
    plain->SetMarginEnd(36);
    plain->SetPosition(200);
    auto *zoom1 = new TScaledRuler(&strip);
    add(zoom1);
    zoom1->SetMeasure(smmInch);
    zoom1->SetPosition(250);
    auto *zoom2 = new TScaledRuler(&strip);
    add(zoom2);
    zoom2->SetMeasure(smmInch);
    zoom2->SetScaler(0.5);
    zoom2->SetOffsetStart(-100 / 2); // scrolled 100 pixels at zoom 2
    zoom2->SetPosition(300);
    strip.resize(620, 100);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_FALSE(test::SaveScreenshot(&strip, QStringLiteral("rulers")).isEmpty());
    // The scrolled ruler's first inch label stands 100 pixels left of where the
    // unscrolled one at zoom 2 would put it.
    const int top = TextHeight(*zoom2) + 2;
    EXPECT_EQ(BlackIn(zoom2->Picture(), 92, top, 25), 25 - top);
}

} // namespace
} // namespace wm
