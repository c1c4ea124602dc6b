#pragma once
// The selection handles of a compiled object: where they are, how they are drawn
// and whether the mouse is on one.
#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

namespace wm {

class TWRBase;
class TWRDraw;

enum THandlePosition : std::uint8_t {
    hpUpperLeft, hpUpper, hpUpperRight, hpRight, hpLowerRight, hpLower, hpLowerLeft, hpLeft,
    hpVertex, hpTextOrigin, hpTextDummy,
};

// One selection handle of an object, in page units.
class TWRHandle {
public:
    TWRHandle(TWRBase *owner, int ax, int ay, THandlePosition aPosition)
        : Owner(owner), x(ax), y(ay), position(aPosition) {}

    void SetPoint(const QPoint &p) { x = p.x(); y = p.y(); }
    QPoint XY() const { return QPoint(x, y); }
    // A square reaching the grab size to each side (a red circle for the text
    // origin, a grey one for the text dummy) at the handle's pixel position.
    void Draw(TWRDraw &draw) const;
    // The point (page units) lies within the grab size around the handle, right
    // and bottom edges excluded.
    bool MouseInHandle(int px, int py) const;

    TWRBase *Owner;
    int x;
    int y;
    THandlePosition position;
};

class THandleList {
public:
    // Appends a handle and answers its index.
    int AddHandle(TWRBase *owner, int x, int y, THandlePosition position);
    void Draw(TWRDraw &draw) const;
    // The pixel point (view offsets applied) in a handle: the first such becomes
    // the active one and the answer is True; else ActiveHandleIndex is -1.
    bool MouseInHandle(int x, int y, const TWRDraw &draw);

    int Count() const { return int(fItems.size()); }
    TWRHandle *Items(int index) const { return fItems.at(std::size_t(index)).get(); }
    TWRHandle *ActiveHandle() const;
    void Clear();
    void Delete(int index);

    int ActiveHandleIndex = -1;

private:
    std::vector<std::unique_ptr<TWRHandle>> fItems;
};

} // namespace wm
