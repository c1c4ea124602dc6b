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

// Blocks of 4 MiB and more are mapped apart and unmapped when freed; the heap gives
// back its free top once it passes 8 MiB; every thread takes its blocks from the
// one heap, the one whose free memory GiveBackFreedMemory gives back whole. Called
// once, before any thread starts.
void ReleaseLargeBlocksWhenFreed();

// Gives back to the system the memory every heap holds free. Smaller blocks stay
// where they were freed, so a job that freed millions of them (a data set's row
// objects, a page's cells, the bands a render drew) left the memory they took
// resident, below blocks still in use: a session of imports, saves and exports
// grew by each job's peak. It walks every free block of every heap and hands
// back their pages, which costs the more the larger the heaps (tens of
// milliseconds with large pages open, seconds for seven pages freed one by
// one): it runs where much was freed, not after every small job nor per page.
void GiveBackFreedMemory();

// A job the user waits for begins and ends (the outermost one): at its end
// memory goes back when the process holds a large job's worth (64 MB) more
// resident than at the job's beginning or than when memory last went back,
// whichever was less; after a small job it would cost more than it gives.
void JobBegins();
void JobEnded();

// A page was freed: memory goes back once the closing is over, when the event
// loop next gets to it, however many pages closed at once (a CloseAll, "No to
// All"); not once the program is ending.
void GiveBackWhenClosed();

// The program ends (its main window has closed) or runs again (a main window
// opens): while it ends, what it frees goes back with the process, and is not
// handed back piece by piece first.
void SetProgramEnding(bool ending);

// How often memory went back so far, for tests.
int GiveBackCountForTesting();

} // namespace wm
