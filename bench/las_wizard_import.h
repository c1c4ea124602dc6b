#pragma once
// A LAS log imported as the LAS wizard does with its defaults: "Point Data", every
// curve, and "Convert Null Values to" ticked with the file's own null value in its
// box, so a null reading gives no row (or, with nullsKept, every reading is a row).
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "exchange/las/las_reader.h"
#include "exchange/las/las_section_writer.h"
#include "foundation/job_feedback.h"

#include <QString>

namespace wm::bench {

// The curves of file into data, through change where one is held; false when the
// file does not parse.
inline bool ImportLasAsWizard(const QString &file, TWRDataModule &data, bool nullsKept = false,
                              TDataSetChange *change = nullptr)
{
    TLASReader reader;
    TLASSection *section = nullptr;
    if (!reader.ParseFile(file) || !reader.FindSection(QStringLiteral("Log"), 0, lasColumnData, section))
        return false;
    reader.ConvertNullVals = !nullsKept;
    reader.NullConversion = reader.NullVal;
    TLASSection *definition = LASColumnDefinition(reader, section);
    TLasColList cols;
    cols.reserve(size_t(definition ? definition->Count() : 0));
    for (int i = 0; definition && i < definition->Count(); ++i)
        cols.push_back({true, i == 0 ? QStringLiteral("Depth") : definition->Items(i)->VarName(), definition->Items(i)});
    reader.PrepToExtractData(section, cols, true);
    TLASWriter writer(reader, data, NoJobFeedback());
    writer.Change = change;
    writer.ImportDataSection(wrPoint, cols);
    writer.Finish();
    return true;
}

} // namespace wm::bench
