#include "dataeditor/check_data.h"

#include "data/data_module.h"
#include "data/header_texts.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace wm {

namespace {

const QString kRule = QString(40, QLatin1Char('='));

bool isEntityKind(TWRData kind) { return kind == wrNote || kind == wrText; }

// The names a set holds, letter case ignored, gathered once for a report: a data
// set of 100,000 curves is otherwise walked once for each table of the other set,
// and its curves are read where they lie, no table made for them.
class TSetNames {
public:
    explicit TSetNames(const TWRDataModule &set) : fSet(set)
    {
        fTables.reserve(set.Count());
        for (int i = 0; i < set.Count(); ++i) {
            const QString name = key(set.KindAt(i), set.NameViewAt(i));
            if (!fTables.contains(name))
                fTables.insert(name, i);
        }
    }

    // The place of the first table of the same kind and name; -1 when none.
    int Match(TWRData kind, QStringView name) const { return fTables.value(key(kind, name), -1); }
    // Whether the set names it among the tables of that kind, the entries of
    // its Edit Text tables for wrText.
    bool HasName(TWRData kind, const QString &name) const
    {
        if (kind != wrText)
            return fTables.contains(key(kind, name));
        if (!fTextEntries) {
            fTextEntries.emplace();
            for (int i = 0; i < fSet.Count(); ++i) {
                if (fSet.KindAt(i) == wrText)
                    fSet.Items(i)->ForEachRow([this](const TBaseData &row) {
                        if (const auto *entry = dynamic_cast<const TEditData *>(&row))
                            fTextEntries->insert(entry->FieldName.toCaseFolded());
                    });
            }
        }
        return fTextEntries->contains(name.toCaseFolded());
    }

private:
    static QString key(TWRData kind, QStringView name)
    {
        return QString(QChar(char16_t(kind))) + name.toString().toCaseFolded();
    }

    const TWRDataModule &fSet;
    // The first table of each kind and name.
    QHash<QString, int> fTables;
    mutable std::optional<QSet<QString>> fTextEntries;
};

// The entries of an Edit Note or Edit Text table, read where they lie.
QStringList fieldNames(const TBaseDataList &table)
{
    QStringList names;
    table.ForEachRow([&names](const TBaseData &row) {
        if (const auto *entry = dynamic_cast<const TEditData *>(&row))
            names.append(entry->FieldName);
    });
    return names;
}

QString line(const QString &name, TWRData kind) { return QStringLiteral("%1 - %2").arg(name, WRDataName(kind)); }

// One section: what `from` holds that `to` has not. fromData tells which way the
// stand-ins are looked up.
QStringList section(const QString &title, const TWRDataModule &from, const TWRDataModule &to, bool fromData)
{
    QStringList lines{kRule, title, kRule};
    const int headerLines = lines.size();
    const TSetNames toNames(to);
    for (int i = 0; i < from.Count(); ++i) {
        const TWRData kind = from.KindAt(i);
        const QString name = from.NameAt(i);
        const int match = toNames.Match(kind, name);
        if (isEntityKind(kind)) {
            QSet<QString> there;
            if (match >= 0)
                for (const QString &entry : fieldNames(*to.Items(match)))
                    there.insert(entry.toCaseFolded());
            for (const QString &entry : fieldNames(*from.Items(i))) {
                if (there.contains(entry.toCaseFolded()))
                    continue;
                // A design's header text may show what the data keeps as a curve.
                if (!fromData && kind == wrText && toNames.HasName(wrPoint, entry))
                    continue;
                lines << line(entry, kind);
            }
            continue;
        }
        if (match >= 0)
            continue;
        if (fromData && kind == wrPoint && toNames.HasName(wrText, name))
            continue;
        if (fromData && kind == wrInterval && toNames.HasName(wrIntervalText, name))
            continue;
        if (!fromData && kind == wrIntervalText && toNames.HasName(wrInterval, name))
            continue;
        lines << line(name, kind);
    }
    if (lines.size() == headerLines)
        lines << QStringLiteral(" -- none --");
    return lines;
}

} // namespace

QStringList CheckDataReport(const TWRDataModule &data, const TWRDataModule &design)
{
    QStringList lines = section(QStringLiteral(" Entities in Data but not in LogDesign"), data, design, true);
    lines << QString();
    lines << section(QStringLiteral(" Entities in LogDesign but not in Data"), design, data, false);
    return lines;
}

} // namespace wm
