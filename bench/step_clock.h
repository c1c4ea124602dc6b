#pragma once
// The wall and CPU time of one step of a benchmark, and the peak resident memory
// it reached (peak_memory.h). On a busy machine the wall time also counts the
// other programs' turns; the CPU time is the step's own.
#include "peak_memory.h"

#include <malloc.h>
#include <time.h>

#include <chrono>
#include <functional>

namespace wm::bench {

// CPU seconds of the process so far.
inline double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What one step took.
struct TStepFigures {
    double WallS = 0;
    double CpuS = 0;
    // The peak resident memory during the step above the base given, in MB
    // (10^6 bytes), and the resident memory after it likewise, once what was
    // freed has gone back to the system (malloc_trim): what the step's results
    // hold.
    double PeakMB = 0;
    double AfterMB = 0;
};

// Runs step with the peak reset before it; memory is counted above baseKb.
inline TStepFigures TimeStep(long baseKb, const std::function<void()> &step)
{
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    const double startCpu = CpuSeconds();
    step();
    TStepFigures f;
    f.CpuS = CpuSeconds() - startCpu;
    f.WallS = SecondsSince(start);
    f.PeakMB = double(StatusKb("VmHWM") - baseKb) * 1024.0 / 1e6;
    malloc_trim(0);
    f.AfterMB = double(StatusKb("VmRSS") - baseKb) * 1024.0 / 1e6;
    return f;
}

} // namespace wm::bench
