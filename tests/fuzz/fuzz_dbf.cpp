// The dBase table: the reader opened, every record visited forwards and backwards
// with every field as text, then the whole table read as the import's block.
#include "fuzz_support.h"

#include "exchange/text/column_block_readers.h"
#include "exchange/dbase/dbf_reader.h"
#include "foundation/error_obj.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TErrorObjHolder job{QString(), QString()};
    job.Reporter().SetMode(elmNone);
    const QString path = InputFile(input, QStringLiteral(".dbf"));
    TDbfReader reader;
    reader.SetFilename(path);
    reader.Open();
    for (reader.First(); !reader.Eof(); reader.Next()) {
        (void)reader.Deleted();
        for (int i = 0; i < reader.FieldCount(); ++i) {
            try {
                (void)reader.AsString(i);
            } catch (const std::exception &) {
                // A value that is no date or number is refused field by field.
            }
        }
    }
    reader.Last();
    reader.Prior();
    TDBFReadr block;
    block.SetFilename(path);
    block.GetAvailableBlocks();
    try {
        block.MoveNext();
    } catch (const std::exception &) {
    }
}

const THarness harness{"dbf", fuzzOne};

} // namespace
} // namespace wm::fuzz
