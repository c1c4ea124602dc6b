#pragma once
// The pixel rows of a raster file in the packed form the file stores, converted from
// the drawn image one row at a time so that no converted copy of a band is ever made.
#include <QImage>
#include <QRgb>
#include <QString>

#include <vector>

namespace wm {

// How a row of pixels is stored.
enum class TPixelKind : quint8 {
    Rgb24, // red, green, blue bytes
    Gray8, // one luminance byte (GreyLevel)
    Mono1, // one bit, most significant first: 0 black, 1 white (luminance 128 and above)
};

// The luminance of a colour as every grey and black and white form of the program
// has it (ToGray8, ThresholdToMono, the band writers).
inline int GreyLevel(int r, int g, int b) { return (r * 299 + g * 587 + b * 114 + 500) / 1000; }
inline int GreyLevel(QRgb c) { return GreyLevel(qRed(c), qGreen(c), qBlue(c)); }

// Bytes of one packed row of width pixels (no padding).
qint64 PackedRowBytes(TPixelKind kind, qint64 width);
// Colour components a pixel has (3 or 1) and bits each has (8 or 1).
int ComponentsOf(TPixelKind kind);
int BitsPerComponentOf(TPixelKind kind);
// "RGB", "grey" or "black and white", for messages.
QString KindName(TPixelKind kind);

// Empty when a band of bandWidth x bandRows pixels continues an image of width x height
// of which rowsDone rows are written, else the reason, for a message.
QString BandRowsProblem(int bandWidth, int bandRows, int width, int height, qint64 rowsDone);

class TPixelRows;
// BandRowsProblem, or why the band's rows could not be read (memory).
QString BandTakingProblem(const QImage &band, const TPixelRows &rows, int width, int height, qint64 rowsDone);

// Empty when all height rows are written, else the reason a file cannot end yet.
QString MissingRowsProblem(qint64 rowsDone, int height);

// The rows of one band in a kind. RGB32, ARGB32 (alpha dropped as
// QImage::convertToFormat(Format_RGB32) drops it), Grayscale8 for Gray8 and
// black-first Format_Mono for Mono1 are read in place; any other format is converted
// to RGB32 once, a copy the size of the band.
class TPixelRows {
public:
    TPixelRows(const QImage &band, TPixelKind kind);
    int Width() const { return source_.width(); }
    int Height() const { return source_.height(); }
    bool IsNull() const { return source_.isNull(); }
    // Writes row y, PackedRowBytes(kind, Width()) bytes, to out.
    void Pack(int y, uchar *out) const;

private:
    QImage source_;
    TPixelKind kind_;
    bool direct_ = false; // the rows are already packed in this kind
};

// One row at a time in the form a file stores: the kind of the rows, or 8-bit grey of
// only black and white for black and white in a file that holds no one-bit images (JPEG).
class TStoredRow {
public:
    void Reset(TPixelKind kind, bool monoAsGrey, int width);
    // Row y of rows, valid until the next call.
    const uchar *Pack(const TPixelRows &rows, int y);

private:
    bool monoAsGrey_ = false;
    int width_ = 0;
    std::vector<uchar> row_, packed_;
};

} // namespace wm
