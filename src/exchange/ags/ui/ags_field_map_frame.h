#pragma once
// One page of the AGS import wizard: the data kind an AGS group becomes and the
// mapping of its headings to the kind's columns, by buttons or by dragging between
// the grid of headings and the list of columns. Every move goes to the page's
// mapping (TAGSFieldMap), and the widgets are filled again from it.
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace wm {

class TAGSFieldMap;
class TInputBlockAgs;

class TfrAGSFieldMap : public QWidget {
public:
    explicit TfrAGSFieldMap(QWidget *parent = nullptr);

    // The page of a group's mapping, which outlives the page; kinds fill the list of
    // data kinds (hidden for the location group).
    void ConnectFrame(TAGSFieldMap &map, const QStringList &kinds, const QString &helpContext);
    TAGSFieldMap &Map() const { return *fMap; }
    // The grid and the list anew from the mapping.
    void Refresh();

    void btnAddClick();
    void btnRemoveClick();
    void btnClearClick();
    void btnViewTableClick();
    void cbWrDataTypeCloseUp();
    // The moves of a drop: a list item or the column of a grid row onto a grid row,
    // or a grid row's column onto the list (to -1).
    void DropListItem(int available, int row);
    void DropGridRow(int from, int to);

    std::function<void(const QString &title, TInputBlockAgs *block)> OnViewAGSData;
    QString HelpURL;

    QToolButton *btnAdd = nullptr;
    QPushButton *btnClear = nullptr;
    QToolButton *btnRemove = nullptr;
    QPushButton *btnViewTable = nullptr;
    QComboBox *cbWrDataType = nullptr;
    QLabel *lblAvailFields = nullptr;
    QListWidget *lbAvailFields = nullptr;
    QLabel *lblTableDesc = nullptr;
    QWidget *pnlAvailFields = nullptr;
    QWidget *pnlData = nullptr;
    QTableWidget *grdMappedFields = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();

    TAGSFieldMap *fMap = nullptr;
    int SourceCol = -1;
    int SourceRow = -1;
    QPoint fPressAt;
};

} // namespace wm
