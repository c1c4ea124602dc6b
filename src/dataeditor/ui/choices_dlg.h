#pragma once
// The Choices dialog: two groups of a kind's names side by side, names moved
// between them, names and groups added, renamed and deleted, letter case changed.
// It edits the caller's group structure in place and records every name change in
// Changes for the data editor to apply once the user accepts.
#include "data/data_defs.h"
#include "dataeditor/item_changes.h"
#include "dataeditor/page_edits.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QLabel;
class QPushButton;
class QToolButton;

namespace wm {

// A group box that says when its list is about to drop down.
class TGroupCombo final : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
};

// A name list whose drags the dialog carries out itself.
class TNameList final : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void(TNameList *source, int row)> OnDropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class TdlgGroups final : public QDialog {
    Q_OBJECT
public:
    explicit TdlgGroups(QWidget *owner);

    // The kind: the words for an item and the captions follow it.
    void SetWrType(TWRData kind);
    TWRData WrType() const { return fwrType; }
    // Takes the group structure (kept by the caller, edited in place) and shows the
    // group at activeGroup on the left (the first when negative).
    void Initialize(TNameGroups *groups, int activeGroup);
    // The words "Column" and " a Column", when no kind was set.
    void SetDlg(bool isColumn);

    TChanges Changes;
    int ActiveGrp = 0;

    // ---- Operations (menu items, buttons and tests) ----
    void btnIncludeClick();
    void btnIncAllClick();
    void btnExcludeClick();
    void btnExcAllClick();
    void lstDblClick(TNameList *list);
    // A name dragged from source, dropped on target over row (-1: below the last).
    void lbDragDrop(TNameList *target, TNameList *source, int row);
    void mipAddColumnClick();
    void mipDeleteColumnClick();
    void mipRenameColumnClick();
    void mipAddGroupClick();
    void mipDeleteGroupClick();
    void mipRenameGroupClick();
    void ChangeCase(const std::function<QString(const QString &)> &convert);
    // A group chosen in one of the boxes (as when its list closes up).
    void cbCloseUp(TGroupCombo *box);
    void btnOkClick();

    QLabel *lblSrc = nullptr;
    TGroupCombo *cbSrc = nullptr;
    TNameList *lstSrc = nullptr;
    QLabel *lblDst = nullptr;
    TGroupCombo *cbDst = nullptr;
    TNameList *lstDst = nullptr;
    QToolButton *btnInclude = nullptr;
    QToolButton *btnIncAll = nullptr;
    QToolButton *btnExclude = nullptr;
    QToolButton *btnExcAll = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *miColumns = nullptr;
    QMenu *miGroups = nullptr;
    QMenu *pmColumns = nullptr;
    QMenu *pmGroups = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void StoreLists();
    void RefreshLists(const QString &rightGroup);
    void UpdateButtons();
    void AddItem(const QString &group);
    void RenameItem(const QString &name);
    void DeleteItem(const QString &name);
    void RenameGroup(const QString &name);
    void DeleteGroup(const QString &name);
    void fillList(TGroupCombo *box);
    void moveRow(TNameList *from, int row, TNameList *to);
    // Include and Exclude: the current row across, the next one current in from.
    void moveCurrentRow(TNameList *from, TNameList *to);
    int groupIndex(const QString &name) const;
    // The list (or box) that has the focus in this dialog; null when neither has.
    TNameList *focusedList() const;
    TGroupCombo *focusedCombo() const;
    void replaceName(const QString &from, const QString &to, bool everyGroup);
    // The first name equal to name (letter case ignored) leaves its group.
    void removeName(const QString &name);

    TNameGroups *GrpLst = nullptr;
    int iSrc = -1;  // the groups the lists show
    int iDst = -1;
    QString cRef = QStringLiteral("Column");
    QString aRef = QStringLiteral(" a Column");
    TWRData fwrType = wrBase;
    QList<QAction *> fColumnItems;
};

} // namespace wm
