#pragma once
// The inputs of the tests that cancel long jobs: LAS files of curves and of
// lithology codes, a data set of curve tables; the AGS wizard's GEOL page mapped
// as lithology.
#include "data/data_module.h"
#include "data/point_data.h"
#include "exchange/ags/ags_field_map.h"
#include "exchange/ags/ui/ags_field_map_frame.h"
#include "exchange/ags/ui/ags_import_dlg.h"

#include <QComboBox>

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace wm::test {

// A LAS 2.0 file of a GR and a RHOB curve, one row every half metre from 1200 m.
inline QByteArray LasOfTwoCurves(int rows)
{
    QByteArray text("~VERSION INFORMATION\n VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n WRAP. NO : ONE LINE\n"
                    "~WELL INFORMATION\n STRT.M 1200.0 : START DEPTH\n");
    text += " STOP.M " + QByteArray::number(1200 + 0.5 * (rows - 1)) + " : STOP DEPTH\n";
    text += " STEP.M 0.5 : STEP\n NULL. -999.25 : NULL VALUE\n WELL. BH-7 : WELL\n~CURVE INFORMATION\n"
            " DEPT.M : DEPTH\n GR .GAPI : GAMMA RAY\n RHOB.K/M3 : DENSITY\n~A\n";
    text.reserve(text.size() + qsizetype(rows) * 24);
    for (int r = 0; r < rows; ++r)
        text += QByteArray::number(1200 + 0.5 * r) + ' ' + QByteArray::number(10 + r % 90) + ' '
                + QByteArray::number(2.1 + (r % 7) * 0.1) + '\n';
    return text;
}

// A LAS 3.0 file of one section "Lith" of intervals, 2 m each from 100 m, named by
// lithology codes the keyword list does not hold ("Code 1" to "Code <codes>",
// in turn).
inline QByteArray LasOfLithologyCodes(int rows, int codes)
{
    QByteArray text("~VERSION INFORMATION\n VERS. 3.0 :\n WRAP. NO :\n DLM . COMMA :\n~WELL INFORMATION\n"
                    " STRT.M 100 :\n");
    text += " STOP.M " + QByteArray::number(100 + 2 * rows) + " :\n STEP.M 0 :\n NULL. -999.25 :\n WELL. BH-7 :\n"
            "~Lith_Definition\n TOP.M : TOP\n BASE.M : BASE\n CODE. : LITHOLOGY {S}\n~Lith_Data | Lith_Definition\n";
    for (int r = 0; r < rows; ++r)
        text += QByteArray::number(100 + 2 * r) + ", " + QByteArray::number(102 + 2 * r) + ", Code "
                + QByteArray::number(1 + r % codes) + '\n';
    return text;
}

// A LAS 2.0 file of the curves C1 to Ccurves, three readings each from 1 m.
inline QByteArray LasOfShortCurves(int curves)
{
    QByteArray text("~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n~WELL INFORMATION\n STRT.M 1 :\n STOP.M 3 :\n"
                    " STEP.M 1 :\n NULL. -999.25 :\n~CURVE INFORMATION\n DEPT.M : DEPTH\n");
    for (int c = 1; c <= curves; ++c)
        text += " C" + QByteArray::number(c) + ".OHMM : CURVE\n";
    text += "~A\n";
    for (int d = 1; d <= 3; ++d) {
        text += QByteArray::number(d);
        for (int c = 1; c <= curves; ++c)
            text += ' ' + QByteArray::number(c * 0.5 + d);
        text += '\n';
    }
    return text;
}

// A data set "BH-7" over 1 to rows m with a curve table of each name in the group
// "Logs", one reading a metre.
inline std::unique_ptr<TWRDataModule> CurveTables(const QStringList &names, int rows)
{
    auto data = std::make_unique<TWRDataModule>();
    data->Name = QStringLiteral("BH-7");
    data->TopDepth = 1;
    data->BaseDepth = rows;
    for (const QString &name : names) {
        TBaseDataList *curve = data->AddNewList(name, QStringLiteral("Logs"), wrPoint);
        for (int d = 1; d <= rows; ++d) {
            auto row = std::make_unique<TPointData>();
            row->Depth.SetValue(d, fkReal);
            row->Value.SetValue(100 + d, fkReal);
            curve->AddData(std::move(row));
        }
    }
    return data;
}

// The wizard's GEOL page, when it has one, as Lithology with its legend code as the
// lithology: the import's savers add the codes to the keyword list.
inline void MapGeolAsLithology(TdlgImportAGS &wizard)
{
    for (TfrAGSFieldMap *page : wizard.FieldMapPages()) {
        if (page->Map().ImportTable() != QLatin1String("GEOL"))
            continue;
        page->cbWrDataType->setCurrentText(QStringLiteral("Lithology"));
        page->cbWrDataTypeCloseUp();
        TAGSFieldMap &map = page->Map();
        for (int r = 0; r < map.Rows().size(); ++r)
            if (map.Rows().at(r).Heading == QLatin1String("GEOL_LEG"))
                map.Assign(r, map.AvailableIndexOf(QStringLiteral("Lithology")));
    }
}

} // namespace wm::test
