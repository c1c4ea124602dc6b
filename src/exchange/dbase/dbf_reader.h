#pragma once
// Reads a dBase III table record by record and gives each field as the text a user
// would type (dates in the short date format, numbers with the user's decimal
// separator). Read-only; one record is held at a time, the file is never loaded
// whole. The file is untrusted: a header that does not fit the file is refused on
// opening with a message naming the file. Text is decoded in the code page the
// table's language driver byte names.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace wm {

struct TDbfHeader {
    quint8 Version = 3;
    quint8 YY = 0;
    quint8 MM = 1;
    quint8 DD = 1;
    quint32 NumRecs = 0;
    quint16 HeaderSize = 33;
    quint16 RecordSize = 1;
    // Byte 29: the language driver, which names the code page of the text.
    quint8 LanguageDriver = 0;
};

// The code page a language driver byte names; 0 when it names none in particular
// (0, or 87, "the writer's ANSI code page"), or one unknown here.
int DbfCodePage(quint8 languageDriver);

struct TDbfField {
    // Up to 11 bytes, ended by the first zero byte.
    QByteArray FieldName;
    // The name in the table's code page, set on opening.
    QString NameText;
    char FieldType = 'C';
    // The field's 1-based byte offset within the record (after the deletion flag).
    quint32 DataAddr = 0;
    quint8 FieldLen = 0;
    quint8 FieldDec = 0;

    QString Name() const;
    // "Character", "Numeric", "Float", "Date", "Logical", "Memo"; empty for others.
    QString FieldTypeDesc() const;
};

class TDbfReader {
public:
    // The largest record the reader holds.
    static constexpr int MaxRecordSize = 32768;

    TDbfReader() = default;
    ~TDbfReader();
    TDbfReader(const TDbfReader &) = delete;
    TDbfReader &operator=(const TDbfReader &) = delete;

    const QString &Filename() const { return fFileName; }
    // A name that differs ignoring case closes the table first.
    void SetFilename(const QString &value);

    // Raises Exception on a missing file, a version other than 3 and 131 ("Not a
    // DBF file") and a header that does not fit the file; the reader is closed
    // again whenever opening fails.
    void Open();
    void Close();
    bool IsOpen() const { return FileIsOpen; }

    quint32 RecordCount() const { return Header.NumRecs; }
    // The count the header declares; above RecordCount when the file was cut short.
    quint32 DeclaredRecordCount() const { return fDeclaredRecs; }
    // The code page the text is decoded in; 0 for UTF-8, else Windows-1252.
    int CodePage() const { return fCodePage; }
    quint32 RecNo() const { return fRecNo; }
    void SetRecNo(quint32 value) { Go(value); }

    // Reads record n (1-based); "Record out of range" outside 1 to RecordCount.
    void Go(quint32 n);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return fBOF; }
    bool Eof() const { return fEOF; }
    bool Deleted() const;

    // The field's text converted by its type; "Field index out of range (n)."
    // outside the fields. A date or number that cannot be read raises
    // EConvertError naming the file, the record and the field.
    QString AsString(int fieldIndex) const;
    // Value := the named field's text (names compared ignoring case); whether it is
    // not empty. Raises "Record out of range", "Empty structure", "Unknown field name".
    bool GetField(const QString &fieldName, QString &value) const;

    const TDbfHeader &GetHeader() const { return Header; }
    const std::vector<TDbfField> &Fields() const { return fFields; }
    int FieldCount() const { return int(fFields.size()); }

    // The conversions by field type, exposed for their edge cases.
    static QString ConvertDate(const QString &text);
    static QString ConvertNumeric(const QString &text);
    static QString ConvertLogical(const QString &text);

private:
    [[noreturn]] void refuse(const QString &problem) const;
    QString decode(const QByteArray &bytes) const;

    bool FileIsOpen = false;
    bool fBOF = true;
    bool fEOF = true;
    QByteArray rec;
    QString fFileName;
    QFile fDBF;
    quint32 fRecNo = 0;
    TDbfHeader Header;
    std::vector<TDbfField> fFields;
    quint32 fDeclaredRecs = 0;
    int fCodePage = 0;
    // A single-byte code page's characters for the bytes 0x80 to 0xFF, made once a
    // table; empty for the double-byte pages and for UTF-8 or Windows-1252.
    std::vector<char16_t> fHighChars;
};

} // namespace wm
