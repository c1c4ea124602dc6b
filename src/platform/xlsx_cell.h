#pragma once
// One cell of a workbook as the reader gives it and the writer takes it: typed,
// never turned into text here (the callers that want text choose the locale).
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace wm {

// A workbook that cannot be read or written, or a value the writer refuses. The
// message names the file (or the sheet and cell) and the problem.
class EXlsxError : public std::runtime_error {
public:
    explicit EXlsxError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

enum class TXlsxCellKind { Empty, Number, Text, Boolean, DateTime, Error };

class TXlsxCell {
public:
    TXlsxCell() = default;
    static TXlsxCell Number(double value);
    static TXlsxCell Text(const QString &value);
    static TXlsxCell Boolean(bool value);
    // A date-time as the program's day serial: whole days since 30 December 1899,
    // the fraction the time of day.
    static TXlsxCell DaySerial(double serial);
    static TXlsxCell DateTime(const QDateTime &value);
    // An error value with its text, such as "#N/A" or "#DIV/0!".
    static TXlsxCell Error(const QString &text);

    TXlsxCellKind Kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == TXlsxCellKind::Empty; }
    // Number: the value; DateTime: the day serial; Boolean: 1 or 0; else 0.
    double AsNumber() const { return number_; }
    bool AsBoolean() const { return number_ != 0; }
    // Text: the text; Error: the error text; else empty.
    const QString &AsText() const { return text_; }
    // DateTime: the date and time of day to the millisecond; else invalid.
    QDateTime AsDateTime() const;

    bool operator==(const TXlsxCell &other) const
    {
        return kind_ == other.kind_ && number_ == other.number_ && text_ == other.text_;
    }

private:
    TXlsxCellKind kind_ = TXlsxCellKind::Empty;
    double number_ = 0;
    QString text_;
};

// The day serial of a date-time (days since 30 December 1899, time of day as the
// fraction) and back, rounded to the millisecond.
double XlsxDateTimeToSerial(const QDateTime &value);
QDateTime XlsxSerialToDateTime(double serial);

// A cell reference such as "C3" from 1-based row and column, and back. The
// parse is false for anything else and for positions past the largest sheet.
constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxColumns = 16384;
QString XlsxCellName(int row, int column);
QString XlsxColumnName(int column);
bool XlsxParseCellName(QByteArrayView text, int &row, int &column);

} // namespace wm
