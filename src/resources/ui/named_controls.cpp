/*
 * Builds buttons, menu actions and the closing row for dialogs, giving the buttons and actions
 * their object names.
 */
#include "resources/ui/named_controls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace wm {

QPushButton *NamedButton(QWidget *parent, const QString &caption, const QString &hint, const char *name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    // Qt makes push buttons in a dialog auto-default, which would let a focused one answer Enter.
    button->setAutoDefault(false);
    return button;
}

QAction *NamedAction(QMenu *menu, const QString &caption, const char *name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

// The row has no parent yet; the caller must add it to a layout.
QHBoxLayout *ClosingButtonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace wm
