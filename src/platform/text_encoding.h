#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace wm {

enum class TBom { None, Utf8, Utf16LE, Utf16BE };

// The byte-order mark at the start of the bytes, if any.
TBom DetectBom(const QByteArray &bytes);

// Text of a file written on Windows: decoded by its byte-order mark; without one,
// as UTF-8 when the bytes are valid UTF-8, else as Windows-1252.
QString DecodeText(const QByteArray &bytes);
QString DecodeWindows1252(QByteArrayView bytes);

// Whether the bytes are valid UTF-8, by the same rule as the text decoder; runs
// of plain ASCII, nearly all of a data file, are passed over eight bytes at a time.
bool IsValidUtf8(QByteArrayView bytes);
// Every second byte of the start zero and the others not: UTF-16 text of mostly
// ASCII characters, which a file without a byte-order mark does not announce.
bool LooksLikeUtf16(QByteArrayView bytes);
// The text of a file's bytes as UTF-8, decoded as DecodeText does, for readers
// that scan a file's bytes. Valid UTF-8 comes back as it is, its text starting
// at textStart (after a byte-order mark); every other form is converted a piece
// at a time, so a large file is never held twice over as UTF-16.
QByteArray TextAsUtf8(QByteArray bytes, qsizetype &textStart);

// Bytes of a Windows code page (874, 932, 936, 949, 950, 1250 to 1258), a DOS
// code page (437, 737, 775, 850, 852, 855, 857, 860 to 866, 869) or a Macintosh one
// (10000, 10007, 10029) decoded through iconv; 1252 decodes as DecodeWindows1252, so it never fails. True with
// the text; false when the code page is unknown or a byte has no character there
// (errorText says which), and false with incomplete set when the bytes end inside
// a character, as a lead byte of a double-byte code page alone does.
bool DecodeCodePage(int codePage, const QByteArray &bytes, QString &text, bool *incomplete = nullptr,
                    QString *errorText = nullptr);

// 0..15 for a hexadecimal digit (either case), else -1.
int HexDigitValue(QChar c);
// Splits text into lines at CR LF, CR or LF. A final line break ends the last line
// rather than starting an empty one.
QStringList SplitLines(const QString &text);

// Bytes for a file "in the system's default code page": UTF-8 without a mark.
QByteArray EncodeSystemText(const QString &text);

// Reads a whole file into bytes. False, with bytes empty and errorText saying why,
// when the file cannot be read, or, with maxLineBytes above 0, as soon as one line
// runs past that many bytes (twice as many in UTF-16 text), so a file of one
// gigabyte line is refused after reading a few megabytes of it.
bool ReadFileBytes(const QString &path, QByteArray &bytes, QString *errorText = nullptr, qsizetype maxLineBytes = 0);

// Reads a whole text file with DecodeText. Returns false (and leaves text empty)
// when the file cannot be read; errorText then says why.
bool ReadTextFile(const QString &path, QString &text, QString *errorText = nullptr);

} // namespace wm
