// The batch file (*.btc8): its entries are read, nothing is run.
#include "fuzz_support.h"

#include "logview/btc8_list.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TBtc8List batch;
    batch.LoadFromFile(InputFile(input, QStringLiteral(".btc8")));
}

const THarness harness{"btc8", fuzzOne};

} // namespace
} // namespace wm::fuzz
