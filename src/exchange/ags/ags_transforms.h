#pragma once
// The transforms of the AGS import: each makes the value of one record key from
// one cell of the current row of a group's block (a plain copy, a depth, a date,
// an abbreviation looked up, or a value with the title of its table), and the code
// lists the lookups use.
#include "foundation/owned_list.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace wm {

class TInputBlock;
struct TAgsAbbr;

// One abbreviation: a code and what it stands for.
class TIdCode {
public:
    QString Code;
    QString Desc;
    qint32 Id = 0;
};

// The codes of one heading in list order. A code may appear twice; the first entry
// wins a search.
class TIdCodeList {
public:
    int Count() const { return fItems.Count(); }
    TIdCode *Items(int index) const { return fItems.Items(index); }
    // -1 and nothing added for an empty code; else the index of the new entry.
    int AddIdCodeItem(const QString &aCode, const QString &aDesc, qint32 aId);
    // The first entry whose Code (or Desc) equals the text ignoring case; aIdx is
    // left alone when there is none.
    bool Find(const QString &aCode, int &aIdx) const;
    // The first entry whose Code equals the text in its exact letter case.
    bool FindExact(const QString &aCode, int &aIdx) const;
    bool FindDesc(const QString &aDesc, int &aIdx) const;

private:
    TOwnedList<TIdCode> fItems;
    // Case-folded code -> index of its first entry: a lookup cell is searched on
    // every row of groups of hundreds of thousands of rows.
    QHash<QString, int> fCodeIndex;
    QHash<QString, int> fExactIndex;
};

// A plain copy of the cell.
class TImportTransform {
public:
    // Raises the block's column error when it has no column aAGSField.
    TImportTransform(const TInputBlock &block, const QString &aWrField, const QString &aAGSField);
    virtual ~TImportTransform();
    TImportTransform(const TImportTransform &) = delete;
    TImportTransform &operator=(const TImportTransform &) = delete;

    virtual QString ASGValue(const TInputBlock &block, int lineNo) const;

    qint32 AGS_Idx = -1;
    QString WrField;
    QString AGSField;
    // 0: belongs to every pass; n >= 1: the value transform of value group n.
    qint32 Val_Idx = 0;
};

// The value of a grouped kind and the name of the table it goes into.
class TImportValueTransform : public TImportTransform {
public:
    using TImportTransform::TImportTransform;

    // The table name of this row: the fixed AGSTitleField, or the cell of the title
    // column.
    QString ASGTitleValue(const TInputBlock &block, int lineNo) const;

    QString AGSTitleField;
    qint32 AGSTitle_Idx = -1;
};

// Depths pass as the cell text; the savers read the number, no unit is converted.
class TImportDepthTransform : public TImportTransform {
public:
    using TImportTransform::TImportTransform;
};

// A date handed to the savers as ISO 8601 text in UTC, the one form they read.
class TImportDateTransform : public TImportTransform {
public:
    using TImportTransform::TImportTransform;
    // Raises EConvertError "'<cell>' is not a valid date" when the cell is no date.
    QString ASGValue(const TInputBlock &block, int lineNo) const override;
};

// A code replaced by its description: first as the file itself defines it for the
// heading (its exact letter case, then any), then as the standard's dictionary has
// it (any letter case); a cell that is no code passes unchanged. The codes other
// files added to the dictionary are never asked: a project's own code may mean
// something else in another project.
class TImportLookupTransform : public TImportTransform {
public:
    TImportLookupTransform(const TInputBlock &block, const QString &aWrField, const QString &aAGSField,
                           const QList<TAgsAbbr> &abbrs, const QList<TAgsAbbr> &fileAbbrs = {});
    QString ASGValue(const TInputBlock &block, int lineNo) const override;

    // The standard's codes of the heading.
    TIdCodeList LookupList;
    // The codes the file defines for the heading, in file order.
    TIdCodeList FileList;
};

// The date of an AGS cell. Empty: the date-time 0 (30 December 1899, how the data
// holds no date). Else ISO 8601; else, when unit is not empty, the cell's
// characters where the lower-cased unit has y, m and d; else yyyymmdd. Raises
// EConvertError "'<cell>' is not a valid date".
QDateTime AgsCellDate(const QString &cell, const QString &unit);

} // namespace wm
