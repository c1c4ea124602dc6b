/*
 * Keeps a text as one block of bytes plus the offset where each line starts, and decodes a line
 * only when it is asked for. Loading clears the old state, settles the encoding and then lets
 * splitLines build the offsets that Bytes and Line rely on. The views Bytes returns point into
 * that block, so they must not outlive the next load or Clear.
 */
#include "platform/text_lines.h"

#include "platform/input_bounds.h"
#include "platform/text_encoding.h"

#include <climits>
#include <cstring>

namespace wm {

QByteArrayView LineWithoutBreak(const char *bytes, qsizetype start, qsizetype end)
{
    // Removes one break at most: "ab\r\n" becomes "ab", while "\n\n" keeps its first "\n".
    if (end > start && bytes[end - 1] == '\n') {
        --end;
        if (end > start && bytes[end - 1] == '\r')
            --end;
    } else if (end > start && bytes[end - 1] == '\r') {
        --end;
    }
    return QByteArrayView(bytes + start, end - start);
}

void TTextLines::Clear()
{
    fBytes.clear();
    fStarts.clear();
    fStarts.shrink_to_fit();
    // Loads that never test the encoding, such as SetUtf8Text, rely on this default.
    fUtf8 = true;
}

bool TTextLines::LoadFile(const QString &path, QString *errorText)
{
    Clear();
    if (!ReadFileBytes(path, fBytes, errorText, kMaxLineBytes))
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
        // Bytes that are not valid UTF-8 stay as they are; Line then decodes them as Windows-1252.
        fUtf8 = IsValidUtf8(fBytes);
        break;
    }
    return splitLines(from, errorText);
}

bool TTextLines::SetUtf8Text(QByteArray text, qsizetype from, QString *errorText)
{
    Clear();
    fBytes = std::move(text);
    return splitLines(from, errorText);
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

bool TTextLines::splitLines(qsizetype from, QString *errorText)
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
        const char *next = lf ? lineEnd + 1 : end;
        // A CR before the LF ends the line first. "a\r\nb\rc" gives the starts 0, 3 and 5.
        if (const void *cr = std::memchr(p, '\r', size_t(lineEnd - p))) {
            lineEnd = static_cast<const char *>(cr);
            next = lineEnd + 1 < end && lineEnd[1] == '\n' ? lineEnd + 2 : lineEnd + 1;
        }
        if (lineEnd - p > kMaxLineBytes) {
            // This line's start is already stored, so the size is its 1-based number; it must be
            // read before Clear empties the list.
            const qint64 line = qint64(fStarts.size());
            Clear();
            if (errorText)
                *errorText = LineTooLongText(line);
            return false;
        }
        p = next;
    }
    // Lines are addressed by int, so their number has to fit one.
    if (fStarts.size() < size_t(INT_MAX))
        return true;
    Clear();
    if (errorText)
        *errorText = QStringLiteral("The file has too many lines");
    return false;
}

QByteArrayView TTextLines::Bytes(int index) const
{
    // An index out of range gives an empty view, just as a blank line does.
    if (index < 0 || index >= Count())
        return QByteArrayView();
    const qsizetype start = fStarts[std::size_t(index)];
    qsizetype end = index + 1 < Count() ? fStarts[std::size_t(index) + 1] : fBytes.size();
    // Every line but perhaps the last ends with exactly one line break.
    return LineWithoutBreak(fBytes.constData(), start, end);
}

QString TTextLines::Line(int index) const
{
    const QByteArrayView bytes = Bytes(index);
    return fUtf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

} // namespace wm
