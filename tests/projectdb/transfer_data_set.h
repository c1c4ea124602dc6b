/*
 * Builds one small borehole in memory and reads values back from it. makeDataSet creates the
 * sheets in a fixed order and the add helpers fill them, handing the rows over to the sheet. Tests
 * call depthOf and dipOf after a conversion, with row numbers counted from 0. The functions are
 * inline because more than one test source includes them.
 */
#pragma once
// The data set the transfer-options tests read, convert and show: two point
// tracks, two lithology sheets, one orientation sheet, two point-symbol sheets and
// one symbol sheet, and an Edit Text sheet of two items.
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"

#include <memory>

namespace wm::test::transfer {

inline TPointData *addPoint(TBaseDataList *sheet, double depth, double value)
{
    auto row = std::make_unique<TPointData>();
    row->Depth.SetValue(depth, fkReal);
    row->Value.SetValue(value, fkReal);
    // Taken before the move, which empties row; the sheet owns the object, so the pointer is good
    // as long as the sheet keeps it.
    auto *raw = row.get();
    sheet->AddData(std::move(row));
    return raw;
}

inline double depthOf(const TBaseDataList *sheet, int row)
{
    return dynamic_cast<const TPointBaseData *>(sheet->Rows().at(size_t(row)).get())->Depth.Value;
}

inline void addDip(TBaseDataList *sheet, double depth, double dip)
{
    auto row = std::make_unique<TOrientationData>();
    row->Depth.SetValue(depth, fkReal);
    row->Dip.SetValue(dip, fkReal);
    sheet->AddData(std::move(row));
}

inline double dipOf(const TBaseDataList *sheet, int row)
{
    return dynamic_cast<const TOrientationData *>(sheet->Rows().at(size_t(row)).get())->Dip.Value;
}

inline std::unique_ptr<TWRDataModule> makeDataSet()
{
    auto data = std::make_unique<TWRDataModule>();
    data->Name = QStringLiteral("BH-7.rev");
    data->Elevation = 100;
    data->Collar = 1;
    // Top is the larger number, so a conversion changes the sign of depths: with a multiplier of
    // 2, the Gamma reading at 5 ends up at -10.
    data->TopDepth = 10;
    data->BaseDepth = 0;
    addPoint(data->AddNewList(QStringLiteral("Gamma"), QString(), wrPoint), 5, 40);
    addPoint(data->AddNewList(QStringLiteral("Density"), QString(), wrPoint), 6, 2.1);
    data->AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
    data->AddNewList(QStringLiteral("Strat"), QString(), wrLithology);
    addDip(data->AddNewList(QStringLiteral("Dips"), QString(), wrOrientation), 3, 0);
    data->AddNewList(QStringLiteral("PS1"), QString(), wrPtSymbol);
    data->AddNewList(QStringLiteral("PS2"), QString(), wrPtSymbol);
    data->AddNewList(QStringLiteral("Sym"), QString(), wrSymbol);
    auto *text = data->AddNewList(QString(), QString(), wrText);
    text->AddData(std::make_unique<TEditData>(QString(), QStringLiteral("Driller"), QStringLiteral("Acme"), 0));
    text->AddData(std::make_unique<TEditData>(QString(), QStringLiteral("Rig Type"), QStringLiteral("CME-75"), 1));
    return data;
}

} // namespace wm::test::transfer
