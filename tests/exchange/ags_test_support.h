#pragma once
// What the AGS tests share: an AGS import's surroundings (the error reporter in
// screen mode with scripted message boxes, a recording logger and the dictionary
// module on the built dictionaries) and files written on the fly.
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/error_obj.h"
#include "recording_logger.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace wm::test {

inline QString BuiltAgsDictionaries() { return QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES); }

// The user's local data folder, where the dictionary's working copy lives, is a
// folder of its own while one lives: the copy is shared by every reading, so the
// tests of one process would otherwise see each other's definitions.
class ScopedLocalAppData {
public:
    ScopedLocalAppData() : fSaved(qgetenv("WELMORA_LOCAL_APP_DATA"))
    {
        qputenv("WELMORA_LOCAL_APP_DATA", QFile::encodeName(fDir.path()));
    }
    ~ScopedLocalAppData() { qputenv("WELMORA_LOCAL_APP_DATA", fSaved); }
    ScopedLocalAppData(const ScopedLocalAppData &) = delete;
    ScopedLocalAppData &operator=(const ScopedLocalAppData &) = delete;

private:
    QTemporaryDir fDir;
    QByteArray fSaved;
};

class AgsImportTest : public ::testing::Test {
protected:
    ScopedLocalAppData localAppData;
    ScopedScriptedMessages messages;
    ScopedRecordingLogger logging;
    TErrorObjHolder job{QString(), QString()};
    TdmAGSHolder dictionary;
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        job.Reporter().SetMode(elmScreen);
    }

    // "caption: message" of every report made so far.
    QStringList reports()
    {
        QStringList list;
        for (const TMessageRequest &r : messages->Seen)
            list << r.Title + QStringLiteral(": ") + r.Text;
        return list;
    }

    static QString fixture(const QString &name) { return FixturePath(QStringLiteral("ags/") + name); }

    // Writes text with CR LF line ends as UTF-8.
    QString writeAgs(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QString crlf = text;
        crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        WriteBytes(path, crlf.toUtf8());
        return path;
    }

    // A reader of the file with the built dictionary of its version open, listed.
    std::unique_ptr<TAGSReader> open(const QString &path)
    {
        std::unique_ptr<TAGSReader> reader = CreateAGSReader(path, BuiltAgsDictionaries());
        EXPECT_TRUE(reader);
        if (reader)
            reader->GetAvailableBlocks();
        return reader;
    }

    // The block of a group, read through FindBlock and MoveNext.
    static TInputBlockAgs *read(TAGSReader &reader, const QString &group)
    {
        EXPECT_TRUE(reader.FindBlock(group)) << group.toStdString();
        EXPECT_TRUE(reader.MoveNext()) << group.toStdString();
        EXPECT_EQ(reader.AgsBlock()->Name, group);
        return reader.AgsBlock();
    }

    static QStringList row(const TInputBlock &b, int r)
    {
        QStringList cells;
        for (int c = 0; c < b.ColCount; ++c)
            cells << b.Cell(r, c);
        return cells;
    }
};

} // namespace wm::test
