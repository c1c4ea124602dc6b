// The log design file (*.ldfx8), loaded without a designer as batches load it.
#include "fuzz_support.h"

#include "design/ld_base_list.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TldBaseList design;
    design.LoadFromXMLFile(InputFile(input, QStringLiteral(".ldfx8")));
}

const THarness harness{"design", fuzzOne};

} // namespace
} // namespace wm::fuzz
