#pragma once
// A JPEG file written band by band from the top through libjpeg's scanlines, with the
// settings the whole-image encoder has always used (baseline, the quality asked for,
// the library's default chroma subsampling), so memory follows one band.
#include "platform/band_file.h"
#include "platform/pixel_rows.h"

#include <memory>

namespace wm {

class TJpegBandWriter {
public:
    TJpegBandWriter();
    ~TJpegBandWriter();
    TJpegBandWriter(const TJpegBandWriter &) = delete;
    TJpegBandWriter &operator=(const TJpegBandWriter &) = delete;

    // Colour as YCbCr, grey as one channel; black and white, which JPEG cannot hold, as
    // grey of only black and white. quality is clamped to 1..100; dpi is stored in the
    // JFIF header as dots per inch. An earlier file stays until Commit.
    bool Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi, int quality);
    // The next rows from the top, in any format TPixelRows reads; converted row by row.
    bool WriteBand(const QImage &band);
    // Ends the file and gives it its name; refused while rows are missing.
    bool Commit();
    void Abandon();
    const QString &Error() const { return file_.Error(); }

    struct TState;

private:
    bool libraryFailed(const QString &fallback);
    void close();

    TBandFile file_;
    std::unique_ptr<TState> state_;
    int width_ = 0, height_ = 0;
    TPixelKind kind_ = TPixelKind::Rgb24;
    TStoredRow row_;
    qint64 rowsDone_ = 0;
};

} // namespace wm
