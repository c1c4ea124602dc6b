#pragma once
#include <memory>
#include <utility>

namespace wm {

// One process-wide hook: a higher layer installs it at start-up, a test puts its
// own in and the old one back. Empty until installed. Tag keeps apart the slots
// of hooks that share a type; an incomplete struct named in the alias will do:
//     using TFooSlot = THookSlot<TFoo, struct TFooTag>;
template <class Hook, class Tag>
class THookSlot {
public:
    static Hook &Get()
    {
        // Ready on first use, whichever file asks first.
        static Hook hook;
        return hook;
    }
    // Installs hook and returns the one it replaces.
    static Hook Set(Hook hook) { return std::exchange(Get(), std::move(hook)); }
};

// What an installed factory makes; a Fallback (the headless answer) when none is
// installed or it makes nothing.
template <class Fallback, class Factory>
auto MakeOrFallback(const Factory &factory) -> decltype(factory())
{
    if (factory)
        if (auto made = factory())
            return made;
    return std::make_unique<Fallback>();
}

} // namespace wm
