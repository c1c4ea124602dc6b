#include "platform/text_lines.h"

#include "platform/text_encoding.h"

#include <climits>
#include <cstring>

namespace wm {

void TTextLines::Clear()
{
    fBytes.clear();
    fStarts.clear();
    fStarts.shrink_to_fit();
    fUtf8 = true;
}

bool TTextLines::LoadFile(const QString &path, QString *errorText)
{
    Clear();
    if (!ReadFileBytes(path, fBytes, errorText))
        return false;
    qsizetype from = 0;
    switch (DetectBom(fBytes)) {
    case TBom::Utf8:
        from = 3;
        break;
    case TBom::Utf16LE:
    case TBom::Utf16BE:
        // Rare enough to be held as UTF-8 after one decoding of the whole.
        fBytes = TextAsUtf8(std::move(fBytes), from);
        break;
    case TBom::None:
        fUtf8 = IsValidUtf8(fBytes);
        break;
    }
    if (splitLines(from))
        return true;
    if (errorText)
        *errorText = QStringLiteral("The file has too many lines");
    return false;
}

bool TTextLines::SetUtf8Text(QByteArray text, qsizetype from)
{
    Clear();
    fBytes = std::move(text);
    return splitLines(from);
}

void TTextLines::SetLines(const QStringList &lines)
{
    Clear();
    for (const QString &line : lines) {
        fBytes += line.toUtf8();
        fBytes += '\n';
    }
    splitLines(0);
}

bool TTextLines::splitLines(qsizetype from)
{
    // Lines end at CR LF, CR or LF; a final break does not start an empty line.
    const char *const base = fBytes.constData();
    const char *const end = base + fBytes.size();
    fStarts.reserve(size_t(fBytes.size() / 64 + 1));
    const char *p = base + from;
    while (p < end) {
        fStarts.push_back(p - base);
        const void *lf = std::memchr(p, '\n', size_t(end - p));
        const char *lineEnd = lf ? static_cast<const char *>(lf) : end;
        if (const void *cr = std::memchr(p, '\r', size_t(lineEnd - p))) {
            const char *crAt = static_cast<const char *>(cr);
            p = crAt + 1 < end && crAt[1] == '\n' ? crAt + 2 : crAt + 1;
        } else {
            p = lf ? lineEnd + 1 : end;
        }
    }
    if (fStarts.size() < size_t(INT_MAX))
        return true;
    Clear();
    return false;
}

QByteArrayView TTextLines::Bytes(int index) const
{
    if (index < 0 || index >= Count())
        return QByteArrayView();
    const qsizetype start = fStarts[std::size_t(index)];
    qsizetype end = index + 1 < Count() ? fStarts[std::size_t(index) + 1] : fBytes.size();
    // Every line but perhaps the last ends with exactly one line break.
    const char *p = fBytes.constData();
    if (end > start && p[end - 1] == '\n') {
        --end;
        if (end > start && p[end - 1] == '\r')
            --end;
    } else if (end > start && p[end - 1] == '\r') {
        --end;
    }
    return QByteArrayView(p + start, end - start);
}

QString TTextLines::Line(int index) const
{
    const QByteArrayView bytes = Bytes(index);
    return fUtf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

} // namespace wm
