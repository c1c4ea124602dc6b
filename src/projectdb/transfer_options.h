#pragma once
// The transfer options of one write to the project database: what happens when
// the borehole exists, which sheets go to which table or track, what becomes of
// the Edit Text items, the default symbol and pattern, a depth multiplier and the
// dip convention. The options form shows and edits this model; the borehole
// writer runs it through Execute and then reads the choices.
#include "foundation/dn_records.h"
#include "projectdb/db_data_defs.h"
#include "projectdb/opts_controls.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace wm {

class IOptsVisitor;
class TDataDict;
class TDBBaseData;
class TWRDataModule;

inline const QString DefaultTemplateName = QStringLiteral("TerrafoldOptions.xml");

// One control of the list the visitors walk.
using TOptsControl = std::variant<TFieldSelectorModel *, TOptsCheckList *, TOptsDropDown *>;

class TTransferOptions {
public:
    // Reads the settings of section "TERRAFOLD" (when there are settings).
    TTransferOptions();
    // Writes them back.
    ~TTransferOptions();
    TTransferOptions(const TTransferOptions &) = delete;
    TTransferOptions &operator=(const TTransferOptions &) = delete;

    // Runs the task dialog; true when the transfer is to go ahead, the choices
    // then initialised even when the options form was never shown. fields are the
    // targets offered to the Edit Text items.
    bool Execute(TWRDataModule &theList, TDBBaseData *aDB, const QStringList &fields);

    void InitializeOptions();
    void FillEditTextGrid();
    void ReadDataSetOptions();
    // Converts the data set in place for the write: bhName (the name the transfer
    // was called with; empty keeps the data set's own), the depth factor, the
    // dip convention and the sheets chosen, which get their targets as group names.
    void ConvertWrDataList(const QString &bhName);
    void ClearUnusedLocFields();
    // Adds the Location columns the new fields need, flds growing by the
    // Caption=column lines of fields it did not map; true when columns were added.
    bool AddFieldsToDB(const QString &tableName, QStringList &flds);
    TLocReplaceOpts LocReplaceOpts() const { return ReplaceOpts; }
    TOptFieldMap OptFieldMap() const { return FieldMap; }
    int Default_Symbol_Number() const { return Symbol.Number(); }
    TColor Default_Symbol_Color() const { return Symbol.Color(); }
    bool CheckIncludeField(TWRData wrType, const QString &wrField, QString &dnField) const;
    static std::unique_ptr<TDataDict> NewDataDict();

    // The add handlers of the Edit Text grid and of the track grids.
    bool AddLocationField(QString &fieldName, QString &description);
    bool AddTrack(TFieldSelectorModel &grid, QString &fieldName, QString &description);

    // One sheet cannot be both lithology and stratigraphy.
    void LithChanged();
    void StratChanged();
    // The stratigraphy list after the lithology list was filled: shown with its
    // items when lithology is; stratDefault names the sheet to select, empty
    // selects the second sheet.
    void ShowStratigraphy(const QString &stratDefault, bool fromTemplate);
    // The pages shown by what the controls hold.
    void UpdatePageVisibility(int cbxEnabled, int clbEnabled);

    void VisitControls(IOptsVisitor &visitor);
    const std::vector<TOptsControl> &CtrlList() const { return fCtrlList; }
    TFieldSelectorModel *GridOf(TWRData wrType);
    const TFieldSelectorModel *GridOf(TWRData wrType) const;
    // The template path: the project folder and the file name of TemplateFile.
    QString TemplatePath() const;
    QString ProjectFolder() const;

    bool FirstTime = true;
    TSymbolRec Symbol = DefaultSymbolRec();
    Pattern_Rec Pattern = DefaultPatternRec();
    double ZConvFactor = 1.0;
    TWRDataModule *MstrList = nullptr;
    TDBBaseData *DB = nullptr;
    int CurrInclination = 0;
    int NewInclination = 0;

    TFieldSelectorModel ETGrd{TDataTrackType::dttUnknown};
    TFieldSelectorModel PDGrd{TDataTrackType::dttPData};
    TFieldSelectorModel IDGrd{TDataTrackType::dttIData};
    TFieldSelectorModel PTGrd{TDataTrackType::dttPText};
    TFieldSelectorModel ITGrd{TDataTrackType::dttIText};
    TFieldSelectorModel TDGrd{TDataTrackType::dttTData};
    TOptsDropDown cbStrat, cbLith, cbAquifer, cbWellConst, cbOrientation, cbVectors, cbFractures;
    TOptsCheckList clbSymbols, clbPatterns, clbBitmaps;

    // "Create New" is selected from the start, so a write confirmed without
    // opening the form never skips an existing borehole unasked.
    TLocReplaceOpts ReplaceOpts = TLocReplaceOpts::lroCreate;
    TOptFieldMap FieldMap = TOptFieldMap::ofmMap;
    bool MultiplyDepths = false;
    double DepthMult = 1.0;

    bool ShowDialog = true;
    QString TemplateFile; // the template file edit
    bool UseTemplate = false;

    bool SurveyPageVisible = false;
    bool LithPageVisible = false;
    bool SymbolsPageVisible = false;
    bool DefaultPatternVisible = false;

    QList<TLcFieldWr> LocFields;
    QList<TLcFieldWr> NewTracks;
    // After ConvertWrDataList: the sheets it left out of the data set, each
    // named with why.
    QStringList LeftOut;

    // Called by the form after a choice changed the model behind its widgets.
    std::function<void()> Changed;

private:
    std::vector<TOptsControl> fCtrlList;
};

// TTransferOptions::CheckIncludeField for a job that asks it for every sheet and
// header text (the write of 100,000 curves): each grid's rows found by a probe.
// Valid while the grids do not change.
class TIncludeFieldCheck {
public:
    explicit TIncludeFieldCheck(TTransferOptions &options) : fOptions(options) {}
    bool operator()(TWRData wrType, const QString &wrField, QString &dnField) const;

private:
    TTransferOptions &fOptions;
    // Made for a grid when it is first asked.
    mutable std::map<const TFieldSelectorModel *, std::unique_ptr<TFieldSelectorLookup>> fLookups;
};

// The caption of the options' page of the kind's tracks ("Point Data"); empty
// for a kind without one.
QString TrackPageCaption(TWRData wrType);

// Whether a multiplier differs from 1 by more than 1e-12 relative to the smaller
// magnitude.
bool MultiplierDiffersFromOne(double value);
// The summary's words for a dip conversion from convention c to n: empty when
// equal; any c other than 0, 90 or 180 raises "Invalid Orientation Offset".
QString DipConversionText(int c, int n);

// ---- The task dialog ----------------------------------------------------------

enum class TTransferTaskOutcome { Ok, Cancel, Options, Backup };

struct TTransferTaskAnswer {
    TTransferTaskOutcome Outcome = TTransferTaskOutcome::Cancel;
    // 300 "Base the import on the data file", 301 "... on a XML template of file
    // options", 0 when neither was clicked.
    int Radio = 0;
    bool DoNotShow = false; // "Do not show this dialog next time."
};

// The "Transfer to Terrafold" task dialog and the options form it opens. The
// widget library registers the dialogs at start-up; without them the answer is
// Cancel and the form is not shown.
class ITransferTaskQuestion {
public:
    virtual ~ITransferTaskQuestion() = default;
    virtual TTransferTaskAnswer Ask(bool doNotShowTicked) = 0;
    virtual void ShowOptions(TTransferOptions &options) = 0;
};

using TTransferTaskQuestionFactory = std::function<std::unique_ptr<ITransferTaskQuestion>()>;
void RegisterTransferTaskQuestion(TTransferTaskQuestionFactory factory);
std::unique_ptr<ITransferTaskQuestion> MakeTransferTaskQuestion();

} // namespace wm
