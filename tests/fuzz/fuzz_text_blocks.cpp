// The delimited text file: the blocks listed (the delimiter tested on the way),
// then every listed block found and read, then every block from the top.
#include "fuzz_support.h"

#include "exchange/text/column_block_readers.h"
#include "foundation/error_obj.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TErrorObjHolder job{QString(), QString()};
    job.Reporter().SetMode(elmNone);
    TASCIIReader reader;
    reader.Current()->hasColUnits = !input.isEmpty() && (input.at(0) & 1);
    reader.SetFilename(InputFile(input, QStringLiteral(".txt")));
    reader.GetAvailableBlocks();
    const QStringList blocks = reader.AvailableBlocks;
    for (const QString &name : blocks) {
        int idx = -1;
        while (reader.FindBlockN(name, idx) && reader.MoveNext()) {
            const TInputBlock &b = *reader.Current();
            for (int r = 0; r < b.LineCount(); ++r)
                (void)b.Cell(r, b.ColCount);
        }
    }
    reader.FirstBlock();
    while (reader.MoveNext()) {
    }
}

const THarness harness{"text_blocks", fuzzOne};

} // namespace
} // namespace wm::fuzz
