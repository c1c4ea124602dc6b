/*
 * Small builders from which the tool dialogs are put together. ToolDialogLayout is the main one:
 * it takes a finished form, adds the button row and returns the buttons through its reference
 * arguments, so a dialog can connect to them only after this call.
 */
#include "dataeditor/ui/tool_dialog_parts.h"

#include "foundation/dn_help.h"
#include "foundation/message_service.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wm {

QSpinBox *DecimalsEdit(QWidget *parent, const char *name)
{
    auto *edit = Named(new QSpinBox(parent), name);
    edit->setRange(0, ToolMaxDecimals);
    return edit;
}

QLabel *BuddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Cancel is connected here but OK is not: the dialog connects it itself, either straight to accept
// or to a handler that checks first.
QHBoxLayout *ToolButtonRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, QPushButton **help)
{
    ok = Named(new QPushButton(QStringLiteral("OK"), dialog), "OKBtn");
    ok->setDefault(true);
    cancel = Named(new QPushButton(QStringLiteral("Cancel"), dialog), "CancelBtn");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    if (help) {
        *help = Named(new QPushButton(QStringLiteral("&Help"), dialog), "HelpBtn");
        row->addWidget(*help);
    }
    return row;
}

QVBoxLayout *ToolDialogLayout(QDialog *dialog, QLayout *form, QPushButton *&ok, QPushButton *&cancel,
                              QPushButton **help, const QString &helpTopic)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(ToolButtonRow(dialog, ok, cancel, help));
    // Ties the dialog to its size hint, so it also shrinks when a row is hidden later and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The topic is captured by value because the click comes long after the reference has gone.
    if (help && !helpTopic.isEmpty())
        QObject::connect(*help, &QPushButton::clicked, dialog, [helpTopic] { ShowHelpTopic(helpTopic); });
    return layout;
}

void AddLabelledRows(QGridLayout *form, QWidget *parent,
                     std::initializer_list<std::pair<const char *, QWidget *>> rows)
{
    int r = 0;
    for (const auto &[text, control] : rows) {
        form->addWidget(BuddyLabel(QString::fromLatin1(text), control, parent), r, 0);
        form->addWidget(control, r++, 1);
    }
}

void FocusAndSelect(QAbstractSpinBox *edit)
{
    edit->setFocus();
    edit->selectAll();
}

void ToolWarning(const QString &text) { AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK); }

// Null when no window of the program is active; the dialog then has no parent.
QWidget *ToolDialogOwner() { return QApplication::activeWindow(); }

} // namespace wm
