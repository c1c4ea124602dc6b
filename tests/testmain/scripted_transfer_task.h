#pragma once
// The "Transfer to Terrafold" task question answered by a script: Ok at once, or
// with an adjustment through the options first, or Cancel. Header-only: the test
// binaries that use it link the project-database library.
#include "projectdb/transfer_options.h"

#include <functional>
#include <memory>

namespace wm::test {

class TScriptedTask final : public ITransferTaskQuestion {
public:
    TScriptedTask(std::function<void(TTransferOptions &)> adjust, bool cancel)
        : fAdjust(std::move(adjust)), fCancel(cancel)
    {
    }
    TTransferTaskAnswer Ask(bool) override
    {
        if (fCancel)
            return {TTransferTaskOutcome::Cancel};
        if (fAdjust && !fShown)
            return {TTransferTaskOutcome::Options};
        return {TTransferTaskOutcome::Ok};
    }
    void ShowOptions(TTransferOptions &options) override
    {
        fShown = true;
        // The form fills its controls when it opens.
        if (options.FirstTime)
            options.InitializeOptions();
        fAdjust(options);
    }

private:
    std::function<void(TTransferOptions &)> fAdjust;
    bool fCancel = false;
    bool fShown = false;
};

// Every transfer of the scope is answered by a TScriptedTask with adjust.
class ScopedScriptedTransfer {
public:
    explicit ScopedScriptedTransfer(std::function<void(TTransferOptions &)> adjust = {}, bool cancel = false)
    {
        RegisterTransferTaskQuestion(
            [adjust, cancel] { return std::make_unique<TScriptedTask>(adjust, cancel); });
    }
    ~ScopedScriptedTransfer() { RegisterTransferTaskQuestion({}); }
    ScopedScriptedTransfer(const ScopedScriptedTransfer &) = delete;
    ScopedScriptedTransfer &operator=(const ScopedScriptedTransfer &) = delete;
};

} // namespace wm::test
