/*
 * Loads, converts and saves raster pictures held as a QImage with its TImageFormat. Loading from a
 * file picks the picture class by extension, loading from a stream by the first bytes; the class
 * then supplies the codec and options for the shared DecodeImage and EncodeImage calls. To save, a
 * picture is copied or converted into an object of the target class, which is given its options
 * and encodes itself in SaveToFile. Image and ImageFormat have to change together, because the
 * format alone decides whether a conversion is made. Most failures travel as exceptions, which the
 * Try functions turn into a null pointer.
 */
#include "resources/en_raster_tools.h"

#include "foundation/dn_text.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "platform/file_saver.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace wm {
namespace {

// TColor has red in its low byte and QRgb has blue there, so the channels change places: 0x0000FF
// becomes opaque red, 0xFFFF0000.
QRgb RgbOf(TColor color)
{
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A picture of the wanted class holding the source in the given format: copied when the
// source has it already, converted otherwise.
void FillAs(TDibGraphic &target, const TDibGraphic &source, TImageFormat format)
{
    if (source.ImageFormat == format) target.Assign(source);
    else ConvertImageFormat(source, target, format);
}

} // namespace

// ---------------------------------------------------------------------------
// TDibGraphic and its classes

void TDibGraphic::SetPixels(const QImage &pixels)
{
    Image = pixels;
    // Taken from the pixels themselves, so the two fields agree.
    ImageFormat = ImageFormatOfPixels(pixels);
}

void TDibGraphic::Assign(const TDibGraphic &source)
{
    // QImage shares its pixels until one side changes them, so this is cheap. Options of the
    // derived classes, such as SaveQuality, are not carried over.
    Image = source.Image;
    ImageFormat = source.ImageFormat;
}

// An inch is 0.0254 metres: 3780 dots per metre give 96.01, rounded to 96. Without a picture the
// result is 0.
int TDibGraphic::XDpi() const { return Image.isNull() ? 0 : qRound(Image.dotsPerMeterX() * 0.0254); }
int TDibGraphic::YDpi() const { return Image.isNull() ? 0 : qRound(Image.dotsPerMeterY() * 0.0254); }

void TDibGraphic::SetResolution(int xDpi, int yDpi)
{
    if (Image.isNull()) return;
    // 300 dpi is stored as 11811 dots per metre. A value of 0 or less leaves that axis as it is.
    if (xDpi > 0) Image.setDotsPerMeterX(qRound(xDpi / 0.0254));
    if (yDpi > 0) Image.setDotsPerMeterY(qRound(yDpi / 0.0254));
}

// The base class only holds pixels; loading or saving through it raises until a derived class
// names a codec.
bool TDibGraphic::Codec(TImageCodec &) const { return false; }

void TDibGraphic::LoadFromBytes(const QByteArray &bytes)
{
    TImageCodec codec;
    if (!Codec(codec)) throw Exception(QString::fromLatin1(UnknownImageTypeText));
    // Decoded into a local first, so data that cannot be read leaves the present picture in place.
    TRasterImage raster;
    QString error;
    if (!DecodeImage(bytes, codec, raster, error)) throw Exception(error);
    Image = std::move(raster.Pixels);
    ImageFormat = raster.Format;
}

void TDibGraphic::LoadFromFile(const QString &fileName, QByteArray *fileBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // The limit is about 1 GB and is tested before any of the file is read into memory.
    if (file.size() > qint64(std::numeric_limits<int>::max() / 2))
        throw Exception(QStringLiteral("The file \"%1\" is too large for a picture.").arg(fileName));
    const QByteArray bytes = file.readAll();
    LoadFromBytes(bytes);
    // Handed out only after decoding worked; on an exception the caller's array is unchanged.
    if (fileBytes) *fileBytes = bytes;
}

// Reads from the stream's current position, so a caller wanting the whole stream must seek to 0
// first, as LoadOfKind does.
void TDibGraphic::LoadFromStream(QIODevice &stream)
{
    if (stream.size() > qint64(std::numeric_limits<int>::max() / 2))
        throw Exception(QStringLiteral("The picture data is too large."));
    LoadFromBytes(stream.readAll());
}

QByteArray TDibGraphic::SaveToBytes() const
{
    TImageCodec codec;
    if (!Codec(codec)) throw Exception(QString::fromLatin1(UnknownImageTypeText));
    // Checked here so that an empty picture raises before the encoder is called.
    if (Empty()) throw Exception(QStringLiteral("The image is empty."));
    TRasterImage raster{Image, ImageFormat};
    QByteArray bytes;
    QString error;
    if (!EncodeImage(raster, codec, EncodeOptions(), bytes, error)) throw Exception(error);
    return bytes;
}

void TDibGraphic::SaveToFile(const QString &fileName) const
{
    // Encoded completely before the file is touched, so a failure leaves it as it was.
    const QByteArray bytes = SaveToBytes();
    const TSaveResult saved = SaveFileBytes(fileName, bytes);
    // A failed write raises too, so a normal return means the file was saved.
    if (!saved.Ok)
        throw EInOutError(saved.Error);
}

TImageEncodeOptions TBitmapGraphic::EncodeOptions() const
{
    TImageEncodeOptions options;
    options.BmpBits = SaveBits;
    return options;
}

TImageEncodeOptions TJpegGraphic::EncodeOptions() const
{
    TImageEncodeOptions options;
    options.JpegQuality = SaveQuality;
    return options;
}

TImageEncodeOptions TPngGraphic::EncodeOptions() const
{
    TImageEncodeOptions options;
    options.PngInterlaced = Progressive;
    options.PngTransparent = Transparent;
    options.PngTransparentColor = TransparentColor;
    options.PngWriteBackground = OverwriteFileBackground;
    options.PngBackgroundColor = BackgroundColor;
    return options;
}

TImageEncodeOptions TTiffGraphic::EncodeOptions() const
{
    TImageEncodeOptions options;
    options.TiffCompression = Compression;
    return options;
}

void TMetaFileGraphic::LoadFromBytes(const QByteArray &)
{
    // NewGraphicOfKind still makes an object for both metafile kinds, so loading one can give this
    // reason instead of the unknown-type text.
    throw Exception(QStringLiteral("Windows metafile pictures (WMF and EMF) cannot be read on this system."));
}

// ---------------------------------------------------------------------------
// Kinds

TImageKind ImageKindFromExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot before the file name belongs to a folder: "my.dir/picture" has no extension.
    if (dot < 0 || dot < FileNameStart(fileName)) return TImageKind::ikUnknown;
    const QString ext = fileName.mid(dot).toUpper();
    if (ext == u".BMP") return TImageKind::ikBmp;
    if (ext == u".EMF") return TImageKind::ikEmf;
    if (ext == u".GIF") return TImageKind::ikGif;
    if (ext == u".JPG" || ext == u".JPEG") return TImageKind::ikJpeg;
    if (ext == u".PCX") return TImageKind::ikPcx;
    if (ext == u".PNG") return TImageKind::ikPng;
    if (ext == u".TGA") return TImageKind::ikTga;
    if (ext == u".TIF" || ext == u".TIFF") return TImageKind::ikTiff;
    if (ext == u".WMF") return TImageKind::ikWmf;
    return TImageKind::ikUnknown;
}

TImageKind ImageKindFromSignature(QIODevice &stream)
{
    // The position is put back after the look at the first bytes, so the test does not disturb the
    // caller's reading. If the seek to 0 fails, head stays empty and the result is ikUnknown.
    const qint64 saved = stream.pos();
    QByteArray head;
    if (stream.seek(0)) head = stream.read(10);
    stream.seek(saved);
    const auto starts = [&head](const char *bytes, int count) {
        // The length is tested first, so a stream shorter than the signature does not match. The
        // count is passed in because several signatures contain zero bytes, at which a text
        // comparison would stop.
        return head.size() >= count && std::memcmp(head.constData(), bytes, size_t(count)) == 0;
    };
    // A JPEG is told by the marker name in bytes 6 to 9, which is why ten bytes are read.
    const auto at6 = [&head](const char *text) {
        return head.size() >= 10 && std::memcmp(head.constData() + 6, text, 4) == 0;
    };
    if (starts("BM", 2)) return TImageKind::ikBmp;
    if (starts("II\x2A\x00", 4) || starts("MM\x00\x2A", 4)) return TImageKind::ikTiff;
    if (at6("JFIF") || at6("JFXX") || at6("Exif")) return TImageKind::ikJpeg;
    if (starts("\x89PNG", 4)) return TImageKind::ikPng;
    if (starts("\x0A\x05", 2)) return TImageKind::ikPcx;
    if (starts("\x00\x00\x02", 3)) return TImageKind::ikTga;
    if (starts("GIF", 3)) return TImageKind::ikGif;
    if (starts("\xD7\xCD\xC6\x9A", 4)) return TImageKind::ikWmf;
    if (starts("\x01\x00\x00\x00", 4)) return TImageKind::ikEmf;
    return TImageKind::ikUnknown;
}

std::unique_ptr<TDibGraphic> NewGraphicOfKind(TImageKind kind)
{
    switch (kind) {
    case TImageKind::ikBmp: return std::make_unique<TBitmapGraphic>();
    case TImageKind::ikEmf: return std::make_unique<TMetaFileGraphic>(TImageKind::ikEmf);
    case TImageKind::ikWmf: return std::make_unique<TMetaFileGraphic>(TImageKind::ikWmf);
    case TImageKind::ikJpeg: return std::make_unique<TJpegGraphic>();
    case TImageKind::ikPcx: return std::make_unique<TPcxGraphic>();
    case TImageKind::ikPng: return std::make_unique<TPngGraphic>();
    case TImageKind::ikTga: return std::make_unique<TTgaGraphic>();
    case TImageKind::ikTiff: return std::make_unique<TTiffGraphic>();
    // GIF is recognised but has no class here, so it ends like an unknown kind in a null pointer,
    // which callers must test for.
    case TImageKind::ikGif:
    case TImageKind::ikUnknown: break;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// The picture of an existing file chosen by its extension; a failure's reason goes
// to error, and what was read before it stays.
std::unique_ptr<TDibGraphic> LoadFileOfKind(const QString &fileName, std::optional<QString> &error,
                                            QByteArray *fileBytes = nullptr)
{
    std::unique_ptr<TDibGraphic> graphic;
    try {
        // The extension alone decides: a PNG file named .bmp goes to the bitmap class and its
        // decoder.
        graphic = NewGraphicOfKind(ImageKindFromExtension(fileName));
        if (!graphic) throw Exception(QString::fromLatin1(UnknownImageTypeText));
        graphic->LoadFromFile(fileName, fileBytes);
    } catch (const std::exception &e) {
        // Kept as text instead of raised again, so that one caller can show it and the other can
        // drop it.
        error = ExceptionMessage(e);
    }
    // A load that failed before any pixels arrived leaves an empty object, which callers see as
    // null.
    if (graphic && graphic->Empty()) graphic.reset();
    return graphic;
}

bool IsFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A folder can bear a picture's extension, so existence alone is not enough.
    return info.exists() && !info.isDir();
}

} // namespace

std::unique_ptr<TDibGraphic> LoadGraphicFromFile(const QString &fileName, QByteArray *fileBytes)
{
    // A missing file gives null without a message; only a file that exists and cannot be loaded is
    // reported.
    if (!IsFile(fileName)) return nullptr;
    std::optional<QString> error;
    std::unique_ptr<TDibGraphic> graphic = LoadFileOfKind(fileName, error, fileBytes);
    if (error) {
        AskUser(TMsgDlgType::mtCustom, QString(),
                QStringLiteral("Error: loading image [") + fileName + QStringLiteral("].\r\n") + *error, mbOK);
    }
    return graphic;
}

std::unique_ptr<TDibGraphic> TryLoadGraphicFromFile(const QString &fileName)
{
    if (!IsFile(fileName)) return nullptr;
    std::optional<QString> error;
    // The reason is thrown away; null is all the caller learns.
    return LoadFileOfKind(fileName, error);
}

namespace {

// Takes over the new, still empty object and gives it back only when it holds a picture; on any
// failure it is destroyed and null returned.
std::unique_ptr<TDibGraphic> LoadOfKind(QIODevice &stream, std::unique_ptr<TDibGraphic> graphic)
{
    try {
        // The signature test restored the caller's position, which may be anywhere, while the
        // decoder needs the data from its start.
        if (!stream.seek(0)) return nullptr;
        graphic->LoadFromStream(stream);
    } catch (const std::exception &) {
        return nullptr;
    }
    if (graphic->Empty()) return nullptr;
    return graphic;
}

} // namespace

std::unique_ptr<TDibGraphic> LoadGraphicFromStream(QIODevice &stream)
{
    std::unique_ptr<TDibGraphic> graphic = NewGraphicOfKind(ImageKindFromSignature(stream));
    // Only an unknown signature raises. Data of a known kind that cannot be decoded gives null, so
    // callers have to handle both outcomes.
    if (!graphic) throw Exception(QString::fromLatin1(UnknownImageTypeText));
    return LoadOfKind(stream, std::move(graphic));
}

std::unique_ptr<TDibGraphic> TryLoadGraphicFromStream(QIODevice &stream)
{
    std::unique_ptr<TDibGraphic> graphic = NewGraphicOfKind(ImageKindFromSignature(stream));
    if (!graphic) return nullptr;
    return LoadOfKind(stream, std::move(graphic));
}

std::unique_ptr<QBuffer> GraphicToBmpStream(const TDibGraphic &graphic)
{
    TBitmapGraphic bmp;
    // Copied into the bitmap class to use its encoder, whatever class the picture came in. An
    // empty picture makes the encoder raise, which ends in null.
    bmp.Assign(graphic);
    QByteArray bytes;
    try {
        bytes = bmp.SaveToBytes();
    } catch (const std::exception &) {
        return nullptr;
    }
    auto stream = std::make_unique<QBuffer>();
    // The data must be set before the buffer is opened, as QBuffer ignores setData while open. The
    // stream then starts at position 0.
    stream->setData(bytes);
    if (!stream->open(QIODevice::ReadWrite)) return nullptr;
    return stream;
}

// ---------------------------------------------------------------------------
// Conversion and saving

TImageFormat PixelFormatToImageFormat(TPixelFormat format)
{
    switch (format) {
    case TPixelFormat::pf1bit: return TImageFormat::ifBlackWhite;
    // Here pfDevice counts as sixteen colours, but SaveGraphicAsBmp does not ask for it and uses
    // true colour instead.
    case TPixelFormat::pfDevice:
    case TPixelFormat::pf4bit: return TImageFormat::ifColor16;
    case TPixelFormat::pf8bit: return TImageFormat::ifColor256;
    case TPixelFormat::pf15bit:
    case TPixelFormat::pf16bit:
    case TPixelFormat::pf24bit:
    case TPixelFormat::pf32bit:
    case TPixelFormat::pfCustom: return TImageFormat::ifTrueColor;
    }
    return TImageFormat::ifTrueColor;
}

void ConvertImageFormat(const TDibGraphic &source, TDibGraphic &dest, TImageFormat format)
{
    QImage pixels = ConvertPixels(source.Image, format);
    // A null result counts as a failure only if there were pixels to convert; an empty source
    // simply makes dest empty. Raising before dest is touched leaves it unchanged.
    if (pixels.isNull() && !source.Empty()) throw Exception(QStringLiteral("Not enough memory for the image."));
    // A dest that already holds a picture keeps its own resolution: converting into one of 300 dpi
    // gives 300 dpi, whatever the source has.
    if (!dest.Image.isNull() && !pixels.isNull()) {
        pixels.setDotsPerMeterX(dest.Image.dotsPerMeterX());
        pixels.setDotsPerMeterY(dest.Image.dotsPerMeterY());
    }
    dest.Image = std::move(pixels);
    dest.ImageFormat = format;
}

bool SaveGraphicAsBmp(const TDibGraphic &graphic, const QString &fileName, TPixelFormat pixelFormat)
{
    TBitmapGraphic bmp;
    switch (pixelFormat) {
    case TPixelFormat::pf1bit:
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit:
    case TPixelFormat::pf24bit:
        FillAs(bmp, graphic, PixelFormatToImageFormat(pixelFormat));
        break;
    // 15, 16 and 32 bits have no TImageFormat of their own, so the pixels go over as true colour
    // and SaveBits carries the depth. For pfDevice and pfCustom it is 0.
    default:
        FillAs(bmp, graphic, TImageFormat::ifTrueColor);
        bmp.SaveBits = pixelFormat == TPixelFormat::pf15bit   ? 15
                       : pixelFormat == TPixelFormat::pf16bit ? 16
                       : pixelFormat == TPixelFormat::pf32bit ? 32
                                                              : 0;
        break;
    }
    bmp.SaveToFile(fileName);
    // The result is never false, since failures leave as exceptions; SaveGraphicToFile passes it
    // on.
    return true;
}

bool SaveGraphicAsJpeg(const TDibGraphic &graphic, const QString &fileName, int quality, TImageFormat format)
{
    TJpegGraphic jpeg;
    FillAs(jpeg, graphic, format);
    jpeg.SaveQuality = quality;
    jpeg.SaveToFile(fileName);
    return true;
}

bool SaveGraphicAsPng(TDibGraphic &graphic, const QString &fileName, bool progressive, bool transparent,
                      TColor transparentColor, bool overwriteBackground, TColor backgroundColor)
{
    // Converts the caller's own picture, not a copy, which is why the parameter is not const: a
    // 256-colour picture is true colour after the call, even if the save then fails.
    if (graphic.ImageFormat != TImageFormat::ifTrueColor) {
        TDibGraphic trueColour;
        ConvertImageFormat(graphic, trueColour, TImageFormat::ifTrueColor);
        graphic.Image = trueColour.Image;
        graphic.ImageFormat = TImageFormat::ifTrueColor;
    }
    TPngGraphic png;
    png.Assign(graphic);
    png.Progressive = progressive;
    png.OverwriteFileBackground = overwriteBackground;
    // backgroundColor is used only when transparent is false, and transparentColor only when it is
    // true.
    if (transparent) {
        png.Transparent = true;
        png.TransparentColor = RgbOf(transparentColor);
    } else {
        png.BackgroundColor = RgbOf(backgroundColor);
    }
    png.SaveToFile(fileName);
    return true;
}

bool SaveGraphicAsTiff(const TDibGraphic &graphic, const QString &fileName, TTiffCompression compression,
                       TImageFormat format, int dpi)
{
    // These fax compressions know only black and white, so they override the format asked for.
    if (compression == TTiffCompression::tcGroup3_1d || compression == TTiffCompression::tcGroup4)
        format = TImageFormat::ifBlackWhite;
    TTiffGraphic tiff;
    if (graphic.ImageFormat == format) {
        tiff.Assign(graphic);
    } else {
        ConvertImageFormat(graphic, tiff, format);
        // dpi counts only after a conversion; a picture copied as it is keeps its own resolution.
        // A dpi of 0 changes nothing.
        tiff.SetResolution(dpi, dpi);
    }
    tiff.Compression = compression;
    tiff.SaveToFile(fileName);
    return true;
}

bool SaveGraphicToFile(const QString &fileName, TDibGraphic *graphic, int jpegQuality, TImageFormat jpegFormat,
                       TTiffCompression tiffCompression, TImageFormat tiffFormat, TPixelFormat bmpPixelFormat)
{
    if (!graphic || graphic->Empty()) return false;
    // Taken before the save for use in the error text, which ends for example in "(800x600
    // pixels)".
    const int width = graphic->Width(), height = graphic->Height();
    try {
        switch (ImageKindFromExtension(fileName)) {
        case TImageKind::ikBmp: return SaveGraphicAsBmp(*graphic, fileName, bmpPixelFormat);
        case TImageKind::ikJpeg: return SaveGraphicAsJpeg(*graphic, fileName, jpegQuality, jpegFormat);
        case TImageKind::ikPng:
            return SaveGraphicAsPng(*graphic, fileName, false, false, clWhite, false, clWhite);
        // PCX and TGA get the picture in the format it has, with no conversion first.
        case TImageKind::ikPcx: {
            TPcxGraphic pcx;
            pcx.Assign(*graphic);
            pcx.SaveToFile(fileName);
            return true;
        }
        case TImageKind::ikTga: {
            TTgaGraphic tga;
            tga.Assign(*graphic);
            tga.SaveToFile(fileName);
            return true;
        }
        case TImageKind::ikTiff:
            // The picture's own vertical resolution is passed on, so a converted TIFF gets it on
            // both axes.
            return SaveGraphicAsTiff(*graphic, fileName, tiffCompression, tiffFormat, graphic->YDpi());
        // Kinds that cannot be written give false, without an exception and without touching the
        // file.
        case TImageKind::ikEmf:
        case TImageKind::ikGif:
        case TImageKind::ikWmf:
        case TImageKind::ikUnknown: break;
        }
    } catch (const std::exception &e) {
        // Whatever was raised goes on as a plain Exception, so an EInOutError from SaveToFile can
        // no longer be told by its type.
        throw Exception(QStringLiteral("%1 (%2x%3 pixels)").arg(ExceptionMessage(e)).arg(width).arg(height));
    }
    return false;
}

quint32 SwapRedBlue(TColor color)
{
    const quint32 c = quint32(color);
    // 0x00112233 becomes 0x00332211. The top byte is dropped, and a second call restores the low
    // 24 bits.
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

} // namespace wm
