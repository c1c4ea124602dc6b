#include "exchange/ags/ags_import_table.h"

#include "data/base_data_list.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "exchange/ags/ags_transforms.h"
#include "exchange/ags/import_template.h"
#include "exchange/common/record_savers.h"
#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <array>

namespace wm {

namespace {

QString lineName(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? line : line.left(at);
}

QString lineValue(const QString &line)
{
    const qsizetype at = line.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + 1);
}

int indexOfName(const QStringList &lines, const QString &name)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lineName(lines.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A record's value for a key: an empty value leaves no line for it, a later value
// replaces an earlier one.
void setRecordValue(QStringList &record, const QString &key, const QString &value)
{
    const int at = indexOfName(record, key);
    if (value.isEmpty()) {
        if (at >= 0)
            record.removeAt(at);
    } else if (at >= 0) {
        record[at] = key + QLatin1Char('=') + value;
    } else {
        record << key + QLatin1Char('=') + value;
    }
}

bool sameName(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

void warn(const QString &caption, const QString &msg)
{
    if (ErrorObj())
        ErrorObj()->ReportError(esWarning, caption, msg, -1);
    else if (Logger)
        Logger->Add(QStringLiteral("Warning: %1 %2").arg(caption, msg));
}

// The dictionary when one is open.
TdmAGS *openDictionary() { return dmAGS && !dmAGS->Database().isEmpty() ? dmAGS : nullptr; }

TInputBlock *currentBlock(const TImportControl *control)
{
    return control && control->Reader ? control->Reader->Current() : nullptr;
}


// The data sets of an import by borehole reference, ignoring case; the first data
// set of a name wins.
class TBoreholeIndex {
public:
    explicit TBoreholeIndex(const TOwnedList<TWRDataModule> &dataSets)
    {
        fIndex.reserve(dataSets.Count());
        for (TWRDataModule *dataSet : dataSets) {
            const QString key = dataSet->Name.toCaseFolded();
            if (!fIndex.contains(key))
                fIndex.insert(key, dataSet);
        }
    }
    TWRDataModule *Find(const QString &reference) const { return fIndex.value(reference.toCaseFolded()); }

private:
    QHash<QString, TWRDataModule *> fIndex;
};

// The lists AddNewList gives, remembered by data set and name: a table of one
// kind asks for the list of every row.
class TListCache {
public:
    TBaseDataList *Get(TWRDataModule &dataSet, const QString &tableName, const QString &groupName, TWRData kind)
    {
        const QPair<const void *, QString> key(&dataSet, FoldedAZ(tableName));
        const auto it = fLists.constFind(key);
        if (it != fLists.cend())
            return it.value();
        TBaseDataList *list = dataSet.AddNewList(tableName, groupName, kind);
        fLists.insert(key, list);
        return list;
    }

private:
    QHash<QPair<const void *, QString>, TBaseDataList *> fLists;
};

constexpr std::array<std::pair<const char *, const char *>, 10> kAutoMapRules = {{
    {"End Depth", "_FDEP"},
    {"Easting", "_NATE"},
    {"Northing", "_NATN"},
    {"Elevation", "_GL"},
    {"Top", "_TOP"},
    {"Base", "_BASE"},
    {"Depth", "_DPTH"},
    {"Description", "_DESC"},
    {"Column Title", "_CODE"},
    {"Value", "_RESL"},
}};

bool offeredType(TColType type)
{
    switch (type) {
    case ctString:
    case ctNumber:
    case ctInteger:
    case ctBoolean:
    case ctDate:
    case ctKeyword:
    case ctFmtString:
    case ctFile:
        return true;
    default:
        return false;
    }
}

// A dictionary description as an Edit Text caption: cut before its first blank at
// character 25 or later.
QString captionOf(const QString &desc)
{
    constexpr qsizetype kCutFrom = 24;
    const qsizetype blank = desc.indexOf(QLatin1Char(' '), kCutFrom);
    return blank < 0 ? desc : desc.left(blank);
}

// Counts the rows of an import and reports every ProgressRows of them, where a
// Cancel ends the import.
class TRowProgress {
public:
    TRowProgress(IJobFeedback &feedback, int total) : fFeedback(feedback), fTotal(total) {}
    void RowDone()
    {
        if (++fDone % TImportTable::ProgressRows != 0)
            return;
        fFeedback.Progress(fDone, fTotal);
        if (fFeedback.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
    }

private:
    IJobFeedback &fFeedback;
    int fTotal;
    int fDone = 0;
};

// What becomes of the rows (or values) a report names: the noun in the singular
// and the plural, what is done to them, and the clause each log entry ends with.
struct TRowOutcome {
    const char *One;
    const char *Many;
    const char *Done;
    const char *Entry;
};
constexpr TRowOutcome kRowSkipped{"row is", "rows are", "skipped", "the row is skipped"};
constexpr TRowOutcome kValueReadAsZero{"value is", "values are", "read as 0", "it reads as 0"};
constexpr TRowOutcome kValueKeptAsText{"value is", "values are", "kept as text", "it is kept as text"};

// Rows of a group skipped for one reason: each goes to the import's log as it
// comes, and the group ends with one warning that counts them and names the first
// few, so a file of many such rows raises one box, not one per row.
class TSkippedRows {
public:
    TSkippedRows(QString caption, QString group, QString reason, const TRowOutcome &outcome = kRowSkipped)
        : fCaption(std::move(caption)), fGroup(std::move(group)), fReason(std::move(reason)), fOutcome(outcome)
    {
    }
    // line: the row's line in the file, which names it where it is known (> 0).
    void Add(int row, const QString &what, int line = 0)
    {
        const QString place = line > 0 ? QStringLiteral("line %1").arg(line) : QStringLiteral("row %1").arg(row + 1);
        const QString entry = what.isEmpty() ? place : QStringLiteral("%1 (%2)").arg(place, what);
        if (fEntries.size() < kNamed)
            fEntries << entry;
        ++fCount;
        const QString msg = QStringLiteral("Group '%1', %2: %3; %4.")
                                .arg(fGroup, entry, fReason, QLatin1String(fOutcome.Entry));
        if (ErrorObj())
            ErrorObj()->LogError(esWarning, fCaption, msg);
        else if (Logger)
            Logger->Add(QStringLiteral("Warning: %1 %2").arg(fCaption, msg));
    }
    // The one warning of the group, when rows were skipped.
    void Report() const
    {
        if (fCount == 0)
            return;
        QString msg = QStringLiteral("Group '%1': %2 %3 %4 because %5: %6%7.")
                          .arg(fGroup)
                          .arg(fCount)
                          .arg(QLatin1String(fCount == 1 ? fOutcome.One : fOutcome.Many), QLatin1String(fOutcome.Done))
                          .arg(fReason, fEntries.join(QStringLiteral(", ")),
                               fCount > fEntries.size() ? QStringLiteral(" and %1 more").arg(fCount - fEntries.size())
                                                        : QString());
        if (ErrorObj() && (ErrorObj()->Mode() & elmFile) != 0)
            msg += QStringLiteral(" Every row is listed in \"%1\".").arg(ExtractFileName(ErrorObj()->ErrFilename()));
        warn(fCaption, msg);
    }

private:
    static constexpr int kNamed = 5;
    QString fCaption;
    QString fGroup;
    QString fReason;
    TRowOutcome fOutcome;
    QStringList fEntries;
    int fCount = 0;
};

// The file's number format: when the decimal separator chosen for the file is the
// locale's thousands separator, "12,5" would read as 125; the thousands separator
// then becomes the other mark.
TFormatSettings fileNumberFormat(const TFormatSettings &settings)
{
    TFormatSettings format = settings;
    if (format.ThousandSeparator == format.DecimalSeparator)
        format.ThousandSeparator = format.DecimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return format;
}

} // namespace

QString FieldMapValue(const QStringList &lines, const QString &name)
{
    const int at = indexOfName(lines, name);
    return at < 0 ? QString() : lineValue(lines.at(at));
}

int ReferenceColumnOf(const TInputBlock &block, const QStringList &fieldMap, const QString &bhRefName)
{
    const QString mapped = FieldMapValue(fieldMap, QLatin1String(BoreholeReferenceColumn)).trimmed();
    for (const QString &name : {mapped, bhRefName, QStringLiteral("LOCA_ID"), QStringLiteral("HOLE_ID")}) {
        if (name.isEmpty())
            continue;
        for (int c = 0; c < block.ColTitles.size(); ++c) {
            if (block.ColTitles.at(c).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return c;
        }
    }
    return 0;
}

// ---- TImportControl -------------------------------------------------------------------

TImportControl::TImportControl() : FmtSettings(LocalFormatSettings) {}

TImportControl::~TImportControl()
{
    Reader.reset();
    WrDataList.Clear();
}

// ---- TImportTable ---------------------------------------------------------------------

TImportTable::TImportTable() = default;
TImportTable::~TImportTable() = default;

void TImportTable::SetImportTable(const QString &value)
{
    fImportTable = value;
    SelectBlock();
}

bool TImportTable::SelectBlock()
{
    if (!Control || !Control->Reader) {
        warn(QStringLiteral("Missing Reader"), QStringLiteral("The AGS Reader has not been set."));
        return false;
    }
    TAGSReader &reader = *Control->Reader;
    if (!reader.FindBlock(fImportTable) || !reader.MoveNext()) {
        // The reader stops at a Cancel as it stops at a group that is not there:
        // the Cancel is told as one.
        if (Logger && Logger->GetAborted())
            throw EZaruroAbort(OperationAbortedText());
        warn(QStringLiteral("Missing Block"), QStringLiteral("Block '") + fImportTable + QStringLiteral("' was not found."));
        return false;
    }
    return reader.Current()->Name.compare(fImportTable, Qt::CaseInsensitive) == 0;
}

bool TImportTable::EnsureBlock()
{
    const TInputBlock *block = currentBlock(Control);
    if (block && block->Name == fImportTable)
        return true;
    // Importing whatever other group is current would give its rows to this one.
    return SelectBlock();
}

void TImportTable::SetDnTable(const QString &value)
{
    WrDataType = wrBase;
    fDnTable.clear();
    for (int kind = 0; kind < WRDataCount; ++kind) {
        if (value.compare(QLatin1String(WRDataNames[std::size_t(kind)]), Qt::CaseInsensitive) == 0) {
            WrDataType = TWRData(kind);
            fDnTable = QLatin1String(WRDataNames[std::size_t(kind)]);
            break;
        }
    }
    RebuildFieldMap();
}

void TImportTable::RebuildFieldMap()
{
    FieldMap.clear();
    if (fDnTable.isEmpty())
        return;
    const QString bhRef = Control && Control->Reader ? Control->Reader->BhRefName : QString();
    FieldMap << QLatin1String(BoreholeReferenceColumn) + QLatin1Char('=') + bhRef;
    for (const TDnTableField &field : DnTableFieldList())
        FieldMap << field.Name + QLatin1Char('=');
}

QList<TDnTableField> TImportTable::DnTableFieldList() const
{
    QList<TDnTableField> list;
    if (GroupedKinds.Contains(WrDataType))
        list.append({QLatin1String(ColumnTitleColumn), false});
    for (const TDataField &field : KindFields(WrDataType)) {
        if (offeredType(field.ColType))
            list.append({QString::fromLatin1(field.Title), field.GrpField});
    }
    return list;
}

void TImportTable::AutoMap(const QStringList &inFields, const QStringList &outFields, std::vector<int> &map) const
{
    map.assign(std::size_t(outFields.size()), -1);
    for (int i = 0; i < outFields.size(); ++i) {
        for (const auto &[column, fragment] : kAutoMapRules) {
            if (!sameName(outFields.at(i), column))
                continue;
            for (int j = 0; j < inFields.size(); ++j) {
                if (inFields.at(j).contains(QLatin1String(fragment), Qt::CaseInsensitive)) {
                    map[std::size_t(i)] = j;
                    break;
                }
            }
            if (map[std::size_t(i)] >= 0)
                break;
        }
    }
}

void TImportTable::ImportData() { ImportData(StatusWindowFeedback()); }

void TImportTable::ImportData(IJobFeedback &feedback)
{
    if (!Control || !Control->Reader)
        throw Exception(QStringLiteral("The connections is not set."));
    if (fDnTable.isEmpty() || fImportTable.isEmpty() || FieldMap.isEmpty())
        throw Exception(QStringLiteral("The tables are not set."));
    if (!EnsureBlock())
        return;
    const TInputBlock &block = *Control->Reader->Current();

    const bool grouped = GroupedKinds.Contains(WrDataType);
    const std::unique_ptr<TSaveCustom> saver = SaveClasses[WrDataType]();
    std::vector<std::unique_ptr<TImportTransform>> transforms;
    std::vector<TImportValueTransform *> valueGroups;

    QString titleField;
    for (const QString &line : FieldMap) {
        if (sameName(lineName(line), ColumnTitleColumn) && !lineValue(line).isEmpty()) {
            titleField = lineValue(line);
            break;
        }
    }
    TdmAGS *dictionary = openDictionary();
    for (const QString &line : FieldMap) {
        const QString name = lineName(line);
        const QString field = lineValue(line);
        if (field.isEmpty() || sameName(name, BoreholeReferenceColumn))
            continue;
        if (grouped && sameName(name, "Value")) {
            auto value = std::make_unique<TImportValueTransform>(block, name, field);
            if (titleField.isEmpty()) {
                value->AGSTitleField = field;
                value->AGSTitle_Idx = -1;
            } else {
                value->AGSTitleField = titleField;
                value->AGSTitle_Idx = block.ColumnByName(titleField);
            }
            value->Val_Idx = qint32(valueGroups.size()) + 1;
            valueGroups.push_back(value.get());
            transforms.push_back(std::move(value));
        } else if (grouped && sameName(name, ColumnTitleColumn)) {
            continue;
        } else if (const QList<TAgsAbbr> standard = dictionary ? dictionary->StandardAbbrs(field) : QList<TAgsAbbr>(),
                   own = Control->Reader->FileAbbrsOf(field);
                   !standard.isEmpty() || !own.isEmpty()) {
            // The codes other files added stay out: a file's rows are the same
            // whatever was imported before it.
            transforms.push_back(std::make_unique<TImportLookupTransform>(block, name, field, standard, own));
        } else if (sameName(name, "Depth") || sameName(name, "Top") || sameName(name, "Base")) {
            transforms.push_back(std::make_unique<TImportDepthTransform>(block, name, field));
        } else if (sameName(name, "Sample Date")) {
            transforms.push_back(std::make_unique<TImportDateTransform>(block, name, field));
        } else {
            transforms.push_back(std::make_unique<TImportTransform>(block, name, field));
        }
    }
    if (grouped && valueGroups.empty()) {
        // Without a value the rows would have no table to go to.
        warn(QStringLiteral("Missing Value"),
             QStringLiteral("The group '%1' is mapped as %2 but no field is mapped to \"Value\"; the group is not imported.")
                 .arg(fImportTable, fDnTable));
        return;
    }

    struct TDone {
        TImportTable &Table;
        ~TDone()
        {
            bool aborted = false;
            // Runs while an exception may be unwinding: a hook that fails must not end the program.
            try {
                Table.UpdateStatus(100, 100, QStringLiteral("Progress: Done"), aborted);
            } catch (...) {
            }
        }
    } done{*this};

    const TFormatSettings format = fileNumberFormat(Control->FmtSettings);
    feedback.Step(QStringLiteral("Importing group ") + fImportTable);
    const TBoreholeIndex boreholes(Control->WrDataList);
    TListCache lists;
    const int passes = std::max<int>(1, int(valueGroups.size()));
    const int refColumn = ReferenceColumnOf(block, FieldMap, Control->Reader->BhRefName);
    // Said on the first pass only: every pass meets the same rows.
    TSkippedRows unknown(QStringLiteral("Unknown Borehole"), fImportTable,
                         QStringLiteral("the borehole is not in the location group"));
    const QString keyHeading = block.ColTitles.value(refColumn);
    TSkippedRows unnamed(QStringLiteral("Missing Borehole"), fImportTable,
                         keyHeading.isEmpty() ? QStringLiteral("the row names no borehole")
                                              : QStringLiteral("the row names no borehole (its %1 is empty)").arg(keyHeading));
    // A depth the savers cannot read as a number stays in its cell as text, where
    // no depth column finds it.
    TSkippedRows notDepths(QStringLiteral("Not a Number"), fImportTable, QStringLiteral("the depth is not a number"),
                           kValueKeptAsText);
    std::vector<bool> isDepth;
    isDepth.reserve(transforms.size());
    for (const auto &transform : transforms)
        isDepth.push_back(dynamic_cast<const TImportDepthTransform *>(transform.get()) != nullptr);
    TRowProgress progress(feedback, passes * block.LineCount());
    const auto *lines = dynamic_cast<const TInputBlockAgs *>(&block);
    const auto lineOf = [lines](int row) { return lines ? lines->RowLine(row) : 0; };
    for (int pass = 1; pass <= passes; ++pass) {
        const TImportValueTransform *value = valueGroups.empty() ? nullptr : valueGroups[std::size_t(pass - 1)];
        QString previous;
        TWRDataModule *dataSet = nullptr;
        TBaseDataList *list = nullptr;
        for (int row = 0; row < block.LineCount(); ++row) {
            const QString reference = block.Cell(row, refColumn);
            // Every data row names its borehole: one that names none belongs to no
            // borehole, not to the one of the rows before it.
            if (reference.trimmed().isEmpty()) {
                if (pass == 1)
                    unnamed.Add(row, QString(), lineOf(row));
                progress.RowDone();
                continue;
            }
            if (dataSet == nullptr || reference.compare(previous, Qt::CaseInsensitive) != 0) {
                previous = reference;
                list = nullptr;
                dataSet = boreholes.Find(reference);
            }
            if (!dataSet) {
                if (pass == 1)
                    unknown.Add(row, reference, lineOf(row));
                progress.RowDone();
                continue;
            }
            if (grouped)
                list = lists.Get(*dataSet, value->ASGTitleValue(block, row), block.Name, WrDataType);
            else if (!list)
                list = lists.Get(*dataSet, block.Name, QString(), WrDataType);

            QStringList record;
            for (std::size_t t = 0; t < transforms.size(); ++t) {
                const TImportTransform &transform = *transforms[t];
                if (transform.Val_Idx != 0 && transform.Val_Idx != pass)
                    continue;
                const QString value = transform.ASGValue(block, row);
                double depth = 0;
                if (pass == 1 && isDepth[t] && !value.trimmed().isEmpty() && !TryStrToFloatFmt(value, depth, format))
                    notDepths.Add(row, QStringLiteral("%1, %2 \"%3\"").arg(block.Cell(row, refColumn), transform.AGSField, value),
                                  lineOf(row));
                setRecordValue(record, transform.WrField, value);
            }
            saver->WriteData(record, *list, format);
            progress.RowDone();
        }
        if (pass == 1) {
            unknown.Report();
            unnamed.Report();
            notDepths.Report();
        }
    }
}

void TImportTable::UpdateStatus(qint32 majorProgress, qint32 minorProgress, const QString &statusMessage, bool &aborted)
{
    if (StatusCallback && (majorProgress != fMajorProgress || minorProgress != fMinorProgress))
        StatusCallback(majorProgress, minorProgress, statusMessage, aborted);
    fMajorProgress = majorProgress;
    fMinorProgress = minorProgress;
}

void TImportTable::SaveToTemplate(TXMLTableTypeList &tables) const
{
    if (fImportTable.isEmpty() || fDnTable.isEmpty())
        return;
    TXMLTableType table = tables.Add();
    table.SetTableName(fImportTable);
    table.SetDnTableName(fDnTable);
    for (const QString &line : FieldMap) {
        const QString field = lineValue(line);
        if (field.isEmpty())
            continue;
        TXMLFieldType element = table.Field().Add();
        element.SetDnField(lineName(line));
        element.SetImField(field);
    }
}

void TImportTable::SetFromTemplate(const TXMLTableType &table)
{
    if (GroupedKinds.Contains(WrDataType)) {
        SetFromTemplateGrouped(table);
        return;
    }
    const TXMLFieldTypeList fields = table.Field();
    for (int i = 0; i < fields.Count(); ++i) {
        const TXMLFieldType field = fields.Item(i);
        SetFieldValue(field.DnField(), field.ImField());
    }
}

void TImportTable::SetFieldValue(const QString &dnField, const QString &imField)
{
    if (dnField.trimmed().isEmpty())
        return;
    const int at = indexOfName(FieldMap, dnField);
    if (at < 0)
        return;
    const QString name = lineName(FieldMap.at(at));
    FieldMap[at] = name + QLatin1Char('=') + (imField.trimmed().isEmpty() ? QString() : imField);
}

void TImportTable::SetFromTemplateGrouped(const TXMLTableType &table)
{
    FieldMap.clear();
    const TXMLFieldTypeList fields = table.Field();
    for (int i = 0; i < fields.Count(); ++i) {
        const TXMLFieldType field = fields.Item(i);
        FieldMap << field.DnField() + QLatin1Char('=') + field.ImField();
    }
}

// ---- TImportLocTable ------------------------------------------------------------------

void TImportLocTable::SetDnTable(const QString &)
{
    WrDataType = wrBase;
    fDnTable = QStringLiteral("BH Info");
    RebuildFieldMap();
}

QList<TDnTableField> TImportLocTable::DnTableFieldList() const
{
    QList<TDnTableField> list;
    for (const char *name : {"Start Depth", "End Depth", "Easting", "Northing", "Elevation", "Collar Elevation"})
        list.append({QLatin1String(name), false});
    list.append({QLatin1String(EditTextColumn), true});
    return list;
}

void TImportLocTable::SetFromTemplate(const TXMLTableType &table) { SetFromTemplateGrouped(table); }

void TImportLocTable::ImportData(IJobFeedback &feedback)
{
    // Without a reader there are no rows to make data sets of.
    if (!Control || !Control->Reader)
        throw Exception(QStringLiteral("The connections is not set."));
    if (!EnsureBlock())
        return;
    const TInputBlock &block = *Control->Reader->Current();

    // The columns of the header numbers; -1 where unmapped. A mapped field the block
    // lacks raises here, before any data set is made.
    constexpr std::array<const char *, 6> kNumbers = {"Start Depth", "End Depth", "Easting",
                                                      "Northing", "Elevation", "Collar Elevation"};
    std::array<int, kNumbers.size()> columns{};
    for (std::size_t i = 0; i < kNumbers.size(); ++i) {
        const QString field = FieldMapValue(FieldMap, QLatin1String(kNumbers[i]));
        columns[i] = field.isEmpty() ? -1 : block.ColumnByName(field);
    }

    // The Edit Text lines with their columns and captions, the same for every row.
    struct TEditLine {
        int Order;
        int Column;
        QString Caption;
    };
    std::vector<TEditLine> editLines;
    bool inDictionary = false;
    const QString &read = Control->Reader->AgsBlock()->Group;
    const QString group = read.isEmpty() ? fImportTable : read;
    TdmAGS *dictionary = openDictionary();
    if (dictionary)
        dictionary->SetFieldTable(fImportTable, inDictionary);
    for (int i = 0; i < FieldMap.size(); ++i) {
        const QString &line = FieldMap.at(i);
        if (lineName(line) != QLatin1String(EditTextColumn) || lineValue(line).trimmed().isEmpty())
            continue;
        const QString field = lineValue(line);
        const int column = block.ColumnByName(field);
        // As the file describes the heading, else as the standard does: what
        // another file said of a heading of the same name is no caption here.
        QString desc = Control->Reader->FileHeadingDesc(group, field);
        const TAgsHeading *heading = inDictionary ? dictionary->FindField(field) : nullptr;
        if (desc.isEmpty() && heading && !heading->Temp)
            desc = heading->Desc;
        editLines.push_back({i, column, desc.isEmpty() ? block.ColTitles.value(column) : captionOf(desc)});
    }

    const TFormatSettings format = fileNumberFormat(Control->FmtSettings);
    feedback.Step(QStringLiteral("Importing group ") + fImportTable);
    TRowProgress progress(feedback, block.LineCount());
    const int refColumn = ReferenceColumnOf(block, FieldMap, Control->Reader->BhRefName);
    const auto *lines = dynamic_cast<const TInputBlockAgs *>(&block);
    const auto lineOf = [lines](int row) { return lines ? lines->RowLine(row) : 0; };
    // A coordinate in another number form (a decimal comma, a unit after it) would
    // otherwise become 0 unnoticed; an empty cell is 0 without a word.
    TSkippedRows notNumbers(QStringLiteral("Not a Number"), fImportTable, QStringLiteral("the text is not a number"),
                            kValueReadAsZero);
    const auto number = [&](int row, int column) {
        double value = 0;
        if (column < 0)
            return value;
        const QString text = block.Cell(row, column);
        if (!TryStrToFloatFmt(text, value, format)) {
            value = 0;
            if (!text.trimmed().isEmpty())
                notNumbers.Add(row,
                               QStringLiteral("%1, %2 \"%3\"")
                                   .arg(block.Cell(row, refColumn), block.ColTitles.value(column), text),
                               lineOf(row));
        }
        return value;
    };
    // A key met again would make a second data set of the same name, which no row
    // could reach and whose page would save over the first one's file.
    TSkippedRows repeated(QStringLiteral("Repeated Borehole"), fImportTable,
                          QStringLiteral("the borehole was named by an earlier row of the group"));
    // A row without its key is no borehole: no row of another group can reach
    // it, and no file name is its own.
    KeyHeading = block.ColTitles.value(refColumn);
    TSkippedRows unnamed(QStringLiteral("Missing Borehole"), fImportTable,
                         QStringLiteral("the row names no borehole (its %1 is empty)").arg(KeyHeading));
    UnnamedRows = 0;
    QSet<QString> made;
    for (int row = 0; row < block.LineCount(); ++row) {
        const QString name = block.Cell(row, refColumn);
        if (name.trimmed().isEmpty()) {
            unnamed.Add(row, QString(), lineOf(row));
            ++UnnamedRows;
            progress.RowDone();
            continue;
        }
        if (made.contains(name.toCaseFolded())) {
            repeated.Add(row, name, lineOf(row));
            progress.RowDone();
            continue;
        }
        made.insert(name.toCaseFolded());
        auto dataSet = std::make_unique<TWRDataModule>();
        dataSet->Name = name;
        dataSet->TopDepth = number(row, columns[0]);
        dataSet->BaseDepth = number(row, columns[1]);
        dataSet->Easting = number(row, columns[2]);
        dataSet->Northing = number(row, columns[3]);
        dataSet->Elevation = number(row, columns[4]);
        dataSet->Collar = number(row, columns[5]);
        TBaseDataList *texts = nullptr;
        for (const TEditLine &edit : editLines) {
            if (!texts)
                texts = dataSet->AddNewList(QString(), QString(), wrText);
            texts->AddData(std::make_unique<TEditData>(QLatin1String(EditTextColumn), edit.Caption,
                                                       block.Cell(row, edit.Column), edit.Order));
        }
        Control->WrDataList.Add(std::move(dataSet));
        progress.RowDone();
    }
    unnamed.Report();
    repeated.Report();
    notNumbers.Report();
}

} // namespace wm
