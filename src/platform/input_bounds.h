#pragma once
// The longest value and line the readers of outside files (AGS, LAS, delimited
// text, workbooks) take. A real value is at most a few thousand characters and a
// real line a few hundred kilobytes (a LAS row of 100,000 curves); anything longer
// is a damaged or foreign file. Each reader checks these while it reads, so such a
// file is refused in time linear in its size and in memory a small multiple of the
// bounds, never after a gigabyte line or value has been taken in whole.
#include <QByteArrayView>
#include <QString>

namespace wm {

// Characters one value may hold (UTF-16 code units of a decoded text, characters
// of a UTF-8 one).
constexpr qsizetype kMaxValueChars = qsizetype(1) << 20;
// Bytes one line of a text file may hold, its line break not counted.
constexpr qsizetype kMaxLineBytes = qsizetype(8) << 20;
// Characters a text gathered from many short lines may hold in all: the other
// information of a LAS file, which becomes the borehole's comments. Each line
// keeps the value bound; without this the lines of a damaged file add up to
// gigabytes.
constexpr qsizetype kMaxTextChars = qsizetype(4) << 20;

// "the value at <where> is longer than ... characters (1 MiB), the most a value may hold."
// (most: the bound, where a value has one of its own).
QString ValueTooLongText(const QString &where, qsizetype most = kMaxValueChars);
// "line <line> is longer than ... bytes (8 MiB), the most a line may hold."
QString LineTooLongText(qint64 line);
// "<what> is longer than ... characters (4 MiB), the most it may hold; it is cut
// before this line and its later lines are left out"
QString TextCutText(const QString &what);
// The message of a file refused for such a problem: "Cannot read "<file>": <problem>".
QString CannotReadText(const QString &fileName, const QString &problem);

// Whether UTF-8 bytes hold more than kMaxValueChars characters; the characters are
// counted only when the bytes alone are past the bound.
bool Utf8ValueTooLong(QByteArrayView bytes);

} // namespace wm
