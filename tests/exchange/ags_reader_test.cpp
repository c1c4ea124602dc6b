// The AGS readers: version detection, the listing of the groups with the file's own
// definitions taken into the dictionary's working copy, the rows of AGS 3 and AGS 4
// groups, the project values and the text encodings real files come in.
#include "ags_test_support.h"

#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/db_connection.h"
#include "platform/format_settings.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>

namespace wm {
namespace {

using test::AgsImportTest;

class AgsReaderTest : public AgsImportTest {};

// ---- Version -----------------------------------------------------------------------

TEST_F(AgsReaderTest, TellsTheVersionOrRefusesTheFile)
{
    const struct {
        const char *file;
        int version; // 0: not an AGS file
    } cases[] = {
        {"version/v3_header.ags", 3},
        {"version/v4_group_first.ags", 4},
        {"version/v4_empty_first_line.ags", 4},
        {"version/v4_bom_crlf.ags", 4},
        {"version/unquoted_text.ags", 0},
        {"version/quoted_last_row_only.ags", 0},
        {"version/quoted_other.ags", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = fixture(QLatin1String(c.file));
        if (c.version == 0) {
            try {
                CreateAGSReader(path, test::BuiltAgsDictionaries());
                ADD_FAILURE() << "no refusal";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The file is not an AGS file."));
            }
            continue;
        }
        const auto reader = CreateAGSReader(path, test::BuiltAgsDictionaries());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->Version(), c.version);
        EXPECT_EQ(dmAGS->AgsVersion, c.version) << "the dictionary of that version is open";
        EXPECT_EQ(reader->BhRefName, c.version == 3 ? QStringLiteral("HOLE_ID") : QStringLiteral("LOCA_ID"));
    }
    EXPECT_FALSE(CreateAGSReader(dir.filePath(QStringLiteral("missing.ags")), test::BuiltAgsDictionaries()));
    EXPECT_TRUE(reports().isEmpty());
}

// ---- Listing and the working copy ----------------------------------------------------

TEST_F(AgsReaderTest, ListsTheDataGroupsAndKeepsProjectAndFileValues)
{
    const auto reader = open(fixture(QStringLiteral("ags4_project.ags")));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"LOCA", "GEOL", "ISPT"}));
    EXPECT_EQ(reader->AvailableDescription,
              QStringList({"Location Details", "Field Geological Descriptions", "Standard Penetration Test Results"}));
    const QStringList &log = logging.Recorder.Lines;
    const qsizetype info = log.indexOf(QStringLiteral("Info: Available AGS Blocks"));
    ASSERT_GE(info, 0);
    EXPECT_EQ(log.mid(info + 1, 4), QStringList({"  LOCA - Location Details", "  GEOL - Field Geological Descriptions",
                                                 "  ISPT - Standard Penetration Test Results",
                                                 "Done getting available AGS blocks of data"}));
    EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_ID=P-101")));
    EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_CLNT=Borough of Elmstead")));
    EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("TRAN_DATE=2024-03-18"))) << "a unit starting with yy is no date";
    EXPECT_EQ(reader->fFILE, QStringList({"FS1=BH1_log.pdf", "FS1=site_plan.pdf"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

QString sha(const QString &path) { return QCryptographicHash::hash(test::ReadBytes(path), QCryptographicHash::Sha256).toHex(); }

TEST_F(AgsReaderTest, TheFilesDefinitionsGoToAWorkingCopyNeverToTheShippedDictionary)
{
    const QString shipped = test::BuiltAgsDictionaries() + QStringLiteral("AGS4DD.sdb");
    const QString hashBefore = sha(shipped);
    const QDateTime timeBefore = QFileInfo(shipped).lastModified();

    const auto reader = open(fixture(QStringLiteral("ags4_project.ags")));
    ASSERT_TRUE(reader);
    EXPECT_EQ(sha(shipped), hashBefore);
    EXPECT_EQ(QFileInfo(shipped).lastModified(), timeBefore);
    ASSERT_NE(dmAGS->Database(), shipped);

    TDbConnection copy(QStringLiteral("DriverId=SQLite;Database=%1").arg(dmAGS->Database()));
    const auto value = [&copy](const char *sql) {
        const TDbRows rows = copy.Select(QLatin1String(sql));
        return rows.Rows.isEmpty() ? QStringLiteral("<none>") : rows.Rows.first().join('|');
    };
    EXPECT_EQ(value("SELECT UNIT_DESC, Temp FROM UNIT WHERE UNIT_UNIT = 'blows/75mm'"), "blows per 75 millimetres|1");
    EXPECT_EQ(value("SELECT ABBR_DESC, Temp FROM ABBR WHERE ABBR_HDNG = 'LOCA_TYPE' AND ABBR_CODE = 'ZQ'"),
              "Quarry face record|1");
    EXPECT_EQ(value("SELECT TYPE_DESC FROM DTYP WHERE TYPE_TYPE = 'XQ'"), "Text with a quality mark");
    EXPECT_EQ(value("SELECT DICT_DESC, DICT_PGRP, RevMarker, Temp FROM GRP WHERE DICT_GRP = 'QFAC'"),
              "Quarry face logs|LOCA|New|1");
    EXPECT_EQ(value("SELECT H.DICT_DESC, H.DICT_STAT, H.DICT_EXMP, U.UNIT_UNIT, T.TYPE_TYPE, H.RevMarker, H.Temp "
                    "FROM HDNG H JOIN GRP G ON G.GRPID = H.GRPID LEFT JOIN UNIT U ON U.UnitId = H.UNITID "
                    "LEFT JOIN DTYP T ON T.DtypId = H.DTYPID WHERE G.DICT_GRP = 'ISPT' AND H.DICT_HDNG = 'ISPT_XBLW'"),
              "Blows of the last increment|OTHER|12|blows/75mm|XQ|New|1");
    EXPECT_EQ(value("SELECT H.DICT_DESC FROM HDNG H JOIN GRP G ON G.GRPID = H.GRPID "
                    "WHERE G.DICT_GRP = 'SAMP' AND H.DICT_HDNG = 'SAMP_XCOL'"),
              "Sample colour chart code")
        << "a heading of a standard group the file does not define";
    EXPECT_EQ(value("SELECT COALESCE(H.UNITID, 'null') FROM HDNG H JOIN GRP G ON G.GRPID = H.GRPID "
                    "WHERE G.DICT_GRP = 'LOCA' AND H.DICT_HDNG = 'LOCA_XNOT'"),
              "null")
        << "a unit the unit table lacks";

    // The next file describes the code otherwise: it is the description now in use.
    const auto second = open(fixture(QStringLiteral("ags4_abbr_redefined.ags")));
    ASSERT_TRUE(second);
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_TYPE")));
    QString zq;
    for (const TAgsAbbr &a : dmAGS->Abbrs()) {
        if (a.Code == QLatin1String("ZQ"))
            zq = a.Desc;
    }
    EXPECT_EQ(zq, QStringLiteral("Quarry face survey point"));
    EXPECT_EQ(sha(shipped), hashBefore);
}

// ---- DICT rows and groups nothing defines -------------------------------------------------

const char *const Ags4Head = R"("GROUP","PROJ"
"HEADING","PROJ_ID"
"UNIT",""
"TYPE","ID"
"DATA","P1"
)";

const char *const DictHead = R"(
"GROUP","DICT"
"HEADING","DICT_TYPE","DICT_GRP","DICT_HDNG","DICT_STAT","DICT_DTYP","DICT_DESC","DICT_UNIT"
"UNIT","","","","","","",""
"TYPE","PA","X","X","PA","PT","X","PU"
)";

TEST_F(AgsReaderTest, DictRowsThatNameNothingAreReportedAndTheRestIsStillTaken)
{
    const QString path = writeAgs(QStringLiteral("dict.ags"), QLatin1String(Ags4Head) + QLatin1String(DictHead) + QStringLiteral(R"("DATA","HEADING","XXXX","XXXX_A","OTHER","X","Undefined","",""
"DATA","TABLE","YGRP","","","","Not a group",""
"DATA","GROUP","YGRP","","","","Y readings",""
"DATA","HEADING","YGRP","LOCA_ID","KEY","ID","Location","",""
"DATA","HEADING","YGRP","YGRP_VAL","OTHER","X","Y value","m"

"GROUP","YGRP"
"HEADING","LOCA_ID","YGRP_VAL"
"UNIT","","m"
"TYPE","ID","X"
"DATA","BH1","2.5"
)"));
    const auto reader = open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reports(), QStringList({"AGS Dictionary: DICT_GRP='XXXX' must exist or be defined in DICT block. ",
                                      "Dictionary Type: DICT_TYPE must be 'GROUP' or 'HEADING'. Row 2 of the DICT group is skipped."}));
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"YGRP"}));
    EXPECT_EQ(reader->AvailableDescription, QStringList({"Y readings"}));
    bool found = false;
    dmAGS->SetFieldTable(QStringLiteral("YGRP"), found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(dmAGS->FindField(QStringLiteral("YGRP_VAL")));
    EXPECT_EQ(dmAGS->FindField(QStringLiteral("YGRP_VAL"))->Desc, QStringLiteral("Y value"));
}

TEST_F(AgsReaderTest, AGroupNothingDefinesIsTakenFromTheFileWithOneWarning)
{
    const QString path = writeAgs(QStringLiteral("xyzw.ags"), QLatin1String(Ags4Head) + QStringLiteral(R"(
"GROUP","XYZW"
"HEADING","LOCA_ID","XYZW_DPTH","XYZW_NOTE"
"UNIT","","m",""
"TYPE","ID","2DP","X"
"DATA","BH1","1.00","first"
"DATA","BH1","2.00","second"
)"));
    const auto reader = open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"XYZW"}));
    EXPECT_EQ(reader->AvailableDescription, QStringList({"XYZW"}));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports().first().startsWith(QStringLiteral("AGS Dictionary: The group 'XYZW'")));

    TInputBlockAgs *b = read(*reader, QStringLiteral("XYZW"));
    EXPECT_EQ(b->ColTitles, QStringList({"LOCA_ID", "XYZW_DPTH", "XYZW_NOTE"}));
    EXPECT_EQ(b->LineCount(), 2);
    EXPECT_EQ(row(*b, 1), QStringList({"BH1", "2.00", "second"}));
    bool found = false;
    dmAGS->SetFieldTable(QStringLiteral("XYZW"), found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(dmAGS->FindField(QStringLiteral("XYZW_DPTH")));
    EXPECT_EQ(dmAGS->UnitText(dmAGS->FindField(QStringLiteral("XYZW_DPTH"))->UnitId), QStringLiteral("m"));
    b->SetColDescs();
    EXPECT_EQ(b->ColDescs, QStringList({"LOCA_ID", "XYZW_DPTH", "XYZW_NOTE"})) << "no description: the title";
    EXPECT_EQ(reports().size(), 1) << "reading says nothing more";
}

// ---- AGS 3 rows ----------------------------------------------------------------------

TEST_F(AgsReaderTest, ReadsAnAgs3FileWithContinuedRowsUnitsAndContRows)
{
    const auto reader = open(fixture(QStringLiteral("ags3_project.ags")));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"HOLE", "DETL", "GEOL", "BKFL"}));

    TInputBlockAgs *hole = read(*reader, QStringLiteral("HOLE"));
    EXPECT_EQ(hole->Title, QStringLiteral("Location"));
    EXPECT_TRUE(logging.Recorder.Lines.contains(QStringLiteral("Reading 'Location' data...")));
    EXPECT_EQ(hole->ColTitles, QStringList({"HOLE_ID", "HOLE_TYPE", "HOLE_NATE", "HOLE_NATN", "HOLE_GL", "HOLE_CHK"}))
        << "a headings row over two lines, * and ? removed";
    EXPECT_EQ(hole->ColUnits, QStringList({"", "", "m", "m", "m", ""})) << "a units row over two lines";
    ASSERT_EQ(hole->LineCount(), 2);
    EXPECT_EQ(row(*hole, 1), QStringList({"BH2", "CP", "412388.40", "286502.75", "51.85", "RS"}))
        << "a data row over three lines";

    TInputBlockAgs *detl = read(*reader, QStringLiteral("DETL"));
    ASSERT_EQ(detl->LineCount(), 1);
    EXPECT_EQ(detl->Cell(0, 3), QStringLiteral("Pocket of peat"));
    TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
    ASSERT_EQ(geol->LineCount(), 2);
    EXPECT_EQ(geol->Cell(0, 3), QStringLiteral("Dark brown sandyTOPSOIL")) << "joined without a blank";
    EXPECT_EQ(geol->Title, QStringLiteral("Lithology"));

    TInputBlockAgs *bkfl = read(*reader, QStringLiteral("BKFL"));
    EXPECT_EQ(bkfl->ColTitles, QStringList({"HOLE_ID", "BKFL_TOP", "BKFL_LEG"}));
    ASSERT_EQ(bkfl->LineCount(), 2) << "the row held back by its trailing comma at the end is kept";
    EXPECT_EQ(row(*bkfl, 1), QStringList({"BH2", "0.00", ""}));

    EXPECT_EQ(reports(),
              QStringList({"AGS Continuation: A <CONT> row of group 'DETL' comes before its first data row; it is skipped."}));
    // The file's own definitions: the chemical codes and its user group.
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("CNMT_TYPE")));
    EXPECT_EQ(dmAGS->Abbrs().size(), 2);
    ASSERT_TRUE(dmAGS->FindGroup(QStringLiteral("BKFL")));
    EXPECT_EQ(dmAGS->FindGroup(QStringLiteral("BKFL"))->Desc, QStringLiteral("Backfill"));
    dmAGS->SetFieldTable(QStringLiteral("HOLE"));
    EXPECT_TRUE(dmAGS->FindField(QStringLiteral("HOLE_CHK")));
}

TEST_F(AgsReaderTest, Ags3UnitsRowsAreFittedToTheHeadingsAndAnEmptyHeadingIsRefused)
{
    const QString head = QStringLiteral("\"**PROJ\"\n\"*PROJ_ID\"\n\"P1\"\n\"**SAMP\"\n");
    const auto readSamp = [&](const QString &name, const QString &rows) {
        const auto reader = open(writeAgs(name, head + rows));
        return reader ? QString(read(*reader, QStringLiteral("SAMP"))->ColUnits.join('|')) : QString();
    };
    EXPECT_EQ(readSamp(QStringLiteral("short.ags"), QStringLiteral("\"*HOLE_ID\",\"*SAMP_TOP\",\"*SAMP_REF\",\"*SAMP_TYPE\"\n"
                                                                   "\"<UNITS>\",\"m\"\n\"BH1\",\"1.00\",\"1\",\"U\"\n")),
              QStringLiteral("|m||"));
    EXPECT_TRUE(reports().isEmpty());
    readSamp(QStringLiteral("long.ags"), QStringLiteral("\"*HOLE_ID\",\"*SAMP_TOP\",\"*SAMP_REF\",\"*SAMP_TYPE\"\n"
                                                        "\"<UNITS>\",\"m\",\"\",\"\",\"mm\"\n"));
    EXPECT_TRUE(reports().contains(QStringLiteral("Column Mismatch: 4 headings, 5 units")));

    const auto reader = open(writeAgs(QStringLiteral("empty.ags"), head + QStringLiteral("\"*HOLE_ID\",\"\",\"*SAMP_REF\"\n")));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->FindBlock(QStringLiteral("SAMP")));
    try {
        reader->MoveNext();
        ADD_FAILURE() << "an empty heading was taken";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Column title was empty for block \"SAMP\"."));
    }
}

TEST_F(AgsReaderTest, Ags3ProjectDatesShowInTheUsersFormatOrAsTheFileWritesThem)
{
    const QString file = QStringLiteral("\"**PROJ\"\n\"*PROJ_ID\",\"*PROJ_DATE\",\"*PROJ_ISNO\"\n"
                                        "\"<UNITS>\",\"dd/mm/yyyy\",\"dd/mm/yyyy\"\n\"P1\",\"%1\",\"1\"\n");
    const struct {
        const char *locale;
        const char *value;
        const char *shown;
    } cases[] = {
        {"en_US", "05/04/2019", "4/5/2019"},
        {"de_DE", "05/04/2019", "05.04.2019"},
        {"en_US", "31/02/2019", "31/02/2019"},
        {"de_DE", "5/4/2019", "5/4/2019"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.value);
        test::ScopedLocale locale{QLatin1String(c.locale)};
        const auto reader = open(writeAgs(QStringLiteral("date.ags"), file.arg(QLatin1String(c.value))));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_DATE=") + QLatin1String(c.shown))) << reader->fPROJ.join(' ').toStdString();
        EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_ISNO=1"))) << "a value that is no date stays";
    }
}

TEST_F(AgsReaderTest, FixDateTimeReadsTheUnitsItsCallersPass)
{
    EXPECT_EQ(FixDateTime(QStringLiteral("dd/mm/yyyy"), QStringLiteral("05/04/2019")).date(), QDate(2019, 4, 5));
    EXPECT_EQ(FixDateTime(QStringLiteral("mm/dd/yyyy"), QStringLiteral("05/04/2019")).date(), QDate(2019, 5, 4));
    EXPECT_EQ(FixDateTime(QStringLiteral("YYYYMMDD"), QStringLiteral("20190405")).date(), QDate(2019, 4, 5));
    EXPECT_FALSE(FixDateTime(QStringLiteral("dd/mm/yyyy"), QStringLiteral("31/02/2019")).isValid());
    EXPECT_FALSE(FixDateTime(QStringLiteral("yyyymmdd"), QStringLiteral("2019ab05")).isValid());
}

// ---- AGS 4 rows ----------------------------------------------------------------------

TEST_F(AgsReaderTest, Ags4RowsKeepTheirValuesHoweverTheFileSpellsThem)
{
    const auto reference = open(fixture(QStringLiteral("traits/lf_only.ags")));
    ASSERT_TRUE(reference);
    const QStringList geol0 = row(*read(*reference, QStringLiteral("GEOL")), 0);
    EXPECT_EQ(geol0.last(), QStringLiteral("Café-brown CLAY, 20°C, 5µm silt"));

    const auto blanks = open(fixture(QStringLiteral("traits/blanks_around_commas.ags")));
    EXPECT_EQ(row(*read(*blanks, QStringLiteral("LOCA")), 0), QStringList({"TP1", "TP", "20.50"}));
    EXPECT_EQ(row(*read(*blanks, QStringLiteral("GEOL")), 1), QStringList({"TP2", "0.00", "0.80", "Made ground, brick (Æ)"}));

    const auto quoted = open(fixture(QStringLiteral("traits/doubled_quotes.ags")));
    EXPECT_EQ(read(*quoted, QStringLiteral("GEOL"))->Cell(1, 3), QStringLiteral("a \"quoted\" text, with a comma"));

    const auto twoLines = open(fixture(QStringLiteral("traits/quoted_over_two_lines.ags")));
    TInputBlockAgs *geol = read(*twoLines, QStringLiteral("GEOL"));
    EXPECT_EQ(geol->LineCount(), 2);
    EXPECT_EQ(geol->Cell(1, 3), QStringLiteral("Made ground,\nbrick (Æ)"));

    const auto ragged = open(fixture(QStringLiteral("traits/short_and_long_rows.ags")));
    TInputBlockAgs *loca = read(*ragged, QStringLiteral("LOCA"));
    EXPECT_EQ(row(*loca, 0), QStringList({"TP1", "", ""})) << "missing values are empty";
    EXPECT_EQ(loca->ColCount, 3);
    EXPECT_GE(loca->LineWidth(), 5);
    EXPECT_EQ(loca->Cell(1, 3), QStringLiteral("extra")) << "values past the headings are kept";
    EXPECT_EQ(loca->Cell(1, 4), QStringLiteral("more"));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(AgsReaderTest, Ags4UnitAndTypeRowsInEitherOrder)
{
    const auto reader = open(writeAgs(QStringLiteral("order.ags"), QLatin1String(Ags4Head) + QStringLiteral(R"(
"GROUP","LOCA"
"HEADING","LOCA_ID","LOCA_GL","LOCA_FDEP"
"TYPE","ID","2DP","2DP"
"UNIT","","m","m"
"DATA","BH1","10.00","5.00"

"GROUP","GEOL"
"HEADING","LOCA_ID","GEOL_TOP"
"UNIT","","m"
"TYPE","ID","2DP","X","X"
"DATA","BH1","0.00"
)")));
    ASSERT_TRUE(reader);
    TInputBlockAgs *loca = read(*reader, QStringLiteral("LOCA"));
    EXPECT_EQ(loca->ColUnits, QStringList({"", "m", "m"}));
    EXPECT_EQ(loca->ColTypes, QStringList({"ID", "2DP", "2DP"}));
    EXPECT_EQ(loca->Title, QStringLiteral("Location"));
    EXPECT_TRUE(logging.Recorder.Lines.contains(QStringLiteral("Reading 'Location' data...")));
    loca->SetColDescs();
    EXPECT_EQ(loca->ColDescs.first(), QStringLiteral("Location identifier"));
    EXPECT_TRUE(reports().isEmpty()) << "the listing leaves the types of GEOL to its reading";
    TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
    EXPECT_EQ(geol->ColTypes, QStringList({"ID", "2DP", "X", "X"}));
    EXPECT_EQ(reports(), QStringList({"Column Mismatch: 2 headings, 4 types"}));
}

TEST_F(AgsReaderTest, AQuoteNeverClosedEndsItsRowAfterAHundredLines)
{
    QString text = QLatin1String(Ags4Head) + QStringLiteral("\n\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\",\"LOCA_REM\"\n"
                                                           "\"UNIT\",\"\",\"\"\n\"TYPE\",\"ID\",\"X\"\n"
                                                           "\"DATA\",\"BH0\",\"stray quote\n");
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("\"DATA\",\"BH%1\",\"\"\n").arg(i);
    text += QStringLiteral("\n\"GROUP\",\"GEOL\"\n\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\"\n\"UNIT\",\"\",\"m\"\n"
                           "\"TYPE\",\"ID\",\"2DP\"\n\"DATA\",\"BH1\",\"0.00\"\n");
    const auto reader = open(writeAgs(QStringLiteral("stray.ags"), text));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"LOCA", "GEOL"}));
    TInputBlockAgs *loca = read(*reader, QStringLiteral("LOCA"));
    EXPECT_EQ(loca->LineCount(), 151);
    EXPECT_EQ(row(*loca, 0), QStringList({"BH0", "stray quote"}));
    EXPECT_EQ(loca->Cell(150, 0), QStringLiteral("BH150"));
    EXPECT_EQ(read(*reader, QStringLiteral("GEOL"))->LineCount(), 1);
    EXPECT_EQ(reports(), QStringList({"Unclosed Quote: A quoted value of group 'LOCA' at line 11 is not closed; the "
                                      "row ends at that line."}));
}

// ---- Encodings -----------------------------------------------------------------------

TEST_F(AgsReaderTest, EveryEncodingAndLineEndReadsToEqualBlocks)
{
    const auto blocks = [this](const QString &name) {
        QStringList cells;
        const auto reader = open(fixture(QStringLiteral("encodings/") + name));
        if (!reader)
            return cells;
        reader->FirstBlock();
        while (reader->MoveNext()) {
            const TInputBlock &b = *reader->Current();
            cells << b.Name << b.ColTitles << b.ColUnits;
            for (int r = 0; r < b.LineCount(); ++r)
                cells << row(b, r);
        }
        return cells;
    };
    const QStringList expected = blocks(QStringLiteral("utf8_crlf.ags"));
    ASSERT_TRUE(expected.contains(QStringLiteral("Café-brown CLAY, 20°C, 5µm silt")));
    for (const char *name : {"utf8_lf.ags", "utf8_bom_crlf.ags", "utf8_bom_lf.ags", "utf16le_bom_crlf.ags",
                             "utf16le_bom_lf.ags", "windows1252_crlf.ags", "windows1252_lf.ags"}) {
        EXPECT_EQ(blocks(QLatin1String(name)), expected) << name;
    }
}

} // namespace
} // namespace wm
