#pragma once
// A TIFF file written band by band from the top through libtiff's strips, with every
// compression the export offers (TTiffCompression). JPEG holds grey for black and white.
#include "platform/band_file.h"
#include "platform/image_codec.h"
#include "platform/pixel_rows.h"


typedef struct tiff TIFF;

namespace wm {

class TTiffBandWriter {
public:
    TTiffBandWriter();
    ~TTiffBandWriter();
    TTiffBandWriter(const TTiffBandWriter &) = delete;
    TTiffBandWriter &operator=(const TTiffBandWriter &) = delete;

    // The fax compressions take Mono1 only (TiffCompressionProblem). The resolution is
    // dpi pixels per inch. An earlier file stays until Commit.
    bool Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi, TTiffCompression compression);
    // The next rows from the top, in any format TPixelRows reads; converted row by row.
    bool WriteBand(const QImage &band);
    // Ends the file and gives it its name; refused while rows are missing.
    bool Commit();
    void Abandon();
    const QString &Error() const { return file_.Error(); }

    // For libtiff's callbacks.
    struct TDevice {
        TBandFile *File = nullptr;
        qint64 Position = 0;
        QString LibraryMessage;
    };

private:
    bool libraryFailed(const QString &fallback);
    void close();

    TBandFile file_;
    TDevice device_;
    TIFF *tiff_ = nullptr;
    int width_ = 0, height_ = 0;
    TPixelKind kind_ = TPixelKind::Rgb24;
    bool monoAsGrey_ = false; // black and white stored as 8-bit grey (JPEG)
    TStoredRow row_;
    qint64 rowsDone_ = 0;
};

} // namespace wm
