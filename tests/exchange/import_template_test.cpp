// The import template document: defaults of missing elements, the written layout,
// and the refusals of files that are no import template.
#include "exchange/ags/import_template.h"

#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Each test gets its own temporary folder, which is removed with the fixture.
class ImportTemplateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        test::WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(ImportTemplateTest, AnEmptyTemplateReadsTheDefaults)
{
    // A root without children is a complete template: each getter supplies its default instead of
    // failing.
    const TXMLImportTemplateType t = OpenImportTemplate(write(QStringLiteral("empty.xml"), "<ImportTemplate/>"));
    EXPECT_EQ(t.ConnectionString(), QString());
    EXPECT_EQ(t.KeyDelims(), QString());
    // These three defaults are not zero, so reading an absent element as 0 would fail here.
    // UTMZone is compared as a signed number, since it can be negative, as the -7 below shows.
    EXPECT_EQ(t.SPCZone(), 502u);
    EXPECT_EQ(t.UTMZone(), 13);
    EXPECT_EQ(t.UTMDatum(), 22u);
    EXPECT_EQ(t.LCSLon(), 0.0);
    EXPECT_EQ(t.LCSLat(), 0.0);
    EXPECT_EQ(t.Table().Count(), 0);

    // The blanks around the path and then its quotes are taken off, while the blank inside "site
    // 4" stays.
    const TXMLImportTemplateType quoted = OpenImportTemplate(write(
        QStringLiteral("quoted.xml"),
        "<ImportTemplate><ConnectionString>  \"/data/site 4/BH1.ags\"  </ConnectionString><UTMZone>-7</UTMZone>"
        "<LCSLon>12.5</LCSLon></ImportTemplate>"));
    EXPECT_EQ(quoted.ConnectionString(), QStringLiteral("/data/site 4/BH1.ags"));
    EXPECT_EQ(quoted.UTMZone(), -7);
    EXPECT_EQ(quoted.LCSLon(), 12.5);
}

TEST_F(ImportTemplateTest, AWrittenTemplateHasItsElementsInOrderAndReadsBack)
{
    TXMLImportTemplateType t = CreateImportTemplate();
    // What Add returns refers to the element in the document and is no detached copy: the names
    // set through loca afterwards must appear in the saved file.
    TXMLTableType loca = t.Table().Add();
    loca.SetTableName(QStringLiteral("LOCA"));
    loca.SetDnTableName(QStringLiteral("BH Info"));
    TXMLFieldType key = loca.Field().Add();
    key.SetDnField(QStringLiteral("Borehole Reference"));
    key.SetImField(QStringLiteral("LOCA_ID"));
    TXMLFieldType gl = loca.Field().Add();
    gl.SetDnField(QStringLiteral("Elevation"));
    gl.SetImField(QStringLiteral("LOCA_GL"));
    TXMLTableType geol = t.Table().Add();
    geol.SetTableName(QStringLiteral("GEOL"));
    geol.SetDnTableName(QStringLiteral("Lithology"));
    TXMLFieldType desc = geol.Field().Add();
    desc.SetDnField(QStringLiteral("Description"));
    desc.SetImField(QStringLiteral("GEOL_DESC"));
    // Set last, written first.
    t.SetConnectionString(QStringLiteral("/data/Quarry & Lane.ags"));

    const QString path = dir.filePath(QStringLiteral("t.xml"));
    t.SaveToFile(path);
    // The comparison is byte for byte: no byte order mark, CR LF after every line including the
    // last, one tab for each level, and & escaped as &amp;. Tables and fields stand in the order
    // in which they were added.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<ImportTemplate>\r\n"
        "\t<ConnectionString>/data/Quarry &amp; Lane.ags</ConnectionString>\r\n"
        "\t<Table>\r\n"
        "\t\t<TableName>LOCA</TableName>\r\n"
        "\t\t<DnTableName>BH Info</DnTableName>\r\n"
        "\t\t<Field>\r\n"
        "\t\t\t<DnField>Borehole Reference</DnField>\r\n"
        "\t\t\t<ImField>LOCA_ID</ImField>\r\n"
        "\t\t</Field>\r\n"
        "\t\t<Field>\r\n"
        "\t\t\t<DnField>Elevation</DnField>\r\n"
        "\t\t\t<ImField>LOCA_GL</ImField>\r\n"
        "\t\t</Field>\r\n"
        "\t</Table>\r\n"
        "\t<Table>\r\n"
        "\t\t<TableName>GEOL</TableName>\r\n"
        "\t\t<DnTableName>Lithology</DnTableName>\r\n"
        "\t\t<Field>\r\n"
        "\t\t\t<DnField>Description</DnField>\r\n"
        "\t\t\t<ImField>GEOL_DESC</ImField>\r\n"
        "\t\t</Field>\r\n"
        "\t</Table>\r\n"
        "</ImportTemplate>\r\n";
    EXPECT_EQ(test::ReadBytes(path), expected);

    // Reading back shows that the escape is undone: &amp; becomes & again.
    const TXMLImportTemplateType back = OpenImportTemplate(path);
    EXPECT_EQ(back.ConnectionString(), QStringLiteral("/data/Quarry & Lane.ags"));
    // A wrong count stops the test here, before Item is called with an index that may not exist.
    ASSERT_EQ(back.Table().Count(), 2);
    const TXMLTableType table = back.Table().Item(0);
    EXPECT_EQ(table.TableName(), QStringLiteral("LOCA"));
    EXPECT_EQ(table.DnTableName(), QStringLiteral("BH Info"));
    ASSERT_EQ(table.Field().Count(), 2);
    EXPECT_EQ(table.Field().Item(0).DnField(), QStringLiteral("Borehole Reference"));
    EXPECT_EQ(table.Field().Item(1).ImField(), QStringLiteral("LOCA_GL"));
    EXPECT_EQ(back.Table().Item(1).Field().Item(0).ImField(), QStringLiteral("GEOL_DESC"));
    // Two fields have the indexes 0 and 1, so 2 is the first past the end and must raise instead
    // of giving an empty field.
    EXPECT_THROW(table.Field().Item(2), Exception);
}

TEST_F(ImportTemplateTest, AHandWrittenTemplateReadsWhole)
{
    // This template does not come from SaveToFile, and it covers Mode and Column, which the
    // writing test never sets.
    const TXMLImportTemplateType t = OpenImportTemplate(test::FixturePath(QStringLiteral("ags/template/lithology_template.xml")));
    EXPECT_EQ(t.ConnectionString(), QStringLiteral("/data/Elmstead/Quarry Lane.ags"));
    ASSERT_EQ(t.Table().Count(), 2);
    const TXMLTableType loca = t.Table().Item(0);
    EXPECT_EQ(loca.Mode(), QStringLiteral("append"));
    ASSERT_EQ(loca.Column().Count(), 1);
    // A column entry is a plain string, unlike a field entry, which pairs two names.
    EXPECT_EQ(loca.Column().Item(0), QStringLiteral("LOCA_REM"));
    EXPECT_EQ(t.Table().Item(1).Field().Item(1).ImField(), QStringLiteral("GEOL_DESC"));
}

TEST_F(ImportTemplateTest, TheFirstTableOfANameIsTheOneLookedUp)
{
    // The two names differ only in case, so a search that ignores case matches both and has to
    // stop at the first, giving 0 and not 1. The mode is an attribute of Table, not a child
    // element.
    const TXMLImportTemplateType t = OpenImportTemplate(
        write(QStringLiteral("twice.xml"),
              "<ImportTemplate><Table mode=\"x\"><TableName>GEOL</TableName><DnTableName>Lithology</DnTableName></Table>"
              "<Table><TableName>geol</TableName><DnTableName>Other</DnTableName></Table></ImportTemplate>"));
    const int i = t.Table().IndexOf(QStringLiteral("GEOL"));
    // Ends the test on -1 before that value could be used as an index.
    ASSERT_EQ(i, 0);
    EXPECT_EQ(t.Table().Item(i).DnTableName(), QStringLiteral("Lithology"));
    EXPECT_EQ(t.Table().Item(i).Mode(), QStringLiteral("x"));
    EXPECT_EQ(t.Table().IndexOf(QStringLiteral("LOCA")), -1);
}

// Well-formed XML with another root gives EInterfaceCastError, while text that is not XML and a
// path without a file both give EXmlError.
TEST_F(ImportTemplateTest, FilesThatAreNoImportTemplateAreRefused)
{
    // The Table child does not help: the root element decides.
    EXPECT_THROW(OpenImportTemplate(write(QStringLiteral("las.xml"), "<LAS_TEMPLATE><Table/></LAS_TEMPLATE>")),
                 EInterfaceCastError);
    // The path is kept because the message has to name it.
    const QString broken = write(QStringLiteral("broken.xml"), "this is not <xml");
    try {
        OpenImportTemplate(broken);
        // Reached only when nothing was raised. An exception of another type is not caught here
        // and fails the test through the framework.
        ADD_FAILURE() << "not XML, yet read";
    } catch (const EXmlError &e) {
        EXPECT_TRUE(e.Message().contains(broken)) << e.Message().toStdString();
    }
    EXPECT_THROW(OpenImportTemplate(dir.filePath(QStringLiteral("missing.xml"))), EXmlError);
}

} // namespace
} // namespace wm
