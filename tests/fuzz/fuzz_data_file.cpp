// The borehole data file (*.ldat8), read as the program opens it (through
// windows of its bytes) and as a parse of the whole file reads it, which must
// agree (both refuse it, whatever the words, or both read the same data set);
// then written both ways: as it is made, and as the document built whole, which
// must agree too.
#include "fuzz_support.h"

#include "data/data_file.h"

#include <cstdlib>
#include <exception>
#include <memory>

namespace wm::fuzz {
namespace {

// The bytes of the data set a read gives; null where it is refused, by a message
// or by what it threw (a conversion error met before a damage further on).
QByteArray readOnce(const QString &file, std::unique_ptr<TWRDataModule> &dataSet)
{
    try {
        if (LoadDataFile(file, dataSet) && dataSet)
            return DataFileBytes(*dataSet);
    } catch (const std::exception &) {
    }
    dataSet.reset();
    return QByteArray();
}

void fuzzOne(const QByteArray &input)
{
    const QString file = InputFile(input, QStringLiteral(".ldat8"));
    std::unique_ptr<TWRDataModule> whole;
    SetDataFileReadWholeForTesting(true);
    const QByteArray parsed = readOnce(file, whole);
    SetDataFileReadWholeForTesting(false);
    std::unique_ptr<TWRDataModule> dataSet;
    const QByteArray windowed = readOnce(file, dataSet);
    if ((whole == nullptr) != (dataSet == nullptr) || windowed != parsed)
        std::abort();
    if (!dataSet)
        return;
    TXmlOut streamed;
    WriteDataFile(*dataSet, streamed);
    if (streamed.Bytes() != DataFileBytes(*dataSet))
        std::abort();
}

const THarness harness{"data_file", fuzzOne};

} // namespace
} // namespace wm::fuzz
