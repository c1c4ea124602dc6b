#pragma once
// The typed grid's in-place editor: a line edit that, by the cell's edit style,
// carries an ellipsis button (which opens the cell's picker) or a drop-down pick
// list.
#include <QLineEdit>
#include <QStringList>

#include <functional>

class QCompleter;
class QStringListModel;
class QToolButton;

namespace wm {

enum TEditStyle { esSimple, esEllipsis, esPickList };

class TGridCellEditor : public QLineEdit {
    Q_OBJECT
public:
    TGridCellEditor(TEditStyle style, QWidget *parent = nullptr);

    TEditStyle EditStyle() const { return fStyle; }
    // The ellipsis or drop-down button; null for esSimple.
    QToolButton *Button() const { return fButton; }

    // Run by the ellipsis button.
    std::function<void()> OnEditButtonClick;
    // Fill the items of the pick list, asked each time the list drops down.
    std::function<void(QStringList &items)> OnGetPickListItems;
    // Rows the drop-down list shows; 0 shows every item.
    int DropdownRowCount = 0;
    // Drops the pick list down (esPickList only).
    void DropDown();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TEditStyle fStyle;
    QToolButton *fButton = nullptr;
    QCompleter *fCompleter = nullptr;
    QStringListModel *fItems = nullptr;
};

} // namespace wm
