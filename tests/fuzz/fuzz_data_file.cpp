// The borehole data file (*.ldat8), read as the program opens it.
#include "fuzz_support.h"

#include "data/data_file.h"

#include <memory>

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    std::unique_ptr<TWRDataModule> dataSet;
    LoadDataFile(InputFile(input, QStringLiteral(".ldat8")), dataSet);
}

const THarness harness{"data_file", fuzzOne};

} // namespace
} // namespace wm::fuzz
