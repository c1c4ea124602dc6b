#pragma once
// Raster image files: FreeImage decodes and encodes BMP, JPEG, PNG, TIFF and TGA and
// decodes PCX; PCX is written by a small encoder of our own. Pixels live in QImage.
#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>

namespace wm {

// The colour depth of an image as the program thinks of it.
enum class TImageFormat : quint8 {
    ifBlackWhite, ifGray16, ifGray256, ifColor16, ifColor256, ifTrueColor
};

// TIFF compressions; both Group 3 forms are written as one-dimensional Group 3.
enum class TTiffCompression : quint8 {
    tcNone, tcPackbits, tcGroup3_1d, tcGroup3_2d, tcGroup4, tcZLib, tcJPEG, tcLZW, tcNotSupported
};

// Group 3 (either form) or Group 4.
bool IsFaxCompression(TTiffCompression compression);
// Why pixels (black and white or not) cannot be stored with the compression; empty when
// they can.
QString TiffCompressionProblem(TTiffCompression compression, bool blackWhite);

// The file formats the codec reads (all) and writes (all).
enum class TImageCodec : quint8 { Bmp, Jpeg, Png, Tiff, Tga, Pcx };

// A decoded picture: the pixels with their resolution (dots per metre of QImage) and
// the colour depth the file had.
struct TRasterImage {
    QImage Pixels;
    TImageFormat Format = TImageFormat::ifTrueColor;
    bool IsEmpty() const { return Pixels.isNull() || Pixels.width() <= 0 || Pixels.height() <= 0; }
};

// Options of the writers; each writer reads only its own.
struct TImageEncodeOptions {
    int JpegQuality = 75;                            // 1..100
    TTiffCompression TiffCompression = TTiffCompression::tcNone;
    // BMP only: 0 writes the depth of the image format; 15, 16 and 32 write
    // that true-colour depth (24 comes from ifTrueColor).
    int BmpBits = 0;
    bool PngInterlaced = false;
    bool PngTransparent = false;                     // pixels of PngTransparentColor become clear
    QRgb PngTransparentColor = qRgb(255, 255, 255);
    bool PngWriteBackground = false;                 // store PngBackgroundColor in the file
    QRgb PngBackgroundColor = qRgb(255, 255, 255);
    // PNG zlib effort: 0 low (fastest), 1 medium, 2 high (smallest); -1 the library's default.
    int PngLevel = -1;
};

// Reads an image of the given format from memory. On failure returns false with a
// message for the user in Error. Images beyond the pixel limit are refused.
bool DecodeImage(const QByteArray &bytes, TImageCodec codec, TRasterImage &image, QString &error);

// Writes an image in the given format to memory. The pixels are converted to the
// image's Format first when they do not have it (see ConvertPixels). Every writer stores
// the image's resolution. The TIFF fax compressions (Group 3 and 4) hold black and white
// only: an image of any other Format is refused.
bool EncodeImage(const TRasterImage &image, TImageCodec codec, const TImageEncodeOptions &options,
                 QByteArray &bytes, QString &error);

// The pixels in the form that holds the given image format: Format_Mono for black and
// white, Format_Indexed8 for the palette formats and Format_RGB32 (ARGB32 when the
// source has alpha) for true colour. Colours are kept exactly when they fit the target's
// palette; otherwise they are mapped to a fixed palette with Floyd-Steinberg error
// diffusion (no palette optimisation). Resolution is kept.
QImage ConvertPixels(const QImage &source, TImageFormat format);

// Encodes the image and writes it to the file through a temporary file renamed on
// success, so a failure leaves an earlier file whole. False with a message naming the
// file on failure.
bool WriteImageFile(const QString &fileName, const TRasterImage &image, TImageCodec codec,
                    const TImageEncodeOptions &options, QString &error);

// Black and white pixels (Format_Mono, black then white) by a mid-grey threshold:
// luminance 128 and above is white. No dithering; resolution is kept.
QImage ThresholdToMono(const QImage &source);

// 8-bit grey pixels (Format_Grayscale8) of the image's luminance; resolution is kept.
QImage ToGray8(const QImage &source);

// How ResizeBicubic ended.
enum class TResizeResult : quint8 { Done, NoMemory, Failed };

// The image scaled to width by height pixels with FreeImage's bicubic
// (Mitchell-Netravali) filter into result: 32-bit RGB with the source's
// resolution. width and height must be above 0 (Failed otherwise).
TResizeResult ResizeBicubic(const QImage &source, int width, int height, QImage &result);

// The image lightened (percentage above 0) or darkened (below 0, down to -100) with
// FreeImage's brightness transform, as 32-bit RGB with the source's resolution; a
// null image when it cannot be made.
QImage AdjustBrightness(const QImage &source, double percentage);

// The image format that describes pixels made elsewhere (painted or loaded by Qt).
TImageFormat ImageFormatOfPixels(const QImage &pixels);

// The largest width and height the JPEG encoder takes.
constexpr int MaxJpegSide = 65500;
// Why a JPEG of width x height pixels cannot be written; empty when it can.
QString JpegSizeProblem(qint64 width, qint64 height);

// Whether a file of the codec can be written band by band (TPngBandWriter,
// TBmpBandWriter, TTiffBandWriter, TJpegBandWriter), so that memory follows one band; the others are
// written from the whole image by EncodeImage.
bool CanWriteInBands(TImageCodec codec);
// The most memory an image made whole for EncodeImage may take (4 bytes a pixel).
constexpr qint64 MaxWholeImageBytes = qint64(1) << 30;
// Empty when a whole image of width x height pixels can be made and written to
// fileName in the codec; else the message naming the file and the size (a JPEG too
// wide or high, or an image beyond MaxWholeImageBytes).
QString WholeImageRefusal(const QString &fileName, TImageCodec codec, qint64 width, qint64 height);

// The largest number of pixels an image may have to be read.
constexpr qint64 MaxImagePixels = qint64(1) << 28;
// The most memory the pixels of an image may take to be read, at the depth the
// decoder holds them (true colour at 4 bytes a pixel, palette images at 1).
constexpr qint64 MaxImageBytes = qint64(512) << 20;

} // namespace wm
