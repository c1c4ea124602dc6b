/*
 * Constructs a layer and settles its id.
 */
#include "compile/wr_layers.h"

#include "platform/clock.h"

namespace wm {

// Negative ids replaced within one tick come out equal.
TWRLayer::TWRLayer(TWRLayerList *list, const QString &aName, qint64 anId)
    : List(list), id(anId < 0 ? TickCount64() : anId), name(aName)
{
}

} // namespace wm
