#pragma once
// Drawing layers of the object model. Compiled logs have none: nothing creates a
// layer, objects never have one and the file stores none.
#include "foundation/owned_list.h"

#include <QString>
#include <QtGlobal>

namespace wm {

class TWRLayerList;

class TWRLayer {
public:
    // A negative id is replaced by the millisecond tick count. Active, not locked.
    TWRLayer(TWRLayerList *list, const QString &aName, qint64 anId);

    TWRLayerList *List;
    qint64 id;
    QString name;
    bool active = true;
    bool locked = false;
};

// The layers, owned by the list.
class TWRLayerList : public TOwnedList<TWRLayer> {};

} // namespace wm
