#pragma once
// A real main window with the application's pages and the data editor registered,
// for the tests that drive an editor page as the program does: a status window
// logging to the suite's own file, settings made for the test with a fresh project
// folder, and the page factory and the import and export entries put back afterwards.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "scoped_exchange_entries.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace wm::test {

class EditorWindowFixture : public ::testing::Test {
protected:
    // The settings start from the fixture libraries unless the suite prepares its own.
    explicit EditorWindowFixture(std::function<void(TDNA &)> prepare = UseFixtureLibraries)
        : settings(std::move(prepare))
    {
    }

    void SetUp() override
    {
        const QString suite = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_suite()->name());
        CreateStatusWindow(QString(), TestOutputPath(suite + QStringLiteral(".log")));
        settings->ProjectFolder = dir.path();
        QDir().mkpath(QFileInfo(settings->WrDatHistory->FileName()).path());
        saved = RegisterPageFactory(TPage::pEditor, {});
        RegisterAppPages();
        RegisterDataEditor();
        CreateIconModule();
        window = std::make_unique<TWr8MainFrm>();
        window->resize(1100, 720);
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreeIconModule();
        RegisterPageFactory(TPage::pEditor, saved);
        FreeStatusWindow();
    }

    TDataEditorFrm *newPage() { return static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false)); }
    // The editor pages open now; pages closed a moment ago are gone.
    QList<TPageForm *> editors() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->FindAllForms(TPage::pEditor);
    }

    ScopedExchangeEntries entries;
    QTemporaryDir dir;
    ScopedSettings settings;
    TPageFactory saved;
    std::unique_ptr<TWr8MainFrm> window;
};

} // namespace wm::test
