#pragma once
// Tables and rows of small data sets built in code for the builder tests.
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"

#include <QString>

#include <memory>
#include <optional>

namespace wm::test {

inline TBaseDataList &addTable(TWRDataModule &data, TWRData kind, const QString &name = QString())
{
    return *data.Items(data.Add(NewDataList(kind, name, QString())));
}

// A value given as a number is a real cell; as text it is what a data file or
// the user typed.
inline void setCell(TFloatValue &cell, double value) { cell.SetValue(value, fkReal); }
inline void setCell(TFloatValue &cell, const char *text) { cell.SetAsText(QString::fromUtf8(text)); }

template <class V>
void addPoint(TBaseDataList &table, double depth, V value)
{
    std::unique_ptr<TBaseData> row = NewDataRow(table.TableType());
    auto &point = dynamic_cast<TPointData &>(*row);
    point.Depth.SetValue(depth, fkReal);
    setCell(point.Value, value);
    table.AddData(std::move(row));
}

inline void addSurvey(TBaseDataList &table, double depth, double azimuth, double dip)
{
    std::unique_ptr<TBaseData> row = NewDataRow(wrOrientation);
    auto &point = dynamic_cast<TOrientationData &>(*row);
    point.Depth.SetValue(depth, fkReal);
    point.Value.SetValue(0.0, fkReal);
    point.Azimuth.SetValue(azimuth, fkReal);
    point.Dip.SetValue(dip, fkReal);
    table.AddData(std::move(row));
}

template <class V>
void addInterval(TBaseDataList &table, double top, double base, V value, double sampleDate = 0)
{
    std::unique_ptr<TBaseData> row = NewDataRow(table.TableType());
    auto &interval = dynamic_cast<TIntervalData &>(*row);
    interval.Top.SetValue(top, fkReal);
    interval.Base.SetValue(base, fkReal);
    setCell(interval.Value, value);
    if (auto *timed = dynamic_cast<TTmIntervalData *>(&interval))
        timed->SampleDate = sampleDate;
    table.AddData(std::move(row));
}

// A new row of the table's kind, added to it; the row is the table's from then on.
template <class Row>
Row &addRow(TBaseDataList &table)
{
    std::unique_ptr<TBaseData> row = NewDataRow(table.TableType());
    Row &typed = dynamic_cast<Row &>(*row);
    table.AddData(std::move(row));
    return typed;
}

// A row of an interval table from top to base; without a base that cell stays empty.
template <class Row>
Row &addSpan(TBaseDataList &table, double top, std::optional<double> base)
{
    Row &row = addRow<Row>(table);
    row.Top.SetValue(top, fkReal);
    if (base)
        row.Base.SetValue(*base, fkReal);
    return row;
}

// A row of a point table at the depth.
template <class Row>
Row &addAt(TBaseDataList &table, double depth)
{
    Row &row = addRow<Row>(table);
    row.Depth.SetValue(depth, fkReal);
    return row;
}

inline void addColor(TBaseDataList &table, double min, double max, TColor color)
{
    std::unique_ptr<TBaseData> row = NewDataRow(wrColorTable);
    auto &item = dynamic_cast<TColorData &>(*row);
    item.MinValue().SetValue(min, fkReal);
    item.MaxValue().SetValue(max, fkReal);
    item.Color = color;
    table.AddData(std::move(row));
}

} // namespace wm::test
