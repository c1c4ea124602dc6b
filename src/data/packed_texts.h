#pragma once
// The rows of a header text table as one pool of characters: the unit rows of
// 100,000 curves would otherwise cost a row object and two texts each, about 200
// bytes for the 16 characters they hold.
#include "data/packed_rows.h"
#include "data/paged_array.h"

#include <QString>
#include <QStringView>

namespace wm {

class TPackedTexts final : public TPackedRows {
public:
    int Count() const override { return int(fRows.size()); }
    int Capacity() const override { return int(fRows.capacity()); }
    void Reserve(int rows) override;
    // TEditData rows, in order.
    void MakeRows(std::vector<std::unique_ptr<TBaseData>> &rows, qint64 firstId) const override;
    void ForEachRow(const std::function<void(const TBaseData &)> &fn) const override;
    // fn(row) for the rows from..to-1, each made for the call alone.
    void ForEachRowIn(int from, int to, const std::function<void(const TBaseData &)> &fn) const;

    void Append(const QString &group, QStringView field, QStringView text, qint32 order);
    QStringView Field(int index) const { return view(fRows[size_t(index)].FieldAt, fRows[size_t(index)].FieldSize); }
    QStringView Text(int index) const { return view(fRows[size_t(index)].TextAt, fRows[size_t(index)].TextSize); }
    const QString &Group(int index) const { return fGroups[fRows[size_t(index)].Group]; }
    qint32 Order(int index) const { return fRows[size_t(index)].Order; }
    // The distinct groups, each once: a reader that orders or picks rows by group
    // compares a few names rather than one a row.
    int GroupCount() const { return int(fGroups.size()); }
    const QString &GroupName(int group) const { return fGroups[size_t(group)]; }
    // The group of the row at index, as a number of GroupName.
    int GroupOf(int index) const { return int(fRows[size_t(index)].Group); }
    // Gives the row at index another text (the old one's room stays taken).
    void SetText(int index, QStringView text);
    // Groups by character codes, then order, rows alike in both keeping their
    // places: the order the rows are written in.
    void SortByGroupAndOrder();
    void Trim();
    // The rows and their texts in a table of their own (without the room old
    // texts left taken).
    std::unique_ptr<TPackedTexts> Copy() const;

private:
    struct TRow {
        quint32 FieldAt;
        quint32 FieldSize;
        quint32 TextAt;
        quint32 TextSize;
        quint32 Group;
        qint32 Order;
    };
    QStringView view(quint32 at, quint32 size) const { return QStringView(fPool.Run(at), qsizetype(size)); }
    quint32 pooled(QStringView text);
    void fill(int index, class TEditData &row) const;

    // In pages: the texts of 100,000 rows fill it as a file is read.
    TPagedArray<char16_t> fPool;
    TPagedArray<TRow> fRows;
    std::vector<QString> fGroups;
};

} // namespace wm
