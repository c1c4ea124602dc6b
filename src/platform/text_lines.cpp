#include "platform/text_lines.h"

#include "platform/text_encoding.h"

#include <QByteArrayView>
#include <QFile>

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    fBytes = file.readAll();
    qsizetype from = 0;
    switch (DetectBom(fBytes)) {
    case TBom::Utf8:
        from = 3;
        break;
    case TBom::Utf16LE:
    case TBom::Utf16BE:
        // Rare enough to be held as UTF-8 after one decoding of the whole.
        fBytes = DecodeText(fBytes).toUtf8();
        break;
    case TBom::None:
        fUtf8 = QByteArrayView(fBytes).isValidUtf8();
        break;
    }
    splitLines(from);
    return true;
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

void TTextLines::splitLines(qsizetype from)
{
    const char *p = fBytes.constData();
    const qsizetype n = fBytes.size();
    qsizetype start = from;
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            continue;
        fStarts.push_back(start);
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        fStarts.push_back(start);
}

QString TTextLines::Line(int index) const
{
    if (index < 0 || index >= Count())
        return QString();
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
    const QByteArray bytes = QByteArray::fromRawData(p + start, end - start);
    return fUtf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

} // namespace wm
