// The compiled log (*.wrt8): the tagged stream of the header, its embedded
// libraries and every drawable object.
#include "fuzz_support.h"

#include "compile/wr_graphics.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TInputStream stream(input);
    TWRBaseList log;
    log.LoadFromStream(stream.Device());
}

const THarness harness{"compiled_log", fuzzOne};

} // namespace
} // namespace wm::fuzz
