#pragma once
// The AGS data dictionary: what the groups (tables) and headings (columns) of an
// AGS 3 or AGS 4 file mean, their units, data types and abbreviation codes. The
// program ships one SQLite dictionary per version ("AGS3DD.sdb", "AGS4DD.sdb");
// each opened AGS file works on a fresh per-user copy of it, into which the file's
// own definitions go, so the shipped files are never written.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace wm {

class TDbConnection;
class TInputBlock;

struct TAgsGroup {
    qint64 Id = -1;
    QString Name;       // DICT_GRP
    QString Desc;       // DICT_DESC
    QString ParentGroup; // DICT_PGRP
    QString RevMarker;
    bool Temp = false;
};

struct TAgsHeading {
    qint64 GroupId = -1;
    QString Name;   // DICT_HDNG
    QString Desc;   // DICT_DESC
    QString Status; // DICT_STAT
    QString Example; // DICT_EXMP
    qint64 UnitId = -1; // -1: null
    qint64 TypeId = -1; // -1: null
    bool Temp = false;
    QString RevMarker;
};

struct TAgsAbbr {
    QString Code;
    QString Desc;
};

struct TAgsUnit {
    qint64 Id = -1;
    QString Unit;
    QString Desc;
};

// What a file says about one of its groups: its headings, units and data types.
struct TAgsFileGroup {
    QString Name;
    QStringList Headings;
    QStringList Units;
    QStringList Types;
};

// The dictionary of the version in use. The lookups (groups, units, types,
// headings of one group, abbreviations of one heading) are read from the database
// on their first use after SetVersion and kept until the next SetVersion or until
// the reader's listing refreshes them.
class TdmAGS {
public:
    TdmAGS();
    ~TdmAGS();
    TdmAGS(const TdmAGS &) = delete;
    TdmAGS &operator=(const TdmAGS &) = delete;

    // 3 after creation; the version whose dictionary is open; -1 after a failed open.
    int AgsVersion = 3;

    // Opens the working copy of folder + "AGS3DD.sdb" or "AGS4DD.sdb" in the user's
    // local data folder, made once from the shipped file (which is never written)
    // when missing; every reader, window and batch run of the user shares it. A
    // version other than 3 and 4 raises Exception "Invalid AGS version requested.
    // (n)"; a dictionary that cannot be copied or opened sets AgsVersion to -1 and is
    // reported ("AGS Version") without raising. The copy already open stays open,
    // its lookups read again and what the last file added uncommitted dropped.
    void SetVersion(int agsVer, const QString &folder);
    // The working copy in use (empty before SetVersion).
    const QString &Database() const { return fDatabase; }
    // The working copy of a version's shipped dictionary: one per release of it.
    static QString WorkingCopyPath(int agsVer, const QString &shipped);
    // How long a reader waits for another one's additions before it fails.
    static constexpr int kBusyTimeoutMs = 30000;

    // Between BeginAdditions and the matching EndAdditions the additions of a file go
    // into the copy as one transaction, begun at the first of them and committed by
    // EndAdditions (outside, each addition is its own). TAgsAdditions pairs them.
    void BeginAdditions();
    void EndAdditions();
    // Drops the additions of the transaction running (a commit that failed).
    void RollbackAdditions();

    // ---- Groups (qTable), units (qUnit), types (qType) ----
    // Every group ordered by name.
    const QList<TAgsGroup> &Groups();
    // The group of that name ignoring case; null when there is none.
    const TAgsGroup *FindGroup(const QString &name);
    const QList<TAgsUnit> &Units();
    const QList<TAgsUnit> &Types();
    // The key of the unit (or type) ignoring case; -1 when there is none.
    qint64 UnitIdOf(const QString &unit);
    qint64 TypeIdOf(const QString &type);
    QString UnitText(qint64 unitId);
    QString TypeText(qint64 typeId);

    // ---- Headings of one group (qField) ----
    void SetFieldTable(qint64 id);
    // Raises Exception "The group "<name>" was not found" for an unknown group.
    void SetFieldTable(const QString &grp);
    // The same, succeed telling whether the group was found; the headings stay as
    // they were when it was not.
    void SetFieldTable(const QString &grp, bool &succeed);
    const QList<TAgsHeading> &Fields() const { return fFields; }
    // The heading of the loaded group of that name ignoring case; null when none.
    // Looked up by name, so a group of many headings is described in time linear
    // in them.
    const TAgsHeading *FindField(const QString &name) const;

    // ---- Abbreviations (qAbbr) ----
    void SetAbbrTable(const QString &hdng);
    // The codes of the heading of the last SetAbbrTable, ordered by code.
    const QList<TAgsAbbr> &Abbrs() const { return fAbbrs; }
    bool AbbrOpen() const { return fAbbrOpen; }
    // True when fieldName is a heading with abbreviations; its codes are then in Abbrs.
    bool IsFieldPickList(const QString &fieldName);
    // Makes the next IsFieldPickList see the headings with abbreviations added
    // since the list was read (this connection's own additions it always sees).
    void CloseAbbrHdng();
    // The codes the shipped dictionary holds for the heading (any letter case),
    // ordered by code: none of those files added. What a code means in a file
    // that does not define it is what the standard says, whatever other files
    // said it means in theirs.
    QList<TAgsAbbr> StandardAbbrs(const QString &hdng);

    // ---- Additions from a file (Temp true) ----
    // Adds the code unless the heading already has it; an existing code keeps its
    // description (each file's rows read the codes it defines from the file).
    void InsertAbbr(const QString &hdng, const QString &code, const QString &desc);
    void InsertUnit(const QString &dunit, const QString &desc);
    void InsertType(const QString &dtype, const QString &desc);
    // Takes the rows of a file's DICT group (columns DICT_TYPE, DICT_GRP and
    // DICT_HDNG first) into the dictionary and clears the block. A HEADING row of a
    // group defined nowhere is reported and skipped. stripUserMark removes the
    // leading "?" of AGS 3 user-defined names.
    void ImportDict(TInputBlock &block, bool stripUserMark);
    // Adds a group the file uses and the dictionary lacks, and the headings of a
    // group the dictionary lacks, from the file's own rows (RevMarker "File").
    // Returns whether anything was added.
    bool AddFileGroup(const TAgsFileGroup &group);

private:
    TDbConnection &conn();
    void loadGroups();
    // fGroupIndex from fGroups.
    void indexGroups();
    void loadNamed(const QString &sql, QList<TAgsUnit> &list, QHash<QString, qint64> &index);
    void loadUnits();
    void loadTypes();
    void loadAbbrHdng();
    qint64 insertGroup(const QString &name, const QString &desc, const QString &pgrp, const QString &revMarker);
    void insertHeading(const TAgsHeading &heading);
    // Starts the file's transaction at its first addition.
    void beginWrite();
    // The groups, units, types, headings and headings with codes are read again
    // on their next use.
    void forgetLists();
    // Forgets the lists when another connection changed the copy since they were
    // read: a run reading many files of one version reads them once.
    void checkLists();
    // The lists as they were when the file's transaction began (it was rolled back).
    void restoreLists();
    // Puts an item into a list ordered by name and its index, as a reading would.
    static void insertNamed(QList<TAgsUnit> &list, QHash<QString, qint64> &index, const TAgsUnit &item);

    std::unique_ptr<TDbConnection> fConn;
    QString fDatabase;
    bool fGroupsOpen = false;
    QList<TAgsGroup> fGroups;
    QHash<QString, int> fGroupIndex; // upper-case name -> index in fGroups
    bool fUnitsOpen = false;
    QList<TAgsUnit> fUnits;
    QHash<QString, qint64> fUnitIndex;
    bool fTypesOpen = false;
    QList<TAgsUnit> fTypes;
    QHash<QString, qint64> fTypeIndex;
    // The headings of the group loaded last, with an index by case-folded name
    // made at the first FindField after they were loaded.
    void setFields(const QList<TAgsHeading> &fields, qint64 group);
    qint64 fFieldGroup = -1;
    QList<TAgsHeading> fFields;
    mutable QHash<QString, int> fFieldIndex;
    mutable bool fFieldIndexed = false;
    // The headings of each group read since the lists were last read, by group key.
    QHash<qint64, QList<TAgsHeading>> fGroupFields;
    QList<TAgsAbbr> fAbbrs;
    bool fAbbrOpen = false;
    bool fAbbrHdngOpen = false;
    QHash<QString, QString> fAbbrHdng; // upper-case name -> name of each heading with codes
    int fAdditionDepth = 0;
    bool fWriting = false;
    // The copy's data version when the lists were last known to hold; -1: unknown.
    qint64 fListsVersion = -1;
    struct TLists {
        bool GroupsOpen;
        QList<TAgsGroup> Groups;
        QHash<QString, int> GroupIndex;
        bool UnitsOpen;
        QList<TAgsUnit> Units;
        QHash<QString, qint64> UnitIndex;
        bool TypesOpen;
        QList<TAgsUnit> Types;
        QHash<QString, qint64> TypeIndex;
        QHash<qint64, QList<TAgsHeading>> GroupFields;
        bool AbbrHdngOpen;
        QHash<QString, QString> AbbrHdng;
    };
    // The lists when the file's transaction began.
    std::optional<TLists> fBeforeWrite;
    // What the file's transaction added to: the groups, units, types, headings
    // with codes, and the headings of each group (by key).
    struct TAdded {
        bool Groups = false;
        bool Units = false;
        bool Types = false;
        bool AbbrHdng = false;
        QSet<qint64> Fields;
    } fAdded;
};

// The additions of one file as one transaction of the dictionary (none: nothing
// happens). Committed when it goes, however the reading ends, unless dropped: what
// the file defined before a failure stays, as it would row by row; a Cancel drops
// them. Scopes nest: the outermost one commits.
class TAgsAdditions {
public:
    explicit TAgsAdditions(TdmAGS *dictionary) : fDictionary(dictionary)
    {
        if (fDictionary)
            fDictionary->BeginAdditions();
    }
    ~TAgsAdditions();
    // The additions of the file dropped, also those of any scope around this one:
    // a Cancel writes nothing of the file into the dictionary.
    void Drop();
    TAgsAdditions(const TAgsAdditions &) = delete;
    TAgsAdditions &operator=(const TAgsAdditions &) = delete;

private:
    TdmAGS *fDictionary;
};

// The dictionary of the running AGS import; null outside one. Set only by
// TdmAGSHolder. One per thread, so imports on two threads keep apart.
extern thread_local TdmAGS *dmAGS;

// Owns the dictionary of one AGS import and makes it dmAGS for its lifetime; the
// previous reference comes back however the import ends.
class TdmAGSHolder {
public:
    TdmAGSHolder();
    ~TdmAGSHolder();
    TdmAGSHolder(const TdmAGSHolder &) = delete;
    TdmAGSHolder &operator=(const TdmAGSHolder &) = delete;
    TdmAGS &Module() const { return *fModule; }

private:
    std::unique_ptr<TdmAGS> fModule;
    TdmAGS *fPrevious = nullptr;
};

} // namespace wm
