/*
 * Fills the registry in which the compiler looks up its builders, so it must run before the first
 * compilation: an item of an unregistered kind is left out without a message.
 */
#include "compile/compile_registrations.h"

#include "compile/compile_header_items.h"
#include "compile/compile_interval_columns.h"
#include "compile/compile_point_columns.h"
#include "compile/line_builders.h"
#include "compile/lithology_builders.h"
#include "compile/value_builders.h"
#include "compile/wr_registry.h"

namespace wm {

void RegisterCompileKinds()
{
    registerCompiledClasses();
    RegisterLithologyBuilders();
    RegisterValueBuilders();
    RegisterHeaderBuilders();
    RegisterLineBuilders();
    RegisterIntervalBuilders();
    RegisterPointBuilders();
}

} // namespace wm
