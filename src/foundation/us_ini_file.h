#pragma once
#include <QString>
#include <QStringList>

#include <QList>

namespace wm {

// An ini file held in memory: read whole when made, written whole by UpdateFile.
// Sections and keys are found without regard to case and keep the spelling they
// were first given; a written key keeps its place, a new key goes to the end of
// its section and a new section to the end of the file. Blank lines, comments
// (";") and lines before the first section are dropped, as is a section header's
// duplicate (its keys join the first section of that name).
//
// Made with KeepLayout, a file someone else owns keeps what the reader does not
// use: comment and blank lines, lines before the first section and the spelling of
// every line that was not written stay as they were; a new key goes right after
// the last key of its section, before the blank and comment lines that end it.
//
// Numbers are always in US notation, whatever the user's locale. The file is
// written back in the encoding it was found in: a byte-order mark (UTF-8, UTF-16)
// is kept; text without one is written as UTF-8 when it read as UTF-8, else as
// Windows-1252, so that hand-edited ANSI files stay ANSI. A new file is UTF-8
// without a mark. Lines end in CR LF.
class TUSIniFile {
public:
    enum class TLayout { Normalize, KeepLayout };
    explicit TUSIniFile(const QString &fileName, TLayout layout = TLayout::Normalize);

    const QString &FileName() const { return fileName_; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    // Decimal, or hexadecimal after "0x"; anything else gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    // Written as "1" and "0", read as an integer: any non-zero value is true.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    void WriteBool(const QString &section, const QString &key, bool value);
    // General format with up to 15 significant digits, decimal point "."; text that
    // does not convert gives the default.
    double ReadFloat(const QString &section, const QString &key, double def) const;
    void WriteFloat(const QString &section, const QString &key, double value);
    // Days since 30 December 1899, the fraction being the time of day.
    double ReadDateTime(const QString &section, const QString &key, double def) const { return ReadFloat(section, key, def); }
    void WriteDateTime(const QString &section, const QString &key, double value) { WriteFloat(section, key, value); }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    // The keys of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    // The "key=value" lines of a section.
    QStringList ReadSectionValues(const QString &section) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);
    void Clear() { sections_.clear(); }

    // The whole file as it would be written (CR LF line ends, no byte-order mark).
    QString Text() const;
    // Writes the file through a temporary file, creating its folder. Throws
    // EInOutError naming the file when it cannot be written, and refuses to
    // replace a file that exists but could not be read.
    void UpdateFile();

    // The US general float format of the file ("12.5", "20", "1E-7").
    static QString FloatToText(double value);

private:
    struct Entry {
        QString Key;
        QString Value;
        bool HasValue = true; // a line without "=" is kept as written
        // KeepLayout: the line as read (empty once written), and whether it is a
        // comment or blank line rather than a key.
        QString Raw;
        bool Verbatim = false;
    };
    struct Section {
        QString Name;
        QList<Entry> Entries;
        QString RawHeader;     // KeepLayout: the header line as read
        bool Preamble = false; // KeepLayout: the lines before the first section
    };
    enum class TFileEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

    QString fileName_;
    QList<Section> sections_;
    TFileEncoding encoding_ = TFileEncoding::Utf8;
    QString readError_;
    TLayout layout_ = TLayout::Normalize;

    void load();
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    static const Entry *findEntry(const Section &section, const QString &key);
    QByteArray encode(const QString &text) const;
};

} // namespace wm
