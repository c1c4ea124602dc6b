/*
 * Exercises the workbook exporter by building data sets in memory, exporting them and comparing
 * the sheets read back with expected listings. smallSet supplies most of the data, and
 * test::EditorOf turns a data set into the editor that the exporter reads. The fixture's exportAll
 * then keeps the order the exporter is used in: sort the bores, write the setup sheet, add each
 * editor, save. It leaves the shared reader open on the saved file, so sheet() and sheetNames()
 * only make sense after it has run. Two tests save no workbook: one checks the naming of
 * boreholes, the other a cancelled export.
 */
#include "exchange/workbook/xl_import_export.h"

#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "full_data_set.h"
#include "test_feedback.h"
#include "test_support.h"
#include "tools/xlsx_probe/xlsx_listing.h"
#include "xl_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

namespace wm {
namespace {

TFloatValue num(const QString &text)
{
    TFloatValue v = EmptyFloatValue();
    v.USSetValue(text);
    return v;
}

// A borehole with a page of most families: a point group of two curves, an
// interval table with an empty Base, lithology, Edit Text, symbol and bitmap.
std::unique_ptr<TWRDataModule> smallSet(const QStringList &curves = {"GR", "RES"})
{
    auto ds = std::make_unique<TWRDataModule>();
    ds->Easting = 500;
    ds->Northing = 600;
    ds->Elevation = 100;
    ds->Collar = 101;
    ds->TopDepth = 0;
    ds->BaseDepth = 50;
    // Every curve gets the same two depths and a constant value made from its position: the first
    // curve holds 10.5, the second 20.5. A value in a listing therefore tells which curve it came
    // from.
    for (int c = 0; c < curves.size(); ++c) {
        TBaseDataList *curve = ds->AddNewList(curves[c], QStringLiteral("Logs"), wrPoint);
        for (const char *depth : {"12.5", "13"}) {
            auto row = std::make_unique<TPointData>();
            row->Depth = num(QString::fromLatin1(depth));
            row->Value = num(QString::number(c + 1) + QStringLiteral("0.5"));
            curve->AddData(std::move(row));
        }
    }
    // The value 3.25 looks like a number on purpose, as the tests expect this column to come back
    // as text.
    TBaseDataList *lab = ds->AddNewList(QStringLiteral("Moisture"), QStringLiteral("Lab"), wrInterval);
    auto interval = std::make_unique<TIntervalData>();
    interval->Top = num(QStringLiteral("12.5"));
    interval->Base = EmptyFloatValue();
    interval->Value = num(QStringLiteral("3.25"));
    lab->AddData(std::move(interval));
    TBaseDataList *lith = ds->AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
    auto layer = std::make_unique<TLithologyData>();
    layer->Top = num(QStringLiteral("0"));
    layer->Base = num(QStringLiteral("3.5"));
    layer->Key = QStringLiteral("Sand");
    layer->Contact = QStringLiteral("1/0/1");
    // Digits only, to show that a description is not turned into a number on its way into the
    // sheet.
    layer->Description = QStringLiteral("12");
    layer->Munsell = QStringLiteral("10YR 5/4");
    lith->AddData(std::move(layer));
    TBaseDataList *text = ds->AddNewList(QString(), QString(), wrText);
    // The first text becomes the caption of the page, hence the sheet EDT_Site; the second and
    // third fill its two columns. The leading zeros of "007" would be lost if the cell were
    // written as a number.
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Site"), QStringLiteral("007"), QStringLiteral("0.5"), 0));
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Site"), QStringLiteral("Client"), QStringLiteral("ACME"), 1));
    TBaseDataList *sym = ds->AddNewList(QStringLiteral("Sym"), QString(), wrSymbol);
    auto mark = std::make_unique<TSymbolData>();
    mark->Top = num(QStringLiteral("1"));
    mark->Base = num(QStringLiteral("2"));
    mark->Symbol.SetSymbol(QStringLiteral("7/255"), QLatin1Char('/'));
    sym->AddData(std::move(mark));
    TBaseDataList *pics = ds->AddNewList(QStringLiteral("Pics"), QString(), wrBitmap);
    auto pic = std::make_unique<TBitmapData>();
    pic->Top = num(QStringLiteral("0"));
    pic->Base = num(QStringLiteral("1"));
    pic->HeaderPixels = 12;
    pic->Filename = QStringLiteral("core.png");
    pics->AddData(std::move(pic));
    // This row has a file name but its Top is never set. The export has to drop it, which the
    // first test sees by counting the lines of BMP_Pics.
    auto noTop = std::make_unique<TBitmapData>();
    noTop->Filename = QStringLiteral("skipped.png");
    pics->AddData(std::move(noTop));
    return ds;
}

// One part of a package, as its bytes.
QByteArray partOf(const QString &path, const QString &part)
{
    // Opens the package from memory and returns the unpacked bytes of one part. The result is
    // empty if the file, the archive or the part cannot be opened.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, so bytes keeps ownership and has to outlive the
    // archive.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    QByteArray out;
    if (zip_file_t *entry = archive ? zip_fopen(archive, part.toUtf8().constData(), 0) : nullptr) {
        char buffer[4096];
        zip_int64_t n;
        // zip_fread gives 0 at the end and a negative number on an error, and both end the loop.
        while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0)
            out.append(buffer, qsizetype(n));
        zip_fclose(entry);
    }
    // An opened archive owns its source, and zip_discard frees both without writing anything. The
    // source is freed by hand only when opening failed; doing so after a successful open would
    // free it twice.
    if (archive)
        zip_discard(archive);
    else if (source)
        zip_source_free(source);
    zip_error_fini(&error);
    return out;
}

// Message boxes are scripted here: a test queues its answers in messages->Answers and finds the
// questions asked in messages->Seen. The workbook goes to a temporary directory that is deleted
// with the fixture.
class XLExport : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
    QTemporaryDir dir;

    // Exports the editors as the driver does and reads the workbook back.
    TXlsxReader &exportAll(TXLExport &exporter, const std::vector<const TDataEditorModel *> &editors,
                           const QStringList &names)
    {
        TBoreList list;
        // Name and Index are set after PopulateBore, so nothing that call fills in can replace
        // them. Index points to the caller's editor, which must stay alive until the export is
        // done. A missing entry in names gives an empty name.
        for (size_t i = 0; i < editors.size(); ++i) {
            auto bore = std::make_unique<TBore>();
            bore->PopulateBore(*editors[i]);
            bore->Name = names.value(int(i));
            bore->Index = editors[i];
            list.Add(std::move(bore));
        }
        // Sorting comes before AddSETUP, so that the setup rows and the rows of each page follow
        // the same borehole order, whatever order the editors were passed in.
        list.Sort();
        exporter.AddSETUP(list);
        for (int i = 0; i < list.Count(); ++i)
            {
            int done = 0;
            exporter.AddEditor(list.Items(i), NoJobFeedback(), done, 0);
        }
        const QString path = dir.filePath(QStringLiteral("out.xlsx"));
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the reading still goes ahead.
        EXPECT_TRUE(exporter.Save(path).Ok);
        reader.Open(path);
        return reader;
    }
    QStringList sheetNames() const
    {
        QStringList names;
        for (const TXlsxSheetInfo &info : reader.Sheets())
            names << info.Name;
        return names;
    }
    // FindSheet counts from 1 and ReadSheet takes that number as it is, while indexing Sheets()
    // needs one less. In the listing, entry 0 is the heading row and entry 1 the first data row.
    QStringList sheet(const QString &name) const { return test::SheetListing(reader.ReadSheet(reader.FindSheet(name))); }

    // Declared after dir and so destroyed before it: the reader is gone by the time the temporary
    // directory is removed.
    TXlsxReader reader;
};

TEST_F(XLExport, CurrentLogWritesTheSetupSheetAndOneSheetPerPageInPageOrder)
{
    auto editor = test::EditorOf(smallSet());
    // The three flags are, in order: template only, several logs with a Bore column, and depths as
    // they are. With false for the last one, depths are written as elevations.
    TXLExport exporter(false, false, true);
    exportAll(exporter, {editor.get()}, {QString()});

    // The names are computed from the editor's pages, so the check follows the page order of the
    // editor and not a fixed list. A curve page captioned Logs gives "CRV_Logs".
    QStringList expected{QStringLiteral("SETUPGRD")};
    for (int i = 0; i < editor->PageCount(); ++i)
        expected << QString::fromLatin1(SheetCodes[editor->Page(i).Kind]) + u'_' + editor->Page(i).Caption;
    EXPECT_EQ(sheetNames(), expected);
    // In a listing, "n" marks a number cell, "t" a text cell, and nothing between two bars is an
    // absent cell. The bar at the end of the data row is the empty Comments column.
    EXPECT_EQ(sheet("SETUPGRD"),
              (QStringList{"t Start Depth|t End Depth|t Easting|t Northing|t Elevation|t Collar Elevation|t Comments",
                           "n 0|n 50|n 500|n 600|n 100|n 101|"}));
    EXPECT_EQ(sheet("CRV_Logs"), (QStringList{"t Depth|t GR|t RES", "n 12.5|n 10.5|n 20.5", "n 13|n 10.5|n 20.5"}));
    // The interval values are text-formatted columns; the empty Base is no cell.
    EXPECT_EQ(sheet("HST_Lab"), (QStringList{"t Top|t Base|t Moisture", "n 12.5||t 3.25"}));
    // Lithology columns 4 and 5 are text, so a description "12" stays a text.
    EXPECT_EQ(sheet("LTH_Lith"),
              (QStringList{"t Top|t Base|t Lithology|t Contact|t Description|t Munsell Color",
                           "n 0|n 3.5|t Sand|t 1/0/1|t 12|t 10YR 5/4"}));
    // Only the lithology sheet's columns 4 and 5 are formatted as text ("@").
    const QByteArray lithXml = partOf(dir.filePath(QStringLiteral("out.xlsx")),
                                      reader.Sheets().at(reader.FindSheet(QStringLiteral("LTH_Lith")) - 1).Part);
    EXPECT_TRUE(lithXml.contains("<cols><col min=\"4\" max=\"5\"")) << lithXml.left(600).constData();
    // The index is zero-based, so this is the page right after SETUPGRD, which must have no column
    // formats.
    EXPECT_FALSE(partOf(dir.filePath(QStringLiteral("out.xlsx")), reader.Sheets().at(1).Part).contains("<cols>"));
    // An entity name "007" is a text, its value in the text column too.
    EXPECT_EQ(sheet("EDT_Site").mid(1), (QStringList{"t 007|t 0.5", "t Client|t ACME"}));
    // The bitmap row without a top is left out.
    EXPECT_EQ(sheet("BMP_Pics").size(), 2);
    EXPECT_TRUE(sheet("BMP_Pics").at(1).endsWith(QStringLiteral("|t core.png")));
}

TEST_F(XLExport, ElevationModeTurnsDepthsIntoElevationsAndKeepsCellsThatAreNoNumbers)
{
    auto editor = test::EditorOf(smallSet());
    TXLExport exporter(false, false, false);
    exportAll(exporter, {editor.get()}, {QString()});
    // The sheet shows Elevation minus depth: 100 - 12.5 = 87.5. The Collar of 101 would give 88.5,
    // so the number also shows which of the two heights is the reference.
    EXPECT_EQ(sheet("CRV_Logs").at(1), "n 87.5|n 10.5|n 20.5");
    // The empty Base stays empty and the export goes on.
    EXPECT_EQ(sheet("HST_Lab").at(1), "n 87.5||t 3.25");
    // Depths of the setup sheet are written as they are.
    EXPECT_EQ(sheet("SETUPGRD").at(1), "n 0|n 50|n 500|n 600|n 100|n 101|");
}

TEST_F(XLExport, TemplateModeWritesHeadingsAndTheEntityNamesOnly)
{
    auto editor = test::EditorOf(smallSet());
    TXLExport exporter(true, false, true);
    exportAll(exporter, {editor.get()}, {QString()});
    // Only the heading row is left, as a template holds no values of the log.
    EXPECT_EQ(sheet("SETUPGRD").size(), 1);
    EXPECT_EQ(sheet("CRV_Logs"), QStringList{"t Depth|t GR|t RES"});
    EXPECT_EQ(sheet("LTH_Lith").size(), 1);
    // The entity names are kept because they are the row labels to be filled in; only the value
    // cell after the bar is empty.
    EXPECT_EQ(sheet("EDT_Site").mid(1), (QStringList{"t 007|", "t Client|"}));
}

TEST_F(XLExport, SheetNamesAskToTrimAndADeclinedPageIsSkipped)
{
    // The texts are compared character by character, including the two spaces after "limit".
    const QString q31 = QStringLiteral(" exceeds Excel's limit  for sheet names of 31 characters.\r\n\r\nDo you want to trim the name?");
    const QString qChar = QStringLiteral(" cannot be used as an Excel sheet name.\r\n\r\nDo you want to trim the character?");
    // The code and its underscore take 4 of the 31 characters. A caption of 27 just fits and
    // raises no question, while one of 28 makes 32 and is cut back to 27 after a Yes.
    const QString c27 = QString(27, u'x');
    const QString c28 = QString(28, u'y');
    struct TCase {
        QString Caption;
        QList<int> Answers;
        QStringList Questions;
        QString Sheet; // empty: skipped
    } cases[] = {
        {c27, {}, {}, QStringLiteral("LTH_") + c27},
        {c28, {mrYes}, {QStringLiteral("\"LTH_") + c28 + u'"' + q31}, QStringLiteral("LTH_") + c28.left(27)},
        {QStringLiteral("a/b"), {mrYes}, {QStringLiteral("\"/\"") + qChar}, QStringLiteral("LTH_ab")},
        {QStringLiteral("why??"), {mrYes, mrYes}, {QStringLiteral("\"?\"") + qChar, QStringLiteral("\"?\"") + qChar},
         QStringLiteral("LTH_why")},
        {QStringLiteral("Smiths'"), {mrYes}, {QStringLiteral("\"'\"") + qChar}, QStringLiteral("LTH_Smiths")},
        {QStringLiteral("a:b"), {mrNo}, {QStringLiteral("\":\"") + qChar}, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        // The scripted messages live as long as the test, so questions and answers of the previous
        // case have to be removed.
        messages->Seen.clear();
        messages->Answers.clear();
        for (int answer : c.Answers)
            messages->Answers << TMessageAnswer{answer};
        auto ds = std::make_unique<TWRDataModule>();
        auto layer = std::make_unique<TLithologyData>();
        layer->Top = num(QStringLiteral("1"));
        ds->AddNewList(c.Caption, QString(), wrLithology)->AddData(std::move(layer));
        // This second page has a valid name and must appear in every case, which shows that
        // declining one page does not end the export.
        ds->AddNewList(QStringLiteral("Other"), QString(), wrLithology)->AddData(std::make_unique<TLithologyData>());
        auto editor = test::EditorOf(std::move(ds));
        TXLExport exporter(false, false, true);
        // Each case saves to the same out.xlsx, so the reader lets go of the previous workbook
        // before it is replaced.
        reader.Close();
        exportAll(exporter, {editor.get()}, {QString()});
        QStringList asked;
        for (const TMessageRequest &request : messages->Seen)
            asked << request.Text;
        EXPECT_EQ(asked, c.Questions);
        QStringList expected{QStringLiteral("SETUPGRD")};
        if (!c.Sheet.isEmpty())
            expected << c.Sheet;
        expected << QStringLiteral("LTH_Other");
        EXPECT_EQ(sheetNames(), expected);
    }
}

TEST_F(XLExport, AllOpenLogsShareSheetsByHeadingAndKeepDifferentCaptionsApart)
{
    // Two 40-character captions equal in their first 27 characters.
    const QString longA = QString(27, u'c') + QStringLiteral("-first-page--");
    // Trimmed to 27 characters, both captions give the same sheet name, although they are
    // different pages whose rows must not be mixed.
    const QString longB = QString(27, u'c') + QStringLiteral("-second-page-");
    auto first = smallSet({"GR", "RES"});
    first->AddNewList(longA, QString(), wrScales)->AddData(std::make_unique<TScaleData>());
    static_cast<TScaleData *>(first->FindDataList(longA, wrScales)->GetData(0))->Top = num(QStringLiteral("1"));
    // RES is the first curve here and so holds 10.5, whereas in the other borehole it holds 20.5.
    // Sorting values by column position instead of heading would put 10.5 under GR.
    auto second = smallSet({"RES"});
    second->AddNewList(longB, QString(), wrScales)->AddData(std::make_unique<TScaleData>());
    static_cast<TScaleData *>(second->FindDataList(longB, wrScales)->GetData(0))->Top = num(QStringLiteral("2"));
    auto a = test::EditorOf(std::move(first));
    auto b = test::EditorOf(std::move(second));
    for (int i = 0; i < 4; ++i)
        messages->Answers << TMessageAnswer{mrYes};
    TXLExport exporter(false, true, true);
    // The editors are passed in reverse, so BH-1 can only come first in the sheets through the
    // sort in exportAll.
    exportAll(exporter, {b.get(), a.get()}, {QStringLiteral("BH-100"), QStringLiteral("BH-1")});

    EXPECT_EQ(sheet("SETUPGRD").mid(1), (QStringList{"t BH-1|n 0|n 50|n 500|n 600|n 100|n 101|",
                                                     "t BH-100|n 0|n 50|n 500|n 600|n 100|n 101|"}));
    // BH-100's only curve is RES: its values go under "RES", not under "GR".
    EXPECT_EQ(sheet("CRV_Logs"), (QStringList{"t Bore|t Depth|t GR|t RES", "t BH-1|n 12.5|n 10.5|n 20.5",
                                              "t BH-1|n 13|n 10.5|n 20.5", "t BH-100|n 12.5||n 10.5",
                                              "t BH-100|n 13||n 10.5"}));
    const QString trimmed = QStringLiteral("SCA_") + QString(27, u'c');
    EXPECT_EQ(sheet(trimmed).mid(1), QStringList{"t BH-1|n 1|||"});
    // The suffix has to fit into the limit as well: 29 characters and "~2" make 31 again.
    EXPECT_EQ(sheet(trimmed.left(29) + QStringLiteral("~2")).mid(1), QStringList{"t BH-100|n 2|||"});
}

// openpyxl, an independent reader, reads in an exported workbook what our reader
// reads (whose listing the tests above check): every sheet, cell and type.
TEST_F(XLExport, OpenpyxlReadsTheWorkbookAsWritten)
{
    auto a = test::EditorOf(test::fullDataSet(dir.path() + u'/'));
    auto b = test::EditorOf(smallSet());
    TXLExport exporter(false, true, false);
    exportAll(exporter, {a.get(), b.get()}, {QStringLiteral("BH-1"), QStringLiteral("BH-2")});
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(WELMORA_SOURCE_DIR "/tests/tools/xlsx_probe/xlsx_oracle.py"), QStringLiteral("list"), path});
    // This is false if the script could not be started or runs for more than a minute, and the
    // exit code would then mean nothing.
    ASSERT_TRUE(oracle.waitForFinished(60000));
    // Checked before the output, so that a missing Python package is reported with its own error
    // text and not as a difference between listings.
    ASSERT_EQ(oracle.exitCode(), 0) << "openpyxl is missing or refused the workbook (package python3-openpyxl): "
                                    << oracle.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(oracle.readAllStandardOutput()).toStdString(), test::XlsxListing(reader).toStdString());
}

TEST_F(XLExport, UniqueBoreNamesFollowTheFileNames)
{
    TBoreList list;
    // The name is worked out before the bore joins the list, so each call is checked against the
    // names given so far.
    const auto add = [&list](const QString &file) {
        auto bore = std::make_unique<TBore>();
        bore->Name = UniqueBoreName(file, list);
        return list.Add(std::move(bore)).Name;
    };
    EXPECT_EQ(add(QStringLiteral("/a/BH-1.ldat8")), "BH-1");
    // Names that differ only in case count as equal. The second file keeps its own spelling and
    // gets a two-digit suffix, "bh-1" plus "00".
    EXPECT_EQ(add(QStringLiteral("/b/bh-1.ldat8")), "bh-100");
    EXPECT_EQ(add(QString()), "");
    EXPECT_EQ(add(QString()), "00");
    // The unnamed bore and "00" exist already, and this loop adds "01" to "98". The next call
    // throws and does not hand out "99".
    for (int n = 1; n <= 98; ++n)
        add(QString());
    EXPECT_EQ(list.IndexOfName(QStringLiteral("98")), list.Count() - 1);
    try {
        add(QString());
        FAIL() << "a 100th untitled borehole got a name";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Could not generate an unique name for borehole: ");
    }
    list.Sort();
    EXPECT_EQ(list.Items(0).Name, "");
    EXPECT_EQ(list.Items(list.Count() - 1).Name, "bh-100");
}

TEST_F(XLExport, MultipleLogsTemplateWritesABoreColumnWithoutNames)
{
    auto editor = test::EditorOf(smallSet());
    TXLExport exporter(true, true, true);
    exportAll(exporter, {editor.get()}, {QString()});
    EXPECT_EQ(sheet("SETUPGRD"),
              QStringList{"t Bore|t Start Depth|t End Depth|t Easting|t Northing|t Elevation|t Collar Elevation|"
                          "t Comments"});
    // The leading bar is the Bore column, which exists for several logs but stays empty in a
    // template.
    EXPECT_EQ(sheet("EDT_Site").mid(1), (QStringList{"|t 007|", "|t Client|"}));
}

TEST_F(XLExport, ACancelledExportStopsBeforeTheNextPage)
{
    auto editor = test::EditorOf(smallSet());
    TXLExport exporter(false, false, true);
    // Only Index is set, as this test calls AddEditor directly, without a list, a setup sheet or a
    // save.
    TBore bore;
    bore.Index = editor.get();
    test::TTestFeedback feedback(0);
    int done = 0;
    EXPECT_THROW(exporter.AddEditor(bore, feedback, done, 1), EZaruroAbort);
}

} // namespace
} // namespace wm
