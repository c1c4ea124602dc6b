#include "platform/large_blocks.h"

#include <QCoreApplication>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace wm {

namespace {

// Growth of the resident memory that makes a job a large one.
constexpr long long kLargeJobBytes = 64LL << 20;

// The least resident memory since memory last went back, as the jobs found it.
long long gResidentBase = 0;
bool gBaseKnown = false;
bool gGiveBackPosted = false;
bool gProgramEnding = false;
int gGiveBacks = 0;

// Resident bytes of the process: one short read, no walk of the heaps.
long long residentBytes()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

void ReleaseLargeBlocksWhenFreed()
{
    // A fixed threshold also ends its growth.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    // Fixing it also fixes the trim threshold at 128 KiB, and then each thread's heap
    // gave back its top after nearly every band, only to fault it in and clear it again
    // for the next (1.1 GB a run of the 2,000 m job, a fifth of its CPU time). Twice
    // the mapping threshold keeps a band's worth while still giving back what a
    // picture or a page left behind.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    // One heap for every thread. A thread's heap of its own keeps its free top, up to the
    // threshold above, and malloc_trim gives back only the main heap's: the heaps of the
    // drawing threads kept up to 8 MiB each, rising from job to job as each top met a higher
    // mark (twenty PDF exports of one log: 108 to 122 MB resident once trimmed, the blocks in
    // use flat). The workers' small blocks come from their own caches; the drawing's larger
    // ones are few a band.
    mallopt(M_ARENA_MAX, 1);
}

void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    gResidentBase = residentBytes();
    gBaseKnown = true;
    ++gGiveBacks;
}

void JobBegins()
{
    const long long resident = residentBytes();
    if (!gBaseKnown || resident < gResidentBase)
        gResidentBase = resident;
    gBaseKnown = true;
}

void JobEnded()
{
    if (!gProgramEnding && residentBytes() - gResidentBase >= kLargeJobBytes)
        GiveBackFreedMemory();
}

void GiveBackWhenClosed()
{
    if (gProgramEnding || gGiveBackPosted || !QCoreApplication::instance())
        return;
    gGiveBackPosted = true;
    // Job gate: giving freed memory back starts no work and touches no page.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        gGiveBackPosted = false;
        if (!gProgramEnding)
            GiveBackFreedMemory();
    });
}

void SetProgramEnding(bool ending) { gProgramEnding = ending; }

int GiveBackCountForTesting() { return gGiveBacks; }

} // namespace wm
