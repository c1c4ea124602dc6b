#pragma once
// A BMP file written band by band from the top. BMP keeps its rows bottom-up, so the
// file is laid out in full at the start and every band goes to its own place.
#include "platform/band_file.h"
#include "platform/pixel_rows.h"

namespace wm {

class TBmpBandWriter {
public:
    // 24-bit colour, 8-bit grey (a palette of the 256 greys) or 1-bit black and white;
    // dpi is stored as dots per metre. An earlier file stays until Commit.
    bool Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi);
    // The next rows from the top, in any format TPixelRows reads; converted row by row.
    bool WriteBand(const QImage &band);
    // Gives the file its name; refused while rows are missing.
    bool Commit();
    void Abandon();
    const QString &Error() const { return file_.Error(); }

private:
    TBandFile file_;
    int width_ = 0, height_ = 0;
    TPixelKind kind_ = TPixelKind::Rgb24;
    qint64 stride_ = 0, pixelsAt_ = 0;
    qint64 rowsDone_ = 0;
};

} // namespace wm
