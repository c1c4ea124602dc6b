#pragma once
// What an import or a read changed or left out of its source, said once when it
// has ended rather than value by value while it runs.
#include <QString>
#include <QStringList>

namespace wm {

// The heading, then at most 20 of the items as "- item" lines ("- and n more" for
// the rest), then the closing text after an empty line when there is one.
QString DataWarningsText(const QString &heading, const QStringList &items, const QString &closing = QString());

// That text in one warning box, unless there are no items or the user switched
// data warnings off. With toRunLog it also goes to the run log (whatever the
// setting), for a job that did not log the items as it met them.
void ShowDataWarnings(const QString &heading, const QStringList &items, const QString &closing = QString(),
                      bool toRunLog = false);

} // namespace wm
