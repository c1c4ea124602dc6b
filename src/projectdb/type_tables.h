#pragma once
// The type tables of a project database (one row per track or layer name, with
// the id the data rows refer to) and the keyword table a transfer keeps beside
// them, so that the fill patterns of the suite's lithologies, aquifers and
// construction materials and those of the program's keyword file agree.
//
// What one transfer shares lives in a TTransferContext that the loader owns: the
// version-dependent column names, the keyword table and the choose-pattern
// question. Nothing here is module-level, so two transfers never see each
// other's answers.
#include "data/project_db_service.h"
#include "foundation/dn_records.h"
#include "projectdb/db_data_defs.h"
#include "resources/key_list.h"

#include <QHash>
#include <QVariantMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wm {

class TDbConnection;
class TKeyList;

// ---- The choose-pattern question ----------------------------------------------------

// The two buttons of the question: the upper one takes the database's pattern,
// the lower one the program's (its caption differs between reading and writing).
enum class TChoosePatternOutcome { Upper, Lower, Closed };

struct TChoosePatternRequest {
    QString Caption;      // "Choose which value to use for: \"Lithology\""
    QString Keyword;
    Pattern_Rec Upper;    // the database's pattern
    Pattern_Rec Lower;    // the program's pattern
    QString LowerCaption; // "Use Current Welmora value" or "Replace with the Welmora pattern"
    bool ForAll = false;  // the tick shown at first
    // What a run nobody watches answers: the choice that changes nothing.
    TChoosePatternOutcome Unattended = TChoosePatternOutcome::Lower;
};

struct TChoosePatternAnswer {
    TChoosePatternOutcome Outcome = TChoosePatternOutcome::Closed;
    bool ForAll = false;
};

class IChoosePatternQuestion {
public:
    virtual ~IChoosePatternQuestion() = default;
    virtual TChoosePatternAnswer Ask(const TChoosePatternRequest &request) = 0;
};

using TChoosePatternQuestionFactory = std::function<std::unique_ptr<IChoosePatternQuestion>()>;
// Registered by the windowed program; an empty factory goes back to the headless
// answer (the request's Unattended choice, the tick kept). Returns the one it replaces.
TChoosePatternQuestionFactory RegisterChoosePatternQuestion(TChoosePatternQuestionFactory factory);
std::unique_ptr<IChoosePatternQuestion> MakeChoosePatternQuestion();

// ---- What one transfer shares -------------------------------------------------------

class TTransferContext {
public:
    TTransferContext();
    ~TTransferContext();
    TTransferContext(const TTransferContext &) = delete;
    TTransferContext &operator=(const TTransferContext &) = delete;

    // Set by every Location lookup from the database's version.
    QString GValueColumn = QStringLiteral("GValue");
    QString SampleDateColumn = QStringLiteral("SampleDate");

    // Loads fileName into LoaderKeyList when there is none yet; a file that cannot
    // be read leaves it null. An existing list stays, whatever file it came from.
    void LoadKeywordTable(const QString &fileName);
    // The keyword's pattern from the keyword file of the settings; false (and the
    // default pattern) for an empty or unknown keyword.
    bool PatternForKeyword(const QString &keyword, Pattern_Rec &pattern);
    // The first keyword (by name) with exactly this pattern; the default pattern is
    // true with an empty keyword, whatever keyword shares it.
    bool KeywordForPattern(const Pattern_Rec &pattern, QString &keyword);
    // The question, made on first need and kept for the transfer.
    IChoosePatternQuestion &ChoosePattern();

    // Saves the keyword table when it was changed, then releases it and the
    // question. An empty text on success, else what went wrong with the save.
    QString Finish();
    // What Finish would save of the keyword table (empty when it was not
    // changed), for the caller to write later; then releases both.
    TKeyFileSave TakeKeywordSave();
    // Releases both without saving: a transfer that failed changes no file.
    void Discard();

    std::unique_ptr<TKeyList> LoaderKeyList;

private:
    // LoadKeywordTable with the keyword file of the settings, tried once.
    void loadSettingsKeywordTable();
    std::unique_ptr<IChoosePatternQuestion> fChoosePattern;
    bool fKeywordFileTried = false;
};

// ---- Type tables --------------------------------------------------------------------

// The suite table names of the track and layer kinds.
QString TrackDataTableName(TDataTrackType type);
QString LayerDataTableName(TLayerTrackType type);
QString LayerTypeTableName(TLayerTrackType type);
// The kind whose data table is tableName, ignoring case; the Unknown value for none.
TDataTrackType TrackTypeOfTable(const QString &tableName);
TLayerTrackType LayerTypeOfTable(const QString &tableName);

// One type table, read once on first need and kept as a name map (the first row of
// a name in name order wins, names compared ignoring case).
class TDBTypeTbl {
public:
    TDBTypeTbl(TTransferContext &context, TDbConnection &conn, const QString &tableName);
    virtual ~TDBTypeTbl();
    TDBTypeTbl(const TDBTypeTbl &) = delete;
    TDBTypeTbl &operator=(const TDBTypeTbl &) = delete;

    // Reading side: takes the database's pattern of keyword into the keyword table.
    virtual void SetKeyword(const QString &keyword) = 0;
    // Writing side: the id of the type named keyword, made when missing. Raises
    // Exception naming the type table and the name when the database gives no key.
    virtual int GetTypeId(const QString &keyword) = 0;

    const QString &TableName() const { return fTableName; }
    // The type table itself ("LithType", "PointType").
    const QString &TypeTableName() const { return fTypeTable; }

protected:
    struct TTypeRow {
        int Id = 0;
        QString Name;
        Pattern_Rec Pattern;
    };
    // Reads the table with sql on first need.
    void open(const QString &sql, bool withPattern);
    // The row named name, or null.
    TTypeRow *find(const QString &name);
    // Inserts a row of these values and returns its key; raises on none.
    int insert(const QString &name, const QVariantMap &values);

    TTransferContext &fContext;
    TDbConnection &fConn;
    QString fTableName;
    QString fTypeTable;
    QString fIdColumn;
    std::vector<TTypeRow> fRows;
    QHash<QString, int> fByName; // folded name -> index into fRows
    bool fOpen = false;
};

class TDBTrackTbl : public TDBTypeTbl {
public:
    TDBTrackTbl(TTransferContext &context, TDbConnection &conn, const QString &tableName);
    void SetKeyword(const QString &) override {}
    int GetTypeId(const QString &keyword) override;
    TDataTrackType TrackType() const { return fTrackType; }

private:
    void ensureOpen();
    TDataTrackType fTrackType;
};

class TDBLayerTbl : public TDBTypeTbl {
public:
    TDBLayerTbl(TTransferContext &context, TDbConnection &conn, const QString &tableName);
    void SetKeyword(const QString &keyword) override;
    int GetTypeId(const QString &keyword) override;

    bool AskToReplace = true;
    bool UseCurrentVals = true;
    QStringList StayTheSame;
    // The question was closed without a choice. Nothing reads it; the transfer
    // goes on as if the answer had changed nothing.
    bool CancelImport = false;

private:
    void ensureOpen();
    bool isBitmap() const;
    bool stays(const QString &keyword) const;
    // Whether to keep the pattern the target side has, asking about the conflict
    // unless an earlier answer holds for all; nullopt when the question was closed.
    // keep is the button that keeps it (the lower one when reading, the upper one
    // when writing).
    std::optional<bool> settle(const QString &keyword, const Pattern_Rec &dbPattern, const Pattern_Rec &programPattern,
                               const QString &lowerCaption, TChoosePatternOutcome keep);
    TLayerTrackType fLayerType;
};

} // namespace wm
