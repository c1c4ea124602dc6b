#pragma once
// Installs a dialog runner for the lifetime of the object and puts the one before
// back afterwards. Works with every entry whose setter has the shape
// std::shared_ptr<R> Set...Runner(std::shared_ptr<R>) and returns the one replaced.
#include <memory>
#include <utility>

namespace wm::test {

template <class TRunner>
class ScopedRunner {
public:
    using TSetter = std::shared_ptr<TRunner> (*)(std::shared_ptr<TRunner>);
    ScopedRunner(TSetter set, std::shared_ptr<TRunner> runner) : set_(set), saved_(set(std::move(runner))) {}
    ~ScopedRunner() { set_(std::move(saved_)); }
    ScopedRunner(const ScopedRunner &) = delete;
    ScopedRunner &operator=(const ScopedRunner &) = delete;

private:
    TSetter set_;
    std::shared_ptr<TRunner> saved_;
};

} // namespace wm::test
