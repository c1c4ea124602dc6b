#pragma once
// The savers that turn one imported record (name=value lines named after the column
// titles of a row class) into one data row of the matching kind.
#include "data/base_data_list.h"
#include "data/data_defs.h"
#include "platform/format_settings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace wm {

class TLineData;

class TKeyList;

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
    // Writes the list back to the file it was loaded from when the savers added to
    // it; true when written. Raises EInOutError when the file cannot be written.
    bool SaveIfModified();

private:
    std::unique_ptr<TKeyList> fList;
    TKeyList *fPrevious = nullptr;
};

// ---- Savers -------------------------------------------------------------------------

// One record becomes one row, appended to the target table (which owns it). A saver
// serves one table kind and may be called for the tables of several boreholes.
//
// Conversions: a number is read in the record's format; an empty value gives an
// empty cell and any other text that is not a number a text cell, so no value is
// lost or turned into a 0 that would plot as data. Whole numbers that are not ones
// give 0. A date must be ISO 8601 (read as UTC); any other non-empty text raises
// EConvertError and no row is appended.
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

protected:
    void SetNumber(TFloatValue &cell, const QString &text) const;
    // The Top and Base fields every interval record has; false for another field.
    bool SetTopBase(TLineData &row, const QString &field, const QString &value) const;
    // The cell gets the text; a name new to ImportKeyList is added to it.
    static void SetKeyword(QString &field, const QString &text);
    static qint32 ToInteger(const QString &text);
    // Days since 30 December 1899 in UTC; 0 (no date) for an empty text.
    static double ToSampleDate(const QString &text);

    TFormatSettings fSettings;
};

// Header texts (Edit Text); the rows of one saver are numbered 1, 2, 3 ...
class TSaveText : public TSaveCustom {
public:
    void WriteData(const QStringList &lineData, TBaseDataList &workList,
                   const TFormatSettings &fmtSettings) override;

    QString fGroup;   // the group of every row made
    qint32 Indx = 0;  // the order of the last row made
};

class TSaveNote : public TSaveText {};

class TSaveIntervalText : public TSaveCustom {
public:
    void WriteData(const QStringList &lineData, TBaseDataList &workList,
                   const TFormatSettings &fmtSettings) override;
};

class TSaveVertText : public TSaveIntervalText {};

class TSaveTadpole : public TSaveCustom {
public:
    void WriteData(const QStringList &lineData, TBaseDataList &workList,
                   const TFormatSettings &fmtSettings) override;
};

class TSaveFracture : public TSaveTadpole {
public:
    void WriteData(const QStringList &lineData, TBaseDataList &workList,
                   const TFormatSettings &fmtSettings) override;
};

#define WM_DECLARE_SAVER(Name)                                                              \
    class Name : public TSaveCustom {                                                       \
    public:                                                                                 \
        void WriteData(const QStringList &lineData, TBaseDataList &workList,                \
                       const TFormatSettings &fmtSettings) override;                        \
    };

WM_DECLARE_SAVER(TSavePoint)
WM_DECLARE_SAVER(TSaveInterval)
WM_DECLARE_SAVER(TSaveTmInterval)
WM_DECLARE_SAVER(TSaveLithology)
WM_DECLARE_SAVER(TSaveWaterLevel)
WM_DECLARE_SAVER(TSaveWellConstruction)
WM_DECLARE_SAVER(TSaveFill)
WM_DECLARE_SAVER(TSaveInterbed)
WM_DECLARE_SAVER(TSaveSymbol)
WM_DECLARE_SAVER(TSavePtSymbol)
WM_DECLARE_SAVER(TSavePercentage)
WM_DECLARE_SAVER(TSaveOrientation)
WM_DECLARE_SAVER(TSaveColorTable)
WM_DECLARE_SAVER(TSaveScales)
WM_DECLARE_SAVER(TSaveHorzLine)
WM_DECLARE_SAVER(TSaveBitmap)
WM_DECLARE_SAVER(TSavePointText)

#undef WM_DECLARE_SAVER

// Makes a new saver of one class.
using TSaveClass = std::unique_ptr<TSaveCustom> (*)();

// The saver class of each kind, indexed by its ordinal.
extern const std::array<TSaveClass, WRDataCount> SaveClasses;

} // namespace wm
