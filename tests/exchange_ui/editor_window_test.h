#pragma once
// A real main window with the data editor and the exchange commands registered,
// for the tests that run the import and export commands as an editor page does.
// Every exchange entry and the editor page factory are put back afterwards.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/common/ui/exchange_registration.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace wm::test {

class EditorWindowTest : public ::testing::Test {
protected:
    static constexpr std::array kEntries = {TExchangeEntry::ExportToExcel, TExchangeEntry::ImportAGSFile,
                                            TExchangeEntry::ImportFromExcel, TExchangeEntry::ColorImport,
                                            TExchangeEntry::TableImport, TExchangeEntry::LASExport,
                                            TExchangeEntry::LASImport};

    void SetUp() override
    {
        const QString suite = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_suite()->name());
        CreateStatusWindow(QString(), TestOutputPath(suite + QStringLiteral(".log")));
        settings->ProjectFolder = dir.path();
        QDir().mkpath(QFileInfo(settings->WrDatHistory->FileName()).path());
        saved = RegisterPageFactory(TPage::pEditor, {});
        RegisterAppPages();
        RegisterDataEditor();
        for (size_t i = 0; i < kEntries.size(); ++i)
            savedEntries[i] = RegisterExchangeEntry(kEntries[i], {});
        RegisterExchangeDialogs();
        CreateIconModule();
        window = std::make_unique<TWr8MainFrm>();
        window->resize(1100, 720);
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        for (size_t i = 0; i < kEntries.size(); ++i)
            RegisterExchangeEntry(kEntries[i], savedEntries[i]);
        RegisterPageFactory(TPage::pEditor, saved);
        FreeStatusWindow();
    }

    TDataEditorFrm *newPage() { return static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false)); }

    QTemporaryDir dir;
    ScopedSettings settings{[](TDNA &dna) { UseFixtureLibraries(dna); }};
    ScopedScriptedMessages messages;
    TPageFactory saved;
    std::array<TExchangeHandler, kEntries.size()> savedEntries;
    std::unique_ptr<TWr8MainFrm> window;
};

} // namespace wm::test
