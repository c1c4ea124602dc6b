// A file's name typed key by key into the file box of an import wizard, as a
// user types it, with the status window on screen: the box names the file
// before the extension is typed (the box adds its default extension), which
// reads it; the read's window takes the focus from the box, which must neither
// complete the name nor start a second read from inside the first. Typing on to
// the extension names the same file: nothing is read again.
#include "dataeditor/ui/data_editor_frm.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "exchange/text/ui/dlg_import.h"
#include "foundation/logger_inf.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/zaruro.h"
#include "editor_window_test.h"
#include "form_with_event_runs.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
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

// One wizard with a file box that reads the file it names.
struct TTypedBox {
    const char *Name;
    const char *File;
    std::function<void(const QString &)> Write;
    // The wizard, shown, and its file box.
    std::function<std::unique_ptr<QDialog>(TDataEditorFrm &, TDNFileEdit *&)> Open;
};

const TTypedBox kBoxes[] = {
    {"LAS", "big.las", [](const QString &file) { test::WriteBytes(file, lasOfRows(20000)); },
     [](TDataEditorFrm &page, TDNFileEdit *&box) {
         auto wizard = std::make_unique<TLASWrImport3Dlg>();
         wizard->TheList = page.Model().WrData.get();
         box = wizard->edFile;
         return std::unique_ptr<QDialog>(std::move(wizard));
     }},
    {"Workbook", "rows.xlsx",
     [](const QString &file) {
         test::WriteBytes(file, test::ReadBytes(test::FixturePath(QStringLiteral("import/workbook.xlsx"))));
     },
     [](TDataEditorFrm &page, TDNFileEdit *&box) {
         auto dialog = std::make_unique<TdlgImport>(&page);
         dialog->SetReader(QStringLiteral("excel"));
         box = dialog->edtFilename;
         return std::unique_ptr<QDialog>(std::move(dialog));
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
    ILogger *savedLogger = nullptr;

private:
    int fGeneration = -1;
    qsizetype fLines = 0;
};

TEST_P(TypedFileName, ReadsTheFileOnceAndNeverInsideItsOwnRead)
{
    const TTypedBox &c = kBoxes[GetParam()];
    const QString file = dir.filePath(QLatin1String(c.File));
    c.Write(file);
    TDataEditorFrm *page = newPage();
    TDNFileEdit *box = nullptr;
    std::unique_ptr<QDialog> wizard = c.Open(*page, box);
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    box->Edit->setFocus();

    const QString name = file.left(file.lastIndexOf(QLatin1Char('.')));
    QTest::keyClicks(box->Edit, name);
    EXPECT_EQ(readsOf(QLatin1String(c.File)), 1) << "the name without its extension names the file";
    EXPECT_EQ(box->Edit->text().toStdString(), name.toStdString()) << "the read's window took the focus: the user did not leave the box";
    EXPECT_TRUE(messages->Seen.isEmpty() && messages->Windows.isEmpty()) << "no error";

    QTest::keyClicks(box->Edit, file.mid(name.size()));
    EXPECT_EQ(box->Filename().toStdString(), file.toStdString());
    EXPECT_EQ(readsOf(QLatin1String(c.File)), 1) << "the same file again";
    EXPECT_TRUE(messages->Seen.isEmpty() && messages->Windows.isEmpty());
    EXPECT_FALSE(StatusWindow()->Visible());
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedFileName, ::testing::Range(0, int(std::size(kBoxes))),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(kBoxes[info.param].Name); });

} // namespace
} // namespace wm
