#pragma once
// The dialogs of the long jobs filled in as the user fills them, for the tests and
// the benchmark that run those jobs from the main window: each gives what drives
// the dialog once it shows (DriveNextModal, or a test's own poll).
#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "exchange/las/ui/las_export_frm.h"
#include "exchange/las/ui/las_import_wizard.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "logview/ui/export_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace wm::test {

using TDialogDrive = std::function<void(QWidget *)>;

// Whether the wizard's read of its file may be cancelled: then the wizard has
// nothing to import and is left as the read left it.
enum class TLasRead { MustSucceed, MayBeCancelled };

// The LAS wizard: the file, the page it goes to, every curve of its first
// section, the pages passed to Finish; atFinish runs just before Finish.
inline TDialogDrive LasImportDrive(const QString &file, bool newEditor, std::function<void()> atFinish = {},
                                   TLasRead read = TLasRead::MustSucceed)
{
    return [file, newEditor, atFinish, read](QWidget *modal) {
        auto *wizard = qobject_cast<TLASWrImport3Dlg *>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->edFile->SetFilename(file);
        (newEditor ? wizard->rbNewEditor : wizard->rbCurrentEditor)->setChecked(true);
        if (wizard->chkImportComments)
            wizard->chkImportComments->setChecked(false);
        if (wizard->SectionFrames().empty()) {
            ASSERT_EQ(read, TLasRead::MayBeCancelled) << "the file was not read";
            return;
        }
        wizard->SectionFrames().at(0)->btnColAll->click();
        while (wizard->btnNext->text() != QLatin1String("Finish"))
            wizard->Next();
        if (atFinish)
            atFinish();
        wizard->btnNext->click();
    };
}

// The AGS wizard importing file from its last page, its pages first set by map
// (a load that was cancelled leaves none). After a Cancel the wizard stays
// open: leaving it without an import is answered Yes.
inline TDialogDrive AgsImportDrive(const QString &file, TScriptedMessages &messages,
                                   std::function<void(TdlgImportAGS &)> map = {})
{
    return [file, &messages, map](QWidget *modal) {
        auto *wizard = dynamic_cast<TdlgImportAGS *>(modal);
        ASSERT_NE(wizard, nullptr);
        // Naming the file reads it.
        wizard->edtFilename->SetText(file);
        if (map)
            map(*wizard);
        wizard->pcWizard->setCurrentIndex(wizard->pcWizard->count() - 1);
        wizard->btnImport->click();
        if (wizard->isVisible()) {
            messages.Answers.prepend(TMessageAnswer{mrYes});
            wizard->reject();
        }
    };
}

// The PDF options: the file, the first resolution offered, no display.
inline TDialogDrive PdfExportDrive(const QString &pdf)
{
    return [pdf](QWidget *modal) {
        auto *form = qobject_cast<TPDFExportFrm *>(modal);
        ASSERT_NE(form, nullptr);
        form->FilenameEd->SetFilename(pdf);
        form->DpiCmb->setCurrentIndex(0);
        form->AutoDisplayCb->setChecked(false);
        form->accept();
    };
}

// The HTML options: the file, 20 dpi, no display.
inline TDialogDrive HtmlExportDrive(const QString &html)
{
    return [html](QWidget *modal) {
        auto *form = qobject_cast<THtmlOptionsFrm *>(modal);
        ASSERT_NE(form, nullptr);
        form->HtmlNameEd->SetFilename(html);
        form->DpiEd->setValue(20);
        form->DisplayCb->setChecked(false);
        form->accept();
    };
}

// The LAS export wizard: the file, then Finish from its last page.
inline TDialogDrive LasExportDrive(const QString &las)
{
    return [las](QWidget *modal) {
        auto *wizard = qobject_cast<TLASExportFrm *>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->edtLASName->SetFilename(las);
        wizard->pcWizard->setCurrentIndex(4);
        wizard->btnFinish->click();
    };
}

} // namespace wm::test
