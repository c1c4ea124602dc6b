/*
 * Maps between dictionary table names and the program's data kinds, and looks up field
 * descriptions. The two dictionary tables are each read on first use and kept in memory, so later
 * lookups scan the cached rows and do not see changes made to the database meanwhile. Kinds are
 * stored as text and translated through kKindNames in both directions. Going from a kind to a
 * table can be ambiguous; DnTablename settles the clear cases itself and leaves the others to
 * ResolveTableName, which may ask the user.
 */
#include "projectdb/data_dictionary.h"

#include "foundation/dna_resources.h"
#include "foundation/message_service.h"
#include "platform/db_connection.h"

#include <array>

namespace wm {

namespace {

// Indexed by the numeric value of TWRData, so the order must follow that enum exactly. A name out
// of place would silently map tables to the wrong kind, and a missing one would leave a null
// pointer at the end.
constexpr std::array<const char *, WRDataCount> kKindNames = {
    "wrBase",        "wrNote",        "wrText",       "wrPoint",        "wrInterval",  "wrTmInterval",
    "wrLithology",   "wrWaterLevel",  "wrWellConstruction", "wrIntervalText", "wrSymbol", "wrPtSymbol",
    "wrPercentage",  "wrOrientation", "wrScales",     "wrTadpole",      "wrFracture",  "wrFill",
    "wrHorzLine",    "wrBitmap",      "wrPointText",  "wrInterbed",     "wrVerticalText", "wrColorTable"};

// On a name that is not listed kind keeps the value the caller gave it.
bool kindOfName(const QString &name, TWRData &kind)
{
    for (int i = 0; i < WRDataCount; ++i) {
        if (name.compare(QLatin1String(kKindNames[i]), Qt::CaseInsensitive) == 0) {
            kind = TWRData(i);
            return true;
        }
    }
    return false;
}

} // namespace

TDataDict::TDataDict() : TDataDict(LocFieldsConnectionString()) {}

TDataDict::TDataDict(const QString &connectionText) : fConn(std::make_unique<TDbConnection>(connectionText))
{
    // The dictionary ships with the program and is only read.
    fConn->SetReadOnly(true);
}

// Defined here because unique_ptr needs the complete TDbConnection to delete it, and
// db_connection.h is included in this file.
TDataDict::~TDataDict() = default;

QString TDataDict::WrDataTypeName(TWRData wrData)
{
    return int(wrData) < WRDataCount ? QLatin1String(kKindNames[int(wrData)]) : QString();
}

void TDataDict::loadFields()
{
    // A flag is tested rather than the list, so a dictionary table without rows is not queried
    // again on each call.
    if (fFieldsLoaded)
        return;
    TDbCursor cursor(*fConn, QStringLiteral("SELECT {id Fieldname}, {id ShortDesc} FROM {id ddField} ORDER BY "
                                            "{id FieldName} "));
    while (cursor.Next())
        fFields.append({cursor.Value(0).toString(), cursor.Value(1).toString()});
    fFieldsLoaded = true;
}

void TDataDict::loadTables()
{
    if (fTablesLoaded)
        return;
    TDbCursor cursor(*fConn,
                     QStringLiteral("SELECT * FROM {id ddTable} ORDER BY {id TableName}, {id WelmoraType}"));
    // The query selects all columns, so the two needed are found by name and do not depend on
    // their order in the table.
    const int table = cursor.IndexOf(QStringLiteral("TableName"));
    const int kind = cursor.IndexOf(QStringLiteral("WelmoraType"));
    while (cursor.Next())
        fTables.append({cursor.Value(table).toString(), cursor.Value(kind).toString()});
    fTablesLoaded = true;
}

bool TDataDict::IsDnField(const QString &fieldName, QString &desc)
{
    // Cleared first, so an unknown field never leaves an old description with the caller.
    desc.clear();
    loadFields();
    for (const TRow &row : fFields) {
        if (row.Name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            desc = row.Value;
            return true;
        }
    }
    return false;
}

bool TDataDict::WrDataType(const QString &dnTableName, TWRData &wrData)
{
    loadTables();
    for (const TRow &row : fTables) {
        // The first row of that name decides, in the query's order. If its kind text is unknown
        // the result is false, without trying further rows.
        if (row.Name.compare(dnTableName, Qt::CaseInsensitive) == 0)
            return kindOfName(row.Value, wrData);
    }
    return false;
}

QList<QPair<QString, TWRData>> TDataDict::MappedTables()
{
    loadTables();
    QList<QPair<QString, TWRData>> mapped;
    for (const TRow &row : fTables) {
        TWRData kind = wrBase;
        // Rows with an unknown kind are left out. A table listed under two known kinds appears
        // twice, once with each.
        if (kindOfName(row.Value, kind))
            mapped.append({row.Name, kind});
    }
    return mapped;
}

QString TDataDict::DnTablename(const QString &wrTablename, TWRData wrData)
{
    loadTables();
    const QString kind = WrDataTypeName(wrData);
    QString result;
    int count = 0;
    // The rows are counted to tell three cases apart: none gives an empty name, one gives its
    // table without a question, and from two on the choice passes to ResolveTableName. wrTablename
    // matters only in that last case.
    for (const TRow &row : fTables) {
        if (row.Value.compare(kind, Qt::CaseInsensitive) == 0) {
            result = row.Name;
            ++count;
        }
    }
    if (count == 0)
        return QString();
    if (count == 1)
        return result;
    return ResolveTableName(wrTablename, wrData);
}

QString TDataDict::ResolveTableName(const QString &wrTablename, TWRData wrData)
{
    // These two names answer directly, without a dialog and without looking into the dictionary
    // rows.
    if (wrData == wrLithology) {
        if (wrTablename.compare(QStringLiteral("Lithology"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Lithology");
        if (wrTablename.compare(QStringLiteral("Stratigraphy"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Stratigraphy");
    }
    loadTables();
    const QString kind = WrDataTypeName(wrData);
    QStringList tables;
    int preselected = -1;
    for (const TRow &row : fTables) {
        if (row.Value.compare(kind, Qt::CaseInsensitive) != 0)
            continue;
        // The first table sharing "Lith" or "Strat" with the datasheet name becomes the
        // suggestion; unlike the other comparisons, this one respects case. tables.size() is the
        // index the row is about to get: for "Strat A" and the tables "DH_Lith" and "DH_Strat" the
        // second row matches while the size is 1, so preselected is 1.
        if (preselected < 0 && ((wrTablename.contains(QStringLiteral("Lith")) && row.Name.contains(QStringLiteral("Lith"))) ||
                                (wrTablename.contains(QStringLiteral("Strat")) && row.Name.contains(QStringLiteral("Strat")))))
            preselected = int(tables.size());
        tables.append(row.Name);
    }
    TMessageRequest ask;
    ask.Type = TMsgDlgType::mtConfirmation;
    ask.Caption = QStringLiteral("Select Where to Save Data");
    ask.Title = QStringLiteral("Select a Database Table for: ") + wrTablename;
    ask.Text = QStringLiteral("There are more than one Database tables that this datasheet \"") + wrTablename +
               QStringLiteral("\" can be saved to, please choose which table to use:");
    // Buttons are added in the order of tables, so a button's index is also the index of its
    // table.
    for (const QString &table : tables)
        ask.CustomButtons.append(table + QStringLiteral("\nSave the data to the ") + table + QStringLiteral(" table"));
    ask.CustomButtons.append(QStringLiteral("Skip\nSkip '") + QString(wrTablename).replace(QStringLiteral("'"), QStringLiteral("''")) +
                             QStringLiteral("', do not save this data to a table."));
    // The skip button comes last, so its index equals the number of tables: with two tables, 0 and
    // 1 choose a table and 2 skips. It is also the default without a suggestion, and the result
    // when the question goes unanswered.
    const int skip = int(tables.size());
    ask.DefaultButton = preselected >= 0 ? preselected : skip;
    ask.UnansweredButton = skip;
    const TMessageAnswer answer = Messages().Show(ask);
    // Skipping, like any index outside the tables, returns an empty name, the same result
    // DnTablename gives for a kind without a table.
    return answer.ButtonIndex >= 0 && answer.ButtonIndex < skip ? tables.at(answer.ButtonIndex) : QString();
}

} // namespace wm
