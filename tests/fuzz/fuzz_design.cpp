// The log design file (*.ldfx8), loaded without a designer as batches load it.
#include "fuzz_support.h"

#include "design/ld_base_list.h"

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    TldBaseList design;
    design.LoadFromXMLFile(InputFile(input, QStringLiteral(".ldfx8")));
}
