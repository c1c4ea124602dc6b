#pragma once
// Readers of AGS 3 and AGS 4 geotechnical transfer files: the version is told from
// the file, the data groups are listed with their descriptions, and each group is
// read into a block of text columns with its units and (AGS 4) data types. On the
// way the file's own definitions (abbreviations, units, data types, chemical codes,
// user-defined groups and headings) join the dictionary dmAGS, and the project,
// transmission and associated-file values are kept.
#include "exchange/column_block_readers.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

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
};

class TAGSReader : public TCustomASCIIReader {
public:
    ~TAGSReader() override;

    void OpenFile() override;
    // ExpectedBlocks: the titles of the groups the import knows by name.
    void InitBlocks() override;
    bool FindBlock(const QString &blockName) override;
    bool MoveNext() override;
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

    // The most lines a quoted value may run over before its row is ended as it stands.
    static constexpr int MaxJoinedLines = 100;

protected:
    TAGSReader();

    // Reads the rows of the group whose header row was just read into the block.
    virtual void ReadBlock() = 0;
    // Whether the trimmed row is a group header row, and the group's name.
    virtual bool IsGroupHeader(const QString &row, QString &name) const = 0;
    virtual QString LocationGroup() const = 0;
    // The next row: a trimmed line, joined with the lines after it (a line feed
    // between) while a quoted value is open.
    bool ReadRow(QString &row);
    void StoreDataRow(const QStringList &fields);
    void StoreUnits(const QStringList &units);
    void StoreTypes(const QStringList &types);
    void SetTitles(const QStringList &titles);
    void LogReading();
    // Units padded with empty ones up to ColCount.
    void padUnits();
    // Positions before the row that starts at line index.
    void Rewind(int lineIndex) { fLineIndex = lineIndex - 1; }

private:
    void readSpecial(const QString &name, const QString &title);
    void takeProject();
    void takeGroupHeadings(const QString &name);
    QStringList fFileGroupsReported;
    QSet<int> fUnclosedReported;
    // Whether the row read last is the first of its kind found too long there.
    bool firstMismatch(const QString &row);
    QSet<QString> fMismatchReported;
    // Upper-case group name -> the line its first header row starts at.
    QHash<QString, int> fGroupStart;

protected:
    // The line index where the last row read by ReadRow starts.
    int fRowStart = -1;
};

class TAGS3Reader final : public TAGSReader {
public:
    TAGS3Reader();
    int Version() const override { return 3; }

protected:
    void ReadBlock() override;
    bool IsGroupHeader(const QString &row, QString &name) const override;
    QString LocationGroup() const override { return QStringLiteral("HOLE"); }

private:
    void takeRow(const QString &row);
};

class TAGS4Reader final : public TAGSReader {
public:
    TAGS4Reader();
    int Version() const override { return 4; }

protected:
    void ReadBlock() override;
    bool IsGroupHeader(const QString &row, QString &name) const override;
    QString LocationGroup() const override { return QStringLiteral("LOCA"); }
};

// Splits one AGS row: comma-separated, a double quote opens and closes a quoted
// field (a doubled one inside stands for one, a comma inside does not split),
// blanks around the commas are no part of a field, and a comma at the very end
// gives a last empty field.
QStringList SplitAgsRow(const QString &row);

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
