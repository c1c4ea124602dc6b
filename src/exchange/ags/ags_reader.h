#pragma once
// Readers of AGS 3 and AGS 4 geotechnical transfer files: the version is told from
// the file, the data groups are listed with their descriptions, and each group is
// read into a block of text columns with its units and (AGS 4) data types. On the
// way the file's own definitions (abbreviations, units, data types, chemical codes,
// user-defined groups and headings) join the dictionary dmAGS, and the project,
// transmission and associated-file values are kept.
#include "exchange/ags/ags_dictionary.h"
#include "exchange/text/column_block_readers.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wm {

// A block of one AGS group.
class TInputBlockAgs : public TInputBlock {
public:
    void Clear() override;
    // One text per column: the heading's dictionary description when the block's
    // group and the heading are in dmAGS, else the column title.
    void SetColDescs();

    // ColUnits of the base block holds the units; ColTypes the AGS 4 data types.
    QStringList ColTypes;
    QStringList ColDescs;
    // The AGS group the block was read from; Name is the name the group is listed
    // under, which names the occurrence of a group read apart ("HOLE (2)").
    QString Group;
    // The line of the file (from 1) each data row begins on, in row order.
    QList<int> RowLines;
    // The line of a data row; 0 where the block does not know it.
    int RowLine(int row) const { return row >= 0 && row < RowLines.size() ? RowLines.at(row) : 0; }
};

// One field of an AGS row: its text, trimmed and unquoted, and whether a blank
// stood inside its quotes before or after the text.
struct TAgsField {
    QString Text;
    bool LeadingBlank = false;
    bool TrailingBlank = false;
};

struct TAgsRowScan {
    QList<TAgsField> Fields;
    // The row ends inside a quoted value.
    bool Open = false;
    // Double quotes inside a quoted value that were not doubled, kept as characters.
    int StrayQuotes = 0;
};

// Splits one AGS row: comma-separated; a double quote opens a quoted field, which
// a double quote followed by a comma (blanks between allowed) or the end of the row
// closes. Inside it a comma does not split, a doubled quote stands for one, and a
// quote followed by anything else is a character of the value. Blanks around the
// commas are no part of a field, and a comma at the very end gives a last empty
// field. A row that ends inside a quoted value is tried once more with a doubled
// quote before the closing comma read as one quote and the close, as a value
// ending in an undoubled quote is written.
TAgsRowScan ScanAgsRow(const QString &row);
// The fields' texts of ScanAgsRow.
QStringList SplitAgsRow(const QString &row);

class TAGSReader : public TCustomASCIIReader {
public:
    ~TAGSReader() override;

    void OpenFile() override;
    // ExpectedBlocks: the titles of the groups the import knows by name.
    void InitBlocks() override;
    void FirstBlock() override;
    // A listed group (a repeated one with every occurrence read into it, or an
    // occurrence listed apart) or, before the listing and for the special groups,
    // the first group of that name.
    bool FindBlock(const QString &blockName) override;
    // The next group: after the listing, a repeated group is read whole at its
    // first occurrence and its later occurrences read into it are passed over.
    bool MoveNext() override;
    // Lists the data groups. A group the file holds more than once is listed once
    // with every occurrence of the same headings (rows appended) and every one of
    // other headings joined to its rows by their key headings; an occurrence that
    // cannot be joined is listed apart as the group and its occurrence, "HOLE (2)".
    // Each repeated group is reported.
    void GetAvailableBlocks() override;

    TInputBlockAgs *AgsBlock() const { return static_cast<TInputBlockAgs *>(fBlock.get()); }
    virtual int Version() const = 0;

    // "name=value" lines of the project (PROJ) and, in AGS 4, transmission (TRAN) values.
    QStringList fPROJ;
    // "file set=file name" lines of the associated files (FILE).
    QStringList fFILE;
    // The heading that names the borehole in every group.
    QString BhRefName;
    // One description per entry of AvailableBlocks.
    QStringList AvailableDescription;
    // The codes the file itself defines, in file order, by heading (upper case):
    // its ABBR rows and, in AGS 3, its CODE rows under CNMT_TYPE. Filled by the
    // listing; the import reads a file's codes through these before the dictionary.
    QHash<QString, QList<TAgsAbbr>> FileAbbrs;
    // The codes the file defines for a heading (any letter case); empty when none.
    QList<TAgsAbbr> FileAbbrsOf(const QString &heading) const;
    // The description the file's DICT group gives a heading of a group (any letter
    // case, the first one given); empty when it gives none.
    QString FileHeadingDesc(const QString &group, const QString &heading) const;

    // Each group met without its headings row, as it was reported (its name and
    // line); a page of such a group has nothing to map.
    struct TGroupWithoutHeadings {
        QString Group;
        QString Text;
    };
    QList<TGroupWithoutHeadings> GroupsWithoutHeadings;

    // The most lines a quoted value may run over before its row is ended as it stands.
    static constexpr int MaxJoinedLines = 100;

protected:
    TAGSReader();

    // Reads the rows of the group whose header row was just read into the block.
    virtual void ReadBlock() = 0;
    // Whether the trimmed row is a group header row, and the group's name.
    virtual bool IsGroupHeader(const QString &row, QString &name) const = 0;
    virtual QString LocationGroup() const = 0;
    // Whether a trimmed line begins a record of the file's version.
    virtual bool BeginsRecord(const QString &line) const = 0;
    // The next row: a trimmed line, joined with the lines after it (a line feed
    // between, and one blank before it where either line held one at the break)
    // while a quoted value is open and the next line begins no record. A row whose
    // value cannot be closed ends there and is reported with its line.
    bool ReadRow(QString &row);
    // The next row of the group being read that begins with a quote; false at
    // the end of the file, or at the next group's header with the reader
    // positioned before it. A line that begins with anything else is passed
    // over and named in the group's report.
    bool ReadGroupRow(QString &row);
    // The fields of a row of the block being read; undoubled quotes kept in its
    // values are counted for the group's report. A value longer than
    // kMaxValueChars raises EInputTooLong naming the file and the line.
    TAgsRowScan ScanRow(const QString &row);
    // Raises EInputTooLong for a value longer than kMaxValueChars at the 0-based line.
    void checkValue(const QString &value, int line) const;
    void StoreDataRow(const QStringList &fields);
    // A row of another role than the version's record roles: left out, and
    // reported with the group.
    void SkipUnknownRow(const QString &role);
    // A continuation row's values, counted against the headings as a data row's are.
    void CheckContRow(const QStringList &fields);
    void StoreUnits(const QStringList &units);
    void StoreTypes(const QStringList &types);
    void SetTitles(const QStringList &titles);
    // A data row of the group met, read or (while listing) passed over.
    void CountDataRow() { ++fGroupDataRows; }
    // The group whose header row was read last begins: its line and rows counted,
    // its reading logged.
    void BeginGroup();
    // Units padded with empty ones up to ColCount.
    void padUnits();
    // Units padded, and the quotes the group's values kept reported.
    void FinishBlock();
    // Positions before the row that starts at line index.
    void Rewind(int lineIndex) { fLineIndex = lineIndex - 1; }
    // To ErrorObj, or the logger without one; nothing while the listing tries a join.
    void Report(int severity, const QString &caption, const QString &msg) const;

private:
    // One occurrence of a group in the file.
    struct TOccurrence {
        int Start = -1; // line of its header row
        int End = -1;   // its last line
        QStringList Headings;
        bool Join = false; // joined by keys to the occurrences before it, else rows appended
    };
    // A listed group and the occurrences read into it, the first one first.
    struct TGroupPlan {
        QString Listed;
        QString Group;
        QList<TOccurrence> Parts;
        QStringList Keys; // of the joined occurrences
    };

    // MoveNext once the base part has run.
    bool readNext();
    // GetAvailableBlocks once the base part has run, the file's additions to dict
    // (null: none) taken.
    void listGroups(TdmAGS *dict);
    void readSpecial(const QString &name, const QString &title);
    void takeProject();
    QString titleOf(const QString &name) const;
    // Reads the group whose header row starts at line start into the current block.
    void readAt(int start, const QString &title);
    // The same into a block of its own; the current block and position stay.
    std::unique_ptr<TInputBlockAgs> readApart(int start, const QString &title);
    void readPlan(const TGroupPlan &plan);
    // The key headings of group that both blocks hold.
    QStringList joinKeys(const QString &group, const TInputBlock &base, const TInputBlock &other) const;
    void planGroups(const QList<QPair<QString, TOccurrence>> &occurrences);
    void reportRepeated(const TGroupPlan &first, const QList<const TGroupPlan *> &apart);

    // Upper-case group and heading, a unit separator between -> the description
    // the file's DICT group gives the heading.
    QHash<QString, QString> fFileHeadingDescs;
    // Takes the descriptions of the DICT group in the current block.
    void takeHeadingDescs();

    QStringList fFileGroupsReported;
    // The header line of the group being read (0-based) and its data rows so far
    // (its headings, units and types rows are none).
    int fGroupLine = -1;
    int fGroupDataRows = 0;
    void reportNoHeadings();
    QSet<int> fUnclosedReported;
    // Whether the row read last is the first of its kind found too long there.
    bool firstMismatch(const QString &row);
    QStringList fitToHeadings(const QStringList &row, const QString &what);
    QSet<QString> fMismatchReported;
    QSet<QString> fRepairsReported;
    // Upper-case group name -> the line its first header row starts at.
    QHash<QString, int> fGroupStart;
    QList<TGroupPlan> fPlans;
    int fPendingPlan = -1;
    bool fQuiet = false;
    // Rows of the block being read that a report names: how many, and the lines
    // of the first few.
    struct TNamedRows {
        int Rows = 0;
        QList<int> Lines;
        void Add(int line);
        // "line 3, 5" with ", ..." when there are more.
        QString Text() const;
    };
    // Undoubled quotes kept in the values of the block being read, and their rows.
    int fStrayQuotes = 0;
    TNamedRows fStrayRows;
    // Rows with values past the last heading, which no column of an import reaches.
    TNamedRows fLongRows;
    // Rows with fewer values than headings.
    TNamedRows fShortRows;
    // Continuation rows with more or fewer values than headings.
    TNamedRows fContRows;
    // Lines inside the group that begin with no quote (a row that lost its first
    // quote, bytes before it): no row of the group can be read from them.
    TNamedRows fUnquotedRows;
    // Rows of no known role, and the role the first of them gives.
    TNamedRows fUnknownRows;
    QString fUnknownRole;

protected:
    // The line index where the last row read by ReadRow starts.
    int fRowStart = -1;
};

// The groups of two readings, joined: every row of other matched by the values of
// keys to exactly one row of base (each base row matched once at most), and the
// headings of other that base lacks added to base's rows. A heading both hold
// must not hold two different values in matched rows. False, with base unchanged,
// when the blocks cannot be joined so; apply false only tells.
bool JoinAgsBlocks(TInputBlockAgs &base, const TInputBlockAgs &other, const QStringList &keys, bool apply);

class TAGS3Reader final : public TAGSReader {
public:
    TAGS3Reader();
    int Version() const override { return 3; }

protected:
    void ReadBlock() override;
    bool IsGroupHeader(const QString &row, QString &name) const override;
    bool BeginsRecord(const QString &line) const override;
    QString LocationGroup() const override { return QStringLiteral("HOLE"); }

private:
    void takeRow(const QString &row);
    // The data row the <CONT> rows since it continue, stored in its place.
    void storeContinued();
    // Of the last data row, per column: its value's last part ended with a blank
    // inside its quotes.
    std::vector<bool> fTrailingBlank;
    // The last data row with its continuations so far, while <CONT> rows come.
    QStringList fContinued;
    bool fContinuing = false;
};

class TAGS4Reader final : public TAGSReader {
public:
    TAGS4Reader();
    int Version() const override { return 4; }

protected:
    void ReadBlock() override;
    bool IsGroupHeader(const QString &row, QString &name) const override;
    bool BeginsRecord(const QString &line) const override;
    QString LocationGroup() const override { return QStringLiteral("LOCA"); }
};

// The version of an AGS file: 3, 4, 0 when the file is not an AGS file.
int AgsFileVersion(const QString &fileName);

// The reader of the file's version, or null when the file does not exist; dmAGS,
// when set, opens that version's dictionary from dictFolder (ending in a path
// delimiter). A file of neither version raises Exception "The file is not an AGS
// file.".
std::unique_ptr<TAGSReader> CreateAGSReader(const QString &fileName, const QString &dictFolder);

// A date of the text val in the unit fmt ("dd/mm/yyyy", "mm/dd/yyyy", "yyyymmdd",
// else the user's locale form); invalid when it cannot be read.
QDateTime FixDateTime(const QString &fmt, const QString &val);

} // namespace wm
