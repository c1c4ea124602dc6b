// The compiled log (*.wrt8): the tagged stream of the header, its embedded
// libraries and every drawable object.
#include "fuzz_support.h"

#include "compile/wr_graphics.h"

#include <QBuffer>

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    QByteArray bytes = input;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TWRBaseList log;
    log.LoadFromStream(stream);
}
