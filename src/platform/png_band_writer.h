#pragma once
// A PNG file written band by band from the top: bands deflated anywhere (DeflateBand,
// on any thread) are appended in order as IDAT data, so memory follows one band.
#include "platform/band_file.h"
#include "platform/row_deflate.h"

namespace wm {

class TPngBandWriter {
public:
    // Starts the file: signature, header and the resolution (dpi as dots per metre).
    // No pixels are written yet; an earlier file stays until Commit.
    bool Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi);
    // The next band, from the top; refused (and the save given up) when it does not
    // continue the image (BandProblem) or could not be encoded.
    bool WriteBand(const TEncodedBand &band);
    // Ends the file and gives it its name; refused while rows are missing.
    bool Commit();
    void Abandon();
    const QString &Error() const { return file_.Error(); }

private:
    bool writeChunk(const char type[4], const QByteArray &data);

    TBandFile file_;
    int width_ = 0, height_ = 0;
    TPixelKind kind_ = TPixelKind::Rgb24;
    qint64 rowsDone_ = 0;
    quint32 adler_ = 1;
};

} // namespace wm
