// Picture files, opened by their extension as the program opens them (the
// harness is built once per extension, WELMORA_FUZZ_IMAGE_SUFFIX), then by the
// kind their first bytes show, as pictures inside other files are read.
#include "fuzz_support.h"

#include "resources/en_raster_tools.h"

#include <QBuffer>

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    (void)LoadGraphicFromFile(InputFile(input, QStringLiteral(WELMORA_FUZZ_IMAGE_SUFFIX)));

    QByteArray bytes = input;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    if (ImageKindFromSignature(stream) != ImageKindFromExtension(QStringLiteral("x" WELMORA_FUZZ_IMAGE_SUFFIX)))
        (void)TryLoadGraphicFromStream(stream);
}
