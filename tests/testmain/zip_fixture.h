#pragma once
// Zip archives made in the tests, entry by entry, with libzip.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace wm::test {

struct TZipFixtureEntry {
    QString Name;     // as stored: "WebHelp/whnjs.htm", "../evil.txt", "/abs.txt"
    QByteArray Bytes; // a symbolic link's target when Link is set
    bool Link = false;
    QDateTime Time = {}; // invalid: now
};

// Writes the archive (replacing one there); false when libzip refused.
bool MakeZip(const QString &path, const QList<TZipFixtureEntry> &entries);

} // namespace wm::test
