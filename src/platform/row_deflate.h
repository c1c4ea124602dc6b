#pragma once
// Rows filtered as PNG filters them and deflated band by band, each band on its own, so
// that bands of one image can be compressed on several threads at once and joined in
// order into one zlib stream: a PNG's IDAT data or a PDF image stream with
// /FlateDecode and /DecodeParms << /Predictor 15 ... >>. The bytes depend only on the
// pixels, the kind, the level and where the bands start, never on threads or timing.
#include "platform/pixel_rows.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace wm {

// One band filtered and deflated: a raw deflate stream (no zlib header) that ends on a
// byte boundary with a sync flush, or with the final block for the last band.
struct TEncodedBand {
    QByteArray Deflated;
    quint32 Adler = 1;        // adler32 of the filtered bytes
    qint64 FilteredBytes = 0; // their count: Rows x (1 + packed row bytes)
    int Width = 0;
    int Rows = 0;
    TPixelKind Kind = TPixelKind::Rgb24;
    int Level = 6;            // the zlib level it was deflated at (named in the stream's header)
    bool Last = false;
    QString Error;            // why the band could not be encoded; empty when it was
    bool Ok() const { return Error.isEmpty(); }
};

// Filters and deflates every row of band in kind (see TPixelRows for the formats read).
// Each row gets the PNG filter (None, Sub or Up) whose bytes have the
// smallest sum of absolute values; a band's first row is None or Sub, so no band needs
// another. Pure and safe to call from any thread. zlibLevel 0..9.
TEncodedBand DeflateBand(const QImage &band, TPixelKind kind, int zlibLevel, bool lastBand);

// The two bytes that open a zlib stream of the given level.
QByteArray ZlibHeader(int zlibLevel);
// The adler32 of the bytes of a followed by those of b (lengthB of them).
quint32 CombineAdler(quint32 a, quint32 b, qint64 lengthB);
// The four big-endian bytes that close a zlib stream whose data had this adler32.
QByteArray ZlibTrailer(quint32 adler);

// The zlib level of the PNG effort option (0 low, 1 medium, 2 high, -1 default), the
// levels the whole-image writer uses for them.
int PngZlibLevel(int pngLevel);
// The zlib level of PDF image streams.
constexpr int PdfZlibLevel = 6;

// Checks that the bands given to a writer join into one image: each matches the width
// and kind, the rows never pass height and the last band is the one that ends the image.
// Counts the rows in rowsDone. Empty when the band fits, else the reason for a message.
QString BandProblem(const TEncodedBand &band, int width, int height, TPixelKind kind, qint64 &rowsDone);

} // namespace wm
