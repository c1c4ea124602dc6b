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
#include <QDir>
#include <QFileInfo>

namespace wm {
namespace {

using test::AgsImportTest;

// Runs the AGS readers over fixture files and small files built in the test, and compares what
// reaches their callers. A test opens a file, which detects its version, lists its groups and
// takes its definitions into the dictionary behind dmAGS. It then reads one group by name, or
// walks them all with FirstBlock and MoveNext, and checks titles, units and cells. Messages gather
// as the test goes on, so a test that compares them file by file clears messages->Seen first. Most
// expected reports name file lines, so a line added to a built file shifts the numbers expected
// below it.
class AgsReaderTest : public AgsImportTest {};

// ---- Version -----------------------------------------------------------------------

TEST_F(AgsReaderTest, TellsTheVersionOrRefusesTheFile)
{
    // Each row pairs a fixture with the version its reader must give. Version 0 takes another path
    // through the loop: there the call has to throw, so no reader exists to be asked for its
    // version or its borehole heading.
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
            // ADD_FAILURE is reached when the call returns normally, so a reader made for such a
            // file fails the case. An exception of another type is not caught here and fails the
            // test as well.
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
        // The version has to agree in three places: the reader, the dictionary opened with it, and
        // the heading that names a borehole, HOLE_ID in AGS 3 and LOCA_ID in AGS 4. A mismatch
        // would look up the file's headings in the dictionary of the other version.
        EXPECT_EQ(reader->Version(), c.version);
        EXPECT_EQ(dmAGS->AgsVersion, c.version) << "the dictionary of that version is open";
        EXPECT_EQ(reader->BhRefName, c.version == 3 ? QStringLiteral("HOLE_ID") : QStringLiteral("LOCA_ID"));
    }
    // A path that leads to no file gives a null reader, not the exception that a file of other
    // content raises, so callers must test the pointer as well as catch. The check after it shows
    // that neither kind of refusal leaves a report; the exception or the null is all the caller
    // gets.
    EXPECT_FALSE(CreateAGSReader(dir.filePath(QStringLiteral("missing.ags")), test::BuiltAgsDictionaries()));
    EXPECT_TRUE(reports().isEmpty());

    // The start of the file is read a few kilobytes first: a first quoted row far
    // down, or one running past the first few kilobytes, still tells.
    const QString v4 = QStringLiteral("\"GROUP\",\"PROJ\"\n\"HEADING\",\"PROJ_ID\"\n");
    // A preamble line "x" with its line feed is 2 bytes. 3000 lines put the first quoted row 6000
    // bytes into the file. 2035 lines put it at byte 4070; that row and its line feed take 15
    // bytes, so the row after it runs from 4085 across the 4096 mark. With 6000 characters of
    // padding the first row itself passes the first few kilobytes.
    const struct {
        int Preamble; // lines of unquoted text before the first quoted row
        int Padding;  // characters the first quoted row holds past its group
        int Version;
    } far[] = {{3000, 0, 4}, {0, 6000, 4}, {2035, 0, 4}, {3000, 0, 0}};
    for (const auto &c : far) {
        SCOPED_TRACE(c.Preamble);
        QString text = QString(QStringLiteral("x\n")).repeated(c.Preamble);
        // The version 0 case ends at a lone group row with no line end and no HEADING row after
        // it, which is not enough to make an AGS 4 file. The other cases carry two group rows: the
        // one under test, with its padding outside the closing quote, and then the one that opens
        // v4.
        text += c.Version == 0 ? QStringLiteral("\"GROUP\",\"PROJ\"")
                               : QStringLiteral("\"GROUP\",\"PROJ\"") + QString(c.Padding, QLatin1Char(' ')) + QLatin1Char('\n') + v4;
        const QString path = dir.filePath(QStringLiteral("far.ags"));
        test::WriteBytes(path, text.toUtf8());
        // AgsFileVersion answers 0 for a file that is not AGS, where CreateAGSReader throws. That
        // lets this loop compare all four cases the same way, without a try block.
        EXPECT_EQ(AgsFileVersion(path), c.Version);
    }
}

// ---- Listing and the working copy ----------------------------------------------------

TEST_F(AgsReaderTest, ListsTheDataGroupsAndKeepsProjectAndFileValues)
{
    const auto reader = open(fixture(QStringLiteral("ags4_project.ags")));
    ASSERT_TRUE(reader);
    // PROJ is not among the groups offered for import although the file has one: its values are
    // kept in fPROJ, checked below. The order of the list is part of the comparison.
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"LOCA", "GEOL", "ISPT"}));
    EXPECT_EQ(reader->AvailableDescription,
              QStringList({"Location Details", "Field Geological Descriptions", "Standard Penetration Test Results"}));
    const QStringList &log = logging.Recorder.Lines;
    // indexOf gives -1 when the heading line is absent. The assertion stops the test there, since
    // mid(info + 1, 4) would otherwise compare the first four lines of the log and fail with a
    // misleading message.
    const qsizetype info = log.indexOf(QStringLiteral("Info: Available AGS Blocks"));
    ASSERT_GE(info, 0);
    EXPECT_EQ(log.mid(info + 1, 4), QStringList({"  LOCA - Location Details", "  GEOL - Field Geological Descriptions",
                                                 "  ISPT - Standard Penetration Test Results",
                                                 "Done getting available AGS blocks of data"}));
    EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_ID=P-101")));
    EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_CLNT=Borough of Elmstead")));
    EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("TRAN_DATE=2024-03-18"))) << "a unit starting with yy is no date";
    // Both entries carry the same name, FS1, so fFILE has to stay a list in which a name may
    // repeat. Looking a file up by name alone, or turning the list into a map, would lose one of
    // the two.
    EXPECT_EQ(reader->fFILE, QStringList({"FS1=BH1_log.pdf", "FS1=site_plan.pdf"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

// Gives the SHA-256 of a whole file as hex text, so that two states of a file compare as strings
// and a failure prints both.
QString sha(const QString &path) { return QCryptographicHash::hash(test::ReadBytes(path), QCryptographicHash::Sha256).toHex(); }

TEST_F(AgsReaderTest, TheFilesDefinitionsGoToAWorkingCopyNeverToTheShippedDictionary)
{
    // The folder and the file name are joined without a separator, so the folder returned by
    // BuiltAgsDictionaries has to end in one.
    const QString shipped = test::BuiltAgsDictionaries() + QStringLiteral("AGS4DD.sdb");
    const QString hashBefore = sha(shipped);
    // The time is kept beside the hash because the two catch different things: a write that puts
    // the same bytes back leaves the hash equal but moves the time of last change.
    const QDateTime timeBefore = QFileInfo(shipped).lastModified();

    const auto reader = open(fixture(QStringLiteral("ags4_project.ags")));
    ASSERT_TRUE(reader);
    EXPECT_EQ(sha(shipped), hashBefore);
    EXPECT_EQ(QFileInfo(shipped).lastModified(), timeBefore);
    // This has to hold before the queries below mean anything. If dmAGS worked on the shipped file
    // itself, they would find the added rows there and pass.
    ASSERT_NE(dmAGS->Database(), shipped);

    // A connection of the test's own reads the rows as they are stored in the working copy, apart
    // from any lists dmAGS holds in memory.
    TDbConnection copy(QStringLiteral("DriverId=SQLite;Database=%1").arg(dmAGS->Database()));
    const auto value = [&copy](const char *sql) {
        const TDbRows rows = copy.Select(QLatin1String(sql));
        return rows.Rows.isEmpty() ? QStringLiteral("<none>") : rows.Rows.first().join('|');
    };
    // The rows the file brings in carry Temp = 1, here and in the ABBR, GRP and HDNG checks below.
    // For groups and headings RevMarker is "New" as well.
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

    // The next file describes the code otherwise: the dictionary keeps the first
    // description (that file reads the code through its own rows).
    const auto second = open(fixture(QStringLiteral("ags4_abbr_redefined.ags")));
    ASSERT_TRUE(second);
    // Abbrs() takes no heading, so this call for LOCA_TYPE comes first; the list read next is the
    // one of that pick list.
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("LOCA_TYPE")));
    QString zq;
    // The loop does not stop at the first match, so the last ZQ in the list is the one compared.
    // Had the second file's description been added behind the first, it would end up in zq and
    // fail the check.
    for (const TAgsAbbr &a : dmAGS->Abbrs()) {
        if (a.Code == QLatin1String("ZQ"))
            zq = a.Desc;
    }
    EXPECT_EQ(zq, QStringLiteral("Quarry face record"));
    QString ownZq;
    // The same code now has two descriptions on purpose: the dictionary answers with the first
    // file's, while FileAbbrsOf answers with the second file's own. Code that reads rows of a file
    // has to ask the reader, or ZQ would be explained by another file's words.
    for (const TAgsAbbr &a : second->FileAbbrsOf(QStringLiteral("LOCA_TYPE"))) {
        if (a.Code == QLatin1String("ZQ"))
            ownZq = a.Desc;
    }
    EXPECT_EQ(ownZq, QStringLiteral("Quarry face survey point"));
    // Checked once more because a second file has been opened since; its definitions must not have
    // reached the shipped dictionary either.
    EXPECT_EQ(sha(shipped), hashBefore);
}

// ---- DICT rows and groups nothing defines -------------------------------------------------

const char *const Ags4Head = R"("GROUP","PROJ"
"HEADING","PROJ_ID"
"UNIT",""
"TYPE","ID"
"DATA","P1"
)";

// The text begins with a line feed, which makes the blank line between the PROJ group and this one
// when it is put behind Ags4Head. It ends after the TYPE row, so DATA rows can be appended
// directly. Each such row needs seven values after its role, in the order of the headings.
const char *const DictHead = R"(
"GROUP","DICT"
"HEADING","DICT_TYPE","DICT_GRP","DICT_HDNG","DICT_STAT","DICT_DTYP","DICT_DESC","DICT_UNIT"
"UNIT","","","","","","",""
"TYPE","PA","X","X","PA","PT","X","PU"
)";

// The codes a file defines are kept with the reader, by heading in any letter case and
// in file order, so its rows read them as the file defines them: AGS 3 chemical codes
// (CODE) under CNMT_TYPE beside the abbreviations (ABBR).
TEST_F(AgsReaderTest, TheFilesOwnCodesAreKeptByHeading)
{
    const auto reader = open(writeAgs(QStringLiteral("codes.ags"), QStringLiteral(R"("**PROJ"
"*PROJ_ID"
"P1"

"**CODE"
"*CODE_CODE","*CODE_NAME"
"Cl","Chloride"
"CL","Chlorine"

"**ABBR"
"*ABBR_HDNG","*ABBR_CODE","*ABBR_DESC"
"GEOL_LEG","102","Made Ground"
"geol_leg","",""
"HOLE_TYPE","TP","Trial pit, hand dug"
"GEOL_LEG","101","Topsoil"
)")));
    ASSERT_TRUE(reader);
    // Flattens the codes to "code=description" strings in the order FileAbbrsOf gives them, so one
    // comparison covers content, order and number of entries.
    const auto codes = [&reader](const char *heading) {
        QStringList list;
        for (const TAgsAbbr &a : reader->FileAbbrsOf(QLatin1String(heading)))
            list << a.Code + QLatin1Char('=') + a.Desc;
        return list;
    };
    // The heading is asked for in small letters and still found, while Cl and CL remain two codes:
    // letter case is ignored for headings but counts for codes. Folding the codes too would merge
    // Chloride and Chlorine.
    EXPECT_EQ(codes("cnmt_type"), QStringList({"Cl=Chloride", "CL=Chlorine"}));
    // 102 stands before 101 because the file has it first; nothing sorts the codes. The row
    // "geol_leg","","" belongs to the same heading but has no code and adds no entry.
    EXPECT_EQ(codes("GEOL_LEG"), QStringList({"102=Made Ground", "101=Topsoil"}));
    EXPECT_EQ(codes("HOLE_TYPE"), QStringList({"TP=Trial pit, hand dug"}));
    // A heading the file defines no codes for gives an empty list.
    EXPECT_EQ(codes("SAMP_TYPE"), QStringList());
}

TEST_F(AgsReaderTest, DictRowsThatNameNothingAreReportedAndTheRestIsStillTaken)
{
    // The five DICT rows are two bad ones followed by three good ones. The first describes a
    // heading of a group, XXXX, that is defined nowhere; the second has the type TABLE, which is
    // neither GROUP nor HEADING. The bad rows come first so that stopping at either of them would
    // lose the definition of YGRP.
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
    // Row 2 in the second message counts DATA rows of the DICT group, not lines of the file. The
    // blank at the end of the first message is part of its text and is compared too.
    EXPECT_EQ(reports(), QStringList({"AGS Dictionary: DICT_GRP='XXXX' must exist or be defined in DICT block. ",
                                      "Dictionary Type: DICT_TYPE must be 'GROUP' or 'HEADING'. Row 2 of the DICT group is skipped."}));
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"YGRP"}));
    // The description comes from the GROUP row in the file's own DICT group. As that row defines
    // YGRP, the group draws no warning, unlike a group that nothing defines.
    EXPECT_EQ(reader->AvailableDescription, QStringList({"Y readings"}));
    bool found = false;
    // FindField looks in the group chosen last, so SetFieldTable has to come before it. Its second
    // argument reports whether the group is known, and the assertions guard the pointer that is
    // dereferenced afterwards.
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
    // With no description to be had, the group's name stands in for it, so the list shown to the
    // user has no empty entry.
    EXPECT_EQ(reader->AvailableDescription, QStringList({"XYZW"}));
    // The warning comes while the file is opened. The size is asserted before first() is called,
    // because first() on an empty list is not allowed.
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
    // The field stores a unit id, and UnitText turns it back into text. The "m" found this way
    // comes from the file's UNIT row, so the headings taken from the file are stored with their
    // units and not by name alone.
    EXPECT_EQ(dmAGS->UnitText(dmAGS->FindField(QStringLiteral("XYZW_DPTH"))->UnitId), QStringLiteral("m"));
    // ColDescs is filled by this call, so it has to come before the comparison.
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
    // Row 1 is the second row, as rows and cells are counted from 0. If the three lines were not
    // joined, the count of two rows asserted just before would already fail.
    EXPECT_EQ(row(*hole, 1), QStringList({"BH2", "CP", "412388.40", "286502.75", "51.85", "RS"}))
        << "a data row over three lines";

    TInputBlockAgs *detl = read(*reader, QStringLiteral("DETL"));
    // One data row remains because the <CONT> row that precedes it had nothing to continue. It is
    // dropped and reported below, neither kept as a row nor joined to the row that follows.
    ASSERT_EQ(detl->LineCount(), 1);
    EXPECT_EQ(detl->Cell(0, 3), QStringLiteral("Pocket of peat"));
    TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
    ASSERT_EQ(geol->LineCount(), 2);
    EXPECT_EQ(geol->Cell(0, 3), QStringLiteral("Dark brown sandyTOPSOIL")) << "no blank at the join: none added";
    EXPECT_EQ(geol->Title, QStringLiteral("Lithology"));

    TInputBlockAgs *bkfl = read(*reader, QStringLiteral("BKFL"));
    EXPECT_EQ(bkfl->ColTitles, QStringList({"HOLE_ID", "BKFL_TOP", "BKFL_LEG"}));
    // A trailing comma tells the reader that the row goes on with the next line, so it holds the
    // row back until that line comes. Here the data ends first. The held row must then be given
    // out with an empty last value, or BH2 would be lost without a word.
    ASSERT_EQ(bkfl->LineCount(), 2) << "the row held back by its trailing comma at the end is kept";
    EXPECT_EQ(row(*bkfl, 1), QStringList({"BH2", "0.00", ""}));

    EXPECT_EQ(reports(),
              QStringList({"AGS Continuation: A <CONT> row of group 'DETL' comes before its first data row (line 41); it "
                           "is skipped.",
                           "Column Mismatch: 1 <CONT> row(s) of group 'GEOL' hold another number of values than its 5 "
                           "headings (line 49); each part is joined to the row above in the column it stands in, which "
                           "may not be the column it continues."}));
    // The file's own definitions: the chemical codes and its user group.
    ASSERT_TRUE(dmAGS->IsFieldPickList(QStringLiteral("CNMT_TYPE")));
    // The two entries are the file's chemical codes, found under CNMT_TYPE although an AGS 3 file
    // lists them in a group of their own.
    EXPECT_EQ(dmAGS->Abbrs().size(), 2);
    ASSERT_TRUE(dmAGS->FindGroup(QStringLiteral("BKFL")));
    EXPECT_EQ(dmAGS->FindGroup(QStringLiteral("BKFL"))->Desc, QStringLiteral("Backfill"));
    dmAGS->SetFieldTable(QStringLiteral("HOLE"));
    EXPECT_TRUE(dmAGS->FindField(QStringLiteral("HOLE_CHK")));
}

TEST_F(AgsReaderTest, Ags3UnitsRowsAreFittedToTheHeadingsAndAnEmptyHeadingIsRefused)
{
    // The common start is four lines: a complete PROJ group and the group line of SAMP. Each case
    // adds its headings and further rows behind it.
    const QString head = QStringLiteral("\"**PROJ\"\n\"*PROJ_ID\"\n\"P1\"\n\"**SAMP\"\n");
    // Returns the units joined with bars as a string of its own, since the reader ends with the
    // lambda. A file that cannot be opened gives an empty string, which fails the comparison
    // instead of dereferencing a null reader.
    const auto readSamp = [&](const QString &name, const QString &rows) {
        const auto reader = open(writeAgs(name, head + rows));
        return reader ? QString(read(*reader, QStringLiteral("SAMP"))->ColUnits.join('|')) : QString();
    };
    // Four headings meet a units row of two fields. The marker <UNITS> stands in the place of the
    // first heading and counts as an empty unit, "m" belongs to SAMP_TOP, and the two missing
    // units are filled up as empty: four units, joined as "|m||".
    EXPECT_EQ(readSamp(QStringLiteral("short.ags"), QStringLiteral("\"*HOLE_ID\",\"*SAMP_TOP\",\"*SAMP_REF\",\"*SAMP_TYPE\"\n"
                                                                   "\"<UNITS>\",\"m\"\n\"BH1\",\"1.00\",\"1\",\"U\"\n")),
              QStringLiteral("|m||"));
    // Asserted before the next file is opened, as messages add up: a short units row is filled up
    // in silence, while the longer one below is reported.
    EXPECT_TRUE(reports().isEmpty());
    // The units row has five fields against four headings; the marker is counted among the five.
    // The result is not used, because this case is about the message.
    readSamp(QStringLiteral("long.ags"), QStringLiteral("\"*HOLE_ID\",\"*SAMP_TOP\",\"*SAMP_REF\",\"*SAMP_TYPE\"\n"
                                                        "\"<UNITS>\",\"m\",\"\",\"\",\"mm\"\n"));
    EXPECT_TRUE(reports().contains(QStringLiteral("Column Mismatch: 4 headings, 5 units")));

    // Opening succeeds with the empty heading in place, and FindBlock still finds the group. The
    // refusal comes from MoveNext, which reads the group's headings, so callers have to expect an
    // exception while reading and not only while opening.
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
    // %1 takes the value of PROJ_DATE. PROJ_ISNO is given the unit of a date as well but holds
    // "1", so it shows what happens when unit and value do not agree.
    const QString file = QStringLiteral("\"**PROJ\"\n\"*PROJ_ID\",\"*PROJ_DATE\",\"*PROJ_ISNO\"\n"
                                        "\"<UNITS>\",\"dd/mm/yyyy\",\"dd/mm/yyyy\"\n\"P1\",\"%1\",\"1\"\n");
    // The unit dd/mm/yyyy makes 05/04/2019 the 5th of April, shown as 4/5/2019 in en_US and
    // 05.04.2019 in de_DE. The last two values are kept letter for letter: 31/02/2019 is no day of
    // the calendar, and 5/4/2019 lacks the two digits that dd and mm ask for. Otherwise de_DE
    // would show it with dots.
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
        // The locale has to be set before the file is opened, because opening is what fills fPROJ
        // with the text shown. The object lasts for one pass of the loop.
        test::ScopedLocale locale{QLatin1String(c.locale)};
        const auto reader = open(writeAgs(QStringLiteral("date.ags"), file.arg(QLatin1String(c.value))));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_DATE=") + QLatin1String(c.shown))) << reader->fPROJ.join(' ').toStdString();
        EXPECT_TRUE(reader->fPROJ.contains(QStringLiteral("PROJ_ISNO=1"))) << "a value that is no date stays";
    }
}

TEST_F(AgsReaderTest, FixDateTimeReadsTheUnitsItsCallersPass)
{
    // The same text gives two dates, the 5th of April or the 4th of May, so the order of day and
    // month comes from the unit and is never guessed from the value.
    EXPECT_EQ(FixDateTime(QStringLiteral("dd/mm/yyyy"), QStringLiteral("05/04/2019")).date(), QDate(2019, 4, 5));
    EXPECT_EQ(FixDateTime(QStringLiteral("mm/dd/yyyy"), QStringLiteral("05/04/2019")).date(), QDate(2019, 5, 4));
    // The unit may be written in capitals and without separators, in which case the digits are cut
    // by position: 2019, 04, 05.
    EXPECT_EQ(FixDateTime(QStringLiteral("YYYYMMDD"), QStringLiteral("20190405")).date(), QDate(2019, 4, 5));
    // A value that does not fit its unit gives an invalid date instead of a nearby one; the 31st
    // of February is not moved into March. Callers have to test isValid() before they use the
    // result.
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

    // Blanks between a closing quote and a comma are not part of a value, so "TP1" is compared
    // without them. The comma and the blank inside "Made ground, brick (Æ)" are within the quotes
    // and stay.
    const auto blanks = open(fixture(QStringLiteral("traits/blanks_around_commas.ags")));
    EXPECT_EQ(row(*read(*blanks, QStringLiteral("LOCA")), 0), QStringList({"TP1", "TP", "20.50"}));
    EXPECT_EQ(row(*read(*blanks, QStringLiteral("GEOL")), 1), QStringList({"TP2", "0.00", "0.80", "Made ground, brick (Æ)"}));

    const auto quoted = open(fixture(QStringLiteral("traits/doubled_quotes.ags")));
    // Two quotes in a row inside a value stand for one quote character, and the comma after them
    // does not end the value.
    EXPECT_EQ(read(*quoted, QStringLiteral("GEOL"))->Cell(1, 3), QStringLiteral("a \"quoted\" text, with a comma"));

    const auto twoLines = open(fixture(QStringLiteral("traits/quoted_over_two_lines.ags")));
    TInputBlockAgs *geol = read(*twoLines, QStringLiteral("GEOL"));
    // The count shows that the line feed inside the quotes did not start a new row; the cell shows
    // that it is kept as a character of the value.
    EXPECT_EQ(geol->LineCount(), 2);
    EXPECT_EQ(geol->Cell(1, 3), QStringLiteral("Made ground,\nbrick (Æ)"));

    // Messages from the files opened earlier in this test would still be in the list. The exact
    // comparison at the end therefore also shows that blanks, doubled quotes and a value over two
    // lines are read without a remark.
    const auto ragged = open(fixture(QStringLiteral("traits/short_and_long_rows.ags")));
    TInputBlockAgs *loca = read(*ragged, QStringLiteral("LOCA"));
    EXPECT_EQ(row(*loca, 0), QStringList({"TP1", "", ""})) << "missing values are empty";
    EXPECT_EQ(loca->ColCount, 3);
    // ColCount is the number of headings, 3, while LineWidth covers the longest row, which has 5
    // values. A loop up to ColCount therefore does not see the surplus cells; they have to be
    // asked for by position.
    EXPECT_GE(loca->LineWidth(), 5);
    EXPECT_EQ(loca->Cell(1, 3), QStringLiteral("extra")) << "values past the headings are kept";
    EXPECT_EQ(loca->Cell(1, 4), QStringLiteral("more"));
    // Kept, but no column of an import reaches them; the short row is read as it stands.
    EXPECT_EQ(reports(), QStringList({"Column Mismatch: 1 row(s) of group 'LOCA' hold values past its 3 headings "
                                      "(line 12); those values are not imported.",
                                      "Column Mismatch: 1 row(s) of group 'LOCA' hold fewer values than its 3 headings "
                                      "(line 11); each is read from its first heading on and the headings after its "
                                      "last value are left empty."}));
}

TEST_F(AgsReaderTest, Ags4UnitAndTypeRowsInEitherOrder)
{
    // LOCA has TYPE before UNIT, and GEOL has them the usual way round but with four types for two
    // headings. A reader that took the rows by position instead of by their first field would swap
    // the units and types of LOCA.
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
    // Here the descriptions come from the dictionary, as LOCA_ID is a standard heading; a heading
    // without a description falls back to its title.
    loca->SetColDescs();
    EXPECT_EQ(loca->ColDescs.first(), QStringLiteral("Location identifier"));
    EXPECT_TRUE(reports().isEmpty()) << "the listing leaves the types of GEOL to its reading";
    TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
    // The surplus types are kept, so ColTypes can be longer than ColTitles and must not be used as
    // the number of columns. The message counts 4 types because the leading word TYPE is a column
    // of its own in AGS 4; in AGS 3 the <UNITS> marker takes the first heading's place and is
    // counted.
    EXPECT_EQ(geol->ColTypes, QStringList({"ID", "2DP", "X", "X"}));
    EXPECT_EQ(reports(), QStringList({"Column Mismatch: 2 headings, 4 types"}));
}

// A value past the last heading reaches no column of an import, and a row short of
// a value holds its values under other headings than the file meant: the group says
// so once for each kind, naming the lines; the empty field of a trailing comma is no
// value. A short row is read from its first heading on, since which of its values is
// missing cannot be told.
TEST_F(AgsReaderTest, RowsLongerOrShorterThanTheHeadingsAreReported)
{
    const auto reader = open(writeAgs(QStringLiteral("ragged.ags"), QLatin1String(Ags4Head) + QStringLiteral(R"(
"GROUP","GEOL"
"HEADING","LOCA_ID","GEOL_TOP","GEOL_BASE","GEOL_DESC"
"UNIT","","m","m",""
"TYPE","ID","2DP","2DP","X"
"DATA","BH1","0.00","1.20","Topsoil",
"DATA","BH1","1.20","3.00","Firm CLAY","102"
"DATA","BH1","3.00","Dense GRAVEL"
"DATA","BH1","4.50","5.00",""
"DATA","BH1","5.00"
)")));
    ASSERT_TRUE(reader);
    // The group is read twice to show that the rows come out the same and that each message is
    // given once, not once for each reading.
    for (int pass = 0; pass < 2; ++pass) {
        TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
        EXPECT_EQ(geol->LineCount(), 5);
        EXPECT_EQ(geol->Cell(1, 4), QStringLiteral("102")) << "the block keeps it";
        // "Dense GRAVEL" was meant for GEOL_DESC but stays in the third column, GEOL_BASE. The
        // reader does not guess from the look of a value where it belongs; it reports the line
        // instead.
        EXPECT_EQ(row(*geol, 2), QStringList({"BH1", "3.00", "Dense GRAVEL", ""})) << "no value is moved";
        EXPECT_EQ(row(*geol, 3), QStringList({"BH1", "4.50", "5.00", ""})) << "an empty last value is a value";
        EXPECT_EQ(row(*geol, 4), QStringList({"BH1", "5.00", "", ""}));
    }
    EXPECT_EQ(reports(), QStringList({"Column Mismatch: 1 row(s) of group 'GEOL' hold values past its 4 headings "
                                      "(line 12); those values are not imported.",
                                      "Column Mismatch: 2 row(s) of group 'GEOL' hold fewer values than its 4 "
                                      "headings (line 13, 15); each is read from its first heading on and the headings "
                                      "after its last value are left empty."}));

    // AGS 3 rows alike; a row continued on the next line is whole.
    const auto ags3 = open(writeAgs(QStringLiteral("ragged3.ags"), QStringLiteral(R"("**PROJ"
"*PROJ_ID"
"P1"

"**GEOL"
"*HOLE_ID","*GEOL_TOP","*GEOL_BASE"
"<UNITS>","m","m"
"BH1","0.00",
"1.20"
"BH1","1.20"
)")));
    ASSERT_TRUE(ags3);
    TInputBlockAgs *geol3 = read(*ags3, QStringLiteral("GEOL"));
    // "BH1","0.00", ends in a comma, so the "1.20" on the next line completes it. The joined row
    // has three values for three headings and is not reported.
    EXPECT_EQ(row(*geol3, 0), QStringList({"BH1", "0.00", "1.20"}));
    EXPECT_EQ(row(*geol3, 1), QStringList({"BH1", "1.20", ""}));
    EXPECT_EQ(reports().last(), QStringLiteral("Column Mismatch: 1 row(s) of group 'GEOL' hold fewer values than its 3 "
                                               "headings (line 10); each is read from its first heading on and the "
                                               "headings after its last value are left empty."));
}

// An AGS 4 row's first field says what the row is. A row without one, or with one
// misspelt, is no data row: read as one it would lose a value and move every other
// under the heading before its own (a borehole "CP" in place of BH-2). It is left
// out and the group names its lines; the roles are read in any letter case.
TEST_F(AgsReaderTest, Ags4RowsOfNoKnownRoleAreLeftOutAndReported)
{
    const auto reader = open(writeAgs(QStringLiteral("roles.ags"), QLatin1String(Ags4Head) + QStringLiteral(R"(
"GROUP","LOCA"
"HEADING","LOCA_ID","LOCA_TYPE","LOCA_GL"
"UNIT","","","m"
"TYPE","ID","PA","2DP"
"DATA","BH-1","CP","10.50"
"BH-2","CP","11.50"
"DTA","BH-3","CP","12.50"
"data","BH-4","TP","13.50"
"","BH-5","TP","14.50"
"Data","BH-6","TP","15.50"
"group","X"
)")));
    ASSERT_TRUE(reader);
    for (int pass = 0; pass < 2; ++pass) {
        TInputBlockAgs *loca = read(*reader, QStringLiteral("LOCA"));
        // An assertion, not an expectation: rows 1 and 2 are read next and exist only if exactly
        // the four bad rows were left out.
        ASSERT_EQ(loca->LineCount(), 3);
        EXPECT_EQ(row(*loca, 0), QStringList({"BH-1", "CP", "10.50"}));
        EXPECT_EQ(row(*loca, 1), QStringList({"BH-4", "TP", "13.50"}));
        EXPECT_EQ(row(*loca, 2), QStringList({"BH-6", "TP", "15.50"}));
    }
    EXPECT_EQ(reports(), QStringList({"Data Descriptor: 4 row(s) of group 'LOCA' begin with none of GROUP, HEADING, "
                                      "UNIT, TYPE and DATA (line 12, 13, 15, 17; the first begins with \"BH-2\"); "
                                      "they are not imported."}));
}

// Real files of the team's sample folder, AGS 3 and AGS 4, with the first quote
// of one GEOL row taken off: that row is left out and named by its line, the
// group's other rows read as before, and nothing else is said.
TEST_F(AgsReaderTest, ARealGeolRowThatLostItsFirstQuoteIsNamedByItsLine)
{
    const QDir samples(QStringLiteral(WELMORA_AGS_SAMPLES));
    // The empty path is tested on its own because QDir takes it as the current folder, which
    // exists. Without that test a build with no sample folder would go on and fail to open the
    // files.
    if (QStringLiteral(WELMORA_AGS_SAMPLES).isEmpty() || !samples.exists())
        GTEST_SKIP() << "no folder of real AGS samples on this machine";
    for (const char *name : {"52-54 Southwark Street London.ags", "2370644 - 2020-07-10 1152 - Final - 1.ags",
                             "AGS3/1-CO106833.007 - 2019-07-04 1120 - Final - 1.ags", "AGS3/A5133_1.ags"}) {
        SCOPED_TRACE(name);
        const QString original = samples.filePath(QLatin1String(name));
        const auto before = open(original);
        ASSERT_TRUE(before);
        // The undamaged file gives the number to compare with, so the test needs no row counts of
        // its own for these files. At least two rows are needed, as the second is the one to be
        // damaged.
        const int rows = read(*before, QStringLiteral("GEOL"))->LineCount();
        ASSERT_GT(rows, 1);
        // The second data row of GEOL, where neither it nor the row after it is a
        // continuation.
        QByteArrayList lines = test::ReadBytes(original).split('\n');
        // The index of the line that opened GEOL, or -1 while another group is being passed. The
        // index is kept, not a flag, because AGS 3 rows are recognised by their distance from that
        // line.
        int inGeol = -1;
        int damaged = -1;
        int seen = 0;
        // The loop ends one line early because the body looks at the line after the current one,
        // and it stops as soon as a row has been chosen.
        for (int i = 0; i + 1 < lines.size() && damaged < 0; ++i) {
            // Splitting at line feeds leaves a carriage return at the end of each line of a CRLF
            // file, which would defeat the test for a trailing comma. The trimmed text is a copy;
            // the stored line keeps its bytes, so the file written later differs by one quote
            // only.
            const QByteArray line = lines[i].trimmed();
            if (line.startsWith("\"**") || line.startsWith("\"GROUP\""))
                inGeol = line.contains("GEOL\"") ? i : -1;
            // An AGS 4 data row says so itself. An AGS 3 row has no role, so it is told by what it
            // is not: a quoted line that does not begin with * or <, is not one of the AGS 4 rows,
            // and stands at least two lines below the group line, past the headings.
            const bool row = line.startsWith("\"DATA\"")
                             || (line.startsWith("\"") && !line.startsWith("\"*") && !line.startsWith("\"<")
                                 && inGeol >= 0 && i > inGeol + 1 && !line.startsWith("\"GROUP\"")
                                 && !line.startsWith("\"HEADING\"") && !line.startsWith("\"UNIT\"")
                                 && !line.startsWith("\"TYPE\""));
            // A row ending in a comma goes on in the next line, and a <CONT> row belongs to the
            // row above it. Damaging either kind would affect more than one line and spoil the
            // expected count. ++seen stands last, so it counts rows that passed all the other
            // tests and leaves damaged at the second of them.
            if (inGeol >= 0 && row && !line.endsWith(",") && !lines[i + 1].trimmed().startsWith("\"<CONT>")
                && ++seen == 2)
                damaged = i;
        }
        ASSERT_GE(damaged, 0);
        // Takes out the first quote of the line and nothing else, so "BH1","0.00" would become
        // BH1","0.00".
        lines[damaged].remove(lines[damaged].indexOf('"'), 1);
        const QString path = dir.filePath(QStringLiteral("damaged.ags"));
        test::WriteBytes(path, lines.join('\n'));
        const auto after = open(path);
        ASSERT_TRUE(after);
        // Cleared after opening, so the comparison below covers the messages of reading GEOL
        // alone. Whatever these files cause while they are listed does not count.
        messages->Seen.clear();
        EXPECT_EQ(read(*after, QStringLiteral("GEOL"))->LineCount(), rows - 1);
        // damaged is an index from 0 and the message counts lines from 1, hence the added 1. The
        // whole list is compared, so a second message about the same row would fail.
        EXPECT_EQ(reports(), QStringList{QStringLiteral("Damaged Row: 1 line(s) of group 'GEOL' do not begin with a "
                                                        "double quote, as every row does (line %1); they are not "
                                                        "imported.")
                                             .arg(damaged + 1)});
    }
}

// An AGS 3 continuation row holds one value per heading, the continued text under
// the heading it continues. One with a value more or fewer cannot tell which
// column a part belongs to: its parts are still joined column by column, and the
// group names its lines as it does for data rows of another width.
TEST_F(AgsReaderTest, Ags3ContRowsOfAnotherWidthAreJoinedAsTheyStandAndReported)
{
    const auto reader = open(writeAgs(QStringLiteral("cont.ags"), QStringLiteral(R"("**PROJ"
"*PROJ_ID"
"P1"

"**GEOL"
"*HOLE_ID","*GEOL_TOP","*GEOL_BASE","*GEOL_DESC","*GEOL_GEOL"
"<UNITS>","m","m","",""
"BH1","0.00","0.30","Dark brown sandy",""
"<CONT>","","","TOPSOIL",""
"BH1","0.30","4.20","Firm brown","LC"
"<CONT>","","","CLAY"
"<CONT>","",""," with gravel",""
"BH2","0.00","2.00","Soft grey",""
"<CONT>","","CLAY",""
"<CONT>","","","","","","of the river"
)")));
    ASSERT_TRUE(reader);
    for (int pass = 0; pass < 2; ++pass) {
        TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
        ASSERT_EQ(geol->LineCount(), 3);
        EXPECT_EQ(row(*geol, 0), QStringList({"BH1", "0.00", "0.30", "Dark brown sandyTOPSOIL", ""}));
        // Two <CONT> rows are added to one data row in turn. "CLAY" stands in the fourth field and
        // so meets the description although its row is one field short. "Firm brown" and "CLAY"
        // have no blank at their join and get none, while " with gravel" brings its own.
        EXPECT_EQ(row(*geol, 1), QStringList({"BH1", "0.30", "4.20", "Firm brownCLAY with gravel", "LC"}));
        EXPECT_EQ(row(*geol, 2), QStringList({"BH2", "0.00", "2.00CLAY", "Soft grey", ""}));
        EXPECT_EQ(geol->Cell(2, 6), QStringLiteral("of the river"));
    }
    EXPECT_EQ(reports(), QStringList({"Column Mismatch: 3 <CONT> row(s) of group 'GEOL' hold another number of "
                                      "values than its 5 headings (line 11, 14, 15); each part is joined to the row "
                                      "above in the column it stands in, which may not be the column it continues."}));
}

TEST_F(AgsReaderTest, AQuoteNeverClosedEndsItsRowAtItsLine)
{
    QString text = QLatin1String(Ags4Head) + QStringLiteral("\n\"GROUP\",\"LOCA\"\n\"HEADING\",\"LOCA_ID\",\"LOCA_REM\"\n"
                                                           "\"UNIT\",\"\",\"\"\n\"TYPE\",\"ID\",\"X\"\n"
                                                           "\"DATA\",\"BH0\",\"stray quote\n");
    // If the open value were read on, the next row's first quote would be taken as its end and the
    // quotes after it would pair up wrongly. The 150 rows and the GEOL group behind them make such
    // a loss visible in the counts.
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("\"DATA\",\"BH%1\",\"\"\n").arg(i);
    text += QStringLiteral("\n\"GROUP\",\"GEOL\"\n\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\"\n\"UNIT\",\"\",\"m\"\n"
                           "\"TYPE\",\"ID\",\"2DP\"\n\"DATA\",\"BH1\",\"0.00\"\n");
    const auto reader = open(writeAgs(QStringLiteral("stray.ags"), text));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->AvailableBlocks, QStringList({"LOCA", "GEOL"}));
    TInputBlockAgs *loca = read(*reader, QStringLiteral("LOCA"));
    // BH0 and the 150 rows after it make 151, so BH150 is at index 150. The damaged row itself is
    // kept, with the text up to its line end as the value.
    EXPECT_EQ(loca->LineCount(), 151);
    EXPECT_EQ(row(*loca, 0), QStringList({"BH0", "stray quote"}));
    EXPECT_EQ(loca->Cell(150, 0), QStringLiteral("BH150"));
    EXPECT_EQ(read(*reader, QStringLiteral("GEOL"))->LineCount(), 1);
    EXPECT_EQ(reports(), QStringList({"Unclosed Quote: A quoted value of group 'LOCA' at line 11 is not closed; the "
                                      "row ends at that line."}));
}

// ---- What real files do ---------------------------------------------------------------

// Each file shows one thing real submissions do; every row and character of it is
// read, and what needed mending is reported.
TEST_F(AgsReaderTest, EveryRowAndCharacterOfAFileWithFaultsIsReadAndTheRepairsReported)
{
    const struct {
        const char *file;
        const char *group;
        int rows;
        int column;
        QStringList values; // of that column, row by row
        QStringList reports;
    } cases[] = {
        {"ags3_cont_blank.ags", "GEOL", 3, 3,
         {"Groundwater encountered at 1.10m",
          "Firm brown CLAY, rotary core to 10.30m. Plugged at rockhead and plugged with grout.", "Dense SAND"},
         {}},
        {"ags4_multiline_blank.ags", "GEOL", 3, 3,
         {"Made ground, \nbrick and concrete", "Firm brown \nCLAY", "Dense\nSAND"},
         {}},
        {"ags4_unescaped_quote.ags", "GEOL", 2, 3,
         {"CLAY with \"pockets\" of peat, soft", "a \"quoted\" text"},
         {"Undoubled Quote: 2 double quote(s) inside values of group 'PROJ' are not doubled (line 5); each is kept as "
          "a character of its value.",
          "Undoubled Quote: 2 double quote(s) inside values of group 'GEOL' are not doubled (line 18); each is kept as "
          "a character of its value."}},
        {"ags4_stray_quotes.ags", "GEOL", 5, 3,
         {"Sand with 3\" gravel", "Boulder of 12\"", "Silt", "Firm brown CLAY", "Dense SAND"},
         {"Unclosed Quote: A quoted value of group 'GEOL' at line 20 is not closed; the row ends at that line.",
          "Undoubled Quote: 2 double quote(s) inside values of group 'GEOL' are not doubled (line 18, 19); each is "
          "kept as a character of its value."}},
        {"ags3_stray_quotes.ags", "GEOL", 5, 3,
         {"Sand with 3\" gravel", "Boulder of 12\"", "Silt", "Firm brown CLAY", "Dense SAND"},
         {"Unclosed Quote: A quoted value of group 'GEOL' at line 17 is not closed; the row ends at that line.",
          "Undoubled Quote: 2 double quote(s) inside values of group 'GEOL' are not doubled (line 15, 16); each is "
          "kept as a character of its value."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        messages->Seen.clear();
        const auto reader = open(fixture(QStringLiteral("repairs/") + QLatin1String(c.file)));
        ASSERT_TRUE(reader);
        const TInputBlockAgs *b = read(*reader, QLatin1String(c.group));
        // Asserted first, so that a missing or extra row is named as such before the values are
        // compared.
        ASSERT_EQ(b->LineCount(), c.rows);
        QStringList values;
        for (int r = 0; r < b->LineCount(); ++r)
            values << b->Cell(r, c.column);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(reports(), c.reports);
        // Read again, as each import page does: nothing is said twice.
        read(*reader, QLatin1String(c.group));
        EXPECT_EQ(reports(), c.reports);
    }
    // The name keeps both quotes around C, which the file does not double. It is looked up in
    // fPROJ because the project's values are taken when the file is opened.
    const auto project = open(fixture(QStringLiteral("repairs/ags4_unescaped_quote.ags")));
    EXPECT_TRUE(project->fPROJ.contains(QStringLiteral("PROJ_NAME=Ashfield Area \"C\" Development")));
}

TEST_F(AgsReaderTest, RowsSplitAsTheirQuotesReadBest)
{
    // A quote ends a value where a comma or the end of the row follows, blanks aside; otherwise it
    // stays as a stray character, like the two around C. A doubled quote is one character and not
    // stray. In "Boulder 12"","d" the pair is read as doubled, so the value runs on to the last
    // quote and the one before d is stray. At the end of a row the same pair is a stray quote and
    // the closing one, since the value would otherwise stay open.
    const struct {
        const char *row;
        QStringList fields;
        bool open;
        int stray;
    } cases[] = {
        {R"("a" , "b",)", {"a", "b", ""}, false, 0},
        {R"("Ashfield Area "C" Development","x")", {"Ashfield Area \"C\" Development", "x"}, false, 2},
        {R"("a ""b"", c","d")", {"a \"b\", c", "d"}, false, 0},
        {R"("6"" pipe","d")", {"6\" pipe", "d"}, false, 0},
        {R"("Boulder 12"","d")", {"Boulder 12\",\"d"}, false, 1},
        {R"("d","Boulder 12"")", {"d", "Boulder 12\""}, false, 1},
        {R"("","")", {"", ""}, false, 0},
        {R"("open, still)", {"open, still"}, true, 0},
        {R"(plain, "q")", {"plain", "q"}, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        const TAgsRowScan scan = ScanAgsRow(QString::fromUtf8(c.row));
        // A comma at the end of a row gives one more, empty field, as the first case shows. The
        // split keeps it; it is the check of row widths that does not count it as a value.
        EXPECT_EQ(SplitAgsRow(QString::fromUtf8(c.row)), c.fields);
        // Open is true for the one row whose quote has no partner. The commas behind that quote
        // belong to the value, and an open row has no stray quotes to report here.
        EXPECT_EQ(scan.Open, c.open);
        EXPECT_EQ(scan.StrayQuotes, c.stray);
    }
    // The flags record blanks just inside the quotes, separately for each end, which is what
    // decides whether two joined parts need one between them. A value of nothing but blanks has an
    // empty text.
    const TAgsRowScan blanks = ScanAgsRow(QStringLiteral(R"(" lead","trail ","  ")"));
    ASSERT_EQ(blanks.Fields.size(), 3);
    EXPECT_TRUE(blanks.Fields.at(0).LeadingBlank);
    EXPECT_FALSE(blanks.Fields.at(0).TrailingBlank);
    EXPECT_TRUE(blanks.Fields.at(1).TrailingBlank);
    EXPECT_EQ(blanks.Fields.at(2).Text, QString());
}

// The real AGS 3 submission whose <CONT> parts begin or end with a blank inside
// their quotes: 16 values that a join without a blank fused ("Groundwaterencountered").
TEST_F(AgsReaderTest, TheRealContFileKeepsTheBlankAtEveryJoin)
{
    const auto reader = open(fixture(QStringLiteral("real/AGS3/1-CO106833.007 - 2019-07-04 1120 - Final - 1.ags")));
    ASSERT_TRUE(reader);
    const TInputBlockAgs *hole = read(*reader, QStringLiteral("HOLE"));
    const int rem = hole->ColumnByName(QStringLiteral("HOLE_REM"));
    EXPECT_TRUE(hole->Cell(0, rem).startsWith(QStringLiteral(
        "Area CAT scanned and hand excavated to 1.20m bgl to clear for services. Groundwater encountered at 11.40m bgl.")));
    EXPECT_TRUE(hole->Cell(0, rem).contains(QStringLiteral("plugged at rockhead, and backfilled with grout.")));
    EXPECT_TRUE(hole->Cell(1, rem).contains(QStringLiteral("plugged at rockhead")));
    // The sixteen joins with a blank on either side, as they read fused.
    const char *fusedForms[] = {"Groundwaterencountered", "pluggedat rockhead", "andundulating", "smoothand planar",
                                "moderatelyspaced", "Cobblesare"};
    QStringList fused;
    int groundwater = 0;
    // The calls to read have moved the reader, so the walk has to start again from the first
    // group. MoveNext reads the next group, and Current is then that block.
    reader->FirstBlock();
    while (reader->MoveNext()) {
        const TInputBlock &b = *reader->Current();
        for (int r = 0; r < b.LineCount(); ++r) {
            for (int c = 0; c < b.ColCount; ++c) {
                const QString value = b.Cell(r, c);
                for (const char *form : fusedForms) {
                    if (value.contains(QLatin1String(form)))
                        fused << value;
                }
                if (value.contains(QLatin1String("Groundwater encountered at")))
                    ++groundwater;
            }
        }
    }
    EXPECT_TRUE(fused.isEmpty()) << fused.join('\n').toStdString();
    // Counts the joined form that is wanted. An empty list of fused values alone would also come
    // from a reader that returned no text at all.
    EXPECT_EQ(groundwater, 3);
    const TInputBlockAgs *geol = read(*reader, QStringLiteral("GEOL"));
    const int desc = geol->ColumnByName(QStringLiteral("GEOL_DESC"));
    // Collects the first column, the hole, of the rows whose description has the blank between
    // "lithologies." and "Cobbles", so a failure names the hole where the join went wrong.
    QStringList cobbles;
    for (int r = 0; r < geol->LineCount(); ++r) {
        if (geol->Cell(r, desc).contains(QLatin1String("mixed lithologies. Cobbles are sub angular")))
            cobbles << geol->Cell(r, 0);
    }
    EXPECT_EQ(cobbles, QStringList({"TP102", "TP103"}));
    EXPECT_TRUE(reports().isEmpty()) << reports().join('\n').toStdString();
}

TEST_F(AgsReaderTest, ARepeatedGroupIsReadWholeOnceOrListedApartAndReported)
{
    // HOLE twice: the second occurrence's headings joined to the first's rows by
    // HOLE_ID (in another row order); GEOL twice with the same headings: rows appended.
    const auto ags3 = open(fixture(QStringLiteral("repairs/ags3_hole_twice.ags")));
    ASSERT_TRUE(ags3);
    EXPECT_EQ(ags3->AvailableBlocks, QStringList({"HOLE", "GEOL"}));
    const TInputBlockAgs *hole = read(*ags3, QStringLiteral("HOLE"));
    EXPECT_EQ(hole->Title, QStringLiteral("Location"));
    EXPECT_EQ(hole->ColTitles,
              QStringList({"HOLE_ID", "HOLE_TYPE", "HOLE_GL", "HOLE_FDEP", "HOLE_LOCC", "HOLE_INST"}));
    // The joined columns bring their units along; with fewer units than titles the two lists would
    // no longer run side by side.
    EXPECT_EQ(hole->ColUnits.size(), 6);
    ASSERT_EQ(hole->LineCount(), 2);
    // The last three values come from the second HOLE block. They are matched by HOLE_ID and not
    // by position, as its rows stand in another order: joined by position, BH1 would get the
    // Standpipe of BH2.
    EXPECT_EQ(row(*hole, 0), QStringList({"BH1", "CP", "20.50", "6.00", "Ashfield", "None"}));
    EXPECT_EQ(row(*hole, 1), QStringList({"BH2", "CP", "20.75", "4.50", "Ashfield", "Standpipe"}));
    const TInputBlockAgs *geol = read(*ags3, QStringLiteral("GEOL"));
    ASSERT_EQ(geol->LineCount(), 2);
    EXPECT_EQ(geol->Cell(1, 3), QStringLiteral("Dense SAND"));
    EXPECT_EQ(reports(),
              QStringList({"AGS Dictionary: The group 'HOLE' uses headings the AGS 3 dictionary does not define; they "
                           "are taken from the file.",
                           "Repeated Group: The group 'HOLE' occurs 2 times (first at line 6): the headings at line 17 "
                           "are joined to its rows by HOLE_ID.",
                           "Repeated Group: The group 'GEOL' occurs 2 times (first at line 12): the rows at line 23 "
                           "are added to it."}));
    // Read one group after another, the later occurrences are not read again.
    QStringList sequence;
    ags3->FirstBlock();
    while (ags3->MoveNext())
        sequence << QStringLiteral("%1 %2").arg(ags3->Current()->Name).arg(ags3->Current()->LineCount());
    // The walk also passes PROJ, which the list of available groups leaves out. HOLE and GEOL come
    // once each with both occurrences already in them, so an import that walks the file does not
    // take their rows twice.
    EXPECT_EQ(sequence, QStringList({"PROJ 1", "HOLE 2", "GEOL 2"}));

    // LOCA twice, the second naming a hole the first lacks: listed apart.
    messages->Seen.clear();
    const auto ags4 = open(fixture(QStringLiteral("repairs/ags4_loca_twice.ags")));
    ASSERT_TRUE(ags4);
    EXPECT_EQ(ags4->AvailableBlocks, QStringList({"LOCA", "LOCA (2)", "GEOL"}));
    EXPECT_EQ(ags4->AvailableDescription.at(1), ags4->AvailableDescription.at(0) + QStringLiteral(" (2)"));
    // The first LOCA block keeps its own four columns; nothing of the second block has been mixed
    // in when the join is refused.
    EXPECT_EQ(read(*ags4, QStringLiteral("LOCA"))->ColCount, 4);
    const TInputBlockAgs *apart = read(*ags4, QStringLiteral("LOCA (2)"));
    // Name and title set the second block apart, while Group still says which AGS group it belongs
    // to. Code that looks for the holes of a file by the title Location finds the first block and
    // not this one.
    EXPECT_EQ(apart->Title, QString()) << "not the location group";
    EXPECT_EQ(apart->Group, QStringLiteral("LOCA"));
    EXPECT_EQ(apart->ColTitles, QStringList({"LOCA_ID", "LOCA_CLNT"}));
    ASSERT_EQ(apart->LineCount(), 2);
    EXPECT_EQ(row(*apart, 1), QStringList({"BH3", "Ashfield Council"}));
    // The first two messages are passed over here; from the third on, the list must hold this one
    // alone.
    EXPECT_EQ(reports().mid(2), QStringList({"Repeated Group: The group 'LOCA' occurs 2 times (first at line 7): the "
                                             "occurrence at line 14 has other headings that cannot be joined to its "
                                             "rows by their keys and is read as 'LOCA (2)'."}));

    // Each occurrence's damaged rows are named by their own lines: the second
    // block's rows are no less the file's.
    messages->Seen.clear();
    const auto twice = open(fixture(QStringLiteral("repairs/ags4_geol_twice_damaged.ags")));
    ASSERT_TRUE(twice);
    ASSERT_EQ(read(*twice, QStringLiteral("GEOL"))->LineCount(), 4);
    const QStringList damaged = reports().filter(QStringLiteral("Column Mismatch"));
    // Each occurrence gives a message of its own although their rows end up in one block. The
    // count is asserted before at(0) and at(1) are used.
    ASSERT_EQ(damaged.size(), 2) << reports().join('\n').toStdString();
    EXPECT_TRUE(damaged.at(0).contains(QStringLiteral("(line 11)"))) << damaged.at(0).toStdString();
    EXPECT_TRUE(damaged.at(1).contains(QStringLiteral("(line 19)"))) << damaged.at(1).toStdString();
    read(*twice, QStringLiteral("GEOL"));
    EXPECT_EQ(reports().filter(QStringLiteral("Column Mismatch")).size(), 2) << "each said once";

    // A shared heading holding another value, or a key twice, cannot be joined either.
    TInputBlockAgs base;
    // JoinAgsBlocks is called directly from here on, with two blocks built by hand. The last
    // argument is false where the test asks whether the blocks can be joined, and true for the
    // join whose rows are then checked.
    base.ColTitles = {"LOCA_ID", "LOCA_GL"};
    base.ColCount = 2;
    base.AddRow({"BH1", "20.50"});
    base.AddRow({"BH2", "20.75"});
    TInputBlockAgs other;
    other.ColTitles = {"LOCA_ID", "LOCA_GL", "LOCA_CLNT"};
    other.ColCount = 3;
    // BH2 has an empty LOCA_GL here against 20.75 in base. An empty value contradicts nothing, so
    // the blocks can be joined, and base's value remains.
    other.AddRow({"BH2", "", "Council"});
    EXPECT_TRUE(JoinAgsBlocks(base, other, {"LOCA_ID"}, false));
    other.AddRow({"BH1", "21.00", "Council"});
    EXPECT_FALSE(JoinAgsBlocks(base, other, {"LOCA_ID"}, false)) << "20.50 against 21.00";
    // Cuts the block back to its first row, so the contradicting BH1 row is gone and the next
    // refusal is due to the repeated key alone.
    other.SetLineCount(1);
    other.AddRow({"BH2", "", "Other"});
    EXPECT_FALSE(JoinAgsBlocks(base, other, {"LOCA_ID"}, false)) << "BH2 twice";
    other.SetLineCount(1);
    // Cut back to the one BH2 row again, the join goes through. LOCA_CLNT is added to base: BH2
    // gets "Council", and BH1, which the other block does not mention, gets an empty value and
    // keeps its row.
    ASSERT_TRUE(JoinAgsBlocks(base, other, {"LOCA_ID"}, true));
    EXPECT_EQ(row(base, 1), QStringList({"BH2", "20.75", "Council"}));
    EXPECT_EQ(row(base, 0), QStringList({"BH1", "20.50", ""}));
}

// ---- Encodings -----------------------------------------------------------------------

TEST_F(AgsReaderTest, EveryEncodingAndLineEndReadsToEqualBlocks)
{
    // Flattens a whole file into one list of names, titles, units and cells, so a single
    // comparison finds a difference in any of them. Without a reader the list is empty.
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
    // Makes sure the reference was read and decoded properly. If it were empty or garbled, the
    // files below could agree with it and still be wrong. é, ° and µ are good probes, as each is
    // two bytes in UTF-8 and one in Windows-1252.
    ASSERT_TRUE(expected.contains(QStringLiteral("Café-brown CLAY, 20°C, 5µm silt")));
    for (const char *name : {"utf8_lf.ags", "utf8_bom_crlf.ags", "utf8_bom_lf.ags", "utf16le_bom_crlf.ags",
                             "utf16le_bom_lf.ags", "windows1252_crlf.ags", "windows1252_lf.ags"}) {
        // The Windows-1252 files have no byte order mark, and neither does utf8_lf.ags, so the two
        // encodings have to be told apart by their bytes. An expectation, not an assertion, lets
        // the remaining files be tried after one fails.
        EXPECT_EQ(blocks(QLatin1String(name)), expected) << name;
    }
}

} // namespace
} // namespace wm
