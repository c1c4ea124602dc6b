#include "platform/file_names.h"

#include "platform/xml_tree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace wm {
namespace {

// Writes bytes under a name given as bytes, as another program may have.
bool writeNative(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

TEST(FileNames, ANameThatIsNotUtf8IsFoundByHowItReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray latin1 = folder + "/bh-\xe9t\xe9.xml"; // "bh-été" in Latin-1
    ASSERT_TRUE(writeNative(latin1, "<root><a>1</a></root>"));
    const QString shown = QFile::decodeName(latin1);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    ASSERT_FALSE(QFile::exists(shown)) << "Qt alone cannot find it again";

    EXPECT_TRUE(IsExistingFile(shown));
    EXPECT_EQ(NativeFileName(shown), latin1);
    TXmlDocument doc;
    XmlLoadFromFile(doc, shown);
    EXPECT_EQ(XmlName(XmlRoot(doc)), QStringLiteral("root"));

    // A UTF-8 name is its own encoding, there or not.
    const QString plain = dir.filePath(QStringLiteral("bh-\u00e9t\u00e9.xml"));
    EXPECT_EQ(NativeFileName(plain), QFile::encodeName(plain));
    EXPECT_FALSE(IsExistingFile(plain));
    EXPECT_FALSE(IsExistingFile(QString()));
    EXPECT_FALSE(IsExistingFile(dir.path())) << "a folder is no file";

    // Two names that read alike: neither is taken for the other.
    ASSERT_TRUE(writeNative(folder + "/bh-\xe8t\xe8.xml", "<other/>"));
    EXPECT_FALSE(IsExistingFile(shown));
    EXPECT_EQ(NativeFileName(shown), QFile::encodeName(shown));
    EXPECT_THROW(XmlLoadFromFile(doc, shown), EXmlError);
}

} // namespace
} // namespace wm
