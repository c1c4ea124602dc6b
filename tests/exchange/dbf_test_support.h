#pragma once
// dBase tables for the reader tests: written at test time by shapelib's dbfcreate
// and dbfadd (tests/fixtures/dbf/make_tables.sh), then byte-patched for the
// variants shapelib cannot write.
#include "test_support.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm::test {

class DbfTables {
public:
    // Writes the tables into a temporary folder; false when shapelib is missing.
    bool Make()
    {
        if (!dir.isValid() || QStandardPaths::findExecutable(QStringLiteral("dbfcreate")).isEmpty())
            return false;
        QProcess run;
        run.start(QStringLiteral("sh"), {FixturePath(QStringLiteral("dbf/make_tables.sh")), dir.path()});
        return run.waitForFinished(30000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }
    QString Path(const QString &table) const { return dir.filePath(table + QStringLiteral(".dbf")); }
    QByteArray Bytes(const QString &table) const { return ReadBytes(Path(table)); }
    void Write(const QString &table, const QByteArray &bytes) const { WriteBytes(Path(table), bytes); }

    static int headerSize(const QByteArray &b) { return quint8(b[8]) | (quint8(b[9]) << 8); }
    static int recordSize(const QByteArray &b) { return quint8(b[10]) | (quint8(b[11]) << 8); }
    static void setType(QByteArray &b, int field, char type) { b[32 + 32 * field + 11] = type; }
    static void setFlag(QByteArray &b, int record, char flag)
    {
        b[headerSize(b) + (record - 1) * recordSize(b)] = flag;
    }
    // Overwrites a field's bytes of a record (1-based), padded with blanks to width.
    static void setField(QByteArray &b, int record, int field, const QByteArray &value)
    {
        int address = 1;
        for (int i = 0; i < field; ++i)
            address += quint8(b[32 + 32 * i + 16]);
        const int width = quint8(b[32 + 32 * field + 16]);
        const int at = headerSize(b) + (record - 1) * recordSize(b) + address;
        for (int i = 0; i < width; ++i)
            b[at + i] = i < value.size() ? value[i] : ' ';
    }

    QTemporaryDir dir;
};

#define WM_MAKE_DBF_TABLES(tables) \
    ASSERT_TRUE((tables).Make()) << "shapelib's dbfcreate and dbfadd are needed (scripts/install-deps.sh)"

} // namespace wm::test
