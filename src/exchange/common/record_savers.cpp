#include "exchange/common/record_savers.h"

#include "data/data_fields.h"
#include "data/data_file.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "resources/key_list.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace wm {

// ---- The keyword list of the running import -------------------------------------

namespace {

TKeyList *gImportKeyList = nullptr;

} // namespace

TKeyList *ImportKeyList() { return gImportKeyList; }

TImportKeyListHolder::TImportKeyListHolder()
    : fList(std::make_unique<TKeyList>()), fPrevious(gImportKeyList)
{
    gImportKeyList = fList.get();
}

TImportKeyListHolder::~TImportKeyListHolder() { gImportKeyList = fPrevious; }

void TImportKeyListHolder::Mark()
{
    fMarked.clear();
    fMarked.reserve(fList->Count());
    for (int i = 0; i < fList->Count(); ++i)
        fMarked.insert(fList->Data(i));
    fMarkedModified = fList->Modified;
}

void TImportKeyListHolder::Revert()
{
    // The savers only add keywords, each under a name the list did not hold.
    for (int i = fList->Count() - 1; i >= 0; --i) {
        if (!fMarked.contains(fList->Data(i)))
            fList->Extract(i);
    }
    fList->Modified = fMarkedModified;
}

void WriteImportKeywords(const TKeyFileSave &save)
{
    try {
        save.Write();
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
    }
}

// ---- Record lines -------------------------------------------------------------------

namespace {

struct TRecordLine {
    QString Name;
    QString Value;
};

// The name=value lines of a record in order; a line without "=" is no field.
std::vector<TRecordLine> linesOf(const QStringList &lineData)
{
    std::vector<TRecordLine> lines;
    lines.reserve(size_t(lineData.size()));
    for (const QString &line : lineData) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        lines.push_back(TRecordLine{line.left(at), line.mid(at + 1)});
    }
    return lines;
}

} // namespace

// ---- TSaveCustom ----------------------------------------------------------------------

void TSaveCustom::WriteData(const QStringList &, TBaseDataList &, const TFormatSettings &fmtSettings)
{
    fSettings = fmtSettings;
}

double TSaveCustom::Rounded(double number) const
{
    // Rounded as the number would be written with that many decimals and read
    // back; the separator plays no part in the digits.
    return DecimalPlcs >= 0 ? QString::number(number, 'f', DecimalPlcs).toDouble() : number;
}

void TSaveCustom::SetNumber(TFloatValue &cell, const QString &text) const
{
    cell = EmptyFloatValue();
    double number = 0;
    if (TryStrToFloatFmt(text, number, fSettings)) {
        // Decimals stay -1: the cell shows the number as it is, not cut to the
        // decimals of a default cell.
        cell.SetValue(Rounded(number), fkReal);
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    cell.FloatKind = fkString;
    cell.Value = std::numeric_limits<double>::infinity();
    cell.Text = text;
}

void TSaveCustom::SetKeyword(QString &field, const QString &text)
{
    field = text;
    // A keyword without a name could never be told from none at all.
    if (text.trimmed().isEmpty())
        return;
    TKeyList *keys = ImportKeyList();
    if (keys && keys->IndexOfName(text) < 0) {
        auto entry = std::make_unique<TKeyPattern>(text);
        keys->AddKeyWord(entry, TReplacePattern::rpNo);
    }
}

qint32 TSaveCustom::ToInteger(const QString &text)
{
    return StrToIntDef(text, 0);
}

double TSaveCustom::ToSampleDate(const QString &text)
{
    const QString s = text.trimmed();
    // Parsed as UTC from the start: read as local time first, a time inside a
    // daylight-saving gap of the machine's zone would not exist.
    constexpr qsizetype kDateLength = 10;  // yyyy-mm-dd
    QDateTime value;
    if (s.size() <= kDateLength) {
        const QDate date = QDate::fromString(s, Qt::ISODate);
        if (date.isValid())
            value = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    } else {
        const QStringView time = QStringView(s).mid(kDateLength);
        const bool zoned = time.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)
                           || time.contains(QLatin1Char('+')) || time.contains(QLatin1Char('-'));
        value = QDateTime::fromString(zoned ? s : s + QLatin1Char('Z'), Qt::ISODateWithMs);
    }
    // A blank text is refused as well: as day 0 the row would stand on 30 December 1899.
    if (!value.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid ISO 8601 date").arg(text));
    // Day serials count the wall-clock date and time as held: here those of UTC.
    return DateTimeToDaySerial(value.toUTC());
}

// ---- Rows from their fields -----------------------------------------------------------

std::unique_ptr<TBaseData> TSaveFields::NewRow() { return NewDataRow(fKind); }

void TSaveFields::WriteData(const QStringList &lineData, TBaseDataList &workList,
                            const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    std::unique_ptr<TBaseData> row = NewRow();
    if (!row)
        return;

    // Puts one record value into the row by the field's value type.
    struct TValueSetter {
        const TSaveFields &Saver;
        const TDataField &Field;
        TBaseData &Row;
        const QString &Text;

        void operator()(std::monostate) const {}
        void operator()(TCellRef ref) const { Saver.SetNumber(ref(Row), Text); }
        void operator()(TTextRef ref) const
        {
            if (Field.ColType == ctKeyword)
                SetKeyword(ref(Row), Text);
            else if (Field.ColType != ctLine && Field.ColType != ctMunsell)
                ref(Row) = Text;
        }
        void operator()(TIntegerRef ref) const { ref(Row) = ToInteger(Text); }
        void operator()(TDateRef ref) const { ref(Row) = ToSampleDate(Text); }
        void operator()(TSymbolRef) const {}
    };

    const TDataFields &fields = KindFields(fKind);
    for (const TRecordLine &line : linesOf(lineData)) {
        if (const TDataField *field = fields.Find(line.Name))
            std::visit(TValueSetter{*this, *field, *row, line.Value}, field->Ref);
    }
    workList.AddData(std::move(row));
}

std::unique_ptr<TBaseData> TSaveText::NewRow()
{
    ++Indx;
    return std::make_unique<TEditData>(fGroup, QString(), QString(), Indx);
}

std::unique_ptr<TBaseData> TSavePercentage::NewRow() { return std::make_unique<TPercentData>(2); }

// ---- SaveClasses --------------------------------------------------------------------

namespace {

template <typename Saver>
std::unique_ptr<TSaveCustom> makeSaver()
{
    return std::make_unique<Saver>();
}

} // namespace

const std::array<TSaveClass, WRDataCount> SaveClasses = {
    makeSaver<TSaveCustom>,           // wrBase
    makeSaver<TSaveNote>,             // wrNote
    makeSaver<TSaveText>,             // wrText
    makeSaver<TSavePoint>,            // wrPoint
    makeSaver<TSaveInterval>,         // wrInterval
    makeSaver<TSaveTmInterval>,       // wrTmInterval
    makeSaver<TSaveLithology>,        // wrLithology
    makeSaver<TSaveWaterLevel>,       // wrWaterLevel
    makeSaver<TSaveWellConstruction>, // wrWellConstruction
    makeSaver<TSaveIntervalText>,     // wrIntervalText
    makeSaver<TSaveSymbol>,           // wrSymbol
    makeSaver<TSavePtSymbol>,         // wrPtSymbol
    makeSaver<TSavePercentage>,       // wrPercentage
    makeSaver<TSaveOrientation>,      // wrOrientation
    makeSaver<TSaveScales>,           // wrScales
    makeSaver<TSaveTadpole>,          // wrTadpole
    makeSaver<TSaveFracture>,         // wrFracture
    makeSaver<TSaveFill>,             // wrFill
    makeSaver<TSaveHorzLine>,         // wrHorzLine
    makeSaver<TSaveBitmap>,           // wrBitmap
    makeSaver<TSavePointText>,        // wrPointText
    makeSaver<TSaveInterbed>,         // wrInterbed
    makeSaver<TSaveVertText>,         // wrVerticalText
    makeSaver<TSaveColorTable>,       // wrColorTable
};

} // namespace wm
