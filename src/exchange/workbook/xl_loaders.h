#pragma once
// The worksheet loaders: one borehole's rows of one sheet, as typed cells, into
// the data tables of a data set. Columns count from the first column after the
// "Bore" column, in the order the data editor's grids (and so the export) use.
#include "data/data_defs.h"
#include "platform/xlsx_reader.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace wm {

class TBaseData;
class TBaseDataList;
struct TFloatValue;
class TWRDataModule;

using TXlRows = QList<TXlsxRow>;

class TReadXLCustom {
public:
    explicit TReadXLCustom(TWRData kind) : fType(kind) {}
    virtual ~TReadXLCustom() = default;
    TReadXLCustom(const TReadXLCustom &) = delete;
    TReadXLCustom &operator=(const TReadXLCustom &) = delete;

    // Fills the data set from the rows under the headings; true when a table was
    // filled. A row that cannot be read is reported through ErrorObj and skipped.
    virtual bool ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &group,
                          TWRDataModule &list, bool negDepth);

    TWRData fType;
    bool NegDepths = false;
    int MaxCols = 0;
    // Where the rows come from ("the worksheet ... of ..."), and the sheet's row
    // number of each, for the report of a row that cannot be read.
    QString Where;
    std::vector<int> RowNumbers;

    // The conversions of a cell. A text cell reads as the user types; a number cell
    // keeps its number; anything else read as text gives the cell's text in the
    // user's locale.
    static QString CellText(const TXlsxCell &cell);
    // A text holding "/*" and no "<br>" as formatted text, else as read.
    static QString FormattedText(const TXlsxCell &cell);
    static void SetNumber(TFloatValue &value, const TXlsxCell &cell);
    // A depth, negated when NegDepths is set and the cell is a number.
    void SetDepth(TFloatValue &value, const TXlsxCell &cell) const;
    static double DateOf(const TXlsxCell &cell);
    static qint32 IntegerOf(const TXlsxCell &cell);
    // A cell read as a number of the user's locale; 0 when it is not one.
    static double NumberOf(const TXlsxCell &cell);

protected:
    virtual void ReadRow(const TXlsxRow &row, TBaseDataList &table) = 0;
    virtual void ReadRows(const TXlRows &data, TBaseDataList &table);
    virtual void TableNames(QString &name, QString &group) const;
    // The cell of a 1-based column; empty beyond the row.
    static const TXlsxCell &At(const TXlsxRow &row, int column);
};

// The setup row into the data set's header.
class TReadXlBase : public TReadXLCustom {
public:
    TReadXlBase() : TReadXLCustom(wrBase) {}
    bool ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &group, TWRDataModule &list,
                  bool negDepth) override;

protected:
    void ReadRow(const TXlsxRow &, TBaseDataList &) override {}
};

// Edit Text and Edit Note: every sheet's entries go into the data set's single
// table of the kind, grouped by the page name.
class TReadXlText : public TReadXLCustom {
public:
    explicit TReadXlText(TWRData kind = wrText) : TReadXLCustom(kind) {}
    QString fGroup;
    qint32 Indx = -1;

protected:
    void ReadRow(const TXlsxRow &row, TBaseDataList &table) override;
    void TableNames(QString &name, QString &group) const override;
};

class TReadXLNote : public TReadXlText {
public:
    TReadXLNote() : TReadXlText(wrNote) {}
};

// The grouped kinds: one table per value column, named by its heading (the
// generic heading names it after the page).
class TReadXLGroupable : public TReadXLCustom {
public:
    TReadXLGroupable(TWRData kind, int firstValueColumn, const QString &genericName);
    bool ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &group, TWRDataModule &list,
                  bool negDepth) override;

    int col;
    int Cols = 0;
    QString GenericName;

protected:
    void ReadRow(const TXlsxRow &row, TBaseDataList &table) override;
    // Whether a row is made when the value cell is empty.
    virtual bool KeepsEmptyValues() const { return false; }
    virtual void SetTextVal(const TXlsxCell &cell, TBaseData &row) const;
};

class TReadXLPoint : public TReadXLGroupable {
public:
    TReadXLPoint() : TReadXLGroupable(wrPoint, 2, QStringLiteral("Value")) {}
};
class TReadXLInterval : public TReadXLGroupable {
public:
    TReadXLInterval() : TReadXLGroupable(wrInterval, 3, QStringLiteral("Value")) {}
};
class TReadXLTmInterval : public TReadXLGroupable {
public:
    TReadXLTmInterval() : TReadXLGroupable(wrTmInterval, 4, QStringLiteral("Value")) {}
};
class TReadXLPointText : public TReadXLGroupable {
public:
    TReadXLPointText() : TReadXLGroupable(wrPointText, 2, QStringLiteral("Text")) {}

protected:
    bool KeepsEmptyValues() const override { return true; }
};
class TReadXLIntervalText : public TReadXLGroupable {
public:
    explicit TReadXLIntervalText(TWRData kind = wrIntervalText, const QString &generic = QStringLiteral("Text"))
        : TReadXLGroupable(kind, 3, generic)
    {
    }

protected:
    bool KeepsEmptyValues() const override { return true; }
};
class TReadXLVertText : public TReadXLIntervalText {
public:
    TReadXLVertText() : TReadXLIntervalText(wrVerticalText) {}
};
// Fill Bar: the text is the row's fill keyword; the table has no group, as the
// editor keeps it.
class TReadXLFill : public TReadXLIntervalText {
public:
    TReadXLFill() : TReadXLIntervalText(wrFill, QStringLiteral("Fill")) {}

protected:
    void SetTextVal(const TXlsxCell &cell, TBaseData &row) const override;
};

// Top, Base and one column per named percentage.
class TReadXLPercentage : public TReadXLCustom {
public:
    TReadXLPercentage() : TReadXLCustom(wrPercentage) {}
    bool ReadData(const TXlRows &data, const TXlsxRow &headers, const QString &group, TWRDataModule &list,
                  bool negDepth) override;
    int fColCnt = 0;

protected:
    void ReadRow(const TXlsxRow &row, TBaseDataList &table) override;

private:
    std::vector<int> fColumns; // the table column of each sheet column from 3
};

// The single-table kinds: column n fills field n of the kind's row class, the
// field's type choosing the conversion; Depth, Top and Base are negated depths.
class TReadXLFields : public TReadXLCustom {
public:
    explicit TReadXLFields(TWRData kind) : TReadXLCustom(kind) {}

protected:
    void ReadRow(const TXlsxRow &row, TBaseDataList &table) override;
};

template <TWRData Kind>
class TReadXLKind : public TReadXLFields {
public:
    TReadXLKind() : TReadXLFields(Kind) {}
};

using TReadXlLithology = TReadXLKind<wrLithology>;
using TReadXLWaterLevel = TReadXLKind<wrWaterLevel>;
using TReadXLWellConstruction = TReadXLKind<wrWellConstruction>;
using TReadXLInterbed = TReadXLKind<wrInterbed>;
using TReadXLSymbol = TReadXLKind<wrSymbol>;
using TReadXLPtSymbol = TReadXLKind<wrPtSymbol>;
using TReadXLOrientation = TReadXLKind<wrOrientation>;
using TReadColorScale = TReadXLKind<wrColorTable>;
using TReadXLScales = TReadXLKind<wrScales>;
using TReadXLTadpole = TReadXLKind<wrTadpole>;
using TReadXLFracture = TReadXLKind<wrFracture>;
using TReadXLHorzLine = TReadXLKind<wrHorzLine>;
using TReadXLBitmap = TReadXLKind<wrBitmap>;

using TReadXLClass = std::unique_ptr<TReadXLCustom> (*)();
// The loader of each kind, by ordinal.
extern const std::array<TReadXLClass, WRDataCount> SheetLoaderClasses;

} // namespace wm
