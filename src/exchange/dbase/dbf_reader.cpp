/*
 * Opens a dBase III table, checks its header against the file's size and gives one record at a
 * time as display text. Open parses the header, settles the text decoding, builds the field list
 * and loads the first record. Go does the reading of records, and First, Last, Next and Prior move
 * through it. AsString cuts a field out of the shared buffer rec, decodes it and converts it by
 * type; GetField looks the field up by name first. A fRecNo of 0 means that rec holds no usable
 * record.
 */
#include "exchange/dbase/dbf_reader.h"

#include "foundation/dn_text.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "platform/format_settings.h"
#include "platform/text_encoding.h"

#include <QDate>
#include <QFileInfo>

namespace wm {

namespace {

constexpr int kHeaderBytes = 32;
constexpr int kDescriptorBytes = 32;
constexpr char kTerminator = 0x0D;

// Little-endian, as the table stores its numbers: the bytes 61 00 hex give 97. Each byte passes
// through quint8 because a plain char may be signed, and a byte from 0x80 up would then spread its
// sign over the higher bits.
quint16 le16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}

// The header of a closed reader: no records and today's date. The year is an offset from 1900, so
// 2024 is held as 124.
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

// The result picks one of three ways in decode: 0 goes to DecodeText, the double-byte pages 932,
// 936, 949 and 950 are decoded as whole strings, and the rest use the table made in Open. A
// further double-byte page added here must join the exclusions there too.
int DbfCodePage(quint8 languageDriver)
{
    switch (languageDriver) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19:
    case 0x1B: return 437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D:
    case 0x25: case 0x37: return 850;
    case 0x03: case 0x58: case 0x59: return 1252;
    case 0x04: return 10000;
    case 0x08: case 0x17: case 0x66: return 865;
    case 0x13: case 0x7B: return 932;
    case 0x1C: case 0x6C: return 863;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87: return 852;
    case 0x24: return 860;
    case 0x26: case 0x65: return 866;
    case 0x4D: case 0x7A: return 936;
    case 0x4E: case 0x79: return 949;
    case 0x4F: case 0x78: return 950;
    case 0x50: case 0x7C: return 874;
    case 0x67: return 861;
    case 0x6A: case 0x86: return 737;
    case 0x6B: case 0x88: return 857;
    case 0x7D: return 1255;
    case 0x7E: return 1256;
    case 0x96: return 10007;
    case 0x97: return 10029;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    case 0xCC: return 1257;
    // 0 and 87 (the writer's own ANSI code page) name no code page a Linux system
    // could look up: the text is taken as UTF-8 when it is that, else Windows-1252.
    default: return 0;
    }
}

QString TDbfField::Name() const { return NameText.isEmpty() ? DecodeText(FieldName) : NameText; }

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
    // Closing comes before the new name is stored, so one table's records are not held under
    // another's name. Open has to follow.
    Close();
    fFileName = value;
}

void TDbfReader::refuse(const QString &problem) const
{
    // One arg call with both texts replaces the markers in a single pass, so a "%2" inside the
    // file name stays as it is.
    throw Exception(QStringLiteral("The dBase table \"%1\" cannot be read: %2.").arg(fFileName, problem));
}

void TDbfReader::Open()
{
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
            // FoxPro and dBase IV tables with memos carry a version byte of their own:
            // the user is told the table is of another dBase, not no table at all.
            throw Exception(QStringLiteral("Not a DBF file: \"%1\" (its version byte is %2; only dBase III tables, "
                                           "3 or 131, are read)")
                                .arg(fFileName)
                                .arg(Header.Version));
        Header.YY = quint8(head[1]);
        Header.MM = quint8(head[2]);
        Header.DD = quint8(head[3]);
        Header.NumRecs = le32(head.constData() + 4);
        Header.HeaderSize = le16(head.constData() + 8);
        Header.RecordSize = le16(head.constData() + 10);
        Header.LanguageDriver = quint8(head[29]);
        // Settled before the descriptors are read, because the field names are decoded with it as
        // well.
        fCodePage = DbfCodePage(Header.LanguageDriver);
        fHighChars.clear();
        if (fCodePage != 0 && fCodePage != 932 && fCodePage != 936 && fCodePage != 949 && fCodePage != 950) {
            // One look-up per byte value, made once: a table of 100,000 records
            // decodes as fast as plain Latin-1.
            fHighChars.resize(128);
            for (int b = 0x80; b <= 0xFF; ++b) {
                QString ch;
                // A byte that does not decode to exactly one UTF-16 unit becomes U+FFFD, so the
                // table has an entry for each high byte and decode needs no error path.
                fHighChars[size_t(b - 0x80)] =
                    DecodeCodePage(fCodePage, QByteArray(1, char(b)), ch) && ch.size() == 1 ? ch.at(0).unicode() : u'\uFFFD';
            }
        }
        // The minimum is the 32 fixed bytes and the terminator. The upper bound keeps fileSize -
        // HeaderSize from going negative further down, where it is cast to an unsigned type.
        if (Header.HeaderSize < kHeaderBytes + 1 || Header.HeaderSize > fileSize)
            refuse(QStringLiteral("its header size %1 does not fit a file of %2 bytes")
                       .arg(Header.HeaderSize)
                       .arg(fileSize));
        // A size of 0 would divide by zero in the record count below and leave no byte for the
        // deletion flag.
        if (Header.RecordSize == 0 || Header.RecordSize > MaxRecordSize)
            refuse(QStringLiteral("its record size %1 is outside 1 to %2").arg(Header.RecordSize).arg(MaxRecordSize));

        // A writer may pad the header after the terminator; the descriptors end
        // at whichever of the two comes first.
        const int count = (Header.HeaderSize - (kHeaderBytes + 1)) / kDescriptorBytes;
        // A header size of 97 allows (97 - 33) / 32 = 2 descriptors, one of 33 none.
        const QByteArray descriptors = fDBF.read(qint64(count) * kDescriptorBytes);
        // Byte 0 of a record is the deletion flag, so the fields start at 1 and follow without
        // gaps: lengths of 10 and 5 start at 1 and 11 and need a record of at least 16 bytes.
        quint32 address = 1;
        for (int i = 0; i < count && (i + 1) * kDescriptorBytes <= descriptors.size(); ++i) {
            const char *d = descriptors.constData() + i * kDescriptorBytes;
            if (d[0] == kTerminator)
                break;
            TDbfField field;
            field.FieldName = QByteArray(d, 11);
            if (const qsizetype zero = field.FieldName.indexOf('\0'); zero >= 0)
                field.FieldName.truncate(zero);
            field.NameText = decode(field.FieldName);
            field.FieldType = d[11];
            field.FieldLen = quint8(d[16]);
            field.FieldDec = quint8(d[17]);
            field.DataAddr = address;
            address += field.FieldLen;
            // The address is now one past the field's end, so equality still fits. AsString relies
            // on this: each field kept lies wholly inside rec.
            if (address > Header.RecordSize)
                refuse(QStringLiteral("the field \"%1\" reaches past the record size %2")
                           .arg(field.Name())
                           .arg(Header.RecordSize));
            fFields.push_back(field);
        }
        // Only the complete records the file holds count; a trailing end-of-file
        // byte is no record.
        const quint64 held = quint64(fileSize - Header.HeaderSize) / Header.RecordSize;
        // Kept before the count is lowered, so that a caller can tell a cut table from a whole
        // one. With 248 bytes, a header of 97 and records of 50, 151 / 50 leaves 3 whole records.
        fDeclaredRecs = Header.NumRecs;
        if (Header.NumRecs > held) {
            Header.NumRecs = quint32(held);
            const QString message =
                QStringLiteral("The dBase table \"%1\" declares %2 records but holds %3 whole ones: the file was cut "
                               "short, and only the %3 are read.")
                    .arg(fFileName)
                    .arg(fDeclaredRecs)
                    .arg(Header.NumRecs);
            // A cut table is worth a warning, not a refusal, and opening goes on. The log serves
            // only when there is no error object.
            if (TErrorObj *reporter = ErrorObj())
                reporter->ReportError(esWarning, QStringLiteral("Import error"), message, 0);
            else if (Logger)
                Logger->Add(message);
        }
        // Go reads straight into this buffer, so it needs its full size before First loads record
        // 1.
        rec = QByteArray(Header.RecordSize, ' ');
        if (Header.NumRecs == 0) {
            fBOF = true;
            fEOF = true;
        }
        First();
    } catch (...) {
        // Also reached when First cannot read its record. The bare throw passes the original
        // exception on.
        Close();
        throw;
    }
}

void TDbfReader::Close()
{
    // fFileName is left alone, so the same table can be opened again.
    if (fDBF.isOpen())
        fDBF.close();
    FileIsOpen = false;
    fFields.clear();
    fBOF = true;
    fEOF = true;
    fRecNo = 0;
    Header = emptyHeader();
    rec.clear();
    fDeclaredRecs = 0;
    fCodePage = 0;
    fHighChars.clear();
}

QString TDbfReader::decode(const QByteArray &bytes) const
{
    if (fCodePage == 0)
        return DecodeText(bytes);
    if (!fHighChars.empty()) {
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            *out++ = QChar(b < 0x80 ? char16_t(b) : fHighChars[b - 0x80]);
        }
        return text;
    }
    QString text;
    if (DecodeCodePage(fCodePage, bytes, text))
        return text;
    // A double-byte text cut inside a character by its field's width: what
    // decodes is kept.
    QString part;
    // Ever shorter beginnings are tried: five bytes holding two double-byte characters and half of
    // a third decode at n = 4 and give those two and U+FFFD. If no beginning decodes, the bytes
    // are read as Windows-1252.
    for (qsizetype n = bytes.size() - 1; n > 0; --n)
        if (DecodeCodePage(fCodePage, bytes.left(n), part))
            return part + QChar(0xFFFD);
    return DecodeWindows1252(bytes);
}

void TDbfReader::Go(quint32 n)
{
    // Stays 0 until the whole record is in. A failed read may leave rec partly overwritten, and
    // with 0 Deleted and GetField refuse it while AsString gives an empty text.
    fRecNo = 0;
    if (!FileIsOpen || n < 1 || n > Header.NumRecs)
        throw Exception(QStringLiteral("Record out of range"));
    // Worked out in 64 bits, as 131,072 records of 32,768 bytes already reach 2^32. With a header
    // of 97 and records of 50, record 3 starts at 97 + 2 * 50 = 197.
    const qint64 offset = qint64(Header.HeaderSize) + qint64(n - 1) * Header.RecordSize;
    const auto where = [&] { return QStringLiteral(" The dBase table \"%1\", record %2.").arg(fFileName).arg(n); };
    if (!fDBF.seek(offset))
        throw Exception(QStringLiteral("Error positioning file (%1).").arg(int(fDBF.error())) + where());
    if (fDBF.read(rec.data(), Header.RecordSize) != Header.RecordSize)
        throw Exception(QStringLiteral("Error reading from file (%1).").arg(int(fDBF.error())) + where());
    fRecNo = n;
}

void TDbfReader::First()
{
    if (Header.NumRecs > 0) {
        Go(1);
        // Cleared after Go, so a failed read leaves the flags as they were.
        fBOF = fEOF = false;
    } else {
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
    // Eof turns true when Next is called on the last record, not on reaching it, and that record
    // stays loaded. In a table of 3, Next from 2 loads 3 with Eof false and the following Next
    // sets it, so a loop of First, test Eof, Next sees record 3 too.
    fEOF = fRecNo >= Header.NumRecs;
    fBOF = fRecNo == 0;
    if (fRecNo >= 1 && fRecNo < Header.NumRecs)
        Go(fRecNo + 1);
}

void TDbfReader::Prior()
{
    fEOF = Header.NumRecs == 0;
    // The mirror of Next: Bof turns true when Prior is called on record 1, which stays loaded.
    fBOF = fRecNo < 2;
    if (Header.NumRecs > 0 && fRecNo > 1)
        Go(fRecNo - 1);
}

bool TDbfReader::Deleted() const
{
    if (fRecNo == 0)
        throw Exception(QStringLiteral("Record out of range"));
    // Moving does not skip deleted records; a caller that wants only live ones has to ask here.
    return rec.at(0) == '*';
}

QString TDbfReader::AsString(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount())
        throw Exception(QStringLiteral("Field index out of range (%1).").arg(fieldIndex));
    if (fRecNo == 0)
        return QString();
    const TDbfField &field = fFields[size_t(fieldIndex)];
    QByteArray bytes = rec.mid(field.DataAddr, field.FieldLen);
    // The cut at the zero byte comes first, so that blanks standing before it are trimmed as
    // trailing ones. Leading blanks stay in a text field.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    qsizetype end = bytes.size();
    while (end > 0 && bytes.at(end - 1) == ' ')
        --end;
    bytes.truncate(end);
    const QString text = decode(bytes);
    // The static conversions see only the text, so their error is raised again with the table,
    // record and field added. Memo and unknown types give their stored text unconverted.
    try {
        switch (field.FieldType) {
        case 'D': return ConvertDate(text);
        case 'N':
        case 'F': return ConvertNumeric(text);
        case 'L': return ConvertLogical(text);
        default: return text;
        }
    } catch (const EConvertError &e) {
        throw EConvertError(QStringLiteral("%1 in the dBase table \"%2\", record %3, field \"%4\".")
                                .arg(e.Message(), fFileName)
                                .arg(fRecNo)
                                .arg(field.Name()));
    }
}

bool TDbfReader::GetField(const QString &fieldName, QString &value) const
{
    // Cleared before the checks, so value is empty after an exception. Of two fields with the same
    // name the first is taken, and false means an empty field, not a missing one.
    value.clear();
    if (fRecNo == 0)
        throw Exception(QStringLiteral("Record out of range"));
    if (fFields.empty())
        throw Exception(QStringLiteral("Empty structure"));
    for (int i = 0; i < FieldCount(); ++i) {
        if (fFields[size_t(i)].Name().compare(fieldName, Qt::CaseInsensitive) == 0) {
            value = AsString(i);
            return !value.isEmpty();
        }
    }
    throw Exception(QStringLiteral("Unknown field name"));
}

QString TDbfReader::ConvertDate(const QString &text)
{
    // A blank date arrives here already trimmed to nothing. Eight characters with a non-digit
    // among them raise, while eight digits that form no calendar day, such as 20230230, give an
    // empty text.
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
    if (!TryStrToFloatFmt(trimmed, value, USFormatSettings))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(trimmed));
    // Fifteen significant digits are what a double holds reliably, so 0.1 shows no stray digits.
    // "12.50" becomes "12.5", or "12,5" where the user's separator is a comma, and 1e20 becomes
    // "1E+20".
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
