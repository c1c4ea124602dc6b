// The keyword file (*.wrkey).
#include "fuzz_support.h"

#include "resources/key_list.h"

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    TKeyList keys(true);
    keys.LoadKeysFromFile(InputFile(input, QStringLiteral(".wrkey")));
}
