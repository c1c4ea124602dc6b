#pragma once
// A PDF file of raster pages written as the pixels come: every page is one image filling
// a page of the image's physical size (pixels x 72 / dpi points, no margins), its stream
// the bands deflated by DeflateBand joined in order (FlateDecode with the PNG
// predictors), its length an object written after it. Memory follows one band.
#include "platform/band_file.h"
#include "platform/row_deflate.h"

#include <vector>

namespace wm {

class TPdfPageWriter {
public:
    // Starts the file; an earlier file stays until Commit.
    bool Open(const QString &fileName);
    // Starts the next page, of widthPx x heightPx pixels at dpi (or dpiX by dpiY), stored
    // as RGB, 8-bit grey or 1-bit black and white. A page that would measure less than
    // half a point either way is refused.
    bool BeginPage(int widthPx, int heightPx, int dpi, TPixelKind kind);
    bool BeginPage(int widthPx, int heightPx, int dpiX, int dpiY, TPixelKind kind);
    // The page's next band, from the top (see BandProblem).
    bool WriteImageBand(const TEncodedBand &band);
    // Ends the page; refused while rows are missing.
    bool EndPage();
    // Writes the page tree, the cross-reference table and the trailer and gives the
    // file its name; refused with no pages or a page not ended.
    bool Commit();
    void Abandon();
    // Gives the save up with Error = Cannot write file "<name>". <reason>; returns false.
    bool Fail(const QString &reason) { return file_.Fail(reason); }
    int PageCount() const { return int(pageObjects_.size()); }
    const QString &Error() const { return file_.Error(); }

private:
    int newObject();
    bool beginObject(int number);
    bool writeText(const QByteArray &text);

    TBandFile file_;
    std::vector<qint64> offsets_;    // of object k + 1, -1 until it is written
    std::vector<int> pageObjects_;
    bool inPage_ = false;
    int width_ = 0, height_ = 0;
    TPixelKind kind_ = TPixelKind::Rgb24;
    qint64 rowsDone_ = 0;
    quint32 adler_ = 1;
    qint64 streamStart_ = 0;
    int lengthObject_ = 0;
};

} // namespace wm
