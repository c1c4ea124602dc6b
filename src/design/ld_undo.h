#pragma once
// The records of the designer's undo and redo: one record per item (a detached
// copy made through the item's XML element), one step per user action, and the
// bounded stacks of steps.
#include "design/ld_base.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wm {

enum TUndoAction : std::uint8_t {
    uDelete, // items were deleted
    uModify, // items were changed or moved
    uAdd,    // items were added
    uIndex,  // items were reordered
};

// One record of one item.
class TUndoItem {
public:
    // Item: a copy of AnItem's kind with no list, no controller and AnItem's
    // section, assigned from AnItem; Address: AnItem's serial; Index -1.
    explicit TUndoItem(TldBase &AnItem);
    ~TUndoItem();
    TUndoItem(const TUndoItem &) = delete;
    TUndoItem &operator=(const TUndoItem &) = delete;

    std::unique_ptr<TldBase> Item; // owned, detached
    TItemSerial Address = 0;       // the live item the record is about
    int Index = -1;                // its design list index for uIndex records
};

// One undo step.
class TUndo {
public:
    explicit TUndo(TUndoAction AnAction) : UndoAction(AnAction) {}

    void Add(std::unique_ptr<TUndoItem> AnUndoItem);
    // Sets the record's Index and appends it.
    void AddIndex(std::unique_ptr<TUndoItem> AnUndoItem, int AnIndex);
    int Count() const { return int(ItemList.size()); }

    TUndoAction UndoAction;
    std::vector<std::unique_ptr<TUndoItem>> ItemList;
};

// A bounded stack of steps, newest first (index 0). It frees the steps it drops;
// Pop hands its step to the caller.
class TUndoActions {
public:
    TUndoActions() = default;
    TUndoActions(const TUndoActions &) = delete;
    TUndoActions &operator=(const TUndoActions &) = delete;

    // The step goes to the front; beyond MaxItems the oldest steps are freed.
    void Push(std::unique_ptr<TUndo> AnItem);
    // The newest step, taken off the stack; nullptr when empty.
    std::unique_ptr<TUndo> Pop();
    void ClearAll() { fItems.clear(); }

    int Count() const { return int(fItems.size()); }
    // 0 is the newest.
    TUndo *Items(int index) const { return fItems.at(std::size_t(index)).get(); }

    int MaxItems = 10;

private:
    std::vector<std::unique_ptr<TUndo>> fItems;
};

} // namespace wm
