// The keyword file (*.wrkey).
#include "fuzz_support.h"

#include "resources/key_list.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TKeyList keys;
    keys.LoadKeysFromFile(InputFile(input, QStringLiteral(".wrkey")));
}

const THarness harness{"key_list", fuzzOne};

} // namespace
} // namespace wm::fuzz
