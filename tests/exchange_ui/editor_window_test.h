#pragma once
// A real main window with the data editor and every format's import and export
// entries registered, for the tests that run them as an editor page does.
#include "editor_window_fixture.h"
#include "exchange/common/ui/exchange_registration.h"
#include "test_support.h"

namespace wm::test {

class EditorWindowTest : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        RegisterExchangeDialogs();
    }

    ScopedScriptedMessages messages;
};

} // namespace wm::test
