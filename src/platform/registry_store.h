#pragma once
#include <QMap>
#include <QString>

namespace wm {

enum class TRegScope { LocalMachine, CurrentUser };
enum class TRegValueType { None, Text, ExpandText, Integer };

struct TRegValue {
    TRegValueType Type = TRegValueType::None;
    QString Text;
    qint32 Integer = 0;
};

// A registry scope kept as a small ini-form file: sections are key paths
// ("Software\Dunmarch\Welmora"), entries are "Name=type:value". The machine store
// lies in the program data folder, the user store in the user's config folder.
// "The key exists" means the store's file exists; only the install step (and tests)
// create the machine store.
class TRegistryStore {
public:
    explicit TRegistryStore(TRegScope scope);
    // A store kept in the given file (tests).
    explicit TRegistryStore(const QString &filePath);

    QString FilePath() const { return path_; }
    bool KeyExists() const;
    // Reads the store's file; false when it is missing or unreadable.
    bool Load();
    // Writes the whole store atomically, creating its folder; false on failure.
    bool Save() const;

    bool ValueExists(const QString &key, const QString &name) const;
    TRegValue Value(const QString &key, const QString &name) const;
    QString ReadString(const QString &key, const QString &name, const QString &def = QString()) const;
    qint32 ReadInteger(const QString &key, const QString &name, qint32 def = 0) const;
    void WriteString(const QString &key, const QString &name, const QString &value);
    void WriteExpandString(const QString &key, const QString &name, const QString &value);
    void WriteInteger(const QString &key, const QString &name, qint32 value);
    void DeleteValue(const QString &key, const QString &name);

    static QString DefaultPath(TRegScope scope);

private:
    QString path_;
    // key path (lower-cased) -> (key spelling, value name (lower-cased) -> (name spelling, value))
    struct Key {
        QString Spelling;
        QMap<QString, QPair<QString, TRegValue>> Values;
    };
    QMap<QString, Key> keys_;
    void put(const QString &key, const QString &name, const TRegValue &v);
};

} // namespace wm
