// The file a data set an import made is saved as: every import that names its data
// sets after a value of the source file (the WELL of a LAS file, the key of an AGS
// location row, the borehole of a workbook row) keeps that value as the data set's
// name and saves it in the project folder under that value made a clean file name,
// whatever folder separators, drive marks or database marks ("$") it holds.
#include "data/data_module.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "exchange/ags/ui/ags_field_map_frame.h"
#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "foundation/log_file.h"
#include "foundation/ui/dn_file_edit.h"
#include "platform/xlsx_writer.h"
#include "editor_window_test.h"
#include "test_support.h"

#include <QAction>
#include <QDir>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace wm {
namespace {

// Well and borehole identifiers as field files write them, and the file each is
// saved as.
const std::pair<const char *, const char *> kIdentifiers[] = {
    {"100/06-21-051-23W4/00", "100_06-21-051-23W4_00.ldat8"},
    {"PAD 7/B$2", "PAD 7_B_2.ldat8"},
    {"..\\x", "_x.ldat8"},
    {"a:b", "a_b.ldat8"},
    {"BH1.5", "BH1.5.ldat8"},
};

class ImportedDataSource : public test::EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        settings->PrgData = QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES);
        settings->ShowDataWarnings = false;
        // The page whose commands run the imports holds a borehole of its own.
        caller = newPage();
        auto dataSet = std::make_unique<TWRDataModule>();
        dataSet->Name = QStringLiteral("BH-7");
        dataSet->AddNewList(QStringLiteral("Caliper"), QString(), wrPoint);
        caller->Model().WrData = std::move(dataSet);
        caller->LoadEditor();
        caller->UpdateCommands();
    }

    // Every page an import opened saves with Save: "name > file name" of each
    // as its source says afterwards, the folder checked to be the project folder.
    QStringList saveNewPages()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList saved;
        for (TPageForm *form : window->FindAllForms(TPage::pEditor)) {
            auto *page = static_cast<TDataEditorFrm *>(form);
            if (page == caller || !page->DataSet())
                continue;
            EXPECT_TRUE(page->cmdFileSaveExecute()) << page->DataSource().toStdString();
            const QFileInfo source(page->DataSource());
            EXPECT_EQ(QDir::cleanPath(source.absolutePath()), QDir::cleanPath(dir.path()))
                << page->DataSource().toStdString();
            EXPECT_TRUE(source.isFile()) << page->DataSource().toStdString();
            saved << page->DataSet()->Name + QStringLiteral(" > ") + source.fileName();
        }
        saved.sort();
        return saved;
    }

    static QStringList expected()
    {
        QStringList list;
        for (const auto &[value, file] : kIdentifiers)
            list << QString::fromUtf8(value) + QStringLiteral(" > ") + QString::fromUtf8(file);
        list.sort();
        return list;
    }

    // The AGS file imported with the wizard's proposals from the caller's menu.
    void importAgs(const QString &path)
    {
        test::DriveNextModal([&](QWidget *modal) {
            auto *wizard = dynamic_cast<TdlgImportAGS *>(modal);
            ASSERT_NE(wizard, nullptr);
            // Naming the file reads it.
            wizard->edtFilename->SetText(path);
            wizard->pcWizard->setCurrentIndex(wizard->pcWizard->count() - 1);
            wizard->btnImport->click();
        });
        caller->NamedAction(QStringLiteral("miAGSImport"))->trigger();
    }

    // Nothing was written outside the project folder or into a folder of its own.
    void expectOnlyFilesInTheProjectFolder()
    {
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            << QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).join(',').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir.path()).dir().filePath(QStringLiteral("x.ldat8"))));
    }

    // The texts of the "Numbered File Name" boxes said since the last call.
    QStringList numberedBoxes()
    {
        QStringList boxes;
        for (const TMessageRequest &r : messages->Seen)
            if (r.Title == QStringLiteral("Numbered File Name"))
                boxes << r.Text;
        messages->Seen.clear();
        return boxes;
    }

    // An AGS file of location rows with these ids.
    QString agsOf(const QStringList &ids)
    {
        QByteArray text = "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n";
        for (const QString &id : ids)
            text += "\"DATA\",\"" + id.toUtf8() + "\"\r\n";
        const QString path = dir.filePath(QStringLiteral("site.ags"));
        test::WriteBytes(path, text);
        return path;
    }

    TDataEditorFrm *caller = nullptr;
};

TEST_F(ImportedDataSource, LasImportsSaveUnderTheWellNameMadeClean)
{
    const QString las = QString::fromUtf8(test::ReadBytes(test::FixturePath(QStringLiteral("las/las20_basic.las"))));
    for (const auto &[value, file] : kIdentifiers) {
        const QString path = dir.filePath(QStringLiteral("well.las"));
        QString text = las;
        text.replace(QStringLiteral("QUILLAN CREEK 4-17"), QString::fromUtf8(value));
        test::WriteBytes(path, text.toUtf8());
        test::DriveNextModal([&](QWidget *modal) {
            auto *wizard = qobject_cast<TLASWrImport3Dlg *>(modal);
            ASSERT_NE(wizard, nullptr);
            wizard->edFile->SetFilename(path);
            wizard->rbNewEditor->setChecked(true);
            wizard->SectionFrames().at(0)->btnColAll->click();
            while (wizard->btnNext->text() != QStringLiteral("Finish"))
                wizard->Next();
            wizard->btnNext->click();
        });
        caller->NamedAction(QStringLiteral("miLASImport"))->trigger();
        QFile::remove(path);
    }
    EXPECT_EQ(saveNewPages(), expected());
    expectOnlyFilesInTheProjectFolder();
}

TEST_F(ImportedDataSource, AgsImportsSaveUnderTheLocationKeyMadeClean)
{
    QString text = QStringLiteral("\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\",\"LOCA_FDEP\"\r\n\"UNIT\",\"\",\"m\"\r\n"
                                  "\"TYPE\",\"ID\",\"2DP\"\r\n");
    for (const auto &[value, file] : kIdentifiers)
        text += QStringLiteral("\"DATA\",\"%1\",\"10.00\"\r\n").arg(QString::fromUtf8(value));
    const QString path = dir.filePath(QStringLiteral("wells.ags"));
    test::WriteBytes(path, text.toUtf8());
    const int tabs = window->MainPc->count();
    importAgs(path);
    // The new pages join the tab bar together: each a tab under its caption,
    // the last in front, the others resting, the bar on screen.
    ASSERT_EQ(window->MainPc->count(), tabs + int(std::size(kIdentifiers)));
    EXPECT_FALSE(window->MainPc->tabBar()->isHidden());
    for (int i = tabs; i < window->MainPc->count(); ++i) {
        auto *page = qobject_cast<TPageForm *>(window->MainPc->widget(i));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(window->MainPc->tabText(i), page->Caption());
        EXPECT_EQ(page->Resting(), i + 1 < window->MainPc->count()) << i;
    }
    EXPECT_EQ(window->MainPc->currentIndex(), window->MainPc->count() - 1);
    EXPECT_EQ(saveNewPages(), expected());
    expectOnlyFilesInTheProjectFolder();
}

// Two pages never save into one file: ids that make one file name, and boreholes
// imported again while their pages are open, take the first free "name (n)".
TEST_F(ImportedDataSource, PagesThatWouldShareAFileTakeTheFirstFreeNumber)
{
    const QString path = dir.filePath(QStringLiteral("twins.ags"));
    test::WriteBytes(path, "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n"
                           "\"DATA\",\"BH:1\"\r\n\"DATA\",\"BH?1\"\r\n\"DATA\",\"BH_1\"\r\n");
    importAgs(path);
    importAgs(path);
    QStringList files{"BH:1 > BH_1.ldat8",    "BH?1 > BH_1 (2).ldat8", "BH_1 > BH_1 (3).ldat8",
                      "BH:1 > BH_1 (4).ldat8", "BH?1 > BH_1 (5).ldat8", "BH_1 > BH_1 (6).ldat8"};
    files.sort();
    EXPECT_EQ(saveNewPages(), files);
    expectOnlyFilesInTheProjectFolder();
}

// A borehole saved earlier in the project folder is never saved over by an
// import of the same key (in any letter case): the AGS import's pages and the
// LAS wizard's Finish take the first name no file of the folder and no open page
// has, and the import says each numbered name.
TEST_F(ImportedDataSource, ImportsNeverSaveOverAFileOfTheProjectFolder)
{
    const std::pair<QString, QByteArray> earlier[] = {{QStringLiteral("BH1.ldat8"), "site A, BH1"},
                                                     {QStringLiteral("bh2.ldat8"), "site A, bh2"}};
    for (const auto &[name, bytes] : earlier)
        test::WriteBytes(dir.filePath(name), bytes);
    const QString ags = dir.filePath(QStringLiteral("site_b.ags"));
    test::WriteBytes(ags, "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n"
                          "\"DATA\",\"BH1\"\r\n\"DATA\",\"BH2\"\r\n\"DATA\",\"BH3\"\r\n");
    importAgs(ags);
    QStringList agsFiles{"BH1 > BH1 (2).ldat8", "BH2 > BH2 (2).ldat8", "BH3 > BH3.ldat8"};
    EXPECT_EQ(saveNewPages(), agsFiles);
    EXPECT_EQ(numberedBoxes(), QStringList{QStringLiteral("These pages are saved under numbered names, since a file of the project "
                                                 "folder or an open page has the name already; no file is replaced:\n"
                                                 "\"BH1\" -> BH1 (2).ldat8\n\"BH2\" -> BH2 (2).ldat8")});

    // The pages closed, their files stay taken; the LAS wizard's Finish road.
    for (TPageForm *form : window->FindAllForms(TPage::pEditor))
        if (form != caller)
            form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString las = dir.filePath(QStringLiteral("bh1.las"));
    QString text = QString::fromUtf8(test::ReadBytes(test::FixturePath(QStringLiteral("las/las20_basic.las"))));
    text.replace(QStringLiteral("QUILLAN CREEK 4-17"), QStringLiteral("bh1"));
    test::WriteBytes(las, text.toUtf8());
    test::DriveNextModal([&](QWidget *modal) {
        auto *wizard = qobject_cast<TLASWrImport3Dlg *>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->edFile->SetFilename(las);
        wizard->rbNewEditor->setChecked(true);
        wizard->SectionFrames().at(0)->btnColAll->click();
        while (wizard->btnNext->text() != QStringLiteral("Finish"))
            wizard->Next();
        wizard->btnNext->click();
    });
    caller->NamedAction(QStringLiteral("miLASImport"))->trigger();
    EXPECT_EQ(saveNewPages(), QStringList{"bh1 > bh1 (3).ldat8"});
    EXPECT_EQ(numberedBoxes(), QStringList{QStringLiteral("These pages are saved under numbered names, since a file of the project "
                                                 "folder or an open page has the name already; no file is replaced:\n"
                                                 "\"bh1\" -> bh1 (3).ldat8")});
    for (const auto &[name, bytes] : earlier)
        EXPECT_EQ(test::ReadBytes(dir.filePath(name)), bytes) << name.toStdString();
}

// A page's name is free at the import; a file that comes under it before the
// page's first Save (a second program's import saved, a copy made by hand, a
// download) stays: the Save takes the next free number and says so. A name that
// differs in letter case only is another file here. Once written, the file is
// the page's own, and its Save replaces it without a word.
TEST_F(ImportedDataSource, AFileThatCameUnderAPagesNameAfterTheImportStaysAtItsSave)
{
    test::WriteBytes(dir.filePath(QStringLiteral("BH1.ldat8")), "first program, BH1");
    importAgs(agsOf({QStringLiteral("BH1"), QStringLiteral("BH2"), QStringLiteral("BH3")}));
    ASSERT_EQ(numberedBoxes().size(), 1);
    const std::pair<QString, QByteArray> came[] = {{QStringLiteral("BH1.ldat8"), "first program, BH1"},
                                                  {QStringLiteral("BH1 (2).ldat8"), "second program, BH1"},
                                                  {QStringLiteral("BH2.ldat8"), "a copy of BH2"},
                                                  {QStringLiteral("BH3.LDAT8"), "a download"}};
    for (const auto &[name, bytes] : came)
        test::WriteBytes(dir.filePath(name), bytes);
    const QStringList files{"BH1 > BH1 (3).ldat8", "BH2 > BH2 (2).ldat8", "BH3 > BH3.ldat8"};
    EXPECT_EQ(saveNewPages(), files);
    QStringList boxes = numberedBoxes();
    boxes.sort();
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("A file \"BH1 (2).ldat8\" has come into the folder since the page was "
                                                 "given that name; no file is replaced: the page is saved as \"BH1 "
                                                 "(3).ldat8\"."),
                                  QStringLiteral("A file \"BH2.ldat8\" has come into the folder since the page was "
                                                 "given that name; no file is replaced: the page is saved as \"BH2 "
                                                 "(2).ldat8\".")}));
    const QString log = QString::fromUtf8(test::ReadBytes(TLogFile::RunLogPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("\"BH1\" -> BH1 (3).ldat8: a file came under the name BH1 (2).ldat8")));
    EXPECT_EQ(saveNewPages(), files);
    EXPECT_TRUE(numberedBoxes().isEmpty());
    for (const auto &[name, bytes] : came)
        EXPECT_EQ(test::ReadBytes(dir.filePath(name)), bytes) << name.toStdString();
}

// The boreholes of a real file, imported here while a second program imported
// and saved them into the same folder: every one of its files stays.
TEST_F(ImportedDataSource, ASecondProgramsBoreholesSavedBeforeThePagesStay)
{
    const QString real = QStringLiteral(WELMORA_AGS_SAMPLES "/2370644 - 2020-07-10 1152 - Final - 1.ags");
    if (QStringLiteral(WELMORA_AGS_SAMPLES).isEmpty() || !QFileInfo::exists(real))
        GTEST_SKIP() << "no real AGS files";
    importAgs(real);
    QHash<QString, QByteArray> theirs;
    for (TPageForm *form : window->FindAllForms(TPage::pEditor)) {
        const auto *page = static_cast<TDataEditorFrm *>(form);
        if (page == caller)
            continue;
        theirs.insert(page->DataSource(), "saved by the second program: " + page->DataSource().toUtf8());
        test::WriteBytes(page->DataSource(), theirs.value(page->DataSource()));
    }
    ASSERT_EQ(theirs.size(), 9);
    for (const QString &saved : saveNewPages())
        EXPECT_TRUE(saved.endsWith(QStringLiteral(" (2).ldat8"))) << saved.toStdString();
    EXPECT_EQ(numberedBoxes().size(), theirs.size());
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
        EXPECT_EQ(test::ReadBytes(it.key()), it.value()) << it.key().toStdString();
}

// However many boreholes are numbered, the box fits the screen: the first names
// and how many more, every one of them in the import's log.
TEST_F(ImportedDataSource, ABoxOfManyNumberedNamesShowsTheFirstAndCountsTheRest)
{
    QStringList ids;
    for (int i = 1; i <= 12; ++i) {
        ids << QStringLiteral("BH%1").arg(i, 2, 10, QLatin1Char('0'));
        test::WriteBytes(dir.filePath(ids.last() + QStringLiteral(".ldat8")), "earlier");
    }
    importAgs(agsOf(ids));
    const QStringList boxes = numberedBoxes();
    ASSERT_EQ(boxes.size(), 1);
    const QStringList lines = boxes[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[10], QStringLiteral("\"BH10\" -> BH10 (2).ldat8"));
    const QString log = dir.filePath(QStringLiteral("ImportError.log"));
    EXPECT_EQ(lines[11], QStringLiteral("and 2 more, every one named in \"%1\".").arg(log));
    const QString logged = QString::fromUtf8(test::ReadBytes(log));
    for (const QString &id : ids)
        EXPECT_TRUE(logged.contains(QStringLiteral("\"%1\" -> %1 (2).ldat8").arg(id))) << id.toStdString();
}

TEST_F(ImportedDataSource, WorkbookImportsSaveUnderTheBoreholeMadeClean)
{
    const QString path = dir.filePath(QStringLiteral("wells.xlsx"));
    {
        TXlsxWriter writer;
        const int sheet = writer.AddSheet(QStringLiteral("SETUPGRD"));
        QList<QList<TXlsxCell>> rows = {{TXlsxCell::Text(QStringLiteral("Bore")), TXlsxCell::Text(QStringLiteral("End Depth"))}};
        for (const auto &[value, file] : kIdentifiers)
            rows << QList<TXlsxCell>{TXlsxCell::Text(QString::fromUtf8(value)), TXlsxCell::Number(10)};
        writer.WriteRows(sheet, 1, 1, rows);
        ASSERT_TRUE(writer.Save(path).Ok);
    }
    messages->FileAnswers << TFileDialogAnswer{true, path};
    caller->NamedAction(QStringLiteral("cmdExcelOpen"))->trigger();
    EXPECT_EQ(saveNewPages(), expected());
    expectOnlyFilesInTheProjectFolder();
}

} // namespace
} // namespace wm
