#pragma once
// A LAS file through the import and the export as a user takes them with the
// wizards' own proposals: every data section imported as Point Data with every
// curve ticked and the nulls dropped, the borehole's top and base from STRT and
// STOP; then the export of the data set with the export wizard's proposals and
// the file's own step. And a listing of a LAS file as our reader reads it, in the
// form the independent reader (las_oracle.py) prints.
#include "data/data_module.h"
#include "exchange/las/las_export_options.h"
#include "exchange/las/las_reader.h"
#include "exchange/las/las_section_writer.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"

#include <QStringList>

#include <cmath>
#include <cstdio>

namespace wm::test {

// Empty when both steps went through; else what stopped them.
inline QString LasRoundTrip(const QString &source, const QString &target, TWRDataModule &data)
{
    TLASReader reader;
    if (!reader.ParseFile(source))
        return QStringLiteral("the source did not parse");
    reader.ConvertNullVals = true;
    reader.NullConversion = reader.NullVal; // the wizard's empty replacement: nulls dropped
    SetLASBoreholeDepths(data, reader);
    {
        TLASWriter writer(reader, data, NoJobFeedback());
        for (const auto &section : reader.Sections) {
            if (section->SectionType != lasColumnData)
                continue;
            TLASSection *definition = LASColumnDefinition(reader, section.get());
            if (!definition)
                continue;
            TLasColList cols;
            for (int i = 0; i < definition->Count(); ++i)
                cols.push_back({true, i == 0 ? QStringLiteral("Depth") : definition->Items(i)->VarName(),
                                definition->Items(i)});
            reader.PrepToExtractData(section.get(), cols, true);
            // A section that cannot be imported ends the round trip with its reason.
            try {
                writer.ImportDataSection(wrPoint, cols);
            } catch (const Exception &e) {
                return e.Message();
            }
        }
        writer.Finish();
    }
    TLASExportOptions options;
    options.WellInfo = PresetWellRows();
    LoadCurves(options, data);
    options.FileName = target;
    options.StepText = LocalNumberText(std::fabs(reader.StepVal));
    const TLASCheckResult check = CheckLASFinish(options);
    if (check.Check != TLASCheck::Ok)
        return check.Message;
    try {
        const TSaveResult saved = RunLASExport(options, data, NoJobFeedback());
        return saved.Ok ? QString() : saved.Error;
    } catch (const Exception &e) {
        return e.Message();
    }
}

// "NULL <value>", one "CURVE <mnemonic> <unit>" line per curve and one "ROW" line
// per data row (values with 4 decimals, "NULL" for the null value) of the first
// data section; empty when the file does not parse.
inline QStringList LasListing(const QString &file)
{
    TLASReader reader;
    if (!reader.ParseFile(file))
        return {};
    TLASSection *data = nullptr;
    for (const auto &section : reader.Sections)
        if (!data && section->SectionType == lasColumnData)
            data = section.get();
    TLASSection *definition = data ? LASColumnDefinition(reader, data) : nullptr;
    if (!definition)
        return {};
    const auto number = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", value);
        return QString::fromLatin1(text);
    };
    QStringList lines{QStringLiteral("NULL ") + number(reader.NullVal)};
    for (int i = 0; i < definition->Count(); ++i) {
        const TLASVar &var = *definition->Items(i);
        lines << QStringLiteral("CURVE %1 %2").arg(var.Name(), var.Units().isEmpty() ? QStringLiteral("-") : var.Units());
    }
    reader.PrepToExtractData(data, QString());
    while (reader.NextLine()) {
        QString row = QStringLiteral("ROW");
        for (const auto &item : reader.DataLine) {
            double value = 0;
            if (!item->NumericValue(value))
                row += QLatin1Char(' ') + item->AsString();
            else if (std::fabs(value - reader.NullVal) <= 1e-4)
                row += QStringLiteral(" NULL");
            else
                row += QLatin1Char(' ') + number(value);
        }
        lines << row;
    }
    return lines;
}

} // namespace wm::test
