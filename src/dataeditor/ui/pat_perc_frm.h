#pragma once
// The pattern percentage editor: the keyword columns of one Percent page, added
// from the keyword selector, replaced, deleted and put in order by dragging. It
// only records the changes; the data editor applies them after OK.
#include "dataeditor/item_changes.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QListView>

class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace wm {

class TfrmKeySelect;
class TPatPercFrm;

// The shown items of the form's Changes, by their current names.
class TPercentColumnsModel final : public QAbstractListModel {
public:
    explicit TPercentColumnsModel(const TChanges &changes, QObject *parent) : QAbstractListModel(parent), fChanges(changes) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Told after the changes changed.
    void Refresh();

private:
    const TChanges &fChanges;
};

// The list of columns; a drag within it reorders them.
class TPercentList final : public QListView {
public:
    explicit TPercentList(TPatPercFrm &form, QWidget *parent);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TPatPercFrm &fForm;
};

class TPatPercFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TPatPercFrm(QWidget *owner);
    ~TPatPercFrm() override;

    TChanges Changes;
    // Shows the items of Changes anew (after they were filled or changed).
    void RefreshList();

    // ---- Handlers ----
    void mipAddColumnClick();
    void mipDeleteColumnClick();
    void mipRenameColumnClick();
    void btnHelpClick();
    // The list-box row under the drop point (-1: below the last row).
    void lbPercentDragDrop(int targetRow);
    // The keyword selector's choices for Add and Replace.
    void AddKeyword(const QString &keyword);
    void ReplaceKeyword(const QString &keyword);

    // The selected row of the list; -1 when none.
    int SelectedRow() const;
    void SelectRow(int row);

    TPercentList *lbPercent = nullptr;
    TPercentColumnsModel *fColumns = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnCancel = nullptr;
    QLabel *Panel1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *miColumns = nullptr;
    QMenu *pmColumns = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    TfrmKeySelect *frmKeySlct = nullptr;

private:
    bool duplicate(const QString &keyword) const;
    void showSelectorModal();
    void placeSelector();

    QString aRef = QStringLiteral(" a Column");
    QString cRef = QStringLiteral("Column");
};

} // namespace wm
