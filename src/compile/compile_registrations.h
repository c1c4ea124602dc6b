#pragma once

namespace wm {

// Registers every compiled record class and every column builder the compiler
// knows, in one call for the program, the benchmarks and the road tests.
void RegisterCompileKinds();

} // namespace wm
