/*
 * Steps through the pixels of a line with integer arithmetic, one pixel for each step along the
 * longer axis. Seek computes the state at any step directly and Next moves it on by one, both
 * keeping the same error term, so a walk may start in the middle and give the same pixels.
 * StepsWithin tells which steps fall inside a band of the longer axis.
 */
#include "platform/line_dda.h"

#include <algorithm>

namespace wm {

namespace {

// floor(a / b) for b > 0.
__int128 floorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    // Division cuts towards zero: -7 / 2 gives -3 with a remainder, and the floor is -4.
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

} // namespace

TLineDDA::TLineDDA(int x1, int y1, int x2, int y2) : x1_(x1), y1_(y1)
{
    // The difference of two ints can need 33 bits.
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    const std::int64_t ax = dx < 0 ? -dx : dx;
    const std::int64_t ay = dy < 0 ? -dy : dy;
    // An exact diagonal counts as y-major.
    xMajor_ = ax > ay;
    major_ = xMajor_ ? ax : ay;
    minor_ = xMajor_ ? ay : ax;
    majorSign_ = (xMajor_ ? dx : dy) < 0 ? -1 : 1;
    minorSign_ = (xMajor_ ? dy : dx) < 0 ? -1 : 1;
    count_ = major_;
    Seek(0);
}

void TLineDDA::Seek(std::int64_t step)
{
    step_ = std::clamp<std::int64_t>(step, 0, count_);
    if (count_ == 0) {
        x_ = x1_;
        y_ = y1_;
        err_ = 0;
        return;
    }
    // Minor steps taken before this one: the ideal offset k * minor / major rounded,
    // an exact half rounded towards the start.
    const __int128 twoMajor = __int128(2) * major_;
    // 128 bits, as twice the product of two 32-bit distances can pass 64. From (0,0) to (4,2),
    // step 1 gives 0 and no minor move, step 2 gives 4 / 8 rounded up to 1: pixels (1,0) and
    // (2,1).
    const __int128 numerator = __int128(2) * step_ * minor_ - major_;
    const __int128 taken = -floorDiv(-numerator, twoMajor);
    // Positive exactly when the next step must also move along the minor axis; Next relies on
    // this.
    err_ = std::int64_t(__int128(2) * minor_ * (step_ + 1) - major_ - twoMajor * taken);
    const std::int64_t majorPos = (xMajor_ ? x1_ : y1_) + majorSign_ * step_;
    const std::int64_t minorPos = (xMajor_ ? y1_ : x1_) + minorSign_ * std::int64_t(taken);
    x_ = int(xMajor_ ? majorPos : minorPos);
    y_ = int(xMajor_ ? minorPos : majorPos);
}

void TLineDDA::Next()
{
    if (step_ >= count_)
        return;
    ++step_;
    if (step_ == count_) {
        // The end pixel: reached but never visited.
        Seek(step_);
        return;
    }
    if (err_ > 0) {
        err_ += 2 * minor_ - 2 * major_;
        if (xMajor_)
            y_ += minorSign_;
        else
            x_ += minorSign_;
    } else {
        err_ += 2 * minor_;
    }
    if (xMajor_)
        x_ += majorSign_;
    else
        y_ += majorSign_;
}

// lo and hi are both included, but last is one past the final step. Going down from 10 over 10
// steps, 3 to 6 gives first 4 and last 8. Equal values mean no step.
void TLineDDA::StepsWithin(std::int64_t lo, std::int64_t hi, std::int64_t &first, std::int64_t &last) const
{
    const std::int64_t start = xMajor_ ? x1_ : y1_;
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (majorSign_ > 0) {
        a = lo - start;
        b = hi - start;
    } else {
        a = start - hi;
        b = start - lo;
    }
    first = std::max<std::int64_t>(0, a);
    last = std::min<std::int64_t>(count_, b + 1);
    if (first > last)
        first = last;
}

QVector<QPoint> LineDDAPoints(int x1, int y1, int x2, int y2)
{
    QVector<QPoint> points;
    LineDDA(x1, y1, x2, y2, [&points](int x, int y) { points.append(QPoint(x, y)); });
    return points;
}

} // namespace wm
