// Starts as the program does, makes a heap of small objects and tells whether it
// was started again, what the environment holds now and how much of the heap
// large pages back.
#include "platform/large_pages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int, char **argv)
{
    const bool again = wm::StartWithLargePageHeap(argv);
    std::vector<char *> objects;
    for (int i = 0; i < (1 << 20); ++i) { // 64 MiB in 64-byte pieces, each touched
        char *p = static_cast<char *>(std::malloc(48));
        p[0] = char(i);
        objects.push_back(p);
    }
    long hugeKb = 0;
    std::ifstream smaps("/proc/self/smaps_rollup");
    for (std::string line; std::getline(smaps, line);)
        if (line.rfind("AnonHugePages:", 0) == 0)
            hugeKb = std::atol(line.c_str() + 14);
    const char *now = std::getenv("GLIBC_TUNABLES");
    const char *marker = std::getenv("WELMORA_TUNABLES_WAS");
    std::printf("again %s\nnow %s\nmarker %s\n", again ? "yes" : "no", now ? now : "(unset)",
                marker ? marker : "(unset)");
    // Whether the system found large pages for it: told, not checked, as a
    // fragmented memory may have none to give.
    std::fprintf(stderr, "large pages %ld kB\n", hugeKb);
    for (char *p : objects)
        std::free(p);
    return 0;
}
