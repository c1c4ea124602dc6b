// An old binary design (*.ldf) imported into a designer's controller, as the
// designer's open command imports it.
#include "fuzz_support.h"

#include "design/ld_controller.h"
#include "design/ld_import_ldf.h"

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    const auto controller = TldController::Create();
    ImportLDFFile(InputFile(input, QStringLiteral(".ldf")), *controller);
}
