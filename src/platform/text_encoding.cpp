#include "platform/text_encoding.h"

#include "platform/input_bounds.h"
#include "platform/large_pages.h"

#include <QFile>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wm {

TBom DetectBom(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TBom::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return TBom::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TBom::Utf16BE;
    return TBom::None;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    // 0x80..0x9F differ from Latin-1; the five unassigned codes map to themselves.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(high[b - 0x80]) : QChar(b));
    }
    return out;
}

QString DecodeText(const QByteArray &bytes)
{
    switch (DetectBom(bytes)) {
    case TBom::Utf8:
        return QString::fromUtf8(bytes.mid(3));
    case TBom::Utf16LE: {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec.decode(bytes.mid(2));
    }
    case TBom::Utf16BE: {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
    case TBom::None:
        break;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(bytes);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    // A line break never lies inside a UTF-8 sequence, so the lines that hold
    // other bytes than ASCII can be checked by the decoder's own test one by one.
    const char *const text = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, text + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        while (i < size && static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        if (i == size)
            return true;
        const void *lf = std::memchr(text + i, '\n', size_t(size - i));
        const qsizetype lineEnd = lf ? static_cast<const char *>(lf) - text : size;
        if (!QByteArrayView(text + i, lineEnd - i).isValidUtf8())
            return false;
        i = lineEnd;
    }
    return true;
}

bool LooksLikeUtf16(QByteArrayView bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), 256) & ~qsizetype(1);
    if (n < 4)
        return false;
    for (int zeroAt : {0, 1}) {
        bool zeros = true;
        bool text = false;
        for (qsizetype i = 0; i < n && zeros; i += 2) {
            zeros = bytes[i + zeroAt] == '\0';
            text = text || bytes[i + 1 - zeroAt] != '\0';
        }
        if (zeros && text)
            return true;
    }
    return false;
}

QByteArray TextAsUtf8(QByteArray bytes, qsizetype &textStart)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    const TBom bom = DetectBom(bytes);
    textStart = 0;
    if (bom == TBom::None && IsValidUtf8(bytes))
        return bytes;
    if (bom == TBom::Utf8 && IsValidUtf8(QByteArrayView(bytes).sliced(3))) {
        textStart = 3;
        return bytes;
    }
    QByteArray utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    if (bom == TBom::None) {
        for (qsizetype at = 0; at < bytes.size(); at += kPiece)
            utf8 += DecodeWindows1252(QByteArrayView(bytes).sliced(at, std::min(kPiece, bytes.size() - at))).toUtf8();
    } else {
        const qsizetype markSize = bom == TBom::Utf8 ? 3 : 2;
        QStringDecoder decoder(bom == TBom::Utf8      ? QStringDecoder::Utf8
                               : bom == TBom::Utf16LE ? QStringDecoder::Utf16LE
                                                      : QStringDecoder::Utf16BE);
        const QByteArrayView view(bytes);
        // A character of two UTF-16 units may be cut between two pieces: its first
        // unit waits for the next piece, or it would become two replacement marks.
        QString held;
        for (qsizetype at = markSize; at < bytes.size(); at += kPiece) {
            QString piece = decoder.decode(view.sliced(at, std::min(kPiece, bytes.size() - at)));
            piece.prepend(held);
            held.clear();
            if (!piece.isEmpty() && piece.back().isHighSurrogate() && at + kPiece < bytes.size()) {
                held = piece.back();
                piece.chop(1);
            }
            utf8 += piece.toUtf8();
        }
    }
    bytes = QByteArray();
    utf8.squeeze();
    return utf8;
}

namespace {

// An iconv descriptor closed however the conversion ends.
class TIconv {
public:
    explicit TIconv(const QByteArray &from) : cd_(iconv_open("UTF-16LE", from.constData())) {}
    ~TIconv()
    {
        if (valid())
            iconv_close(cd_);
    }
    TIconv(const TIconv &) = delete;
    TIconv &operator=(const TIconv &) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// The iconv name of a code page the program decodes; empty for any other.
QByteArray iconvName(int codePage)
{
    switch (codePage) {
    // DOS code pages, which dBase tables and old text files of that system use.
    case 437: case 737: case 775: case 850: case 852: case 855: case 857: case 860: case 861: case 862:
    case 863: case 864: case 865: case 866: case 869:
    // Windows code pages.
    case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1252: case 1253: case 1254:
    case 1255: case 1256: case 1257: case 1258:
        return "CP" + QByteArray::number(codePage);
    // Macintosh code pages.
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 10029: return "MAC-CENTRALEUROPE";
    default: return QByteArray();
    }
}

} // namespace

bool DecodeCodePage(int codePage, const QByteArray &bytes, QString &text, bool *incomplete, QString *errorText)
{
    text.clear();
    if (incomplete)
        *incomplete = false;
    if (codePage == 1252) {
        text = DecodeWindows1252(bytes);
        return true;
    }
    const auto fail = [&](const QString &why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    const QByteArray name = iconvName(codePage);
    if (name.isEmpty())
        return fail(QStringLiteral("The code page %1 is not supported").arg(codePage));
    TIconv cd(name);
    if (!cd.valid())
        return fail(QStringLiteral("The code page %1 is not supported: %2")
                        .arg(codePage)
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // No character of these code pages takes more than two UTF-16 units per byte.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    QByteArray in = bytes;
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
        if (errno == EINVAL) {
            if (incomplete)
                *incomplete = true;
            return fail(QStringLiteral("The bytes end inside a character of code page %1").arg(codePage));
        }
        const auto bad = static_cast<unsigned char>(*inPtr);
        return fail(QStringLiteral("No character for the byte %1 in code page %2")
                        .arg(QString::asprintf("%02X", bad))
                        .arg(codePage));
    }
    // Code pages with combining marks (1255, 1258) hold a character back until they
    // see what follows: flush it.
    iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft);
    const qsizetype written = out.size() - qsizetype(outLeft);
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    text = utf16.decode(out.left(written));
    return true;
}

int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QByteArray EncodeSystemText(const QString &text) { return text.toUtf8(); }

namespace {

// The 1-based number of the line that begins at offset: the line breaks before it
// counted, CR LF as one.
qint64 lineNumberAt(QByteArrayView bytes, qsizetype offset)
{
    qint64 line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// Where the line open at the end of bytes[from, to) begins: just past its last
// line break, or start when the range holds none.
qsizetype openLineStart(const char *bytes, qsizetype from, qsizetype to, qsizetype start)
{
    for (qsizetype i = to; i > from; --i)
        if (bytes[i - 1] == '\n' || bytes[i - 1] == '\r')
            return i;
    return start;
}

} // namespace

bool ReadFileBytes(const QString &path, QByteArray &bytes, QString *errorText, qsizetype maxLineBytes)
{
    bytes.clear();
    QFile file(path);
    const auto fail = [&](const QString &why) {
        bytes.clear();
        if (errorText)
            *errorText = why;
        return false;
    };
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    const qint64 size = file.size();
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    AdviseLargePages(bytes.data(), size_t(bytes.size()));
    // With a bound the file is read a piece at a time and refused as soon as a line
    // runs past it; the pages of the rest are never touched.
    const qsizetype piece = maxLineBytes > 0 ? std::max<qsizetype>(maxLineBytes / 2, 1 << 16) : qsizetype(size);
    qsizetype limit = maxLineBytes;
    qsizetype lineStart = 0;
    qsizetype got = 0;
    for (;;) {
        qint64 n = 0;
        if (got < bytes.size()) {
            n = file.read(bytes.data() + got, std::min<qsizetype>(piece, bytes.size() - got));
        } else {
            // A file still being written may have grown since its size was taken.
            char more[1 << 16];
            n = file.read(more, sizeof more);
            if (n > 0)
                bytes.append(more, qsizetype(n));
        }
        if (n < 0)
            return fail(file.errorString());
        if (n == 0)
            break;
        if (maxLineBytes > 0) {
            // UTF-16 text takes two bytes a character.
            if (got == 0 && n >= 2) {
                const TBom bom = DetectBom(bytes.first(2));
                if (bom == TBom::Utf16LE || bom == TBom::Utf16BE)
                    limit = 2 * maxLineBytes;
            }
            lineStart = openLineStart(bytes.constData(), got, got + qsizetype(n), lineStart);
            if (got + n - lineStart > limit)
                return fail(LineTooLongText(lineNumberAt(QByteArrayView(bytes.constData(), got + n), lineStart)));
        }
        got += qsizetype(n);
    }
    bytes.truncate(got);
    return true;
}

bool ReadTextFile(const QString &path, QString &text, QString *errorText)
{
    text.clear();
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes, errorText))
        return false;
    text = DecodeText(bytes);
    return true;
}

} // namespace wm
