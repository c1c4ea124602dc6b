/*
 * Turns imported records, given as name=value text lines, into typed data rows and appends them to
 * a work list, one row per call. SaveClasses maps a data kind to a factory for its saver; the
 * saver's WriteData first hands the number format to the base class, then splits the lines into
 * fields, converts the ones it knows and moves the finished row into the list. Unknown fields are
 * skipped, so a record with nothing recognisable still yields a row of defaults. Keywords met on
 * the way also go into a shared keyword list, which exists only while a TImportKeyListHolder is
 * alive and is written to disk only on request.
 */
#include "exchange/record_savers.h"

#include "data/data_file.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "resources/key_list.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <vector>

namespace wm {

// ---- The keyword list of the running import -------------------------------------

namespace {

// Points at the list of the innermost living holder and is null when there is none. Only the
// holder's constructor and destructor change it.
TKeyList *gImportKeyList = nullptr;

} // namespace

// The pointer is borrowed: the holder owns the list, so it must not be kept beyond the holder's
// life, and callers have to test it for null.
TKeyList *ImportKeyList() { return gImportKeyList; }

// Remembers the list that was current before, so holders can nest: while an inner one lives,
// keywords go to its list, and the outer list takes over again afterwards.
TImportKeyListHolder::TImportKeyListHolder()
    : fList(std::make_unique<TKeyList>()), fPrevious(gImportKeyList)
{
    gImportKeyList = fList.get();
}

// Holders must go in the reverse order of their making, as scoped objects do, or the global would
// be set back to a list already freed. The body runs before fList is released, so the global never
// points at a dead list here.
TImportKeyListHolder::~TImportKeyListHolder() { gImportKeyList = fPrevious; }

bool TImportKeyListHolder::SaveIfModified()
{
    // Without a file name there is nowhere to write, and an unchanged list leaves its file
    // untouched. Both cases return false, meaning nothing was written.
    if (!fList->Modified || fList->CurrFile.isEmpty())
        return false;
    // An exception from the save leaves the method before it can report true.
    fList->SaveKeysToFile(fList->CurrFile);
    return true;
}

// ---- Record lines -------------------------------------------------------------------

namespace {

// One field of a record, held as plain text; each saver decides whether the value becomes a
// number, a date, a keyword or stays text.
struct TField {
    QString Name;
    QString Value;

    // Case is ignored but blanks are not: "min value" matches "Min Value", while "Min Value " with
    // a trailing blank does not.
    bool Is(QLatin1StringView key) const { return Name.compare(key, Qt::CaseInsensitive) == 0; }
};

// The name=value lines of a record in order; a line without "=" is no field.
std::vector<TField> fieldsOf(const QStringList &lineData)
{
    std::vector<TField> fields;
    // The line count is an upper bound, since lines without "=" add nothing.
    fields.reserve(size_t(lineData.size()));
    for (const QString &line : lineData) {
        // Only the first "=" splits, so values may contain more of them: "Value=a=b" gives the
        // name "Value" and the value "a=b". "Top=" is still a field, with an empty value, and
        // neither side is trimmed.
        const qsizetype at = line.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        fields.push_back(TField{line.left(at), line.mid(at + 1)});
    }
    return fields;
}

} // namespace

// ---- TSaveCustom ----------------------------------------------------------------------

bool TSaveCustom::SetTopBase(TLineData &row, const QString &field, const QString &value) const
{
    // Returns true when the field name was one of the two, whatever its value, even when the text
    // was no number. Callers then go straight to the next field.
    if (field.compare(QLatin1StringView("Top"), Qt::CaseInsensitive) == 0)
        SetNumber(row.Top, value);
    else if (field.compare(QLatin1StringView("Base"), Qt::CaseInsensitive) == 0)
        SetNumber(row.Base, value);
    else
        return false;
    return true;
}

// Adds no row itself. Every saver below calls it before converting anything, because SetNumber
// reads the format kept here; without the call, numbers would be parsed with the settings of an
// earlier record or with the initial ones.
void TSaveCustom::WriteData(const QStringList &, TBaseDataList &, const TFormatSettings &fmtSettings)
{
    fSettings = fmtSettings;
}

// Three outcomes: text that parses becomes a real number, blank text leaves the cell empty, and
// anything else is kept as a string cell so that the user's entry is not lost. When a field occurs
// twice in a record the last one wins, since each call starts from an empty cell.
void TSaveCustom::SetNumber(TFloatValue &cell, const QString &text) const
{
    // Clears the cell first, so a blank value also removes what an earlier field of the same name
    // had put there.
    cell = EmptyFloatValue();
    double number = 0;
    if (TryStrToFloatFmt(text, number, fSettings)) {
        // A negative DecimalPlcs turns rounding off. With 2, the text 3.14159 is written as "3.14"
        // and read back as 3.14; with 0 it becomes 3.
        if (DecimalPlcs >= 0) {
            // Rounded as the number would be written with that many decimals and
            // read back; the separator plays no part in the digits.
            number = QString::number(number, 'f', DecimalPlcs).toDouble();
        }
        // Decimals stay -1: the cell shows the number as it is, not cut to the
        // decimals of a default cell.
        cell.SetValue(number, fkReal);
        return;
    }
    // Text of blanks only counts as no value, so it must be caught before the string case below.
    if (text.trimmed().isEmpty())
        return;
    // The text is stored as given, blanks included. Value gets infinity instead of a number that
    // could pass for a reading, so code using the cell has to look at FloatKind first.
    cell.FloatKind = fkString;
    cell.Value = std::numeric_limits<double>::infinity();
    cell.Text = text;
}

// The row always gets its text; the keyword list is extended only during an import that holds one.
void TSaveCustom::SetKeyword(QString &field, const QString &text)
{
    field = text;
    TKeyList *keys = ImportKeyList();
    // A keyword already in the list is left alone, so a name repeated over a hundred rows is added
    // once and an existing entry keeps its settings.
    if (keys && keys->IndexOfName(text) < 0) {
        auto entry = std::make_unique<TKeyPattern>(text);
        keys->AddKeyWord(entry, TReplacePattern::rpNo);
    }
}

// Text that is no integer gives 0 instead of an exception, so a bad colour or pixel count does not
// cost the row.
qint32 TSaveCustom::ToInteger(const QString &text)
{
    return StrToIntDef(text, 0);
}

// Accepts a date alone or a date with time, with or without a zone, and gives a day serial in UTC.
// A blank gives 0, but other text that cannot be read throws, unlike ToInteger.
double TSaveCustom::ToSampleDate(const QString &text)
{
    const QString s = text.trimmed();
    // A blank date cell is no date rather than a reason to lose the row.
    if (s.isEmpty())
        return 0;
    // Parsed as UTC from the start: read as local time first, a time inside a
    // daylight-saving gap of the machine's zone would not exist.
    constexpr qsizetype kDateLength = 10;  // yyyy-mm-dd
    // Starts out invalid and stays so when the short form fails to parse, which leads both forms
    // to the same check below.
    QDateTime value;
    if (s.size() <= kDateLength) {
        const QDate date = QDate::fromString(s, Qt::ISODate);
        if (date.isValid())
            value = QDateTime(date, QTime(0, 0), QTimeZone::utc());
    } else {
        // Only the part after the date is searched, since the hyphens of the date itself would
        // look like an offset. For "2024-03-10T02:30:00" that part is "T02:30:00", has no zone,
        // and so a "Z" is added; "2024-03-10T02:30:00+02:00" is parsed as it stands and ends up as
        // 00:30 UTC.
        const QStringView time = QStringView(s).mid(kDateLength);
        const bool zoned = time.endsWith(QLatin1Char('Z'), Qt::CaseInsensitive)
                           || time.contains(QLatin1Char('+')) || time.contains(QLatin1Char('-'));
        value = QDateTime::fromString(zoned ? s : s + QLatin1Char('Z'), Qt::ISODateWithMs);
    }
    // The exception passes through the saver's WriteData before its AddData call, so the row under
    // construction is freed and never reaches the list. The message quotes the text untrimmed.
    if (!value.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid ISO 8601 date").arg(text));
    // Day serials count the wall-clock date and time as held: here those of UTC.
    return DateTimeToDaySerial(value.toUTC());
}

// ---- Header texts -------------------------------------------------------------------

void TSaveText::WriteData(const QStringList &lineData, TBaseDataList &workList,
                          const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    // Counts the records this saver object has handled, so rows are numbered in the order they
    // arrive; one saver must therefore serve a whole run of header texts for the numbers to
    // continue.
    ++Indx;
    auto row = std::make_unique<TEditData>(fGroup, QString(), QString(), Indx);
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(QLatin1StringView("Name")))
            row->FieldName = f.Value;
        else if (f.Is(QLatin1StringView("Text")))
            row->Text = f.Value;
    }
    // The list takes ownership of the row, so nothing may touch it after the move. The other
    // savers end the same way.
    workList.AddData(std::move(row));
}

// ---- Interval rows ------------------------------------------------------------------

namespace {

// Field names used by several savers. They have to match the names in the record lines apart from
// case; a changed spelling here makes the affected fields be skipped without an error.
constexpr QLatin1StringView kValue("Value");
constexpr QLatin1StringView kDepth("Depth");
constexpr QLatin1StringView kDescription("Description");
constexpr QLatin1StringView kSampleDate("Sample Date");
constexpr QLatin1StringView kLithology("Lithology");
constexpr QLatin1StringView kColor("Color");
constexpr QLatin1StringView kMinValue("Min Value");
constexpr QLatin1StringView kMaxValue("Max Value");

} // namespace

// Here "Value" is plain text and is stored unchanged, so "12.50" keeps its final zero; the numeric
// interval saver converts the same field.
void TSaveIntervalText::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                  const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TIntervalTextData>();
    for (const TField &f : fieldsOf(lineData)) {
        // A field taken as depth limit needs no further comparison. The same shortcut is used by
        // the other interval savers.
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(kValue))
            row->Text = f.Value;
    }
    workList.AddData(std::move(row));
}

// The value goes through SetNumber, so text that is no number stays visible in the row as a string
// cell.
void TSaveInterval::WriteData(const QStringList &lineData, TBaseDataList &workList,
                              const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TIntervalData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(kValue))
            SetNumber(row->Value, f.Value);
    }
    workList.AddData(std::move(row));
}

// An interval with a date added. An unreadable date aborts the record, whereas an unreadable value
// is kept as text.
void TSaveTmInterval::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TTmIntervalData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(kValue))
            SetNumber(row->Value, f.Value);
        else if (f.Is(kSampleDate))
            row->SampleDate = ToSampleDate(f.Value);
    }
    workList.AddData(std::move(row));
}

// The lithology name is both the row's key and a keyword: SetKeyword adds it to the running
// import's list if it is new there. The description is free text and is not registered.
void TSaveLithology::WriteData(const QStringList &lineData, TBaseDataList &workList,
                               const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TLithologyData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(kLithology))
            SetKeyword(row->Key, f.Value);
        else if (f.Is(kDescription))
            row->Description = f.Value;
    }
    workList.AddData(std::move(row));
}

void TSaveWaterLevel::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TWaterLevelData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        // Aquifer names share the one keyword list with lithologies, materials and fills, so a
        // name already added by another kind of row is not added again.
        if (f.Is(QLatin1StringView("Aquifer Name")))
            SetKeyword(row->Key, f.Value);
        else if (f.Is(kSampleDate))
            row->SampleDate = ToSampleDate(f.Value);
    }
    workList.AddData(std::move(row));
}

void TSaveWellConstruction::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                      const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TWellConstructionData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        // The diameters and the offset are converted on their own, so one unreadable measure
        // becomes a string cell and leaves the others usable.
        if (f.Is(QLatin1StringView("Outer Dia")))
            SetNumber(row->OuterDiam, f.Value);
        else if (f.Is(QLatin1StringView("Inner Dia")))
            SetNumber(row->InnerDiam, f.Value);
        else if (f.Is(QLatin1StringView("Offset")))
            SetNumber(row->Offset, f.Value);
        else if (f.Is(QLatin1StringView("Material")))
            SetKeyword(row->Key, f.Value);
        else if (f.Is(kDescription))
            row->Description = f.Value;
    }
    workList.AddData(std::move(row));
}

// Only the depth limits and the fill keyword are read from the record.
void TSaveFill::WriteData(const QStringList &lineData, TBaseDataList &workList,
                          const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TFillData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(QLatin1StringView("Fill")))
            SetKeyword(row->Key, f.Value);
    }
    workList.AddData(std::move(row));
}

// Reads the same "Lithology" field as the lithology saver, but produces an interbed row and
// ignores a description.
void TSaveInterbed::WriteData(const QStringList &lineData, TBaseDataList &workList,
                              const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TInterbedData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(kLithology))
            SetKeyword(row->Key, f.Value);
    }
    workList.AddData(std::move(row));
}

// Takes the size and the depth limits; other fields of the record leave the symbol row at its
// defaults.
void TSaveSymbol::WriteData(const QStringList &lineData, TBaseDataList &workList,
                            const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TSymbolData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(QLatin1StringView("Size")))
            SetNumber(row->Size, f.Value);
    }
    workList.AddData(std::move(row));
}

void TSavePercentage::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TPercentData>(2);
    for (const TField &f : fieldsOf(lineData)) {
        // The result is not needed, because no other field is looked at after the depth limits.
        SetTopBase(*row, f.Name, f.Value);
    }
    workList.AddData(std::move(row));
}

void TSaveScales::WriteData(const QStringList &lineData, TBaseDataList &workList,
                            const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TScaleData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        // Both ends are stored as given: they are neither compared nor swapped when the minimum is
        // the larger.
        if (f.Is(kMinValue))
            SetNumber(row->MinValue, f.Value);
        else if (f.Is(kMaxValue))
            SetNumber(row->MaxValue, f.Value);
    }
    workList.AddData(std::move(row));
}

void TSaveHorzLine::WriteData(const QStringList &lineData, TBaseDataList &workList,
                              const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<THorizLineData>();
    for (const TField &f : fieldsOf(lineData)) {
        // Left() and Right() give access to the row's own cells, which SetNumber fills in place.
        // "Top" and "Base" are not recognised for this kind of row.
        if (f.Is(QLatin1StringView("Left")))
            SetNumber(row->Left(), f.Value);
        else if (f.Is(QLatin1StringView("Right")))
            SetNumber(row->Right(), f.Value);
    }
    workList.AddData(std::move(row));
}

// The picture is recorded by file name only; no file is opened here, so a wrong name goes
// unnoticed at this point.
void TSaveBitmap::WriteData(const QStringList &lineData, TBaseDataList &workList,
                            const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TBitmapData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (SetTopBase(*row, f.Name, f.Value))
            continue;
        if (f.Is(QLatin1StringView("Header")))
            row->HeaderPixels = ToInteger(f.Value);
        else if (f.Is(QLatin1StringView("Footer")))
            row->FooterPixels = ToInteger(f.Value);
        else if (f.Is(QLatin1StringView("Filename")))
            row->Filename = f.Value;
    }
    workList.AddData(std::move(row));
}

// Rows are value ranges with a colour, not depth intervals, so SetTopBase is not called. The
// colour has to be a decimal integer in text form; a colour name would give 0.
void TSaveColorTable::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TColorData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(kMinValue))
            SetNumber(row->MinValue(), f.Value);
        else if (f.Is(kMaxValue))
            SetNumber(row->MaxValue(), f.Value);
        else if (f.Is(kColor))
            row->Color = ToInteger(f.Value);
    }
    workList.AddData(std::move(row));
}

// ---- Point rows ----------------------------------------------------------------------

void TSavePoint::WriteData(const QStringList &lineData, TBaseDataList &workList,
                           const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TPointData>();
    for (const TField &f : fieldsOf(lineData)) {
        // Point rows sit at a single depth, so this and the following savers look for "Depth"
        // where the interval savers use "Top" and "Base".
        if (f.Is(kDepth))
            SetNumber(row->Depth, f.Value);
        else if (f.Is(kValue))
            SetNumber(row->Value, f.Value);
    }
    workList.AddData(std::move(row));
}

// As for text intervals, the "Value" field is kept unconverted, while the depth still follows the
// number format.
void TSavePointText::WriteData(const QStringList &lineData, TBaseDataList &workList,
                               const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TPointTextData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(kDepth))
            SetNumber(row->Depth, f.Value);
        else if (f.Is(kValue))
            row->Text = f.Value;
    }
    workList.AddData(std::move(row));
}

// The text of the row comes from "Description"; a "Value" field is ignored here.
void TSavePtSymbol::WriteData(const QStringList &lineData, TBaseDataList &workList,
                              const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TPtSymbolData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(kDepth))
            SetNumber(row->Depth, f.Value);
        else if (f.Is(kDescription))
            row->Text = f.Value;
    }
    workList.AddData(std::move(row));
}

// Angles are stored as read, without a check of their range or a wrap at 360.
void TSaveOrientation::WriteData(const QStringList &lineData, TBaseDataList &workList,
                                 const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TOrientationData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(kDepth))
            SetNumber(row->Depth, f.Value);
        else if (f.Is(QLatin1StringView("Azimuth")))
            SetNumber(row->Azimuth, f.Value);
        else if (f.Is(QLatin1StringView("Dip")))
            SetNumber(row->Dip, f.Value);
    }
    workList.AddData(std::move(row));
}

// Reads the orientation fields plus a value and a colour. Cells can hold text when a number is
// unreadable, but the colour is a plain integer and falls back to 0.
void TSaveTadpole::WriteData(const QStringList &lineData, TBaseDataList &workList,
                             const TFormatSettings &fmtSettings)
{
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    auto row = std::make_unique<TTadpoleData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(kDepth))
            SetNumber(row->Depth, f.Value);
        else if (f.Is(QLatin1StringView("Azimuth")))
            SetNumber(row->Azimuth, f.Value);
        else if (f.Is(QLatin1StringView("Dip")))
            SetNumber(row->Dip, f.Value);
        else if (f.Is(kValue))
            SetNumber(row->Value, f.Value);
        else if (f.Is(kColor))
            row->Color = ToInteger(f.Value);
    }
    workList.AddData(std::move(row));
}

void TSaveFracture::WriteData(const QStringList &lineData, TBaseDataList &workList,
                              const TFormatSettings &fmtSettings)
{
    // Past the tadpole saver, which would append a tadpole row of its own.
    TSaveCustom::WriteData(lineData, workList, fmtSettings);
    // The record names differ from those of a tadpole: "Dip Direction" fills Azimuth and "Dip
    // Angle" fills Dip, so a record using "Azimuth" or "Dip" leaves these cells untouched.
    auto row = std::make_unique<TFractureData>();
    for (const TField &f : fieldsOf(lineData)) {
        if (f.Is(kDepth))
            SetNumber(row->Depth, f.Value);
        else if (f.Is(QLatin1StringView("Dip Direction")))
            SetNumber(row->Azimuth, f.Value);
        else if (f.Is(QLatin1StringView("Dip Angle")))
            SetNumber(row->Dip, f.Value);
        else if (f.Is(QLatin1StringView("Aperture")))
            SetNumber(row->Aperture(), f.Value);
        else if (f.Is(QLatin1StringView("Radius")))
            SetNumber(row->Radius, f.Value);
        else if (f.Is(kColor))
            row->Color = ToInteger(f.Value);
    }
    workList.AddData(std::move(row));
}

// ---- SaveClasses --------------------------------------------------------------------

namespace {

// Gives every saver class a creating function of the same signature, which is what lets them share
// one table. Each call makes a fresh saver owned by the caller, so state such as the header text
// counter is not shared between imports.
template <typename Saver>
std::unique_ptr<TSaveCustom> makeSaver()
{
    return std::make_unique<Saver>();
}

} // namespace

// Indexed by data kind, so the order must follow the enumeration named at the right: a swapped
// pair would compile and build the wrong rows. A new kind needs its entry at the matching place;
// too many entries do not compile, but too few leave empty ones at the end. The first entry makes
// the base saver, which stores the format and adds no row.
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
