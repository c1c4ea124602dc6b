#pragma once
// Every text a compiled log draws, read from its pages as the outputs print
// them (a recording paint device keeps each text item with the clip it is
// drawn under) and held against the same log drawn on one page tall enough for
// all of it, with no break: a text of the body must be printed whole on some
// page, exactly once, or its column be named in the output's warning; a text
// of a header or footer is whole on its page. Labels written beside a depth
// (depth scales, curve scale lines, values, the total depth) may move within a
// line of their place; texts of the text columns go wherever their column
// pushes or carries them. Pieces of a continuous log join: a text cut where
// two pieces meet counts once, whole. The view's road and the page exports'
// road print the same.
#include "foundation/message_service.h"
#include "logview/log_page_renderer.h"

#include <QString>

#include <string>

namespace wm::test {

// The texts of the messages shown since the given counts of requests and
// message windows.
QString MessagesSince(const TScriptedMessages &messages, qsizetype seen, qsizetype windows);

// What the printed texts of the renderer's log at a resolution break, one
// line each (empty when none), given what the warnings shown for that output
// said. The renderer's pages are made again for the one-page drawing and back.
std::string CheckPrintedTexts(TLogPageRenderer &renderer, int dpi, const QString &warnings);

} // namespace wm::test
