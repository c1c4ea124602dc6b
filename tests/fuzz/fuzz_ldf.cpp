// An old binary design (*.ldf) opened as the designer's open command opens it: the
// import into a designer's controller, the save of the temporary design file with
// its preview drawn, and the reload through the design-file reader.
#include "fuzz_support.h"

#include "design/ld_controller.h"
#include "design/ld_import_ldf.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    const auto controller = TldController::Create();
    OpenLDFDesign(InputFile(input, QStringLiteral(".ldf")), *controller);
}

const THarness harness{"ldf", fuzzOne};

} // namespace
} // namespace wm::fuzz
