// The symbol library (*.sym): every record is read, and the first few are drawn,
// which is where their segments' numbers are used.
#include "fuzz_support.h"

#include "platform/canvas.h"
#include "resources/symbol_list.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    TSymbolList library;
    library.LoadFromFile(InputFile(input, QStringLiteral(".sym")));

    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(painter);
    for (int index = 0; index < std::min(library.Count(), 4); ++index)
        library.DrawSymbol(canvas, TRect{2, 2, 46, 46}, index, 0, 1 + index % 2, index % 2 == 1, true, 96);
}

const THarness harness{"symbol_list", fuzzOne};

} // namespace
} // namespace wm::fuzz
