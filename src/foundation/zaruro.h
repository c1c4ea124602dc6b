#pragma once
#include "foundation/logger_inf.h"

#include <QString>

namespace wm {

class TZaruro;

// The program's one status window (created hidden, with the run's log at logPath
// and the error table at errorPath); the message routines act on it.
TZaruro *CreateStatusWindow(const QString &errorPath, const QString &logPath);
TZaruro *StatusWindow();
void FreeStatusWindow();

} // namespace wm
