/*
 * Encodes an image as TIFF through libtiff while the bytes themselves go to a TBandFile, by way of
 * client callbacks that share one TDevice. Open sets up the file, the libtiff handle and the tags,
 * WriteBand feeds packed rows from the top, and Commit writes the directory before the file is
 * committed. A non-null tiff_ marks a writer that takes rows; a failed band or a failed Commit
 * step closes it, so later bands are refused. Messages from libtiff wait in device_ until
 * libraryFailed makes them the file's error.
 */
#include "platform/tiff_band_writer.h"

#include <tiffio.h>

#include <QFile>

#include <cstdarg>
#include <cstdio>

namespace wm {
namespace {

using TDevice = TTiffBandWriter::TDevice;

// The handle is the &device_ that Open passed to TIFFClientOpenExt, so the cast holds for these
// callbacks only.
TDevice &DeviceOf(thandle_t handle) { return *static_cast<TDevice *>(handle); }

// The file is written only; libtiff reads nothing back of a new file it writes.
tmsize_t ReadNothing(thandle_t, void *, tmsize_t) { return -1; }

// Position moves on only after the write succeeded; -1 makes the libtiff call that asked for the
// write fail.
tmsize_t WriteBytes(thandle_t handle, void *data, tmsize_t size)
{
    TDevice &device = DeviceOf(handle);
    // Wraps libtiff's buffer without a copy, so bytes holds good only while that buffer does.
    const QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(data), qsizetype(size));
    if (!device.File->WriteAt(device.Position, bytes)) return -1;
    device.Position += size;
    return size;
}

// Moves the stored position and touches no file: from 100, SEEK_CUR with 20 gives 120. The offset
// type is unsigned, and the cast to qint64 turns a wrapped negative step back into one.
toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    TDevice &device = DeviceOf(handle);
    const qint64 base = whence == SEEK_CUR ? device.Position : whence == SEEK_END ? device.File->Size() : 0;
    device.Position = base + qint64(offset);
    return toff_t(device.Position);
}

// The file belongs to the writer, which commits or abandons it after libtiff is done.
int CloseNothing(thandle_t) { return 0; }

toff_t SizeOf(thandle_t handle) { return toff_t(DeviceOf(handle).File->Size()); }

// 0 tells libtiff that the file cannot be mapped.
int MapNothing(thandle_t, void **, toff_t *) { return 0; }

void UnmapNothing(thandle_t, void *, toff_t) {}

// A later message replaces an earlier one, and text past 511 bytes is cut off.
int KeepMessage(TIFF *, void *user, const char *module, const char *format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto *device = static_cast<TDevice *>(user);
    device->LibraryMessage = module && *module ? QStringLiteral("%1: %2").arg(QString::fromUtf8(module), QString::fromUtf8(text))
                                               : QString::fromUtf8(text);
    return 1; // handled: nothing reaches the library's global handler
}

int IgnoreWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

uint16_t CompressionTag(TTiffCompression compression)
{
    switch (compression) {
    case TTiffCompression::tcPackbits: return COMPRESSION_PACKBITS;
    case TTiffCompression::tcGroup3_1d:
    case TTiffCompression::tcGroup3_2d: return COMPRESSION_CCITTFAX3;
    case TTiffCompression::tcGroup4: return COMPRESSION_CCITTFAX4;
    case TTiffCompression::tcZLib: return COMPRESSION_ADOBE_DEFLATE;
    case TTiffCompression::tcJPEG: return COMPRESSION_JPEG;
    case TTiffCompression::tcLZW: return COMPRESSION_LZW;
    default: return COMPRESSION_NONE;
    }
}

// Beyond this the classic form's 32-bit offsets may not reach the end of the file.
constexpr qint64 kClassicTiffBytes = qint64(3) << 30;

} // namespace

TTiffBandWriter::TTiffBandWriter() = default;

TTiffBandWriter::~TTiffBandWriter() { close(); }

void TTiffBandWriter::close()
{
    // A strip still in memory is lost here, which is why Commit writes the directory first.
    if (tiff_) TIFFCleanup(tiff_); // frees without writing anything more
    tiff_ = nullptr;
}

// The message lives in device_, not in the handle, so it outlasts close().
bool TTiffBandWriter::libraryFailed(const QString &fallback)
{
    close();
    // A write the file refused has the file's own reason already.
    if (!file_.IsOpen()) return false;
    return file_.Fail(device_.LibraryMessage.isEmpty() ? fallback : device_.LibraryMessage);
}

bool TTiffBandWriter::Open(const QString &fileName, int width, int height, TPixelKind kind, int dpi,
                           TTiffCompression compression)
{
    close();
    width_ = width;
    height_ = height;
    kind_ = kind;
    rowsDone_ = 0;
    // libtiff keeps the address of device_, and device_ that of file_; the deleted copy operations
    // keep both in place.
    device_ = TDevice{&file_, 0, QString()};
    if (!file_.OpenImage(fileName, width, height)) return false;
    if (const QString problem = TiffCompressionProblem(compression, kind == TPixelKind::Mono1); !problem.isEmpty())
        return file_.Fail(problem);
    monoAsGrey_ = kind == TPixelKind::Mono1 && compression == TTiffCompression::tcJPEG;
    const TPixelKind stored = monoAsGrey_ ? TPixelKind::Gray8 : kind;

    // The handlers hang on this one handle, so other users of libtiff in the process keep theirs.
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepMessage, &device_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    // Judged by the uncompressed size, as the compressed one is not known yet: 30000 rows of
    // 120000 bytes make 3600000000, over 3221225472, so "w8" asks for BigTIFF.
    const bool big = PackedRowBytes(stored, width) * height > kClassicTiffBytes;
    const QByteArray name = QFile::encodeName(fileName);
    tiff_ = TIFFClientOpenExt(name.constData(), big ? "w8" : "w", &device_, ReadNothing, WriteBytes, Seek,
                              CloseNothing, SizeOf, MapNothing, UnmapNothing, options);
    TIFFOpenOptionsFree(options);
    if (!tiff_) return libraryFailed(QStringLiteral("The TIFF writer could not start."));

    const bool rgb = stored == TPixelKind::Rgb24;
    const uint16_t tag = CompressionTag(compression);
    bool ok = TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, uint32_t(width)) && TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, uint32_t(height))
              && TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, uint16_t(BitsPerComponentOf(stored)))
              && TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, uint16_t(ComponentsOf(stored)))
              && TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
              && TIFFSetField(tiff_, TIFFTAG_COMPRESSION, tag)
              && TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, double(dpi)) && TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, double(dpi))
              && TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // Colour JPEG too is stored as RGB: subsampled YCbCr would smear coloured lines.
    if (ok) ok = TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    // The default strip size follows from the width, samples and compression, so those tags are
    // set before it.
    if (ok) ok = TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff_, 0));
    if (!ok) return libraryFailed(QStringLiteral("The TIFF writer does not take this image."));
    row_.Reset(kind, monoAsGrey_, width);
    return true;
}

bool TTiffBandWriter::WriteBand(const QImage &band)
{
    if (!tiff_) return false;
    const TPixelRows rows(band, kind_);
    // Checked before the first row is written, so a refused band adds no rows.
    if (const QString problem = BandTakingProblem(band, rows, width_, height_, rowsDone_); !problem.isEmpty()) {
        close();
        return file_.Fail(problem);
    }
    for (int y = 0; y < rows.Height(); ++y) {
        // The row number runs on across bands: after two bands of 64 rows the third starts at 128.
        if (TIFFWriteScanline(tiff_, const_cast<uchar *>(row_.Pack(rows, y)), uint32_t(rowsDone_), 0) < 0)
            return libraryFailed(QStringLiteral("The TIFF rows could not be written."));
        ++rowsDone_;
    }
    return true;
}

bool TTiffBandWriter::Commit()
{
    if (!tiff_) return file_.Commit();
    if (const QString problem = MissingRowsProblem(rowsDone_, height_); !problem.isEmpty()) {
        // The handle goes before the file is failed, so libtiff cannot call back into it.
        close();
        return file_.Fail(problem);
    }
    // Writes the last strip and the directory.
    if (!TIFFWriteDirectory(tiff_)) return libraryFailed(QStringLiteral("The TIFF directory could not be written."));
    close();
    return file_.Commit();
}

void TTiffBandWriter::Abandon()
{
    close();
    file_.Abandon();
}

} // namespace wm
