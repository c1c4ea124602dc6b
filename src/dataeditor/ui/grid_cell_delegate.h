#pragma once
// Draws every cell of the typed grid by its column type and makes its in-place
// editor. Formatted text is measured only for the cells that are painted, and the
// measure kept by text and width, so a long table costs what shows.
#include <QHash>
#include <QImage>
#include <QPair>
#include <QStyledItemDelegate>

namespace wm {

class TBaseGrid;
class TCanvas;
struct TRect;

// A Munsell cell's notation and colour: "notation:colour", or a bare notation
// whose colour the Munsell table gives (-1 when it lacks the notation). Without
// the table only the colour a cell carries is known.
void SplitMunsellCell(const QString &text, QString &notation, int &color);

class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TGridCellDelegate(TBaseGrid &grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The check-box picture "UNCHECKED", "CHECKED", "UNCHECKED_HIGHLIGHTED" or
    // "CHECKED_HIGHLIGHTED" at side by side pixels.
    static QImage CheckBoxImage(bool checked, bool highlighted, int side);
    // How many formatted-text measures are kept.
    int MeasuredTexts() const { return int(fMeasured.size()); }

private:
    void drawFormatted(TCanvas &canvas, const QString &text, const TRect &cell, int row) const;
    int measureFormatted(TCanvas &canvas, const QString &text, const TRect &rect) const;

    TBaseGrid &fGrid;
    // Measured height below the rectangle's top, by text and width.
    mutable QHash<QPair<QString, int>, int> fMeasured;
};

} // namespace wm
