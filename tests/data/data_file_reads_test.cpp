// A data file read through windows of its bytes against the same file changed
// meanwhile, and against the parse of the whole file where it is damaged.
#include "data/data_file.h"
#include "foundation/message_service.h"
#include "data_file_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace wm {
namespace {

class DataFileReadsTest : public test::DataFileFixture {
protected:
    void TearDown() override
    {
        SetDataFileWindowForTesting(0);
        SetDataFileReadWholeForTesting(false);
        SetDataFileBetweenReadsForTesting({});
        DataFileFixture::TearDown();
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QStringList boxTexts()
    {
        QStringList texts;
        for (const TMessageRequest &r : messages->Seen)
            texts << r.Title + QStringLiteral(" | ") + r.Text;
        return texts;
    }

    // What a read of the file gives: the bytes of the data set read, or empty
    // where it is refused; the boxes it showed, a line each.
    struct TRead {
        QByteArray Bytes;
        std::string Boxes;
    };
    TRead read(const QString &file)
    {
        messages->Seen.clear();
        std::unique_ptr<TWRDataModule> ds;
        const bool ok = LoadDataFile(file, ds);
        EXPECT_EQ(ok, ds != nullptr);
        return TRead{ds ? DataFileBytes(*ds) : QByteArray(), boxTexts().join(QLatin1Char('\n')).toStdString()};
    }
};

// A few curves of a few rows and a header, the version first (read through
// windows) or last (read whole).
QByteArray curvesFile(bool versionFirst)
{
    const QByteArray version = "\t<version>1</version>\r\n";
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<WelmoraData>\r\n";
    if (versionFirst)
        bytes += version;
    bytes += "\t<header>\r\n\t\t<elevation>12.5</elevation>\r\n\t</header>\r\n";
    for (int curve = 0; curve < 6; ++curve) {
        bytes += "\t<point>\r\n\t\t<name>C" + QByteArray::number(curve) + "</name>\r\n\t\t<rowData><![CDATA[";
        for (int row = 0; row < 20; ++row)
            bytes += QByteArray::number(100 + row) + "\t" + QByteArray::number(curve * 7 + row) + "\r\n";
        bytes += "]]></rowData>\r\n\t</point>\r\n";
    }
    if (!versionFirst)
        bytes += version;
    return bytes + "</WelmoraData>\r\n";
}

// A file changed while it is read (overwritten in place, grown, cut short,
// replaced by another file or removed) at any point between two reads of its
// bytes (the count of its tags, its windows, its parse whole) is refused naming
// it; a change after its last read (its parse whole asks for Cancel once more)
// leaves it read as it was. Never is it read as a mix of the two files.
TEST_F(DataFileReadsTest, AFileChangedWhileItIsReadIsRefusedNamingIt)
{
    const QString file = path(QStringLiteral("moving.ldat8"));
    const std::string refused =
        "Data Load Failure | The file \"moving.ldat8\" changed while it was read; open it again.";
    QByteArray bytes;
    const struct {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"overwritten in place",
         [&] {
             // Another reading in a row of the file's second half, its time moved
             // on as a write moves it.
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qsizetype at = bytes.indexOf("\t40\r\n", bytes.size() / 2);
             ASSERT_GT(at, 0);
             ASSERT_TRUE(f.seek(at));
             ASSERT_EQ(f.write("\t49"), 3);
             ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
         }},
        {"rewritten in place, its modification time put back",
         [&] {
             // The same size, the time a copy tool or touch -r keeps: only the
             // change time the system sets tells it.
             const QByteArray name = QFile::encodeName(file);
             struct stat st {};
             ASSERT_EQ(::stat(name.constData(), &st), 0);
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qsizetype at = bytes.indexOf("\t40\r\n", bytes.size() / 2);
             ASSERT_GT(at, 0);
             ASSERT_TRUE(f.seek(at));
             ASSERT_EQ(f.write("\t49"), 3);
             f.close();
             // Setting the times is itself a change; done again until the
             // system's coarse clock has moved past the file's earlier change.
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             const QDeadlineTimer deadline(10000);
             struct stat now {};
             do {
                 ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
                 ASSERT_EQ(::stat(name.constData(), &now), 0);
                 if (now.st_ctim.tv_sec != st.st_ctim.tv_sec || now.st_ctim.tv_nsec != st.st_ctim.tv_nsec)
                     break;
                 QThread::msleep(1);
             } while (!deadline.hasExpired());
             ASSERT_EQ(now.st_size, st.st_size);
             ASSERT_EQ(now.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
         }},
        {"grown",
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("<!-- more -->\r\n");
         }},
        {"cut short",
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.resize(bytes.size() / 2));
         }},
        {"replaced",
         [&] {
             const QString other = path(QStringLiteral("other.ldat8"));
             QByteArray changed = bytes;
             changed.replace("<name>C5<", "<name>X5<");
             test::WriteBytes(other, changed);
             ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
         }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(file)); }},
    };
    SetDataFileWindowForTesting(100);
    for (const bool versionFirst : {true, false}) {
        bytes = curvesFile(versionFirst);
        test::WriteBytes(file, bytes);
        const TRead before = read(file);
        ASSERT_FALSE(before.Bytes.isEmpty());
        ASSERT_TRUE(before.Boxes.empty());
        for (const auto &c : changes) {
            SCOPED_TRACE(testing::Message() << c.what << (versionFirst ? ", through windows" : ", whole"));
            int refusals = 0;
            int point = 1;
            // The change at the first point between two reads, at the second, ...,
            // until a read ends before the point is reached.
            for (;; ++point) {
                SCOPED_TRACE(point);
                test::WriteBytes(file, bytes);
                int points = 0;
                SetDataFileBetweenReadsForTesting([&] {
                    if (++points == point)
                        c.change();
                });
                const TRead got = read(file);
                SetDataFileBetweenReadsForTesting({});
                if (points < point) {
                    EXPECT_EQ(got.Bytes, before.Bytes);
                    break;
                }
                if (got.Bytes.isEmpty()) {
                    EXPECT_EQ(got.Boxes, refused);
                    ++refusals;
                } else {
                    EXPECT_EQ(got.Bytes, before.Bytes) << "read after the change: as it was";
                }
            }
            EXPECT_GT(point, versionFirst ? 8 : 4);
            EXPECT_EQ(refusals, point - 1 - (versionFirst ? 0 : 1));
        }
    }
}

// Damage outside every table (in the declaration, the root's start and end tags,
// the text, comments and instructions between the tables and after the root),
// and in a row block beside its rows (an element among them refuses the file),
// reads through windows as a parse of the whole file reads it: refused by both
// with the same message, naming the byte, or read to the same data set with the
// same warnings.
TEST_F(DataFileReadsTest, DamageOutsideTheTablesReadsAsTheWholeParseReadsIt)
{
    // "@" marks the places the damage goes, one at a time.
    const QByteArray layout =
        "<?xml version=\"1.0\"@ encoding=\"utf-8\"?>\r\n<!-- by@ hand -->\r\n"
        "<WelmoraData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"@ "
        "xsi:noNamespaceSchemaLocation=\"Welmora8@.xsd\"@>\r\n\t<version>1</version>@\r\n"
        "\t<point>\r\n\t\t<name>GR</name>\r\n\t\t<rowData><![CDATA[1\t2\r\n]]>@</rowData>\r\n\t</point>\r\n@"
        "\t<!-- between@ --><?pi @a?>\r\n\t<lithology>\r\n\t\t<name>L</name>\r\n\t</lithology>@\r\n"
        "</WelmoraData@>@\r\n<!-- after@ -->\r\n";
    const QByteArray damages[] = {QByteArray(1, '\0'), "<", "\"", ">", "&", "]]>", "<?", "?>", "--", "x", "\x01",
                                  "<x>3\t4</x>"};
    const QString file = path(QStringLiteral("damaged.ldat8"));
    int places = 0;
    int refused = 0;
    for (qsizetype at = layout.indexOf('@'); at >= 0; at = layout.indexOf('@', at + 1)) {
        ++places;
        for (const QByteArray &damage : damages) {
            QByteArray bytes = layout;
            bytes.replace(at, 1, damage);
            bytes.replace("@", "");
            SCOPED_TRACE(testing::Message() << "place " << places << ", damage \"" << damage.toPercentEncoding().data()
                                            << "\"");
            test::WriteBytes(file, bytes);
            SetDataFileReadWholeForTesting(true);
            const TRead whole = read(file);
            SetDataFileReadWholeForTesting(false);
            refused += whole.Bytes.isEmpty();
            for (const qsizetype window : {0, 16}) {
                SetDataFileWindowForTesting(window);
                const TRead windowed = read(file);
                EXPECT_EQ(windowed.Bytes, whole.Bytes) << window;
                EXPECT_EQ(windowed.Boxes, whole.Boxes) << window;
            }
        }
    }
    EXPECT_EQ(places, 14);
    EXPECT_GT(refused, 20);
}

} // namespace
} // namespace wm
