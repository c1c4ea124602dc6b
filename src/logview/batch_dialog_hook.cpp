#include "logview/batch_dialog_hook.h"

namespace wm {

namespace {

TBatchDialog &batchDialog()
{
    static TBatchDialog dialog;
    return dialog;
}

} // namespace

TBatchDialog RegisterBatchDialog(TBatchDialog dialog)
{
    TBatchDialog previous = std::move(batchDialog());
    batchDialog() = std::move(dialog);
    return previous;
}

TBatchDialog BatchDialog() { return batchDialog(); }

} // namespace wm
