// The borehole data file (*.ldat8), read as the program opens it, then written
// both ways: as it is made, and as the document built whole, which must agree.
#include "fuzz_support.h"

#include "data/data_file.h"

#include <cstdlib>
#include <memory>

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    std::unique_ptr<TWRDataModule> dataSet;
    if (!LoadDataFile(InputFile(input, QStringLiteral(".ldat8")), dataSet) || !dataSet)
        return;
    TXmlOut streamed;
    WriteDataFile(*dataSet, streamed);
    if (streamed.Bytes() != DataFileBytes(*dataSet))
        std::abort();
}

const THarness harness{"data_file", fuzzOne};

} // namespace
} // namespace wm::fuzz
