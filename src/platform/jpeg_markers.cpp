/*
 * Walks the segments of a JPEG held in memory, from the start marker to the start of the scan,
 * without decoding the image. JpegMetadataProblem hands each Exif payload on that walk to
 * TTiffBlock, which follows its directories and checks that they and their values lie inside the
 * block. JpegWithoutMetadata uses the same walk to copy what lies between the APP1 and APP13
 * segments. Both rest on walkSegments passing on only segments that fit the file, so the visitors
 * can use the offsets without checking them again.
 */
#include "platform/jpeg_markers.h"

#include <QSet>
#include <QtEndian>

#include <functional>

namespace wm {

namespace {

constexpr uchar kApp1 = 0xE1;
constexpr uchar kApp13 = 0xED;
constexpr uchar kStartOfScan = 0xDA;
constexpr uchar kEndOfImage = 0xD9;

// One segment ahead of the image data: its marker and where its payload lies.
struct TSegment {
    uchar Marker = 0;
    qsizetype Start = 0;    // the first byte of the marker
    qsizetype Payload = 0;  // the first byte after the length
    qsizetype End = 0;      // one past the last byte
};

// Walks the segments up to the start of the image data; false with the problem
// when one runs past the end of the file.
bool walkSegments(const QByteArray &bytes, const std::function<void(const TSegment &)> &visit, QString &problem)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        problem = QStringLiteral("The JPEG image has no start marker.");
        return false;
    }
    // The two bytes of the start marker are already checked.
    qsizetype at = 2;
    while (at < size) {
        if (data[at] != 0xFF) {
            problem = QStringLiteral("The JPEG image is damaged: a segment is expected at byte %1.").arg(at);
            return false;
        }
        const qsizetype start = at;
        // A marker may be preceded by any number of 0xFF fill bytes. Start stays at the first of
        // them, so removing a segment removes its padding too.
        while (at < size && data[at] == 0xFF)
            ++at;
        // Running out of bytes between segments ends the walk without a problem; only a segment
        // that does not fit counts as damage.
        if (at >= size)
            break;
        const uchar marker = data[at++];
        // Markers without a length: restart markers and the stray start marker.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == kEndOfImage)
            return true;
        if (at + 2 > size) {
            problem = QStringLiteral("The JPEG image is cut short in its headers.");
            return false;
        }
        // The length counts its own two bytes, so less than 2 is impossible. For FF E1 00 10 at
        // byte 2, Start is 2, the length field lies at 4, Payload is 6 and End is 4 + 16 = 20.
        const qsizetype length = qFromBigEndian<quint16>(data + at);
        if (length < 2 || at + length > size) {
            problem = QStringLiteral("The JPEG image is damaged: a segment at byte %1 runs past the end of the file.")
                          .arg(start);
            return false;
        }
        visit({marker, start, at + 2, at + length});
        at += length;
        // Entropy-coded data follows the scan header and has no segment lengths to walk by, so the
        // walk ends here.
        if (marker == kStartOfScan)
            return true;
    }
    return true;
}

// A TIFF structure of an Exif block, read with its own byte order.
class TTiffBlock {
public:
    TTiffBlock(const uchar *data, qsizetype size) : fData(data), fSize(size) {}

    // Sets the byte order before any number is read, then follows the directories from the first
    // offset. Offsets count from the start of the TIFF header, not of the file. An empty string
    // means no problem was found.
    QString Problem()
    {
        if (fSize < 8)
            return damaged(QStringLiteral("its TIFF header is cut short"));
        if (fData[0] == 'I' && fData[1] == 'I')
            fLittle = true;
        else if (fData[0] == 'M' && fData[1] == 'M')
            fLittle = false;
        else
            return damaged(QStringLiteral("its TIFF header names no byte order"));
        if (u16(2) != 42)
            return damaged(QStringLiteral("its TIFF header is not one"));
        return directory(u32(4), 0);
    }

private:
    static constexpr int kMostDirectories = 32;
    static constexpr int kMostDepth = 4;
    // Sub-directories: Exif, GPS and interoperability.
    static bool isPointerTag(quint16 tag) { return tag == 0x8769 || tag == 0x8825 || tag == 0xA005; }

    static QString damaged(const QString &what) { return QStringLiteral("The JPEG image's Exif block is damaged: ") + what + QLatin1Char('.'); }

    // Neither this nor u32 checks its range; callers make sure the bytes lie inside the block
    // first.
    quint16 u16(qsizetype at) const
    {
        return fLittle ? qFromLittleEndian<quint16>(fData + at) : qFromBigEndian<quint16>(fData + at);
    }
    quint32 u32(qsizetype at) const
    {
        return fLittle ? qFromLittleEndian<quint32>(fData + at) : qFromBigEndian<quint32>(fData + at);
    }

    static qint64 typeSize(quint16 type)
    {
        switch (type) {
        case 1: case 2: case 6: case 7: return 1;   // bytes, ASCII, signed bytes, undefined
        case 3: case 8: return 2;                   // shorts
        case 4: case 9: case 11: case 13: return 4; // longs, float, IFD
        case 5: case 10: case 12: return 8;         // rationals, double
        default: return 0;                          // unknown: the reader skips it
        }
    }

    // Checks a chain of directories, calling itself for sub-directories, and returns the first
    // problem. An offset of 0 ends a chain, so a pointer holding 0 is accepted as leading nowhere.
    QString directory(qint64 offset, int depth)
    {
        while (offset != 0) {
            // The count and the set are shared by the whole block, across chains and depths. They
            // bound the work, and a directory reached twice is refused even when two entries
            // merely point to the same one.
            if (++fDirectories > kMostDirectories || fSeen.contains(offset))
                return damaged(QStringLiteral("its directories run in a loop"));
            fSeen.insert(offset);
            if (offset < 8 || offset + 2 > fSize)
                return damaged(QStringLiteral("a directory lies outside the block"));
            const qint64 entries = u16(offset);
            // Two bytes of count, then 12 bytes an entry, then the 4-byte offset of the next
            // directory: 2 entries at offset 8 end at 34, and the block must hold 38 bytes.
            const qint64 end = offset + 2 + entries * 12;
            if (end + 4 > fSize)
                return damaged(QStringLiteral("a directory declares %1 entries, more than the block holds").arg(entries));
            for (qint64 i = 0; i < entries; ++i) {
                const qint64 entry = offset + 2 + i * 12;
                const quint16 tag = u16(entry);
                const quint16 type = u16(entry + 2);
                const qint64 count = u32(entry + 4);
                // Worked out in 64 bits, as 8 bytes times a 32-bit count would overflow 32. An
                // unknown type gives 0 and passes.
                const qint64 bytes = typeSize(type) * count;
                // Up to 4 bytes are stored in the entry itself; more lie at an offset. Three
                // rationals take 24 bytes, so at offset 80 of a 100-byte block they are refused,
                // with only 20 left.
                if (bytes > 4) {
                    const qint64 at = u32(entry + 8);
                    if (at > fSize || bytes > fSize - at)
                        return damaged(QStringLiteral("a value lies outside the block"));
                }
                if (isPointerTag(tag) && (type == 4 || type == 13) && count == 1) {
                    if (depth >= kMostDepth)
                        return damaged(QStringLiteral("its directories nest too deep"));
                    const QString inner = directory(u32(entry + 8), depth + 1);
                    if (!inner.isEmpty())
                        return inner;
                }
            }
            offset = u32(end);
        }
        return QString();
    }

    const uchar *fData;
    qsizetype fSize;
    bool fLittle = true;
    int fDirectories = 0;
    QSet<qint64> fSeen;
};

// APP1 also carries XMP, so the six-byte signature decides. Its length is given explicitly because
// it ends in two zero bytes.
bool isExif(const QByteArray &bytes, const TSegment &s)
{
    return s.Marker == kApp1 && s.End - s.Payload >= 6 && bytes.mid(s.Payload, 6) == QByteArray("Exif\0\0", 6);
}

} // namespace

QString JpegMetadataProblem(const QByteArray &bytes)
{
    QString problem;
    const bool walked = walkSegments(bytes, [&](const TSegment &s) {
        // The first Exif problem is kept and later blocks are skipped. The walk writes to the same
        // string, so a segment that does not fit replaces it.
        if (!problem.isEmpty() || !isExif(bytes, s))
            return;
        TTiffBlock block(reinterpret_cast<const uchar *>(bytes.constData()) + s.Payload + 6, s.End - s.Payload - 6);
        problem = block.Problem();
    }, problem);
    return walked ? problem : problem.isEmpty() ? QStringLiteral("The JPEG image is damaged.") : problem;
}

QByteArray JpegWithoutMetadata(const QByteArray &bytes)
{
    QByteArray out;
    // Where the next stretch to keep begins. 0 also means nothing was removed, since a segment's
    // End lies beyond the start marker.
    qsizetype copied = 0;
    QString problem;
    const bool walked = walkSegments(bytes, [&](const TSegment &s) {
        if (s.Marker != kApp1 && s.Marker != kApp13)
            return;
        out.append(bytes.constData() + copied, s.Start - copied);
        copied = s.End;
    }, problem);
    // When the walk fails partway, the partial copy is dropped and the input returned whole.
    if (!walked || copied == 0)
        return bytes;
    // The tail holds the remaining segments and all of the image data.
    out.append(bytes.constData() + copied, bytes.size() - copied);
    return out;
}

} // namespace wm
