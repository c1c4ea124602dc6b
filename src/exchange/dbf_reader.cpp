/*
 * Reads a dBase III table one record at a time and turns its fields into display text, decoding
 * names and values alike with DecodeText. Open checks the header against the file, lists the
 * fields and loads record 1. The moving methods all rest on Go, which fills the shared buffer rec
 * and sets fRecNo once the read has succeeded. AsString and GetField work on that buffer, so a
 * record must be current before they can give a value.
 */
#include "exchange/dbf_reader.h"

#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/format_settings.h"
#include "platform/text_encoding.h"

#include <QDate>
#include <QFileInfo>

namespace wm {

namespace {

constexpr int kHeaderBytes = 32;
constexpr int kDescriptorBytes = 32;
constexpr char kTerminator = 0x0D;

// The lowest byte comes first: 21 01 hex give 0x0121, which is 289. The quint8 casts keep a signed
// char from filling the upper bits with ones.
quint16 le16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}

TDbfHeader emptyHeader()
{
    TDbfHeader h;
    const QDate today = QDate::currentDate();
    h.YY = quint8(today.year() - 1900);
    h.MM = quint8(today.month());
    h.DD = quint8(today.day());
    return h;
}

} // namespace

QString TDbfField::Name() const { return DecodeText(FieldName); }

QString TDbfField::FieldTypeDesc() const
{
    switch (FieldType) {
    case 'C': return QStringLiteral("Character");
    case 'N': return QStringLiteral("Numeric");
    case 'F': return QStringLiteral("Float");
    case 'D': return QStringLiteral("Date");
    case 'L': return QStringLiteral("Logical");
    case 'M': return QStringLiteral("Memo");
    default: return QString();
    }
}

TDbfReader::~TDbfReader() { Close(); }

void TDbfReader::SetFilename(const QString &value)
{
    if (value.compare(fFileName, Qt::CaseInsensitive) == 0)
        return;
    // The open table goes before its name does; the new one is not read until Open is called.
    Close();
    fFileName = value;
}

void TDbfReader::refuse(const QString &problem) const
{
    throw Exception(QStringLiteral("The dBase table \"%1\" cannot be read: %2.").arg(fFileName, problem));
}

void TDbfReader::Open()
{
    // The descriptor loop only appends to fFields, so a table opened earlier has to be cleared
    // away first.
    Close();
    try {
        if (!QFileInfo(fFileName).isFile())
            throw Exception(QStringLiteral("Cannot open file. (%1)").arg(fFileName));
        fDBF.setFileName(fFileName);
        if (!fDBF.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot open file. (%1)").arg(fFileName));
        FileIsOpen = true;
        const qint64 fileSize = fDBF.size();
        const QByteArray head = fDBF.read(kHeaderBytes);
        if (head.size() < kHeaderBytes)
            refuse(QStringLiteral("the file is shorter than a table header"));
        Header.Version = quint8(head[0]);
        if (Header.Version != 3 && Header.Version != 131)
            throw Exception(QStringLiteral("Not a DBF file"));
        Header.YY = quint8(head[1]);
        Header.MM = quint8(head[2]);
        Header.DD = quint8(head[3]);
        Header.NumRecs = le32(head.constData() + 4);
        Header.HeaderSize = le16(head.constData() + 8);
        Header.RecordSize = le16(head.constData() + 10);
        // Both later uses depend on this: the descriptor count subtracts 33, and the count of
        // whole records subtracts the header size from the file size in unsigned arithmetic.
        if (Header.HeaderSize < kHeaderBytes + 1 || Header.HeaderSize > fileSize)
            refuse(QStringLiteral("its header size %1 does not fit a file of %2 bytes")
                       .arg(Header.HeaderSize)
                       .arg(fileSize));
        // The size becomes a divisor and the length of rec, so 0 cannot be let through.
        if (Header.RecordSize == 0 || Header.RecordSize > MaxRecordSize)
            refuse(QStringLiteral("its record size %1 is outside 1 to %2").arg(Header.RecordSize).arg(MaxRecordSize));

        // A writer may pad the header after the terminator; the descriptors end
        // at whichever of the two comes first.
        const int count = (Header.HeaderSize - (kHeaderBytes + 1)) / kDescriptorBytes;
        // A header size of 129 allows (129 - 33) / 32 = 3 descriptors.
        const QByteArray descriptors = fDBF.read(qint64(count) * kDescriptorBytes);
        // Starts past the deletion flag. Fields of 8 and 12 bytes lie at 1 and 9 and bring the
        // address to 21, the smallest record size that holds them.
        quint32 address = 1;
        for (int i = 0; i < count && (i + 1) * kDescriptorBytes <= descriptors.size(); ++i) {
            const char *d = descriptors.constData() + i * kDescriptorBytes;
            if (d[0] == kTerminator)
                break;
            TDbfField field;
            field.FieldName = QByteArray(d, 11);
            if (const qsizetype zero = field.FieldName.indexOf('\0'); zero >= 0)
                field.FieldName.truncate(zero);
            field.FieldType = d[11];
            field.FieldLen = quint8(d[16]);
            field.FieldDec = quint8(d[17]);
            field.DataAddr = address;
            address += field.FieldLen;
            if (address > Header.RecordSize)
                refuse(QStringLiteral("the field \"%1\" reaches past the record size %2")
                           .arg(field.Name())
                           .arg(Header.RecordSize));
            fFields.push_back(field);
        }
        // Only the complete records the file holds count; a trailing end-of-file
        // byte is no record.
        const quint64 held = quint64(fileSize - Header.HeaderSize) / Header.RecordSize;
        // A header that promises more than the file holds is lowered without a message. With 500
        // bytes, a header of 129 and records of 21, 371 / 21 gives 17 whole records.
        if (Header.NumRecs > held)
            Header.NumRecs = quint32(held);
        // Sized before First, because Go reads directly into it.
        rec = QByteArray(Header.RecordSize, ' ');
        if (Header.NumRecs == 0) {
            fBOF = true;
            fEOF = true;
        }
        First();
    } catch (...) {
        // Fields collected before the failure are dropped here, so a failed Open leaves a closed
        // reader and the caller gets the original exception.
        Close();
        throw;
    }
}

void TDbfReader::Close()
{
    if (fDBF.isOpen())
        fDBF.close();
    FileIsOpen = false;
    fFields.clear();
    fBOF = true;
    fEOF = true;
    fRecNo = 0;
    Header = emptyHeader();
    rec.clear();
}

void TDbfReader::Go(quint32 n)
{
    // Set again only after a full read, so a failure leaves no current record instead of a
    // half-filled one that passes for valid.
    fRecNo = 0;
    if (!FileIsOpen || n < 1 || n > Header.NumRecs)
        throw Exception(QStringLiteral("Record out of range"));
    // The casts keep the product in 64 bits, since 32 would overflow for tables past 4 GiB.
    const qint64 offset = qint64(Header.HeaderSize) + qint64(n - 1) * Header.RecordSize;
    if (!fDBF.seek(offset))
        throw Exception(QStringLiteral("Error positioning file (%1).").arg(int(fDBF.error())));
    if (fDBF.read(rec.data(), Header.RecordSize) != Header.RecordSize)
        throw Exception(QStringLiteral("Error reading from file (%1).").arg(int(fDBF.error())));
    fRecNo = n;
}

void TDbfReader::First()
{
    if (Header.NumRecs > 0) {
        Go(1);
        fBOF = fEOF = false;
    } else {
        // An empty table is at both ends at once, and no error is raised.
        fBOF = fEOF = true;
    }
}

void TDbfReader::Last()
{
    if (Header.NumRecs > 0) {
        Go(Header.NumRecs);
        fBOF = fEOF = false;
    } else {
        fBOF = fEOF = true;
    }
}

void TDbfReader::Next()
{
    // Both flags describe the position before the move. On the last record Next sets Eof and reads
    // nothing, so a loop that tests Eof after each Next still handles that record.
    fEOF = fRecNo >= Header.NumRecs;
    fBOF = fRecNo == 0;
    if (fRecNo >= 1 && fRecNo < Header.NumRecs)
        Go(fRecNo + 1);
}

void TDbfReader::Prior()
{
    fEOF = Header.NumRecs == 0;
    // True when Prior is called on record 1 or with no current record; nothing is read then.
    fBOF = fRecNo < 2;
    if (Header.NumRecs > 0 && fRecNo > 1)
        Go(fRecNo - 1);
}

bool TDbfReader::Deleted() const
{
    if (fRecNo == 0)
        throw Exception(QStringLiteral("Record out of range"));
    return rec.at(0) == '*';
}

QString TDbfReader::AsString(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount())
        throw Exception(QStringLiteral("Field index out of range (%1).").arg(fieldIndex));
    // No current record gives an empty text here, whereas GetField and Deleted raise.
    if (fRecNo == 0)
        return QString();
    const TDbfField &field = fFields[size_t(fieldIndex)];
    // Open has refused fields that reach past the record, so the slice has its full length. It is
    // cut at a zero byte before the trailing blanks go.
    QByteArray bytes = rec.mid(field.DataAddr, field.FieldLen);
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == ' ')
        --end;
    bytes.truncate(end);
    const QString text = DecodeText(bytes);
    switch (field.FieldType) {
    case 'D': return ConvertDate(text);
    case 'N':
    case 'F': return ConvertNumeric(text);
    case 'L': return ConvertLogical(text);
    default: return text;
    }
}

bool TDbfReader::GetField(const QString &fieldName, QString &value) const
{
    value.clear();
    if (fRecNo == 0)
        throw Exception(QStringLiteral("Record out of range"));
    if (fFields.empty())
        throw Exception(QStringLiteral("Empty structure"));
    for (int i = 0; i < FieldCount(); ++i) {
        // The first match ends the search, and its conversion error, if there is one, passes to
        // the caller with value still empty.
        if (fFields[size_t(i)].Name().compare(fieldName, Qt::CaseInsensitive) == 0) {
            value = AsString(i);
            return !value.isEmpty();
        }
    }
    throw Exception(QStringLiteral("Unknown field name"));
}

QString TDbfReader::ConvertDate(const QString &text)
{
    // Only the form YYYYMMDD is read: "20240229" is 29 February 2024, "20230229" names no day and
    // gives an empty text, and "2024-2-9" raises because of its hyphens.
    if (text.size() != 8)
        return QString();
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    }
    const QDate date(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    return date.isValid() ? DateToStr(date, LocalFormatSettings) : QString();
}

QString TDbfReader::ConvertNumeric(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Writers fill a null number with asterisks: it is as unknown as a blank one.
    if (trimmed.isEmpty() || trimmed.count(QLatin1Char('*')) == trimmed.size())
        return QString();
    double value = 0;
    // The table's numbers use a point whatever the user's settings are, so they are parsed with
    // the US ones; the local separator goes in only at the end.
    if (!TryStrToFloatFmt(trimmed, value, USFormatSettings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(trimmed));
    // QString::number writes a point in any locale, which the replacement below counts on. "
    // 7.250" gives "7.25", or "7,25" with a comma as separator.
    QString result = QString::number(value, 'g', 15);
    result.replace(QLatin1Char('e'), QLatin1Char('E'));
    result.replace(QLatin1Char('.'), LocalFormatSettings.DecimalSeparator);
    return result;
}

QString TDbfReader::ConvertLogical(const QString &text)
{
    // "?" and a blank field stand for an unknown value, not for True.
    if (text.size() != 1)
        return QString();
    switch (text.at(0).unicode()) {
    case 'T':
    case 't':
    case 'Y':
    case 'y': return QStringLiteral("True");
    case 'F':
    case 'f':
    case 'N':
    case 'n': return QStringLiteral("False");
    default: return QString();
    }
}

} // namespace wm
