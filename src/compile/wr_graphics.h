#pragma once
// The drawing side of a compiled log in one include: the drawing context
// (wr_draw.h), selection handles (wr_handles.h), the base of every drawable
// object (wr_base.h) and the compiled log with its file (wr_base_list.h).
#include "compile/wr_base.h"
#include "compile/wr_base_list.h"
#include "compile/wr_draw.h"
#include "compile/wr_handles.h"
