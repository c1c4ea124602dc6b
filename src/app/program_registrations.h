#pragma once
// The class registrations of every layer, made once at start-up: the one place
// above all layers, shared by main() and the tests that drive the program as it
// is assembled.

namespace wm {

void RegisterProgramClasses();

} // namespace wm
