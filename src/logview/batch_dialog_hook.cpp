/*
 * Keeps the batch dialog in one typed slot: registration sets it and hands back what Set returns;
 * BatchDialog reads it.
 */
#include "logview/batch_dialog_hook.h"

#include "platform/hook_slot.h"

namespace wm {

namespace {

using TBatchDialogSlot = THookSlot<TBatchDialog, struct TBatchDialogTag>;

} // namespace

TBatchDialog RegisterBatchDialog(TBatchDialog dialog) { return TBatchDialogSlot::Set(std::move(dialog)); }

TBatchDialog BatchDialog() { return TBatchDialogSlot::Get(); }

} // namespace wm
