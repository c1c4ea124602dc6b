#pragma once
// What a scripted message service showed: the texts of its message boxes and of
// its message windows (the status window's errors and warnings).
#include "foundation/message_service.h"

#include <QStringList>

namespace wm::test {

inline QStringList ShownTexts(const TScriptedMessages &messages)
{
    QStringList texts;
    for (const TMessageRequest &r : messages.Seen)
        texts << r.Text;
    for (const TStatusWindowMessage &w : messages.Windows)
        texts << w.MemoText.trimmed();
    return texts;
}

} // namespace wm::test
