#pragma once
// The answer of a dialog entry whose window may not be part of this build, and the
// slot that holds the replaceable runner behind such an entry.
//
// An entry answers NoDialog while nothing stands behind it, so its caller can fall
// back (a grid cell opens its in-place editor instead); tests install runners that
// answer without a window.
#include <memory>
#include <utility>

namespace wm {

class TDialogAnswer {
public:
    enum TKind { NoDialog, Cancelled, Accepted };

    constexpr TDialogAnswer(TKind kind = NoDialog) : fKind(kind) {}
    static constexpr TDialogAnswer From(bool accepted) { return accepted ? Accepted : Cancelled; }

    constexpr TKind Kind() const { return fKind; }
    constexpr bool IsNoDialog() const { return fKind == NoDialog; }
    constexpr bool IsAccepted() const { return fKind == Accepted; }
    // True exactly for OK, as the Boolean entries of these dialogs answer.
    constexpr explicit operator bool() const { return fKind == Accepted; }
    constexpr bool operator==(const TDialogAnswer &) const = default;

private:
    TKind fKind;
};

// Holds the runner of one dialog entry, one slot per runner interface and default;
// TDefault answers while none is installed.
template <class TRunner, class TDefault>
class TRunnerSlot {
public:
    static TRunner &Get() { return *held(); }
    // Installs a runner and returns the one it replaces; nullptr restores the default.
    static std::shared_ptr<TRunner> Set(std::shared_ptr<TRunner> runner)
    {
        std::shared_ptr<TRunner> previous = std::move(held());
        held() = runner ? std::move(runner) : std::make_shared<TDefault>();
        return previous;
    }

private:
    static std::shared_ptr<TRunner> &held()
    {
        static std::shared_ptr<TRunner> runner = std::make_shared<TDefault>();
        return runner;
    }
};

} // namespace wm
