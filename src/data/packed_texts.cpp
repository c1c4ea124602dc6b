/*
 * Holds header rows as small fixed-size records that point into one pool of characters by offset
 * and length, and name their group by its index in a list of distinct names. Sorting moves only
 * the records, so offsets and group indexes stay valid. Replaced texts can leave unused characters
 * in the pool, which only a copy sheds. Full row objects are built on demand from the same fill
 * step.
 */
#include "data/packed_texts.h"

#include "data/header_texts.h"

#include <algorithm>

namespace wm {

void TPackedTexts::Reserve(int rows)
{
    // The rows' pages are taken as they fill.
    (void)rows;
}

quint32 TPackedTexts::pooled(QStringView text)
{
    return quint32(fPool.AppendRun(text.utf16(), size_t(text.size())));
}

void TPackedTexts::Append(const QString &group, QStringView field, QStringView text, qint32 order)
{
    // Rows come a group at a time: the last group is the one asked for nearly always.
    quint32 groupIndex = quint32(fGroups.size());
    // Each name is listed once, so two rows share a group exactly when their indexes are equal;
    // the sort relies on this.
    if (!fGroups.empty() && fGroups.back() == group)
        groupIndex = quint32(fGroups.size() - 1);
    else if (const auto known = std::find(fGroups.begin(), fGroups.end(), group); known != fGroups.end())
        groupIndex = quint32(known - fGroups.begin());
    else
        fGroups.push_back(group);
    TRow row;
    row.FieldAt = pooled(field);
    row.FieldSize = quint32(field.size());
    row.TextAt = pooled(text);
    row.TextSize = quint32(text.size());
    row.Group = groupIndex;
    row.Order = order;
    fRows.push_back(row);
}

std::unique_ptr<TPackedTexts> TPackedTexts::Copy() const
{
    auto copy = std::make_unique<TPackedTexts>();
    copy->fGroups = fGroups;
    for (size_t i = 0; i < fRows.size(); ++i) {
        TRow row = fRows[i];
        // The characters are read from this pool and written to the copy's, so only the two
        // offsets change; sizes, order and group index carry over.
        row.FieldAt = copy->pooled(Field(int(i)));
        row.TextAt = copy->pooled(Text(int(i)));
        copy->fRows.push_back(row);
    }
    return copy;
}

void TPackedTexts::SetText(int index, QStringView text)
{
    TRow &row = fRows[size_t(index)];
    // A 5-character text over an 8-character one is written in place, and the size becomes 5. The
    // old 8 are not remembered, so a later text of 7 goes to a new run.
    if (text.size() <= qsizetype(row.TextSize)) {
        std::copy(text.utf16(), text.utf16() + text.size(), fPool.Run(row.TextAt));
    } else {
        row.TextAt = pooled(text);
    }
    row.TextSize = quint32(text.size());
}

void TPackedTexts::SortByGroupAndOrder()
{
    // Names are compared only where the indexes differ, and the stable sort keeps rows with equal
    // group and order in place.
    std::stable_sort(fRows.begin(), fRows.end(), [this](const TRow &a, const TRow &b) {
        if (a.Group != b.Group) {
            if (const int c = QString::compare(fGroups[a.Group], fGroups[b.Group], Qt::CaseSensitive); c != 0)
                return c < 0;
        }
        return a.Order < b.Order;
    });
}

void TPackedTexts::Trim()
{
    // Trimming can move characters to a smaller block: offsets still hold, but views taken earlier
    // from Field or Text may dangle.
    fPool.Trim();
    fRows.Trim();
}

void TPackedTexts::fill(int index, TEditData &row) const
{
    row.FieldName = Field(index).toString();
    row.Text = Text(index).toString();
    row.Group = Group(index);
    row.Order = Order(index);
}

void TPackedTexts::MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const
{
    rows.reserve(rows.size() + fRows.size());
    for (int i = 0; i < Count(); ++i) {
        auto row = std::make_unique<TEditData>();
        fill(i, *row);
        // Identifiers follow the current row order, so sorting beforehand changes which row gets
        // which.
        row->xID = firstId + i;
        rows.push_back(std::move(row));
    }
}

void TPackedTexts::ForEachRow(const std::function<void(const TBaseData &)> &fn) const { ForEachRowIn(0, Count(), fn); }

void TPackedTexts::ForEachRowIn(int from, int to, const std::function<void(const TBaseData &)> &fn) const
{
    TEditData row;
    // The range is clipped to the rows: -3 to 100 over 5 rows visits 0 to 4. The single row object
    // is refilled each time, so fn must not keep a reference to it.
    for (int i = std::max(from, 0); i < std::min(to, Count()); ++i) {
        fill(i, row);
        fn(row);
    }
}

} // namespace wm
