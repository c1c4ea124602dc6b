// A file's name typed key by key into the file box of an import wizard, as a
// user types it, with the status window on screen and a file beside it whose
// name the typed text passes on its way (run1.las on the way to run12.las): the
// box reads nothing while the user types, every key reaches the box, and the
// file named is read once the user confirms it. And the table reads' Cancel:
// pressed after the reader's first log line, it ends the read.
#include "dataeditor/ui/data_editor_frm.h"
#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "exchange/text/ui/dlg_import.h"
#include "foundation/dna.h"
#include "foundation/logger_inf.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/zaruro_frm.h"
#include "foundation/zaruro.h"
#include "editor_window_test.h"
#include "form_with_event_runs.h"
#include "test_support.h"
#include "../exchange/dbf_test_support.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wm {
namespace {

QByteArray lasOfRows(int rows)
{
    QByteArray text("~VERSION INFORMATION\n VERS. 2.0 : CWLS\n WRAP. NO : ONE LINE\n~WELL INFORMATION\n"
                    " STRT.M 1200.0 : START DEPTH\n STOP.M ");
    text += QByteArray::number(1200 + 0.5 * (rows - 1)) + " : STOP DEPTH\n STEP.M 0.5 : STEP\n NULL. -999.25 : NULL\n"
            " WELL. BH-7 : WELL\n~CURVE INFORMATION\n DEPT.M : DEPTH\n GR .GAPI : GAMMA RAY\n~A\n";
    for (int r = 0; r < rows; ++r)
        text += QByteArray::number(1200 + 0.5 * r) + ' ' + QByteArray::number(10 + r % 90) + '\n';
    return text;
}

QByteArray csvOfRows(int rows)
{
    QByteArray text("Depth,Value\n");
    for (int r = 0; r < rows; ++r)
        text += QByteArray::number(200 + r) + ',' + QByteArray::number(r * 0.5) + '\n';
    return text;
}

// One wizard with a file box that reads the file it names, and a file beside
// that file whose name the typed path passes on its way.
struct TTypedBox {
    const char *Name;
    const char *File;
    const char *Beside;
    std::function<void(const QString &)> Write;
    // The wizard, shown, and its file box.
    std::function<std::unique_ptr<QDialog>(TDataEditorFrm &, TDNFileEdit *&)> Open;
};

std::unique_ptr<QDialog> tableImport(TDataEditorFrm &page, TDNFileEdit *&box, const char *reader)
{
    auto dialog = std::make_unique<TdlgImport>(&page);
    dialog->SetReader(QLatin1String(reader));
    box = dialog->edtFilename;
    return dialog;
}

QByteArray dbfTable()
{
    test::DbfTables tables;
    return tables.Make() ? tables.Bytes(QStringLiteral("values")) : QByteArray();
}

const TTypedBox kBoxes[] = {
    {"LAS", "run12.las", "run1.las", [](const QString &file) { test::WriteBytes(file, lasOfRows(20000)); },
     [](TDataEditorFrm &page, TDNFileEdit *&box) {
         auto wizard = std::make_unique<TLASWrImport3Dlg>();
         wizard->TheList = page.Model().WrData.get();
         box = wizard->edFile;
         return std::unique_ptr<QDialog>(std::move(wizard));
     }},
    {"Workbook", "rows12.xlsx", "rows1.xlsx",
     [](const QString &file) {
         test::WriteBytes(file, test::ReadBytes(test::FixturePath(QStringLiteral("import/workbook.xlsx"))));
     },
     [](TDataEditorFrm &page, TDNFileEdit *&box) { return tableImport(page, box, "excel"); }},
    {"DBase", "t12.dbf", "t1.dbf", [](const QString &file) { test::WriteBytes(file, dbfTable()); },
     [](TDataEditorFrm &page, TDNFileEdit *&box) { return tableImport(page, box, "dbf"); }},
    // A text file beside a dBase table of its name: the text box never takes
    // the dBase table's extension.
    {"Text", "big.csv", "big.dbf", [](const QString &file) { test::WriteBytes(file, csvOfRows(2000)); },
     [](TDataEditorFrm &page, TDNFileEdit *&box) { return tableImport(page, box, "text"); }},
    {"AGS", "site12.ags", "site1.ags",
     [](const QString &file) {
         test::WriteBytes(file, test::ReadBytes(test::FixturePath(QStringLiteral("ags/ags4_import.ags"))));
     },
     [](TDataEditorFrm &, TDNFileEdit *&box) {
         DNA->PrgData = QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES);
         auto wizard = std::make_unique<TdlgImportAGS>();
         box = wizard->edtFilename;
         return std::unique_ptr<QDialog>(std::move(wizard));
     }},
};

class TypedFileName : public test::EditorWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        auto view = std::make_unique<test::TFormWithEventRuns>(*StatusWindow());
        // Each line the window adds, counted as it comes.
        view->OnSync = [this] {
            const TZaruro &window = *StatusWindow();
            if (window.MemoGeneration() != fGeneration) {
                fGeneration = window.MemoGeneration();
                fLines = 0;
            }
            for (qsizetype i = fLines; i < window.MemoLines().size(); ++i)
                Lines << window.MemoLines().at(i);
            fLines = window.MemoLines().size();
            if (AfterSync)
                AfterSync();
        };
        StatusWindow()->SetView(std::move(view));
        savedLogger = std::exchange(Logger, StatusWindow());
    }
    void TearDown() override
    {
        Logger = savedLogger;
        StatusWindow()->SetView(nullptr);
        EditorWindowTest::TearDown();
    }
    // The reads of file the window has said.
    int readsOf(const QString &file) const
    {
        return int(Lines.count(QStringLiteral("Reading \"%1\" ...").arg(file)));
    }

    QStringList Lines;
    // Runs whenever the window changes, after its new lines are counted.
    std::function<void()> AfterSync;
    ILogger *savedLogger = nullptr;

private:
    int fGeneration = -1;
    qsizetype fLines = 0;
};

TEST_P(TypedFileName, NothingIsReadWhileTheUserTypesAndTheNamedFileOnceConfirmed)
{
    const TTypedBox &c = kBoxes[GetParam()];
    const QString file = dir.filePath(QLatin1String(c.File));
    const QString beside = dir.filePath(QLatin1String(c.Beside));
    c.Write(file);
    c.Write(beside);
    ASSERT_GT(test::ReadBytes(file).size(), 0);
    TDataEditorFrm *page = newPage();
    TDNFileEdit *box = nullptr;
    std::unique_ptr<QDialog> wizard = c.Open(*page, box);
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    box->Edit->setFocus();

    QTest::keyClicks(box->Edit, file);
    EXPECT_TRUE(Lines.isEmpty()) << "read while typed: " << Lines.join('|').toStdString();
    EXPECT_EQ(box->Edit->text().toStdString(), file.toStdString()) << "every key reaches the box";

    QTest::keyClick(box->Edit, Qt::Key_Return);
    EXPECT_EQ(readsOf(QLatin1String(c.File)), 1) << Lines.join('|').toStdString();
    EXPECT_EQ(readsOf(QLatin1String(c.Beside)), 0);
    EXPECT_EQ(box->Filename().toStdString(), file.toStdString());
    QStringList said;
    for (const TMessageRequest &m : messages->Seen)
        said << m.Text;
    for (const TStatusWindowMessage &m : messages->Windows)
        said << m.MemoText.trimmed();
    EXPECT_TRUE(said.isEmpty()) << "no error: " << said.join('|').toStdString();
    EXPECT_FALSE(StatusWindow()->Visible());

    // Leaving the box names the same file: nothing is read again.
    box->Confirm();
    EXPECT_EQ(readsOf(QLatin1String(c.File)), 1);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedFileName, ::testing::Range(0, int(std::size(kBoxes))),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(kBoxes[info.param].Name); });

// The text import completes a typed name with the chosen kind's extension:
// "big" is the comma file once commas are chosen, never the dBase table.
TEST_F(TypedFileName, TheTextImportCompletesANameWithItsChosenKindsExtension)
{
    test::WriteBytes(dir.filePath(QStringLiteral("big.csv")), csvOfRows(20));
    test::WriteBytes(dir.filePath(QStringLiteral("big.dbf")), dbfTable());
    TDataEditorFrm *page = newPage();
    TdlgImport dialog(page);
    dialog.SetReader(QStringLiteral("text"));
    const QString typed = dir.filePath(QStringLiteral("big"));
    dialog.edtFilename->Edit->setText(typed);
    EXPECT_EQ(dialog.edtFilename->Filename(), typed + QStringLiteral(".tab")) << "tab files are chosen first";
    dialog.cbxDelimiter->setCurrentIndex(1);
    dialog.cbxDelimiterChange();
    EXPECT_EQ(dialog.edtFilename->Filename(), typed + QStringLiteral(".csv"));
    dialog.edtFilename->Confirm();
    EXPECT_EQ(readsOf(QStringLiteral("big.csv")), 1);
    EXPECT_EQ(readsOf(QStringLiteral("big.dbf")), 0);
    EXPECT_TRUE(messages->Seen.isEmpty() && messages->Windows.isEmpty());
}

// ---- The table reads' Cancel --------------------------------------------------

struct TTableRead {
    const char *Reader;
    const char *File;
    std::function<void(const QString &)> Write;
};

const TTableRead kTableReads[] = {
    {"dbf", "rows.dbf", [](const QString &file) { test::WriteBytes(file, dbfTable()); }},
    {"text", "rows.csv", [](const QString &file) { test::WriteBytes(file, csvOfRows(2000)); }},
};

class TableReadCancel : public TypedFileName {};

// The reader writes "Opening file: ..." into the job's log as its first line;
// the job's window keeps its Cancel, and the Cancel pressed then ends the read.
TEST_P(TableReadCancel, TheCancelPressedAfterTheFirstLogLineEndsTheRead)
{
    const TTableRead &c = kTableReads[GetParam()];
    const QString file = dir.filePath(QLatin1String(c.File));
    c.Write(file);
    ASSERT_GT(test::ReadBytes(file).size(), 0);
    TDataEditorFrm *page = newPage();
    TdlgImport dialog(page);
    dialog.SetReader(QLatin1String(c.Reader));
    dialog.show();

    bool pressed = false;
    QString buttonsAfterTheLine;
    AfterSync = [&] {
        if (pressed || !StatusWindow()->InOperation() || Lines.filter(QStringLiteral("Opening file")).isEmpty())
            return;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TZaruroForm *>(top);
            if (!form || !form->isVisible())
                continue;
            if (form->ContinueButton()->isVisible())
                buttonsAfterTheLine = QStringLiteral("Continue");
            if (form->CancelButton()->isVisible() && form->CancelButton()->isEnabled()) {
                pressed = true;
                form->CancelButton()->click();
            }
        }
    };
    dialog.edtFilename->SetFilename(file);
    AfterSync = nullptr;

    EXPECT_TRUE(pressed) << "the job's window had no Cancel after: " << Lines.join('|').toStdString();
    EXPECT_TRUE(buttonsAfterTheLine.isEmpty());
    QStringList said;
    for (const TStatusWindowMessage &m : messages->Windows)
        said << m.MemoText.trimmed();
    EXPECT_EQ(said, QStringList{QStringLiteral("Reading \"%1\" was cancelled; nothing of it was imported.").arg(QLatin1String(c.File))});
    EXPECT_FALSE(dialog.SourceLoaded()) << "nothing of the cancelled read is offered";
    EXPECT_FALSE(dialog.btnFinish->isEnabled());
    EXPECT_TRUE(dialog.edtFilename->NamePending()) << "Next reads the named file again";
}

INSTANTIATE_TEST_SUITE_P(Reads, TableReadCancel, ::testing::Range(0, int(std::size(kTableReads))),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(kTableReads[info.param].Reader); });

} // namespace
} // namespace wm
