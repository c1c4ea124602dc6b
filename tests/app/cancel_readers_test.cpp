// The readers of the imports cancelled at every moment of a read, as the program
// has them: they report to the program's logger, the status window, and hear its
// Cancel there. A moment is each change the status window shows and each time a
// reader asks the logger whether the user cancelled; the Cancel is pressed at the
// k-th, for every k of the read. A read cancelled at any moment leaves nothing
// loaded and says so once, and what the user does next (read the file again and
// Finish, or Import again) gives exactly what it gives without a Cancel.
#include "window_road_fixture.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_import_session.h"
#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/common/record_savers.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "exchange/text/ui/dlg_import.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "platform/xlsx_writer.h"
#include "resources/key_list.h"
#include "cancel_fixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

namespace wm::test {
namespace {

// Where the reads of one run stand: the moments met so far, and the one at which
// Cancel is pressed (0: never).
struct TMoments {
    int At = 0;
    int Count = 0;
    bool Pressed = false;
    bool Counting = false;
    bool Inside = false;

    void Restart(int at)
    {
        At = at;
        Count = 0;
        Pressed = false;
        Counting = true;
    }
    void Pass()
    {
        if (!Counting || Inside || ++Count != At || Pressed)
            return;
        Pressed = true;
        Inside = true;
        StatusWindow()->CancelButtonClick();
        Inside = false;
    }
};

// The status window's view: every change it shows on screen is a moment (its
// closing at a job's end is none: the job has ended).
class TMomentView final : public IZaruroView {
public:
    explicit TMomentView(TMoments &moments) : fMoments(moments) {}
    void Sync() override
    {
        if (StatusWindow()->Visible())
            fMoments.Pass();
    }

private:
    TMoments &fMoments;
};

// The program's logger, the status window, with every question whether the user
// cancelled a moment.
class TMomentLogger final : public ILogger {
public:
    explicit TMomentLogger(TMoments &moments) : fMoments(moments) {}
    bool GetAborted() override
    {
        fMoments.Pass();
        return StatusWindow()->GetAborted();
    }
    int GetProgress() override { return StatusWindow()->GetProgress(); }
    bool GetGaugeVisible() override { return StatusWindow()->GetGaugeVisible(); }
    void SetProgress(int value) override { StatusWindow()->SetProgress(value); }
    void SetGaugeVisible(bool value) override { StatusWindow()->SetGaugeVisible(value); }
    void SetAborted(bool value) override { StatusWindow()->SetAborted(value); }
    void Add(const QString &value) override { StatusWindow()->Add(value); }
    void Overall_Percent(const QString &caption, double n, double total) override
    {
        StatusWindow()->Overall_Percent(caption, n, total);
    }
    void Percent(double n, double total) override { StatusWindow()->Percent(n, total); }
    void Hide_Gauges() override { StatusWindow()->Hide_Gauges(); }
    void Hides() override { StatusWindow()->Hides(); }

private:
    TMoments &fMoments;
};

// A dBase table of the fields DEPTH and VALUE (numeric, 10 wide, 2 decimals) with
// rows records.
QByteArray DbfOfDepths(int rows)
{
    constexpr int kFieldWidth = 10;
    const QByteArray names[] = {"DEPTH", "VALUE"};
    const int headerSize = 32 + 32 * 2 + 1;
    const int recordSize = 1 + 2 * kFieldWidth;
    QByteArray out(32, '\0');
    out[0] = 3;
    out[1] = char(126);
    out[2] = 3;
    out[3] = 4;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((rows >> (8 * i)) & 0xff);
    out[8] = char(headerSize & 0xff);
    out[9] = char(headerSize >> 8);
    out[10] = char(recordSize);
    for (const QByteArray &name : names) {
        QByteArray field(32, '\0');
        field.replace(0, name.size(), name);
        field[11] = 'N';
        field[16] = char(kFieldWidth);
        field[17] = 2;
        out += field;
    }
    out += '\r';
    for (int r = 0; r < rows; ++r) {
        out += ' ';
        out += QByteArray::number(200 + r * 0.5, 'f', 2).rightJustified(kFieldWidth, ' ');
        out += QByteArray::number((r % 90) * 1.5, 'f', 2).rightJustified(kFieldWidth, ' ');
    }
    out += '\x1a';
    return out;
}

// An AGS 4 file of boreholes boreholes and a GEOL row for every fiftieth one,
// whose legend codes are lithologies the keyword list does not hold.
QByteArray AgsOfBoreholes(int boreholes)
{
    QByteArray text = "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_NATE\",\"LOCA_FDEP\"\r\n"
                      "\"UNIT\",\"\",\"m\",\"m\"\r\n\"TYPE\",\"ID\",\"2DP\",\"2DP\"\r\n";
    text.reserve(qsizetype(boreholes) * 40);
    for (int b = 0; b < boreholes; ++b)
        text += "\"DATA\",\"BH" + QByteArray::number(b) + "\",\"" + QByteArray::number(1000 + b) + ".00\",\"30.00\"\r\n";
    text += "\r\n\"GROUP\",\"GEOL\"\r\n\"HEADING\",\"LOCA_ID\",\"GEOL_TOP\",\"GEOL_BASE\",\"GEOL_LEG\"\r\n"
            "\"UNIT\",\"\",\"m\",\"m\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"2DP\",\"PA\"\r\n";
    for (int b = 0; b < boreholes; b += 50)
        text += "\"DATA\",\"BH" + QByteArray::number(b) + "\",\"0.00\",\"2.50\",\"Cancel clay " + QByteArray::number(b % 7)
                + "\"\r\n";
    return text;
}

class CancelReaders : public TWindowRoad {
protected:
    void SetUp() override
    {
        TWindowRoad::SetUp();
        project = settings->ProjectFolder;
        prepareImports();
        keywords = settings->GetWrKeyWords();
        StatusWindow()->SetView(std::make_unique<TMomentView>(moments));
        savedLogger = std::exchange(Logger, &logger);
    }
    void TearDown() override
    {
        moments.Counting = false;
        Logger = savedLogger;
        StatusWindow()->SetView(nullptr);
        TWindowRoad::TearDown();
    }

    QString path(const QString &name) const { return QDir(project).filePath(name); }

    // A new editor page showing two curve tables of 50 readings, Caliper and GR,
    // on its active page.
    TDataEditorFrm *curvesEditor()
    {
        for (TPageForm *page : window->FindAllForms(TPage::pEditor)) {
            page->SetModified(false);
            page->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *editor = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        editor->Model().WrData = CurveTables({QStringLiteral("Caliper"), QStringLiteral("GR")}, 50);
        editor->LoadEditor();
        editor->SetDataSource(path(QStringLiteral("BH-7.ldat8")));
        editor->pcEdit->setCurrentIndex(1);
        return editor;
    }
    // What the editor's pages give back.
    static QByteArray pageBytes(TDataEditorFrm &editor)
    {
        editor.SaveEditor();
        return DataFileBytes(*editor.DataSet());
    }
    // The messages shown since the last clear that say a Cancel, and all of them.
    int cancelsSaid(QStringList &all)
    {
        int cancels = 0;
        for (const TMessageRequest &m : messages->Seen)
            all << m.Text;
        for (const TStatusWindowMessage &w : messages->Windows)
            all << w.MemoText.trimmed();
        for (const QString &text : std::as_const(all))
            cancels += text.contains(QStringLiteral("cancel"), Qt::CaseInsensitive) ? 1 : 0;
        return cancels;
    }
    void clearMessages()
    {
        messages->Seen.clear();
        messages->Windows.clear();
    }

    // Counts the moments of read, run without a Cancel.
    int momentsOf(const std::function<void()> &read)
    {
        moments.Restart(0);
        read();
        moments.Counting = false;
        return moments.Count;
    }
    // Runs read with Cancel pressed at moment at.
    void cancelAt(int at, const std::function<void()> &read)
    {
        clearMessages();
        moments.Restart(at);
        read();
        moments.Counting = false;
        EXPECT_TRUE(moments.Pressed) << "moment " << at << " never came";
        EXPECT_FALSE(StatusWindow()->Visible());
        EXPECT_FALSE(StatusWindow()->GetAborted());
    }

    QString project;
    QString keywords;
    TMoments moments;
    TMomentLogger logger{moments};
    ILogger *savedLogger = nullptr;
    const FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

// ---- The table import: text, dBase and worksheet reads ---------------------------------

struct TTableSource {
    const char *Reader;
    const char *File;
    std::function<void(const QString &)> Write;
};

const TTableSource kTableSources[] = {
    {"text", "rows.csv",
     [](const QString &file) {
         QStringList lines = {QStringLiteral("Depth,Value")};
         for (int r = 0; r < 20000; ++r)
             lines << QStringLiteral("%1,%2").arg(200 + r).arg(r * 0.5);
         WriteBytes(file, lines.join(QLatin1Char('\n')).toUtf8());
     }},
    {"dbf", "rows.dbf", [](const QString &file) { WriteBytes(file, DbfOfDepths(20000)); }},
    {"excel", "rows.xlsx",
     [](const QString &file) {
         TXlsxWriter writer;
         const int sheet = writer.AddSheet(QStringLiteral("Rows"));
         QList<QList<TXlsxCell>> cells{{TXlsxCell::Text(QStringLiteral("Depth")), TXlsxCell::Text(QStringLiteral("Value"))}};
         for (int r = 0; r < 20000; ++r)
             cells << QList<TXlsxCell>{TXlsxCell::Number(200 + r), TXlsxCell::Number(r * 0.5)};
         writer.WriteRows(sheet, 1, 1, cells);
         ASSERT_TRUE(writer.Save(file).Ok);
     }},
};

class CancelTableRead : public CancelReaders, public ::testing::WithParamInterface<int> {
protected:
    // The wizard on the editor's active page with the source read.
    std::unique_ptr<TdlgImport> readInto(TDataEditorFrm &editor, const TTableSource &source, int cancelAt)
    {
        auto dialog = std::make_unique<TdlgImport>(&editor, window.get());
        dialog->SetReader(QLatin1String(source.Reader));
        dialog->show();
        dialog->cbColTitlesTxt->setChecked(true);
        dialog->cbColTitlesXls->setChecked(true);
        // Naming the file reads it.
        const auto read = [&] { dialog->edtFilename->SetFilename(path(QLatin1String(source.File))); };
        if (cancelAt == 0)
            readMoments = momentsOf(read);
        else
            this->cancelAt(cancelAt, read);
        return dialog;
    }
    // Next (which reads a name the box holds unread), depth and the first value
    // mapped, Finish.
    static void finish(TdlgImport &dialog)
    {
        ASSERT_TRUE(dialog.btnNext->isEnabled());
        dialog.btnNext->click();
        ASSERT_EQ(dialog.pcWizard->currentIndex(), 1);
        dialog.MapField(0, QStringLiteral("Depth"));
        dialog.MapField(1, QStringLiteral("Caliper"));
        ASSERT_TRUE(dialog.btnFinish->isEnabled());
        dialog.btnFinish->click();
    }

    int readMoments = 0;
};

TEST_P(CancelTableRead, ACancelledReadLoadsNothingAndReadingAgainImportsTheWholeSource)
{
    const TTableSource &source = kTableSources[GetParam()];
    source.Write(path(QLatin1String(source.File)));
    TDataEditorFrm *editor = curvesEditor();
    const QByteArray before = pageBytes(*editor);
    {
        std::unique_ptr<TdlgImport> dialog = readInto(*editor, source, 0);
        finish(*dialog);
    }
    const QByteArray after = pageBytes(*editor);
    ASSERT_NE(after, before);
    ASSERT_GE(readMoments, 3) << "the read's first steps and its passes over the source";

    for (int k = 1; k <= readMoments; ++k) {
        SCOPED_TRACE(QStringLiteral("Cancel at moment %1 of %2").arg(k).arg(readMoments).toStdString());
        editor = curvesEditor();
        std::unique_ptr<TdlgImport> dialog = readInto(*editor, source, k);
        // Nothing loaded, as a source that fails: no field, no structure, Finish
        // off; the name stays in the box for Next to read again.
        EXPECT_FALSE(dialog->SourceLoaded());
        EXPECT_TRUE(dialog->edtFilename->NamePending());
        EXPECT_FALSE(dialog->btnFinish->isEnabled());
        EXPECT_EQ(dialog->edtFilename->Filename(), path(QLatin1String(source.File)));
        for (const QTableWidget *grid : {dialog->grdCurve, dialog->grdDBFStruct}) {
            EXPECT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->item(0, 0) ? grid->item(0, 0)->text() : QString(), QString());
        }
        QStringList said;
        EXPECT_EQ(cancelsSaid(said), 1) << said.join(QLatin1Char('|')).toStdString();
        TWRData kind;
        EXPECT_FALSE(dialog->ImportToGrid(editor->GetActiveGrid(kind)->Model()));
        EXPECT_EQ(pageBytes(*editor), before);
        // Next reads the file again and it imports as if no Cancel had come.
        moments.Restart(0);
        finish(*dialog);
        EXPECT_EQ(pageBytes(*editor), after);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, CancelTableRead, ::testing::Range(0, int(std::size(kTableSources))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kTableSources[info.param].Reader);
                         });

// ---- The AGS wizard: its load of a file and its import -----------------------------------

class CancelAgsWizard : public CancelReaders {
protected:
    void load(TdlgImportAGS &wizard, const QString &file)
    {
        // Naming the file reads it.
        wizard.edtFilename->SetText(file);
    }
    // The rows of the dictionary's working copy that a file's new group added.
    int groupsNamed(int version, const QString &group) const
    {
        const QString copy = TdmAGS::WorkingCopyPath(
            version, settings->PrgData + QStringLiteral("AGS%1DD.sdb").arg(version));
        if (!QFileInfo::exists(copy))
            return 0;
        TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + copy);
        return conn.Select(QStringLiteral("SELECT COUNT(*) FROM GRP WHERE DICT_GRP = :g"), {{QStringLiteral("g"), group}})
            .Rows.value(0)
            .value(0)
            .toInt();
    }
};

// A Cancel at each of the import's first moments (the location group being read)
// imports nothing, adds no keyword, and Import pressed again hands over every
// borehole with its rows.
TEST_F(CancelAgsWizard, ImportAgainAfterACancelHandsOverEveryBorehole)
{
    constexpr int kBoreholes = 50000;
    const QString file = path(QStringLiteral("many.ags"));
    WriteBytes(file, AgsOfBoreholes(kBoreholes));
    TdlgImportAGS wizard;
    load(wizard, file);
    ASSERT_EQ(wizard.FieldMapPages().size(), 2);
    MapGeolAsLithology(wizard);
    wizard.pcWizard->setCurrentIndex(wizard.pcWizard->count() - 1);
    const int keywordsBefore = ImportKeyList()->Count();
    const auto handedOver = [&wizard] {
        const TOwnedList<TWRDataModule> &sets = wizard.Session().Control().WrDataList;
        int lithology = 0;
        for (const TWRDataModule *set : sets)
            lithology += set->FindDataList(QStringLiteral("GEOL"), TWRDataSet{wrLithology}) ? 1 : 0;
        return QPair<int, int>(sets.Count(), lithology);
    };
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(QStringLiteral("Cancel at moment %1").arg(k).toStdString());
        cancelAt(k, [&] { wizard.btnImportClick(); });
        EXPECT_TRUE(wizard.Session().Control().WrDataList.IsEmpty());
        EXPECT_EQ(ImportKeyList()->Count(), keywordsBefore) << "a cancelled import adds no keyword";
        QStringList said;
        EXPECT_EQ(cancelsSaid(said), 1) << said.join(QLatin1Char('|')).toStdString();
        moments.Restart(0);
        wizard.btnImportClick();
        EXPECT_EQ(handedOver(), qMakePair(kBoreholes, kBoreholes / 50));
        EXPECT_EQ(wizard.result(), int(QDialog::Accepted));
        EXPECT_GT(ImportKeyList()->Count(), keywordsBefore);
        ImportKeyList()->Clear();
        ImportKeyList()->LoadKeysFromFile(keywords);
    }
    EXPECT_EQ(ReadBytes(keywords), ReadBytes(ResourcePath(QStringLiteral("Welmora8.wrkey"))))
        << "the wizard writes the keyword list only when its boreholes are handed over";
}

// The load of a file cancelled at any moment leaves the wizard with nothing loaded,
// says so, and leaves the dictionary's working copy without the file's groups; the
// file loaded again imports as it does without a Cancel.
TEST_F(CancelAgsWizard, ACancelledLoadLeavesNothingLoadedAndTheDictionaryAsItWas)
{
    QByteArray text = AgsOfBoreholes(12000);
    text += "\r\n\"GROUP\",\"ZQWK\"\r\n\"HEADING\",\"LOCA_ID\",\"ZQWK_A\"\r\n\"UNIT\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"X\"\r\n"
            "\"DATA\",\"BH1\",\"x\"\r\n";
    const QString file = path(QStringLiteral("load.ags"));
    WriteBytes(file, text);
    int loadMoments = 0;
    int boreholes = 0;
    {
        TdlgImportAGS wizard;
        loadMoments = momentsOf([&] { load(wizard, file); });
        ASSERT_EQ(wizard.FieldMapPages().size(), 3);
        wizard.btnImportClick();
        boreholes = wizard.Session().Control().WrDataList.Count();
    }
    ASSERT_EQ(boreholes, 12000);
    ASSERT_GE(loadMoments, 6);
    // The file's group went into the working copy with the finished load: a copy of
    // the dictionary afresh for the loads cancelled.
    ASSERT_EQ(groupsNamed(4, QStringLiteral("ZQWK")), 1);
    QFile::remove(TdmAGS::WorkingCopyPath(4, settings->PrgData + QStringLiteral("AGS4DD.sdb")));

    for (int k = 1; k <= loadMoments; ++k) {
        SCOPED_TRACE(QStringLiteral("Cancel at moment %1 of %2").arg(k).arg(loadMoments).toStdString());
        {
            TdlgImportAGS wizard;
            cancelAt(k, [&] { load(wizard, file); });
            EXPECT_FALSE(wizard.Session().FileLoaded());
            EXPECT_TRUE(wizard.FieldMapPages().isEmpty());
            EXPECT_TRUE(wizard.btnNext->isEnabled()) << "Next reads the file the box still names";
            QStringList said;
            EXPECT_EQ(cancelsSaid(said), 1) << said.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(groupsNamed(4, QStringLiteral("ZQWK")), 0) << "a cancelled load writes nothing of the file";
    }
    // After a Cancel, Next reads the file the box names and it imports whole.
    TdlgImportAGS wizard;
    cancelAt(1, [&] { load(wizard, file); });
    ASSERT_FALSE(wizard.Session().FileLoaded());
    moments.Restart(0);
    wizard.btnNext->click();
    ASSERT_EQ(wizard.FieldMapPages().size(), 3);
    wizard.btnImportClick();
    EXPECT_EQ(wizard.Session().Control().WrDataList.Count(), boreholes);
}

// ---- The LAS wizard's read of a file -----------------------------------------------------

TEST_F(CancelReaders, ALasReadCancelledAtAnyMomentLoadsNothingAndReadsAgain)
{
    const QString file = path(QStringLiteral("large.las"));
    WriteBytes(file, LasOfTwoCurves(60000));
    // Naming the file reads it; named already, it is read as the wizard reads
    // the file its box names.
    const auto read = [&file](TLASWrImport3Dlg &wizard) {
        if (wizard.edFile->Filename() == file)
            wizard.ReadFile();
        else
            wizard.edFile->SetFilename(file);
    };
    int readMoments = 0;
    {
        TLASWrImport3Dlg wizard;
        readMoments = momentsOf([&] { read(wizard); });
        ASSERT_FALSE(wizard.SectionFrames().empty());
    }
    ASSERT_GE(readMoments, 3);
    for (int k = 1; k <= readMoments; ++k) {
        SCOPED_TRACE(QStringLiteral("Cancel at moment %1 of %2").arg(k).arg(readMoments).toStdString());
        TLASWrImport3Dlg wizard;
        cancelAt(k, [&] { read(wizard); });
        EXPECT_EQ(wizard.Reader(), nullptr);
        EXPECT_TRUE(wizard.SectionFrames().empty());
        QStringList said;
        EXPECT_EQ(cancelsSaid(said), 1) << said.join(QLatin1Char('|')).toStdString();
        // Next reads the file the box still names.
        moments.Restart(0);
        ASSERT_TRUE(wizard.btnNext->isEnabled());
        wizard.btnNext->click();
        EXPECT_EQ(wizard.SectionFrames().size(), 1u);
    }
}

} // namespace
} // namespace wm::test
