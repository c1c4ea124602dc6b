/*
 * Lets the user sort the names of one data kind into groups and carries the result into the data
 * set. editGroups collects the groups from the pages, hands them to the dialog, and after OK
 * applies the groups and the recorded changes and reloads the pages. The dialog works on the
 * caller's groups in place, while the two lists are working copies of the groups at iSrc and iDst.
 * Commands that touch the groups call StoreLists first and RefreshLists afterwards, otherwise
 * moves made in the lists would be lost. Changes records per name what was added, renamed or
 * deleted.
 */
#include "dataeditor/ui/choices_dlg.h"

#include "data/data_module.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/data_editor_page_commands.h"
#include "dataeditor/ui/ent_name_dlg.h"
#include "foundation/dn_help.h"
#include "foundation/dn_text.h"
#include "foundation/message_service.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

// ---- The two small controls ----

void TGroupCombo::showPopup()
{
    // Runs while the box still names the group its list belongs to, so the dialog can store the
    // lists before another is chosen.
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

void TNameList::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag from another program has no source widget, the cast gives null and the drag is
    // refused.
    if (dynamic_cast<TNameList *>(event->source()) && isEnabled())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNameList::dragMoveEvent(QDragMoveEvent *event)
{
    if (dynamic_cast<TNameList *>(event->source()) && isEnabled())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNameList::dropEvent(QDropEvent *event)
{
    auto *source = dynamic_cast<TNameList *>(event->source());
    if (!source || !isEnabled()) {
        event->ignore();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    // The dialog moves the name itself; the drag must not remove it again.
    event->setDropAction(Qt::CopyAction);
    // accept() keeps the copy action just set; acceptProposedAction() would put the proposed move
    // back.
    event->accept();
    // A drop below the last name reports row -1, which lbDragDrop takes as the end.
    if (OnDropped)
        OnDropped(source, at.isValid() ? at.row() : -1);
}

// ---- The dialog ----

namespace {

TNameList *nameList(QWidget *parent, const char *name)
{
    auto *list = new TNameList(parent);
    list->setObjectName(QString::fromLatin1(name));
    // One row at a time: the moves and menu commands work on the current row.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDropIndicatorShown(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

TGroupCombo *groupCombo(QWidget *parent, const char *name)
{
    auto *box = new TGroupCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    return box;
}

QToolButton *moveButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setFixedSize(32, 26);
    return button;
}

QAction *menuItem(QMenu *menu, const char *name, const QString &caption, const std::function<void()> &run)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, menu, run);
    return action;
}

QStringList listItems(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

} // namespace

TdlgGroups::TdlgGroups(QWidget *owner) : QDialog(owner)
{
    // MainMenu1 has to exist from here on, since the size and the menus below use it.
    QVBoxLayout *outer = DialogWithMenuBar(*this, "dlgGroups", QStringLiteral("Choices Dialog"), MainMenu1);

    auto *sides = new QGridLayout;
    lblSrc = new QLabel(QStringLiteral("Group:"), this);
    lblSrc->setObjectName(QStringLiteral("lblSrc"));
    cbSrc = groupCombo(this, "cbSrc");
    lstSrc = nameList(this, "lstSrc");
    lblDst = new QLabel(QStringLiteral("Group:"), this);
    lblDst->setObjectName(QStringLiteral("lblDst"));
    cbDst = groupCombo(this, "cbDst");
    lstDst = nameList(this, "lstDst");
    btnInclude = moveButton(this, "btnInclude", ">");
    btnIncAll = moveButton(this, "btnIncAll", ">>");
    btnExclude = moveButton(this, "btnExclude", "<");
    btnExcAll = moveButton(this, "btnExcAll", "<<");
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QToolButton *button : {btnInclude, btnIncAll, btnExclude, btnExcAll})
        buttons->addWidget(button);
    buttons->addStretch(1);
    sides->addWidget(lblSrc, 0, 0);
    sides->addWidget(cbSrc, 1, 0);
    sides->addWidget(lstSrc, 2, 0);
    sides->addLayout(buttons, 2, 1);
    sides->addWidget(lblDst, 0, 2);
    sides->addWidget(cbDst, 1, 2);
    sides->addWidget(lstDst, 2, 2);
    sides->setRowStretch(2, 1);
    outer->addLayout(sides, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton *button : {btnOk, btnCancel, btnHelp})
        bottom->addWidget(button);
    outer->addLayout(bottom);
    resize(344, 338 + MainMenu1->sizeHint().height());

    miColumns = MainMenu1->addMenu(QStringLiteral("Columns"));
    miColumns->setObjectName(QStringLiteral("miColumns"));
    miGroups = MainMenu1->addMenu(QStringLiteral("Groups"));
    miGroups->setObjectName(QStringLiteral("miGroups"));
    pmColumns = new QMenu(this);
    pmColumns->setObjectName(QStringLiteral("pmColumns"));
    pmGroups = new QMenu(this);
    pmGroups->setObjectName(QStringLiteral("pmGroups"));
    // Runs twice, for the menu bar and for the context menu. The actions are collected in
    // fColumnItems so that SetWrType can reword both sets.
    const auto columnItems = [this](QMenu *menu, const char *add, const char *del, const char *rename) {
        fColumnItems << menuItem(menu, add, QStringLiteral("Add a Column"), [this] { mipAddColumnClick(); })
                     << menuItem(menu, del, QStringLiteral("Delete a Column"), [this] { mipDeleteColumnClick(); })
                     << menuItem(menu, rename, QStringLiteral("Rename a Column"), [this] { mipRenameColumnClick(); });
    };
    const auto groupItems = [this](QMenu *menu, const char *add, const char *del, const char *rename) {
        menuItem(menu, add, QStringLiteral("Add a Group"), [this] { mipAddGroupClick(); });
        menuItem(menu, del, QStringLiteral("Delete a Group"), [this] { mipDeleteGroupClick(); });
        menuItem(menu, rename, QStringLiteral("Rename a Group"), [this] { mipRenameGroupClick(); });
    };
    columnItems(miColumns, "miAddColumn", "miDeleteColumn", "miRenameColumn");
    groupItems(miGroups, "miAddGroup", "miDeleteGroup", "miRenameGroup");
    columnItems(pmColumns, "mipAddColumn", "mipDeleteColumn", "mipRenameColumn");
    pmColumns->addSeparator();
    QMenu *cases = pmColumns->addMenu(QStringLiteral("Change Case of Columns"));
    cases->setObjectName(QStringLiteral("pmiChangeCase"));
    menuItem(cases, "pmiUpper", QStringLiteral("Upper Case"), [this] { ChangeCase([](const QString &s) { return s.toUpper(); }); });
    menuItem(cases, "pmiLower", QStringLiteral("Lower Case"), [this] { ChangeCase([](const QString &s) { return s.toLower(); }); });
    menuItem(cases, "pmiTitleCase", QStringLiteral("Title Case"), [this] { ChangeCase(ProperCase); });
    groupItems(pmGroups, "mipAddGroup", "mipDeleteGroup", "mipRenameGroup");

    for (TNameList *list : {lstSrc, lstDst}) {
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { pmColumns->popup(list->viewport()->mapToGlobal(at)); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { lstDblClick(list); });
        list->OnDropped = [this, list](TNameList *source, int row) { lbDragDrop(list, source, row); };
    }
    for (TGroupCombo *box : {cbSrc, cbDst}) {
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint &at) { pmGroups->popup(box->mapToGlobal(at)); });
        // activated comes from the user's choice, not from setCurrentIndex, so refilling the boxes
        // in Initialize and RefreshLists does not end in cbCloseUp.
        connect(box, &QComboBox::activated, this, [this, box] { cbCloseUp(box); });
        box->OnDropDown = [this] { StoreLists(); };
    }
    connect(btnInclude, &QToolButton::clicked, this, &TdlgGroups::btnIncludeClick);
    connect(btnIncAll, &QToolButton::clicked, this, &TdlgGroups::btnIncAllClick);
    connect(btnExclude, &QToolButton::clicked, this, &TdlgGroups::btnExcludeClick);
    connect(btnExcAll, &QToolButton::clicked, this, &TdlgGroups::btnExcAllClick);
    connect(btnOk, &QPushButton::clicked, this, &TdlgGroups::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("data_editor_groups")); });
}

// Sets the words the captions and messages are built from: cRef is the bare noun, aRef the noun
// with a blank and an article in front, as in "Add" + aRef. The kinds in EditKinds speak of names,
// the others of columns.
void TdlgGroups::SetWrType(TWRData kind)
{
    fwrType = kind;
    const QString display = WRDataName(kind);
    if (EditKinds.Contains(kind)) {
        setWindowTitle(display + QStringLiteral(" - Names/Groups"));
        cRef = display;
        aRef = QStringLiteral(" an ") + display;
        miColumns->setTitle(QStringLiteral("Names"));
        // Finds the wording the constructor gave the captions, so it takes effect once per dialog.
        for (QAction *item : fColumnItems)
            item->setText(item->text().replace(QStringLiteral(" a Column"), aRef));
    } else {
        setWindowTitle(display + QStringLiteral(" - Columns/Groups"));
        SetDlg(true);
    }
}

void TdlgGroups::SetDlg(bool isColumn)
{
    if (!isColumn)
        return;
    cRef = QStringLiteral("Column");
    aRef = QStringLiteral(" a Column");
}

void TdlgGroups::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateButtons();
    if (fwrType == wrBase)
        SetDlg(true);
}

void TdlgGroups::Initialize(TNameGroups *groups, int activeGroup)
{
    // The pointer is kept and the groups are edited in place, so they must outlive the dialog's
    // use of them.
    GrpLst = groups;
    // Each name starts with an entry marked eaNone; later commands find it there by name.
    Changes.Clear();
    cbSrc->clear();
    cbDst->clear();
    lstSrc->clear();
    lstDst->clear();
    for (const TNameGroup &group : *GrpLst) {
        cbSrc->addItem(group.Name);
        cbDst->addItem(group.Name);
        for (const QString &name : group.Names)
            Changes.Add(TItemInfo(name, eaNone));
    }
    const int count = int(GrpLst->size());
    // An index out of range is pulled in: with three groups 5 becomes 2 and -1 becomes 0. Without
    // groups it is -1.
    iSrc = count > 0 ? std::clamp(activeGroup, 0, count - 1) : -1;
    cbSrc->setCurrentIndex(iSrc);
    fillList(cbSrc);
    ActiveGrp = std::max(iSrc, 0);
    iDst = -1;
    // The right side starts at a group other than the left: 1 when the left shows 0, otherwise 0.
    // With fewer than two groups it stays empty.
    if (count >= 2)
        iDst = iSrc == 0 ? 1 : 0;
    cbDst->setCurrentIndex(iDst);
    fillList(cbDst);
    UpdateButtons();
}

int TdlgGroups::groupIndex(const QString &name) const
{
    // Names are compared without regard to case, and without groups the answer is -1.
    for (int i = 0; GrpLst && i < int(GrpLst->size()); ++i) {
        if ((*GrpLst)[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TdlgGroups::fillList(TGroupCombo *box)
{
    TNameList *list = box == cbSrc ? lstSrc : lstDst;
    list->clear();
    // The group is found by the text in the box, which has to match GrpLst; an empty box just
    // clears the list.
    const int index = box->currentIndex() >= 0 ? groupIndex(box->currentText()) : -1;
    if (index >= 0)
        list->addItems((*GrpLst)[size_t(index)].Names);
}

void TdlgGroups::StoreLists()
{
    if (!GrpLst)
        return;
    const int count = int(GrpLst->size());
    // Row order in the list becomes the order of the names in the group.
    if (iSrc >= 0 && iSrc < count)
        (*GrpLst)[size_t(iSrc)].Names = listItems(lstSrc);
    // The right list is skipped while it is disabled or would name the same group as the left, or
    // its content would replace what was stored just above.
    if (cbDst->isEnabled() && iDst >= 0 && iDst < count && iDst != iSrc)
        (*GrpLst)[size_t(iDst)].Names = listItems(lstDst);
}

// Rebuilds both sides from GrpLst without storing the lists, so callers run StoreLists first.
// rightGroup asks for a group on the right; an empty text keeps the one shown.
void TdlgGroups::RefreshLists(const QString &rightGroup)
{
    int left = iSrc;
    int right = iDst;
    cbSrc->clear();
    cbDst->clear();
    lstSrc->clear();
    lstDst->clear();
    const int count = int(GrpLst->size());
    for (const TNameGroup &group : *GrpLst) {
        cbSrc->addItem(group.Name);
        cbDst->addItem(group.Name);
    }
    // After a deletion the left index can lie past the end; the first group is shown then.
    if (left >= count || left < 0)
        left = count > 0 ? 0 : -1;
    if (!rightGroup.isEmpty() && groupIndex(rightGroup) >= 0)
        right = groupIndex(rightGroup);
    cbSrc->setCurrentIndex(left);
    fillList(cbSrc);
    iSrc = left;
    if (count >= 2) {
        // Both sides must differ. With the left at 0 and the right at 2, adding a name to group 0
        // asks for 0 on the right, and 1 is shown instead.
        if (right == left || right < 0 || right >= count)
            right = left == 0 ? 1 : 0;
    } else {
        right = -1;
    }
    cbDst->setCurrentIndex(right);
    fillList(cbDst);
    iDst = right;
    UpdateButtons();
}

void TdlgGroups::UpdateButtons()
{
    const int count = GrpLst ? int(GrpLst->size()) : 0;
    // Moving needs two groups. With one group the right side is disabled, and StoreLists and
    // moveRow rely on that.
    cbDst->setEnabled(count > 1);
    lstDst->setEnabled(count > 1);
    btnInclude->setEnabled(lstSrc->count() > 0 && count > 1);
    btnIncAll->setEnabled(lstSrc->count() > 0 && count > 1);
    btnExclude->setEnabled(lstDst->count() > 0 && count > 1);
    btnExcAll->setEnabled(lstDst->count() > 0 && count > 1);
}

void TdlgGroups::cbCloseUp(TGroupCombo *box)
{
    // Index of the group whose names the list still holds; it changes after the new choice has
    // been accepted.
    int &shown = box == cbSrc ? iSrc : iDst;
    // Whatever the lists held goes back to their groups before either changes.
    StoreLists();
    // One group on both sides would be stored from two lists, so the choice is undone and the box
    // shows its former group.
    if (cbSrc->currentIndex() >= 0 && cbSrc->currentText().compare(cbDst->currentText(), Qt::CaseInsensitive) == 0) {
        box->setCurrentIndex(shown);
        QApplication::beep();
        return;
    }
    shown = box->currentIndex();
    fillList(box);
    UpdateButtons();
}

// ---- Moving names ----

void TdlgGroups::moveRow(TNameList *from, int row, TNameList *to)
{
    // Row -1, meaning no current row, and a disabled target are refused before anything is taken,
    // so a name cannot get lost between the lists.
    if (row < 0 || row >= from->count() || !to->isEnabled())
        return;
    // takeItem gives up the item and addItem takes it over, so it is not to be deleted here.
    QListWidgetItem *item = from->takeItem(row);
    to->addItem(item);
}

void TdlgGroups::moveCurrentRow(TNameList *from, TNameList *to)
{
    const int row = from->currentRow();
    moveRow(from, row, to);
    // Selects the name that moved up into the gap, so repeated clicks move one name after another.
    // Taking row 2 of three names leaves two, and min(2, 1) selects row 1.
    const int next = row < 0 ? 0 : std::min(row, from->count() - 1);
    if (next >= 0)
        from->setCurrentRow(next);
    from->setFocus();
    UpdateButtons();
}

void TdlgGroups::btnIncludeClick()
{
    if (btnInclude->isEnabled())
        moveCurrentRow(lstSrc, lstDst);
}

void TdlgGroups::btnExcludeClick()
{
    if (btnExclude->isEnabled())
        moveCurrentRow(lstDst, lstSrc);
}

void TdlgGroups::btnIncAllClick()
{
    // The check also protects the loop below: with a disabled target moveRow does nothing and the
    // list would not run empty.
    if (!btnIncAll->isEnabled())
        return;
    // Taking row 0 each time keeps the order of the names.
    while (lstSrc->count() > 0)
        moveRow(lstSrc, 0, lstDst);
    UpdateButtons();
}

void TdlgGroups::btnExcAllClick()
{
    if (!btnExcAll->isEnabled())
        return;
    while (lstDst->count() > 0)
        moveRow(lstDst, 0, lstSrc);
    UpdateButtons();
}

void TdlgGroups::lstDblClick(TNameList *list)
{
    moveRow(list, list->currentRow(), list == lstSrc ? lstDst : lstSrc);
    UpdateButtons();
}

void TdlgGroups::lbDragDrop(TNameList *target, TNameList *source, int row)
{
    if (!target->isEnabled())
        return;
    if (target == source) {
        const int from = target->currentRow();
        if (from < 0)
            return;
        // Dropped below the last name, it goes to the end. Otherwise the name takes the row it was
        // dropped on: A dropped on C in A, B, C, D gives B, C, A, D.
        const int to = row < 0 || row >= target->count() ? target->count() - 1 : row;
        QListWidgetItem *item = target->takeItem(from);
        target->insertItem(to, item);
        target->setCurrentRow(to);
    } else {
        // Between lists the drop row is not used; the name goes to the end of the target.
        moveRow(source, source->currentRow(), target);
    }
    UpdateButtons();
}

// ---- Names ----

TNameList *TdlgGroups::focusedList() const
{
    // The dialog's focusWidget still names the list while a menu is open, which lets the menu
    // commands find out which side is meant.
    QWidget *focus = focusWidget();
    if (focus == lstSrc || focus == lstDst)
        return static_cast<TNameList *>(focus);
    return nullptr;
}

TGroupCombo *TdlgGroups::focusedCombo() const
{
    QWidget *focus = focusWidget();
    if (focus == cbSrc || focus == cbDst)
        return static_cast<TGroupCombo *>(focus);
    return nullptr;
}

// With everyGroup the first match in each group is replaced, otherwise just the first match of
// all. The comparison ignores case.
void TdlgGroups::replaceName(const QString &from, const QString &to, bool everyGroup)
{
    for (TNameGroup &group : *GrpLst) {
        for (QString &name : group.Names) {
            if (name.compare(from, Qt::CaseInsensitive) == 0) {
                name = to;
                if (!everyGroup)
                    return;
                break;
            }
        }
    }
}

// Takes out the first match, ignoring case, and stops there.
void TdlgGroups::removeName(const QString &name)
{
    for (TNameGroup &group : *GrpLst) {
        for (qsizetype i = 0; i < group.Names.size(); ++i) {
            if (group.Names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                group.Names.removeAt(i);
                return;
            }
        }
    }
}

void TdlgGroups::mipAddColumnClick()
{
    TNameList *list = focusedList();
    // Focus on the right list means the right group; anything else means the left one.
    AddItem(list == lstDst ? cbDst->currentText() : cbSrc->currentText());
}

void TdlgGroups::AddItem(const QString &group)
{
    StoreLists();
    QString name;
    QString into = group;
    QStringList groups;
    for (int i = 0; i < cbSrc->count(); ++i)
        groups.append(cbSrc->itemText(i));
    if (!EditEntityName(this, name, into, nullptr, &groups, cRef + QStringLiteral(" Name"),
                        QStringLiteral("Add") + aRef))
        return;
    // A group field left blank falls back to the group offered.
    if (into.isEmpty())
        into = group;
    if (IsReservedColumnName(name)) {
        WarnUser(QStringLiteral("Warning"), QLatin1Char('"') + name + QStringLiteral("\" is reserved."));
        return;
    }
    // Changes covers the names of all groups, so a name used in another group is refused too.
    if (Changes.IndexOfName(name) >= 0) {
        WarnUser(QStringLiteral("Duplicate Warning"), QStringLiteral("The %1 \"%2\" is already in use.").arg(cRef, name));
        return;
    }
    Changes.Add(TItemInfo(name, eaAdd));
    // An unknown group name creates the group with this name as its first member.
    if (const int index = groupIndex(into); index >= 0)
        (*GrpLst)[size_t(index)].Names.append(name);
    else
        GrpLst->push_back(TNameGroup{into, QStringList{name}, QString()});
    RefreshLists(into);
}

void TdlgGroups::mipRenameColumnClick()
{
    TNameList *list = focusedList();
    if (!list || !list->currentItem())
        return;
    RenameItem(list->currentItem()->text());
}

void TdlgGroups::RenameItem(const QString &old)
{
    StoreLists();
    QString name = old;
    QString group;
    if (!EditEntityName(this, name, group, nullptr, nullptr, cRef + QStringLiteral(" Name"),
                        QStringLiteral("Rename") + aRef))
        return;
    if (IsReservedColumnName(name)) {
        WarnUser(QStringLiteral("Warning"), QLatin1Char('"') + name + QStringLiteral("\" is a reserved name."));
        return;
    }
    const int item = Changes.IndexOfName(old);
    const int other = Changes.IndexOfName(name);
    // Finding the entry itself is no duplicate, so a name may be confirmed or respelled in place.
    if (other >= 0 && other != item) {
        WarnUser(QStringLiteral("Duplicate Warning"), QStringLiteral("The %1 \"%2\" is already in use.").arg(cRef, name));
        return;
    }
    if (item < 0)
        return;
    // Read before Edit changes, because the groups still hold this spelling and replaceName
    // searches for it.
    const QString current = Changes[item].CurrName();
    Changes[item].SetActn(eaEdit);
    Changes[item].Edit = name;
    replaceName(current, name, false);
    RefreshLists(QString());
}

void TdlgGroups::mipDeleteColumnClick()
{
    TNameList *list = focusedList();
    DeleteItem(list && list->currentItem() ? list->currentItem()->text() : QString());
}

void TdlgGroups::DeleteItem(const QString &old)
{
    StoreLists();
    QString name = old;
    QString group;
    // The names of all groups are offered, so the one deleted can differ from the one selected.
    QStringList names;
    for (const TNameGroup &g : *GrpLst)
        names.append(g.Names);
    if (!EditEntityName(this, name, group, &names, nullptr, cRef + QStringLiteral(" Name"),
                        QStringLiteral("Delete") + aRef))
        return;
    if (AskUser(TMsgDlgType::mtWarning, QStringLiteral("Deletion Warning"),
             QStringLiteral("Delete the %1 \"%2\"?").arg(cRef, name), mbOKCancel) != mrOk)
        return;
    if (const int item = Changes.IndexOfName(name); item >= 0) {
        // A name added in this dialog is unknown to the data set, so its entry is dropped. Others
        // keep an entry marked eaDelete for the apply step.
        if (Changes[item].Actn == eaAdd)
            Changes.Delete(item);
        else
            Changes[item].SetActn(eaDelete);
    }
    removeName(name);
    RefreshLists(QString());
}

void TdlgGroups::ChangeCase(const std::function<QString(const QString &)> &convert)
{
    TNameList *list = focusedList();
    if (!list)
        return;
    StoreLists();
    // The lists are rebuilt after the loop, since RefreshLists deletes the items being walked.
    for (QListWidgetItem *selected : list->selectedItems()) {
        const int item = Changes.IndexOfName(selected->text());
        if (item < 0)
            continue;
        const QString current = Changes[item].CurrName();
        Changes[item].SetActn(eaEdit);
        Changes[item].Edit = convert(current);
        replaceName(current, Changes[item].Edit, true);
    }
    RefreshLists(QString());
}

// ---- Groups ----

void TdlgGroups::mipAddGroupClick()
{
    StoreLists();
    QString name;
    QString group;
    if (!EditEntityName(this, name, group, nullptr, nullptr, QStringLiteral("Group Name"),
                        QStringLiteral("Add a Group")))
        return;
    if (groupIndex(name) >= 0) {
        WarnUser(QStringLiteral("Duplicate Warning"), QStringLiteral("The Group \"%1\" already exists.").arg(name));
        return;
    }
    GrpLst->push_back(TNameGroup{name, QStringList(), QString()});
    // The new group is shown on the right, ready to take names, unless it is the first one.
    RefreshLists(name);
}

void TdlgGroups::mipRenameGroupClick()
{
    TGroupCombo *box = focusedCombo();
    // Without focus on a box, renaming takes the left group; mipDeleteGroupClick takes the right
    // one.
    RenameGroup(box ? box->currentText() : cbSrc->currentText());
}

void TdlgGroups::RenameGroup(const QString &old)
{
    StoreLists();
    QString name = old;
    QString group;
    if (!EditEntityName(this, name, group, nullptr, nullptr, QStringLiteral("New Name"),
                        QStringLiteral("Rename a Group")))
        return;
    const int index = groupIndex(old);
    // The comparison with old respects case, so "logs" can become "Logs": groupIndex then finds
    // the same group, and the duplicate test below lets it pass.
    if (name == old || index < 0)
        return;
    const int other = groupIndex(name);
    if (other >= 0 && other != index) {
        AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("The group '%1' aready exists.").arg(name), mbOK);
        return;
    }
    (*GrpLst)[size_t(index)].Name = name;
    RefreshLists(QString());
}

void TdlgGroups::mipDeleteGroupClick()
{
    TGroupCombo *box = focusedCombo();
    DeleteGroup(box ? box->currentText() : cbDst->currentText());
}

void TdlgGroups::DeleteGroup(const QString &old)
{
    StoreLists();
    QString name = old;
    QString group;
    QStringList groups;
    for (const TNameGroup &g : *GrpLst)
        groups.append(g.Name);
    if (!EditEntityName(this, name, group, &groups, nullptr, QStringLiteral("Group Name"),
                        QStringLiteral("Delete a Group")))
        return;
    const int index = groupIndex(name);
    if (index < 0)
        return;
    // A reference into GrpLst, valid until the erase below; the members have to be marked before
    // that.
    const TNameGroup &doomed = (*GrpLst)[size_t(index)];
    const int count = int(doomed.Names.size());
    QString question;
    if (count == 1)
        question = QStringLiteral("The Group \"%1\" contains 1 %2!  Are you sure you want to delete the %2 also?")
                       .arg(doomed.Name, cRef);
    else if (count > 1)
        question = QStringLiteral("The Group \"%1\" contains %2 %3s! Are you sure you want to delete all of them?")
                       .arg(doomed.Name)
                       .arg(count)
                       .arg(cRef);
    // An empty group goes without a question.
    if (!question.isEmpty() &&
        AskUser(TMsgDlgType::mtWarning, QStringLiteral("Deletion Warning"), question, mbOKCancel) != mrOk)
        return;
    for (const QString &member : doomed.Names) {
        if (const int item = Changes.IndexOfName(member); item >= 0)
            Changes[item].SetActn(eaDelete);
    }
    GrpLst->erase(GrpLst->begin() + index);
    RefreshLists(QString());
}

void TdlgGroups::btnOkClick()
{
    // Moves made since the last store exist just in the lists.
    StoreLists();
    accept();
}

// ---- Applying ----

namespace {

// The Choices dialog over the kind's pages; the changes applied to the data set
// and the pages rebuilt where they stood.
void editGroups(TDataEditorFrm &editor, TWRData kind, int page)
{
    TDataEditorModel &model = editor.Model();
    // Text still in an open cell editor has to reach the data before the names are collected and
    // the pages rebuilt.
    editor.SaveEditor();
    int active = -1;
    // A local copy: Cancel drops the dialog's edits with it, and the data set is untouched.
    TNameGroups groups = CollectNameGroups(model, kind, page, active);
    TdlgGroups dialog(DialogOwner(editor));
    dialog.SetWrType(kind);
    dialog.Initialize(&groups, active);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        if (EditKinds.Contains(kind))
            ApplyEntityChanges(*model.WrData, kind, dialog.Changes, groups);
        else
            ApplyColumnChanges(*model.WrData, kind, dialog.Changes, groups);
    } catch (const Exception &e) {
        AskUser(TMsgDlgType::mtError, QString(), e.Message(), mbOK);
        return;
    }
    if (!EditKinds.Contains(kind)) {
        // Renamed columns are renamed tables: their units go with them.
        std::vector<std::pair<QString, QString>> renames;
        for (int i = 0; i < dialog.Changes.Count(); ++i) {
            if (dialog.Changes[i].Actn == eaEdit)
                renames.emplace_back(dialog.Changes[i].Name, dialog.Changes[i].CurrName());
        }
        model.RenameCurveUnits(renames);
    }
    // ActiveGrp was fixed in Initialize and is an index; groups may have been deleted since, so it
    // is checked before use. What comes out is the name now at that place.
    const QString activeName = dialog.ActiveGrp < int(groups.size()) ? groups[size_t(dialog.ActiveGrp)].Name : QString();
    const int shown = ReloadKindPages(model, kind, groups, activeName);
    if (shown >= 0)
        ShowDataPage(editor, shown);
    editor.UpdateCommands();
    editor.update();
}

} // namespace

void cmdEditColumnsExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    if (page < 0)
        return;
    // wrPercentage has its own editor; kinds outside GroupedKinds are left alone.
    if (kind == wrPercentage)
        EditPercentColumns(editor);
    else if (GroupedKinds.Contains(kind))
        editGroups(editor, kind, page);
}

void cmdEditTextNamesExecute(TDataEditorFrm &editor)
{
    TWRData kind;
    const int page = ActivePageIndex(editor, kind);
    // The page is tested first, so kind is not read when no page is active.
    if (page >= 0 && EditKinds.Contains(kind))
        editGroups(editor, kind, page);
}

} // namespace wm
