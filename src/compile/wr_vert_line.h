#pragma once
// A vertical line down the log body of every page, at the left edge of its bound
// rectangle, in its pen: a divider between columns. It stops with the log's
// content, or runs through the body's margins to the page edge when it ignores
// them.
#include "compile/wr_primitives.h"

#include <QString>

namespace wm {

class TWRProperties;

class TWRVertLine : public TWRRectangle {
public:
    // A body object.
    TWRVertLine();
    QString ClassName() const override { return QStringLiteral("TWRVertLine"); }

    void Draw(TWRDraw &draw) override;
    // The rectangle's tags, then wrMargin.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    // The line runs through the body's margins to the page edge.
    bool IgnoreMargins = false;
};

// Registers TWRVertLine by its class name.
void registerVertLineClasses();

} // namespace wm
