/*
 * Checks how edits made in the Choices dialog and the pattern percentage editor reach the data
 * editor's pages and the data set behind them. A test shows a page, runs a command on it and
 * drives the dialog that opens; both dialogs keep a list of changes, and OK carries them to the
 * pages. SaveEditor then writes the pages to the data set, so it must run before edited tables are
 * read back. Name prompts and message boxes are answered from queues, which have to be filled
 * before the action that asks. The percentage editor is also tested alone, on a form filled by
 * hand.
 */
#include "page_commands_fixture.h"

#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "dataeditor/ui/choices_dlg.h"
#include "dataeditor/ui/pat_perc_frm.h"
#include "resources/ui/key_select_form.h"

#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <map>

namespace wm {
namespace {

using test::AnswerName;

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives an empty list when there is no such table, so a lost table shows up as a failed comparison
// and not as a crash. The cast relies on the lookup being limited to point tables.
std::vector<double> pointValues(const TWRDataModule &data, const QString &name)
{
    std::vector<double> values;
    if (const TBaseDataList *table = data.FindDataList(name, TWRDataSet{wrPoint})) {
        for (const auto &row : table->Rows())
            values.push_back(static_cast<const TPointData &>(*row).Value.Value);
    }
    return values;
}

// Adds a second group and a way to drive the Choices dialog to the shared page fixture. With one
// group the dialog has nowhere to move a name, so tests that move names start from openTwoGroups.
class ChoicesDialog : public test::PageCommandsFixture {
protected:
    // The fixture with a second point group "Tools" (column Caliper) after the others.
    TDataEditorFrm *openTwoGroups()
    {
        TDataEditorFrm *page = open();
        // The answer is queued first because the next call asks for the name and group while it
        // runs.
        AnswerName(QStringLiteral("Caliper"), QStringLiteral("Tools"));
        NewDataItemClick(*page, wrPoint);
        QApplication::processEvents();
        // Adding the column is only preparation, so its mark is cleared before the test begins its
        // own edits.
        page->SetModified(false);
        return page;
    }
    // Runs a command whose dialog is the Choices dialog, driven by drive.
    void withDialog(TDataEditorFrm *page, const char *command, const std::function<void(TdlgGroups *)> &drive,
                    const QString &screenshot = QString())
    {
        // The driver has to be in place before the command runs, because the command does not
        // return until its modal dialog has closed. The ASSERT inside leaves only the lambda and
        // not the test that called withDialog.
        test::DriveNextModal(
            [drive](QWidget *dialog) {
                auto *groups = qobject_cast<TdlgGroups *>(dialog);
                ASSERT_TRUE(groups) << "no Choices dialog";
                drive(groups);
            },
            screenshot);
        run(page, command);
    }
    // Stands in for message boxes: Answers holds the replies to come, and Seen records the title,
    // text and type of each message in turn.
    test::ScopedScriptedMessages messages;
};

// The same dialog serves tables and header entries, and its wording follows the page it is opened
// from: columns for point data, names for notes and texts. With a single group there is nothing to
// choose on the right, so that side and the four move buttons are disabled.
TEST_F(ChoicesDialog, CaptionsWordsAndASingleGroupDisableTheRightSide)
{
    TDataEditorFrm *page = open();
    show(page, QStringLiteral("Point Data"), wrPoint);
    withDialog(page, "cmdEditColumnHeaders", [](TdlgGroups *d) {
        EXPECT_EQ(d->windowTitle(), "Point Data - Columns/Groups");
        EXPECT_EQ(d->miColumns->title(), "Columns");
        EXPECT_EQ(items(d->lstSrc), (QStringList{"Gamma", "Density", "Sonic"}));
        EXPECT_FALSE(d->cbDst->isEnabled());
        EXPECT_FALSE(d->lstDst->isEnabled());
        for (QToolButton *b : {d->btnInclude, d->btnIncAll, d->btnExclude, d->btnExcAll})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    });
    // The entity command keeps its table caption until an entity page first shows it.
    QAction *entities = page->Commands.value(QStringLiteral("cmdEditTextNames"));
    ASSERT_TRUE(entities);
    EXPECT_EQ(entities->text(), "Edit Entities ...");
    // Showing an entity page is what changes the command's text, so the text is read once before
    // this line and once after it.
    show(page, QStringLiteral("Site"), wrNote);
    EXPECT_TRUE(entities->isVisible());
    EXPECT_EQ(entities->text(), "Edit Rows and Groups ...");
    withDialog(page, "cmdEditTextNames", [](TdlgGroups *d) {
        EXPECT_EQ(d->windowTitle(), "Edit Note - Names/Groups");
        EXPECT_EQ(d->miColumns->title(), "Names");
        auto *add = d->findChild<QAction *>(QStringLiteral("miAddColumn"));
        ASSERT_TRUE(add);
        EXPECT_EQ(add->text(), "Add an Edit Note");
        EXPECT_EQ(d->findChild<QAction *>(QStringLiteral("mipRenameColumn"))->text(), "Rename an Edit Note");
    });
    show(page, QStringLiteral("Drilling"), wrText);
    // The left side starts with the page's own group and the right side with another one. Here
    // that is "Drilling" against "Site", whose two names are listed.
    withDialog(page, "cmdEditTextNames", [](TdlgGroups *d) {
        EXPECT_EQ(d->windowTitle(), "Edit Text - Names/Groups");
        EXPECT_EQ(d->cbSrc->currentText(), "Drilling");
        EXPECT_EQ(d->cbDst->currentText(), "Site");
        EXPECT_EQ(items(d->lstDst), (QStringList{"Borehole", "Project"}));
    });
    // Cancel left everything as it was.
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint), (QStringList{"Depth", "Gamma", "Density", "Sonic"}));
}

// Each step starts from the lists the step before it left behind, so the row numbers below hold
// only in this order.
TEST_F(ChoicesDialog, MovingNamesAndChoosingTheSameGroupOnBothSides)
{
    TDataEditorFrm *page = openTwoGroups();
    show(page, QStringLiteral("Point Data"), wrPoint);
    withDialog(
        page, "cmdEditColumnHeaders",
        [](TdlgGroups *d) {
            EXPECT_EQ(d->cbSrc->currentText(), "Point Data");
            EXPECT_EQ(d->cbDst->currentText(), "Tools");
            EXPECT_TRUE(d->btnIncAll->isEnabled());
            // The same group on the right: the box goes back to its group.
            d->cbDst->setCurrentIndex(d->cbSrc->currentIndex());
            // The handler is called directly because setting the index in code is not the same as
            // a user closing the list. It sees the left group chosen on the right as well and puts
            // "Tools" back.
            d->cbCloseUp(d->cbDst);
            EXPECT_EQ(d->cbDst->currentText(), "Tools");
            EXPECT_EQ(items(d->lstDst), QStringList{"Caliper"});

            // Names that are moved go to the end of the other list in their old order. Sending all
            // to the right and then all back therefore leaves "Caliper" first on the left and not
            // last.
            d->btnIncAll->click();
            EXPECT_EQ(items(d->lstSrc), QStringList());
            EXPECT_EQ(items(d->lstDst), (QStringList{"Caliper", "Gamma", "Density", "Sonic"}));
            EXPECT_FALSE(d->btnInclude->isEnabled());
            d->btnExcAll->click();
            EXPECT_EQ(items(d->lstSrc), (QStringList{"Caliper", "Gamma", "Density", "Sonic"}));
            EXPECT_EQ(items(d->lstDst), QStringList());
            // One name back to Tools by ">", one by a double click, and one dragged to the top.
            d->lstSrc->setCurrentRow(0);
            // Row 0 is "Caliper". Once it has gone, the selection rests on its successor "Gamma",
            // so the button could be pressed again at once. The list is now Gamma, Density, Sonic,
            // which makes row 2 "Sonic" for the double click.
            d->btnInclude->click();
            EXPECT_EQ(d->lstSrc->currentItem()->text(), "Gamma");
            d->lstSrc->setCurrentRow(2);
            d->lstDblClick(d->lstSrc);
            EXPECT_EQ(items(d->lstDst), (QStringList{"Caliper", "Sonic"}));
            d->lstDst->setCurrentRow(1);
            // Source and target are the same list, so this reorders it: the selected row 1,
            // "Sonic", goes to position 0.
            d->lbDragDrop(d->lstDst, d->lstDst, 0);
            EXPECT_EQ(items(d->lstDst), (QStringList{"Sonic", "Caliper"}));
            test::SaveScreenshot(d, "choices-dialog-two-groups");
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        });
    // Sonic now leads Tools; the pages stayed where they were.
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint), (QStringList{"Depth", "Gamma", "Density"}));
    // Depth is a column of the page and not a name in the dialog, so it stays in front whatever is
    // moved.
    EXPECT_EQ(headers(page, QStringLiteral("Tools"), wrPoint), (QStringList{"Depth", "Sonic", "Caliper"}));
    page->SaveEditor();
    // The column took its values along to the new group, and its table now carries the group
    // "Tools".
    EXPECT_EQ(pointValues(*page->Model().WrData, QStringLiteral("Sonic")), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(page->Model().WrData->FindDataList(QStringLiteral("Sonic"), TWRDataSet{wrPoint})->GroupName, "Tools");
}

// With the tabs out of name order, pages put back in sorted places would show up as a changed list
// of captions. The page the user was on must also stay the active one.
TEST_F(ChoicesDialog, ColumnMovedToAnotherGroupKeepsThePagesInTheirPlaces)
{
    TDataEditorFrm *page = openTwoGroups();
    // Tools first among the tabs, so the kind's pages are not in name order.
    page->Model().MovePage(page->Model().FindDataPage(QStringLiteral("Tools"), wrPoint), 0);
    const QStringList before = captions(page);
    show(page, QStringLiteral("Tools"), wrPoint);
    withDialog(page, "cmdEditColumnHeaders", [](TdlgGroups *d) {
        EXPECT_EQ(d->cbSrc->currentText(), "Tools");
        // The dialog opens from "Tools", so "Point Data" is on the right and its row 1 is
        // "Density". Excluding moves it from right to left, behind "Caliper".
        d->lstDst->setCurrentRow(1);
        d->btnExclude->click();
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    EXPECT_EQ(captions(page), before);
    EXPECT_EQ(headers(page, QStringLiteral("Tools"), wrPoint), (QStringList{"Depth", "Caliper", "Density"}));
    TWRData kind;
    EXPECT_EQ(ActivePageIndex(*page, kind), page->Model().FindDataPage(QStringLiteral("Tools"), wrPoint));
    EXPECT_TRUE(page->Modified());
}

TEST_F(ChoicesDialog, ColumnsThatSwapNamesSwapTheirUnits)
{
    // The units are put into the data set before the page opens, so the editor loads them together
    // with the columns.
    TDataEditorFrm *page = open([](TWRDataModule &data) {
        test::AddCurveUnits(data, {{"Gamma", "API"}, {"Density", "G/C3"}});
    });
    show(page, QStringLiteral("Point Data"), wrPoint);
    withDialog(page, "cmdEditColumnHeaders", [](TdlgGroups *d) {
        // A name in use is refused, so the swap goes through a spare one: Gamma becomes Spare,
        // Density becomes Gamma, and Spare becomes Density. The columns stay in their rows, and
        // the unit belongs to the column: the one now called "Gamma" still has "G/C3".
        const std::pair<int, const char *> renames[] = {{0, "Spare"}, {1, "Gamma"}, {0, "Density"}};
        for (const auto &[row, name] : renames) {
            // The rename handler takes no argument, so the list, the row and the new name are all
            // set before each call.
            d->lstSrc->setFocus();
            d->lstSrc->setCurrentRow(row);
            AnswerName(QLatin1String(name));
            d->mipRenameColumnClick();
        }
        EXPECT_EQ(items(d->lstSrc), (QStringList{"Density", "Gamma", "Sonic"}));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    page->SaveEditor();
    EXPECT_EQ(test::ShownUnits(*page->Model().WrData, {"Gamma", "Density"}),
              (std::map<QString, QString>{{"Gamma", "G/C3"}, {"Density", "API"}}));
}

// One session runs through the changes in turn, and later steps build on earlier ones: the group
// of three is deleted after its first column has become "GAMMA". The data set is looked at only at
// the end, after OK and SaveEditor.
TEST_F(ChoicesDialog, RenamesAddsAndDeletesNamesAndGroups)
{
    TDataEditorFrm *page = openTwoGroups();
    show(page, QStringLiteral("Point Data"), wrPoint);
    withDialog(page, "cmdEditColumnHeaders", [this](TdlgGroups *d) {
        // Gamma to GAMMA is the same item; to Density another one's name.
        d->lstSrc->setFocus();
        d->lstSrc->setCurrentRow(0);
        AnswerName(QStringLiteral("GAMMA"));
        d->mipRenameColumnClick();
        EXPECT_EQ(items(d->lstSrc).first(), "GAMMA");
        d->lstSrc->setFocus();
        d->lstSrc->setCurrentRow(0);
        AnswerName(QStringLiteral("Density"));
        d->mipRenameColumnClick();
        // The refusal comes as a message and the name is left alone. A new spelling of the item's
        // own name, as in the step before, is not a duplicate.
        EXPECT_EQ(messages->Seen.last().Title, "Duplicate Warning");
        EXPECT_EQ(messages->Seen.last().Text, "The Column \"Density\" is already in use.");
        // Added and deleted again: no trace.
        AnswerName(QStringLiteral("Spare"), QStringLiteral("Tools"));
        // The answer names the group "Tools", so the new column appears on the right although the
        // left list had the focus.
        d->mipAddColumnClick();
        EXPECT_EQ(items(d->lstDst), (QStringList{"Caliper", "Spare"}));
        messages->Answers << TMessageAnswer{mrOk};
        AnswerName(QStringLiteral("Spare"));
        d->mipDeleteColumnClick();
        EXPECT_EQ(messages->Seen.last().Text, "Delete the Column \"Spare\"?");
        // A column that was added and deleted in one session must leave no record. A leftover one
        // would ask the pages to handle a column they never had.
        EXPECT_EQ(d->Changes.IndexOfName(QStringLiteral("Spare")), -1);
        // The group of three goes, after the question.
        messages->Answers << TMessageAnswer{mrOk};
        AnswerName(QStringLiteral("Point Data"));
        d->mipDeleteGroupClick();
        EXPECT_EQ(messages->Seen.last().Title, "Deletion Warning");
        EXPECT_EQ(messages->Seen.last().Text,
                  "The Group \"Point Data\" contains 3 Columns! Are you sure you want to delete all of them?");
        // Only "Tools" remains, so the dialog is back in the state of a single group and the right
        // side is disabled again.
        EXPECT_EQ(d->cbSrc->count(), 1);
        EXPECT_FALSE(d->cbDst->isEnabled());
        // A new group, and a group name refused when it exists.
        AnswerName(QStringLiteral("tools"));
        // Group names are compared without regard to case, so "tools" clashes with "Tools".
        d->mipAddGroupClick();
        EXPECT_EQ(messages->Seen.last().Text, "The Group \"tools\" already exists.");
        AnswerName(QStringLiteral("Logs"));
        d->mipAddGroupClick();
        EXPECT_EQ(d->cbDst->currentText(), "Logs");
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    page->SaveEditor();
    const TWRDataModule &data = *page->Model().WrData;
    // Both spellings of the renamed column are looked up, since neither the old name nor the new
    // one may survive the deletion. Of the point tables only "Caliper" is left; the empty group
    // "Logs" brings no table.
    for (const char *gone : {"Gamma", "GAMMA", "Density", "Sonic", "Spare"})
        EXPECT_EQ(data.FindDataList(QString::fromLatin1(gone), TWRDataSet{wrPoint}), nullptr) << gone;
    EXPECT_EQ(data.FindDataLists(TWRDataSet{wrPoint}).size(), 1u);
    EXPECT_EQ(page->Model().FindDataPage(QStringLiteral("Point Data"), wrPoint), -1);
}

// Names handed round through a temporary one swap the data with them.
TEST_F(ChoicesDialog, SwappedNamesTakeTheirDataWithThem)
{
    TDataEditorFrm *page = open();
    show(page, QStringLiteral("Point Data"), wrPoint);
    // Queues the answer before the click, because the handler asks for the new name while it runs.
    const auto renameRow = [this](TdlgGroups *d, int row, const QString &to) {
        d->lstSrc->setFocus();
        d->lstSrc->setCurrentRow(row);
        AnswerName(to);
        d->mipRenameColumnClick();
    };
    withDialog(page, "cmdEditColumnHeaders", [&](TdlgGroups *d) {
        // Rows do not move while names change, so row 0 is the former "Gamma" throughout: it goes
        // to "Tmp" and then to "Density", while row 1 takes "Gamma" in between.
        renameRow(d, 0, QStringLiteral("Tmp"));
        renameRow(d, 1, QStringLiteral("Gamma"));
        renameRow(d, 0, QStringLiteral("Density"));
        EXPECT_EQ(items(d->lstSrc), (QStringList{"Density", "Gamma", "Sonic"}));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    page->SaveEditor();
    // The values stay with their column: 1.5, 2.5, 3.5 belonged to "Density" before the swap and
    // are now found under "Gamma".
    EXPECT_EQ(pointValues(*page->Model().WrData, QStringLiteral("Gamma")), (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(pointValues(*page->Model().WrData, QStringLiteral("Density")), (std::vector<double>{10, 20, 30}));

    // Entries: the texts follow their names.
    show(page, QStringLiteral("Site"), wrText);
    withDialog(page, "cmdEditTextNames", [&](TdlgGroups *d) {
        ASSERT_EQ(d->cbSrc->currentText(), "Site");
        // The same round on header entries: row 0 is "Borehole" and row 1 is "Project". Afterwards
        // "Project" holds "PC-1", the text that stood under "Borehole".
        renameRow(d, 0, QStringLiteral("Tmp"));
        renameRow(d, 1, QStringLiteral("Borehole"));
        renameRow(d, 0, QStringLiteral("Project"));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    page->SaveEditor();
    std::map<QString, QString> texts;
    // Collects the texts by name across the groups. "Method" belongs to another group and checks
    // that the swap left it alone. A name that is missing reads as an empty text below and fails
    // the comparison.
    for (const TBaseDataList *table : page->Model().WrData->FindDataLists(TWRDataSet{wrText}))
        for (const auto &row : table->Rows())
            texts[static_cast<const TEditData &>(*row).FieldName] = static_cast<const TEditData &>(*row).Text;
    EXPECT_EQ(texts[QStringLiteral("Project")], "PC-1");
    EXPECT_EQ(texts[QStringLiteral("Borehole")], "Ridge Road");
    EXPECT_EQ(texts[QStringLiteral("Method")], "Auger");
}

TEST_F(ChoicesDialog, ANameWithoutATableIsReportedAndThePagesStay)
{
    TDataEditorFrm *page = open();
    show(page, QStringLiteral("Point Data"), wrPoint);
    withDialog(page, "cmdEditColumnHeaders", [page](TdlgGroups *d) {
        // The table goes from under the dialog.
        TWRDataModule &data = *page->Model().WrData;
        // The dialog has already listed "Sonic" by now, so on OK it still holds a name for which
        // the data set has no table.
        data.Extract(data.FindDataList(QStringLiteral("Sonic"), TWRDataSet{wrPoint}));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    // One error is reported and the page keeps its four columns: the missing table must not leave
    // the pages half rebuilt.
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, "The column \"Sonic\" was not found.");
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint), (QStringList{"Depth", "Gamma", "Density", "Sonic"}));
}

// ---- The pattern percentage editor ----

class PercentageEditor : public ::testing::Test {
protected:
    // Enters the names as unchanged records, the state of columns the table already has. The
    // visible list is built from the records, so it has to be refreshed afterwards.
    void fill(TPatPercFrm &form, const QStringList &names)
    {
        for (const QString &name : names)
            form.Changes.Add(TItemInfo(name, eaNone));
        form.RefreshList();
    }
    // Reads what the user sees. A deleted column is missing here but may still be present in
    // records().
    QStringList shown(const TPatPercFrm &form)
    {
        QStringList out;
        for (int r = 0; r < form.fColumns->rowCount(); ++r)
            out << form.fColumns->data(form.fColumns->index(r), Qt::DisplayRole).toString();
        return out;
    }
    // Prints each change record as name, new name and action, including those hidden from the
    // list. In the cases below 0 stands for unchanged, 1 for added, 2 for replaced and 3 for
    // deleted, so "Sand>Clay:2" is Sand replaced by Clay.
    QStringList records(const TPatPercFrm &form)
    {
        QStringList out;
        for (int i = 0; i < form.Changes.Count(); ++i) {
            const TItemInfo &item = form.Changes[i];
            out << QStringLiteral("%1>%2:%3").arg(item.Name, item.Edit).arg(int(item.Actn));
        }
        return out;
    }
    test::ScopedSettings settings{[](TDNA &dna) { dna.SetWrKeyWords(test::ResourcePath(QStringLiteral("Welmora8.wrkey"))); }};
    test::ScopedScriptedMessages messages;
};

// Each block starts with a new form, but the messages of the whole test pile up in one list. That
// is why the checks look at the last message or count from a remembered size.
TEST_F(PercentageEditor, AddDeleteAndReplaceRecordTheChanges)
{
    const QStringList sandSilt{QStringLiteral("Sand"), QStringLiteral("Silt")};
    {
        // Added, then deleted: gone from the records.
        TPatPercFrm form(nullptr);
        fill(form, sandSilt);
        form.AddKeyword(QStringLiteral("Clay"));
        // "Sand" and "Silt" hold rows 0 and 1, so the keyword just added is row 2.
        form.SelectRow(2);
        messages->Answers << TMessageAnswer{mrOk};
        form.mipDeleteColumnClick();
        EXPECT_EQ(messages->Seen.last().Title, "Confirm Deletion");
        EXPECT_EQ(messages->Seen.last().Text, "Delete the Column \"Clay\"?");
        EXPECT_EQ(records(form), (QStringList{"Sand>:0", "Silt>:0"}));
    }
    {
        // Deleted, then added again: the old record stays hidden, a new one follows.
        TPatPercFrm form(nullptr);
        fill(form, sandSilt);
        form.SelectRow(1);
        messages->Answers << TMessageAnswer{mrOk};
        form.mipDeleteColumnClick();
        form.AddKeyword(QStringLiteral("Silt"));
        // The record with action 3 tells that the old column goes, and the one with action 1 that
        // a new one of the same name comes. Merging them would keep the old column.
        EXPECT_EQ(records(form), (QStringList{"Sand>:0", "Silt>:3", "Silt>:1"}));
        EXPECT_EQ(shown(form), sandSilt);
    }
    {
        // Replaced twice: one record from Sand to the newest name; its own name refused.
        TPatPercFrm form(nullptr);
        fill(form, sandSilt);
        form.SelectRow(0);
        form.ReplaceKeyword(QStringLiteral("Shale"));
        // The selection stays on row 0, so this replaces "Shale" and not another column. The
        // record goes straight from "Sand" to "Clay", and the name in between is forgotten.
        form.ReplaceKeyword(QStringLiteral("Clay"));
        EXPECT_EQ(records(form), (QStringList{"Sand>Clay:2", "Silt>:0"}));
        const int before = messages->Seen.size();
        // Unlike a rename in the Choices dialog, a keyword that differs from the column's own name
        // only in case is refused here.
        form.ReplaceKeyword(QStringLiteral("clay"));
        ASSERT_EQ(messages->Seen.size(), before + 1);
        EXPECT_EQ(messages->Seen.last().Title, "Duplicate Warning");
        EXPECT_EQ(messages->Seen.last().Text, "The Column \"clay\" is already used.");
        form.AddKeyword(QStringLiteral("SILT"));
        EXPECT_EQ(messages->Seen.last().Text, "The Column \"SILT\" is already used.");
        // Neither refused call left a record behind.
        EXPECT_EQ(form.Changes.Count(), 2);
    }
    {
        // Nothing selected: asked first, then told.
        TPatPercFrm form(nullptr);
        fill(form, sandSilt);
        // Clears the messages of the earlier blocks so that the two expected here can be counted
        // and read by index.
        messages->Seen.clear();
        messages->Answers << TMessageAnswer{mrOk};
        form.mipDeleteColumnClick();
        ASSERT_EQ(messages->Seen.size(), 2);
        EXPECT_EQ(messages->Seen[0].Text, "Delete the Column \"\"?");
        EXPECT_EQ(messages->Seen[1].Text, "Nothing selected...");
        form.ReplaceKeyword(QStringLiteral("Clay"));
        EXPECT_EQ(messages->Seen.last().Text, "Nothing selected...");
        EXPECT_EQ(records(form), (QStringList{"Sand>:0", "Silt>:0"}));
    }
}

TEST_F(PercentageEditor, DraggingTheFirstColumnBelowTheLastMakesItLastAndKeepsItSelected)
{
    TPatPercFrm form(nullptr);
    fill(form, {QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay")});
    // The argument is the row dropped on, and -1 means below the last one. What moves is the
    // selected row.
    form.lbPercentDragDrop(-1);  // nothing selected: nothing moves
    EXPECT_EQ(shown(form), (QStringList{"Sand", "Silt", "Clay"}));
    form.SelectRow(0);
    // Sand, Silt, Clay with row 0 taken to the end gives Silt, Clay, Sand. The selection follows
    // the column to row 2, so a further drag would move the same column.
    form.lbPercentDragDrop(-1);
    EXPECT_EQ(shown(form), (QStringList{"Silt", "Clay", "Sand"}));
    EXPECT_EQ(form.SelectedRow(), 2);
    form.SelectRow(2);
    form.lbPercentDragDrop(0);
    EXPECT_EQ(shown(form), (QStringList{"Sand", "Silt", "Clay"}));
    EXPECT_EQ(form.SelectedRow(), 0);
}

TEST_F(PercentageEditor, ReplaceShowsTheSelectorModallyAndAddBesideTheForm)
{
    TPatPercFrm form(nullptr);
    fill(form, {QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay")});
    form.move(0, 0);  // room on the right for the selector
    form.show();
    // The position of the selector is compared with the form's frame further down, so the form
    // must really be on the screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.SelectRow(0);
    bool wasModal = false;
    // Set up before the click, because a replace waits in the modal selector. Whether it was modal
    // is noted while it is open, since the same selector is opened again later without being
    // modal.
    test::DriveNextModal([&](QWidget *modal) {
        auto *selector = qobject_cast<TfrmKeySelect *>(modal);
        ASSERT_TRUE(selector) << "no keyword selector";
        wasModal = selector->isModal();
        // The selector opens on the keyword of the selected column, here row 0.
        EXPECT_EQ(selector->SelectedKeyword(), "Sand");
        const QList<QListWidgetItem *> shale = selector->lbKeywords->findItems(QStringLiteral("Shale"), Qt::MatchExactly);
        ASSERT_EQ(shale.size(), 1);
        selector->lbKeywords->setCurrentItem(shale.first());
        QTest::mouseClick(selector->btnSelect, Qt::LeftButton);
    });
    form.mipRenameColumnClick();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(form.frmKeySlct->isVisible());
    EXPECT_EQ(shown(form), (QStringList{"Shale", "Silt", "Clay"}));

    // Add: the selector stays open beside the form for one keyword after another.
    form.mipAddColumnClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.frmKeySlct));
    EXPECT_FALSE(form.frmKeySlct->isModal());
    // The selector must stand clear of the form, starting at or beyond the right edge of its
    // frame, so that both can be used at once.
    EXPECT_GE(form.frmKeySlct->x(), form.frameGeometry().right());
    for (const char *keyword : {"Gravel", "Peat"}) {
        const QList<QListWidgetItem *> found =
            form.frmKeySlct->lbKeywords->findItems(QString::fromLatin1(keyword), Qt::MatchExactly);
        // A keyword absent from the list is passed over. "Gravel" must still be there, because the
        // check below expects it as the fourth name; "Peat" would be the fifth and is not checked.
        if (found.isEmpty())
            continue;
        form.frmKeySlct->lbKeywords->setCurrentItem(found.first());
        QTest::mouseClick(form.frmKeySlct->btnSelect, Qt::LeftButton);
    }
    EXPECT_EQ(shown(form).mid(0, 4), (QStringList{"Shale", "Silt", "Clay", "Gravel"}));
    QApplication::processEvents();
    const QImage left = form.grab().toImage();
    const QImage right = form.frmKeySlct->grab().toImage();
    // The two windows are drawn side by side with a gap of 8 pixels, so the picture is as wide as
    // both plus the gap and as high as the taller one.
    QImage both(left.width() + 8 + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::darkGray);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + 8, 0, right);
    // Drawing has to be finished before the image is saved.
    painter.end();
    EXPECT_FALSE(test::SaveReviewPicture(both, QStringLiteral("pattern-percentage-editor.png")).isEmpty());
    form.frmKeySlct->close();
}

// On a percentage page the same command opens the percentage editor, so withDialog, which insists
// on the Choices dialog, cannot be used here.
TEST_F(ChoicesDialog, EditColumnsOnAPercentPageReordersTheTableWithItsValues)
{
    TDataEditorFrm *page = open();
    show(page, QStringLiteral("Composition"), wrPercentage);
    const QStringList before = captions(page);
    test::DriveNextModal([](QWidget *dialog) {
        auto *form = qobject_cast<TPatPercFrm *>(dialog);
        ASSERT_TRUE(form) << "no percentage editor";
        EXPECT_EQ(form->windowTitle(), "Pattern Percentage Editor");
        form->SelectRow(0);
        // Takes "Sand" from row 0 to the end, which gives Silt, Clay, Sand. Top and Base are not
        // in the editor's list and stay in front on the page.
        form->lbPercentDragDrop(-1);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    run(page, "cmdEditColumnHeaders");
    EXPECT_EQ(captions(page), before);
    EXPECT_EQ(headers(page, QStringLiteral("Composition"), wrPercentage), (QStringList{"Top", "Base", "Silt", "Clay", "Sand"}));
    TWRData kind;
    EXPECT_EQ(ActivePageIndex(*page, kind), page->Model().FindDataPage(QStringLiteral("Composition"), wrPercentage));
    page->SaveEditor();
    auto *table = dynamic_cast<TPercentDataList *>(
        page->Model().WrData->FindDataList(QStringLiteral("Composition"), TWRDataSet{wrPercentage}));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Fields, (QStringList{"Silt", "Clay", "Sand"}));
    ASSERT_EQ(table->Count(), 2);
    const auto &first = table->GetData(0)->Values.Values;
    ASSERT_EQ(first.size(), 3u);
    // The values must move with their names: the first row held 10 for Sand, 20 for Silt and 70
    // for Clay, and now reads 20, 70, 10. Reordering the names alone would give Silt the share of
    // Sand.
    EXPECT_EQ(first[0].Value, 20);
    EXPECT_EQ(first[1].Value, 70);
    EXPECT_EQ(first[2].Value, 10);
}

} // namespace
} // namespace wm
