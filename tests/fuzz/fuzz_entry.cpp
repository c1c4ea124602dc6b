// libFuzzer's entry of the program fuzz_NAME of the fuzz build: its one harness,
// named when the program is built (WELMORA_FUZZ_HARNESS).
#include "fuzz_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
