#include "foundation/ui/qt_messages.h"

namespace wm {

// Placeholder until the status window widget lands.
int TQtMessages::ShowMessageWindow(const TStatusWindowMessage &message) { return DefaultWindowAnswer(message); }

} // namespace wm
