#include "foundation/ui/history_menu.h"

#include "foundation/dn_text.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace wm {

namespace {

void fillMenu(THistoryList &list, QMenu *parent)
{
    // Deleted later, not at once: a rebuild may be asked for by the click handler of
    // one of these very entries.
    const QList<QAction *> old = parent->actions();
    for (QAction *action : old) {
        parent->removeAction(action);
        if (action->parent() == parent && action->associatedObjects().isEmpty())
            action->deleteLater();
    }
    list.Load(true);
    const THistoryList::TNotifyEvent handler = list.OnClick();
    for (int i = 0; i < list.Count(); ++i) {
        // A "&" in a file name is text, not a mnemonic.
        const QString name = ExtractFileName(list.Strings(i)).replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(QStringLiteral("&%1. %2").arg(i + 1).arg(name), parent);
        action->setData(i);
        action->setEnabled(true);
        action->setVisible(true);
        if (handler)
            QObject::connect(action, &QAction::triggered, action, [handler, action] { handler(action); });
        parent->addAction(action);
    }
}

} // namespace

void BuildMenu(THistoryList &list, QMenu *parent)
{
    if (!parent)
        return;
    fillMenu(list, parent);
    parent->menuAction()->setEnabled(list.Count() > 0);
}

void BuildElMenu(THistoryList &list, QMenu *parent)
{
    if (!parent)
        return;
    fillMenu(list, parent);
    if (list.Count() == 0)
        return;
    parent->menuAction()->setEnabled(true);
    const QList<QObject *> holders = parent->menuAction()->associatedObjects();
    for (QObject *holder : holders)
        if (auto *menu = qobject_cast<QMenu *>(holder))
            menu->menuAction()->setEnabled(true);
}

} // namespace wm
