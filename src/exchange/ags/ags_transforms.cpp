/*
 * Turns the cells of an imported block into the text handed on for each record key. A transform
 * finds its column once, when it is built; ASGValue then reads that column for any row asked, and
 * the lookup and date versions start from the plain cell and replace it. The lookups search code
 * lists that keep hashes from code to position, so no scan is needed for a row. Dates go through
 * AgsCellDate, which tries ISO text first, then the column's unit as a pattern, then fixed digit
 * positions.
 */
#include "exchange/ags/ags_transforms.h"

#include "exchange/ags/ags_dictionary.h"
#include "exchange/text/column_block_readers.h"
#include "foundation/exceptions.h"

#include <QDate>
#include <QTimeZone>

namespace wm {

// ---- TIdCodeList ----------------------------------------------------------------------

namespace {

// Adding and finding must fold a code in the same way, or a code in another letter case would be
// missed.
QString codeKey(const QString &code) { return code.toCaseFolded(); }

} // namespace

int TIdCodeList::AddIdCodeItem(const QString &aCode, const QString &aDesc, qint32 aId)
{
    if (aCode.isEmpty())
        return -1;
    auto item = std::make_unique<TIdCode>();
    item->Code = aCode;
    item->Desc = aDesc;
    item->Id = aId;
    // Both hashes store this position, so it must stay valid: entries are appended and not moved
    // here.
    const int index = fItems.Add(std::move(item));
    // The search gives the first entry of a code.
    const QString key = codeKey(aCode);
    if (!fCodeIndex.contains(key))
        fCodeIndex.insert(key, index);
    // With "CL" added at 0 and "cl" at 1, Find gives 0 for both, while FindExact gives 1 for "cl".
    if (!fExactIndex.contains(aCode))
        fExactIndex.insert(aCode, index);
    return index;
}

bool TIdCodeList::Find(const QString &aCode, int &aIdx) const
{
    const auto it = fCodeIndex.constFind(codeKey(aCode));
    if (it == fCodeIndex.cend())
        return false;
    aIdx = it.value();
    return true;
}

bool TIdCodeList::FindExact(const QString &aCode, int &aIdx) const
{
    const auto it = fExactIndex.constFind(aCode);
    if (it == fExactIndex.cend())
        return false;
    aIdx = it.value();
    return true;
}

bool TIdCodeList::FindDesc(const QString &aDesc, int &aIdx) const
{
    // Descriptions have no hash, so this walks the list and costs more on long lists than Find.
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Desc.compare(aDesc, Qt::CaseInsensitive) == 0) {
            aIdx = i;
            return true;
        }
    }
    return false;
}

// ---- Transforms -----------------------------------------------------------------------

TImportTransform::TImportTransform(const TInputBlock &block, const QString &aWrField, const QString &aAGSField)
    : AGS_Idx(block.ColumnByName(aAGSField)), WrField(aWrField), AGSField(aAGSField)
{
}

TImportTransform::~TImportTransform() = default;

QString TImportTransform::ASGValue(const TInputBlock &block, int lineNo) const
{
    return block.Cell(lineNo, AGS_Idx);
}

QString TImportValueTransform::ASGTitleValue(const TInputBlock &block, int lineNo) const
{
    return AGSTitle_Idx < 0 ? AGSField : block.Cell(lineNo, AGSTitle_Idx);
}

TImportLookupTransform::TImportLookupTransform(const TInputBlock &block, const QString &aWrField,
                                               const QString &aAGSField, const QList<TAgsAbbr> &abbrs,
                                               const QList<TAgsAbbr> &fileAbbrs)
    : TImportTransform(block, aWrField, aAGSField)
{
    for (const TAgsAbbr &abbr : abbrs)
        LookupList.AddIdCodeItem(abbr.Code, abbr.Desc, 0);
    for (const TAgsAbbr &abbr : fileAbbrs)
        FileList.AddIdCodeItem(abbr.Code, abbr.Desc, 0);
}

QString TImportLookupTransform::ASGValue(const TInputBlock &block, int lineNo) const
{
    const QString cell = TImportTransform::ASGValue(block, lineNo);
    int index = -1;
    // A failed search leaves index alone and the || stops at the first hit, so index belongs to
    // the search that matched.
    if (FileList.FindExact(cell, index) || FileList.Find(cell, index))
        return FileList.Items(index)->Desc;
    // An empty cell passes through as empty, because AddIdCodeItem accepts no empty code that it
    // could match.
    return LookupList.Find(cell, index) ? LookupList.Items(index)->Desc : cell;
}

QString TImportDateTransform::ASGValue(const TInputBlock &block, int lineNo) const
{
    const QString cell = TImportTransform::ASGValue(block, lineNo);
    // A column past the end of the units gives an empty unit, so "20240315" is read as yyyymmdd
    // and becomes 2024-03-15T00:00:00.000Z. The fixed Z is true because AgsCellDate returns UTC on
    // each path.
    return AgsCellDate(cell, block.ColUnits.value(AGS_Idx)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
           + QLatin1Char('Z');
}

// ---- Dates ----------------------------------------------------------------------------

namespace {

// Built directly in UTC, so the time zone of the machine cannot shift the day.
QDateTime utcDay(const QDate &date) { return QDateTime(date, QTime(0, 0), QTimeZone::utc()); }

QDateTime isoDate(const QString &text)
{
    constexpr qsizetype kDateLength = 10;  // yyyy-mm-dd
    if (text.size() <= kDateLength) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? utcDay(date) : QDateTime();
    }
    // A time without a zone is taken as UTC, as the savers read it.
    const QStringView time = QStringView(text).mid(kDateLength);
    // Only the part after the date is searched, since the hyphens of yyyy-mm-dd would look like a
    // zone offset.
    const bool zoned = time.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive) || time.contains(QLatin1Char('+'))
                       || time.contains(QLatin1Char('-'));
    QDateTime value = QDateTime::fromString(zoned ? text : text + QLatin1Char('Z'), Qt::ISODateWithMs);
    // An offset is worked in here: 2024-03-15T10:00+02:00 becomes 08:00 UTC.
    return value.isValid() ? value.toUTC() : QDateTime();
}

// Text that is no number raises when strict, else counts as 0. The message can stay empty because
// AgsCellDate catches the error and raises one that names the cell.
int wholeNumber(const QString &text, bool strict)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok && strict)
        throw EConvertError(QString());
    return ok ? value : 0;
}

} // namespace

QDateTime AgsCellDate(const QString &cell, const QString &unit)
{
    if (cell.isEmpty())
        return utcDay(QDate(1899, 12, 30));
    const QDateTime iso = isoDate(cell);
    if (iso.isValid())
        return iso;
    try {
        int year = 0;
        int month = 0;
        int day = 0;
        if (!unit.isEmpty()) {
            const QString format = unit.toLower();
            QString y;
            QString m;
            QString d;
            // Characters are picked by position: unit "dd/mm/yyyy" with cell "15/03/2024" gives d
            // "15", m "03" and y "2024". A part the unit lacks stays empty, becomes 0 and fails
            // the check below.
            for (qsizetype i = 0; i < format.size() && i < cell.size(); ++i) {
                switch (format.at(i).unicode()) {
                case 'y': y += cell.at(i); break;
                case 'm': m += cell.at(i); break;
                case 'd': d += cell.at(i); break;
                default: break;
                }
            }
            year = wholeNumber(y, false);
            month = wholeNumber(m, false);
            day = wholeNumber(d, false);
        } else {
            // A cell that is too short gives an empty part, which raises because the reading is
            // strict. Characters after the eighth are not looked at.
            year = wholeNumber(cell.mid(0, 4), true);
            month = wholeNumber(cell.mid(4, 2), true);
            day = wholeNumber(cell.mid(6, 2), true);
        }
        const QDate date(year, month, day);
        // QDate accepts years before 1, so they are ruled out separately.
        if (!date.isValid() || year < 1)
            throw EConvertError(QString());
        return utcDay(date);
    } catch (const EConvertError &) {
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(cell));
    }
}

} // namespace wm
