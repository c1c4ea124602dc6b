// The LAS import template: its document form, names that make no XML element,
// the options written whatever "Update Borehole Information" says, and refusals.
#include "exchange/las/las_import_template.h"

#include "platform/xml_tree.h"
#include "test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Builds the template that the round trip saves and loads. Its values differ from one another
// (90.5 and 110.25, 2, 3 and 5), so a setting written to or read from another's place shows up as
// a wrong number in the comparison.
TLASImportTemplate sample()
{
    TLASImportTemplate t;
    t.WellItems = {{"Borehole Name", true}, {"COMP", false}};
    TLASTemplateSection log;
    log.Caption = "Log";
    log.HasColumns = log.HasDataType = true;
    log.DataType = "Point Data";
    // "G/C3" here and "BHT (1)", "RUN[1]" and "1ST" below cannot be XML element names: a slash,
    // blanks and brackets are not allowed in one, and it may not begin with a digit. DEPT, GR and
    // BS stand among them as plain names.
    log.Columns = {{"DEPT", true}, {"GR", true}, {"G/C3", false}};
    log.Params = {{"BHT (1)", true}, {"RUN[1]", false}, {"1ST", true}, {"BS", false}};
    t.Sections.push_back(log);
    t.HasOtherInfo = true;
    t.HasOrientation = true;
    t.ImportOrientation = true;
    t.HasAzimuth = t.HasInclination = true;
    t.Azimuth = "AZIM";
    t.Inclination = "DEVI";
    t.OrientationDecimate = true;
    t.OrientationLines = 3;
    t.HasOptions = true;
    t.UpdateBorehole = false; // the settings below are kept all the same
    t.HasFilter = t.HasConvert = t.HasNull = t.HasDecimate = true;
    t.FilterDepths = true;
    // 90.5, 110.25 and 0.5 have exact binary forms, so the test can compare them with EXPECT_EQ
    // after their trip through text.
    t.FilterMin = 90.5;
    t.FilterMax = 110.25;
    t.ConvertDepths = true;
    t.ConvertType = 2;
    t.CustomFactor = 0.5;
    t.ConvertNulls = true;
    t.NullValue = -1;
    t.Decimate = true;
    t.Decimation = 5;
    return t;
}

QString items(const std::vector<TLASTemplateItem> &list)
{
    // One string carries the names, their order, their number and the include marks: {"COMP",
    // false} gives "COMP-". A single comparison therefore catches a lost, moved or flipped item,
    // and an empty list gives an empty string.
    QStringList out;
    for (const auto &i : list)
        out << i.Name + (i.Include ? "+" : "-");
    return out.join(',');
}

TEST(LasImportTemplate, RoundTripsEveryChoiceInPageOrderAsWellFormedXml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("choices.xml");
    QString error;
    ASSERT_TRUE(SaveLASTemplate(sample(), path, error)) << error.toStdString();

    TXmlDocument doc;
    XmlLoadFromFile(doc, path);
    QStringList children;
    for (TXmlNode c = XmlRoot(doc).first_child(); c; c = c.next_sibling())
        children << XmlName(c);
    EXPECT_EQ(XmlName(XmlRoot(doc)), "LAS_TEMPLATE");
    EXPECT_EQ(children, QStringList({"SELECT_FILE", "LOG", "OTHER_INFORMATION", "ORIENTATION", "OPTIONS"}));

    // The outside check runs only where xmllint is installed, since findExecutable returns an
    // empty string otherwise. QProcess::execute gives a negative number if the program cannot
    // start or crashes, so that counts as a failure too.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {"--noout", path}), 0) << "xmllint refuses the template";
    }

    TLASImportTemplate back;
    ASSERT_TRUE(LoadLASTemplate(path, back, error)) << error.toStdString();
    // Names are compared without regard to case; a text that makes no element
    // name comes back as typed.
    EXPECT_EQ(items(back.WellItems), "BOREHOLE NAME+,COMP-");
    ASSERT_EQ(back.Sections.size(), 1u);
    EXPECT_EQ(back.Sections[0].Caption.toUpper(), "LOG");
    EXPECT_EQ(back.Sections[0].DataType, "Point Data");
    EXPECT_EQ(items(back.Sections[0].Columns), "DEPT+,GR+,G/C3-");
    EXPECT_EQ(items(back.Sections[0].Params), "BHT (1)+,RUN[1]-,1ST+,BS-");
    EXPECT_TRUE(back.HasOtherInfo);
    EXPECT_TRUE(back.ImportOrientation);
    EXPECT_EQ(back.Azimuth, "AZIM");
    EXPECT_EQ(back.Inclination, "DEVI");
    EXPECT_EQ(back.OrientationLines, 3);
    EXPECT_FALSE(back.UpdateBorehole);
    EXPECT_TRUE(back.FilterDepths);
    EXPECT_EQ(back.FilterMin, 90.5);
    EXPECT_EQ(back.FilterMax, 110.25);
    EXPECT_TRUE(back.ConvertDepths);
    EXPECT_EQ(back.ConvertType, 2);
    EXPECT_EQ(back.CustomFactor, 0.5);
    EXPECT_TRUE(back.ConvertNulls);
    EXPECT_EQ(back.NullValue, -1);
    EXPECT_TRUE(back.Decimate);
    EXPECT_EQ(back.Decimation, 5);
}

TEST(LasImportTemplate, HandWrittenTemplateLoads)
{
    // The fixture does not come from SaveLASTemplate, so an error made alike in saving and
    // loading, which a round trip would hide, can show here.
    TLASImportTemplate t;
    QString error;
    ASSERT_TRUE(LoadLASTemplate(test::FixturePath("las/las20_basic_template.xml"), t, error)) << error.toStdString();
    EXPECT_EQ(items(t.WellItems), "BOREHOLE NAME+,COMP+,UWI-");
    ASSERT_EQ(t.Sections.size(), 1u);
    EXPECT_EQ(t.Sections[0].DataType, "Point Data");
    EXPECT_EQ(items(t.Sections[0].Columns), "GR+,DT-,RHOB+,NPHI-");
    EXPECT_EQ(items(t.Sections[0].Params), "BHT+");
    EXPECT_TRUE(t.HasOrientation);
    // The presence of the orientation page and the choice to import it are separate flags: the
    // first is true here and the second false.
    EXPECT_FALSE(t.ImportOrientation);
    EXPECT_TRUE(t.UpdateBorehole);
    EXPECT_TRUE(t.FilterDepths);
    // 1200.8 has no exact binary form. Equality holds because the loaded text and this literal
    // both become the double nearest to it.
    EXPECT_EQ(t.FilterMax, 1200.8);
    EXPECT_FALSE(t.ConvertDepths);
    EXPECT_EQ(t.Decimation, 2);
}

TEST(LasImportTemplate, RefusesAnotherRootAndReadsMissingOptionsAsAbsent)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("sub/other.xml");
    test::WriteBytes(other, "<?xml version=\"1.0\"?><ImportTemplate/>");
    TLASImportTemplate t;
    // A mark set before the load: a refused load that cleared or half filled the template would
    // lose the 7. The file lies in "sub", which shows that the message gives the file name without
    // its folder.
    t.Decimation = 7;
    QString error;
    EXPECT_FALSE(LoadLASTemplate(other, t, error));
    EXPECT_EQ(error, "other.xml is not a valid LAS template file.");
    EXPECT_EQ(t.Decimation, 7) << "nothing changes";

    // An options element without its settings (as older templates wrote it with
    // the borehole update off) leaves them unread.
    const QString old = dir.filePath("old.xml");
    test::WriteBytes(old, "<LAS_TEMPLATE><OPTIONS Enabled=\"false\"/><Unknown/></LAS_TEMPLATE>");
    ASSERT_TRUE(LoadLASTemplate(old, t, error));
    EXPECT_TRUE(t.HasOptions);
    // The element being there sets HasOptions, while each group of settings has its own flag,
    // which stays false when the group is not in the file. The unknown element beside it does not
    // make the load fail.
    EXPECT_FALSE(t.HasFilter || t.HasConvert || t.HasNull || t.HasDecimate);
}

} // namespace
} // namespace wm
