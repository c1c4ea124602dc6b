#pragma once
// A main window with a data editor page showing the page-command fixture (a point
// group of three columns, two Lithology tables, an Interbed table, Edit Text
// entries in two groups, Edit Note entries and a Percent table), and the helpers
// that answer the editor's dialogs as a user would.
#include "app/ui/horz_design_frm.h"
#include "app/ui/wr8_main_frm.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "dataeditor/base_grid_model.h"
#include "dataeditor/ui/base_grid.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/data_editor_page_commands.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "dataeditor/ui/ent_name_dlg.h"
#include "foundation/ui/icon_module.h"
#include "foundation/zaruro.h"
#include "editor_window_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace wm::test {

// Curve units as a LAS import keeps them: a row of the group "Curve Units" under
// each curve's name.
inline void AddCurveUnits(TWRDataModule &data, const std::vector<std::pair<QString, QString>> &units)
{
    auto *texts = dynamic_cast<TEditList *>(data.AddNewList(QString(), QString(), wrText));
    ASSERT_TRUE(texts);
    for (size_t i = 0; i < units.size(); ++i)
        texts->AppendText(QLatin1String(CurveUnitsGroup), units[i].first, units[i].second, qint32(i) + 1);
}

// The units the data set shows for those names, where it has one.
inline std::map<QString, QString> ShownUnits(const TWRDataModule &data, const QStringList &names)
{
    std::map<QString, QString> units;
    for (int i = 0; i < data.Count(); ++i) {
        if (const auto *texts = dynamic_cast<const TEditList *>(data.KindAt(i) == wrText ? data.Items(i) : nullptr)) {
            for (const QString &name : names)
                if (const QString unit = texts->FindShownText(name); !unit.isEmpty())
                    units[name] = unit;
        }
    }
    return units;
}

class PageCommandsFixture : public EditorWindowFixture {
protected:
    PageCommandsFixture()
        : EditorWindowFixture([](TDNA &dna) { dna.SetWrKeyWords(ResourcePath(QStringLiteral("Welmora8.wrkey"))); })
    {
    }
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        window->resize(1000, 680);
    }

    // An editor showing the fixture, not modified.
    TDataEditorFrm *open(const std::function<void(TWRDataModule &)> &prepare = {})
    {
        auto *page = static_cast<TDataEditorFrm *>(window->CreatePage(TPage::pEditor, false));
        std::unique_ptr<TWRDataModule> data;
        EXPECT_TRUE(LoadDataFile(FixturePath(QStringLiteral("dataeditor/page_commands.ldat8")), data));
        if (prepare && data)
            prepare(*data);
        page->Model().WrData = std::move(data);
        page->LoadEditor();
        page->SetDataSource(dir.filePath(QStringLiteral("PC-1.ldat8")));
        page->SetModified(false);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return page;
    }
    // The page of that name and kind made current; its grid.
    TBaseGrid *show(TDataEditorFrm *page, const QString &caption, TWRData kind)
    {
        const int index = page->Model().FindDataPage(caption, kind);
        EXPECT_GE(index, 0) << caption.toStdString();
        if (index < 0)
            return nullptr;
        ShowDataPage(*page, index);
        QApplication::processEvents();
        return page->PageGrid(index);
    }
    QStringList captions(TDataEditorFrm *page) const
    {
        QStringList list;
        for (int i = 0; i < page->Model().PageCount(); ++i)
            list << page->Model().Page(i).Caption;
        return list;
    }
    QStringList headers(TDataEditorFrm *page, const QString &caption, TWRData kind) const
    {
        QStringList list;
        const int index = page->Model().FindDataPage(caption, kind);
        if (index < 0)
            return list;
        const TBaseGridModel &grid = page->Model().Grid(index);
        for (int c = 0; c < grid.ColCount(); ++c)
            list << grid.Cells(c, 0);
        return list;
    }
    void run(TDataEditorFrm *page, const char *command)
    {
        page->UpdateCommands();
        QAction *action = page->Commands.value(QString::fromLatin1(command));
        ASSERT_TRUE(action) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        QApplication::processEvents();
    }
};

// Answers the next "Entity Name" dialog: the name typed, the group typed when one
// is given, OK clicked. seen (when given) receives the name the dialog proposed.
inline void AnswerName(const QString &name, const QString &group = QString(), QString *seen = nullptr,
                       const QString &screenshot = QString())
{
    DriveNextModal([=](QWidget *dialog) {
        auto *names = qobject_cast<TdlgEntName *>(dialog);
        ASSERT_TRUE(names) << "no Entity Name dialog";
        if (seen)
            *seen = names->cbNameEd->currentText();
        if (!screenshot.isEmpty())
            SaveScreenshot(names, screenshot);
        names->cbNameEd->setEditText(name);
        if (!group.isNull())
            names->cbGroup->setEditText(group);
        QTest::mouseClick(names->btnOk, Qt::LeftButton);
    });
}

// Cancels the next modal dialog.
inline void CancelNext() { DriveNextModal([](QWidget *) {}); }

} // namespace wm::test
