#pragma once
// Picture files opened and saved by the extension of their name or by their first
// bytes. These routines are the only way the program reads and writes picture files.
#include "foundation/color_names.h"
#include "platform/image_codec.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QString>

#include <memory>

namespace wm {

enum class TImageKind : quint8 {
    ikUnknown, ikBmp, ikEmf, ikGif, ikJpeg, ikPcx, ikPng, ikTga, ikTiff, ikWmf
};

enum class TPixelFormat : quint8 {
    pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom
};

// The common base of the picture classes: pixels with their resolution, and the colour
// depth the picture has. Each subclass reads and writes one file format.
class TDibGraphic {
public:
    TDibGraphic() = default;
    virtual ~TDibGraphic() = default;
    TDibGraphic(const TDibGraphic &) = default;
    TDibGraphic &operator=(const TDibGraphic &) = default;

    QImage Image;
    TImageFormat ImageFormat = TImageFormat::ifTrueColor;

    // Takes pixels made elsewhere; the image format follows from their form.
    void SetPixels(const QImage &pixels);
    // Copies pixels, format and resolution of another picture.
    void Assign(const TDibGraphic &source);

    bool Empty() const { return Image.isNull() || Image.width() <= 0 || Image.height() <= 0; }
    int Width() const { return Image.width(); }
    int Height() const { return Image.height(); }
    // Resolution in dots per inch, 0 when unknown.
    int XDpi() const;
    int YDpi() const;
    void SetResolution(int xDpi, int yDpi);

    // The file kind this class reads and writes (ikUnknown for the base).
    virtual TImageKind Kind() const { return TImageKind::ikUnknown; }
    // Reads the picture; raises Exception with the reason when it cannot.
    virtual void LoadFromBytes(const QByteArray &bytes);
    // fileBytes, when given, gets the bytes the picture was read from.
    void LoadFromFile(const QString &fileName, QByteArray *fileBytes = nullptr);
    void LoadFromStream(QIODevice &stream);
    // Writes the picture; raises Exception with the reason when it cannot. A file is
    // replaced only once the new one is complete.
    virtual QByteArray SaveToBytes() const;
    void SaveToFile(const QString &fileName) const;

protected:
    virtual bool Codec(TImageCodec &codec) const;
    virtual TImageEncodeOptions EncodeOptions() const { return {}; }
};

class TBitmapGraphic : public TDibGraphic {
public:
    TImageKind Kind() const override { return TImageKind::ikBmp; }
    // 0: the depth of the image format; 15, 16 or 32: that true-colour depth.
    int SaveBits = 0;

protected:
    bool Codec(TImageCodec &codec) const override { codec = TImageCodec::Bmp; return true; }
    TImageEncodeOptions EncodeOptions() const override;
};

class TJpegGraphic : public TDibGraphic {
public:
    TImageKind Kind() const override { return TImageKind::ikJpeg; }
    int SaveQuality = 75;

protected:
    bool Codec(TImageCodec &codec) const override { codec = TImageCodec::Jpeg; return true; }
    TImageEncodeOptions EncodeOptions() const override;
};

class TPngGraphic : public TDibGraphic {
public:
    TImageKind Kind() const override { return TImageKind::ikPng; }
    bool Progressive = false;
    bool OverwriteFileBackground = false;
    bool Transparent = false;
    QRgb TransparentColor = qRgb(255, 255, 255);
    QRgb BackgroundColor = qRgb(255, 255, 255);

protected:
    bool Codec(TImageCodec &codec) const override { codec = TImageCodec::Png; return true; }
    TImageEncodeOptions EncodeOptions() const override;
};

class TTiffGraphic : public TDibGraphic {
public:
    TImageKind Kind() const override { return TImageKind::ikTiff; }
    TTiffCompression Compression = TTiffCompression::tcNone;

protected:
    bool Codec(TImageCodec &codec) const override { codec = TImageCodec::Tiff; return true; }
    TImageEncodeOptions EncodeOptions() const override;
};

class TTgaGraphic : public TDibGraphic {
public:
    TImageKind Kind() const override { return TImageKind::ikTga; }

protected:
    bool Codec(TImageCodec &codec) const override { codec = TImageCodec::Tga; return true; }
};

class TPcxGraphic : public TDibGraphic {
public:
    TImageKind Kind() const override { return TImageKind::ikPcx; }

protected:
    bool Codec(TImageCodec &codec) const override { codec = TImageCodec::Pcx; return true; }
};

// Windows metafiles (WMF, EMF) have no reader on this system: loading one raises an
// error that says so, and they cannot be written.
class TMetaFileGraphic : public TDibGraphic {
public:
    explicit TMetaFileGraphic(TImageKind kind = TImageKind::ikWmf) : kind_(kind) {}
    TImageKind Kind() const override { return kind_; }
    void LoadFromBytes(const QByteArray &bytes) override;

private:
    TImageKind kind_;
};

// The message of a picture kind that cannot be read.
inline const char *const UnknownImageTypeText = "Unknown image type.";

TImageKind ImageKindFromExtension(const QString &fileName);
// Reads the first bytes from position 0 and puts the position back where it was.
TImageKind ImageKindFromSignature(QIODevice &stream);

// A new, empty picture of the class that reads the kind; nullptr for GIF and unknown.
std::unique_ptr<TDibGraphic> NewGraphicOfKind(TImageKind kind);

// The picture in a file chosen by its extension; nullptr for a missing file, and after
// telling the user for any other failure. fileBytes, when given, gets the bytes of the
// file the picture was read from.
std::unique_ptr<TDibGraphic> LoadGraphicFromFile(const QString &fileName, QByteArray *fileBytes = nullptr);
// Like LoadGraphicFromFile, but telling nobody: nullptr for a missing file and for
// any other failure. For drawing, which runs on worker threads and again for every
// page, where a message box has no place.
std::unique_ptr<TDibGraphic> TryLoadGraphicFromFile(const QString &fileName);
// The picture in a memory stream of the kind its first bytes show. Raises
// "Unknown image type." for a kind that cannot be read; gives nullptr when the picture
// is empty or damaged.
std::unique_ptr<TDibGraphic> LoadGraphicFromStream(QIODevice &stream);
// Like LoadGraphicFromStream, but an unknown kind gives nullptr too.
std::unique_ptr<TDibGraphic> TryLoadGraphicFromStream(QIODevice &stream);

// The picture as a complete BMP file in memory; nullptr when it cannot be written.
std::unique_ptr<QBuffer> GraphicToBmpStream(const TDibGraphic &graphic);

TImageFormat PixelFormatToImageFormat(TPixelFormat format);
// Dest gets Source's pixels in the given format, dithered where colours must be
// reduced. Dest keeps its own resolution when it has one.
void ConvertImageFormat(const TDibGraphic &source, TDibGraphic &dest, TImageFormat format);

// Whether a file was written. Raises "<reason> (<w>x<h> pixels)" when writing fails.
bool SaveGraphicToFile(const QString &fileName, TDibGraphic *graphic, int jpegQuality,
                       TImageFormat jpegFormat, TTiffCompression tiffCompression,
                       TImageFormat tiffFormat, TPixelFormat bmpPixelFormat);
bool SaveGraphicAsBmp(const TDibGraphic &graphic, const QString &fileName, TPixelFormat pixelFormat);
bool SaveGraphicAsJpeg(const TDibGraphic &graphic, const QString &fileName, int quality, TImageFormat format);
// Converts the caller's picture to true colour first when it is not.
bool SaveGraphicAsPng(TDibGraphic &graphic, const QString &fileName, bool progressive, bool transparent,
                      TColor transparentColor, bool overwriteBackground, TColor backgroundColor);
bool SaveGraphicAsTiff(const TDibGraphic &graphic, const QString &fileName, TTiffCompression compression,
                       TImageFormat format, int dpi);

// The colour as a 32-bit pixel value: blue in the low byte, then green, then red.
quint32 SwapRedBlue(TColor color);

} // namespace wm
