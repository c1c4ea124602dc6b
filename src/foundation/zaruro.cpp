#include "foundation/zaruro.h"

namespace wm {

ILogger *Logger = nullptr;

// Placeholders until the status window lands.
TZaruro *CreateStatusWindow(const QString &, const QString &) { return nullptr; }
TZaruro *StatusWindow() { return nullptr; }
void FreeStatusWindow() {}

} // namespace wm
