// libFuzzer's entry of the program fuzz_NAME of the fuzz build: its one harness,
// named when the program is built (WELMORA_FUZZ_HARNESS).
#include "fuzz_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
const wm::fuzz::TProgramHarness programHarness{WELMORA_FUZZ_HARNESS};
} // namespace

// AddressSanitizer keeps the call stack of every allocation for its reports, and
// its fast unwinding through the system's Qt, built without frame pointers, reads
// stray words as return addresses: nearly every stack is new, and a run of a
// million inputs grew by gigabytes. The fuzzing programs keep none (the report of
// a finding still shows where it happened; welmora_fuzz_replay of the normal
// build shows where the memory came from). ASAN_OPTIONS still decides.
extern "C" const char *__asan_default_options() { return "malloc_context_size=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const wm::fuzz::TFuzzOne harness = [] {
        const wm::fuzz::TFuzzOne found = wm::fuzz::FindHarness(WELMORA_FUZZ_HARNESS);
        if (!found) {
            std::fprintf(stderr, "fuzz: no harness named %s\n", WELMORA_FUZZ_HARNESS);
            std::abort();
        }
        return found;
    }();
    wm::fuzz::RunOne(harness, data, size);
    return 0;
}
