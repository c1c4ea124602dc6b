/*
 * Turns a list of sixteen colours into text lines and back, and loads or stores such lines as a
 * text file. CustomColorLines and CustomColorValues mirror each other through the keys of
 * customColorName, while the file functions pass lines on without parsing them, so a damaged entry
 * shows up only when the values are taken. Nothing is kept between calls.
 */
#include "resources/dn_colors.h"

#include "platform/file_saver.h"
#include "platform/known_folders.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFileInfo>

namespace wm {

namespace {

// Index 0 gives ColorA and 15 gives ColorP; the index must stay below kCustomColorCount.
QString customColorName(int index) { return QStringLiteral("Color") + QChar(u'A' + index); }

// The value of the first line "name=value", the name compared without case.
bool findValue(const QStringList &lines, const QString &name, QString &value)
{
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Spaces around the name do not matter: " colora = FF" matches ColorA. Lines without "="
        // are passed over.
        if (eq < 0 || line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        value = line.mid(eq + 1).trimmed();
        return true;
    }
    return false;
}

} // namespace

QStringList PresetCustomColors()
{
    QStringList lines = {QStringLiteral("ColorA=000000"), QStringLiteral("ColorB=FFFFFF"),
                         QStringLiteral("ColorC=00FFFF"), QStringLiteral("ColorD=FF00FF"),
                         QStringLiteral("ColorE=00FF00"), QStringLiteral("ColorF=0000FF"),
                         QStringLiteral("ColorG=00FFFF"), QStringLiteral("ColorH=FF0000")};
    // Indexes 8 to 14 are ColorI to ColorO, which closes the gap before ColorP.
    for (int i = 8; i < 15; ++i)
        lines << customColorName(i) + QStringLiteral("=000000");
    lines << QStringLiteral("ColorP=FFFFFF");
    return lines;
}

QString DefaultCustColorFile()
{
    const QString folder = KnownFolderPath(TKnownFolder::LocalAppData);
    if (folder.isEmpty())
        return QString();
    return IncludeTrailingPathDelimiter(folder) + QStringLiteral("Dunmarch/CustColor.Txt");
}

QList<TColor> CustomColorValues(const QStringList &lines)
{
    QList<TColor> colors;
    for (int i = 0; i < kCustomColorCount; ++i) {
        TColor color = clWhite;
        QString text;
        if (findValue(lines, customColorName(i), text)) {
            bool ok = false;
            // "0000FF" gives 255, which is red, the low byte. Empty text fails the conversion, so
            // white stays.
            const quint32 value = text.toUInt(&ok, 16);
            if (ok)
                color = TColor(value & 0xFFFFFFu);
        }
        colors << color;
    }
    return colors;
}

QStringList CustomColorLines(const QList<TColor> &colors)
{
    QStringList lines;
    for (int i = 0; i < kCustomColorCount; ++i) {
        // The width of 6 below is only a minimum, so without the mask a set top byte would
        // lengthen the text: 0x010000FF must give 0000FF.
        const quint32 value = i < colors.size() ? quint32(colors[i]) & 0xFFFFFFu : quint32(clWhite);
        lines << customColorName(i) + u'=' + QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
    }
    return lines;
}

bool ReadCustomColorsFile(const QString &path, QStringList &lines, QString *errorText)
{
    QString text;
    QString cause;
    if (!ReadTextFile(path, text, &cause)) {
        if (errorText)
            *errorText = QStringLiteral("Cannot read the custom colours file %1: %2").arg(path, cause);
        return false;
    }
    // Assigned only after a successful read, which keeps the caller's old lines on failure.
    lines = SplitLines(text);
    return true;
}

bool WriteCustomColorsFile(const QString &path, const QStringList &lines, QString *errorText)
{
    const auto fail = [&](const QString &cause) {
        if (errorText)
            *errorText = QStringLiteral("Cannot write the custom colours file %1: %2").arg(path, cause);
        return false;
    };
    // The folder normally exists once the run log is open; a missing one must not
    // lose the colours.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be created").arg(folder));
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    const TSaveResult saved = SaveFileBytes(path, bytes);
    // fail returns false, so a failed save both fills errorText and makes the result false.
    return saved.Ok || fail(saved.Reason);
}

} // namespace wm
