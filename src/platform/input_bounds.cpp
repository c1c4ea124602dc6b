/*
 * Words the messages about over-long input from the shared bounds, and tests UTF-8 bytes against
 * the value bound.
 */
#include "platform/input_bounds.h"

namespace wm {

namespace {

// The shift drops any remainder: 8 << 20 bytes read as 8 MiB, but a bound under 1 << 20 would read
// as 0 MiB.
QString mebibytes(qsizetype bytes) { return QStringLiteral("%1 MiB").arg(bytes >> 20); }

} // namespace

QString ValueTooLongText(const QString &where, qsizetype most)
{
    return QStringLiteral("the value at %1 is longer than %2 characters (%3), the most a value may hold.")
        .arg(where)
        .arg(most)
        .arg(mebibytes(most));
}

QString LineTooLongText(qint64 line)
{
    return QStringLiteral("line %1 is longer than %2 bytes (%3), the most a line may hold.")
        .arg(line)
        .arg(kMaxLineBytes)
        .arg(mebibytes(kMaxLineBytes));
}

QString TextCutText(const QString &what)
{
    return QStringLiteral("%1 is longer than %2 characters (%3), the most it may hold; it is cut before this line "
                          "and its later lines are left out")
        .arg(what)
        .arg(kMaxTextChars)
        .arg(mebibytes(kMaxTextChars));
}

QString CannotReadText(const QString &fileName, const QString &problem)
{
    return QStringLiteral("Cannot read \"%1\": %2").arg(fileName, problem);
}

bool Utf8ValueTooLong(QByteArrayView bytes)
{
    // A character takes at least one byte, so a byte count within the bound settles it without a
    // scan.
    if (bytes.size() <= kMaxValueChars)
        return false;
    // Every byte but a continuation byte starts a character.
    qsizetype chars = 0;
    // The bytes C3 A9 count once: C3 & C0 is C0, while A9 & C0 is 80.
    for (const char c : bytes)
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars > kMaxValueChars;
}

} // namespace wm
