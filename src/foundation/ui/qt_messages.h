#pragma once
#include "foundation/message_service.h"

namespace wm {

// Message boxes as Qt dialogs: the title as main instruction, the message below it,
// the dialog kind's standard caption and icon, the "Hide warnings." check box when
// offered.
class TQtMessages final : public IMessageService {
public:
    TMessageAnswer Show(const TMessageRequest &request) override;
    // A modal copy of the status window (zaruro_frm.cpp).
    int ShowMessageWindow(const TStatusWindowMessage &message) override;
    // QFileDialog (file_dialogs.cpp).
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) override;
    // QInputDialog (file_dialogs.cpp).
    TInputBoxAnswer ShowInputBox(const TInputBoxRequest &request) override;
};

} // namespace wm
