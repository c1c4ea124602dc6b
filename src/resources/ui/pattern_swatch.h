#pragma once
// A fill drawn into a picture of its own, at the reference 96 pixels per inch, for
// the previews and cells of the pattern dialogs.
#include "foundation/dn_records.h"

#include <QImage>
#include <QSize>

namespace wm {

class TPatternList;

// The fill over the whole picture (white where nothing is drawn) with the given
// library, or the shared one when library is null; a library that cannot be had
// leaves the picture white.
QImage PatternSwatch(const Pattern_Rec &fill, QSize size, bool border, bool clip,
                     const TPatternList *library = nullptr);

} // namespace wm
