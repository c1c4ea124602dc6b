/*
 * Builds detached item copies for undo records, appends them to a step, and stacks steps in a
 * vector whose front is the newest.
 */
#include "design/ld_undo.h"

namespace wm {

TUndoItem::TUndoItem(TldBase &AnItem)
    : Item(AnItem.NewItem(nullptr, nullptr, AnItem.LocID)), Address(AnItem.Serial())
{
    Item->Assign(AnItem);
}

TUndoItem::~TUndoItem() = default;

void TUndo::Add(std::unique_ptr<TUndoItem> AnUndoItem) { ItemList.push_back(std::move(AnUndoItem)); }

void TUndo::AddIndex(std::unique_ptr<TUndoItem> AnUndoItem, int AnIndex)
{
    AnUndoItem->Index = AnIndex;
    ItemList.push_back(std::move(AnUndoItem));
}

void TUndoActions::Push(std::unique_ptr<TUndo> AnItem)
{
    fItems.insert(fItems.begin(), std::move(AnItem));
    // Trims from the back, the oldest end; with MaxItems at zero or below even the step just
    // pushed is freed.
    while (int(fItems.size()) > MaxItems && !fItems.empty())
        fItems.pop_back();
}

std::unique_ptr<TUndo> TUndoActions::Pop()
{
    if (fItems.empty())
        return nullptr;
    std::unique_ptr<TUndo> step = std::move(fItems.front());
    fItems.erase(fItems.begin());
    return step;
}

} // namespace wm
