// The pattern library (*.DnPat): every pattern is read, and the first few are
// drawn as fills, which is where their figures' numbers are used.
#include "fuzz_support.h"

#include "platform/canvas.h"
#include "resources/pattern_list.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TPatternList library;
    library.LoadFromFile(InputFile(input, QStringLiteral(".DnPat")), false);

    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    for (int number = 1; number < std::min(library.Count(), 5); ++number) {
        Pattern_Rec fill;
        fill.Number = number;
        fill.Size = 1.0 + number;
        library.Draw_Pattern(canvas, fill, TRect{2, 2, 46, 46}, true, true, 96, 96);
    }
}

const THarness harness{"pattern_list", fuzzOne};

} // namespace
} // namespace wm::fuzz
