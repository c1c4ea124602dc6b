#pragma once
// Getting the design for a compile started in the window: the data editor's
// compile commands, and later the project tree's compile of selected files.
#include "design/compile_design.h"

namespace wm {

// The open vertical designer's item list, once its sections are scrolled back to
// their origin and its header and footer heights copied into the list; with no
// designer open, the settings' last design loaded into a list of its own. A
// design that failed to load or holds no item gives no design and the reason.
TCompileDesign DesignForCompile();

// Makes DesignForCompile the design source of every compile command.
void RegisterDesignForCompile();

} // namespace wm
