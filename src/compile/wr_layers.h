#pragma once
// Drawing layers of the object model. Compiled logs have none: nothing creates a
// layer, objects never have one and the file stores none.
#include <QList>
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

class TWRLayerList {
public:
    explicit TWRLayerList(bool ownsObjects = true) : fOwnsObjects(ownsObjects) {}
    ~TWRLayerList();
    TWRLayerList(const TWRLayerList &) = delete;
    TWRLayerList &operator=(const TWRLayerList &) = delete;

    bool OwnsObjects() const { return fOwnsObjects; }
    int Count() const { return int(fItems.size()); }
    TWRLayer *Items(int index) const { return fItems.at(index); }
    int IndexOf(const TWRLayer *layer) const { return int(fItems.indexOf(const_cast<TWRLayer *>(layer))); }
    // Appends (taking ownership in an owning list) and answers the index.
    int Add(TWRLayer *layer);
    // Removes the layer at index, freeing it in an owning list.
    void Delete(int index);
    void Clear();

private:
    bool fOwnsObjects;
    QList<TWRLayer *> fItems;
};

} // namespace wm
