/*
 * Parses an ini file into an ordered list of sections and entries, answers reads and edits on that
 * list, and turns it back into bytes. The constructor runs load, which also settles the encoding
 * that encode uses later. Typed reads and writes go through ReadString and WriteString, which find
 * their place with findSection and findEntry. Edits stay in memory until UpdateFile composes Text,
 * encodes it and saves it. An entry's Raw line decides whether Text repeats the line as read or
 * builds it anew.
 */
#include "foundation/us_ini_file.h"

#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace wm {

namespace {

const char kCrLf[] = "\r\n";

// Works one UTF-16 unit at a time. What the code page lacks becomes '?', so a character outside
// the basic plane, being two units, gives two of them. The euro sign U+20AC is found in the table
// and gives 0x80.
QByteArray encodeWindows1252(const QString &text)
{
    // The inverse of the decoder's table for 0x80..0x9F; Latin-1 elsewhere.
    static const QHash<char16_t, char> high = [] {
        QHash<char16_t, char> map;
        for (int b = 0x80; b <= 0x9F; ++b) {
            const QString decoded = DecodeWindows1252(QByteArray(1, char(b)));
            map.insert(decoded.at(0).unicode(), char(b));
        }
        return map;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const auto it = high.constFind(u);
        if (it != high.constEnd())
            out.append(*it);
        else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out.append(char(u));
        else
            out.append('?');
    }
    return out;
}

} // namespace

TUSIniFile::TUSIniFile(const QString &fileName, TLayout layout) : fileName_(fileName), layout_(layout) { load(); }

// A missing file is no error: it leaves no sections and the default UTF-8 encoding.
void TUSIniFile::load()
{
    sections_.clear();
    if (fileName_.isEmpty() || !QFileInfo::exists(fileName_))
        return;
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        // Kept so that UpdateFile never replaces settings it could not see.
        readError_ = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    switch (DetectBom(bytes)) {
    case TBom::Utf8:
        encoding_ = TFileEncoding::Utf8Bom;
        break;
    case TBom::Utf16LE:
        encoding_ = TFileEncoding::Utf16LE;
        break;
    case TBom::Utf16BE:
        encoding_ = TFileEncoding::Utf16BE;
        break;
    case TBom::None: {
        // Valid UTF-8 is the whole test, so a pure ASCII file counts as UTF-8. A byte 0xE9
        // followed by a plain letter is an invalid sequence and makes the file Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString probe = utf8.decode(bytes); // the decoder works only when converted
        encoding_ = utf8.hasError() ? TFileEncoding::Windows1252 : TFileEncoding::Utf8;
        break;
    }
    }

    const bool keep = layout_ == TLayout::KeepLayout;
    // Points into sections_, and an append may move its elements, so the pointer is taken again
    // after each one.
    Section *current = nullptr;
    for (const QString &raw : SplitLines(DecodeText(bytes))) {
        const QString line = raw.trimmed();
        const bool header = line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
        // Lines before the first section belong to no section: they are not read,
        // but a file kept as it was keeps them too.
        const bool outside = !header && (!current || current->Preamble);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || outside) {
            if (keep) {
                if (!current) {
                    // Made only while no header has been met, so the preamble is always the first
                    // element and Text writes it back at the top.
                    sections_.append(Section{QString(), {}, QString(), true});
                    current = &sections_.last();
                }
                Entry verbatim;
                verbatim.Raw = raw;
                verbatim.HasValue = false;
                verbatim.Verbatim = true;
                current->Entries.append(verbatim);
            }
            continue;
        }
        if (header) {
            // "[ Main ]" gives the name "Main". The raw line is kept apart from it, so the blanks
            // survive in KeepLayout.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = findSection(name);
            if (!current) {
                sections_.append(Section{name, {}, raw, false});
                current = &sections_.last();
            }
            continue;
        }
        // Only the first "=" divides the line: "a=b=c" is key "a" with value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        Entry entry;
        if (eq < 0) {
            entry.Key = line;
            entry.HasValue = false;
        } else {
            entry.Key = line.left(eq).trimmed();
            entry.Value = line.mid(eq + 1).trimmed();
        }
        if (keep)
            entry.Raw = raw;
        // current cannot be null here: without a section the line counted as outside and was dealt
        // with above.
        current->Entries.append(entry);
    }
}

// The preamble has an empty name, so it is passed over by its flag; otherwise a lookup of an empty
// name would find it.
const TUSIniFile::Section *TUSIniFile::findSection(const QString &name) const
{
    for (const Section &s : sections_)
        if (!s.Preamble && s.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TUSIniFile::Section *TUSIniFile::findSection(const QString &name)
{
    // as_const picks the const overload; without it this method would call itself without end.
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

// The first of several equal keys wins. Lines without "=" and verbatim lines have HasValue false
// and never match. The pointer holds only until the section's entries change.
const TUSIniFile::Entry *TUSIniFile::findEntry(const Section &section, const QString &key)
{
    for (const Entry &e : section.Entries)
        if (e.HasValue && e.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// The default stands in for a missing section or key only; a key present with nothing after "="
// gives the empty string.
QString TUSIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Section *s = findSection(section);
    const Entry *e = s ? findEntry(*s, key) : nullptr;
    return e ? e->Value : def;
}

void TUSIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        sections_.append(Section{section, {}, QString(), false});
        s = &sections_.last();
    }
    if (const Entry *found = findEntry(*s, key)) {
        Entry *entry = const_cast<Entry *>(found);
        // A changed value drops the raw line, so Text builds a new one; an equal value leaves it
        // alone. With "Width = 10" in the file, writing 10 keeps the blanks, while writing 12
        // gives "Width=12".
        if (entry->Value != value || entry->Raw.isEmpty())
            entry->Raw.clear();
        entry->Value = value;
        return;
    }
    // For the entries "a=1", a blank line and a comment, at goes from 3 to 1 and the new key lands
    // right after "a=1". Normalize holds no verbatim entries, so there it is simply the end.
    qsizetype at = s->Entries.size();
    // Blank and comment lines that end a section usually lead into the next one.
    while (at > 0 && s->Entries.at(at - 1).Verbatim)
        --at;
    s->Entries.insert(at, Entry{key, value, true, QString(), false});
}

int TUSIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    qint32 value = 0;
    return TryStrToInt(ReadString(section, key, QString()), value) ? value : def;
}

void TUSIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

// The default travels through ReadInteger as 1 or 0, so a text such as "yes", which is no integer,
// gives the default rather than false.
bool TUSIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TUSIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TUSIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const QString text = ReadString(section, key, QString());
    if (text.isEmpty())
        return def;
    double value = 0.0;
    // Infinities and NaN are refused even if they convert, so the "INF" or "NAN" that WriteFloat
    // can store reads back as the default.
    if (!TryStrToFloatFmt(text, value, USFormatSettings) || !std::isfinite(value))
        return def;
    return value;
}

void TUSIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    WriteString(section, key, FloatToText(value));
}

QString TUSIniFile::FloatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Zero is taken out here, which also drops the sign of a negative zero and leaves a non-zero
    // first digit for the steps below.
    if (value == 0.0)
        return QStringLiteral("0");

    // 15 significant digits, then the general layout: fixed while the decimal
    // point lies within the digits' reach and the value is not tiny.
    const QString sci = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = sci.indexOf(QLatin1Char('e'));
    // Joins the digit before the point with those after it: 12.5 prints as "1.25000000000000e+01",
    // so digits ends up as "125", exp10 is 1 and pointPos is 2, which gives "12.5".
    QString digits = sci.left(1) + sci.mid(2, ePos - 2);
    const int exp10 = sci.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int pointPos = exp10 + 1; // digits left of the decimal point

    QString out;
    // 1E15 has pointPos 16 and goes to exponent form, while 123456789012345 has 15 and stays
    // fixed. At the small end 0.0001 has pointPos -3 and stays fixed; 0.00001 has -4 and becomes
    // "1E-5".
    if (pointPos > 15 || pointPos < -3) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exp10);
    } else if (pointPos <= 0) {
        // 0.00012 has digits "12" and pointPos -3, so three zeros go between the point and the
        // digits.
        out = QStringLiteral("0.") + QString(-pointPos, QLatin1Char('0')) + digits;
    } else if (pointPos >= digits.size()) {
        // The zeros trimmed above come back as places: 20 has digits "2" and pointPos 2, so one
        // zero is added.
        out = digits + QString(pointPos - digits.size(), QLatin1Char('0'));
    } else {
        out = digits.left(pointPos) + QLatin1Char('.') + digits.mid(pointPos);
    }
    return value < 0 ? QLatin1Char('-') + out : out;
}

bool TUSIniFile::SectionExists(const QString &section) const { return findSection(section) != nullptr; }

bool TUSIniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findEntry(*s, key);
}

// Lines without "=" are listed too, although ValueExists and ReadString do not find them.
QStringList TUSIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->Entries)
            if (!e.Verbatim)
                keys << e.Key;
    return keys;
}

QStringList TUSIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &s : sections_)
        if (!s.Preamble)
            names << s.Name;
    return names;
}

QStringList TUSIniFile::ReadSectionValues(const QString &section) const
{
    QStringList lines;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->Entries)
            if (!e.Verbatim)
                lines << (e.HasValue ? e.Key + QLatin1Char('=') + e.Value : e.Key);
    return lines;
}

// In KeepLayout the blank and comment lines held in the section go with it.
void TUSIniFile::EraseSection(const QString &section)
{
    for (qsizetype i = 0; i < sections_.size(); ++i)
        if (!sections_[i].Preamble && sections_[i].Name.compare(section, Qt::CaseInsensitive) == 0) {
            sections_.removeAt(i);
            return;
        }
}

// Removes the entry that ReadString would have read; a line without "=" is left in place.
void TUSIniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->Entries.size(); ++i)
        if (s->Entries[i].HasValue && s->Entries[i].Key.compare(key, Qt::CaseInsensitive) == 0) {
            s->Entries.removeAt(i);
            return;
        }
}

QString TUSIniFile::Text() const
{
    QString text;
    const bool keep = layout_ == TLayout::KeepLayout;
    for (const Section &s : sections_) {
        // RawHeader is empty for a section made by WriteString, so its header is built from the
        // name.
        if (!s.Preamble)
            text += (keep && !s.RawHeader.isEmpty() ? s.RawHeader : QLatin1Char('[') + s.Name + QLatin1Char(']')) +
                    QLatin1String(kCrLf);
        for (const Entry &e : s.Entries) {
            // A fully empty line has an empty Raw as well, but its key is empty too, so the other
            // branch still writes a blank line.
            if (keep && !e.Raw.isEmpty())
                text += e.Raw + QLatin1String(kCrLf);
            else
                text += (e.HasValue ? e.Key + QLatin1Char('=') + e.Value : e.Key) + QLatin1String(kCrLf);
        }
        if (!keep)
            text += QLatin1String(kCrLf);
    }
    return text;
}

// The encoders are made without the flag that writes a byte-order mark, so each mark is put in
// front by hand.
QByteArray TUSIniFile::encode(const QString &text) const
{
    switch (encoding_) {
    case TFileEncoding::Utf8:
        return text.toUtf8();
    case TFileEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TFileEncoding::Utf16LE: {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(enc.encode(text));
    }
    case TFileEncoding::Utf16BE: {
        QStringEncoder enc(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(enc.encode(text));
    }
    case TFileEncoding::Windows1252:
        return encodeWindows1252(text);
    }
    return text.toUtf8();
}

void TUSIniFile::UpdateFile()
{
    // Checked before anything on disk is touched, the folder included.
    if (!readError_.isEmpty())
        throw EInOutError(QStringLiteral("The settings file \"%1\" could not be read (%2); it was not overwritten.")
                              .arg(fileName_, readError_));
    const QFileInfo info(fileName_);
    if (!QDir().mkpath(info.absolutePath()))
        throw EInOutError(QStringLiteral("Cannot create the folder of the file \"%1\".").arg(fileName_));
    const TSaveResult saved = SaveFileBytes(fileName_, encode(Text()));
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName_, saved.Reason));
}

} // namespace wm
