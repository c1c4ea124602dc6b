/*
 * Streams a PDF to disk object by object, noting where each one starts, so the closing table needs
 * nothing read back. Calls run Open, then for each page BeginPage, WriteImageBand from the top
 * down and EndPage, then Commit. BeginPage writes a page as far as its open image stream, bands
 * append to that stream, and EndPage closes it and records its length. An object's number less one
 * indexes offsets_, which pages extend and Commit turns into the cross-reference table.
 */
#include "platform/pdf_page_writer.h"

#include <cmath>

namespace wm {
namespace {

// The catalog and the page tree come first in number and last in the file: the tree
// lists the pages, known only at the end.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
// The cross-reference table gives offsets in ten digits.
constexpr qint64 kMaxOffset = 9999999999LL;

QByteArray Number(qint64 value) { return QByteArray::number(value); }

// A length in points, without needless digits.
QByteArray Points(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0')) text.chop(1);
    // The dot stops the loop above before it eats whole digits: 100.0000 becomes "100." and then
    // 100, while 595.2000 becomes 595.2.
    if (text.endsWith('.')) text.chop(1);
    return text;
}

QByteArray Reference(int object) { return Number(object) + " 0 R"; }

} // namespace

bool TPdfPageWriter::Open(const QString &fileName)
{
    // Slots for the catalog and the page tree, so newObject hands out 3 first and no page takes
    // their numbers.
    offsets_.assign(2, -1);
    pageObjects_.clear();
    inPage_ = false;
    if (!file_.Open(fileName)) return false;
    // A comment of high bytes tells transfer programs the file is binary.
    return writeText(QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

int TPdfPageWriter::newObject()
{
    offsets_.push_back(-1);
    return int(offsets_.size());
}

bool TPdfPageWriter::beginObject(int number)
{
    // Noted before the header goes out, since the table must point at the object's first byte.
    offsets_[size_t(number - 1)] = file_.Size();
    return writeText(Number(number) + " 0 obj\n");
}

bool TPdfPageWriter::writeText(const QByteArray &text) { return file_.Write(text); }

bool TPdfPageWriter::BeginPage(int widthPx, int heightPx, int dpi, TPixelKind kind)
{
    return BeginPage(widthPx, heightPx, dpi, dpi, kind);
}

bool TPdfPageWriter::BeginPage(int widthPx, int heightPx, int dpiX, int dpiY, TPixelKind kind)
{
    if (!file_.IsOpen()) return false;
    const int page = PageCount() + (inPage_ ? 0 : 1);
    if (inPage_) return file_.Fail(QStringLiteral("Page %1 was not ended.").arg(page));
    if (widthPx <= 0 || heightPx <= 0 || dpiX <= 0 || dpiY <= 0)
        return file_.Fail(QStringLiteral("Page %1 has a size a PDF page cannot have.").arg(page));
    // 2480 x 3508 pixels at 300 dpi give 595.2 x 841.92 points. One pixel at 150 dpi gives 0.48,
    // which rounds to 0 and is refused.
    const double width = widthPx * 72.0 / dpiX, height = heightPx * 72.0 / dpiY;
    // Readers refuse pages of no size.
    if (std::lround(width) == 0 || std::lround(height) == 0)
        return file_.Fail(QStringLiteral("Page %1 is too small for a PDF page.").arg(page));

    const int pageObject = newObject(), content = newObject(), image = newObject();
    // The image dictionary needs this number now, though the length is known only after the last
    // band. The first page takes objects 3 to 6, the second 7 to 10.
    lengthObject_ = newObject();
    pageObjects_.push_back(pageObject);
    inPage_ = true;
    width_ = widthPx;
    height_ = heightPx;
    kind_ = kind;
    rowsDone_ = 0;
    adler_ = 1;

    const QByteArray w = Points(width), h = Points(height);
    const QByteArray drawing = "q\n" + w + " 0 0 " + h + " 0 0 cm\n/Im0 Do\nQ\n";
    const QByteArray colours = Number(ComponentsOf(kind)), bits = Number(BitsPerComponentOf(kind));
    const QByteArray columns = Number(widthPx);
    const bool written =
        beginObject(pageObject)
           && writeText("<< /Type /Page /Parent " + Reference(kPageTree) + " /MediaBox [0 0 " + w + ' ' + h
                        + "] /Resources << /XObject << /Im0 " + Reference(image) + " >> >> /Contents "
                        + Reference(content) + " >>\nendobj\n")
           && beginObject(content)
           && writeText("<< /Length " + Number(drawing.size()) + " >>\nstream\n" + drawing + "endstream\nendobj\n")
           && beginObject(image)
           && writeText("<< /Type /XObject /Subtype /Image /Width " + columns + " /Height " + Number(heightPx)
                        + " /ColorSpace " + (kind == TPixelKind::Rgb24 ? "/DeviceRGB" : "/DeviceGray")
                        + " /BitsPerComponent " + bits + " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors "
                        + colours + " /BitsPerComponent " + bits + " /Columns " + columns + " >> /Length "
                        + Reference(lengthObject_) + " >>\nstream\n");
    // Taken after the stream keyword and its line end, so that EndPage counts the stream's bytes
    // alone.
    streamStart_ = file_.Size();
    return written;
}

bool TPdfPageWriter::WriteImageBand(const TEncodedBand &band)
{
    if (!file_.IsOpen()) return false;
    if (!inPage_) return file_.Fail(QStringLiteral("Image rows came outside a page."));
    const bool first = rowsDone_ == 0;
    if (const QString problem = BandProblem(band, width_, height_, kind_, rowsDone_); !problem.isEmpty())
        return file_.Fail(QStringLiteral("Page %1: %2").arg(PageCount()).arg(problem));
    // Bands deflated apart form one zlib stream: one header before the first, one trailer after
    // the last, holding the checksum of all filtered bytes combined from the bands' own. A band
    // that is both first and last gets both.
    adler_ = CombineAdler(adler_, band.Adler, band.FilteredBytes);
    return (!first || writeText(ZlibHeader(band.Level))) && file_.Write(band.Deflated)
           && (!band.Last || writeText(ZlibTrailer(adler_)));
}

bool TPdfPageWriter::EndPage()
{
    if (!file_.IsOpen()) return false;
    if (!inPage_) return file_.Fail(QStringLiteral("A page was ended that was not begun."));
    if (const QString problem = MissingRowsProblem(rowsDone_, height_); !problem.isEmpty())
        return file_.Fail(QStringLiteral("Page %1: %2").arg(PageCount()).arg(problem));
    inPage_ = false;
    // Measured before the line end ahead of endstream, which is not part of the data.
    const qint64 length = file_.Size() - streamStart_;
    return writeText("\nendstream\nendobj\n") && beginObject(lengthObject_)
           && writeText(Number(length) + "\nendobj\n");
}

bool TPdfPageWriter::Commit()
{
    if (!file_.IsOpen()) return file_.Commit();
    if (inPage_) return file_.Fail(QStringLiteral("Page %1 was not ended.").arg(PageCount()));
    if (pageObjects_.empty()) return file_.Fail(QStringLiteral("There are no pages to write."));
    QByteArray kids;
    for (const int page : pageObjects_) kids += Reference(page) + ' ';
    if (!beginObject(kCatalog) || !writeText("<< /Type /Catalog /Pages " + Reference(kPageTree) + " >>\nendobj\n")
        || !beginObject(kPageTree)
        || !writeText("<< /Type /Pages /Kids [" + kids + "] /Count " + Number(PageCount()) + " >>\nendobj\n"))
        return false;
    const qint64 table = file_.Size();
    // Every object lies before the table, so this one check keeps all the offsets within ten
    // digits.
    if (table > kMaxOffset) return file_.Fail(QStringLiteral("The file is too large for a PDF."));
    // Object 0 heads the free list, hence the one added to the count: a one-page file of six
    // objects starts with "0 7". Each entry must be exactly 20 bytes, so the space before the line
    // end has to stay.
    QByteArray xref = "xref\n0 " + Number(qint64(offsets_.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : offsets_) xref += Number(offset).rightJustified(10, '0') + " 00000 n \n";
    xref += "trailer\n<< /Size " + Number(qint64(offsets_.size()) + 1) + " /Root " + Reference(kCatalog)
            + " >>\nstartxref\n" + Number(table) + "\n%%EOF\n";
    return writeText(xref) && file_.Commit();
}

void TPdfPageWriter::Abandon() { file_.Abandon(); }

} // namespace wm
