#pragma once
// A scope that puts the data editor's import and export entries back as they were.
#include "dataeditor/ui/editor_commands.h"

#include <vector>

namespace wm::test {

// The data editor's import and export entries as they were, put back when it goes.
class ScopedExchangeEntries {
public:
    ScopedExchangeEntries() : fSaved(ExchangeEntries()) {}
    ~ScopedExchangeEntries()
    {
        for (const TExchangeEntry &entry : ExchangeEntries())
            UnregisterExchangeEntry(entry.Name);
        for (const TExchangeEntry &entry : fSaved)
            RegisterExchangeEntry(entry);
    }
    ScopedExchangeEntries(const ScopedExchangeEntries &) = delete;
    ScopedExchangeEntries &operator=(const ScopedExchangeEntries &) = delete;

private:
    std::vector<TExchangeEntry> fSaved;
};

} // namespace wm::test
