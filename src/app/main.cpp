// The program's entry: the class registrations of all layers, then the main
// block does the rest.
#include "app/main_block.h"
#include "app/program_registrations.h"

int main(int argc, char **argv) { return wm::RunMainBlock(argc, argv, wm::RegisterProgramClasses); }
