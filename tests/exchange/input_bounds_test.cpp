// Values and lines past the bounds every reader of outside files keeps: each text
// reader (AGS 3 and 4, LAS, delimited text) refuses them while it reads, naming the
// file, the line and the bound, and reads a value of exactly the bound whole.
#include "ags_test_support.h"

#include "exchange/las/las_reader.h"
#include "exchange/text/column_block_readers.h"
#include "foundation/exceptions.h"
#include "platform/input_bounds.h"

namespace wm {
namespace {

using test::AgsImportTest;

// Turns a refusal into plain text, so that cases that are read and cases that are refused can
// stand in one table, and holds the one check that every refusal message in these tests must pass.
class InputBoundsTest : public AgsImportTest {
protected:
    // The message of what reading the whole file raised; empty when nothing was.
    QString readAgs(const QString &path, const QString &group, QString *value)
    {
        // Opening and reading share one try block, so a refusal is caught whether it is raised
        // while the file is opened or while the group is read.
        try {
            const std::unique_ptr<TAGSReader> reader = open(path);
            const TInputBlockAgs *block = read(*reader, group);
            // Column 1 of the first row is where both AGS texts put the tested value: LOCA_REM in
            // AGS 4, HOLE_REM in AGS 3.
            if (value && block->LineCount() > 0)
                *value = block->Cell(0, 1);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

    // The number of either bound is accepted, because an overlong text can be refused as a value
    // or as a line. The size check catches a message that quotes the value in full, and the
    // failure output is cut to 300 characters for the same reason.
    static void expectNamed(const QString &message, const QString &file, const QString &where)
    {
        EXPECT_TRUE(message.contains(file)) << message.left(300).toStdString();
        EXPECT_TRUE(message.contains(where)) << message.left(300).toStdString();
        EXPECT_TRUE(message.contains(QString::number(kMaxValueChars)) || message.contains(QString::number(kMaxLineBytes)))
            << message.left(300).toStdString();
        EXPECT_LT(message.size(), 1000) << "the value itself is not repeated";
    }
};

// The two texts differ by one character, which fixes the bound as inclusive. They are plain ASCII,
// so their length in characters equals their length in UTF-8 bytes.
const QString atBound(kMaxValueChars, u'v');
const QString pastBound(kMaxValueChars + 1, u'v');

TEST_F(InputBoundsTest, AgsValuesAndLinesPastTheBoundAreRefusedWithTheirLine)
{
    const auto ags4 = [](const QString &value) {
        return QStringLiteral("\"GROUP\",\"PROJ\"\n\"HEADING\",\"PROJ_ID\"\n\"UNIT\",\"\"\n\"TYPE\",\"ID\"\n\"DATA\",\"P1\"\n\n"
                              "\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\",\"LOCA_REM\"\n\"UNIT\",\"\",\"\"\n"
                              "\"TYPE\",\"ID\",\"X\"\n\"DATA\",\"BH1\",\"")
               + value + QStringLiteral("\"\n");
    };
    const auto ags3 = [](const QString &value, const QString &cont) {
        QString text = QStringLiteral("\"**PROJ\"\n\"*PROJ_ID\"\n\"P1\"\n\"**HOLE\"\n\"*HOLE_ID\",\"*HOLE_REM\"\n\"BH1\",\"")
                       + value + QStringLiteral("\"\n");
        if (!cont.isEmpty())
            text += QStringLiteral("\"<CONT>\",\"") + cont + QStringLiteral("\"\n");
        return text;
    };
    const QString half(kMaxValueChars / 2, u'h');
    const struct {
        const char *Name;
        QString Text;
        const char *Group;
        QString Value; // empty: refused
        const char *Where;
    } cases[] = {
        {"AGS 4 value at the bound", ags4(atBound), "LOCA", atBound, ""},
        {"AGS 4 value past it", ags4(pastBound), "LOCA", QString(), "line 11"},
        {"AGS 3 value at the bound", ags3(atBound, QString()), "HOLE", atBound, ""},
        {"AGS 3 value past it", ags3(pastBound, QString()), "HOLE", QString(), "line 6"},
        {"AGS 3 value continued to the bound", ags3(half, half), "HOLE", half + half, ""},
        {"AGS 3 value continued past it", ags3(half, half + QStringLiteral("hh")), "HOLE", QString(), "line 7"},
        {"AGS 4 line past the line bound", ags4(QString(kMaxLineBytes, u'w')), "LOCA", QString(), "line 11"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = writeAgs(QStringLiteral("bounds.ags"), c.Text);
        QString value;
        const QString error = readAgs(path, QLatin1String(c.Group), &value);
        if (c.Value.isEmpty()) {
            expectNamed(error, path, QLatin1String(c.Where));
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.left(300).toStdString();
            // Sizes are compared as numbers but the texts only as true or false, so a failure does
            // not print two values as long as the bound.
            EXPECT_EQ(value.size(), c.Value.size());
            EXPECT_TRUE(value == c.Value);
        }
    }
}

TEST_F(InputBoundsTest, LasHeaderAndDataValuesPastTheBoundAreRefusedWithTheirLine)
{
    const auto las = [](const QString &well, const QString &remark) {
        return QStringLiteral("~V\nVERS. 2.0 : version\nWRAP. NO : wrap\n~W\nSTRT.M 0 : start\nSTOP.M 1 : stop\n"
                              "STEP.M 1 : step\nNULL. -999.25 : null\nWELL. ")
               + well + QStringLiteral(" : well\n~C\nDEPT.M : depth\nREM. : remark {S}\n~A\n0 ") + remark
               + QStringLiteral("\n1 x\n");
    };
    const auto dataSection = [](TLASReader &reader) {
        TLASSection *data = nullptr;
        EXPECT_TRUE(reader.FindSection(QStringLiteral("Log"), 0, lasColumnData, data));
        return data;
    };
    const auto write = [this](const QString &text) {
        const QString path = dir.filePath(QStringLiteral("bounds.las"));
        test::WriteBytes(path, text.toUtf8());
        return path;
    };
    {
        // At the bound: the well name and the data value whole.
        TLASReader reader;
        ASSERT_TRUE(reader.ParseFile(write(las(atBound, atBound))));
        EXPECT_TRUE(reader.WellName == atBound);
        // The values of a data line are available after PrepToExtractData and then NextLine. Index
        // 0 is the depth and index 1 the remark.
        reader.PrepToExtractData(dataSection(reader), QString());
        ASSERT_TRUE(reader.NextLine());
        EXPECT_TRUE(reader.DataLine[1]->AsString() == atBound);
    }
    {
        // One line, counted from 1, in the box's header and in its reason alike.
        TLASReader reader;
        // The list of shown messages lives as long as the test, so it is cleared before each parse
        // whose messages are counted.
        messages->Seen.clear();
        EXPECT_FALSE(reader.ParseFile(write(las(pastBound, QStringLiteral("x")))));
        ASSERT_EQ(messages->Seen.size(), 1);
        const QString text = messages->Seen[0].Text;
        expectNamed(text, QStringLiteral("bounds.las"), QStringLiteral("the value at line 9 "));
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error Reading File \"bounds.las\", line no.: 9\rWELL. vvv")))
            << text.left(300).toStdString();
    }
    {
        TLASReader reader;
        messages->Seen.clear();
        // The value alone has kMaxLineBytes bytes, so with "WELL. " before it the line is past the
        // line bound.
        EXPECT_FALSE(reader.ParseFile(write(las(QString(kMaxLineBytes, u'w'), QStringLiteral("x")))));
        ASSERT_EQ(messages->Seen.size(), 1);
        expectNamed(messages->Seen[0].Text, dir.filePath(QStringLiteral("bounds.las")), QStringLiteral("line 9"));
    }
    {
        TLASReader reader;
        // A long data value does not stop ParseFile, unlike a long header value: it is refused by
        // an exception from NextLine, once its line is extracted.
        ASSERT_TRUE(reader.ParseFile(write(las(QStringLiteral("W"), pastBound))));
        reader.PrepToExtractData(dataSection(reader), QString());
        try {
            reader.NextLine();
            ADD_FAILURE() << "not refused";
        } catch (const Exception &e) {
            expectNamed(e.Message(), QStringLiteral("bounds.las"), QStringLiteral("line 14"));
            EXPECT_TRUE(e.Message().contains(QStringLiteral("column 2"))) << e.Message().left(300).toStdString();
        }
    }
}

// The ~Other lines (and the lines of a section no LAS file defines, kept with
// them) are values like any other: a line past the bound refuses the file with
// its line, before a text of it is made, and none of it is kept.
TEST_F(InputBoundsTest, LasOtherLinesPastTheBoundAreRefusedWithTheirLine)
{
    const auto las = [](const QString &other) {
        return QStringLiteral("~V\nVERS. 2.0 : version\nWRAP. NO : wrap\n~W\nSTRT.M 0 : start\nSTOP.M 1 : stop\n"
                              "STEP.M 1 : step\nNULL. -999.25 : null\n")
               + other + QStringLiteral("\n~C\nDEPT.M : depth\nA. : a\n~A\n0 1\n1 2\n");
    };
    const QString path = dir.filePath(QStringLiteral("other.las"));
    // 5 << 20 is 5242880 characters, far more than the single extra character of the other cases.
    const QString five(5 << 20, u'o');
    const struct {
        const char *Name;
        QString Other;
        int Line; // 0: read, the other lines whole
        QStringList Kept;
    } cases[] = {
        {"~Other line at the bound", QStringLiteral("~Other\nfirst\n") + atBound, 0, {"first", atBound}},
        {"~Other line past it", QStringLiteral("~Other\nfirst\n") + pastBound, 11, {}},
        {"lines of 5 MB", QStringLiteral("~O\n") + five + QLatin1Char('\n') + five, 10, {}},
        {"line of an unknown section past it", QStringLiteral("~Tops\n") + pastBound, 10, {}},
        {"title past it", QStringLiteral("~Other ") + pastBound, 9, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::WriteBytes(path, las(c.Other).toUtf8());
        messages->Seen.clear();
        TLASReader reader;
        const bool read = reader.ParseFile(path);
        if (c.Line == 0) {
            ASSERT_TRUE(read);
            EXPECT_TRUE(reader.Other == c.Kept);
            EXPECT_TRUE(messages->Seen.isEmpty());
            continue;
        }
        EXPECT_FALSE(read);
        ASSERT_EQ(messages->Seen.size(), 1);
        const QString text = messages->Seen[0].Text;
        expectNamed(text, QStringLiteral("other.las"), QStringLiteral("the value at line %1 ").arg(c.Line));
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error Reading File \"other.las\", line no.: %1\r").arg(c.Line)))
            << text.left(300).toStdString();
        // Short lines ahead of the refused one, such as "first", may still be in the list, so the
        // check is on the length of what was kept and not on an empty list.
        for (const QString &line : std::as_const(reader.Other))
            EXPECT_LE(line.size(), kMaxValueChars);
    }
}

TEST_F(InputBoundsTest, DelimitedTextValuesPastTheBoundAreRefusedWithTheirLine)
{
    for (const QString &value : {atBound, pastBound}) {
        const QString path = dir.filePath(QStringLiteral("bounds.csv"));
        test::WriteBytes(path, (QStringLiteral("Depth,Name\n1.0,short\n2.0,") + value + QStringLiteral("\n")).toUtf8());
        TASCIIReader reader;
        reader.Delim = QLatin1Char(',');
        reader.SetFilename(path);
        try {
            reader.GetAvailableBlocks();
            ASSERT_TRUE(reader.MoveNext());
            ASSERT_EQ(reader.Current()->LineCount(), 2);
            EXPECT_TRUE(reader.Current()->Cell(1, 1) == value);
            EXPECT_EQ(value, atBound);
        } catch (const EInputTooLong &e) {
            EXPECT_EQ(value, pastBound);
            expectNamed(e.Message(), path, QStringLiteral("line 3"));
        }
    }
}

} // namespace
} // namespace wm
