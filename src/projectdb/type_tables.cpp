/*
 * Turns track and layer names into the ids of their type rows, adding rows that are missing, and
 * settles differences between the fills stored there and those of the program's keyword list. A
 * type table is read once into fRows with a name index beside it, and later inserts and updates
 * change the database and this copy together. When writing, a changed fill goes to the database at
 * once; when reading, it only changes the keyword list in memory, which is saved through Finish or
 * TakeKeywordSave. The tables hold references to the context and the connection, so both must
 * outlive them.
 */
#include "projectdb/type_tables.h"

#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "platform/db_connection.h"
#include "platform/hook_slot.h"
#include "resources/key_list.h"

#include <limits>

namespace wm {

namespace {

// Gives back the request's own defaults. As settle sends the keeping button as Unattended and an
// unticked ForAll, the answer keeps the target's pattern and AskToReplace stays true, so the next
// conflict comes here again.
class THeadlessChoosePattern final : public IChoosePatternQuestion {
public:
    TChoosePatternAnswer Ask(const TChoosePatternRequest &request) override
    {
        return {request.Unattended, request.ForAll};
    }
};

using TChoosePatternSlot = THookSlot<TChoosePatternQuestionFactory, struct TChoosePatternTag>;

QString folded(const QString &name) { return name.toCaseFolded(); }

// Indexed by the number of a TDataTrackType, so the order must follow that enum. Entry 0 stands
// for no known table.
const char *const kTrackTables[] = {"Unknown", "Interval", "IText", "Point", "PText", "TmInterval"};

struct TLayerNames {
    const char *data;
    const char *type;
};
const TLayerNames kLayerTables[] = {{"Unknown", "Unknown"},
                                    {"Aquifer", "AquiferType"},
                                    {"Bitmap", "BitmapType"},
                                    {"Lithology", "LithType"},
                                    {"Stratigraphy", "StratType"},
                                    {"HydroStratigraphy", "HydroStratType"},
                                    {"WellConstruction", "WellConstructionType"}};

// The five columns of a type row's fill, in the order of a Pattern_Rec.
const char *const kPatternColumns[] = {"PatternTypeId", "PatternSize", "Background", "Foreground", "PatternThick"};

// GetTypeId pairs these values with kPatternColumns by index, so the two lists must change
// together. The colours go out as 64-bit integers, and open reads them back the same way.
QVariantList patternValues(const Pattern_Rec &p)
{
    return {p.Number, p.Size, qint64(p.Background), qint64(p.Foreground), p.Thickness};
}

} // namespace

TChoosePatternQuestionFactory RegisterChoosePatternQuestion(TChoosePatternQuestionFactory factory)
{
    return TChoosePatternSlot::Set(std::move(factory));
}

std::unique_ptr<IChoosePatternQuestion> MakeChoosePatternQuestion()
{
    return MakeOrFallback<THeadlessChoosePattern>(TChoosePatternSlot::Get());
}

// ---- TTransferContext -----------------------------------------------------------------

TTransferContext::TTransferContext() = default;
TTransferContext::~TTransferContext() = default;

// The list is filled in a local pointer and handed over only after a successful load, so
// LoaderKeyList is never half read. A false result and an Exception are treated alike: the
// transfer goes on without a keyword table.
void TTransferContext::LoadKeywordTable(const QString &fileName)
{
    if (LoaderKeyList)
        return;
    auto list = std::make_unique<TKeyList>();
    try {
        if (!list->LoadKeysFromFile(fileName))
            return;
    } catch (const Exception &) {
        return;
    }
    LoaderKeyList = std::move(list);
}

// The default pattern is set before any test, so each false return leaves it in place.
// TDBLayerTbl::GetTypeId relies on this when it fills a new row for a name without a keyword.
bool TTransferContext::PatternForKeyword(const QString &keyword, Pattern_Rec &pattern)
{
    pattern = DefaultPatternRec();
    loadSettingsKeywordTable();
    if (keyword.isEmpty() || !LoaderKeyList)
        return false;
    const int at = LoaderKeyList->IndexOfName(keyword);
    if (at < 0)
        return false;
    pattern = LoaderKeyList->Items(at)->PatternRec();
    return true;
}

// The default pattern is answered before the keyword file is looked for, so it cannot cause a
// question about a missing file.
bool TTransferContext::KeywordForPattern(const Pattern_Rec &pattern, QString &keyword)
{
    keyword.clear();
    if (pattern == DefaultPatternRec())
        return true;
    loadSettingsKeywordTable();
    if (!LoaderKeyList)
        return false;
    for (int i = 0; i < LoaderKeyList->Count(); ++i) {
        const TKeyPattern *entry = LoaderKeyList->Items(i);
        if (entry->PatternRec() == pattern) {
            keyword = entry->Name;
            return true;
        }
    }
    return false;
}

void TTransferContext::loadSettingsKeywordTable()
{
    // Looked for once a transfer: a missing keyword file may ask the user where
    // it is, and that must not happen again at every row.
    if (LoaderKeyList || fKeywordFileTried)
        return;
    // Set before the file name is asked for, so that a failed attempt also counts as the one try.
    fKeywordFileTried = true;
    LoadKeywordTable(GetKeywordFileName());
}

// The reference holds only until Finish, TakeKeywordSave or Discard, which destroy the question.
IChoosePatternQuestion &TTransferContext::ChoosePattern()
{
    if (!fChoosePattern)
        fChoosePattern = MakeChoosePatternQuestion();
    return *fChoosePattern;
}

// The list is already released when Write runs, so after a failed save a second call has nothing
// left to write.
QString TTransferContext::Finish()
{
    try {
        TakeKeywordSave().Write();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

TKeyFileSave TTransferContext::TakeKeywordSave()
{
    TKeyFileSave save;
    if (LoaderKeyList)
        save = LoaderKeyList->TakeSave();
    // Must follow TakeSave, because it destroys the list.
    Discard();
    return save;
}

// Clearing the flag as well lets a further transfer with this context look for the keyword file
// again. The column names stay as they are.
void TTransferContext::Discard()
{
    LoaderKeyList.reset();
    fChoosePattern.reset();
    fKeywordFileTried = false;
}

// ---- Table names ----------------------------------------------------------------------

QString TrackDataTableName(TDataTrackType type) { return QLatin1String(kTrackTables[int(type)]); }
QString LayerDataTableName(TLayerTrackType type) { return QLatin1String(kLayerTables[int(type)].data); }
QString LayerTypeTableName(TLayerTrackType type) { return QLatin1String(kLayerTables[int(type)].type); }

TDataTrackType TrackTypeOfTable(const QString &tableName)
{
    for (int i = 1; i < int(std::size(kTrackTables)); ++i) {
        if (tableName.compare(QLatin1String(kTrackTables[i]), Qt::CaseInsensitive) == 0)
            return TDataTrackType(i);
    }
    return TDataTrackType::dttUnknown;
}

// Only data table names match: "Lithology" gives kind 3, while its type table "LithType" gives
// lttUnknown. The search starts at 1, so the text "Unknown" counts as no match.
TLayerTrackType LayerTypeOfTable(const QString &tableName)
{
    for (int i = 1; i < int(std::size(kLayerTables)); ++i) {
        if (tableName.compare(QLatin1String(kLayerTables[i].data), Qt::CaseInsensitive) == 0)
            return TLayerTrackType(i);
    }
    return TLayerTrackType::lttUnknown;
}

// ---- TDBTypeTbl -------------------------------------------------------------------------

TDBTypeTbl::TDBTypeTbl(TTransferContext &context, TDbConnection &conn, const QString &tableName)
    : fContext(context), fConn(conn), fTableName(tableName)
{
}

TDBTypeTbl::~TDBTypeTbl() = default;

// The first column of sql must be the key, since its name is kept for later updates. A pattern
// column the table lacks leaves that part of the default pattern. The index is filled from the
// last row back because QHash::insert replaces: with "Clay", "clay" and "Sand" as rows 0 to 2, the
// key "clay" gets 1 and then 0, so row 0 wins.
void TDBTypeTbl::open(const QString &sql, bool withPattern)
{
    if (fOpen)
        return;
    TDbCursor cursor(fConn, sql);
    fIdColumn = cursor.ColumnNames().value(0);
    const int name = cursor.IndexOf(QStringLiteral("Name"));
    if (name < 0)
        throw EDbError(QStringLiteral("Field 'Name' not found in \"%1\"").arg(fTypeTable));
    int pattern[5] = {-1, -1, -1, -1, -1};
    if (withPattern) {
        for (int i = 0; i < 5; ++i)
            pattern[i] = cursor.IndexOf(QLatin1String(kPatternColumns[i]));
    }
    while (cursor.Next()) {
        TTypeRow row;
        row.Id = cursor.Value(0).toInt();
        row.Name = cursor.Value(name).toString();
        if (pattern[0] >= 0)
            row.Pattern.Number = cursor.Value(pattern[0]).toInt();
        if (pattern[1] >= 0)
            row.Pattern.Size = cursor.Value(pattern[1]).toDouble();
        if (pattern[2] >= 0)
            row.Pattern.Background = TColor(cursor.Value(pattern[2]).toLongLong());
        if (pattern[3] >= 0)
            row.Pattern.Foreground = TColor(cursor.Value(pattern[3]).toLongLong());
        if (pattern[4] >= 0)
            row.Pattern.Thickness = cursor.Value(pattern[4]).toInt();
        fRows.push_back(row);
    }
    // The first row of a name in name order is the one a locate finds.
    for (int i = int(fRows.size()) - 1; i >= 0; --i)
        fByName.insert(folded(fRows[size_t(i)].Name), i);
    fOpen = true;
}

// The pointer goes into fRows and may dangle after the next insert, which can move the vector.
// That is why the index holds positions and not pointers.
TDBTypeTbl::TTypeRow *TDBTypeTbl::find(const QString &name)
{
    const auto it = fByName.constFind(folded(name));
    return it == fByName.cend() ? nullptr : &fRows[size_t(*it)];
}

// Columns, marks and parameters are built in one walk over the map, so mark :v0 belongs to the
// first column. The row joins fRows and the index only once its key has been checked, and its
// Pattern is still the default then.
int TDBTypeTbl::insert(const QString &name, const QVariantMap &values)
{
    QStringList columns;
    QStringList marks;
    QVariantMap params;
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++n) {
        columns << fConn.Quote(it.key());
        marks << QStringLiteral(":v%1").arg(n);
        params.insert(QStringLiteral("v%1").arg(n), it.value());
    }
    const QVariant key =
        fConn.InsertReturningKey(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(fConn.Quote(fTypeTable), columns.join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))),
                                 params);
    bool ok = false;
    const qlonglong id = key.toLongLong(&ok);
    // A key the writers cannot use would let their deletes reach other rows.
    if (!ok || id <= 0 || id > std::numeric_limits<int>::max())
        throw Exception(QStringLiteral("The type table \"%1\" gave no key for the new type \"%2\".").arg(fTypeTable, name));
    TTypeRow row;
    row.Id = int(id);
    row.Name = name;
    fRows.push_back(row);
    if (!fByName.contains(folded(name)))
        fByName.insert(folded(name), int(fRows.size()) - 1);
    return row.Id;
}

// ---- TDBTrackTbl ------------------------------------------------------------------------

TDBTrackTbl::TDBTrackTbl(TTransferContext &context, TDbConnection &conn, const QString &tableName)
    : TDBTypeTbl(context, conn, tableName), fTrackType(TrackTypeOfTable(tableName))
{
    // "Point" gives "PointType". The base class leaves fTypeTable empty, so each derived
    // constructor has to set it before the first open.
    fTypeTable = TrackDataTableName(fTrackType) + QStringLiteral("Type");
}

void TDBTrackTbl::ensureOpen()
{
    // Asked once a track: the statement is not even built again.
    if (fOpen)
        return;
    const QString data = TrackDataTableName(fTrackType);
    open(QStringLiteral("SELECT %1, {id Name} FROM %2 ORDER BY {id Name}")
             .arg(fConn.Quote(data + QStringLiteral("TypeId")), fConn.Quote(fTypeTable)),
         false);
}

int TDBTrackTbl::GetTypeId(const QString &keyword)
{
    ensureOpen();
    if (const TTypeRow *row = find(keyword))
        return row->Id;
    return insert(keyword, {{QStringLiteral("Name"), keyword}});
}

// ---- TDBLayerTbl ------------------------------------------------------------------------

TDBLayerTbl::TDBLayerTbl(TTransferContext &context, TDbConnection &conn, const QString &tableName)
    : TDBTypeTbl(context, conn, tableName), fLayerType(LayerTypeOfTable(tableName))
{
    fTypeTable = LayerTypeTableName(fLayerType);
}

void TDBLayerTbl::ensureOpen()
{
    if (fOpen)
        return;
    // All columns are asked for because open finds the pattern columns by name and can do without
    // them; naming a missing one would make the statement fail.
    open(QStringLiteral("SELECT * FROM %1 ORDER BY {id Name}").arg(fConn.Quote(fTypeTable)), true);
}

bool TDBLayerTbl::isBitmap() const { return fTableName.compare(QStringLiteral("Bitmap"), Qt::CaseInsensitive) == 0; }

bool TDBLayerTbl::stays(const QString &keyword) const { return StayTheSame.contains(keyword, Qt::CaseInsensitive); }

// An answer with ForAll ticked stores its choice in UseCurrentVals and clears AskToReplace, so
// later conflicts get the same result unasked. For example, with keep as Lower, the answer Upper
// with the tick makes this and later calls return false. A closed question changes neither field,
// so the next conflict asks again.
std::optional<bool> TDBLayerTbl::settle(const QString &keyword, const Pattern_Rec &dbPattern,
                                        const Pattern_Rec &programPattern, const QString &lowerCaption,
                                        TChoosePatternOutcome keep)
{
    if (AskToReplace) {
        TChoosePatternRequest request;
        request.Caption = QStringLiteral("Choose which value to use for: \"%1\"").arg(fTableName);
        request.Keyword = keyword;
        request.Upper = dbPattern;
        request.Lower = programPattern;
        request.LowerCaption = lowerCaption;
        request.ForAll = !AskToReplace;
        request.Unattended = keep;
        const TChoosePatternAnswer answer = fContext.ChoosePattern().Ask(request);
        if (answer.Outcome == TChoosePatternOutcome::Closed) {
            CancelImport = true;
            return std::nullopt;
        }
        UseCurrentVals = answer.Outcome == keep;
        AskToReplace = !answer.ForAll;
    }
    return UseCurrentVals;
}

// A keyword the program knows is compared with the database's row, and a difference goes to
// settle. One it does not know takes the row's pattern as a new entry without a question, as there
// is nothing to conflict with.
void TDBLayerTbl::SetKeyword(const QString &keyword)
{
    if (isBitmap())
        return;
    ensureOpen();
    Pattern_Rec programPattern;
    if (fContext.PatternForKeyword(keyword, programPattern)) {
        if (stays(keyword))
            return;
        const TTypeRow *row = find(keyword);
        if (!row || row->Pattern == programPattern)
            return;
        const std::optional<bool> keepProgram = settle(keyword, row->Pattern, programPattern,
                                                       QStringLiteral("Use Current Welmora value"),
                                                       TChoosePatternOutcome::Lower);
        if (!keepProgram)
            return;
        // Only a refusal has to be remembered. Once the database's pattern is taken over, both
        // sides are equal and the comparison above ends the next call.
        if (*keepProgram) {
            StayTheSame.append(keyword);
        } else if (TKeyList *list = fContext.LoaderKeyList.get()) {
            // Only the fill changes; the entry's width, border and G-value stay.
            const int at = list->IndexOfName(keyword);
            auto entry = std::make_unique<TKeyPattern>(*list->Items(at));
            entry->SetPatternRec(row->Pattern);
            list->AddKeyWord(entry, TReplacePattern::rpYes);
            list->Modified = true;
        }
        return;
    }
    // Fetched after PatternForKeyword, which may have loaded the list just now.
    TKeyList *list = fContext.LoaderKeyList.get();
    if (!list || keyword.isEmpty())
        return;
    if (const TTypeRow *row = find(keyword)) {
        auto entry = std::make_unique<TKeyPattern>(keyword);
        entry->SetPatternRec(row->Pattern);
        list->AddKeyWord(entry, TReplacePattern::rpYes);
        list->Modified = true;
    }
}

int TDBLayerTbl::GetTypeId(const QString &keyword)
{
    ensureOpen();
    // The replacement name is used for the keyword lookup, the search and the new row alike, so
    // all empty keywords share one type.
    const QString name = keyword.isEmpty() ? QStringLiteral("Undefined") : keyword;
    Pattern_Rec programPattern;
    const bool hasPattern = fContext.PatternForKeyword(name, programPattern);
    if (TTypeRow *row = find(name)) {
        const int id = row->Id;
        // Without hasPattern, programPattern is merely the default, and comparing it would offer
        // to overwrite the database's fill with a pattern nobody chose.
        if (isBitmap() || !hasPattern || stays(name) || row->Pattern == programPattern)
            return id;
        const std::optional<bool> keepDatabase = settle(name, row->Pattern, programPattern,
                                                        QStringLiteral("Replace with the Welmora pattern"),
                                                        TChoosePatternOutcome::Upper);
        if (!keepDatabase)
            return id;
        if (*keepDatabase) {
            StayTheSame.append(name);
            return id;
        }
        QStringList sets;
        QVariantMap params{{QStringLiteral("id"), id}};
        const QVariantList values = patternValues(programPattern);
        for (int i = 0; i < 5; ++i) {
            sets << QStringLiteral("%1 = :v%2").arg(fConn.Quote(QLatin1String(kPatternColumns[i]))).arg(i);
            params.insert(QStringLiteral("v%1").arg(i), values.at(i));
        }
        fConn.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id")
                          .arg(fConn.Quote(fTypeTable), sets.join(QStringLiteral(", ")), fConn.Quote(fIdColumn)),
                      params);
        // Keeps the copy equal to the database, so the next layer of this name finds no difference
        // and neither asks nor updates again.
        row->Pattern = programPattern;
        return id;
    }
    QVariantMap values;
    const QVariantList pattern = patternValues(programPattern);
    for (int i = 0; i < 5; ++i)
        values.insert(QLatin1String(kPatternColumns[i]), pattern.at(i));
    values.insert(QStringLiteral("Name"), name);
    values.insert(QStringLiteral("FillPercent"), 100);
    values.insert(QStringLiteral("Density"), 1.0);
    // Counted before insert adds the new row: with four rows in the copy, the new type gets 5.0.
    // The column's name depends on the database version.
    values.insert(fContext.GValueColumn, double(fRows.size() + 1));
    values.insert(QStringLiteral("ShowInLegend"), true);
    const int id = insert(name, values);
    // insert has just put the row last with a default pattern. Left so, the next call for this
    // name would see a conflict with the keyword list.
    fRows.back().Pattern = programPattern;
    return id;
}

} // namespace wm
