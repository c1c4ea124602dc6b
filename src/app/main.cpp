// The program's entry: the class registrations of all layers, then the main
// block does the rest.
#include "app/main_block.h"
#include "app/program_registrations.h"
#include "platform/large_pages.h"

int main(int argc, char **argv)
{
    wm::StartWithLargePageHeap(argv);
    return wm::RunMainBlock(argc, argv, wm::RegisterProgramClasses);
}
