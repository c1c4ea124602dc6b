/*
 * Draws a ruler in two layers: a cached picture with ground, margins, ticks and labels, and the
 * position marker on top. Property setters mark the picture stale through Changed(), and Picture()
 * rebuilds it when it is next needed. The scaled ruler reuses all the painting and only replaces
 * the tick scale, the start position and the margin factor.
 */
#include "designer/ui/sm_ruler.h"

#include "design/ld_types.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace wm {

namespace {

// Answers whether the field really changed, so that setting the same value again costs no repaint.
template <typename T>
bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

TSMRuler::TSMRuler(QWidget *parent)
    : QWidget(parent)
    , FMarginColor(palette().color(QPalette::Dark))
    , FColor(palette().color(QPalette::Button))
{
    // Qt won't clear the background first, so paintEvent has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSMRuler::SetDirection(TSMDirection value)
{
    if (Store(FDirection, value))
        Changed();
}

void TSMRuler::SetMeasure(TSMMeasure value)
{
    if (Store(FMeasure, value))
        Changed();
}

void TSMRuler::SetMarginStart(int value)
{
    if (Store(FMarginStart, value))
        Changed();
}

void TSMRuler::SetMarginEnd(int value)
{
    if (Store(FMarginEnd, value))
        Changed();
}

void TSMRuler::SetMarginColor(const QColor &value)
{
    if (Store(FMarginColor, value))
        Changed();
}

void TSMRuler::SetOffsetStart(int value)
{
    if (Store(FOffsetStart, value))
        Changed();
}

void TSMRuler::SetOffsetEnd(int value)
{
    if (Store(FOffsetEnd, value))
        Changed();
}

void TSMRuler::SetColor(const QColor &value)
{
    if (Store(FColor, value))
        Changed();
}

void TSMRuler::SetPositionColor(const QColor &value)
{
    // The marker isn't part of the picture, so its strip is enough and the scale stays valid.
    if (Store(FPositionColor, value))
        update(markerRect(FPosition));
}

void TSMRuler::SetPositionStep(int value) { FPositionStep = value; }

void TSMRuler::SetPosition(int value)
{
    // The distance counts from the last accepted position, so small moves add up: at 100 with step
    // 5, 104 is ignored and 105 is taken. The 64-bit difference can't overflow.
    if (std::abs(qint64(value) - FPosition) < FPositionStep)
        return;
    const int old = FPosition;
    FPosition = value;
    // The scale under the old marker comes back from the picture; only the two
    // strips are painted.
    update(markerRect(old));
    update(markerRect(value));
}

QRect TSMRuler::markerRect(int position) const
{
    return IsHorizontal(FDirection) ? QRect(position, 0, 1, height()) : QRect(0, position, width(), 1);
}

TTickScale TSMRuler::TickScale() const { return Scale(); }

TTickScale TSMRuler::Scale() const { return RulerTickScale(FMeasure, ScreenPPI()); }

void TSMRuler::Changed()
{
    // Without the flag, update() would just draw the old picture again.
    fStale = true;
    update();
}

const QImage &TSMRuler::Picture()
{
    // The size test also catches a resize whose event hasn't arrived yet, as with a hidden widget.
    if (fStale || fPicture.size() != size())
        paintScale();
    return fPicture;
}

void TSMRuler::paintScale()
{
    fStale = false;
    fPicture = QImage(size(), QImage::Format_RGB32);
    // A zero width or height gives a null image, which can't be painted on.
    if (fPicture.isNull())
        return;
    QPainter p(&fPicture);
    p.fillRect(fPicture.rect(), FColor);
    const bool horizontal = IsHorizontal(FDirection);
    const int length = horizontal ? width() : height();
    const TMarginSpans spans =
        MarginSpans(length, FOffsetStart, FMarginStart, FMarginEnd, FOffsetEnd, MarginScaler());
    auto shade = [&](int from, int to) {
        // The end is exclusive, so 10 to 30 fills pixels 10 to 29; an empty or reversed span fills
        // nothing.
        if (to > from)
            p.fillRect(horizontal ? QRect(from, 0, to - from, height()) : QRect(0, from, width(), to - from),
                       FMarginColor);
    };
    shade(spans.StartFrom, spans.StartTo);
    shade(spans.EndFrom, spans.EndTo);

    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics fm(font());
    const int th = fm.height();
    const int tw = fm.horizontalAdvance(QStringLiteral("999"));
    // Ticks left of the ruler still count, and a label centred on one may reach in.
    for (const TRulerTick &t : RulerTicks(Scale(), StartPosition(), length - FOffsetEnd, -tw)) {
        const int pos = TickPixel(t.Pos);
        p.fillRect(TickRect(FDirection, pos, t.Long, size(), th, tw), Qt::black);
        if (t.Label == 0)
            continue;
        const QString text = QString::number(t.Label);
        const int w = fm.horizontalAdvance(text);
        const QPoint a = LabelAnchor(FDirection, pos, size(), th, tw);
        // The label is centred on its anchor along the ruler: 21 pixels wide at x 50, it starts at
        // 50 - 10 = 40.
        const QRect box = horizontal ? QRect(a.x() - w / 2, a.y(), w, th) : QRect(a.x(), a.y() - th / 2, w, th);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
}

void TSMRuler::paintEvent(QPaintEvent *event)
{
    const QImage &picture = Picture();
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, picture, r);
    const QRect marker = markerRect(FPosition).intersected(r);
    if (!marker.isEmpty())
        p.fillRect(marker, FPositionColor);
}

void TSMRuler::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Qt repaints a resized widget by itself, so marking the picture is enough.
    fStale = true;
}

void TSMRuler::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Label sizes and the tick geometry come from the font's metrics.
    if (event->type() == QEvent::FontChange)
        Changed();
}

TScaledRuler::TScaledRuler(QWidget *parent) : TSMRuler(parent) {}

void TScaledRuler::SetScaler(double value)
{
    // Written as !(value > 0) the test also rejects NaN. Zero must stay out because StartPosition
    // divides by the scaler: offset 40 at 0.5 starts at 80.
    if (!(value > 0) || !std::isfinite(value) || value == FScaler)
        return;
    FScaler = value;
    Changed();
}

TTickScale TScaledRuler::Scale() const { return ScaledRulerTickScale(Measure(), ScreenPPI(), FScaler); }

} // namespace wm
