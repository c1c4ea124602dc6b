#pragma once
// The savers that turn one imported record (name=value lines named after the column
// titles of a row class) into one data row of the matching kind.
#include "data/base_data_list.h"
#include "data/data_defs.h"
#include "platform/format_settings.h"
#include "resources/key_list.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace wm {

// ---- The keyword list of the running import -------------------------------------

// The keyword list the savers extend with the keywords they meet; null outside an
// import. The savers only read it and add to it.
TKeyList *ImportKeyList();

// Owns the keyword list of one import and makes it ImportKeyList for its own
// lifetime. However the import ends, exceptions included, the list is freed and the
// reference goes back to what it was before (null outside any import).
class TImportKeyListHolder {
public:
    TImportKeyListHolder();
    ~TImportKeyListHolder();
    TImportKeyListHolder(const TImportKeyListHolder &) = delete;
    TImportKeyListHolder &operator=(const TImportKeyListHolder &) = delete;

    TKeyList &List() const { return *fList; }
    // The list as the file it was loaded from would take it, when the savers added
    // to it since it was loaded or last taken; written (WriteImportKeywords) once
    // the import's data is the user's.
    TKeyFileSave TakeSave() { return fList->TakeSave(); }
    // An import run begins: what the savers add from here on is taken back by
    // Revert, so a run that is cancelled (or hands nothing over) leaves the list,
    // and the file it is saved to, as before it.
    void Mark();
    void Revert();

private:
    std::unique_ptr<TKeyList> fList;
    TKeyList *fPrevious = nullptr;
    QSet<QString> fMarked;
    bool fMarkedModified = false;
};

// Writes the keyword file an import left; a failure is shown as an error.
void WriteImportKeywords(const TKeyFileSave &save);

// ---- Savers -------------------------------------------------------------------------

// One record becomes one row, appended to the target table (which owns it). A saver
// serves one table kind and may be called for the tables of several boreholes.
//
// The keys of a record are the column titles of the kind's fields (letter case
// ignored); a later line with the same key wins, other keys are left alone.
// Conversions: a number is read in the record's format; an empty value gives an
// empty cell and any other text that is not a number a text cell, so no value is
// lost or turned into a 0 that would plot as data. Whole numbers that are not ones
// give 0. A date must be ISO 8601 (read as UTC); any other text, a blank one
// included, raises EConvertError and no row is appended. Records do not set line
// styles, Munsell colours or symbols: those columns keep what a new row holds.
class TSaveCustom {
public:
    TSaveCustom() = default;
    virtual ~TSaveCustom() = default;
    TSaveCustom(const TSaveCustom &) = delete;
    TSaveCustom &operator=(const TSaveCustom &) = delete;

    // This base only takes over the record's format and makes no row (the kind
    // wrBase has none).
    virtual void WriteData(const QStringList &lineData, TBaseDataList &workList,
                           const TFormatSettings &fmtSettings);

    // Decimals every number is rounded to; -1 keeps each number as parsed.
    qint32 DecimalPlcs = -1;
    // A parsed number as SetNumber stores it: rounded to DecimalPlcs when that is 0
    // or more.
    double Rounded(double number) const;

protected:
    void SetNumber(TFloatValue &cell, const QString &text) const;
    // The cell gets the text; a name new to ImportKeyList is added to it (a blank
    // one never).
    static void SetKeyword(QString &field, const QString &text);
    static qint32 ToInteger(const QString &text);
    // Days since 30 December 1899 in UTC; EConvertError for a blank or invalid text.
    static double ToSampleDate(const QString &text);

    TFormatSettings fSettings;
};

// The saver of a kind: a new row of the kind, its fields filled from the record.
class TSaveFields : public TSaveCustom {
public:
    explicit TSaveFields(TWRData kind) : fKind(kind) {}
    void WriteData(const QStringList &lineData, TBaseDataList &workList,
                   const TFormatSettings &fmtSettings) override;

protected:
    // The row the record fills.
    virtual std::unique_ptr<TBaseData> NewRow();

    TWRData fKind;
};

template <TWRData Kind>
class TSaveKind : public TSaveFields {
public:
    TSaveKind() : TSaveFields(Kind) {}
};

// Header texts (Edit Text); the rows of one saver are numbered 1, 2, 3 ...
class TSaveText : public TSaveFields {
public:
    explicit TSaveText(TWRData kind = wrText) : TSaveFields(kind) {}

    QString fGroup;   // the group of every row made
    qint32 Indx = 0;  // the order of the last row made

protected:
    std::unique_ptr<TBaseData> NewRow() override;
};

class TSaveNote : public TSaveText {
public:
    TSaveNote() : TSaveText(wrNote) {}
};

// Top and Base only; the row has two percentage cells of 0.
class TSavePercentage : public TSaveFields {
public:
    TSavePercentage() : TSaveFields(wrPercentage) {}

protected:
    std::unique_ptr<TBaseData> NewRow() override;
};

using TSavePoint = TSaveKind<wrPoint>;
using TSaveInterval = TSaveKind<wrInterval>;
using TSaveTmInterval = TSaveKind<wrTmInterval>;
using TSaveLithology = TSaveKind<wrLithology>;
using TSaveWaterLevel = TSaveKind<wrWaterLevel>;
using TSaveWellConstruction = TSaveKind<wrWellConstruction>;
using TSaveIntervalText = TSaveKind<wrIntervalText>;
using TSaveSymbol = TSaveKind<wrSymbol>;
using TSavePtSymbol = TSaveKind<wrPtSymbol>;
using TSaveOrientation = TSaveKind<wrOrientation>;
using TSaveScales = TSaveKind<wrScales>;
using TSaveTadpole = TSaveKind<wrTadpole>;
using TSaveFracture = TSaveKind<wrFracture>;
using TSaveFill = TSaveKind<wrFill>;
using TSaveHorzLine = TSaveKind<wrHorzLine>;
using TSaveBitmap = TSaveKind<wrBitmap>;
using TSavePointText = TSaveKind<wrPointText>;
using TSaveInterbed = TSaveKind<wrInterbed>;
using TSaveVertText = TSaveKind<wrVerticalText>;
using TSaveColorTable = TSaveKind<wrColorTable>;

// Makes a new saver of one class.
using TSaveClass = std::unique_ptr<TSaveCustom> (*)();

// The saver class of each kind, indexed by its ordinal.
extern const std::array<TSaveClass, WRDataCount> SaveClasses;

} // namespace wm
