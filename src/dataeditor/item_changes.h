#pragma once
// The pending changes of named items (columns, entries) that the Choices dialog
// and the pattern percentage editor record while the user edits names, and that
// the data editor applies to its data set once the user accepts: one record per
// item with the name it had when editing started, its newest name and what
// happened to it.
#include <QString>

#include <vector>

namespace wm {

enum TEditActn { eaNone, eaAdd, eaEdit, eaDelete };

// Columns that hold the keys of every row; no table may take their names.
// "Depth", "Top", "Base" and "Sample Date", letter case ignored.
bool IsReservedColumnName(const QString &name);

class TItemInfo {
public:
    TItemInfo() = default;
    TItemInfo(const QString &aName, TEditActn anActn) : Name(aName), Actn(anActn) {}

    // Edit when it is set, else Name.
    const QString &CurrName() const { return Edit.isEmpty() ? Name : Edit; }
    // Stores the action only while the item has none yet, or to delete it: an added
    // item stays added when renamed.
    void SetActn(TEditActn anActn);

    QString Name;  // the name when editing started, or the name it was added with
    QString Edit;  // the newest name; empty while unchanged
    TEditActn Actn = eaNone;
};

// The records in the order the user sees the items. Deleted items stay in the
// list, hidden from it: the look-ups below skip them unless IncludeDeletes.
class TChanges {
public:
    bool IncludeDeletes = false;

    int Count() const { return int(fItems.size()); }
    TItemInfo &operator[](int index) { return fItems.at(size_t(index)); }
    const TItemInfo &operator[](int index) const { return fItems.at(size_t(index)); }
    void Add(const TItemInfo &item) { fItems.push_back(item); }
    void Delete(int index);
    // Moves an item to another place; later items shift.
    void Move(int from, int to);
    void Clear() { fItems.clear(); }

    // The index of the first shown item whose current name equals value (letter
    // case ignored); -1 when none. The index counts every item.
    int IndexOfName(const QString &value) const;
    // The item index of the index-th shown item (from 0); -1 when there are fewer.
    int ItemIndexOfLbIndex(int index) const;
    // The position among the shown items of the first shown item named value; -1.
    int LbItemIndexOfName(const QString &value) const;
    // How many items are shown.
    int ShownCount() const;

private:
    bool shown(const TItemInfo &item) const { return IncludeDeletes || item.Actn != eaDelete; }

    std::vector<TItemInfo> fItems;
};

} // namespace wm
