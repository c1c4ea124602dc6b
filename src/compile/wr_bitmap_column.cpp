#include "compile/wr_bitmap_column.h"

#include "compile/wr_pixels.h"
#include "compile/wr_properties.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"
#include "compile/wr_registry.h"
#include "foundation/dn_math.h"
#include "resources/en_raster_tools.h"

#include <QBuffer>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <semaphore>

namespace wm {

namespace {

// Draws the picture scaled into target. Only the part that meets the body is
// drawn, from the matching part of the picture, so an interval reaching far
// beyond the page costs what the page shows; the body is the same for every band
// of a sheet, so bands drawn one by one give the pixels of the whole sheet.
void drawScaled(QPainter &painter, const QImage &picture, const TRect &target, const TRect &body)
{
    const QRectF t(target.Left, target.Top, double(target.Right) - target.Left, double(target.Bottom) - target.Top);
    const QRectF limit(body.Left, body.Top, double(body.Right) - body.Left, double(body.Bottom) - body.Top);
    const QRectF part = t.intersected(limit);
    if (part.isEmpty() || t.width() <= 0 || t.height() <= 0)
        return;
    const double sx = picture.width() / t.width();
    const double sy = picture.height() / t.height();
    const QRectF source((part.left() - t.left()) * sx, (part.top() - t.top()) * sy, part.width() * sx,
                        part.height() * sy);
    painter.drawImage(part, picture, source);
}

// ---- Decoded pictures ------------------------------------------------------------------------

// A whole picture decoded takes its pixels several times over while it is read and
// drawn (a photograph of 3000 x 2000 pixels about 70 MB); two at most are decoded at
// once, however many workers draw, so memory follows two pictures, not one a worker.
std::counting_semaphore<2> gDecodeTurns(2);

class TDecodeTurn {
public:
    TDecodeTurn() { gDecodeTurns.acquire(); }
    ~TDecodeTurn() { gDecodeTurns.release(); }
    TDecodeTurn(const TDecodeTurn &) = delete;
    TDecodeTurn &operator=(const TDecodeTurn &) = delete;
};

// The picture of a kept one's bytes, read as the compiler read its file.
std::unique_ptr<TDibGraphic> keptGraphic(const TKeptPicture &kept)
{
    std::unique_ptr<TDibGraphic> graphic = NewGraphicOfKind(TImageKind(kept.Kind));
    if (!graphic)
        return nullptr;
    try {
        graphic->LoadFromBytes(kept.FileBytes);
    } catch (const std::exception &) {
        return nullptr;
    }
    return graphic->Empty() ? nullptr : std::move(graphic);
}

// The BMP stream the compiled-log file holds for a kept picture; empty when it
// cannot be made or is not the length it was placed by.
QByteArray keptStream(const TKeptPicture &kept)
{
    if (kept.Kind == quint8(TImageKind::ikBmp))
        return kept.FileBytes.size() == kept.StreamSize ? kept.FileBytes : QByteArray();
    const std::unique_ptr<TDibGraphic> graphic = keptGraphic(kept);
    const std::unique_ptr<QBuffer> stream = graphic ? GraphicToBmpStream(*graphic) : nullptr;
    if (!stream || stream->data().size() != kept.StreamSize)
        return QByteArray();
    return stream->data();
}

} // namespace

// ---- Records ---------------------------------------------------------------------------------

QImage CalibratedRows(const QImage &picture, int headerPixels, int footerPixels)
{
    const int height = picture.height();
    const int top = std::max(headerPixels, 0);
    const int bottom = footerPixels < 0 || footerPixels > height ? height - 1 : footerPixels;
    if (top == 0 && bottom == height)
        return picture;
    if (qint64(bottom) - top <= 0 || picture.width() <= 0)
        return picture;
    return picture.copy(0, top, picture.width(), bottom - top);
}

// ---- Column ----------------------------------------------------------------------------------

TWRBitmapColumn::TWRBitmapColumn() { FGType = TWRGType::gBmpCol; }

qint64 TWRBitmapColumn::EmbeddedSize() const
{
    qint64 size = ImbeddedPicts.size();
    for (const TKeptPicture &kept : KeptPictures)
        size += kept.StreamSize;
    return size;
}

QByteArray TWRBitmapColumn::EmbeddedStreams() const
{
    QByteArray block = ImbeddedPicts;
    for (const TKeptPicture &kept : KeptPictures) {
        const QByteArray stream = keptStream(kept);
        if (stream.isEmpty())
            return QByteArray();
        block += stream;
    }
    return block;
}

void TWRBitmapColumn::DescribeProperties(TWRProperties &properties)
{
    TWRBodyRect::DescribeProperties(properties);
    properties.Boolean(TWRFlag::wrStretch, Stretch)
        .Boolean(TWRFlag::wrFrame, Frame)
        .Boolean(TWRFlag::wrImbed, Imbed)
        .Boolean(TWRFlag::wrClip, ClipWidth);
}

// The pictures stay out of the description: writing one can fail half-way, and
// then the column is left out of the log.
bool TWRBitmapColumn::Save(TWRWriter &writer)
{
    if (!TWRBodyRect::Save(writer))
        return false;
    if (Imbed && EmbeddedSize() > 0) {
        writer.SaveFlag(TWRFlag::wrPictData);
        writer.WriteInt64(EmbeddedSize());
        writer.WriteBytes(ImbeddedPicts);
        // One picture's stream at a time: the log never holds them all as bitmaps.
        for (const TKeptPicture &kept : KeptPictures) {
            const QByteArray stream = keptStream(kept);
            if (stream.isEmpty())
                return false;
            writer.WriteBytes(stream);
        }
    }
    return true;
}

void TWRBitmapColumn::LoadProperty(quint8 tag, TWRReader &reader)
{
    if (TWRFlag(tag) != TWRFlag::wrPictData) {
        TWRBodyRect::LoadProperty(tag, reader);
        return;
    }
    ImbeddedPicts.clear();
    KeptPictures.clear();
    // The length comes from the file: ReadBytes refuses a negative one, or one
    // beyond what is left, before a block of its size is made.
    ImbeddedPicts = reader.ReadBytes(reader.ReadInt64());
}

std::unique_ptr<TDibGraphic> TWRBitmapColumn::Picture(const TBitmapRecord &record, int n) const
{
    if (!Imbed)
        return n < DText.size() ? TryLoadGraphicFromFile(DText.at(n)) : nullptr;
    if (record.Offset >= ImbeddedPicts.size() && !KeptPictures.empty()) {
        const auto kept = std::lower_bound(KeptPictures.begin(), KeptPictures.end(), record.Offset,
                                           [](const TKeptPicture &p, qint64 offset) { return p.Offset < offset; });
        if (kept == KeptPictures.end() || kept->Offset != record.Offset || kept->StreamSize != record.Size)
            return nullptr;
        return keptGraphic(*kept);
    }
    // Offset and Size come from the file: a stream that does not lie wholly
    // inside the embedded pictures is no picture.
    if (record.Offset < 0 || record.Size <= 0 || record.Offset > ImbeddedPicts.size() - record.Size)
        return nullptr;
    // The bytes are only read, in place: pages drawn at once share them.
    QByteArray stream = QByteArray::fromRawData(ImbeddedPicts.constData() + record.Offset, record.Size);
    QBuffer buffer(&stream);
    if (!buffer.open(QIODevice::ReadOnly))
        return nullptr;
    try {
        return LoadGraphicFromStream(buffer);
    } catch (const std::exception &) {
        // A kind of picture nobody reads (a metafile, a GIF) draws nothing.
        return nullptr;
    }
}

void TWRBitmapColumn::Draw(TWRDraw &draw)
{
    const TRect r = DrawFrame(draw);
    if (!draw.Canvas())
        return;
    TCanvas &canvas = *draw.Canvas();
    draw.SelectBodyRegion(cBodyBaseDepth);
    SetCanvasPen(canvas, ScaledPen(draw, Pen));
    canvas.SetClearBrush();

    // On a band of a long sheet, pictures that do not reach its rows are not
    // decoded at all.
    QRectF shown;
    const bool banded = LogicalDeviceRect(canvas.Painter(), shown);
    const double end = std::min(draw.CurrPage.Base, draw.FTotalDepth);
    const int count = RecordCount(Data, TBitmapRecord::RecordSize);
    for (int n = 0; n < count; ++n) {
        const TBitmapRecord record = RecordAt<TBitmapRecord>(Data, n);
        // A base above depth 0 is never drawn; depths that are no numbers neither.
        if (!(record.Top <= end) || !(record.Base >= draw.CurrPage.Top) || !(record.Base >= 0))
            continue;
        const int y1 = draw.DepthToPixels(record.Top);
        const int y2 = draw.DepthToPixels(record.Base);
        if (y1 >= draw.BufferHt || y2 <= y1)
            continue;
        if (banded && (y2 < shown.top() || y1 > shown.bottom()))
            continue;

        const TDecodeTurn turn;
        const std::unique_ptr<TDibGraphic> graphic = Picture(record, n);
        if (!graphic || graphic->Empty())
            continue;
        QImage picture = CalibratedRows(graphic->Image, record.HeaderPixels, record.FooterPixels);

        TRect target{r.Left, y1, r.Right, y2};
        if (!Stretch) {
            const double height = double(y2) - y1;
            const double w = height * picture.width() / picture.height();
            const int columnWidth = r.Right - r.Left;
            if (ClipWidth && w > columnWidth) {
                // The part of the picture that fills the column at the picture's
                // own scale, whatever the resolution of the output.
                const double columns = double(columnWidth) * picture.height() / height;
                const int keep = int(std::clamp<double>(Round(columns), 1.0, picture.width()));
                picture = picture.copy(0, 0, keep, picture.height());
            } else {
                target.Right = HeldPixel(r.Left + w);
            }
        }
        drawScaled(canvas.Painter(), picture, target, draw.BodyRect);
        if (Frame)
            DrawRect(draw, target);
    }
    draw.UnselectClipRegion();
}

void registerBitmapColumnClasses() { RegisterWRClass<TWRBitmapColumn>(QStringLiteral("TWRBitmapColumn")); }

} // namespace wm
