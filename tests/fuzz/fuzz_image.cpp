// Picture files, opened by their extension as the program opens them (one harness
// per extension), then by the kind their first bytes show, as pictures inside
// other files are read.
#include "fuzz_support.h"

#include "resources/en_raster_tools.h"

namespace wm::fuzz {
namespace {

void fuzzPicture(const QByteArray &input, const QString &suffix)
{
    (void)LoadGraphicFromFile(InputFile(input, suffix));

    TInputStream stream(input);
    if (ImageKindFromSignature(stream.Device()) != ImageKindFromExtension(QStringLiteral("x") + suffix))
        (void)TryLoadGraphicFromStream(stream.Device());
}

const THarness bmp{"image_bmp", [](const QByteArray &input) { fuzzPicture(input, QStringLiteral(".bmp")); }};
const THarness jpg{"image_jpg", [](const QByteArray &input) { fuzzPicture(input, QStringLiteral(".jpg")); }};
const THarness png{"image_png", [](const QByteArray &input) { fuzzPicture(input, QStringLiteral(".png")); }};
const THarness tif{"image_tif", [](const QByteArray &input) { fuzzPicture(input, QStringLiteral(".tif")); }};
const THarness tga{"image_tga", [](const QByteArray &input) { fuzzPicture(input, QStringLiteral(".tga")); }};
const THarness pcx{"image_pcx", [](const QByteArray &input) { fuzzPicture(input, QStringLiteral(".pcx")); }};

} // namespace
} // namespace wm::fuzz
