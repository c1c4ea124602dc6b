#pragma once
// The compiled outline column: an empty box over the log's depth range, framed on
// every page with the pen and, with a solid brush, filled in the brush colour;
// used to frame or shade a strip of the log. It has no settings of its own: its
// stream holds the body column's tags alone.
#include "compile/wr_body.h"

#include <QString>

namespace wm {

class TWROutline : public TWRBodyRect {
public:
    TWROutline();
    QString ClassName() const override { return QStringLiteral("TWROutline"); }

    // Its own box, not the body column's frame: from the page's top down to the
    // smaller of the page's base and the log's end, its four sides drawn on every
    // page whatever Border says. On the last page it closes below the texts
    // that the columns it lies over run on with past the log's end.
    void Draw(TWRDraw &draw) override;

private:
    // The row the box closes on, on the current page: the row of the log's
    // end or the page's base, endRow, but where texts run on below it.
    int baseRow(const TWRDraw &draw, int endRow) const;
};

// Registers TWROutline by its class name.
void registerOutlineClasses();

} // namespace wm
