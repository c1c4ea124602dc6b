#pragma once
// Memory of large blocks given back to the system when they are freed.
//
// The C library lets the threshold above which blocks are mapped apart grow to
// the size of any mapped block freed (up to 32 MiB), after which blocks of that
// size come from the heap of the thread that asks and stay there once freed. The
// drawing workers each decode pictures and draw bands of several MiB, so each
// worker's heap kept its own set and the peak grew with the number of workers
// (a log of 50 photographs: 525 MB on eight workers against 221 MB with a fixed
// threshold).
namespace wm {

// Blocks of 4 MiB and more are mapped apart and unmapped when freed; a heap gives
// back its free top once it passes 8 MiB. Called once, before any thread starts.
void ReleaseLargeBlocksWhenFreed();

// Gives back to the system the memory every heap holds free. Smaller blocks stay
// where they were freed, so a job that freed millions of them (a data set's row
// objects, a page's cells, the bands a render drew) left the memory they took
// resident, below blocks still in use: a session of imports, saves and exports
// grew by each job's peak. Called when a job the user waits for ends and when a
// page closes.
void GiveBackFreedMemory();

} // namespace wm
