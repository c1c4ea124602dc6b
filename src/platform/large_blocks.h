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

} // namespace wm
