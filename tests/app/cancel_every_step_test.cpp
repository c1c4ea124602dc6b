// Every long job of the program, cancelled at each of its progress steps: the
// status window's view presses Cancel at step k, for every k of the job's run on
// a small fixture (and at a sample of the steps of a large one). Whatever k, the
// data the user has open, the pages that show it and the files the job writes are
// either exactly as before the job or as after the whole job, nothing escapes the
// command, the status window is gone at the end, and a job that kept nothing
// says it was cancelled, and nothing else.
#include "window_road_fixture.h"

#include "data/data_file.h"
#include "data/data_module.h"
#include "data/point_data.h"
#include "data/project_db_service.h"
#include "dataeditor/ui/data_editor_compile_commands.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "designer/ui/log_design_vert_frm.h"
#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "exchange/common/ui/exchange_registration.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_export_frm.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "exchange/text/ui/dlg_import.h"
#include "exchange/workbook/ui/excel_export_frm.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "foundation/ui/zaruro_frm.h"
#include "foundation/zaruro.h"
#include "logview/btc8_list.h"
#include "logview/log_fixture.h"
#include "logview/ui/batch_dialogs.h"
#include "logview/ui/export_dialogs.h"
#include "logview/ui/log_setting_frm.h"
#include "logview/ui/log_viewer_frm.h"
#include "app/main_block.h"
#include "app/url_grabber.h"
#include "platform/db_connection.h"
#include "platform/dir_mon.h"
#include "platform/instance_guard.h"
#include "platform/job_gate.h"
#include "platform/printer_service.h"
#include "platform/shell_service.h"
#include "projectdb/lookup_tables.h"
#include "projectdb/projectdb_service.h"
#include "projectdb/ui/color_import_dlg.h"
#include "cancel_at_step.h"
#include "cancel_fixtures.h"
#include "job_dialogs.h"
#include "scoped_exchange_entries.h"
#include "scripted_transfer_task.h"
#include "two_borehole_workbook.h"
#include "terrafold_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace wm::test {
namespace {

// A PDF with the dates it was written at blanked.
QByteArray withoutDates(const QByteArray &pdf)
{
    static const QRegularExpression dates(QStringLiteral("\\((D:[0-9+\\-Z']+)\\)"));
    QString text = QString::fromLatin1(pdf);
    text.replace(dates, QStringLiteral("(D:)"));
    return text.toLatin1();
}

class CancelEveryStep;

// One long job: Prepare opens what it starts from (pages, files), Run starts
// it as the user does, answering its dialogs. Every Sample-th step is
// cancelled at.
struct TJob {
    const char *Name;
    std::function<void(CancelEveryStep &)> Prepare;
    std::function<void(CancelEveryStep &)> Run;
    int Sample = 1;
    // A job of several outputs, each of which is whole or untouched on its own.
    bool EachOutputApart = false;
    // The job builds the page's data set from the pages for itself and works on
    // it (a compile sorts its rows): only what the pages give back counts.
    bool OwnDataSet = false;
    // The job, run whole, adds to the user's keyword list.
    bool AddsKeywords = false;
};

// What a project database holds: its boreholes and the rows of every table.
QByteArray databaseState(const QString &database)
{
    TDbConnection conn(QStringLiteral("DriverId=SQLite;Database=") + database);
    QByteArray out;
    for (const QStringList &row :
         conn.Select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")).Rows) {
        const QString table = row.value(0);
        out += table.toUtf8() + ' '
               + conn.Select(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).Rows.value(0).value(0).toUtf8()
               + '\n';
    }
    for (const QStringList &row : conn.Select(QStringLiteral("SELECT Name FROM Location ORDER BY Name")).Rows)
        out += row.value(0).toUtf8() + '\n';
    return out;
}

class CancelEveryStep : public TWindowRoad {
public:
    using TWindowRoad::dataFile;
    using TWindowRoad::messages;
    using TWindowRoad::settings;
    using TWindowRoad::window;

    void SetUp() override
    {
        TWindowRoad::SetUp();
        RegisterExchangeDialogs();
        RegisterColorImportEntry();
        savedDb = RegisterProjectDb(&projectDb);
        // Prints go to a PDF file the job is judged by, on a printer already chosen.
        printer = std::make_shared<TPdfFilePrinter>(QDir(settings->ProjectFolder).filePath(QStringLiteral("printed.pdf")));
        printer->Dpi = 50;
        printer->Index = 0;
        savedPrinter = SetPrinterService(printer);
        project = settings->ProjectFolder;
        // The imports and the database read add keywords: to a copy of the list.
        prepareImports();
        keywordBytes = ReadBytes(settings->GetWrKeyWords());
        QFile::copy(QStringLiteral(WELMORA_BUILT_LOCFIELDS), settings->PrgData + QStringLiteral("LocFields.sqlite"));
        auto view = std::make_unique<TCancelAtStep>(*StatusWindow(), *messages);
        cancel = view.get();
        StatusWindow()->SetView(std::move(view));
        // The readers report to the program's logger, the status window, and hear
        // its Cancel there, as the program has them.
        savedLogger = std::exchange(Logger, StatusWindow());
        fDialogPoll.setInterval(10);
        QObject::connect(&fDialogPoll, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() == QLatin1String("StatusWindow") || !fDrive)
                return;
            fDialogPoll.stop();
            const std::function<void(QWidget *)> drive = std::move(fDrive);
            fDrive = nullptr;
            QPointer<QWidget> guard(dialog);
            drive(dialog);
            if (guard && guard->isVisible()) {
                if (auto *asDialog = qobject_cast<QDialog *>(guard.data()))
                    asDialog->reject();
                else
                    guard->close();
            }
        });
    }
    void TearDown() override
    {
        closePages();
        Logger = savedLogger;
        StatusWindow()->SetView(nullptr);
        RegisterProjectDb(savedDb);
        SetPrinterService(savedPrinter);
        TWindowRoad::TearDown();
    }

    QString copySample(const QString &name, const QString &as = QString())
    {
        QFile::remove(path(as.isEmpty() ? name : as));
        return TWindowRoad::copySample(name, project, as);
    }
    QString path(const QString &name) const { return QDir(project).filePath(name); }

    QList<TDataEditorFrm *> editors() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<TDataEditorFrm *> list;
        for (TPageForm *form : window->FindAllForms(TPage::pEditor))
            list << static_cast<TDataEditorFrm *>(form);
        return list;
    }
    void closePages()
    {
        for (TPageForm *page : window->FindAllForms(TPage::pEditor) + window->FindAllForms(TPage::pViewer)) {
            page->SetModified(false);
            page->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new editor page showing a data file of the project, its commands enabled.
    TDataEditorFrm *editorOf(const QString &file)
    {
        TDataEditorFrm *page = openEditor(file);
        page->UpdateCommands();
        return page;
    }
    // A new editor page with two curve tables of 50 readings on one page, GR
    // one of them.
    TDataEditorFrm *curvesEditor()
    {
        auto *editor = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        auto data = CurveTables({QStringLiteral("Caliper"), QStringLiteral("GR")}, 50);
        editor->Model().WrData = std::move(data);
        editor->LoadEditor();
        editor->SetDataSource(path(QStringLiteral("BH-7.ldat8")));
        editor->UpdateCommands();
        editor->pcEdit->setCurrentIndex(1);
        return editor;
    }
    // The sample compiled into a viewer page, which the job then writes from.
    void compileSample()
    {
        TDataEditorFrm *editor = editorOf(dataFile);
        answerLogSettings(true);
        editor->Commands.value(QStringLiteral("cmdCompileLog"))->trigger();
        ASSERT_EQ(viewers().size(), 1);
        viewer = viewers().first();
        editor->SetModified(false);
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void processLogSettings(QWidget *modal)
    {
        auto *form = qobject_cast<TLogSettingFrm *>(modal);
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->btnProcess, Qt::LeftButton);
    }

    // Drives the first dialog the job opens, if it opens one (a Cancel in the
    // pages' save before it opens none), and closes it when drive left it open.
    void onDialog(std::function<void(QWidget *)> drive)
    {
        fDrive = std::move(drive);
        fDialogPoll.start();
    }

    // What a job may change: every editor page that holds something (its mark,
    // its data set, and the data set its pages give back), the viewers open, and
    // the files watched. The pages' save that reads them is no step of a job.
    QMap<QString, QByteArray> snapshot()
    {
        cancel->Counting = false;
        QMap<QString, QByteArray> out;
        for (TDataEditorFrm *page : editors()) {
            if (!page->DataSet() && page->Model().PageCount() == 0 && !page->Modified())
                continue;
            const bool modified = page->Modified();
            QByteArray &part = out[QStringLiteral("editor ") + page->DataSource() + page->Caption()];
            part += modified ? "modified\n" : "not modified\n";
            // When a reader stamped the data set is none of the user's data.
            static const QRegularExpression stamp(QStringLiteral("<modified>[^<]*</modified>"));
            if (!ownDataSet) {
                // The pages' save lets the data set go before it builds the new
                // one, so a Cancel inside it leaves none: the data set is then what
                // the pages give back.
                if (!page->DataSet())
                    page->SaveEditor();
                part += QString::fromUtf8(DataFileBytes(*page->DataSet())).replace(stamp, QString()).toUtf8();
            }
            page->SaveEditor();
            part += "pages give back\n" + DataFileBytes(*page->DataSet());
            page->SetModified(modified);
        }
        out[QStringLiteral("viewers")] = QByteArray::number(viewers().size());
        if (!database.isEmpty())
            out[QStringLiteral("database")] = databaseState(database);
        for (const QString &file : std::as_const(watched))
            out[QStringLiteral("file ") + QFileInfo(file).fileName()] =
                QFileInfo::exists(file) ? withoutDates(ReadBytes(file)) : QByteArray("absent");
        cancel->Counting = true;
        return out;
    }

    // The job run with Cancel pressed at step `at` (0: never), from what its
    // Prepare made: no exception leaves it, and the status window is gone.
    QMap<QString, QByteArray> run(const TJob &job, int at)
    {
        ownDataSet = job.OwnDataSet;
        cancel->Restart(0);
        // Every job starts from the same keyword list, which the imports may add
        // to only when they are kept.
        WriteBytes(settings->GetWrKeyWords(), keywordBytes);
        watched = {settings->GetWrKeyWords()};
        database.clear();
        editor = nullptr;
        viewer = nullptr;
        job.Prepare(*this);
        snapshot(); // the pages' own save, once, as every job makes it first
        const QMap<QString, QByteArray> before = snapshot();
        if (!prepared.isEmpty() && before != prepared) {
            QStringList differ;
            for (const QString &key : before.keys() + prepared.keys())
                if (before.value(key) != prepared.value(key) && !differ.contains(key))
                    differ << key;
            ADD_FAILURE() << job.Name << ": the job does not start from the same data each time: "
                          << differ.join(QStringLiteral(", ")).toStdString();
        }
        prepared = before;
        messages->Seen.clear();
        messages->Windows.clear();
        messages->Answers.clear();
        messages->FileAnswers.clear();
        cancel->Restart(at);
        try {
            job.Run(*this);
        } catch (const std::exception &e) {
            ADD_FAILURE() << job.Name << ", Cancel at step " << at << ": " << e.what() << " left the command";
        }
        fDialogPoll.stop();
        fDrive = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(StatusWindow()->Visible()) << job.Name << ", Cancel at step " << at;
        EXPECT_FALSE(StatusWindow()->InOperation()) << job.Name << ", Cancel at step " << at;
        EXPECT_FALSE(StatusWindow()->GetAborted()) << job.Name << ", Cancel at step " << at;
        return snapshot();
    }

    // The messages shown since Cancel was pressed, each with whether it was an
    // error.
    QList<QPair<QString, bool>> messagesAfterPress()
    {
        QList<QPair<QString, bool>> said;
        for (qsizetype i = cancel->SeenAtPress; i < messages->Seen.size(); ++i)
            said << qMakePair(messages->Seen[i].Text, messages->Seen[i].Type == TMsgDlgType::mtError);
        for (qsizetype i = cancel->WindowsAtPress; i < messages->Windows.size(); ++i)
            said << qMakePair(messages->Windows[i].MemoText.trimmed(),
                              messages->Windows[i].Kind == TMsgDlgType::mtError);
        return said;
    }

    static bool saysCancel(const QString &text)
    {
        return text.contains(QStringLiteral("cancel"), Qt::CaseInsensitive)
               || text.contains(QStringLiteral("abort"), Qt::CaseInsensitive);
    }

    void check(const TJob &job)
    {
        SCOPED_TRACE(job.Name);
        prepared.clear();
        const QMap<QString, QByteArray> after = run(job, 0);
        const QMap<QString, QByteArray> before = prepared;
        const int steps = cancel->Steps;
        closePages();
        ASSERT_GT(steps, 0) << job.Name << " showed no progress";
        ASSERT_NE(after, before) << job.Name << " changed nothing";
        const QString keywords = QStringLiteral("file ") + QFileInfo(settings->GetWrKeyWords()).fileName();
        ASSERT_EQ(after.value(keywords) != before.value(keywords), job.AddsKeywords)
            << job.Name << ": the keyword list, run whole";
        int stopCount = 0;
        for (int k = 1; k <= steps; k += job.Sample) {
            const QMap<QString, QByteArray> got = run(job, k);
            const std::string where = std::string(job.Name) + ", Cancel at step " + std::to_string(k) + " of "
                                      + std::to_string(steps);
            EXPECT_TRUE(cancel->Pressed) << where << " never came";
            if (job.EachOutputApart) {
                QStringList parts = got.keys() + before.keys() + after.keys();
                parts.removeDuplicates();
                for (const QString &part : std::as_const(parts))
                    EXPECT_TRUE(got.value(part) == before.value(part) || got.value(part) == after.value(part))
                        << where << ": " << part.toStdString() << " is neither as before nor as after";
            } else {
                QStringList mixed;
                for (auto it = got.begin(); it != got.end(); ++it)
                    mixed << it.key() + (it.value() == before.value(it.key()) ? QStringLiteral(" as before")
                                                                              : QStringLiteral(" as after"));
                EXPECT_TRUE(got == before || got == after)
                    << where << " kept part of the job: " << mixed.join(QStringLiteral(", ")).toStdString();
                for (auto it = got.begin(); it != got.end(); ++it)
                    if (it.value() != before.value(it.key()) && it.value() != after.value(it.key()))
                        ADD_FAILURE() << where << ": " << it.key().toStdString()
                                      << " is neither as before nor as after";
            }
            // A job of several outputs may have finished some when Cancel came:
            // it stopped when it left any of them as they were.
            const bool stopped = job.EachOutputApart ? got != after : got == before;
            if (stopped && cancel->Pressed) {
                // One message tells the Cancel; the job may still have warned
                // of the step it was in, but no failure is told.
                ++stopCount;
                int cancels = 0;
                QStringList texts;
                for (const auto &[text, error] : messagesAfterPress()) {
                    texts << text;
                    if (saysCancel(text))
                        ++cancels;
                    else
                        EXPECT_FALSE(error) << where << " told a failure: " << text.toStdString();
                }
                EXPECT_EQ(cancels, 1) << where << ": " << texts.join(QLatin1Char('|')).toStdString();
            }
            closePages();
        }
        EXPECT_GT(stopCount, 0) << job.Name << ": no Cancel stopped it";
        RecordProperty("steps", steps);
        RecordProperty("stopped", stopCount);
    }

    TCancelAtStep *cancel = nullptr;
    TDataEditorFrm *editor = nullptr;
    TLogViewerFrm *viewer = nullptr;
    QStringList watched;
    // A project database the job writes to.
    QString database;
    QString project;
    QMap<QString, QByteArray> prepared;
    bool ownDataSet = false;
    ScopedExchangeEntries entries;
    const FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
    TProjectDbService projectDb;
    std::shared_ptr<TPdfFilePrinter> printer;

private:
    std::function<void(QWidget *)> fDrive;
    QTimer fDialogPoll;
    IProjectDbService *savedDb = nullptr;
    std::shared_ptr<IPrinterService> savedPrinter;
    ILogger *savedLogger = nullptr;

public:
    // The keyword list as every job starts from it.
    QByteArray keywordBytes;
};

// ---- The jobs ------------------------------------------------------------------

// The table import wizard of the entry, reading file into the page's Caliper.
void importTable(CancelEveryStep &t, const QString &entry, const QString &file)
{
    t.onDialog([file](QWidget *modal) {
        auto *dialog = qobject_cast<TdlgImport *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->cbColTitlesTxt->setChecked(true);
        dialog->edtFilename->SetFilename(file);
        dialog->edtFileNameChange();
        if (!dialog->btnNext->isEnabled())
            return;  // the read was cancelled
        dialog->btnNext->click();
        dialog->MapField(0, QStringLiteral("Depth"));
        dialog->MapField(1, QStringLiteral("Caliper"));
        dialog->btnFinish->click();
    });
    t.editor->NamedAction(entry)->trigger();
}

// A dBase table of Depth and Value with rows records: one record written by
// shapelib's dbfadd, repeated, the record count set to match.
QByteArray DbfOfRows(const QString &folder, int rows)
{
    const QString base = QDir(folder).filePath(QStringLiteral("seed"));
    QProcess run;
    run.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("dbfcreate \"$0\" -n DEPTH 10 2 -n VALUE 10 2 "
                                                                              "&& dbfadd \"$0\" 200 1.5"),
                                     base});
    if (!run.waitForFinished(30000) || run.exitCode() != 0) {
        ADD_FAILURE() << "shapelib's dbfcreate and dbfadd are needed (scripts/install-deps.sh)";
        return {};
    }
    QByteArray seed = ReadBytes(base + QStringLiteral(".dbf"));
    const int header = quint8(seed[8]) | (quint8(seed[9]) << 8);
    const int record = quint8(seed[10]) | (quint8(seed[11]) << 8);
    QByteArray out = seed.left(header);
    for (int r = 0; r < rows; ++r) {
        QByteArray line = seed.mid(header, record);
        const QByteArray depth = QByteArray::number(200 + r * 0.5, 'f', 2).rightJustified(10, ' ');
        line.replace(1, 10, depth);
        out += line;
    }
    out += '\x1a';
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((rows >> (8 * i)) & 0xff);
    return out;
}

void importLas(CancelEveryStep &t, const QString &file, bool newEditor)
{
    t.onDialog(LasImportDrive(file, newEditor, {}, TLasRead::MayBeCancelled));
    t.editor->NamedAction(QStringLiteral("miLASImport"))->trigger();
}

const TJob kJobs[] = {
    {"LAS import into the open page",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("small.las")), LasOfTwoCurves(12));
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) { importLas(t, t.path(QStringLiteral("small.las")), false); }},
    {"LAS import of a large file into the open page",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("large.las")), LasOfTwoCurves(30000));
         t.editor = t.editorOf(t.path(QStringLiteral("BH-101.ldat8")));
     },
     [](CancelEveryStep &t) { importLas(t, t.path(QStringLiteral("large.las")), false); }, 9},
    {"LAS import of short curves into the open page that holds them side by side",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("short.las")), LasOfShortCurves(120));
         QStringList names;
         for (int c = 1; c <= 120; ++c)
             names << QStringLiteral("C%1").arg(c);
         const QString file = t.path(QStringLiteral("short.ldat8"));
         SaveDataFile(file, CurveTables(names, 3).get());
         t.editor = t.editorOf(file);
         ASSERT_TRUE(t.editor->Model().WrData->IsBundled(1)) << "the curves read are held side by side";
     },
     [](CancelEveryStep &t) { importLas(t, t.path(QStringLiteral("short.las")), false); }, 7},
    {"LAS import of lithology codes into the open page",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("codes.las")), LasOfLithologyCodes(3000, 5));
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) {
         // The savers add the codes to the keyword list.
         t.onDialog(LasImportDrive(t.path(QStringLiteral("codes.las")), false,
                                   [&t] {
                                       auto *wizard = qobject_cast<TLASWrImport3Dlg *>(QApplication::activeModalWidget());
                                       ASSERT_NE(wizard, nullptr);
                                       TfrLasCurve *lith = wizard->SectionFrames().at(0);
                                       lith->grdColDef->SetCell(lith->ColDefCols.Field, 2, QStringLiteral("Lithology"));
                                   },
                                   TLasRead::MayBeCancelled));
         t.editor->NamedAction(QStringLiteral("miLASImport"))->trigger();
     },
     1, false, false, true},
    {"LAS import into a new page",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("small.las")), LasOfTwoCurves(12));
         t.editor = t.editorOf(t.path(QStringLiteral("BH-101.ldat8")));
     },
     [](CancelEveryStep &t) { importLas(t, t.path(QStringLiteral("small.las")), true); }},
    {"AGS import",
     [](CancelEveryStep &t) {
         // The savers add the file's lithology codes to the keyword list.
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) {
         t.onDialog(AgsImportDrive(FixturePath(QStringLiteral("ags/ags4_import.ags")), *t.messages,
                                   MapGeolAsLithology));
         t.editor->NamedAction(QStringLiteral("miAGSImport"))->trigger();
     },
     1, false, false, true},
    {"Text table import into the active page",
     [](CancelEveryStep &t) {
         QStringList lines = {QStringLiteral("Depth,Value")};
         for (int r = 0; r < 20000; ++r)
             lines << QStringLiteral("%1,%2").arg(200 + r).arg(r * 0.5);
         WriteBytes(t.path(QStringLiteral("rows.csv")), lines.join(QLatin1Char('\n')).toUtf8());
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) { importTable(t, QStringLiteral("miTextImport"), t.path(QStringLiteral("rows.csv"))); }},
    {"dBase table import into the active page",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("rows.dbf")), DbfOfRows(t.project, 20000));
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) { importTable(t, QStringLiteral("miDBFImport"), t.path(QStringLiteral("rows.dbf"))); }},
    {"Workbook import",
     [](CancelEveryStep &t) {
         TwoBoreholeWorkbook(t.path(QStringLiteral("two.xlsx")));
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) {
         t.messages->FileAnswers << TFileDialogAnswer{true, t.path(QStringLiteral("two.xlsx"))};
         t.editor->NamedAction(QStringLiteral("cmdExcelOpen"))->trigger();
     }},
    {"Colour table import",
     [](CancelEveryStep &t) {
         const TProjectLayout layout;
         const QString folder = QDir(t.project).filePath(layout.Name);
         const QString database = ProjectDatabaseFile(folder, layout);
         if (!QFileInfo::exists(database)) {
             MakeTerrafoldProject(t.project, layout);
             const QString kind = TableKind(TMTableType::mttMinMaxColor).TypeName;
             const qlonglong id = SeedRows(database, QStringLiteral("ProjectTables"),
                                           {{{QStringLiteral("TableName"), QStringLiteral("Fills")},
                                             {QStringLiteral("TableType"), kind}}})
                                      .value(0);
             QList<QVariantMap> rows;
             for (int i = 0; i < 3; ++i)
                 rows.append({{QStringLiteral("ProjectTablesId"), id}, {QStringLiteral("SortOrder"), i + 1},
                              {QStringLiteral("MinValue"), i * 10}, {QStringLiteral("MaxValue"), i * 10 + 10},
                              {QStringLiteral("Color"), 255 * i}});
             SeedRows(database, QStringLiteral("t") + kind, rows);
         }
         t.settings->ProjectFolder = folder;
         t.editor = t.curvesEditor();
     },
     [](CancelEveryStep &t) {
         // "There are no Color tables in the Editor. Would you like to add one?"
         t.messages->Answers << TMessageAnswer{mrYes};
         t.onDialog([](QWidget *modal) {
             auto *dialog = qobject_cast<TdlgColorImport *>(modal);
             ASSERT_NE(dialog, nullptr);
             dialog->btnOk->click();
         });
         t.editor->NamedAction(QStringLiteral("miDnColorTbl"))->trigger();
     }},
    {"Project database read",
     [](CancelEveryStep &t) {
         const TProjectLayout layout;
         const QString folder = QDir(t.project).filePath(layout.Name);
         if (!QFileInfo::exists(ProjectDatabaseFile(folder, layout))) {
             MakeTerrafoldProject(t.project, layout);
             SeedBoreholeOne(ProjectDatabaseFile(folder, layout), layout);
         }
         t.window->SetProjectFolder(folder);
     },
     [](CancelEveryStep &t) {
         QTreeWidgetItem *bh1 = t.window->BHSection->child(0);
         ASSERT_NE(bh1, nullptr);
         t.window->ProjectTree->clearSelection();
         bh1->setSelected(true);
         emit t.window->ProjectTree->itemDoubleClicked(bh1, 0);
     },
     1, false, false, true},
    {"Project database write",
     [](CancelEveryStep &t) {
         const TProjectLayout layout;
         const QString folder = QDir(t.project).filePath(QStringLiteral("Written"));
         QDir(folder).removeRecursively();
         TProjectLayout written = layout;
         written.Name = QStringLiteral("Written");
         MakeTerrafoldProject(t.project, written);
         t.database = ProjectDatabaseFile(folder, written);
         SeedBoreholeOne(t.database, written);
         t.settings->ProjectFolder = folder;
         t.editor = t.editorOf(t.dataFile);
         t.editor->SetDataSource(QDir(folder).filePath(QStringLiteral("BH-101.ldat8")));
     },
     [](CancelEveryStep &t) {
         const ScopedScriptedTransfer transfer;
         t.editor->Commands.value(QStringLiteral("cmdSaveToDb"))->trigger();
     },
     1, false, true},
    {"Previous-version file",
     [](CancelEveryStep &t) {
         WriteBytes(t.path(QStringLiteral("old.dat")), ReadBytes(FixturePath(QStringLiteral("dat/every_command.dat"))));
     },
     [](CancelEveryStep &t) { t.window->OpenAnyFile(t.path(QStringLiteral("old.dat"))); }},
    {"Opening a data file",
     [](CancelEveryStep &t) { t.copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("other.ldat8")); },
     [](CancelEveryStep &t) { t.window->OpenAnyFile(t.path(QStringLiteral("other.ldat8"))); }},
    {"Saving a data file",
     [](CancelEveryStep &t) {
         const QString file = t.copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("saved.ldat8"));
         t.editor = t.editorOf(file);
         t.editor->Model().EditHeaderField(hfEasting, 1234.5);
         t.watched << file;
     },
     [](CancelEveryStep &t) { t.editor->Commands.value(QStringLiteral("cmdFileSave"))->trigger(); }},
    {"Compiling",
     [](CancelEveryStep &t) { t.editor = t.editorOf(t.path(QStringLiteral("BH-101.ldat8"))); },
     [](CancelEveryStep &t) {
         t.onDialog(CancelEveryStep::processLogSettings);
         t.editor->Commands.value(QStringLiteral("cmdCompileLog"))->trigger();
     },
     3, false, true},
    {"PDF export",
     [](CancelEveryStep &t) {
         t.compileSample();
         WriteBytes(t.path(QStringLiteral("log.pdf")), "%PDF-1.4 the earlier export");
         t.watched << t.path(QStringLiteral("log.pdf"));
     },
     [](CancelEveryStep &t) {
         const QString pdf = t.path(QStringLiteral("log.pdf"));
         t.onDialog(PdfExportDrive(pdf));
         t.viewer->alPDF->trigger();
     }},
    {"HTML export",
     [](CancelEveryStep &t) {
         t.compileSample();
         WriteBytes(t.path(QStringLiteral("log.html")), "<p>the earlier export</p>");
         t.watched << t.path(QStringLiteral("log.html"));
     },
     [](CancelEveryStep &t) {
         const QString html = t.path(QStringLiteral("log.html"));
         t.onDialog(HtmlExportDrive(html));
         t.viewer->alHTML->trigger();
     }},
    {"PNG export",
     [](CancelEveryStep &t) {
         t.compileSample();
         for (const char *name : {"log1.png", "log2.png"}) {
             WriteBytes(t.path(QString::fromLatin1(name)), "the earlier export");
             t.watched << t.path(QString::fromLatin1(name));
         }
     },
     [](CancelEveryStep &t) {
         const QString png = t.path(QStringLiteral("log.png"));
         t.onDialog([png](QWidget *modal) {
             auto *form = qobject_cast<TRasterOptionsFrm *>(modal);
             ASSERT_NE(form, nullptr);
             form->AllPagesRb->setChecked(true);
             form->AllRootFilenameEd->SetFilename(png);
             form->DpiEd->setValue(20);
             form->DisplayCb->setChecked(false);
             form->accept();
         });
         t.viewer->alPNG->trigger();
     },
     1, true},
    {"Printing",
     [](CancelEveryStep &t) {
         t.compileSample();
         QFile::remove(t.printer->FileName);
         t.watched << t.printer->FileName;
     },
     [](CancelEveryStep &t) { t.viewer->alPrint_->trigger(); }},
    {"LAS export",
     [](CancelEveryStep &t) {
         t.editor = t.curvesEditor();
         WriteBytes(t.path(QStringLiteral("out.las")), "the earlier export");
         t.watched << t.path(QStringLiteral("out.las"));
     },
     [](CancelEveryStep &t) {
         const QString las = t.path(QStringLiteral("out.las"));
         t.messages->Answers << TMessageAnswer{mrYes};
         t.onDialog(LasExportDrive(las));
         t.editor->NamedAction(QStringLiteral("miLASExport"))->trigger();
     }},
    {"Excel export",
     [](CancelEveryStep &t) {
         t.editor = t.curvesEditor();
         WriteBytes(t.path(QStringLiteral("out.xlsx")), "the earlier export");
         t.watched << t.path(QStringLiteral("out.xlsx"));
     },
     [](CancelEveryStep &t) {
         t.messages->FileAnswers << TFileDialogAnswer{true, t.path(QStringLiteral("out.xlsx"))};
         t.onDialog([](QWidget *modal) {
             auto *form = qobject_cast<TExcelExportFrm *>(modal);
             ASSERT_NE(form, nullptr);
             form->OKBtn->click();
         });
         t.editor->NamedAction(QStringLiteral("miExcelExport"))->trigger();
     }},
    {"Batch",
     [](CancelEveryStep &t) {
         for (const char *name : {"BH-101.btc8", "sample-log.ldfx8"})
             t.copySample(QString::fromLatin1(name));
         t.copySample(QStringLiteral("BH-101.ldat8"));
         for (const char *name : {"BH-101.WRT8", "BH-101.pdf"}) {
             WriteBytes(t.path(QString::fromLatin1(name)), "the earlier output");
             t.watched << t.path(QString::fromLatin1(name));
         }
     },
     [](CancelEveryStep &t) {
         TBtc8List list;
         ASSERT_TRUE(list.LoadFromFile(t.path(QStringLiteral("BH-101.btc8"))));
         t.onDialog([](QWidget *modal) {
             auto *form = qobject_cast<TBatchFrm *>(modal);
             ASSERT_NE(form, nullptr);
             QTest::mouseClick(form->OKBtn, Qt::LeftButton);
             form->Modified = false;
         });
         ShowBatchCompile(list);
     },
     1, true},
};

class CancelEveryStepOf : public CancelEveryStep, public ::testing::WithParamInterface<int> {};

TEST_P(CancelEveryStepOf, KeepsTheDataWholeAndSaysSo) { check(kJobs[GetParam()]); }

// A job's name as a test's.
std::string JobTestName(const ::testing::TestParamInfo<int> &info)
{
    QString name = QString::fromLatin1(kJobs[info.param].Name);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Jobs, CancelEveryStepOf, ::testing::Range(0, int(std::size(kJobs))), JobTestName);

// ---- Requests of other sources while a job runs ----------------------------------

// Opens nothing and records, for each file opened with its program, whether a
// job ran then.
class TShellSpy final : public IShellService {
public:
    TShellResult Execute(const QString &verb, const QString &target) override
    {
        InJob << qMakePair(target, JobRunning());
        return fRecorder.Execute(verb, target);
    }
    bool AssociatedProgram(const QString &extension, QString &program, QString &errorText) override
    {
        return fRecorder.AssociatedProgram(extension, program, errorText);
    }
    bool HasAssociation(const QString &extension) override { return fRecorder.HasAssociation(extension); }
    TShellResult StartProcess(const QString &program, const QStringList &arguments, const QString &folder,
                              bool wait) override
    {
        return fRecorder.StartProcess(program, arguments, folder, wait);
    }
    TShellResult StartElevated(const QString &program, const QStringList &arguments) override
    {
        return fRecorder.StartElevated(program, arguments);
    }
    bool IsInternetConnected() override { return false; }
    QString LogonName() override { return fRecorder.LogonName(); }
    QString MachineName() override { return fRecorder.MachineName(); }
    // Whether a job ran when the files were opened, of those opened.
    QList<bool> InJobFor(const QString &target) const
    {
        QList<bool> out;
        for (const auto &[file, inJob] : InJob)
            if (file == target)
                out << inJob;
        return out;
    }
    QList<QPair<QString, bool>> InJob;

private:
    TShellRecorder fRecorder;
};

// The status window on screen as the program shows it (modal while a job
// runs), its steps counted as TCancelAtStep counts them.
class TCountedForm final : public IZaruroView {
public:
    TCountedForm(TZaruro &window, std::unique_ptr<TCancelAtStep> steps)
        : fForm(StatusWindowViewFactory()(window)), fSteps(std::move(steps))
    {
    }
    void Sync() override
    {
        fForm->Sync();
        fSteps->Sync();
    }

private:
    std::unique_ptr<IZaruroView> fForm;
    std::unique_ptr<TCancelAtStep> fSteps;
};

// The dialogs open besides the status window.
QList<QDialog *> OpenDialogs()
{
    QList<QDialog *> dialogs;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (dialog && dialog->isVisible() && dialog->objectName() != QLatin1String("StatusWindow"))
            dialogs << dialog;
    }
    return dialogs;
}

// What the user's own controls may send into a job's event run: text typed,
// pasted and completed into every file box of the dialogs open, a click on
// their Next and a key press in their grids. The file boxes change whatever
// holds the window back; they end naming the file they named before, by way
// of a copy of it; a box on a page not shown counts too. The clicks and keys
// come as the window system brings them.
void SendToTheDialogsControls(const QString &folder)
{
    for (QDialog *dialog : OpenDialogs()) {
        for (TDNFileEdit *box : dialog->findChildren<TDNFileEdit *>()) {
            const QString named = box->Filename();
            if (!box->AllowTyping() || !QFileInfo(named).isFile())
                continue;
            const QString copy = QDir(folder).filePath(QStringLiteral("typed-") + QFileInfo(named).fileName());
            if (!QFileInfo::exists(copy))
                QFile::copy(named, copy);
            box->Edit->selectAll();
            QTest::keyClicks(box->Edit, copy);
            // Pasted without the extension the box adds, then completed as the
            // user leaves the box.
            const QString ext = WithDefaultExtension(QStringLiteral("x"), box->DefaultExt()).mid(1);
            const bool completes = !box->DefaultExt().isEmpty() && named.endsWith(ext, Qt::CaseInsensitive);
            QGuiApplication::clipboard()->setText(completes ? named.chopped(ext.size()) : named);
            box->Edit->selectAll();
            QTest::keyClick(box->Edit, Qt::Key_V, Qt::ControlModifier);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box->Edit, &out);
        }
        QWindow *window = dialog->windowHandle();
        if (!window)
            continue;
        for (QAbstractButton *next : dialog->findChildren<QAbstractButton *>(QStringLiteral("btnNext")))
            if (next->isVisible())
                QTest::mouseClick(window, Qt::LeftButton, {}, next->mapTo(dialog, next->rect().center()));
        for (QTableView *grid : dialog->findChildren<QTableView *>()) {
            if (!grid->isVisible())
                continue;
            grid->setFocus();
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Space})
                QTest::keyClick(window, key);
        }
    }
}

// Each long job run while the requests that are not the user's arrive in one
// of its event runs at a sample of its steps, in this order: a file handed over
// by a later start (through a real single-instance guard of the test's own
// name), a finished download's hand-over, the project tree's refresh, a folder
// monitor's records (a queued call from its thread) and a second later start's
// file; and what the user's own controls send (SendToTheDialogsControls), in
// every event run while the job has a dialog open. The job's result is that of
// a run without them, nothing begins a job inside the running one, and each
// request is carried out exactly once, with no job running, the two files in
// the order they came.
class RequestsWhileAJobRuns : public CancelEveryStep, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        CancelEveryStep::SetUp();
        auto steps = std::make_unique<TCancelAtStep>(*StatusWindow(), *messages);
        cancel = steps.get();
        StatusWindow()->SetView(std::make_unique<TCountedForm>(*StatusWindow(), std::move(steps)));
        // Only the test's own monitor and refreshes reach the tree.
        window->SetMonitorFolder(false);
        ASSERT_TRUE(watchedFolder.isValid());
        monitor.SetPath(watchedFolder.path());
        monitor.OnCreated = [this](TDirMon *, const QString &name) {
            if (name == QLatin1String("posted.txt"))
                postedInJob << JobRunning();
        };
        monitor.SetActive(true);
        guardName = QStringLiteral("welmora-requests-%1").arg(QCoreApplication::applicationPid());
        guard = std::make_unique<TInstanceGuard>(guardName);
        ASSERT_FALSE(guard->CheckPreviousInstance({}));
        ASSERT_TRUE(guard->IsListening());
        ConnectLaterStarts(*guard, *window);
        SetShellService(&shell);
    }
    void TearDown() override
    {
        cancel->OnSync = nullptr;
        SetShellService(nullptr);
        guard.reset();
        monitor.SetActive(false);
        CancelEveryStep::TearDown();
    }
    // Lets the held requests run, and what they open, until nothing is left.
    void drain()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The editor pages showing file, each with whether a job ran when it was made.
    int pagesOf(const QString &file) const
    {
        int n = 0;
        for (TPageForm *page : window->FindAllForms(TPage::pEditor))
            n += static_cast<TDataEditorFrm *>(page)->DataSource() == file ? 1 : 0;
        return n;
    }
    // The job's own result: what the requests open is left out.
    static QMap<QString, QByteArray> ownResult(QMap<QString, QByteArray> state)
    {
        state.removeIf([](const QMap<QString, QByteArray>::iterator it) { return it.key().contains(QLatin1String("handed")); });
        return state;
    }
    void deliver()
    {
        TInstanceGuard first(guardName);
        EXPECT_TRUE(first.CheckPreviousInstance({handedA}));
        window->Grabber()->OnHandOver(downloaded);
        window->FileCreated(nullptr, QStringLiteral("refreshed.ldat8"));
        monitor.PostBatch({TDirMonRecord{TDirMonRecord::Created, 0, QStringLiteral("posted.txt"), false}});
        TInstanceGuard second(guardName);
        EXPECT_TRUE(second.CheckPreviousInstance({handedB}));
    }

    void requestsCheck(const TJob &job)
    {
        SCOPED_TRACE(job.Name);
        handedA = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("handedA.ldat8"));
        handedB = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("handedB.ldat8"));
        downloaded = path(QStringLiteral("downloaded.txt"));
        WriteBytes(downloaded, "a finished download");
        prepared.clear();
        // The tree's refreshes made while a job ran, as the window saw them
        // (what the job refreshes itself, every run alike), and in all.
        int inJob = 0;
        int lastCount = 0;
        bool lastInJob = false;
        cancel->OnSync = [&] {
            const bool nowInJob = StatusWindow()->InOperation();
            const int count = window->TreeRefreshCount();
            if (nowInJob && lastInJob && count > lastCount)
                ++inJob;
            lastInJob = nowInJob;
            lastCount = count;
        };
        int start = window->TreeRefreshCount();
        bool dialogs = false;
        cancel->AtStep = [&](int) { dialogs = dialogs || (StatusWindow()->InOperation() && !OpenDialogs().isEmpty()); };
        const QMap<QString, QByteArray> reference = ownResult(run(job, 0));
        cancel->AtStep = nullptr;
        const int steps = cancel->Steps;
        closePages();
        drain();
        const int refreshesInJob = inJob;
        const int refreshesOfTheRun = window->TreeRefreshCount() - start;
        ASSERT_GT(steps, 0);
        for (const int at : QList<int>{1, (steps + 1) / 2, steps}) {
            const std::string where = std::string(job.Name) + ", requests at step " + std::to_string(at);
            shell.InJob.clear();
            postedInJob.clear();
            inJob = 0;
            start = window->TreeRefreshCount();
            bool delivered = false;
            int controlsSent = 0;
            // In an event run at the first step from `at` on that the job shows
            // (the steps of what Prepare opens are no part of it).
            cancel->AtStep = [&](int step) {
                if (!StatusWindow()->InOperation())
                    return;
                const bool requests = step >= at && !delivered;
                const bool controls = !OpenDialogs().isEmpty();
                if (!requests && !controls)
                    return;
                const TJobEventRun eventRun;
                if (requests) {
                    delivered = true;
                    deliver();
                }
                if (controls) {
                    ++controlsSent;
                    SendToTheDialogsControls(project);
                }
                QCoreApplication::processEvents();
            };
            const QMap<QString, QByteArray> got = ownResult(run(job, 0));
            cancel->AtStep = nullptr;
            ASSERT_TRUE(delivered) << where;
            EXPECT_TRUE(!dialogs || controlsSent > 0) << where << ": the dialogs' controls";
            EXPECT_TRUE(got == reference) << where << ": the job's result changed";
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return pagesOf(handedA) > 0 && pagesOf(handedB) > 0 && !shell.InJobFor(downloaded).isEmpty()
                           && window->TreeRefreshCount() - start > refreshesOfTheRun && !postedInJob.isEmpty();
                },
                60000))
                << where << ": not every request was carried out";
            drain();
            EXPECT_EQ(pagesOf(handedA), 1) << where;
            EXPECT_EQ(pagesOf(handedB), 1) << where;
            const QList<TPageForm *> order = window->FormOrder();
            const auto indexOf = [&](const QString &file) {
                for (int i = 0; i < order.size(); ++i)
                    if (auto *page = dynamic_cast<TDataEditorFrm *>(order[i]); page && page->DataSource() == file)
                        return i;
                return -1;
            };
            EXPECT_LT(indexOf(handedB), indexOf(handedA)) << where << ": the later start's files out of order";
            EXPECT_EQ(shell.InJobFor(downloaded), QList<bool>{false}) << where << ": the download's hand-over";
            EXPECT_EQ(postedInJob, QList<bool>{false}) << where << ": the folder monitor's records";
            EXPECT_EQ(inJob, refreshesInJob) << where << ": the tree was refreshed inside the job";
            EXPECT_EQ(HeldRequestCount(), 0) << where;
            closePages();
            drain();
            EXPECT_EQ(window->TreeRefreshCount() - start, refreshesOfTheRun + 1) << where << ": the tree's refresh";

        }
    }

    QTemporaryDir watchedFolder;
    TDirMon monitor;
    QString guardName;
    std::unique_ptr<TInstanceGuard> guard;
    TShellSpy shell;
    QString handedA, handedB, downloaded;
    QList<bool> postedInJob;
};

TEST_P(RequestsWhileAJobRuns, WaitForItsEndAndLeaveItsResultAlone) { requestsCheck(kJobs[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Jobs, RequestsWhileAJobRuns, ::testing::Range(0, int(std::size(kJobs))), JobTestName);

// Forwards every box to the test's scripted answers; the first question box
// (Show) lets AtBox run while it is up, as the requests would in its loop.
class TBoxWithRequests final : public IMessageService {
public:
    TBoxWithRequests(TScriptedMessages &inner, std::function<void()> atBox) : fInner(inner), fAtBox(std::move(atBox)) {}
    TMessageAnswer Show(const TMessageRequest &request) override
    {
        if (const std::function<void()> atBox = std::exchange(fAtBox, nullptr))
            atBox();
        return fInner.Show(request);
    }
    int ShowMessageWindow(const TStatusWindowMessage &message) override { return fInner.ShowMessageWindow(message); }
    TFileDialogAnswer ShowFileDialog(const TFileDialogRequest &request) override { return fInner.ShowFileDialog(request); }
    TInputBoxAnswer ShowInputBox(const TInputBoxRequest &request) override { return fInner.ShowInputBox(request); }

private:
    TScriptedMessages &fInner;
    std::function<void()> fAtBox;
};

// Commands that ask the user before or while they work, each run as the user
// gives it (a command scope, as the program's delivery of a key or a click
// opens one) and answered as the user answers.
const TJob kAskingCommands[] = {
    {"File Open of a file open in another page",
     [](CancelEveryStep &t) { t.editor = t.editorOf(t.path(QStringLiteral("BH-101.ldat8"))); },
     [](CancelEveryStep &t) {
         // "This data file [BH-101.ldat8] is already open. Do you want to continue?"
         t.messages->FileAnswers << TFileDialogAnswer{true, t.path(QStringLiteral("BH-101.ldat8"))};
         t.messages->Answers << TMessageAnswer{mrYes};
         t.editor->Commands.value(QStringLiteral("cmdFileOpen"))->trigger();
     }},
    {"Opening a file open in another page, refused",
     [](CancelEveryStep &t) { t.editor = t.editorOf(t.path(QStringLiteral("BH-101.ldat8"))); },
     [](CancelEveryStep &t) {
         t.messages->Answers << TMessageAnswer{mrNo};
         t.window->OpenAnyFile(t.path(QStringLiteral("BH-101.ldat8")));
     }},
    {"Closing a changed page, not saved",
     [](CancelEveryStep &t) {
         t.editor = t.editorOf(t.path(QStringLiteral("BH-101.ldat8")));
         t.editorOf(QString());
     },
     [](CancelEveryStep &t) {
         t.editor->SetModified(true);
         t.messages->Answers << TMessageAnswer{mrNo};
         t.editor->close();
     }},
    {"Leaving the AGS wizard without importing",
     [](CancelEveryStep &t) { t.editor = t.curvesEditor(); },
     [](CancelEveryStep &t) {
         // "You have not clicked on "Import" on the Summary page. ..."
         t.messages->Answers << TMessageAnswer{mrYes};
         t.onDialog([](QWidget *modal) {
             auto *wizard = dynamic_cast<TdlgImportAGS *>(modal);
             ASSERT_NE(wizard, nullptr);
             wizard->edtFilename->SetText(FixturePath(QStringLiteral("ags/ags4_import.ags")));
             wizard->edtFilenameDialogExecute();
             wizard->pcWizard->setCurrentIndex(wizard->pcWizard->count() - 1);
             wizard->reject();
         });
         t.editor->NamedAction(QStringLiteral("miAGSImport"))->trigger();
     }},
};

const TJob *jobNamed(const char *name)
{
    for (const TJob &job : kJobs)
        if (std::string_view(job.Name) == name)
            return &job;
    return nullptr;
}

// The commands above and the jobs that ask first: the colour table import's
// question, the LAS export's question before it replaces a file.
QList<const TJob *> askingCommands()
{
    QList<const TJob *> list;
    for (const TJob &job : kAskingCommands)
        list << &job;
    for (const char *name : {"Colour table import", "LAS export"})
        list << jobNamed(name);
    return list;
}

// Each command that asks the user, with the requests that are not the user's
// (those of RequestsWhileAJobRuns) coming while its first question is up: none
// runs while the box is up nor before the command has returned, the program
// lives and the command ends as it does without them, and each request is
// carried out once after it, the later start's files in the order they came.
class RequestsWhileACommandAsks : public RequestsWhileAJobRuns {
protected:
    void asksCheck(const TJob &asked)
    {
        SCOPED_TRACE(asked.Name);
        handedA = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("handedA.ldat8"));
        handedB = copySample(QStringLiteral("BH-101.ldat8"), QStringLiteral("handedB.ldat8"));
        downloaded = path(QStringLiteral("downloaded.txt"));
        WriteBytes(downloaded, "a finished download");
        prepared.clear();
        // Nothing of the requests ran by then.
        const auto noneRan = [&] {
            return pagesOf(handedA) == 0 && pagesOf(handedB) == 0 && shell.InJob.isEmpty() && postedInJob.isEmpty();
        };
        bool heldAtEnd = false;
        TJob job = asked;
        job.Run = [&, run = asked.Run](CancelEveryStep &t) {
            const TCommandScope command;
            run(t);
            heldAtEnd = noneRan();
        };
        const QMap<QString, QByteArray> reference = ownResult(run(job, 0));
        closePages();
        drain();
        shell.InJob.clear();
        postedInJob.clear();
        const int start = window->TreeRefreshCount();
        bool delivered = false;
        bool heldAtBox = false;
        const std::shared_ptr<IMessageService> saved = SetMessageService(std::make_shared<TBoxWithRequests>(*messages, [&] {
            delivered = true;
            deliver();
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            heldAtBox = noneRan();
        }));
        const QMap<QString, QByteArray> got = ownResult(run(job, 0));
        SetMessageService(saved);
        ASSERT_TRUE(delivered) << "no question was asked";
        EXPECT_TRUE(heldAtBox) << "a request ran while the box was up";
        EXPECT_TRUE(heldAtEnd) << "a request ran inside the command";
        EXPECT_TRUE(got == reference) << "the command's result changed";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return pagesOf(handedA) > 0 && pagesOf(handedB) > 0 && !shell.InJobFor(downloaded).isEmpty()
                       && window->TreeRefreshCount() > start && !postedInJob.isEmpty();
            },
            60000))
            << "not every request was carried out";
        drain();
        EXPECT_EQ(pagesOf(handedA), 1);
        EXPECT_EQ(pagesOf(handedB), 1);
        const QList<TPageForm *> order = window->FormOrder();
        const auto indexOf = [&](const QString &file) {
            for (int i = 0; i < order.size(); ++i)
                if (auto *page = dynamic_cast<TDataEditorFrm *>(order[i]); page && page->DataSource() == file)
                    return i;
            return -1;
        };
        EXPECT_LT(indexOf(handedB), indexOf(handedA)) << "the later start's files out of order";
        EXPECT_EQ(shell.InJobFor(downloaded), QList<bool>{false}) << "the download's hand-over";
        EXPECT_EQ(postedInJob, QList<bool>{false}) << "the folder monitor's records";
        EXPECT_EQ(HeldRequestCount(), 0);
        closePages();
        drain();
    }
};

TEST_P(RequestsWhileACommandAsks, WaitForItsEndAndLeaveItsResultAlone) { asksCheck(*askingCommands().at(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Commands, RequestsWhileACommandAsks, ::testing::Range(0, int(askingCommands().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             QString name = QString::fromLatin1(askingCommands().at(info.param)->Name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

} // namespace
} // namespace wm::test
