#pragma once
#include "foundation/message_service.h"

namespace wm {

// Message boxes as Qt dialogs: the title as main instruction, the message below it,
// the dialog kind's standard caption and icon, the "Hide warnings." check box when
// offered.
class TQtMessages final : public IMessageService {
public:
    TMessageAnswer Show(const TMessageRequest &request) override;
};

} // namespace wm
