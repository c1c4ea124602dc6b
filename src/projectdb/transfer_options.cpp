/*
 * Keeps the user's choices for moving one borehole's data list into the project database and
 * applies them. Execute takes the list and database, asks the task question unless that is
 * switched off, and on the first run has InitializeOptions fill the grids and lists from the
 * database, then from a template or the data itself. ConvertWrDataList later rewrites the list by
 * those choices, and CheckIncludeField answers for single tracks. Loading, reading and converting
 * share one path: VisitControls hands each registered control to a visitor. Three settings persist
 * through the INI file, read at construction and written at destruction.
 */
#include "projectdb/transfer_options.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/us_ini_file.h"
#include "platform/db_connection.h"
#include "platform/hook_slot.h"
#include "projectdb/data_dictionary.h"
#include "projectdb/db_base_data.h"
#include "projectdb/opts_visitors.h"
#include "projectdb/project_backup.h"
#include "projectdb/transfer_template.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace wm {

namespace {

const QString IniSection = QStringLiteral("TERRAFOLD");

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A drop-down or check list standing for kind, named as the form names it.
template <typename TList>
TList namedList(TWRData kind, const char *name, const char *caption)
{
    TList list;
    list.Kind = kind;
    list.Name = QString::fromLatin1(name);
    list.Caption = QString::fromLatin1(caption);
    return list;
}

// These entries are offers in a drop-down, not names, so they must not end up among the fields.
bool isAddOrNone(const QString &item)
{
    return sameText(item, OptsNoneItem) || sameText(item, OptsAddFieldItem) || sameText(item, OptsAddTrackItem);
}

// Adds a new field or track of that name to fields, first filling fields from
// the items offered; false when the name is there already.
bool addNewField(QList<TLcFieldWr> &fields, const QStringList &offered, QString &fieldName, const QString &description,
                 TDataTrackType trackType)
{
    // The caller's string is changed in place: it holds the stripped name afterwards, also when
    // the call returns false.
    fieldName = StripToIdentChars(fieldName);
    // Seeding with the offered names makes an existing field count as a duplicate in the check
    // below. It happens only while the list is empty, so earlier additions are kept.
    if (fields.isEmpty()) {
        for (const QString &item : offered) {
            if (!isAddOrNone(item))
                fields.append(TLcFieldWr{item, QString(), TLocFieldType::lfString, 80, trackType});
        }
    }
    for (const TLcFieldWr &field : fields) {
        if (sameText(field.FieldName, fieldName))
            return false;
    }
    fields.append(TLcFieldWr{fieldName, description, TLocFieldType::lfString, 80, trackType});
    return true;
}

// ---- The registered task dialog ----

class THeadlessTaskQuestion final : public ITransferTaskQuestion {
public:
    TTransferTaskAnswer Ask(bool) override { return {}; }
    void ShowOptions(TTransferOptions &) override {}
};

using TTaskQuestionSlot = THookSlot<TTransferTaskQuestionFactory, struct TTaskQuestionTag>;

} // namespace

void RegisterTransferTaskQuestion(TTransferTaskQuestionFactory factory) { TTaskQuestionSlot::Set(std::move(factory)); }

std::unique_ptr<ITransferTaskQuestion> MakeTransferTaskQuestion()
{
    return MakeOrFallback<THeadlessTaskQuestion>(TTaskQuestionSlot::Get());
}

// The tolerance is relative below 1 and absolute above it: 1 + 1e-13 counts as one, 1.001 does
// not. Zero differs, since 1 > 0; not-a-number fails the comparison and gives false.
bool MultiplierDiffersFromOne(double value)
{
    return std::fabs(value - 1.0) > 1e-12 * std::min(std::fabs(value), 1.0);
}

// Describes the change from offset c to offset n, both 0, 90 or 180; the text is empty when they
// are equal. The range check comes first, so 45 to 45 raises instead of returning empty.
QString DipConversionText(int c, int n)
{
    const auto valid = [](int v) { return v == 0 || v == 90 || v == 180; };
    if (!valid(c) || !valid(n))
        throw Exception(QStringLiteral("Invalid Orientation Offset"));
    if (c == n)
        return QString();
    if (c == 0)
        return n == 90 ? QStringLiteral("new Dip = Dip + 90°") : QStringLiteral("new Dip = -1 * Dip");
    // Only 90 to 180 and 180 to 90 reach this line, and the formula is its own inverse: a dip of
    // 30 becomes 60, and 60 becomes 30 again.
    if (n != 0)
        return QStringLiteral("new Dip = 90° - Dip");
    return c == 90 ? QStringLiteral("new Dip = Dip - 90°") : QStringLiteral("new Dip = -1 * Dip");
}

// ---- TTransferOptions --------------------------------------------------------------

TTransferOptions::TTransferOptions()
    : cbStrat(namedList<TOptsDropDown>(wrLithology, "cbStrat", "Stratigraphy")), cbLith(namedList<TOptsDropDown>(wrLithology, "cbLith", "Lithology")),
      cbAquifer(namedList<TOptsDropDown>(wrWaterLevel, "cbAquifer", "Water Levels")),
      cbWellConst(namedList<TOptsDropDown>(wrWellConstruction, "cbWellConst", "Well Construction")),
      cbOrientation(namedList<TOptsDropDown>(wrOrientation, "cbOrientation", "Orientation")),
      cbVectors(namedList<TOptsDropDown>(wrTadpole, "cbVectors", "Vectors")), cbFractures(namedList<TOptsDropDown>(wrFracture, "cbFractures", "Fractures")),
      clbSymbols(namedList<TOptsCheckList>(wrSymbol, "clbSymbols", "Symbols")), clbPatterns(namedList<TOptsCheckList>(wrFill, "clbPatterns", "Patterns")),
      clbBitmaps(namedList<TOptsCheckList>(wrBitmap, "clbBitmaps", "Bitmaps"))
{
    ETGrd.AddStr = OptsAddFieldItem;
    // The callbacks and fCtrlList hold this object's address and those of its members, so they are
    // valid only for this instance, at this place in memory.
    ETGrd.OnAddField = [this](QString &name, QString &description) { return AddLocationField(name, description); };
    for (TFieldSelectorModel *grid : {&PDGrd, &IDGrd, &PTGrd, &ITGrd, &TDGrd}) {
        grid->OnAddField = [this, grid](QString &name, QString &description) {
            return AddTrack(*grid, name, description);
        };
        // The registration order is the visiting order: track grids, then drop-downs, then check
        // lists. ETGrd and cbStrat stay out, because FillEditTextGrid, ShowStratigraphy and
        // ConvertWrDataList handle them by separate calls.
        fCtrlList.emplace_back(grid);
    }
    for (TOptsDropDown *list : {&cbLith, &cbAquifer, &cbWellConst, &cbOrientation, &cbVectors, &cbFractures})
        fCtrlList.emplace_back(list);
    for (TOptsCheckList *list : {&clbSymbols, &clbPatterns, &clbBitmaps})
        fCtrlList.emplace_back(list);
    // Without an INI file the members keep their initial values, and the destructor writes
    // nothing.
    if (DNA && DNA->WrINI) {
        ShowDialog = DNA->WrINI->ReadBool(IniSection, QStringLiteral("ShowDnOptionsDlg"), true);
        TemplateFile = DNA->WrINI->ReadString(IniSection, QStringLiteral("OptionsFilename"), QString());
        UseTemplate = DNA->WrINI->ReadBool(IniSection, QStringLiteral("UseTemplate"), false);
    }
}

TTransferOptions::~TTransferOptions()
{
    // Written whatever Execute returned, so a changed radio choice or "do not show" mark is kept
    // even after Cancel.
    if (DNA && DNA->WrINI) {
        DNA->WrINI->WriteBool(IniSection, QStringLiteral("ShowDnOptionsDlg"), ShowDialog);
        DNA->WrINI->WriteString(IniSection, QStringLiteral("OptionsFilename"), TemplateFile);
        DNA->WrINI->WriteBool(IniSection, QStringLiteral("UseTemplate"), UseTemplate);
    }
}

void TTransferOptions::VisitControls(IOptsVisitor &visitor)
{
    // The variant holds a pointer to the concrete control, so the matching Visit overload is
    // chosen by its type.
    for (const TOptsControl &control : fCtrlList)
        std::visit([&visitor](auto *c) { visitor.Visit(*c); }, control);
}

TFieldSelectorModel *TTransferOptions::GridOf(TWRData wrType)
{
    // The const overload holds the only kind-to-grid table; the cast merely removes the const that
    // as_const added to this non-const object.
    return const_cast<TFieldSelectorModel *>(std::as_const(*this).GridOf(wrType));
}

const TFieldSelectorModel *TTransferOptions::GridOf(TWRData wrType) const
{
    switch (wrType) {
    case wrText: return &ETGrd;
    case wrPoint: return &PDGrd;
    case wrInterval: return &IDGrd;
    case wrTmInterval: return &TDGrd;
    case wrIntervalText: return &ITGrd;
    case wrPointText: return &PTGrd;
    default: return nullptr;
    }
}

QString TrackPageCaption(TWRData wrType)
{
    switch (wrType) {
    case wrPoint: return QStringLiteral("Point Data");
    case wrInterval: return QStringLiteral("Interval Data");
    case wrTmInterval: return QStringLiteral("Time Data");
    case wrIntervalText: return QStringLiteral("Interval Text");
    case wrPointText: return QStringLiteral("Point Text");
    default: return QString();
    }
}

QString TTransferOptions::ProjectFolder() const { return DB ? DB->Folder() : QString(); }

// Only the file name of TemplateFile counts; its folder is replaced by the project's. A path saved
// while working in one project therefore leads to the file of that name in the current one.
QString TTransferOptions::TemplatePath() const
{
    const QString name = ExtractFileName(TemplateFile);
    return QDir(ProjectFolder()).filePath(name.isEmpty() ? DefaultTemplateName : name);
}

bool TTransferOptions::Execute(TWRDataModule &theList, TDBBaseData *aDB, const QStringList &fields)
{
    // Both are kept as plain pointers and used by later calls such as ConvertWrDataList and
    // AddFieldsToDB, so the caller must keep the objects alive that long.
    MstrList = &theList;
    DB = aDB;
    ETGrd.Items = fields;
    ETGrd.AddStr = OptsAddFieldItem;
    if (ShowDialog) {
        std::unique_ptr<ITransferTaskQuestion> question = MakeTransferTaskQuestion();
        // Options and Backup come back to the question; only Ok leaves the loop and only Cancel
        // makes Execute return false.
        for (bool asking = true; asking;) {
            const TTransferTaskAnswer answer = question->Ask(!ShowDialog);
            // Any other radio value leaves UseTemplate as it was.
            if (answer.Radio == 300)
                UseTemplate = false;
            else if (answer.Radio == 301)
                UseTemplate = true;
            // Stored before the outcome is looked at, so the next round's Ask gets the mark back
            // and Cancel keeps it too.
            ShowDialog = !answer.DoNotShow;
            switch (answer.Outcome) {
            case TTransferTaskOutcome::Cancel:
                return false;
            case TTransferTaskOutcome::Options:
                question->ShowOptions(*this);
                break;
            case TTransferTaskOutcome::Backup: {
                // A server database is backed up by its server: only the
                // project's settings files go into the archive.
                QString database;
                if (DB && DB->Conn && DB->Conn->System() != TDbSystem::SqlServer)
                    database = DB->Conn->Param(QStringLiteral("Database"));
                BackupProjectDatabase(ProjectFolder(), database);
                break;
            }
            case TTransferTaskOutcome::Ok:
                asking = false;
                break;
            }
        }
    }
    // InitializeOptions clears FirstTime, so a later Execute with another data list keeps the
    // choices already made.
    if (FirstTime)
        InitializeOptions();
    return true;
}

void TTransferOptions::InitializeOptions()
{
    // From here on TemplateFile is a full path, which is also what the destructor saves.
    TemplateFile = TemplatePath();
    CurrInclination = 0;
    NewInclination = 0;
    FillEditTextGrid();
    if (DB && DB->Conn) {
        TInitCtrlOptsVisitor visitor(*this, *DB->Conn);
        VisitControls(visitor);
    }
    // A missing template file is no error: the options then come from the data set.
    if (UseTemplate && QFileInfo(TemplateFile).isFile())
        ReadTemplate(*this, TemplateFile);
    else
        ReadDataSetOptions();
    FirstTime = false;
    if (Changed)
        Changed();
}

void TTransferOptions::FillEditTextGrid()
{
    ETGrd.ClearGrd();
    if (!MstrList)
        return;
    for (const TBaseDataList *sheet : MstrList->FindDataLists({wrText})) {
        for (const auto &data : sheet->Rows()) {
            const auto *edit = dynamic_cast<const TEditData *>(data.get());
            if (!edit)
                continue;
            const int row = ETGrd.AddRow(edit->FieldName);
            // A row is ticked only when the database offers a field of that name in any letter
            // case; the others stay listed for the user to assign. With "Driller" offered,
            // "DRILLER" is ticked and keeps its own spelling in DnField.
            if (!edit->FieldName.isEmpty() && ETGrd.Items.contains(edit->FieldName, Qt::CaseInsensitive)) {
                ETGrd.Rows[size_t(row)].DnField = edit->FieldName;
                ETGrd.Rows[size_t(row)].Ticked = true;
            }
        }
    }
    ETGrd.TrimRows();
}

void TTransferOptions::ReadDataSetOptions()
{
    if (!MstrList)
        return;
    TReadWrDataOptsVisitor visitor(*this, *MstrList);
    VisitControls(visitor);
    // Must follow the visit, because it copies the items and visibility of cbLith; the counters
    // passed on below are filled by the visit as well.
    ShowStratigraphy(QString(), false);
    UpdatePageVisibility(visitor.CbxEnabedCntr, visitor.ClbEnabedCntr);
    if (Changed)
        Changed();
}

void TTransferOptions::ShowStratigraphy(const QString &stratDefault, bool fromTemplate)
{
    // Starting from the single "none" entry leaves a valid selection when there is no lithology to
    // copy from.
    cbStrat.Items = QStringList{OptsNoneItem};
    cbStrat.ItemIndex = 0;
    cbStrat.GroupVisible = cbLith.GroupVisible;
    if (!cbLith.GroupVisible)
        return;
    cbStrat.Items = cbLith.Items;
    if (fromTemplate) {
        cbStrat.SelectName(stratDefault);
        // One column cannot serve as both, so a template naming the same one twice loses the
        // stratigraphy.
        if (cbStrat.ItemIndex == cbLith.ItemIndex)
            cbStrat.ItemIndex = 0;
    } else {
        // Entry 0 is "none": with none, A and B the choice is B, with just none and A it stays
        // none.
        cbStrat.ItemIndex = cbStrat.Items.size() >= 3 ? 2 : 0;
    }
}

void TTransferOptions::UpdatePageVisibility(int cbxEnabled, int clbEnabled)
{
    SurveyPageVisible = cbOrientation.GroupVisible;
    LithPageVisible = cbxEnabled > 0;
    SymbolsPageVisible = clbEnabled > 0;
}

// Both lists hold the same items, so equal indexes mean the same column. The list changed last
// wins and the other falls back to "none"; StratChanged is the mirror case.
void TTransferOptions::LithChanged()
{
    if (cbLith.ItemIndex == cbStrat.ItemIndex)
        cbStrat.ItemIndex = 0;
}

void TTransferOptions::StratChanged()
{
    if (cbLith.ItemIndex == cbStrat.ItemIndex)
        cbLith.ItemIndex = 0;
}

// Changes the data list in place, so with MultiplyDepths set a second call on the same list would
// scale it twice.
void TTransferOptions::ConvertWrDataList(const QString &bhName)
{
    if (!MstrList)
        return;
    TWRDataModule &data = *MstrList;
    double factor = MultiplyDepths ? DepthMult : 1.0;
    // The writer's name is the whole file name without its data extension, so
    // BH-1.2 and BH-1.3 stay two boreholes.
    if (!bhName.isEmpty())
        data.Name = bhName;
    // Adding +0.0 keeps a zero depth from turning into -0.
    if (factor != 1.0) {
        data.Elevation = data.Elevation * factor + 0.0;
        data.Collar = data.Collar * factor + 0.0;
    }
    // Depths that run downwards as falling numbers are turned positive. Top -100 and base -200
    // with a multiplier of 0.3048 give a factor of -0.3048, hence 30.48 and 60.96. Elevation and
    // collar are scaled earlier because they must not change sign.
    if (data.TopDepth > data.BaseDepth)
        factor = -factor;
    if (factor != 1.0) {
        data.TopDepth = data.TopDepth * factor + 0.0;
        data.BaseDepth = data.BaseDepth * factor + 0.0;
    }
    ZConvFactor = factor;
    // Emptied for each conversion, so entries of a previous borehole do not carry over.
    LeftOut.clear();
    TConvertOptsVisitor visitor(*this, data);
    visitor.CurrInclination = CurrInclination;
    visitor.NewInclination = NewInclination;
    visitor.ZConvFactor = factor;
    // Visited by hand because ETGrd is not in fCtrlList.
    visitor.Visit(ETGrd);
    VisitControls(visitor);
}

bool TTransferOptions::CheckIncludeField(TWRData wrType, const QString &wrField, QString &dnField) const
{
    if (const TFieldSelectorModel *grid = GridOf(wrType))
        return grid->CheckIncludeField(wrField, dnField);
    // Kinds without a grid offer no choice, so they are included under their own name.
    dnField = wrField;
    return true;
}

bool TIncludeFieldCheck::operator()(TWRData wrType, const QString &wrField, QString &dnField) const
{
    TFieldSelectorModel *grid = fOptions.GridOf(wrType);
    if (!grid)
        return fOptions.CheckIncludeField(wrType, wrField, dnField);
    // The lookup is built at the first question about a grid and reused afterwards, which spares
    // building it for each field asked about.
    std::unique_ptr<TFieldSelectorLookup> &lookup = fLookups[grid];
    if (!lookup)
        lookup = std::make_unique<TFieldSelectorLookup>(*grid);
    return lookup->CheckIncludeField(wrField, dnField);
}

std::unique_ptr<TDataDict> TTransferOptions::NewDataDict() { return std::make_unique<TDataDict>(); }

bool TTransferOptions::AddLocationField(QString &fieldName, QString &description)
{
    return addNewField(LocFields, ETGrd.Items, fieldName, description, TDataTrackType::dttUnknown);
}

bool TTransferOptions::AddTrack(TFieldSelectorModel &grid, QString &fieldName, QString &description)
{
    // NewTracks serves all five track grids, so a name added through one of them is refused in the
    // others.
    return addNewField(NewTracks, grid.Items, fieldName, description, grid.TrackType);
}

void TTransferOptions::ClearUnusedLocFields()
{
    // Going backwards keeps the indexes still to come valid after a removal. The inner loop must
    // stop there too, since index i then means another field or none.
    for (int i = LocFields.size() - 1; i >= 0; --i) {
        for (const TFieldSelectorRow &row : ETGrd.Rows) {
            if (!row.Ticked && sameText(row.DnField, LocFields.at(i).FieldName)) {
                LocFields.removeAt(i);
                break;
            }
        }
    }
}

// Each line of flds reads name=column. Lines are appended for fields that have no column yet, so
// the caller gets the completed mapping back; without a connection flds stays untouched.
bool TTransferOptions::AddFieldsToDB(const QString &tableName, QStringList &flds)
{
    if (!DB || !DB->Conn)
        return false;
    TLcFieldsWr needed;
    QStringList columns;
    for (const TLcFieldWr &field : LocFields) {
        QString column;
        // The first matching line decides: "Driller=DRILL_CO" gives the field "driller" the column
        // DRILL_CO. A line without "=" is passed over.
        for (const QString &line : flds) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0 && sameText(line.left(eq), field.FieldName)) {
                column = line.mid(eq + 1);
                break;
            }
        }
        // Reached both when no line matches and when the matching line has nothing after its "=".
        if (column.isEmpty()) {
            column = field.FieldName;
            flds.append(field.Caption + QLatin1Char('=') + field.FieldName);
        }
        // Two fields mapped to one column must request it only once.
        if (columns.contains(column, Qt::CaseInsensitive))
            continue;
        columns.append(column);
        // A size of zero or less becomes 80, the width addNewField also gives.
        needed.Add(TLcFieldWr{column, field.Caption, TLocFieldType::lfString, field.Size > 0 ? field.Size : 80});
    }
    return needed.AddFieldsToDB(*DB->Conn, tableName, QStringLiteral("Error Adding Fields to "));
}

} // namespace wm
