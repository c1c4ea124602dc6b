#include "exchange/ags/ags_dictionary.h"

#include "exchange/text/column_block_readers.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "platform/file_saver.h"
#include "platform/known_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace wm {

thread_local TdmAGS *dmAGS = nullptr;

namespace {

QString key(const QString &name) { return name.trimmed().toUpper(); }

bool isTrue(const QString &text) { return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

qint64 idOrNull(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : -1;
}

QVariant nullable(qint64 id) { return id < 0 ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(id); }

QString stripUser(const QString &name, bool strip)
{
    return strip && name.startsWith(QLatin1Char('?')) ? name.mid(1) : name;
}

void reportError(TErrorSeverity severity, const QString &caption, const QString &msg)
{
    if (ErrorObj())
        ErrorObj()->ReportError(severity, caption, msg, 0);
}

// A file's definitions may run to many thousands of rows: every so many of them
// the user's Cancel is asked for, and stops the taking (the caller drops them all).
void pollCancel(int done)
{
    constexpr int kRowsPerPoll = 1024;
    if (done % kRowsPerPoll == kRowsPerPoll - 1 && Logger && Logger->GetAborted())
        throw EZaruroAbort(OperationAbortedText());
}

} // namespace

TdmAGS::TdmAGS() = default;

TdmAGS::~TdmAGS() = default;

QString TdmAGS::WorkingCopyPath(int agsVer, const QString &shipped)
{
    // The shipped file's size and time in the name: a new release of it gets a copy
    // of its own, and a copy some reader may still have open is never replaced.
    const QFileInfo info(shipped);
    return KnownFolderPath(TKnownFolder::LocalAppData) + QStringLiteral("AGS/")
           + QStringLiteral("AGS%1DD-%2-%3.sdb")
                 .arg(agsVer)
                 .arg(info.size())
                 .arg(info.lastModified().toSecsSinceEpoch());
}

namespace {

// The working copy, made when it is missing. Made under another name and given
// its own only when complete, and never over an existing one: of two readers
// making it at the same moment one wins, and the other uses that copy.
void makeWorkingCopy(const QString &shipped, const QString &copy)
{
    if (QFileInfo(copy).isFile())
        return;
    QDir().mkpath(QFileInfo(copy).path());
    const TSaveResult copied = CopyFileThroughSave(shipped, copy, TSaveMode::NewOnly);
    if (!copied.Ok && !QFileInfo(copy).isFile())
        throw EDbError(copied.Error);
}

} // namespace

void TdmAGS::SetVersion(int agsVer, const QString &folder)
{
    const bool wasWriting = fWriting;
    fAbbrOpen = false;
    setFields({}, -1);
    fAbbrs.clear();
    fWriting = false;
    if (agsVer != 3 && agsVer != 4) {
        forgetLists();
        fConn.reset();
        fDatabase.clear();
        throw Exception(QStringLiteral("Invalid AGS version requested. (%1)").arg(agsVer));
    }
    AgsVersion = agsVer;
    const QString shipped = folder + (agsVer == 3 ? QStringLiteral("AGS3DD.sdb") : QStringLiteral("AGS4DD.sdb"));
    const QString copy = WorkingCopyPath(agsVer, shipped);
    if (fConn && fDatabase == copy && QFileInfo(shipped).isFile()) {
        // The copy in use stays open: opening it (journal mode, first read) costs
        // more than reading a small file, and a run may read many of one version.
        // What the last file added and did not commit goes, as with a new
        // connection; a copy whose rollback fails is opened afresh below.
        bool kept = true;
        if (wasWriting) {
            fWriting = true;
            try {
                RollbackAdditions();
            } catch (const std::exception &) {
                kept = false;
            }
        }
        if (kept) {
            checkLists();
            return;
        }
    }
    forgetLists();
    fConn.reset();
    fDatabase.clear();
    try {
        if (!QFileInfo(shipped).isFile())
            throw EDbError(QStringLiteral("The AGS dictionary \"%1\" does not exist.").arg(shipped));
        makeWorkingCopy(shipped, copy);
        auto conn = std::make_unique<TDbConnection>(
            QStringLiteral("DriverId=SQLite;Database=%1;LockingMode=Normal").arg(copy));
        conn->Open();
        // Other readers of this user (windows, batch runs) share the copy: a writer
        // waits for them rather than failing, and readers never wait for a writer.
        conn->Select(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
        try {
            conn->Select(QStringLiteral("PRAGMA journal_mode = WAL"));
            conn->Select(QStringLiteral("PRAGMA synchronous = NORMAL"));
        } catch (const EDbError &) {
            // Another reader holds the copy in the old mode: it works in that one.
        }
        conn->Select(QStringLiteral("SELECT COUNT(*) FROM {id GRP}"));
        fConn = std::move(conn);
        fDatabase = copy;
    } catch (const EDbError &e) {
        AgsVersion = -1;
        if (ErrorObj())
            ErrorObj()->ReportError(esError, QStringLiteral("AGS Version"), e.Message(), 0);
        else
            ShowErrorMessage(e.Message(), 0);
    }
}

void TdmAGS::BeginAdditions() { ++fAdditionDepth; }

void TdmAGS::EndAdditions()
{
    if (fAdditionDepth > 0)
        --fAdditionDepth;
    if (fAdditionDepth == 0 && fWriting) {
        // Still writing until the commit is made: a commit that fails is rolled
        // back, and the lists with it.
        conn().Execute(QStringLiteral("COMMIT"));
        fWriting = false;
        fBeforeWrite.reset();
    }
}

void TdmAGS::RollbackAdditions()
{
    fAdditionDepth = 0;
    if (!fWriting)
        return;
    fWriting = false;
    try {
        conn().Execute(QStringLiteral("ROLLBACK"));
    } catch (const std::exception &) {
        // What the copy holds now is not known: the lists are read again.
        forgetLists();
        throw;
    }
    restoreLists();
}

void TdmAGS::beginWrite()
{
    if (fAdditionDepth == 0 || fWriting)
        return;
    // Immediate: a reader that took a read lock first could not get the write lock
    // while another waits for it, and the busy wait would not help.
    conn().Execute(QStringLiteral("BEGIN IMMEDIATE"));
    fWriting = true;
    // What other readers added since the lists were read counts from here on.
    checkLists();
    fAdded = {};
    fBeforeWrite = TLists{fGroupsOpen, fGroups, fGroupIndex, fUnitsOpen, fUnits, fUnitIndex,
                          fTypesOpen, fTypes, fTypeIndex, fGroupFields, fAbbrHdngOpen, fAbbrHdng};
}

void TdmAGS::forgetLists()
{
    fGroupsOpen = fUnitsOpen = fTypesOpen = fAbbrHdngOpen = false;
    fGroupFields.clear();
    fAbbrHdng.clear();
    fListsVersion = -1;
    fBeforeWrite.reset();
}

void TdmAGS::checkLists()
{
    // SQLite counts the commits of other connections; this one's own leave it.
    const TDbRows rows = conn().Select(QStringLiteral("PRAGMA data_version"));
    const qint64 version = rows.Rows.isEmpty() ? -1 : idOrNull(rows.Rows.first().value(0));
    if (version < 0 || version != fListsVersion)
        forgetLists();
    fListsVersion = version;
}

void TdmAGS::restoreLists()
{
    if (!fBeforeWrite) {
        forgetLists();
        return;
    }
    // A list the transaction added nothing to holds what the copy holds; one it
    // added to goes back to how it was before.
    TLists &l = *fBeforeWrite;
    const auto restore = [](bool added, bool &open, auto &list, auto &index, bool openBefore, auto &listBefore,
                            auto &indexBefore) {
        if (!added)
            return;
        open = openBefore;
        list = std::move(listBefore);
        index = std::move(indexBefore);
    };
    restore(fAdded.Groups, fGroupsOpen, fGroups, fGroupIndex, l.GroupsOpen, l.Groups, l.GroupIndex);
    restore(fAdded.Units, fUnitsOpen, fUnits, fUnitIndex, l.UnitsOpen, l.Units, l.UnitIndex);
    restore(fAdded.Types, fTypesOpen, fTypes, fTypeIndex, l.TypesOpen, l.Types, l.TypeIndex);
    if (fAdded.AbbrHdng) {
        fAbbrHdngOpen = l.AbbrHdngOpen;
        fAbbrHdng = std::move(l.AbbrHdng);
    }
    for (const qint64 id : std::as_const(fAdded.Fields)) {
        const auto before = l.GroupFields.constFind(id);
        if (before != l.GroupFields.cend())
            fGroupFields.insert(id, before.value());
        else
            fGroupFields.remove(id);
    }
    fBeforeWrite.reset();
}

TDbConnection &TdmAGS::conn()
{
    if (!fConn)
        throw Exception(QStringLiteral("No AGS dictionary is open."));
    return *fConn;
}

// ---- Groups, units, types ------------------------------------------------------------

void TdmAGS::loadGroups()
{
    const TDbRows rows = conn().Select(QStringLiteral(
        "SELECT {id GRPID}, {id DICT_GRP}, {id DICT_DESC}, {id DICT_PGRP}, {id RevMarker}, {id Temp} "
        "FROM {id GRP} ORDER BY {id DICT_GRP}"));
    fGroups.clear();
    for (const QStringList &r : rows.Rows) {
        TAgsGroup g;
        g.Id = idOrNull(r.value(0));
        g.Name = r.value(1);
        g.Desc = r.value(2);
        g.ParentGroup = r.value(3);
        g.RevMarker = r.value(4);
        g.Temp = isTrue(r.value(5));
        fGroups.append(g);
    }
    indexGroups();
    fGroupsOpen = true;
}

void TdmAGS::indexGroups()
{
    fGroupIndex.clear();
    for (int i = 0; i < fGroups.size(); ++i) {
        if (!fGroupIndex.contains(key(fGroups.at(i).Name)))
            fGroupIndex.insert(key(fGroups.at(i).Name), i);
    }
}

const QList<TAgsGroup> &TdmAGS::Groups()
{
    if (!fGroupsOpen)
        loadGroups();
    return fGroups;
}

const TAgsGroup *TdmAGS::FindGroup(const QString &name)
{
    Groups();
    const auto it = fGroupIndex.constFind(key(name));
    return it == fGroupIndex.cend() ? nullptr : &fGroups.at(it.value());
}

void TdmAGS::loadNamed(const QString &sql, QList<TAgsUnit> &list, QHash<QString, qint64> &index)
{
    const TDbRows rows = conn().Select(sql);
    list.clear();
    index.clear();
    for (const QStringList &r : rows.Rows) {
        const TAgsUnit u{idOrNull(r.value(0)), r.value(1), r.value(2)};
        if (!index.contains(key(u.Unit)))
            index.insert(key(u.Unit), u.Id);
        list.append(u);
    }
}

void TdmAGS::loadUnits()
{
    loadNamed(QStringLiteral("SELECT {id UnitId}, {id UNIT_UNIT}, {id UNIT_DESC} FROM {id UNIT} ORDER BY {id UNIT_UNIT}"),
              fUnits, fUnitIndex);
    fUnitsOpen = true;
}

void TdmAGS::loadTypes()
{
    loadNamed(QStringLiteral("SELECT {id DtypId}, {id TYPE_TYPE}, {id TYPE_DESC} FROM {id DTYP} ORDER BY {id TYPE_TYPE}"),
              fTypes, fTypeIndex);
    fTypesOpen = true;
}

void TdmAGS::insertNamed(QList<TAgsUnit> &list, QHash<QString, qint64> &index, const TAgsUnit &item)
{
    const auto at = std::upper_bound(list.cbegin(), list.cend(), item.Unit,
                                     [](const QString &n, const TAgsUnit &other) { return n < other.Unit; });
    list.insert(at - list.cbegin(), item);
    if (!index.contains(key(item.Unit)))
        index.insert(key(item.Unit), item.Id);
}

const QList<TAgsUnit> &TdmAGS::Units()
{
    if (!fUnitsOpen)
        loadUnits();
    return fUnits;
}

const QList<TAgsUnit> &TdmAGS::Types()
{
    if (!fTypesOpen)
        loadTypes();
    return fTypes;
}

qint64 TdmAGS::UnitIdOf(const QString &unit)
{
    Units();
    return unit.trimmed().isEmpty() ? -1 : fUnitIndex.value(key(unit), -1);
}

qint64 TdmAGS::TypeIdOf(const QString &type)
{
    Types();
    return type.trimmed().isEmpty() ? -1 : fTypeIndex.value(key(type), -1);
}

QString TdmAGS::UnitText(qint64 unitId)
{
    for (const TAgsUnit &u : Units()) {
        if (u.Id == unitId)
            return u.Unit;
    }
    return QString();
}

QString TdmAGS::TypeText(qint64 typeId)
{
    for (const TAgsUnit &t : Types()) {
        if (t.Id == typeId)
            return t.Unit;
    }
    return QString();
}

// ---- Headings ------------------------------------------------------------------------

void TdmAGS::SetFieldTable(qint64 id)
{
    // A file's groups look their headings up again and again (listing, joins,
    // descriptions, each import table): read once while the lists hold.
    const auto known = fGroupFields.constFind(id);
    if (known != fGroupFields.cend()) {
        if (id != fFieldGroup || fFields.size() != known.value().size())
            setFields(known.value(), id);
        return;
    }
    const TDbRows rows = conn().Select(
        QStringLiteral("SELECT {id UNITID}, {id DTYPID}, {id GRPID}, {id DICT_HDNG}, {id DICT_DESC}, {id DICT_STAT}, "
                       "{id DICT_EXMP}, {id Temp}, {id RevMarker} FROM {id HDNG} WHERE {id GRPID} = :Id"),
        {{QStringLiteral("Id"), id}});
    QList<TAgsHeading> fields;
    fields.reserve(rows.Rows.size());
    for (const QStringList &r : rows.Rows) {
        TAgsHeading h;
        h.UnitId = idOrNull(r.value(0));
        h.TypeId = idOrNull(r.value(1));
        h.GroupId = idOrNull(r.value(2));
        h.Name = r.value(3);
        h.Desc = r.value(4);
        h.Status = r.value(5);
        h.Example = r.value(6);
        h.Temp = isTrue(r.value(7));
        h.RevMarker = r.value(8);
        fields.append(h);
    }
    setFields(fields, id);
    fGroupFields.insert(id, fFields);
}

void TdmAGS::setFields(const QList<TAgsHeading> &fields, qint64 group)
{
    fFields = fields;
    fFieldGroup = group;
    fFieldIndex.clear();
    fFieldIndexed = false;
}

void TdmAGS::SetFieldTable(const QString &grp)
{
    bool succeed = false;
    SetFieldTable(grp, succeed);
    if (!succeed)
        throw Exception(QStringLiteral("The group \"%1\" was not found").arg(grp));
}

void TdmAGS::SetFieldTable(const QString &grp, bool &succeed)
{
    const TAgsGroup *g = FindGroup(grp);
    succeed = g != nullptr;
    if (g)
        SetFieldTable(g->Id);
}

const TAgsHeading *TdmAGS::FindField(const QString &name) const
{
    if (!fFieldIndexed) {
        fFieldIndex.reserve(fFields.size());
        // From the end, so the first heading of a name wins, as a scan from the start finds it.
        for (int i = int(fFields.size()) - 1; i >= 0; --i)
            fFieldIndex.insert(fFields.at(i).Name.toCaseFolded(), i);
        fFieldIndexed = true;
    }
    const auto it = fFieldIndex.constFind(name.trimmed().toCaseFolded());
    return it == fFieldIndex.cend() ? nullptr : &fFields.at(it.value());
}

// ---- Abbreviations -------------------------------------------------------------------

void TdmAGS::SetAbbrTable(const QString &hdng)
{
    fAbbrOpen = false;
    const TDbRows rows = conn().Select(
        QStringLiteral("SELECT {id ABBR_CODE}, {id ABBR_DESC} FROM {id ABBR} WHERE {id ABBR_HDNG} = :Hdng "
                       "ORDER BY {id ABBR_CODE}"),
        {{QStringLiteral("Hdng"), hdng}});
    fAbbrs.clear();
    for (const QStringList &r : rows.Rows)
        fAbbrs.append({r.value(0), r.value(1)});
    fAbbrOpen = true;
}

QList<TAgsAbbr> TdmAGS::StandardAbbrs(const QString &hdng)
{
    const TDbRows rows = conn().Select(
        QStringLiteral("SELECT {id ABBR_CODE}, {id ABBR_DESC} FROM {id ABBR} WHERE {id ABBR_HDNG} = :Hdng "
                       "COLLATE NOCASE AND {id Temp} = 0 ORDER BY {id ABBR_CODE}"),
        {{QStringLiteral("Hdng"), hdng.trimmed()}});
    QList<TAgsAbbr> codes;
    codes.reserve(rows.Rows.size());
    for (const QStringList &r : rows.Rows)
        codes.append({r.value(0), r.value(1)});
    return codes;
}

void TdmAGS::loadAbbrHdng()
{
    const TDbRows rows = conn().Select(
        QStringLiteral("SELECT DISTINCT {id ABBR_HDNG} FROM {id ABBR} ORDER BY {id ABBR_HDNG}"));
    fAbbrHdng.clear();
    for (const QStringList &r : rows.Rows)
        fAbbrHdng.insert(key(r.value(0)), r.value(0));
    fAbbrHdngOpen = true;
}

void TdmAGS::CloseAbbrHdng()
{
    // This connection's own codes join the list as they are added; another
    // connection's are read when it changed the copy.
    if (fConn) {
        checkLists();
        return;
    }
    fAbbrHdngOpen = false;
    fAbbrHdng.clear();
}

bool TdmAGS::IsFieldPickList(const QString &fieldName)
{
    if (!fAbbrHdngOpen)
        loadAbbrHdng();
    const auto it = fAbbrHdng.constFind(key(fieldName));
    if (it == fAbbrHdng.cend()) {
        fAbbrOpen = false;
        fAbbrs.clear();
        return false;
    }
    try {
        SetAbbrTable(it.value());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// ---- Additions ---------------------------------------------------------------------

void TdmAGS::InsertAbbr(const QString &hdng, const QString &code, const QString &desc)
{
    beginWrite();
    const TDbRows found = conn().Select(
        QStringLiteral("SELECT {id ABBRID} FROM {id ABBR} WHERE {id ABBR_HDNG} = :hdng AND "
                       "{id ABBR_CODE} = :code"),
        {{QStringLiteral("hdng"), hdng}, {QStringLiteral("code"), code}});
    // A code already known keeps its description: the standard's, or the first
    // file's that added it. Each file reads its own codes through its own rows.
    if (!found.Rows.isEmpty())
        return;
    conn().Execute(QStringLiteral("INSERT INTO {id ABBR} ({id ABBR_HDNG}, {id ABBR_CODE}, {id ABBR_DESC}, {id Temp}) "
                                  "VALUES (:HDNG, :CODE, :DESC, 1)"),
                   {{QStringLiteral("HDNG"), hdng}, {QStringLiteral("CODE"), code}, {QStringLiteral("DESC"), desc}});
    fAdded.AbbrHdng = true;
    if (fAbbrHdngOpen && !fAbbrHdng.contains(key(hdng)))
        fAbbrHdng.insert(key(hdng), hdng);
}

void TdmAGS::InsertUnit(const QString &dunit, const QString &desc)
{
    beginWrite();
    Units();
    if (fUnitIndex.contains(key(dunit)))
        return;
    const qint64 id = conn().InsertReturningKey(
        QStringLiteral("INSERT INTO {id UNIT} ({id UNIT_UNIT}, {id UNIT_DESC}, {id Temp}) VALUES (:UNIT, :DESC, 1)"),
        {{QStringLiteral("UNIT"), dunit}, {QStringLiteral("DESC"), desc}}).toLongLong();
    // Known from now on, so a file's unit named twice is added once.
    fAdded.Units = true;
    insertNamed(fUnits, fUnitIndex, {id, dunit, desc});
}

void TdmAGS::InsertType(const QString &dtype, const QString &desc)
{
    beginWrite();
    Types();
    if (fTypeIndex.contains(key(dtype)))
        return;
    const qint64 id = conn().InsertReturningKey(
        QStringLiteral("INSERT INTO {id DTYP} ({id TYPE_TYPE}, {id TYPE_DESC}) VALUES (:TYPE, :DESC)"),
        {{QStringLiteral("TYPE"), dtype.left(5)}, {QStringLiteral("DESC"), desc}}).toLongLong();
    fAdded.Types = true;
    insertNamed(fTypes, fTypeIndex, {id, dtype.left(5), desc});
    fTypeIndex.insert(key(dtype), id);
}

qint64 TdmAGS::insertGroup(const QString &name, const QString &desc, const QString &pgrp, const QString &revMarker)
{
    const qint64 id = conn().InsertReturningKey(
        QStringLiteral("INSERT INTO {id GRP} ({id DICT_GRP}, {id DICT_DESC}, {id DICT_PGRP}, {id RevMarker}, {id Temp}) "
                       "VALUES (:GRP, :DESC, :PGRP, :REV, 1)"),
        {{QStringLiteral("GRP"), name},
         {QStringLiteral("DESC"), desc},
         {QStringLiteral("PGRP"), pgrp},
         {QStringLiteral("REV"), revMarker}}).toLongLong();
    fAdded.Groups = true;
    fAdded.Fields.insert(id);
    // Taken into the list in its place by name, as a reading would put it: a file
    // of many groups the dictionary lacks reads the list once, not once a group.
    if (fGroupsOpen) {
        TAgsGroup g;
        g.Id = id;
        g.Name = name;
        g.Desc = desc;
        g.ParentGroup = pgrp;
        g.RevMarker = revMarker;
        g.Temp = true;
        const auto at = std::upper_bound(fGroups.cbegin(), fGroups.cend(), name,
                                         [](const QString &n, const TAgsGroup &other) { return n < other.Name; });
        fGroups.insert(at - fGroups.cbegin(), g);
        indexGroups();
    } else {
        loadGroups();
    }
    return id;
}

void TdmAGS::insertHeading(const TAgsHeading &h)
{
    conn().Execute(QStringLiteral("INSERT INTO {id HDNG} ({id GRPID}, {id DICT_HDNG}, {id DICT_DESC}, {id DICT_STAT}, "
                                  "{id DICT_EXMP}, {id UNITID}, {id DTYPID}, {id Temp}, {id RevMarker}) "
                                  "VALUES (:GRPID, :HDNG, :DESC, :STAT, :EXMP, :UNITID, :DTYPID, 1, :REV)"),
                   {{QStringLiteral("GRPID"), h.GroupId},
                    {QStringLiteral("HDNG"), h.Name},
                    {QStringLiteral("DESC"), h.Desc},
                    {QStringLiteral("STAT"), h.Status},
                    {QStringLiteral("EXMP"), h.Example},
                    {QStringLiteral("UNITID"), nullable(h.UnitId)},
                    {QStringLiteral("DTYPID"), nullable(h.TypeId)},
                    {QStringLiteral("REV"), h.RevMarker}});
    fAdded.Fields.insert(h.GroupId);
    const auto known = fGroupFields.find(h.GroupId);
    if (known != fGroupFields.end())
        known->append(h);
    // The loaded group's headings take it in their place, so the next lookup sees
    // it without the group's headings being loaded again.
    if (h.GroupId == fFieldGroup) {
        fFields.append(h);
        if (fFieldIndexed && !fFieldIndex.contains(h.Name.toCaseFolded()))
            fFieldIndex.insert(h.Name.toCaseFolded(), int(fFields.size()) - 1);
    }
}

void TdmAGS::ImportDict(TInputBlock &block, bool stripUserMark)
{
    beginWrite();
    Groups();
    Units();
    Types();
    const auto column = [&block](const char *title) {
        for (int c = 0; c < block.ColTitles.size(); ++c) {
            if (block.ColTitles.at(c).trimmed().compare(QLatin1String(title), Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    };
    const int descCol = column("DICT_DESC");
    const int pgrpCol = column("DICT_PGRP");
    qint64 current = -1;
    QString currentName;
    QString missingName; // the undefined group last reported, reported once
    bool missing = false;
    QStringList badTypeRows; // said once for the group, not once a row
    for (int r = 0; r < block.LineCount(); ++r) {
        pollCancel(r);
        const QString type = block.Cell(r, 0).trimmed();
        const QString grp = stripUser(block.Cell(r, 1).trimmed(), stripUserMark);
        const QString hdng = stripUser(block.Cell(r, 2).trimmed(), stripUserMark);
        if (type == QLatin1String("GROUP")) {
            const TAgsGroup *g = FindGroup(grp);
            if (!g && !grp.isEmpty()) {
                const qint64 id = insertGroup(grp, descCol < 0 ? QString() : block.Cell(r, descCol).trimmed(),
                                              pgrpCol < 0 ? QString() : block.Cell(r, pgrpCol).trimmed(),
                                              QStringLiteral("New"));
                Q_UNUSED(id);
                g = FindGroup(grp);
            }
            if (g) {
                current = g->Id;
                SetFieldTable(current);
                currentName = grp;
                missing = false;
            }
            continue;
        }
        if (type != QLatin1String("HEADING")) {
            badTypeRows << QString::number(r + 1);
            continue;
        }
        if (grp != currentName || missing) {
            const TAgsGroup *g = FindGroup(grp);
            if (!g) {
                // A heading of an undefined group: said once, and the rest of the
                // file's definitions are still taken.
                if (!missing || grp != missingName)
                    reportError(esError, QStringLiteral("AGS Dictionary"),
                                QStringLiteral("DICT_GRP='%1' must exist or be defined in DICT block. ").arg(grp));
                missing = true;
                missingName = grp;
                currentName = grp;
                continue;
            }
            missing = false;
            current = g->Id;
            SetFieldTable(current);
            currentName = grp;
        }
        if (hdng.isEmpty() || FindField(hdng))
            continue;
        TAgsHeading h;
        h.GroupId = current;
        h.Name = hdng;
        h.Temp = true;
        h.RevMarker = QStringLiteral("New");
        for (int c = 3; c < block.ColTitles.size(); ++c) {
            const QString title = block.ColTitles.at(c).trimmed().toUpper();
            const QString value = block.Cell(r, c).trimmed();
            if (title == QLatin1String("DICT_DESC"))
                h.Desc = value;
            else if (title == QLatin1String("DICT_STAT"))
                h.Status = value;
            else if (title == QLatin1String("DICT_EXMP"))
                h.Example = value;
            else if (title == QLatin1String("DICT_UNIT"))
                h.UnitId = UnitIdOf(value);
            else if (title == QLatin1String("DICT_DTYP"))
                h.TypeId = TypeIdOf(value);
        }
        insertHeading(h);
    }
    if (badTypeRows.size() == 1) {
        reportError(esError, QStringLiteral("Dictionary Type"),
                    QStringLiteral("DICT_TYPE must be 'GROUP' or 'HEADING'. Row %1 of the DICT group is skipped.")
                        .arg(badTypeRows.first()));
    } else if (!badTypeRows.isEmpty()) {
        constexpr int kNamed = 10;
        reportError(esError, QStringLiteral("Dictionary Type"),
                    QStringLiteral("DICT_TYPE must be 'GROUP' or 'HEADING'. %1 rows of the DICT group are skipped: %2%3.")
                        .arg(badTypeRows.size())
                        .arg(badTypeRows.mid(0, kNamed).join(QStringLiteral(", ")),
                             badTypeRows.size() > kNamed ? QStringLiteral(", ...") : QString()));
    }
    block.Clear();
}

bool TdmAGS::AddFileGroup(const TAgsFileGroup &group)
{
    if (group.Name.trimmed().isEmpty())
        return false;
    beginWrite();
    bool added = false;
    const TAgsGroup *g = FindGroup(group.Name);
    qint64 id = g ? g->Id : -1;
    if (!g) {
        id = insertGroup(group.Name.trimmed(), QString(), QString(), QStringLiteral("File"));
        added = true;
    }
    SetFieldTable(id);
    for (int c = 0; c < group.Headings.size(); ++c) {
        pollCancel(c);
        const QString name = group.Headings.at(c).trimmed();
        if (name.isEmpty() || FindField(name))
            continue;
        TAgsHeading h;
        h.GroupId = id;
        h.Name = name;
        h.Temp = true;
        h.RevMarker = QStringLiteral("File");
        const QString unit = group.Units.value(c).trimmed();
        if (!unit.isEmpty()) {
            InsertUnit(unit, QString());
            h.UnitId = UnitIdOf(unit);
        }
        const QString type = group.Types.value(c).trimmed();
        if (!type.isEmpty()) {
            InsertType(type, QString());
            h.TypeId = TypeIdOf(type);
        }
        insertHeading(h);
        added = true;
    }
    return added;
}

void TAgsAdditions::Drop()
{
    if (!fDictionary)
        return;
    TdmAGS *dictionary = std::exchange(fDictionary, nullptr);
    try {
        dictionary->RollbackAdditions();
    } catch (const std::exception &) {
        // The dictionary reads its lists again; the file's additions are not kept.
    }
}

TAgsAdditions::~TAgsAdditions()
{
    if (!fDictionary)
        return;
    try {
        fDictionary->EndAdditions();
    } catch (const std::exception &) {
        // Runs while a reading may be failing: the additions are lost, the file is not.
        try {
            fDictionary->RollbackAdditions();
        } catch (const std::exception &) {
        }
    }
}

// ---- Holder --------------------------------------------------------------------------

TdmAGSHolder::TdmAGSHolder() : fModule(std::make_unique<TdmAGS>()), fPrevious(dmAGS) { dmAGS = fModule.get(); }

TdmAGSHolder::~TdmAGSHolder() { dmAGS = fPrevious; }

} // namespace wm
