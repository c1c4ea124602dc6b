#pragma once
// The lines of a text file held as the file's own bytes with the start of each
// line, each decoded only when it is asked for: a large file costs about its size,
// not the two bytes a character and a string per line of a decoded copy.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace wm {

// The bytes from start to end of bytes less the one line break (CR LF, CR or LF)
// that ends them, if any.
QByteArrayView LineWithoutBreak(const char *bytes, qsizetype start, qsizetype end);

class TTextLines {
public:
    // Reads the file as ReadTextFile does (byte-order mark honoured; without one
    // UTF-8 when the bytes are valid UTF-8, else Windows-1252) and splits it at
    // CR LF, CR or LF, a final line break ending the last line. False, with the
    // lines emptied and errorText saying why, when the file cannot be read, holds
    // more lines than an int counts or a line longer than kMaxLineBytes; such a
    // line is refused while the file is read.
    bool LoadFile(const QString &path, QString *errorText = nullptr);
    // Holds text that is UTF-8 from the byte from on (TextAsUtf8's), split as
    // LoadFile splits; false, with the lines emptied and errorText saying why, for
    // more lines than an int counts or a line longer than kMaxLineBytes.
    bool SetUtf8Text(QByteArray text, qsizetype from, QString *errorText = nullptr);
    // Holds a copy of lines.
    void SetLines(const QStringList &lines);
    void Clear();

    int Count() const { return int(fStarts.size()); }
    // The line without its line break; empty outside the lines.
    QString Line(int index) const;
    // The line's bytes without its line break, for a scanner of the bytes: UTF-8
    // unless LoadFile found Windows-1252.
    QByteArrayView Bytes(int index) const;

private:
    bool splitLines(qsizetype from, QString *errorText = nullptr);

    QByteArray fBytes;
    bool fUtf8 = true;
    std::vector<qsizetype> fStarts;
};

} // namespace wm
