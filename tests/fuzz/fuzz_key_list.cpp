// The keyword file (*.wrkey).
#include "fuzz_support.h"

#include "resources/key_list.h"

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    TKeyList keys;
    keys.LoadKeysFromFile(InputFile(input, QStringLiteral(".wrkey")));
}
