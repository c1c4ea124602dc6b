// The LAS file: its sections and variables, then every data section read through
// as the import reads it (bounds first, then the rows with the file's columns).
#include "fuzz_support.h"

#include "exchange/las/las_reader.h"

#include <vector>

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TLASReader reader;
    if (!reader.ParseFile(InputFile(input, QStringLiteral(".las"))))
        return;
    for (std::size_t i = 0; i < reader.Sections.size(); ++i) {
        TLASSection *data = reader.Sections[i].get();
        if (data->SectionType != lasColumnData)
            continue;
        std::vector<TLASMinMax> bounds;
        reader.GetMinMaxVals(data, true, bounds);
        for (const TLASMinMax &bound : bounds)
            (void)bound.MinAsString(lasFloat), (void)bound.MaxAsString(lasDate);

        TLasColList columns;
        TLASSection *definition = nullptr;
        if (reader.FindSection(data->Title, data->Index, lasColumnDef, definition) && definition) {
            for (int c = 0; c < definition->Count(); ++c)
                columns.push_back({c % 2 == 0, QStringLiteral("Column %1").arg(c), definition->Items(c)});
            reader.PrepToExtractData(data, columns, true);
        } else {
            reader.PrepToExtractData(data, QString());
        }
        while (reader.NextLine()) {
            for (const auto &item : reader.DataLine)
                (void)item->Value(), (void)item->AsString();
        }
    }
}

const THarness harness{"las", fuzzOne};

} // namespace
} // namespace wm::fuzz
