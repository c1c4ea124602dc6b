#include "platform/xml_tree.h"

#include "allocation_probe.h"
#include "test_support.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>

namespace wm {
namespace {

TEST(XmlTree, NumberForms)
{
    struct Case {
        double value;
        const char *header;
    } cases[] = {
        {0.5, ".5"},           {-0.25, "-.25"},       {1234.56789, "1234.5679"}, {0.001234, "1.234E-3"},
        {1, "1"},              {0, "0"},              {0.01, ".01"},             {-0.009, "-9E-3"},
        {1e10, "1E10"},        {9999999999.0, "1E10"}, {123456789, "123456789"}, {99.999999999, "100"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XmlHeaderFloat(c.value), QString::fromLatin1(c.header)) << c.value;

    EXPECT_EQ(XmlFixed9(512345.6789), QStringLiteral("512345.678900000"));
    EXPECT_EQ(XmlFixed9(-0.5), QStringLiteral("-0.500000000"));
    EXPECT_EQ(XmlFloat6(3.14159265), QStringLiteral("3.14159"));
    EXPECT_EQ(XmlFloat6(0.25), QStringLiteral(".25"));

    double v = 0;
    EXPECT_TRUE(XmlStrToFloat(QStringLiteral("1.234E-3"), v));
    EXPECT_DOUBLE_EQ(v, 0.001234);
    EXPECT_TRUE(XmlStrToFloat(QStringLiteral(" .5 "), v));
    EXPECT_DOUBLE_EQ(v, 0.5);
    for (const char *bad : {"", "1,234.5", "abc", "1.5x", "nan", "inf"})
        EXPECT_FALSE(XmlStrToFloat(QString::fromLatin1(bad), v)) << bad;
}

TEST(XmlTree, BooleansAndDateTimes)
{
    EXPECT_EQ(XmlBoolToStr(true), QStringLiteral("true"));
    EXPECT_EQ(XmlBoolToStr(false), QStringLiteral("false"));
    EXPECT_TRUE(XmlStrToBool(QStringLiteral("True")));
    EXPECT_FALSE(XmlStrToBool(QStringLiteral("false"), true));
    EXPECT_TRUE(XmlStrToBool(QStringLiteral("what"), true));

    EXPECT_EQ(XmlDateTimeToStr(QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10, 999))),
              QStringLiteral("2021-03-04T13:45:10Z"));

    struct Case {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2021-03-04T13:45:10Z", QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10))},
        {"2021-03-04T13:45:10+05:00", QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10))},
        {"2021-03-04T13:45:10.250Z", QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10, 250))},
        {"2021-03-04T13:45:xxZ", QDateTime(QDate(2021, 3, 4), QTime(13, 45, 0))},
        {"2021-03-04", QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
        {"2021-03-04T13:45", QDateTime(QDate(2021, 3, 4), QTime(0, 0))},
    };
    for (const Case &c : cases) {
        QDateTime got;
        ASSERT_TRUE(XmlStrToDateTime(QString::fromLatin1(c.text), got)) << c.text;
        EXPECT_EQ(got, c.expected) << c.text;
    }
    for (const char *bad : {"", "2021", "2021-13-04", "2021-02-30", "abcd-03-04", "2021-03-04TAB:45:10Z"}) {
        QDateTime got;
        EXPECT_FALSE(XmlStrToDateTime(QString::fromLatin1(bad), got)) << bad;
    }
}

TEST(XmlTree, DateTimeReadIgnoresTheZoneWhateverTheLocalZone)
{
    const QByteArray saved = qgetenv("TZ");
    for (const char *zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        qputenv("TZ", zone);
        tzset();
        QDateTime got;
        ASSERT_TRUE(XmlStrToDateTime(QStringLiteral("2021-03-04T13:45:10Z"), got));
        EXPECT_EQ(got.time(), QTime(13, 45, 10)) << zone;
        EXPECT_EQ(XmlDateTimeToStr(got), QStringLiteral("2021-03-04T13:45:10Z")) << zone;
    }
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    tzset();
}

TEST(XmlTree, ChildLookupFoldsCaseFirstMatchWinsAttributesExact)
{
    TXmlDocument doc;
    XmlLoadFromBytes(doc,
                     "<Root A=\"1\"><Item>first</Item><ITEM>second</ITEM><other/></Root>",
                     QStringLiteral("mem"));
    const TXmlNode root = XmlRoot(doc);
    EXPECT_EQ(XmlName(root), QStringLiteral("Root"));
    EXPECT_EQ(XmlChildText(root, "item"), QStringLiteral("first"));
    EXPECT_EQ(XmlChildText(root, "missing", QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(XmlChildText(root, "OTHER", QStringLiteral("def")), QString());
    EXPECT_EQ(XmlAttribute(root, "A"), QStringLiteral("1"));
    EXPECT_EQ(XmlAttribute(root, "a", QStringLiteral("none")), QStringLiteral("none"));
}

TEST(XmlTree, ReadableLayoutWithCDataAndEscaping)
{
    TXmlDocument doc;
    TXmlNode root = doc.append_child("Root");
    XmlSetAttribute(root, "note", QStringLiteral("a \"q\" & <b>"));
    XmlAddText(root, "version", QStringLiteral("1"));
    TXmlNode table = XmlAddChild(root, "table");
    XmlAddText(table, "name", QStringLiteral("R&D <1>"));
    XmlAddText(table, "empty", QString());
    XmlAddCData(table, "rowData", QStringLiteral("1\t2\r\n3\t4\r\n"));
    XmlAddCData(table, "tricky", QStringLiteral("a]]>b"));

    const QByteArray bytes = XmlWriteReadable(doc);
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<Root note=\"a &quot;q&quot; &amp; &lt;b&gt;\">\r\n"
        "\t<version>1</version>\r\n"
        "\t<table>\r\n"
        "\t\t<name>R&amp;D &lt;1&gt;</name>\r\n"
        "\t\t<empty/>\r\n"
        "\t\t<rowData><![CDATA[1\t2\r\n3\t4\r\n]]></rowData>\r\n"
        "\t\t<tricky><![CDATA[a]]]]><![CDATA[>b]]></tricky>\r\n"
        "\t</table>\r\n"
        "</Root>\r\n";
    EXPECT_EQ(bytes, expected);

    // Reading keeps the CDATA's own CR LF, and writing it again gives the same bytes.
    TXmlDocument again;
    XmlLoadFromBytes(again, bytes, QStringLiteral("mem"));
    const TXmlNode t = XmlFindChild(XmlRoot(again), "TABLE");
    EXPECT_EQ(XmlChildText(t, "rowData"), QStringLiteral("1\t2\r\n3\t4\r\n"));
    EXPECT_EQ(XmlChildText(t, "tricky"), QStringLiteral("a]]>b"));
    EXPECT_EQ(XmlChildText(t, "name"), QStringLiteral("R&D <1>"));
    EXPECT_EQ(XmlAttribute(XmlRoot(again), "note"), QStringLiteral("a \"q\" & <b>"));
    EXPECT_EQ(XmlWriteReadable(again), expected);
}

TEST(XmlTree, WriterLeavesOutWhatXmlCannotHoldHoweverItCameIn)
{
    // Values set on the tree directly, past XmlTextBytes: the writer still gives a
    // document a strict parser takes.
    const struct {
        const char *label;
        QByteArray value;
        QByteArray kept;
    } cases[] = {
        {"controls", QByteArray("a\x01\x0B\x0C\x1F" "b\t\r\nc"), QByteArray("ab\t\r\nc")},
        {"U+FFFE and U+FFFF", QByteArray("x\xEF\xBF\xBEy\xEF\xBF\xBFz"), QByteArray("xyz")},
        {"encoded surrogate", QByteArray("x\xED\xA0\x80y"), QByteArray("xy")},
        {"no UTF-8", QByteArray("x\xFFy\xC3"), QByteArray("xy")},
        {"cut sequence", QByteArray("x\xE2\x82y"), QByteArray("xy")},
        {"valid kept", QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xEF\xBF\xBD"),
         QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xEF\xBF\xBD")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TXmlDocument doc;
        TXmlNode root = doc.append_child("Root");
        root.append_attribute("a").set_value(c.value.constData());
        root.append_child(pugi::node_comment).set_value(c.value.constData());
        root.append_child("text").append_child(pugi::node_pcdata).set_value(c.value.constData());
        root.append_child("data").append_child(pugi::node_cdata).set_value(c.value.constData());
        const QByteArray bytes = XmlWriteReadable(doc);

        TXmlDocument again;
        XmlLoadFromBytes(again, bytes, QStringLiteral("mem"));
        const TXmlNode back = XmlRoot(again);
        EXPECT_EQ(QByteArray(XmlFindChild(back, "text").first_child().value()), c.kept);
        EXPECT_EQ(QByteArray(XmlFindChild(back, "data").first_child().value()), c.kept);
        EXPECT_EQ(QByteArray(back.find_child([](const TXmlNode &n) { return n.type() == pugi::node_comment; }).value()),
                  c.kept);
        // Attribute values read tab and each line break as a blank.
        QByteArray attribute = c.kept;
        attribute.replace("\r\n", " ").replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
        EXPECT_EQ(QByteArray(back.attribute("a").value()), attribute);
    }
    // Through XmlTextBytes a NUL ends nothing: the text after it is kept.
    EXPECT_EQ(XmlTextBytes(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd")), QByteArray("abcd"));
}

TEST(XmlTree, MalformedInputNamesTheSource)
{
    TXmlDocument doc;
    try {
        XmlLoadFromBytes(doc, "<Root><a></Root>", QStringLiteral("broken.xml"));
        FAIL() << "no exception";
    } catch (const EXmlError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("broken.xml"))) << e.Message().toStdString();
    }
    EXPECT_THROW(XmlLoadFromFile(doc, QStringLiteral("/nonexistent/dir/file.xml")), EXmlError);
}

} // namespace
} // namespace wm

namespace wm {
namespace {

QByteArray writeBinary(const TXmlDocument &doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XmlWriteBinary(doc, buffer);
    return buffer.data();
}

TEST(XmlBinary, GivesBackTheDocumentAndStopsAfterIt)
{
    TXmlDocument doc;
    XmlLoadFromBytes(doc,
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?><PATTERNS VERSION=\"1.0\"><PATTERN PINDEX=\"0\"/>"
                     "<PATTERN PINDEX=\"1\"><LINE><LINEWIDTH>2</LINEWIDTH><T>a &amp; \xC3\xA9</T></LINE></PATTERN></PATTERNS>",
                     QStringLiteral("test"));
    QByteArray bytes = writeBinary(doc);
    ASSERT_EQ(bytes.left(4), QByteArray("WMXB"));
    bytes.append("TRAILER");

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TXmlDocument back;
    XmlReadBinary(back, in, QStringLiteral("stream"));
    EXPECT_EQ(XmlWriteReadable(back), XmlWriteReadable(doc));
    EXPECT_EQ(in.read(7), QByteArray("TRAILER"));
}

TEST(XmlBinary, DamagedDataIsRefusedAndTheDocumentKept)
{
    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<ROOT><A>text</A></ROOT>", QStringLiteral("test"));
    const QByteArray good = writeBinary(doc);

    auto damage = [&](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    QByteArray hugeSize = good;
    hugeSize[11] = char(0x7F);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"short header", good.left(10)},
        {"foreign magic", damage(0, 'X')},
        {"unknown version", damage(4, 9)},
        {"truncated data", good.left(good.size() - 3)},
        {"impossible size", hugeSize},
        {"wrong size", damage(8, char(good[8] + 1))},
        {"corrupt deflate", damage(18, char(good[18] ^ 0x55))},
    };
    for (const auto &c : cases) {
        TXmlDocument target;
        XmlLoadFromBytes(target, "<KEEP/>", QStringLiteral("keep"));
        QByteArray bytes = c.bytes;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        try {
            XmlReadBinary(target, in, QStringLiteral("log.wrt8"));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EXmlError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("log.wrt8"))) << c.what;
        }
        EXPECT_STREQ(XmlRoot(target).name(), "KEEP") << c.what;
    }
}

// The block with the sizes of its header replaced: the XML's, then the packed data's.
QByteArray withSizes(QByteArray bytes, quint32 xmlSize, quint32 packedSize)
{
    qToLittleEndian(xmlSize, bytes.data() + 8);
    qToLittleEndian(packedSize, bytes.data() + 12);
    return bytes;
}

TEST(XmlBinary, ClaimedSizesTakeNoMoreMemoryThanTheBytesPresent)
{
    TXmlDocument doc;
    XmlLoadFromBytes(doc, "<ROOT><A>text</A></ROOT>", QStringLiteral("test"));
    const QByteArray good = writeBinary(doc);
    const quint32 xmlSize = qFromLittleEndian<quint32>(good.constData() + 8);
    const quint32 packedSize = quint32(good.size()) - 16;
    // Enough bytes after the stream for a ratio that allows the largest XML.
    const quint32 padding = 300 * 1024;
    const QByteArray padded = good + QByteArray(padding, '\0');
    constexpr quint32 kLimit = 256u * 1024 * 1024;
    const struct {
        const char *what;
        QByteArray bytes;
        QString problem;
    } cases[] = {
        {"packed size of 4 GiB", withSizes(good, xmlSize, 0xFFFFFFFFu), QStringLiteral("its size fields are damaged.")},
        {"packed size far beyond the data", withSizes(good, xmlSize, 200u * 1024 * 1024),
         QStringLiteral("the data ends %1 bytes early.").arg(200u * 1024 * 1024 - packedSize)},
        {"XML size far beyond the stream", withSizes(padded, kLimit, packedSize + padding),
         QStringLiteral("the compressed data is damaged.")},
        {"XML size beyond the limit", withSizes(padded, kLimit + 1, packedSize + padding),
         QStringLiteral("its size fields are damaged.")},
        // Found by fuzzing: a packed size of about 1 GB in a short file.
        {"fuzzed packed size", test::ReadBytes(test::FixturePath(QStringLiteral("damaged/xml_binary/packed_size_beyond_data.xmlb"))),
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.bytes;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TXmlDocument target;
        test::TAllocationProbe probe;
        try {
            XmlReadBinary(target, in, QStringLiteral("log.wrt8"));
            ADD_FAILURE() << "accepted";
        } catch (const EXmlError &e) {
            const QString start = QStringLiteral("The XML data in \"log.wrt8\" cannot be read: ");
            if (c.problem.isEmpty())
                EXPECT_TRUE(e.Message().startsWith(start)) << e.Message().toStdString();
            else
                EXPECT_EQ(e.Message(), start + c.problem);
        }
        if (test::TAllocationProbe::Available()) {
            EXPECT_LT(probe.Largest(), 4u * 1024 * 1024);
        }
    }
}

} // namespace
} // namespace wm
