#pragma once
// The pixels of a line as the program's original platform steps them for point-by-
// point drawing: one pixel per step along the major axis, the start pixel included and
// the end pixel left out, the minor coordinate moving by one where the ideal line has
// gone more than half a pixel past the current one (an exact half stays put). A
// segment whose ends are equal has no pixels.
//
// Steps can be sought directly, so a caller can skip the part of a long line that
// lies off the device and still count it.
#include <QPoint>
#include <QVector>

#include <cstdint>

namespace wm {

class TLineDDA {
public:
    TLineDDA(int x1, int y1, int x2, int y2);

    // Number of pixels (the larger of |dx| and |dy|).
    std::int64_t Count() const { return count_; }
    bool XMajor() const { return xMajor_; }

    // Iteration from step 0.
    bool AtEnd() const { return step_ >= count_; }
    std::int64_t Step() const { return step_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    void Next();
    // Moves to any step in 0 .. Count (Count is the end).
    void Seek(std::int64_t step);

    // The steps whose major-axis coordinate lies in lo .. hi, as the half-open range
    // first .. last (first == last when none does).
    void StepsWithin(std::int64_t lo, std::int64_t hi, std::int64_t &first, std::int64_t &last) const;

private:
    int x1_, y1_;
    std::int64_t major_ = 0, minor_ = 0; // |d| along each axis
    int majorSign_ = 1, minorSign_ = 1;
    bool xMajor_ = true;
    std::int64_t count_ = 0;
    std::int64_t step_ = 0;
    std::int64_t err_ = 0;
    int x_ = 0, y_ = 0;
};

// Calls visit(x, y) for every pixel of the line in order.
template <typename Visit>
void LineDDA(int x1, int y1, int x2, int y2, Visit &&visit)
{
    for (TLineDDA line(x1, y1, x2, y2); !line.AtEnd(); line.Next())
        visit(line.X(), line.Y());
}

// The pixels of the line in order.
QVector<QPoint> LineDDAPoints(int x1, int y1, int x2, int y2);

} // namespace wm
