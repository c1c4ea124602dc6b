/*
 * Turns rows of four text fields into comma text lines and back. Saving joins the quoted lines
 * into one text and hands its encoded bytes to the file saver; loading reads the whole text, then
 * splits it line by line. The splitter undoes the quoting of the line writer, so the two must
 * change together.
 */
#include "exchange/las/las_mnemonic_csv.h"

#include "platform/text_encoding.h"

namespace wm {

QString MnemonicCsvLine(const QStringList &fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (QString field : fields) {
        if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"'))) {
            // Inner quotes are doubled before the outer pair goes on, or that pair would be
            // doubled too: a"b becomes "a""b".
            field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            field = QLatin1Char('"') + field + QLatin1Char('"');
        }
        out << field;
    }
    return out.join(QLatin1Char(','));
}

QStringList SplitMnemonicCsvLine(const QString &line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // The end is tested only after a field is stored, so "a," gives "a" and an empty field, and an
    // empty line gives one empty field.
    while (true) {
        QString field;
        if (i < n && line[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Anything between the closing quote and the next comma belongs to it.
            while (i < n && line[i] != QLatin1Char(','))
                field += line[i++];
        } else {
            // A quote that does not open the field is kept as plain text.
            while (i < n && line[i] != QLatin1Char(','))
                field += line[i++];
        }
        fields << field;
        if (i >= n)
            break;
        ++i; // the comma
    }
    return fields;
}

TSaveResult SaveMnemonicCsv(const QString &fileName, const std::vector<TLASHeaderRow> &rows)
{
    QString text;
    for (const TLASHeaderRow &row : rows)
        if (!row.IsEmpty())
            text += MnemonicCsvLine({row.Mnemonic, row.Units, row.Data, row.Description}) + QStringLiteral("\r\n");
    return SaveFileBytes(fileName, EncodeSystemText(text));
}

bool LoadMnemonicCsv(const QString &fileName, std::vector<TLASHeaderRow> &rows, QString &error)
{
    // Cleared before the read, so a failed load leaves no old rows.
    rows.clear();
    QString text;
    QString reason;
    if (!ReadTextFile(fileName, text, &reason)) {
        error = QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, reason);
        return false;
    }
    for (const QString &line : SplitLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        // A short line loads with its missing fields empty.
        QStringList fields = SplitMnemonicCsvLine(line);
        while (fields.size() < 4)
            fields << QString();
        // Fields past the fourth are dropped; a line ",,," still makes a row, which saving would
        // skip.
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return true;
}

} // namespace wm
