/*
 * Edits the list of name records and translates between its two numberings: the index among all
 * records and the position among the shown ones. They agree until a record is marked eaDelete
 * while IncludeDeletes is off.
 */
#include "dataeditor/item_changes.h"

#include "data/data_defs.h"

#include <algorithm>

namespace wm {

bool IsReservedColumnName(const QString &name)
{
    for (const char *reserved : {"Depth", "Top", "Base", "Sample Date"}) {
        if (name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TItemInfo::SetActn(TEditActn anActn)
{
    // An added item that is renamed stays eaAdd, so it still counts as new. Once eaDelete is set,
    // a later eaAdd or eaEdit is ignored.
    if (Actn == eaNone || anActn == eaDelete)
        Actn = anActn;
}

void TChanges::Delete(int index)
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    fItems.erase(fItems.begin() + index);
}

void TChanges::Move(int from, int to)
{
    if (from < 0 || from >= Count())
        ListIndexError(from);
    if (to < 0 || to >= Count())
        ListIndexError(to);
    // Here to is the item's final index: moving 1 to 3 in A B C D gives A C D B. Equal indices
    // change nothing.
    if (from < to)
        std::rotate(fItems.begin() + from, fItems.begin() + from + 1, fItems.begin() + to + 1);
    else if (to < from)
        std::rotate(fItems.begin() + to, fItems.begin() + from, fItems.begin() + from + 1);
}

int TChanges::IndexOfName(const QString &value) const
{
    for (int i = 0; i < Count(); ++i) {
        const TItemInfo &item = fItems[size_t(i)];
        if (shown(item) && item.CurrName().compare(value, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TChanges::ItemIndexOfLbIndex(int index) const
{
    if (index < 0)
        return -1;
    // With B deleted in A B C, index 1 passes over B and returns 2.
    int seen = 0;
    for (int i = 0; i < Count(); ++i) {
        if (!shown(fItems[size_t(i)]))
            continue;
        if (seen == index)
            return i;
        ++seen;
    }
    return -1;
}

int TChanges::LbItemIndexOfName(const QString &value) const
{
    int seen = 0;
    for (const TItemInfo &item : fItems) {
        if (!shown(item))
            continue;
        if (item.CurrName().compare(value, Qt::CaseInsensitive) == 0)
            return seen;
        ++seen;
    }
    return -1;
}

int TChanges::ShownCount() const
{
    return int(std::count_if(fItems.begin(), fItems.end(), [this](const TItemInfo &item) { return shown(item); }));
}

} // namespace wm
