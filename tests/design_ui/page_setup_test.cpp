// The page setup dialog driven with QtTest: units, the printer group, OK with its
// refusal of an empty page, and Cancel.
#include "design/ui/page_setup_dlg.h"
#include "design_dialogs_fixture.h"
#include "foundation/dna.h"

#include <QLabel>
#include <QPageSize>

namespace wm {
namespace {

// Each test checks the page setup dialog through its named controls, either inside the modal call
// ExecutePageSetup or, for the printer group, on a dialog that is built but not run. A handler
// given to DriveNextModal types and clicks while the modal call waits, and ExecutePageSetup then
// returns true for OK and writes the size back in thousandths of an inch. The unit is shared state
// in DNA->Inches, and the printer group shows the service set by SetPrinterService, so tests that
// depend on either set it before the dialog is made.
class PageSetupTest : public test::TDesignDialogTest {};

TEST_F(PageSetupTest, CentimetersShowTheSizeInCentimetresAndOkReturnsItInThousandths)
{
    int width = 8500, height = 11000;
    // The handler has to be in place before ExecutePageSetup is called, because that call does not
    // return until the dialog closes.
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Page Setup");
        EXPECT_EQ(TextOf(dialog, "PageWidthEd"), "8.5");
        EXPECT_EQ(TextOf(dialog, "PageHeightEd"), "11");
        Click(dialog, "CmRb");
        // 8.5 * 2.54 = 21.59, and 11 * 2.54 = 27.94 in the line below.
        EXPECT_EQ(TextOf(dialog, "PageWidthEd"), "21.59");
        EXPECT_EQ(TextOf(dialog, "PageHeightEd"), "27.94");
        test::SaveScreenshot(dialog, QStringLiteral("page-setup"));
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(ExecutePageSetup(width, height));
    // 21.59 / 2.54 gives 8.5 again, so a size shown in centimetres comes back without a rounding
    // loss.
    EXPECT_EQ(width, 8500);
    EXPECT_EQ(height, 11000);
    EXPECT_FALSE(DNA->Inches);
}

TEST_F(PageSetupTest, CancelChangesNeitherTheSizeNorTheUnits)
{
    int width = 8500, height = 11000;
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        Type(dialog, "PageWidthEd", "4");
        Click(dialog, "CmRb");
        Click(dialog, "CancelBtn");
    });
    EXPECT_FALSE(ExecutePageSetup(width, height));
    EXPECT_EQ(width, 8500);
    EXPECT_EQ(height, 11000);
    // CmRb was clicked before Cancel, so this shows that the click alone does not store the unit.
    EXPECT_TRUE(DNA->Inches);
}

TEST_F(PageSetupTest, SwitchingUnitsReplacesWhatWasTypedAndOkTakesWhatIsTyped)
{
    int width = 8500, height = 11000;
    test::DriveNextModal([](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        Type(dialog, "PageWidthEd", "4");
        Click(dialog, "CmRb");
        Click(dialog, "InRb");
        // The field is refilled from the 8500 passed in; converting the typed 4 to centimetres and
        // back would have shown 4.
        EXPECT_EQ(TextOf(dialog, "PageWidthEd"), "8.5");
        Type(dialog, "PageWidthEd", "14");
        // This is 8499.6 thousandths, which cutting off would turn into 8499.
        Type(dialog, "PageHeightEd", "8.4996");
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(ExecutePageSetup(width, height));
    EXPECT_EQ(width, 14000);
    EXPECT_EQ(height, 8500); // rounded to whole thousandths
    EXPECT_TRUE(DNA->Inches);
}

TEST_F(PageSetupTest, AnEmptyPageIsRefusedAndTheDialogStaysOpen)
{
    struct Case {
        const char *what;
        bool centimetres;
        const char *edit;
        // The limit applies to the rounded size: 0.0004 inches is 0.4 thousandths, and 0.001 cm is
        // about 0.39 thousandths, so both round to 0.
        const char *typed;
    } cases[] = {
        {"width 0", false, "PageWidthEd", "0"},
        {"height 0", false, "PageHeightEd", "0"},
        {"below a thousandth of an inch", false, "PageWidthEd", "0.0004"},
        {"below a thousandth in centimetres", true, "PageHeightEd", "0.001"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        DNA->Inches = !k.centimetres;
        // The passes share one message list, and the check for exactly one warning needs it empty
        // at the start of each.
        messages->Windows.clear();
        int width = 8500, height = 11000;
        bool stayedOpen = false;
        QString focused;
        test::DriveNextModal([&](QWidget *dialog) {
            ASSERT_NE(dialog, nullptr);
            Type(dialog, k.edit, QString::fromLatin1(k.typed));
            Click(dialog, "OKBtn");
            stayedOpen = dialog->isVisible();
            // The focus may be on an unnamed inner widget of the edit, in which case the parent
            // carries the name to compare.
            if (QWidget *f = dialog->focusWidget())
                focused = f->objectName().isEmpty() && f->parentWidget() ? f->parentWidget()->objectName()
                                                                         : f->objectName();
            // Corrected, OK goes through.
            Type(dialog, k.edit, QStringLiteral("7"));
            // This click also ends the modal call, which would otherwise keep waiting.
            Click(dialog, "OKBtn");
        });
        EXPECT_TRUE(ExecutePageSetup(width, height));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(focused, QString::fromLatin1(k.edit));
        ASSERT_EQ(messages->Windows.size(), 1);
        EXPECT_EQ(messages->Windows[0].Kind, TMsgDlgType::mtWarning);
        EXPECT_TRUE(messages->Windows[0].MemoText.contains("The page width and height must be greater than 0."));
        const int seven = k.centimetres ? 2756 : 7000; // 7 cm is 2.756 inches
        EXPECT_EQ(QString::fromLatin1(k.edit) == "PageWidthEd" ? width : height, seven);
    }
}

TEST_F(PageSetupTest, ThePrinterGroupShowsThePrinterOrEightByTenInches)
{
    auto pdf = std::make_shared<TPdfFilePrinter>(dir.filePath(QStringLiteral("out.pdf")));
    struct Case {
        const char *what;
        std::shared_ptr<IPrinterService> printers;
        bool inches;
        // 8 by 10 inches are 20.32 by 25.4 cm, and 8.5 by 11 inches are 21.59 by 27.94 cm.
        const char *name, *width, *height;
    } cases[] = {
        {"no printer, inches", std::make_shared<TNoPrinters>(), true, "No Printer Selected", "8", "10"},
        {"no printer, centimetres", std::make_shared<TNoPrinters>(), false, "No Printer Selected", "20.32", "25.4"},
        {"the PDF printer, inches", pdf, true, "PDF", "8.5", "11"},
        {"the PDF printer, centimetres", pdf, false, "PDF", "21.59", "27.94"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        SetPrinterService(k.printers);
        DNA->Inches = k.inches;
        // The constructor already fills the printer group, so no modal run is needed.
        TPageSetupDlg dialog(8500, 11000);
        EXPECT_EQ(Find<QLabel>(&dialog, "PrinterLbl")->text(), k.name);
        EXPECT_EQ(TextOf(&dialog, "PrintWidthEd"), k.width);
        EXPECT_EQ(TextOf(&dialog, "PrintHeightEd"), k.height);
    }
}

TEST_F(PageSetupTest, ChangedPrinterSettingsRefillTheGroupAndItsSizeCanBeTaken)
{
    auto pdf = std::make_shared<TPdfFilePrinter>(dir.filePath(QStringLiteral("out.pdf")));
    pdf->Paper = QPageSize(QPageSize::Letter);
    // An accepted set-up switches to this paper, so the height goes from 11 to 14 while the width
    // stays 8.5.
    pdf->SetupPaper = QPageSize(QPageSize::Legal);
    SetPrinterService(pdf);
    int width = 8000, height = 10000;
    test::DriveNextModal([&](QWidget *dialog) {
        ASSERT_NE(dialog, nullptr);
        // Cancelled set-up: nothing changes.
        pdf->SetupAnswer = false;
        Click(dialog, "ChangePrinterBtn");
        EXPECT_EQ(TextOf(dialog, "PrintHeightEd"), "11");
        pdf->SetupAnswer = true;
        Click(dialog, "ChangePrinterBtn");
        EXPECT_EQ(TextOf(dialog, "PrintWidthEd"), "8.5");
        EXPECT_EQ(TextOf(dialog, "PrintHeightEd"), "14");
        Click(dialog, "UsePrinterBtn");
        EXPECT_EQ(TextOf(dialog, "PageHeightEd"), "14");
        Click(dialog, "OKBtn");
    });
    EXPECT_TRUE(ExecutePageSetup(width, height));
    // The cancelled set-up counts as well as the accepted one.
    EXPECT_EQ(pdf->Setups, 2);
    EXPECT_EQ(width, 8500);
    EXPECT_EQ(height, 14000);
}

TEST_F(PageSetupTest, ALandscapePrinterShowsItsAreaTurned)
{
    auto pdf = std::make_shared<TPdfFilePrinter>(dir.filePath(QStringLiteral("out.pdf")));
    // The paper's 8.5 by 11 inches are expected with the sides exchanged, although the page passed
    // in is upright.
    pdf->PaperOrientation = TPaperOrientation::Landscape;
    SetPrinterService(pdf);
    TPageSetupDlg dialog(8500, 11000);
    EXPECT_EQ(TextOf(&dialog, "PrintWidthEd"), "11");
    EXPECT_EQ(TextOf(&dialog, "PrintHeightEd"), "8.5");
}

} // namespace
} // namespace wm
