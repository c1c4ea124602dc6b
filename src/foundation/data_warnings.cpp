/*
 * Builds one text from a list of warnings, then sends it to the run log, a message box or both.
 * The log comes first because the user's setting suppresses only the box.
 */
#include "foundation/data_warnings.h"

#include "foundation/dna.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"

#include <algorithm>

namespace wm {

QString DataWarningsText(const QString &heading, const QStringList &items, const QString &closing)
{
    // A source damaged throughout is summed up rather than listed item by item.
    constexpr qsizetype kListed = 20;
    QStringList lines{heading};
    for (qsizetype i = 0; i < std::min(kListed, items.size()); ++i)
        lines << QStringLiteral("- ") + items[i];
    // With 23 items, 20 are listed and this line says "and 3 more"; exactly 20 items get no such
    // line.
    if (items.size() > kListed)
        lines << QStringLiteral("- and %1 more").arg(items.size() - kListed);
    QString text = lines.join(QStringLiteral("\r\n"));
    if (!closing.isEmpty())
        text += QStringLiteral("\r\n\r\n") + closing;
    return text;
}

void ShowDataWarnings(const QString &heading, const QStringList &items, const QString &closing, bool toRunLog)
{
    if (items.isEmpty())
        return;
    const QString text = DataWarningsText(heading, items, closing);
    if (toRunLog && StatusWindow())
        LogMessage(QStringLiteral("WARNING: ") + text);
    // Without DNA there is no setting to consult, so the box is shown.
    if (DNA && !DNA->ShowDataWarnings)
        return;
    AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK);
}

} // namespace wm
