#include "compile/wr_layers.h"

#include "platform/clock.h"

#include <utility>

namespace wm {

TWRLayer::TWRLayer(TWRLayerList *list, const QString &aName, qint64 anId)
    : List(list), id(anId < 0 ? TickCount64() : anId), name(aName)
{
}

TWRLayerList::~TWRLayerList() { Clear(); }

int TWRLayerList::Add(TWRLayer *layer)
{
    fItems.append(layer);
    return Count() - 1;
}

void TWRLayerList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    TWRLayer *layer = fItems.takeAt(index);
    if (fOwnsObjects)
        delete layer;
}

void TWRLayerList::Clear()
{
    const QList<TWRLayer *> items = std::exchange(fItems, {});
    if (fOwnsObjects)
        qDeleteAll(items);
}

} // namespace wm
