#pragma once
// The main window as the program runs it, over the sample road's settings: every
// page kind registered, the compile's design source, the viewer hand-over, and
// the sample borehole and design copied into the project folder (the design as
// the settings' last design). For the tests that drive the editor, the viewer and
// the batch through their commands.
#include "app/ui/design_for_compile.h"
#include "app/ui/horz_design_frm.h"
#include "app/ui/viewer_handover.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "dataeditor/ui/data_editor_compile_commands.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "designer/ui/log_design_vert_frm.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "logview/log_fixture.h"
#include "logview/ui/log_setting_frm.h"
#include "logview/ui/log_viewer_frm.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace wm::test {

class TWindowRoad : public TLogFixture {
protected:
    void SetUp() override
    {
        TLogFixture::SetUp();
        for (TPage kind : {TPage::pEditor, TPage::pVertDesigner, TPage::pViewer})
            savedFactories[int(kind)] = RegisterPageFactory(kind, {});
        RegisterDataEditor();
        RegisterDesignerPages();
        RegisterLogViewer();
        RegisterAppPages();
        savedSource = SetCompileDesignSource(DesignForCompile);
        CreateLogViewCounters();
        CreateIconModule();
        CreateImageListModule();
        savedHandover = SetLogViewHandover(std::make_shared<TViewerHandover>());
        const QString project = settings->ProjectFolder;
        dataFile = copySample(QStringLiteral("BH-101.ldat8"), project);
        designFile = copySample(QStringLiteral("sample-log.ldfx8"), project);
        settings->DesignFile = designFile;
        QDir().mkpath(QFileInfo(settings->WrVertHistory->FileName()).path());
        window = std::make_unique<TWr8MainFrm>();
        window->CommandLine.clear();
        window->resize(1100, 760);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetLogViewHandover(savedHandover);
        FreeImageListModule();
        FreeIconModule();
        SetCompileDesignSource(savedSource);
        for (int k = 0; k < PageKindCount; ++k)
            if (k != int(TPage::pHorzDesigner))
                RegisterPageFactory(TPage(k), savedFactories[k]);
        TLogFixture::TearDown();
    }

    static QString copySample(const QString &name, const QString &folder, const QString &as = QString())
    {
        const QString to = QDir(folder).filePath(as.isEmpty() ? name : as);
        WriteBytes(to, ReadBytes(ResourcePath(QStringLiteral("samples/") + name)));
        return to;
    }
    // A data file opened in a new editor through the editor's own load; an empty
    // name gives an untitled editor.
    TDataEditorFrm *openEditor(const QString &file)
    {
        auto *editor = dynamic_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        if (!editor)
            return nullptr;
        if (!file.isEmpty()) {
            std::unique_ptr<TWRDataModule> data;
            EXPECT_TRUE(LoadDataFile(file, data));
            editor->Model().WrData = std::move(data);
            editor->LoadEditor();
            editor->SetDataSource(file);
        }
        window->ShowForm(editor);
        QApplication::processEvents();
        return editor;
    }
#ifdef WELMORA_BUILT_AGS_DICTIONARIES
    // For jobs that import: the keywords an import adds go to a copy of the list,
    // and the AGS dictionaries the build made stand in the program data folder.
    void prepareImports()
    {
        const QString keywords = QDir(settings->ProjectFolder).filePath(QStringLiteral("keys.wrkey"));
        WriteBytes(keywords, ReadBytes(settings->GetWrKeyWords()));
        settings->SetWrKeyWords(keywords);
        QDir().mkpath(settings->PrgData);
        for (const char *name : {"AGS3DD.sdb", "AGS4DD.sdb"})
            QFile::copy(QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES) + QLatin1String(name),
                        settings->PrgData + QLatin1String(name));
        settings->ShowDataWarnings = false;
        QDir().mkpath(QFileInfo(settings->WrDatHistory->FileName()).path());
    }
#endif

    // The key pressed on the page the user sees.
    void press(int key, Qt::KeyboardModifiers modifiers)
    {
        // A closed modal dialog leaves no active window offscreen; the user's
        // window has the keys.
        QApplication::setActiveWindow(window.get());
        QWidget *target = window->MainPc->currentWidget() ? window->MainPc->currentWidget() : window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QApplication::processEvents();
    }
    // "Log Settings" answered with Process (or Cancel), after look ran on it.
    void answerLogSettings(bool process, std::function<void(TLogSettingFrm &)> look = {})
    {
        DriveNextModal([process, look](QWidget *modal) {
            auto *form = qobject_cast<TLogSettingFrm *>(modal);
            ASSERT_NE(form, nullptr);
            if (look)
                look(*form);
            if (process)
                QTest::mouseClick(form->btnProcess, Qt::LeftButton);
            else
                form->reject();
        });
    }
    QList<TLogViewerFrm *> viewers() const
    {
        QList<TLogViewerFrm *> list;
        for (TPageForm *form : window->FindAllForms(TPage::pViewer))
            list.prepend(dynamic_cast<TLogViewerFrm *>(form));
        return list;
    }
    QString tabOf(TPageForm *page) const { return window->MainPc->tabText(window->MainPc->indexOf(page)); }
    QStringList windowTexts()
    {
        QStringList texts;
        for (const TStatusWindowMessage &w : messages->Windows)
            texts << w.MemoText.trimmed();
        return texts;
    }

    TPageFactory savedFactories[PageKindCount];
    TCompileDesignSource savedSource;
    std::shared_ptr<ILogViewHandover> savedHandover;
    std::unique_ptr<TWr8MainFrm> window;
    QString dataFile;
    QString designFile;
};

} // namespace wm::test
