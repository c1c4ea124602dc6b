// The .xlsx workbook: its worksheets, each read whole, and every cell of a used
// range of reasonable size turned into text as the importers turn it.
#include "fuzz_support.h"

#include "exchange/workbook/xlsx_cell_text.h"
#include "platform/xlsx_reader.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TXlsxReader reader;
    reader.OpenBytes(input, QStringLiteral("fuzz.xlsx"));
    for (const TXlsxSheetInfo &info : reader.Sheets()) {
        const TXlsxSheet sheet = reader.ReadSheet(info.Position);
        const TXlsxRange &range = sheet.UsedRange();
        if (qint64(range.RowCount()) * range.ColumnCount() > 1000000)
            continue;
        for (const TXlsxRow &row : sheet.UsedRows())
            for (const TXlsxCell &cell : row)
                (void)XlsxCellText(cell, USFormatSettings);
    }
}

const THarness harness{"xlsx", fuzzOne};

} // namespace
} // namespace wm::fuzz
