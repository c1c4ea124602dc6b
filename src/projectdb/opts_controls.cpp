/*
 * Maps source fields to target fields in a grid of rows, each with a source name, a target name
 * and a tick, and answers whether a field is included and under which name. Changes to a target
 * pass through one setter, except in SetTicked, so a lookup object can keep its hashes in step
 * with the rows. The lookup answers by hash what the model finds by walking, and both share the
 * same row-setting and inclusion code. The rest holds a drop-down and a check list selected by
 * name, plus tables that turn data kinds and track types into table names, elements and captions.
 */
#include "projectdb/opts_controls.h"

namespace wm {

namespace {

bool sameText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Values outside the range up to dttTData fall back to 0, the unknown entry. The arrays indexed
// with this need one entry per track type, in enum order.
int trackIndex(TDataTrackType type)
{
    const int index = int(type);
    return index >= 0 && index <= int(TDataTrackType::dttTData) ? index : 0;
}

} // namespace

TFieldSelectorModel::TFieldSelectorModel(TDataTrackType trackType) : TrackType(trackType) { ClearGrd(); }

void TFieldSelectorModel::setTarget(int row, const QString &target, TFieldSelectorLookup *lookup)
{
    // The lookup is told before the assignment, because it needs the old target to remove its hash
    // entry.
    if (lookup)
        lookup->targetChanged(row, Rows[size_t(row)].DnField, target);
    Rows[size_t(row)].DnField = target;
}

void TFieldSelectorModel::emptyRow(int row, TFieldSelectorLookup *lookup)
{
    setTarget(row, QString(), lookup);
    Rows[size_t(row)].Ticked = false;
}

void TFieldSelectorModel::SetRow(const QString &value, int row, bool include) { setRow(value, row, include, nullptr); }

// With a lookup, rows holding the same target are found by hash; with null, by walking the grid.
// Both give the same result: if row 0 has target "Depth" and row 2 is set to "depth" with include
// true, row 0 loses its target and its tick.
void TFieldSelectorModel::setRow(const QString &value, int row, bool include, TFieldSelectorLookup *lookup)
{
    if (row < 0 || row >= int(Rows.size()))
        return;
    // The none item empties the row whatever include says.
    if (sameText(value, OptsNoneItem)) {
        emptyRow(row, lookup);
        return;
    }
    QString target;
    if (sameText(value, AddStr)) {
        QString fieldName = Rows[size_t(row)].WrField;
        QString description = fieldName;
        // Without a handler, or when it returns false, the row ends up empty and unticked, and
        // AddedField and Items stay as they were.
        if (!OnAddField || !OnAddField(fieldName, description)) {
            emptyRow(row, lookup);
            return;
        }
        AddedField = true;
        if (!Items.contains(fieldName)) {
            Items.append(fieldName);
            // A set not built yet needs no insert, since items() will read the new name from
            // Items.
            if (lookup && lookup->fItemsMade)
                lookup->fItems.insert(fieldName.toCaseFolded());
        }
        target = fieldName;
    } else if (include) {
        // An empty target (the row goes under its own name) is shared by any
        // number of rows; only a named target serves one row.
        if (lookup && !value.isEmpty()) {
            // values() returns a list of its own, so emptyRow can remove entries from the hash
            // during the loop.
            for (const int other : lookup->targets().values(value.toCaseFolded())) {
                // The row itself is compared again because SetTicked clears a target without
                // telling the lookup, which leaves an old entry in the hash.
                if (other != row && sameText(Rows[size_t(other)].DnField, value))
                    emptyRow(other, lookup);
            }
        }
        for (int other = 0; !lookup && other < int(Rows.size()) && !value.isEmpty(); ++other) {
            if (other != row && sameText(Rows[size_t(other)].DnField, value))
                emptyRow(other);
        }
        target = value;
    }
    // With include false and an ordinary value, target is still empty here, so the row loses its
    // old target as well as its tick.
    setTarget(row, target, lookup);
    Rows[size_t(row)].Ticked = include;
}

bool TFieldSelectorModel::CheckIncludeField(const QString &wrField, QString &dnField) const
{
    // A blank name is refused and dnField is left untouched.
    if (wrField.trimmed().isEmpty())
        return false;
    return includeAt(FindRow(wrField), wrField, dnField);
}

bool TFieldSelectorModel::includeAt(int row, const QString &wrField, QString &dnField) const
{
    // A field that no row lists is included under its own name.
    if (row < 0) {
        dnField = wrField;
        return true;
    }
    const TFieldSelectorRow &found = Rows[size_t(row)];
    // dnField is filled even when the row is unticked, so callers must go by the return value.
    dnField = found.DnField.isEmpty() ? wrField : found.DnField;
    return found.Ticked;
}

bool TFieldSelectorModel::CheckIncludeField(const QString &dnField) const
{
    for (const TFieldSelectorRow &row : Rows) {
        if (sameText(row.DnField, dnField))
            return row.Ticked;
    }
    // Only targets are compared, so a name that is no row's target counts as included.
    return true;
}

void TFieldSelectorModel::ClearGrd()
{
    // One blank row always remains; AddRow fills it first, as UsedRows does not count it.
    Rows.assign(1, TFieldSelectorRow());
}

void TFieldSelectorModel::SetTicked(int row, bool ticked)
{
    if (row < 0 || row >= int(Rows.size()))
        return;
    Rows[size_t(row)].Ticked = ticked;
    if (!ticked)
        Rows[size_t(row)].DnField.clear();
}

int TFieldSelectorModel::FindRow(const QString &wrField) const
{
    for (int row = 0; row < int(Rows.size()); ++row) {
        if (sameText(Rows[size_t(row)].WrField, wrField))
            return row;
    }
    return -1;
}

int TFieldSelectorModel::UsedRows() const
{
    int used = int(Rows.size());
    // Only blank rows at the end are dropped, and the tick is ignored: names "A", "", "B", ""
    // without targets give 3.
    while (used > 0 && Rows[size_t(used - 1)].WrField.isEmpty() && Rows[size_t(used - 1)].DnField.isEmpty())
        --used;
    return used;
}

int TFieldSelectorModel::AddRow(const QString &wrField)
{
    const int row = UsedRows();
    // The grid grows only when no blank row is left at the end: with three rows all used, the new
    // row gets index 3 and the size becomes 4.
    if (row >= int(Rows.size()))
        Rows.resize(size_t(row) + 1);
    Rows[size_t(row)] = TFieldSelectorRow{false, wrField, QString()};
    return row;
}

void TFieldSelectorModel::TrimRows()
{
    Rows.resize(size_t(std::max(UsedRows(), 1)));
}

// ---- TFieldSelectorLookup ----

TFieldSelectorLookup::TFieldSelectorLookup(TFieldSelectorModel &grid) : fGrid(grid)
{
    // The name hash is filled here once and afterwards only by the lookup's own AddRow, so rows
    // renamed or removed directly in the model are not followed.
    fRows.reserve(qsizetype(grid.Rows.size()));
    // From the bottom up, so the first row of a name answers, as a walk from
    // the top finds it.
    for (int row = int(grid.Rows.size()) - 1; row >= 0; --row) {
        if (const QString &name = grid.Rows[size_t(row)].WrField; !name.isEmpty())
            fRows.insert(name.toCaseFolded(), row);
    }
}

QMultiHash<QString, int> &TFieldSelectorLookup::targets()
{
    // Built on first use; from then on targetChanged keeps it current.
    if (!fTargetsMade) {
        fTargetsMade = true;
        fTargets.reserve(qsizetype(fGrid.Rows.size()));
        for (int row = 0; row < int(fGrid.Rows.size()); ++row) {
            if (const QString &target = fGrid.Rows[size_t(row)].DnField; !target.isEmpty())
                fTargets.insert(target.toCaseFolded(), row);
        }
    }
    return fTargets;
}

const QSet<QString> &TFieldSelectorLookup::items() const
{
    if (!fItemsMade) {
        fItemsMade = true;
        fItems.reserve(fGrid.Items.size());
        for (const QString &item : fGrid.Items)
            fItems.insert(item.toCaseFolded());
    }
    return fItems;
}

int TFieldSelectorLookup::FindRow(const QString &wrField) const
{
    // Rows without a name are few and change as rows are added: walked.
    if (wrField.isEmpty())
        return fGrid.FindRow(wrField);
    const auto it = fRows.constFind(wrField.toCaseFolded());
    return it == fRows.cend() ? -1 : *it;
}

int TFieldSelectorLookup::AddRow(const QString &wrField)
{
    // The row taken had no target and gets none, so the target hash needs no update.
    const int row = fGrid.AddRow(wrField);
    if (!wrField.isEmpty()) {
        const QString key = wrField.toCaseFolded();
        const auto it = fRows.constFind(key);
        // An entry for a lower row stays, so the first row of a name keeps answering.
        if (it == fRows.cend() || *it > row)
            fRows.insert(key, row);
    }
    return row;
}

void TFieldSelectorLookup::SetRow(const QString &value, int row, bool include)
{
    fGrid.setRow(value, row, include, this);
}

bool TFieldSelectorLookup::CheckIncludeField(const QString &wrField, QString &dnField) const
{
    if (wrField.trimmed().isEmpty())
        return false;
    return fGrid.includeAt(FindRow(wrField), wrField, dnField);
}

bool TFieldSelectorLookup::IsItem(const QString &name) const { return items().contains(name.toCaseFolded()); }

void TFieldSelectorLookup::targetChanged(int row, const QString &before, const QString &after)
{
    if (!fTargetsMade)
        return;
    // Removes only this row's pair; other rows under the same key stay.
    if (!before.isEmpty())
        fTargets.remove(before.toCaseFolded(), row);
    if (!after.isEmpty())
        fTargets.insert(after.toCaseFolded(), row);
}

bool TOptsDropDown::SelectName(const QString &name)
{
    // The search starts at 1 because item 0 is the fallback: an unmatched name selects it and
    // returns false, as does a name found only there.
    for (int i = 1; i < Items.size(); ++i) {
        if (sameText(Items.at(i), name)) {
            ItemIndex = i;
            return true;
        }
    }
    ItemIndex = 0;
    return false;
}

void TOptsCheckList::SetItems(const QStringList &names)
{
    Items = names;
    Ticked = QList<bool>(names.size(), true);
}

bool TOptsCheckList::IsTicked(const QString &name) const
{
    for (int i = 0; i < Items.size(); ++i) {
        // The first match decides; an item without an entry in Ticked counts as unticked.
        if (sameText(Items.at(i), name))
            return i < Ticked.size() && Ticked.at(i);
    }
    return false;
}

TWRDataSet ControlKinds(TWRData kind)
{
    // The widening goes one way: wrPtSymbol yields only itself.
    if (kind == wrSymbol)
        return {wrSymbol, wrPtSymbol};
    return {kind};
}

QString DnTableOfKind(TWRData kind)
{
    switch (kind) {
    case wrLithology: return QStringLiteral("Lithology");
    case wrWaterLevel: return QStringLiteral("Aquifer");
    case wrWellConstruction: return QStringLiteral("WellConstruction");
    case wrOrientation: return QStringLiteral("Orientation");
    case wrTadpole: return QStringLiteral("Vector");
    case wrFracture: return QStringLiteral("Fracture");
    case wrSymbol:
    case wrPtSymbol: return QStringLiteral("Symbol");
    case wrFill: return QStringLiteral("Pattern");
    case wrBitmap: return QStringLiteral("Bitmap");
    // Kinds without a table of their own give a null string.
    default: return QString();
    }
}

TWRDataSet TrackKinds(TDataTrackType type)
{
    static const TWRDataSet kinds[] = {{}, {wrInterval}, {wrIntervalText}, {wrPoint}, {wrPointText}, {wrTmInterval}};
    return kinds[trackIndex(type)];
}

QString TrackTableStem(TDataTrackType type)
{
    static const char *const stems[] = {"Unknown", "Interval", "IText", "Point", "PText", "TmInterval"};
    return QString::fromLatin1(stems[trackIndex(type)]);
}

QString TrackElement(TDataTrackType type)
{
    static const char *const elements[] = {"OptionalFields", "IData", "IText", "PData", "PText", "TData"};
    return QString::fromLatin1(elements[trackIndex(type)]);
}

QString TrackCaption(TDataTrackType type)
{
    static const char *const captions[] = {"Unknown",    "Interval Data", "Interval Text",
                                           "Point Data", "Point Text",    "Time Interval Data"};
    return QString::fromLatin1(captions[trackIndex(type)]);
}

} // namespace wm
