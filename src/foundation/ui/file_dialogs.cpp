#include "foundation/ui/qt_messages.h"

namespace wm {

// Placeholder until the file dialogs land.
TFileDialogAnswer TQtMessages::ShowFileDialog(const TFileDialogRequest &) { return {}; }

} // namespace wm
