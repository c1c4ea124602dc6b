#pragma once
// A workbook of two boreholes as the multi-sheet import reads it: one named with
// a folder separator, a curve sheet, and a sheet of unknown kind.
#include "platform/xlsx_writer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace wm::test {

inline QString TwoBoreholeWorkbook(const QString &path)
{
    TXlsxWriter writer;
    const auto sheet = [&writer](const QString &name, const QList<QStringList> &rows) {
        const int index = writer.AddSheet(name);
        QList<QList<TXlsxCell>> cells;
        for (const QStringList &texts : rows) {
            QList<TXlsxCell> row;
            for (const QString &text : texts) {
                bool ok = false;
                const double v = text.toDouble(&ok);
                row << (ok ? TXlsxCell::Number(v) : TXlsxCell::Text(text));
            }
            cells << row;
        }
        writer.WriteRows(index, 1, 1, cells);
    };
    sheet(QStringLiteral("SETUPGRD"), {{"Bore", "Start Depth", "End Depth", "Easting", "Northing", "Elevation"},
                                       {"BH/01", "0", "10", "1", "2", "3"},
                                       {"BH-02", "0", "20", "4", "5", "6"}});
    sheet(QStringLiteral("CRV_Logs"), {{"Bore", "Depth", "GR"}, {"BH-02", "1", "20"}, {"BH/01", "1", "10"}});
    sheet(QStringLiteral("XYZ_Unknown"), {{"Bore"}});
    EXPECT_TRUE(writer.Save(path).Ok);
    return path;
}

} // namespace wm::test
