/*
 * Asks for an entity name and, where groups apply, a group, in a small dialog built in code.
 * EditEntityName makes the dialog, fills its boxes, runs it and copies the texts back only once it
 * is accepted. The OK button's handler stands in between: it refuses a bad name and leaves the
 * dialog open. While the user edits, an event filter turns typed text into an item of the name
 * box, so that browsing the list does not lose it. Two helpers for other dialogs of the editor
 * stand at the end.
 */
#include "dataeditor/ui/ent_name_dlg.h"

#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/data_editor_page_commands.h"
#include "foundation/message_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

// Hands the label and box back through the reference parameters and returns the panel, which the
// caller still has to add to a layout. NoInsert stops the box from adding typed text by itself on
// Enter; for the name box keepTypedName does that instead.
QWidget *row(QWidget *parent, const char *name, QLabel *&label, const QString &caption, QComboBox *&box,
             const char *boxName)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    label = new QLabel(caption, panel);
    label->setMinimumWidth(90);
    box = new QComboBox(panel);
    box->setObjectName(QString::fromLatin1(boxName));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(220);
    label->setBuddy(box);
    layout->addWidget(label);
    layout->addWidget(box, 1);
    return panel;
}

} // namespace

TdlgEntName::TdlgEntName(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgEntName"));
    setWindowTitle(QStringLiteral("Entity Name"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(0);
    pnlGroup = row(this, "pnlGroup", lblGroup, QStringLiteral("Group Name:"), cbGroup, "cbGroup");
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    pnlName = row(this, "pnlName", lblName, QStringLiteral("Entity Name:"), cbNameEd, "cbNameEd");
    lblName->setObjectName(QStringLiteral("lblName"));
    pnlButton = new QWidget(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    auto *buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), pnlButton);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButton);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlGroup);
    layout->addWidget(pnlName);
    layout->addWidget(pnlButton);
    // The dialog keeps to its size hint: the user cannot resize it, yet it follows when the group
    // panel is hidden or showEvent widens the boxes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOk, &QPushButton::clicked, this, &TdlgEntName::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A press on the arrow reaches the box and a press in the text reaches its inner line edit, so
    // both are watched. The line edits exist by now because row made the boxes editable.
    for (QComboBox *box : {cbGroup, cbNameEd}) {
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
}

// The comparison is exact, case included, so "sand" is added beside an existing "Sand". Empty text
// is never added.
void TdlgEntName::keepTypedName()
{
    const QString text = cbNameEd->currentText();
    if (!text.isEmpty() && cbNameEd->findText(text, Qt::MatchExactly) < 0) {
        cbNameEd->addItem(text);
        cbNameEd->setEditText(text);
    }
}

// Acts before the watched widget sees the event, so the typed text is already an item when a press
// opens the list. The event is not consumed; it goes on to the base class and then to its widget.
// Events of the group box count too, though only the name box gains items.
bool TdlgEntName::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        keepTypedName();
        break;
    case QEvent::KeyPress:
        // Down steps to another item and replaces the edit text; the typed name must be in the
        // list first for the user to step back to it.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down)
            keepTypedName();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TdlgEntName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Room for the longest text: the boxes widen to show the whole name or group.
    const auto wanted = [](QComboBox *box) {
        return box->fontMetrics().horizontalAdvance(box->currentText()) - box->width() + 60;
    };
    // A 300 pixel text in a 220 pixel box asks for 300 - 220 + 60 = 140 more, a 100 pixel text for
    // -60, which means no growth. The larger need widens both boxes alike, and a hidden group
    // panel counts as 0.
    const int grow = std::max(pnlGroup->isVisible() ? wanted(cbGroup) : 0, wanted(cbNameEd));
    if (grow > 0) {
        cbNameEd->setMinimumWidth(cbNameEd->width() + grow);
        cbGroup->setMinimumWidth(cbGroup->width() + grow);
    }
    // With the whole name selected, typing replaces it at once.
    cbNameEd->setFocus();
    cbNameEd->lineEdit()->selectAll();
}

// The only way to accept the dialog. The name is trimmed before the checks, so spaces alone count
// as blank, and "A:B" is refused for its colon. After a refusal the dialog stays open with the
// name selected for retyping; the group is not checked.
void TdlgEntName::btnOkClick()
{
    const QString name = cbNameEd->currentText().trimmed();
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("The %1 cannot be blank.");
    else if (name.contains(QLatin1Char(':')))
        problem = QStringLiteral("The %1 cannot have a colon in it.");
    if (problem.isEmpty()) {
        accept();
        return;
    }
    WarnUser(QString(), problem.arg(lblName->text()));
    cbNameEd->setFocus();
    cbNameEd->lineEdit()->selectAll();
}

// Without a group list the group box stays empty, so accepting then sets group to an empty text.
bool EditEntityName(QWidget *owner, QString &name, QString &group, const QStringList *names,
                    const QStringList *groups, const QString &label, const QString &title)
{
    TdlgEntName dialog(owner);
    // The title is used only together with a label; with an empty label the constructor's caption
    // and label stay.
    if (!label.isEmpty()) {
        dialog.setWindowTitle(title);
        dialog.lblName->setText(label + QLatin1Char(':'));
    }
    dialog.cbNameEd->clearEditText();
    if (groups) {
        dialog.cbGroup->clearEditText();
        dialog.cbGroup->addItems(*groups);
        // MatchFixedString ignores case: a given "clay" selects a listed "Clay", and accepting it
        // returns the list's spelling. A group the list lacks is added, so the search below finds
        // it.
        if (!group.isEmpty() && dialog.cbGroup->findText(group, Qt::MatchFixedString) < 0)
            dialog.cbGroup->addItem(group);
        // Filling an empty box selects its first item, so an empty group needs the index set back
        // to -1 or it would turn into the first group.
        dialog.cbGroup->setCurrentIndex(group.isEmpty() ? -1 : dialog.cbGroup->findText(group, Qt::MatchFixedString));
        if (dialog.cbGroup->currentIndex() < 0)
            dialog.cbGroup->clearEditText();
    } else {
        dialog.pnlGroup->hide();
    }
    if (names && !names->isEmpty()) {
        dialog.cbNameEd->addItems(*names);
    } else {
        dialog.cbNameEd->addItem(name);
        // A plain edit box: nothing to drop down.
        dialog.cbNameEd->setStyleSheet(
            QStringLiteral("QComboBox { border: 1px solid palette(mid); padding: 1px 2px; background: palette(base); }"
                           "QComboBox::drop-down { width: 0px; border: none; }"
                           "QComboBox::down-arrow { image: none; width: 0px; }"));
    }
    if (!name.isEmpty() && dialog.cbNameEd->findText(name, Qt::MatchExactly) < 0)
        dialog.cbNameEd->addItem(name);
    // The given name is an item by now unless it is empty. With the names "A" and "B" and an empty
    // name the search gives -1, and the box opens on "A".
    if (dialog.cbNameEd->count() > 0) {
        const int at = dialog.cbNameEd->findText(name, Qt::MatchExactly);
        dialog.cbNameEd->setCurrentIndex(at >= 0 ? at : 0);
    }
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // btnOkClick checked a trimmed copy, so the box may still hold outer spaces.
    name = dialog.cbNameEd->currentText().trimmed();
    group = dialog.cbGroup->currentText().trimmed();
    return true;
}

// The layout and the menu bar become children of the dialog and are deleted with it. Turning the
// native menu bar off keeps the bar inside the dialog on platforms that would move it to the top
// of the screen.
QVBoxLayout *DialogWithMenuBar(QDialog &dialog, const char *name, const QString &caption, QMenuBar *&menuBar)
{
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(caption);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *outer = new QVBoxLayout(&dialog);
    menuBar = new QMenuBar(&dialog);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    menuBar->setNativeMenuBar(false);
    outer->setMenuBar(menuBar);
    return outer;
}

// The result is never null: an editor without a parent is its own owner, even when it is not a
// window.
QWidget *DialogOwner(TDataEditorFrm &editor)
{
    if (editor.isWindow() || !editor.parentWidget())
        return &editor;
    return editor.parentWidget();
}

} // namespace wm
