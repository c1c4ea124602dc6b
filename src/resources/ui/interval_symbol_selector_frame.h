#pragma once
// The interval-symbol picker of the symbol dialog: the 37 interval symbols in a
// grid, the colours and border they are drawn with, and a preview whose aspect a
// slider changes.
#include "foundation/dn_records.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;
class QSplitter;
class QTableView;

namespace wm {

class TdnColorButton;
class TSymbolGridModel;

class TInterval_Symbol_Selector_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TInterval_Symbol_Selector_Frame(QWidget *owner = nullptr);

    QWidget *Central_Panel = nullptr;
    QTableView *Grid = nullptr;
    QWidget *Options_Panel = nullptr;
    QLabel *Status_Label = nullptr;
    TdnColorButton *Foreground = nullptr;
    TdnColorButton *Background = nullptr;
    QCheckBox *Border = nullptr;
    QSplitter *Splitter1 = nullptr;
    QGroupBox *Vertical_Group = nullptr;
    QLabel *Preview_Image = nullptr;
    QWidget *Aspect_Panel = nullptr;
    QSlider *Aspect_Slider = nullptr;

    // Space between a grid cell's edge and its symbol.
    int Margin = 3;
    // The chosen symbol, 1 to 37.
    int Active_Symbol = 1;

    int ColCount() const;
    int RowCount() const;
    // The symbol a grid cell shows (above 37: an empty cell).
    int SymbolAt(int ACol, int ARow) const;

    // Fits the columns to the panel's width (at least one) and enough rows for
    // every symbol, then selects the active symbol's cell again.
    void FrameResize();
    // Selects the active symbol's cell and repaints the grid.
    void Redraw();
    // Draws the active symbol into the preview and names it in the status line.
    void Preview_Symbol();
    const QImage &PreviewBitmap() const { return previewBitmap_; }

    void SetSymbol(const TSymbolRec &Sym);
    // Index, Foreground, Background and Border of the picker; the caller decides
    // whether the record is bitmapped.
    TSymbolRec GetSymbol() const;

    // Draws one grid cell: the background (highlighted when selected), then the
    // symbol inside Margin.
    void GridDrawCell(QPainter &painter, int ACol, int ARow, const QRect &Rect, bool selected);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GridMouseMove(const QPoint &pos);
    void GridSelectCell(int ACol, int ARow);
    void Attribute_Changed();

    TSymbolGridModel *model_ = nullptr;
    QImage previewBitmap_;
};

} // namespace wm
