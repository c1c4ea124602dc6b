#pragma once
// The batch dialog as the main window's batch-file opener sees it: the dialog
// registers itself here, so a batch file opened in the window is shown in it.
#include <functional>

namespace wm {

class TBtc8List;

// Shows the batch dialog for a loaded batch list. Returns the one it replaces;
// without one a batch file opened in the window is read and nothing is shown.
using TBatchDialog = std::function<void(TBtc8List &list)>;
TBatchDialog RegisterBatchDialog(TBatchDialog dialog);
TBatchDialog BatchDialog();

} // namespace wm
