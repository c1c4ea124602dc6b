// "Create a Pattern Index": its modes, the refused counts and the missing printer,
// with the dialog staying open.
#include "resources/ui/pat_index_form.h"

#include "pattern_dialogs_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace wm {
namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class PatIndexForm : public test::TPatternDialogTest {};

TEST_F(PatIndexForm, ModesSetTheirCaptionsAndCounts)
{
    TPatIndexFrm patterns;
    // PrepareMode is called by hand because the form is not opened through ShowIndexSheet here.
    // SymbolIndex has to be set before it, since it decides the captions and the count per row, 10
    // for patterns and 20 for symbols.
    patterns.PrepareMode();
    EXPECT_EQ(patterns.windowTitle(), QStringLiteral("Create a Pattern Index"));
    EXPECT_EQ(patterns.PatsPerRow->value(), 10);
    EXPECT_TRUE(patterns.SkipEmptyCb->isChecked());
    EXPECT_EQ(patterns.OkBtn->text(), QStringLiteral("Print"));
    TPatIndexFrm symbols;
    symbols.SymbolIndex = true;
    symbols.PrepareMode();
    EXPECT_EQ(symbols.windowTitle(), QStringLiteral("Create a Symbol Index"));
    EXPECT_EQ(symbols.PerRowLbl->text(), QStringLiteral("Symbols per Row"));
    EXPECT_EQ(symbols.SkipEmptyCb->text(), QStringLiteral("Skip Empty Symbols ( recommended)"));
    EXPECT_EQ(symbols.PatsPerRow->value(), 20);
}

TEST_F(PatIndexForm, NoPrinterAndAZeroCountLeaveTheDialogOpen)
{
    const QString pdf = dir.filePath(QStringLiteral("index.pdf"));
    // The test keeps its own share of the printer, so the counters can still be read after the
    // dialog has closed.
    auto printer = std::make_shared<TPdfFilePrinter>(pdf);
    bool stayedOpen = false;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *form = qobject_cast<TPatIndexFrm *>(dialog);
            ASSERT_NE(form, nullptr);
            test::SaveScreenshot(form, QStringLiteral("pattern-index-dialog"));
            // No printer: message 1108.
            form->OkBtn->click();
            // A failed ASSERT leaves only this callback, not the test. stayedOpen is set just
            // before the last click, so it also shows that the callback got that far.
            ASSERT_EQ(messages->Windows.size(), 1);
            EXPECT_EQ(messages->Windows[0].Number, 1108);
            EXPECT_TRUE(form->isVisible());
            // A printer, but 0 per row: refused with a warning.
            SetPrinterService(printer);
            Type(form, "PatsPerRow", QStringLiteral("0"));
            form->OkBtn->click();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(printer->Jobs, 0);
            ASSERT_EQ(messages->Seen.size(), 1);
            EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);
            // Printer setup goes to the printer service.
            form->PrintSetupBtn->click();
            EXPECT_EQ(printer->Setups, 1);
            // A usable count prints and closes the dialog.
            Type(form, "PatsPerRow", QStringLiteral("8"));
            stayedOpen = true;
            form->OkBtn->click();
        });
    // Runs the callback armed above while its dialog is open, and returns after the last OK.
    ShowIndexSheet(GetPatternFileName(), false);
    EXPECT_TRUE(stayedOpen);
    // OK was clicked three times, but the first two were refused, so just one job is counted.
    EXPECT_EQ(printer->Jobs, 1);
    EXPECT_EQ(printer->Titles, QStringList{QStringLiteral("Welmora Pattern Index")});
}

} // namespace
} // namespace wm
