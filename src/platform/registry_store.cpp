/*
 * Keeps named values in memory, grouped by key path, and moves them to and from one text file. The
 * constructors settle the path and load at once; after that reads and writes touch only the maps,
 * so a change reaches the disk only when Save is called. Load and the write methods all go through
 * one insertion routine, which lower-cases keys and names for lookup while keeping a spelling for
 * the file. Text is escaped on the way out and unescaped on the way in, so that each entry stays
 * on one line.
 */
#include "platform/registry_store.h"

#include "platform/file_saver.h"
#include "platform/install_folders.h"
#include "platform/known_folders.h"
#include "platform/text_encoding.h"

#include <QDir>
#include <QFileInfo>

namespace wm {

namespace {

const char kStoreFile[] = "Dunmarch/Welmora/registry.ini";
// The machine scope lives in the program's own data folder, which is per user on
// Linux (nobody shares a writable machine-wide folder here).
const char kMachineStoreFile[] = "registry.ini";

// The caret must itself be doubled, or a text that already holds "^n" would come back as a line
// break.
QString escapeValue(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char('^'))
            out += QStringLiteral("^^");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("^r");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("^n");
        else
            out += c;
    }
    return out;
}

// Each caret is taken together with the character after it, so "a^^n" gives "a^n" and not a line
// break. An unknown pair yields its second character, and a lone caret at the very end stays as it
// is.
QString unescapeValue(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('^') && i + 1 < s.size()) {
            const QChar n = s.at(++i);
            out += n == QLatin1Char('r') ? QChar('\r') : n == QLatin1Char('n') ? QChar('\n') : n;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

} // namespace

QString TRegistryStore::DefaultPath(TRegScope scope)
{
    if (scope == TRegScope::LocalMachine) {
        const QString base = ProgramDataFolder();
        // The name is appended without a separator, so the folder has to end in one. With no
        // folder the path stays empty, and the store then works in memory only: Load and Save both
        // answer false.
        return base.isEmpty() ? QString() : base + QLatin1String(kMachineStoreFile);
    }
    const QString base = UserConfigFolder();
    return base.isEmpty() ? QString() : base + QLatin1String(kStoreFile);
}

TRegistryStore::TRegistryStore(TRegScope scope) : path_(DefaultPath(scope)) { Load(); }

TRegistryStore::TRegistryStore(const QString &filePath) : path_(filePath) { Load(); }

bool TRegistryStore::KeyExists() const { return !path_.isEmpty() && QFileInfo::exists(path_); }

bool TRegistryStore::Load()
{
    // Emptied before the file is read, so a failed load leaves an empty store, not the earlier
    // values.
    keys_.clear();
    QString text;
    if (path_.isEmpty() || !ReadTextFile(path_, text))
        return false;
    QString key;
    for (const QString &raw : SplitLines(text)) {
        // Only leading blanks go: a value may end in blanks.
        qsizetype lead = 0;
        while (lead < raw.size() && raw.at(lead).isSpace())
            ++lead;
        const QString line = raw.mid(lead);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.trimmed().endsWith(QLatin1Char(']'))) {
            key = line.trimmed().mid(1, line.trimmed().size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first colon after the equals sign ends the type, so the value may hold both signs:
        // "Dir=text:C:\a=b" gives the name "Dir", the type "text" and the value "C:\a=b".
        const qsizetype colon = line.indexOf(QLatin1Char(':'), eq + 1);
        // Entries before the first section, without a name or without a type are skipped; the rest
        // of the file still loads.
        if (key.isEmpty() || eq <= 0 || colon < 0)
            continue;
        const QString name = line.left(eq);
        const QString type = line.mid(eq + 1, colon - eq - 1);
        const QString value = unescapeValue(line.mid(colon + 1));
        TRegValue v;
        if (type == QLatin1String("text")) {
            v.Type = TRegValueType::Text;
            v.Text = value;
        } else if (type == QLatin1String("expand")) {
            v.Type = TRegValueType::ExpandText;
            v.Text = value;
        } else if (type == QLatin1String("integer")) {
            bool ok = false;
            v.Integer = value.toInt(&ok);
            // A number that is malformed or outside 32 bits drops the entry, so readers get their
            // default instead of 0.
            if (!ok)
                continue;
            v.Type = TRegValueType::Integer;
        } else {
            continue;
        }
        put(key, name, v);
    }
    return true;
}

bool TRegistryStore::Save() const
{
    if (path_.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return false;
    QString text;
    // The file is rebuilt from the maps alone, ordered by lower-cased key and name; comment lines
    // and entries that Load skipped are not written back.
    for (const Key &k : keys_) {
        text += QLatin1Char('[') + k.Spelling + QStringLiteral("]\r\n");
        for (const auto &entry : k.Values) {
            const TRegValue &v = entry.second;
            const char *type = v.Type == TRegValueType::Integer ? "integer"
                               : v.Type == TRegValueType::ExpandText ? "expand" : "text";
            const QString value = v.Type == TRegValueType::Integer ? QString::number(v.Integer) : escapeValue(v.Text);
            text += entry.first + QLatin1Char('=') + QLatin1String(type) + QLatin1Char(':') + value + QStringLiteral("\r\n");
        }
        text += QStringLiteral("\r\n");
    }
    return SaveFileBytes(path_, text.toUtf8()).Ok;
}

// A key keeps the spelling it was first stored with, while a value takes the spelling of its
// latest write: "Size" and then "SIZE" leave one entry, named "SIZE".
void TRegistryStore::put(const QString &key, const QString &name, const TRegValue &v)
{
    Key &k = keys_[key.toLower()];
    if (k.Spelling.isEmpty())
        k.Spelling = key;
    k.Values[name.toLower()] = qMakePair(name, v);
}

bool TRegistryStore::ValueExists(const QString &key, const QString &name) const
{
    // Works because no path stores a value of type None; that type only comes back for a missing
    // one.
    return Value(key, name).Type != TRegValueType::None;
}

TRegValue TRegistryStore::Value(const QString &key, const QString &name) const
{
    const auto k = keys_.constFind(key.toLower());
    if (k == keys_.constEnd())
        return {};
    const auto v = k->Values.constFind(name.toLower());
    return v == k->Values.constEnd() ? TRegValue{} : v->second;
}

// Expandable text is returned as stored, with its variables not replaced. An integer is not
// converted to text: the default is returned.
QString TRegistryStore::ReadString(const QString &key, const QString &name, const QString &def) const
{
    const TRegValue v = Value(key, name);
    if (v.Type == TRegValueType::Text || v.Type == TRegValueType::ExpandText)
        return v.Text;
    return def;
}

qint32 TRegistryStore::ReadInteger(const QString &key, const QString &name, qint32 def) const
{
    const TRegValue v = Value(key, name);
    return v.Type == TRegValueType::Integer ? v.Integer : def;
}

void TRegistryStore::WriteString(const QString &key, const QString &name, const QString &value)
{
    put(key, name, TRegValue{TRegValueType::Text, value, 0});
}

void TRegistryStore::WriteExpandString(const QString &key, const QString &name, const QString &value)
{
    put(key, name, TRegValue{TRegValueType::ExpandText, value, 0});
}

void TRegistryStore::WriteInteger(const QString &key, const QString &name, qint32 value)
{
    put(key, name, TRegValue{TRegValueType::Integer, QString(), value});
}

void TRegistryStore::DeleteValue(const QString &key, const QString &name)
{
    const auto k = keys_.find(key.toLower());
    // The key itself stays when its last value goes, so Save still writes its bare section header,
    // which the next Load does not turn into a key.
    if (k != keys_.end())
        k->Values.remove(name.toLower());
}

} // namespace wm
