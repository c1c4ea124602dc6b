#pragma once
// The fields of a row class, declared once per class: the editor's columns, the
// data file's elements and cells and the import's record keys all come from here,
// so a field added to the table reaches every one of them.
#include "data/data_defs.h"
#include "foundation/dn_records.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <variant>
#include <vector>

namespace wm {

// How a field holds its value; a reference to it in a row of the field's class.
using TCellRef = TFloatValue &(*)(TBaseData &row);
using TTextRef = QString &(*)(TBaseData &row);
using TIntegerRef = qint32 &(*)(TBaseData &row);
using TDateRef = double &(*)(TBaseData &row);  // days since 30 December 1899
using TSymbolRef = TSymbolRec &(*)(TBaseData &row);
// std::monostate: a column with a title only (its cells live elsewhere in the row).
using TFieldRef = std::variant<std::monostate, TCellRef, TTextRef, TIntegerRef, TDateRef, TSymbolRef>;

namespace fields_detail {

template <typename Member>
struct TMemberOf;
template <typename Row, typename Value>
struct TMemberOf<Value Row::*> {
    using RowType = Row;
    using ValueType = Value;
};

} // namespace fields_detail

// One field of a row class. Numbers are cells whose decimals follow the road they
// come by, not the field: the data file keeps the decimals the number was written
// with, an import keeps every digit unless told to round.
struct TDataField {
    const char *Title = "";          // column title; the key of the field in an imported record
    const char *Element = nullptr;   // child element of a data-file item (unused where rows are tab lines)
    TColType ColType = ctString;
    TFieldRef Ref;
    bool GrpField = false;  // the column carrying the table's own value
    qint8 Slot = -1;        // place in a data-file item when it is not the column's place

    // The column carrying the table's own value.
    constexpr TDataField Grouped() const
    {
        TDataField field = *this;
        field.GrpField = true;
        return field;
    }
    // The data file holds the field at another place than the editor shows it.
    constexpr TDataField StoredAt(int slot) const
    {
        TDataField field = *this;
        field.Slot = qint8(slot);
        return field;
    }
};

// A field held by a member of the row class (or of one of its bases).
template <auto Member>
constexpr TDataField Field(const char *title, const char *element, TColType colType)
{
    using Traits = fields_detail::TMemberOf<decltype(Member)>;
    using Value = typename Traits::ValueType;
    Value &(*ref)(TBaseData &) = [](TBaseData &row) -> Value & {
        return static_cast<typename Traits::RowType &>(row).*Member;
    };
    return TDataField{title, element, colType, TFieldRef(ref)};
}

// The value a reference gives for a row held const: the references only read it
// there.
template <typename Value>
const Value &ValueIn(Value &(*ref)(TBaseData &), const TBaseData &row)
{
    return ref(const_cast<TBaseData &>(row));
}

// A column with a title only.
constexpr TDataField TitleOnly(const char *title, TColType colType)
{
    return TDataField{title, nullptr, colType, TFieldRef()};
}

// The fields of one row class in column order.
class TDataFields {
public:
    TDataFields() = default;
    template <typename Row>
    static TDataFields Of(std::initializer_list<TDataField> fields)
    {
        TDataFields table;
        table.fFields.assign(fields.begin(), fields.end());
        table.fHolds = [](const TBaseData &row) { return dynamic_cast<const Row *>(&row) != nullptr; };
        return table;
    }

    int Count() const { return int(fFields.size()); }
    // Throws EListError for an index outside 0..Count()-1.
    const TDataField &At(int index) const;
    auto begin() const { return fFields.begin(); }
    auto end() const { return fFields.end(); }
    // The fields in the order a data-file item holds them.
    std::vector<const TDataField *> StoredOrder() const;
    // The field of that title (letter case ignored); null when none.
    const TDataField *Find(QStringView title) const;
    // The row is of the class the references are made for (or derives from it).
    bool Holds(const TBaseData &row) const { return fHolds && fHolds(row); }

private:
    std::vector<TDataField> fFields;
    bool (*fHolds)(const TBaseData &row) = nullptr;
};

// The fields of the row class Row, made on the first call: the body of a row
// class's Fields().
template <typename Row>
const TDataFields &RowFields(std::initializer_list<TDataField> fields)
{
    static const TDataFields table = TDataFields::Of<Row>(fields);
    return table;
}

// The fields of the row class of a kind; none for wrBase or an ordinal beyond the
// kinds. Defined with NewDataRow in data/data_factory.cpp.
const TDataFields &KindFields(TWRData kind);

} // namespace wm
