#pragma once
// A PDF file of raster pages: every page is one image at the image's own resolution,
// so the page measures the image's physical size. Written through TPdfPageWriter.
#include <QImage>
#include <QString>

#include <functional>

namespace wm {

class TPdfPageWriter;

class TPdfGraphic {
public:
    // Gives the image of page k (1-based). freeIt tells whether the image was made for
    // this call; the writer drops its copy of every page once the page is stored either way.
    using TPageSource = std::function<QImage(int k, bool &freeIt)>;

    // Writes pageCount pages, asking the source for each in order. The file is written
    // through a temporary file renamed on success: an exception thrown by the source
    // propagates and, like any failure, leaves an earlier file at fileName untouched.
    // False with Error on an I/O failure, a page the source could not make, or no pages.
    bool MultiSaveToFile(const QString &fileName, int pageCount, const TPageSource &source);

    // The one-page form: the image to store, then the file to store it in.
    void Assign(const QImage &image);
    bool SaveToFile(const QString &fileName);

    QString Error;

private:
    QImage fImage;
};

// Stores image as the writer's next page, band by band: 1-bit black and white when it
// is black-first Format_Mono, 8-bit grey when every pixel is grey, else RGB; pixels
// with alpha are shown over white as a reader would show them on the page.
bool WritePdfImagePage(TPdfPageWriter &writer, const QImage &image);

} // namespace wm
