/*
 * Finds the fields of a row class by column index, by title or in data-file order. The results
 * point into the table itself, which must outlive them.
 */
#include "data/data_fields.h"

#include <algorithm>

namespace wm {

const TDataField &TDataFields::At(int index) const
{
    if (index < 0 || index >= Count())
        ListIndexError(index);
    return fFields[size_t(index)];
}

std::vector<const TDataField *> TDataFields::StoredOrder() const
{
    std::vector<const TDataField *> order;
    order.reserve(fFields.size());
    for (const TDataField &field : fFields)
        order.push_back(&field);
    const auto slot = [this](const TDataField *field) {
        return field->Slot >= 0 ? int(field->Slot) : int(field - fFields.data());
    };
    // Equal places keep column order: with four columns and the last stored at 1, places 0, 1, 2,
    // 1 give columns 0, 1, 3, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&slot](const TDataField *a, const TDataField *b) { return slot(a) < slot(b); });
    return order;
}

const TDataField *TDataFields::Find(QStringView title) const
{
    for (const TDataField &field : fFields) {
        if (title.compare(QLatin1StringView(field.Title), Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

} // namespace wm
