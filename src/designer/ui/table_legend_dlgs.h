#pragma once
// "Pattern Legend" and "Symbol Legend": the property dialogs of the two legends
// that are tables of samples with captions. Their row table is edited in place
// (add, delete, move, re-pick a sample); the other settings wait for Apply.
#include "design/ld_legends.h"
#include "designer/ui/property_dlg.h"

#include <QString>

#include <cstddef>
#include <utility>

class QAction;
class QCheckBox;
class QLineEdit;
class QPainter;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace wm {


class TTableLegendDlg : public TPropertyDlg {
public:
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *TopIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    TNumberEdit *BottomIe = nullptr;
    TNumberEdit *LeftMrgnEd = nullptr;
    TNumberEdit *TopMrgnEd = nullptr;
    TNumberEdit *RightMrgnEd = nullptr;
    TNumberEdit *BottomMrgnEd = nullptr;
    QLineEdit *TitleEd = nullptr;
    QPushButton *TitleFontBtn = nullptr;
    TdnColorButton *TitleFontColorBtn = nullptr;
    QSpinBox *ColumnEd = nullptr;
    TNumberEdit *RowHeightEd = nullptr;
    TNumberEdit *RowMarginEd = nullptr;
    TNumberEdit *ColumnMarginEd = nullptr;
    QPushButton *FontBtn = nullptr;
    TdnColorButton *FontColorBtn = nullptr;
    QCheckBox *OutlineCb = nullptr;
    TdnColorButton *OutlineColorBtn = nullptr;
    QCheckBox *FillCb = nullptr;
    TdnColorButton *FillColorBtn = nullptr;
    QTableWidget *Grid = nullptr;
    QAction *Add_Action = nullptr;
    QAction *Delete_Action = nullptr;
    QAction *Move_Up_Action = nullptr;
    QAction *Move_Down_Action = nullptr;
    QAction *Size_Action = nullptr;

    // Set by every change of the item's table: the designer must hear of it even
    // when nothing was applied.
    bool TableChanged = false;

    void Add_ActionExecute();
    void Delete_ActionExecute();
    void Move_Up_ActionExecute();
    void Move_Down_ActionExecute();
    void Size_Action_Execute();
    // Enables the actions after the table and the current row.
    void UpdateActions();
    // Every caption cell into its table entry.
    void CommitCaptions();
    // The sample of a row into a cell rectangle.
    virtual void DrawSample(QPainter &painter, const QRect &cell, int row) = 0;
    // A double click on a row's sample picks it anew.
    void GridDblClick(int row, int column);

protected:
    TTableLegendDlg(TldTableLegend &legend, const QString &caption, const QString &helpTopic, const char *gridName,
                    const QString &itemsTitle, QWidget *owner);
    // Builds the controls; extra goes into the appearance group.
    void Build(QWidget *extra);
    void LoadData();
    bool Apply() override;
    void Shown() override;
    void FillGrid();

    virtual int RowCount() const = 0;
    virtual QString RowCaption(int row) const = 0;
    virtual void SetRowCaption(int row, const QString &caption) = 0;
    virtual void DeleteRow(int row) = 0;
    virtual void SwapRows(int a, int b) = 0;
    // A new row appended to the table; false when none was added.
    virtual bool AddRow() = 0;
    // The row's sample picked anew; true when the row changed.
    virtual bool PickSample(int row) = 0;
    virtual void LoadKind() {}
    virtual void SaveKind() {}

private:
    TldTableLegend &Legend() const;
    TCanvasFont fFont;
    TCanvasFont fTitleFont;
};

// The row edits of a legend kind whose Table is a vector of entries with a Caption.
template <class Kind>
class TLegendRowsDlg : public TTableLegendDlg {
protected:
    TLegendRowsDlg(Kind &legend, const QString &caption, const QString &helpTopic, const char *gridName,
                   const QString &itemsTitle, QWidget *owner)
        : TTableLegendDlg(legend, caption, helpTopic, gridName, itemsTitle, owner), Leg(legend)
    {
    }

    int RowCount() const override { return int(Leg.Table.size()); }
    QString RowCaption(int row) const override { return Leg.Table[std::size_t(row)].Caption; }
    void SetRowCaption(int row, const QString &caption) override { Leg.Table[std::size_t(row)].Caption = caption; }
    void DeleteRow(int row) override { Leg.Table.erase(Leg.Table.begin() + row); }
    void SwapRows(int a, int b) override { std::swap(Leg.Table[std::size_t(a)], Leg.Table[std::size_t(b)]); }

    Kind &Leg;
};

class TPatLegendFrm final : public TLegendRowsDlg<TldPatternLegend> {
public:
    explicit TPatLegendFrm(TldPatternLegend &legend, QWidget *owner = nullptr);
    QCheckBox *UsePatWidthCb = nullptr;
    void DrawSample(QPainter &painter, const QRect &cell, int row) override;

protected:
    bool AddRow() override;
    bool PickSample(int row) override;
    void LoadKind() override;
    void SaveKind() override;
};

class TSymbolLegendFrm final : public TLegendRowsDlg<TldSymbolLegend> {
public:
    explicit TSymbolLegendFrm(TldSymbolLegend &legend, QWidget *owner = nullptr);
    void DrawSample(QPainter &painter, const QRect &cell, int row) override;

protected:
    bool AddRow() override;
    bool PickSample(int row) override;
};

// Both answer True when Apply succeeded or the table was changed.
bool ExecutePatternLegendDlg(TldBase &item);
bool ExecuteSymbolLegendDlg(TldBase &item);

} // namespace wm
