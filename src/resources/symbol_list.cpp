/*
 * Turns 202-byte records into symbols, holds them in fList, writes them back and draws them on a
 * canvas. Loading runs from LoadFromFile through LoadFromStream to symbol_type::FromBytes, and
 * saving runs the other way through ToBytes. The text overload of DrawSymbol parses its text, then
 * goes on to the numbered overload or to DrawIntervalSymbol. KeptSymbolLibrary shares one loaded
 * library between calls, while the two free drawing functions load their own list each time.
 */
#include "resources/symbol_list.h"

#include "foundation/dn_math.h"
#include "foundation/dn_records.h"
#include "foundation/exceptions.h"
#include "platform/canvas.h"
#include "platform/file_saver.h"
#include "platform/screen_metrics.h"
#include "resources/interval_symbols.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace wm {

namespace {

EInOutError readError(const QString &fn, const QString &reason)
{
    return EInOutError(QStringLiteral("Cannot read the symbol file \"%1\": %2").arg(fn, reason));
}

EInOutError writeError(const QString &fn, const QString &reason)
{
    return EInOutError(QStringLiteral("Cannot write the symbol file \"%1\": %2").arg(fn, reason));
}

// The counter is a local static, so it exists by the first call, whichever code makes it.
std::atomic<quint64> &fileReads()
{
    static std::atomic<quint64> reads{0};
    return reads;
}

} // namespace

quint64 SymbolFileReads() { return fileReads().load(); }

// Holds a single entry, so asking for another path drops the one before. Callers that still hold
// the old pointer keep that library alive and unchanged.
std::shared_ptr<const TSymbolList> KeptSymbolLibrary(const QString &fileName)
{
    struct TKept {
        QString path;
        QDateTime stamp;
        qint64 size = -1;
        std::shared_ptr<const TSymbolList> library;
    };
    static TKept kept;
    const QFileInfo info(fileName);
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // The pointer is tested first because nothing is kept at the start. A missing file compares
    // equal to itself through an invalid time and size -1, so its empty library is kept too, until
    // the file appears.
    if (kept.library && kept.path == fileName && kept.stamp == stamp && kept.size == size)
        return kept.library;
    auto library = std::make_shared<TSymbolList>();
    library->LoadFromFile(fileName);
    // Reached only when loading did not throw, so a failed read leaves the earlier entry in place.
    // The time and size were taken before the read, so a file changed in between no longer matches
    // on the next call.
    kept = TKept{fileName, stamp, size, std::move(library)};
    return kept.library;
}

symbol_type symbol_type::FromBytes(const char *bytes, int size)
{
    // The zeroed copy supplies the missing bytes of a short record. The clamp makes a negative
    // size copy nothing and ignores what lies beyond 202 bytes.
    unsigned char raw[kSymbolRecordSize] = {};
    std::memcpy(raw, bytes, std::size_t(std::clamp(size, 0, kSymbolRecordSize)));
    symbol_type rec;
    rec.total_segments = quint16(raw[0] | (raw[1] << 8));
    for (int k = 0; k < kSymbolMaxSegments; ++k) {
        // The two count bytes come first, then four bytes a segment: segment 49 starts at 2 + 4 *
        // 49 = 198 and ends with byte 201, the last of the record.
        const unsigned char *s = raw + 2 + 4 * k;
        // The cast to qint8 brings the sign back: byte 0xF6 becomes -10.
        rec.segment[k] = TSymbolSegment{qint8(s[0]), qint8(s[1]), qint8(s[2]), qint8(s[3])};
    }
    return rec;
}

// out must have room for 202 bytes. The count is written as stored, not limited to 50, and the
// unused segments go out as well.
void symbol_type::ToBytes(char *out) const
{
    out[0] = char(total_segments & 0xFF);
    out[1] = char(total_segments >> 8);
    for (int k = 0; k < kSymbolMaxSegments; ++k) {
        char *s = out + 2 + 4 * k;
        s[0] = char(segment[k].x1);
        s[1] = char(segment[k].y1);
        s[2] = char(segment[k].x2);
        s[3] = char(segment[k].y2);
    }
}

int TSymbolList::Add(const symbol_type &symbol)
{
    fList.push_back(symbol);
    return Count() - 1;
}

bool TSymbolList::LoadFromFile(const QString &fn)
{
    if (!QFileInfo::exists(fn))
        return false;
    QFile file(fn);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(fn, file.errorString());
    // Counted once the file is open, so a read that fails afterwards counts too.
    ++fileReads();
    try {
        // The stream's message does not know the file, so its error is caught here and raised
        // again with the name.
        return LoadFromStream(file);
    } catch (const EInOutError &) {
        throw readError(fn, file.errorString());
    }
}

bool TSymbolList::LoadFromStream(QIODevice &s)
{
    if (!s.seek(0))
        throw EInOutError(QStringLiteral("Cannot read the symbol library: %1").arg(s.errorString()));
    const qint64 size = s.size();
    const QByteArray bytes = s.read(size);
    if (bytes.size() != size)
        throw EInOutError(QStringLiteral("Cannot read the symbol library: %1").arg(s.errorString()));

    // Built aside, so a failed read above leaves the library whole.
    std::vector<symbol_type> records;
    // Rounds up to count a partial record: 405 bytes give (405 + 201) / 202 = 3, two whole records
    // and one of a single byte.
    records.reserve(std::size_t((size + kSymbolRecordSize - 1) / kSymbolRecordSize));
    for (qint64 pos = 0; pos < size; pos += kSymbolRecordSize)
        records.push_back(symbol_type::FromBytes(bytes.constData() + pos, int(std::min<qint64>(kSymbolRecordSize, size - pos))));
    // An empty stream gets here as well: it empties the library and returns false, whereas a
    // missing file returns false with the library untouched.
    fList = std::move(records);
    return !fList.empty();
}

bool TSymbolList::SaveToStream(QIODevice &s) const
{
    // Returns before the seek, so an empty library does not touch the stream.
    if (fList.empty())
        return false;
    if (!s.seek(0))
        throw EInOutError(QStringLiteral("Cannot write the symbol library: %1").arg(s.errorString()));
    QByteArray bytes(qsizetype(fList.size()) * kSymbolRecordSize, '\0');
    for (std::size_t i = 0; i < fList.size(); ++i)
        fList[i].ToBytes(bytes.data() + i * kSymbolRecordSize);
    if (s.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write the symbol library: %1").arg(s.errorString()));
    return true;
}

bool TSymbolList::SaveToFile(const QString &fn) const
{
    QByteArray bytes;
    {
        // The block closes the buffer before its bytes are handed to SaveFileBytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!SaveToStream(buffer))
            return false;
    }
    // The library has no backup: the old file is replaced only once the new one
    // is complete.
    const TSaveResult saved = SaveFileBytes(fn, bytes);
    if (!saved.Ok)
        throw writeError(fn, saved.Reason);
    return true;
}

void TSymbolList::DrawSymbol(TCanvas &ACanvas, const TRect &r, int index, TColor color, int pen_width,
                             bool stretch, bool opaque, int /*DPI*/) const
{
    if (index < 0 || index >= Count())
        return;
    const symbol_type &sym = fList[std::size_t(index)];
    const int count = sym.SegmentCount();
    // An empty or inverted rectangle would mirror the symbol around its centre.
    if (count == 0 || r.Right <= r.Left || r.Bottom <= r.Top)
        return;
    // The checks above come first, so an empty symbol does not even get its white background. The
    // brush and pen set here stay on the canvas after the call.
    if (opaque) {
        ACanvas.Brush = TCanvasBrush{Qt::white, bsSolid, {}};
        ACanvas.FillRect(r);
    }
    const QColor penColor = ToQColor(color);
    ACanvas.Pen = TCanvasPen{penColor, pen_width, psSolid};

    const int W = r.Right - r.Left;
    const int H = r.Bottom - r.Top;
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    // The last row and column inside r are one short of its size, hence the - 1. A 21 by 21
    // rectangle at 0 gives nFit 20 and cx 10, so x -10 lands on column 0 and x 10 on column 20.
    const int nFit = std::min(W - 1, H - 1);
    const int nX = stretch ? W - 1 : nFit;

    // Stretched, the symbol's own height range fills the rectangle's height. A
    // flat symbol has no range to scale by and keeps its unstretched height.
    bool scaleY = false;
    double scale = 0.0, mid = 0.0;
    if (stretch) {
        int ymin = sym.segment[0].y1, ymax = ymin;
        for (int k = 0; k < count; ++k) {
            const TSymbolSegment &s = sym.segment[k];
            ymin = std::min({ymin, int(s.y1), int(s.y2)});
            ymax = std::max({ymax, int(s.y1), int(s.y2)});
        }
        if (ymax > ymin) {
            scaleY = true;
            // With H 40 and y running from 0 to 10, scale is 4 and mid is 5, so y 10 lands 20
            // pixels above cy and y 0 lands 20 below.
            scale = double(H) / (ymax - ymin);
            mid = (ymin + ymax) / 2.0;
        }
    }
    auto map = [&](int x, int y) {
        const int px = cx + MulDiv(nX, x, 20);
        // Subtracted because symbol y grows upwards and canvas y downwards.
        const int py = scaleY ? cy - int(Round((y - mid) * scale)) : cy - MulDiv(nFit, y, 20);
        return QPoint(px, py);
    };

    for (int k = 0; k < count; ++k) {
        const TSymbolSegment &s = sym.segment[k];
        const QPoint a = map(s.x1, s.y1);
        const QPoint b = map(s.x2, s.y2);
        // Compared after mapping, so a short segment that shrinks to one pixel is also set as a
        // dot instead of a line without length.
        if (a == b) {
            ACanvas.SetPixel(a.x(), a.y(), penColor);
        } else {
            ACanvas.MoveTo(a.x(), a.y());
            ACanvas.LineTo(b.x(), b.y());
        }
    }
}

void TSymbolList::DrawSymbol(TCanvas &ACanvas, const TRect &r, const QString &sym_st, bool stretch, bool opaque,
                             int DPI) const
{
    if (sym_st.isEmpty())
        return;
    const TSymbolRec rec = StrToSymbolRec(sym_st, QLatin1Char('/'));
    if (!rec.Bitmapped) {
        const int screenDpi = ScreenMetrics().PixelsPerInch;
        // Width 0 is the thin pen, used at the screen's own resolution and when that is unknown,
        // which also avoids a division by zero. At 300 DPI against a screen of 96 the width is 3.
        const int penWidth = (DPI == screenDpi || screenDpi <= 0) ? 0 : MulDiv(DPI, 1, screenDpi);
        DrawSymbol(ACanvas, r, rec.Number(), rec.Color(), penWidth, stretch, opaque, DPI);
        return;
    }
    TRect box = r;
    if (!stretch) {
        const int W = r.Right - r.Left;
        const int H = r.Bottom - r.Top;
        if (W > H) {
            // Centres a square one pixel inside the short side: W 100 and H 40 give d 31, a box 38
            // by 38. An odd difference leaves the box one pixel longer, and a rectangle already
            // square is used whole.
            const int d = (W - H) / 2 + 1;
            box = TRect{r.Left + d, r.Top + 1, r.Right - d, r.Bottom - 1};
        } else if (H > W) {
            const int d = (H - W) / 2 + 1;
            box = TRect{r.Left + 1, r.Top + d, r.Right - 1, r.Bottom - d};
        }
    }
    DrawIntervalSymbol(ACanvas, box, rec.Index, rec.Background, rec.Foreground, rec.Border);
}

void DrawSymbolText(const QString &fileName, TCanvas &canvas, const TRect &rect, bool stretch,
                    const QString &symbolText, bool opaque)
{
    if (symbolText.isEmpty())
        return;
    TSymbolList list;
    // A missing file leaves the list empty, so a vector number finds nothing to draw. An interval
    // symbol takes nothing from the list.
    list.LoadFromFile(fileName);
    list.DrawSymbol(canvas, rect, symbolText, stretch, opaque, ScreenMetrics().PixelsPerInch);
}

void DrawVectorSymbolText(const QString &fileName, TCanvas &canvas, const TRect &rect, const QString &symbolText,
                          bool opaque)
{
    if (symbolText.isEmpty())
        return;
    const TSymbolRec rec = StrToSymbolRec(symbolText, QLatin1Char('/'));
    TSymbolList list;
    list.LoadFromFile(fileName);
    // Calls the numbered overload directly, so rec.Bitmapped is never looked at.
    list.DrawSymbol(canvas, rect, rec.Number(), rec.Color(), 0, false, opaque, ScreenMetrics().PixelsPerInch);
}

} // namespace wm
