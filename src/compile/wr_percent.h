#pragma once
// The compiled pattern percent column: every interval of its table split into
// side-by-side bands, one per component, each as wide as the component's
// percentage of the column and filled with the pattern of the component's keyword.
// Percentages that add up to more than 100 run on past the column's right edge,
// as far as the body's clip lets them.
//
// Names holds the components' keywords in drawing order. Data holds records of
// 16 + 8 x Names bytes: Top, Base, then one percentage per component, all
// little-endian binary64.
#include "compile/wr_body.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace wm {

class TWRProperties;

// One interval of a percent column with its components' percentages.
struct TPercentRecord {
    double Top = 0.0;
    double Base = 0.0;
    std::vector<double> Percent;
};

// The size of a record of that many components.
qsizetype PercentRecordSize(qsizetype components);
// Record index of a block of records of that many components; the index must be
// below RecordCount(block, PercentRecordSize(components)).
TPercentRecord PercentRecordAt(const QByteArray &block, qsizetype components, int index);
QByteArray PercentRecordBytes(const TPercentRecord &record);

class TWRPercent : public TWRBodyRect {
public:
    TWRPercent();
    QString ClassName() const override { return QStringLiteral("TWRPercent"); }

    // A component whose keyword the list lacks leaves its band empty.
    void Draw(TWRDraw &draw) override;
    // The body column's tags, then one wrName per entry of Names, in order.
    // Every wrName read is appended to Names.
    void DescribeProperties(TWRProperties &properties) override;
    bool OptionsDialog() override { return false; }

    QStringList Names;
};

// Registers TWRPercent by its class name.
void registerPercentClasses();

} // namespace wm
