#include "foundation/ordered_run.h"

#include <QThread>

#include <algorithm>
#include <atomic>

namespace wm {

namespace {

std::atomic<int> &chosenThreads()
{
    static std::atomic<int> count{0};
    return count;
}

} // namespace

void SetRenderThreads(int count) { chosenThreads().store(std::max(count, 0)); }

int RenderThreads()
{
    const int chosen = chosenThreads().load();
    if (chosen > 0)
        return chosen;
    // A run can be held to fewer cores from outside, as a batch on a shared machine may need.
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("WELMORA_RENDER_THREADS", &ok);
    if (ok && asked > 0)
        return std::min(asked, 64);
    // More workers than this only add bands waiting in memory.
    return std::clamp(QThread::idealThreadCount(), 1, 32);
}

} // namespace wm
