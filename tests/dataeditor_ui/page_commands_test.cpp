/*
 * Tests the data editor's commands for pages, columns and entries, together with the name dialog
 * they share. A test opens the fixture's page, queues the answer to the coming dialog, triggers
 * the command and then reads the grid model, the recorded messages and the modified flag. Dialog
 * answers and message answers have to be queued before the command, since the command runs through
 * its questions before it returns. Refused names must leave the data and the flag alone, while
 * accepted changes must mark the editor and, where a test saves, reach the data module or the
 * file.
 */
#include "page_commands_fixture.h"

#include "data/data_module.h"
#include "dataeditor/data_editor_model.h"
#include "foundation/job_feedback.h"
#include "dataeditor/base_grid_model.h"

#include <QMenu>
#include <QStatusBar>

namespace wm {
namespace {

using test::AnswerName;
using test::CancelNext;

// ---- The "Entity Name" dialog ----

class EntityNameDialog : public ::testing::Test {
protected:
    test::ScopedSettings settings;
    test::ScopedScriptedMessages messages;
};

TEST_F(EntityNameDialog, ProposesTheFirstListedNameAndHidesTheGroupPanelWithoutGroups)
{
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta")};
    const QStringList groups{QStringLiteral("Logs"), QStringLiteral("Tools")};
    // Both heights are kept to show that the dialog shrinks when the group panel is hidden, rather
    // than leaving a gap.
    int withGroups = 0;
    int withoutGroups = 0;
    QString shown;
    bool groupVisible = true;
    test::DriveNextModal(
        [&](QWidget *dialog) {
            auto *d = qobject_cast<TdlgEntName *>(dialog);
            ASSERT_TRUE(d);
            withGroups = d->height();
            shown = d->cbNameEd->currentText();
            EXPECT_EQ(d->cbGroup->currentText(), "Tools");
            EXPECT_EQ(d->windowTitle(), "Add a Column");
            EXPECT_EQ(d->lblName->text(), "Column Name:");
            test::SaveScreenshot(d, "entity-name-dialog-with-group");
        });
    // The empty name makes the dialog propose the first of the list, whereas the group passed in
    // is shown although it is second in its list.
    QString name;
    QString group = QStringLiteral("Tools");
    // Cancel leaves both as they were.
    EXPECT_FALSE(EditEntityName(nullptr, name, group, &names, &groups, QStringLiteral("Column Name"),
                                QStringLiteral("Add a Column")));
    EXPECT_EQ(shown, "Alpha");
    EXPECT_EQ(name, "");
    EXPECT_EQ(group, "Tools");

    test::DriveNextModal([&](QWidget *dialog) {
        auto *d = qobject_cast<TdlgEntName *>(dialog);
        ASSERT_TRUE(d);
        withoutGroups = d->height();
        groupVisible = d->pnlGroup->isVisible();
        shown = d->cbNameEd->currentText();
        EXPECT_EQ(d->windowTitle(), "Entity Name");
        test::SaveScreenshot(d, "entity-name-dialog");
    });
    // A name passed in is proposed as it is, with no list to choose from. The empty title falls
    // back to "Entity Name".
    name = QStringLiteral("Gamma");
    EXPECT_FALSE(EditEntityName(nullptr, name, group, nullptr, nullptr, QString(), QString()));
    EXPECT_EQ(shown, "Gamma");
    EXPECT_FALSE(groupVisible);
    EXPECT_LT(withoutGroups, withGroups);
    EXPECT_GT(withoutGroups, 0);
}

TEST_F(EntityNameDialog, OkRefusesBlankAndColonNamesAndReturnsTrimmedTexts)
{
    const QStringList groups{QStringLiteral("Logs")};
    bool stayedOpen = false;
    test::DriveNextModal([&](QWidget *dialog) {
        auto *d = qobject_cast<TdlgEntName *>(dialog);
        ASSERT_TRUE(d);
        // Each refused click raises a warning answered by the scripted messages, so the loop goes
        // on within the same open dialog.
        for (const char *bad : {"   ", "A:B"}) {
            d->cbNameEd->setEditText(QString::fromLatin1(bad));
            QTest::mouseClick(d->btnOk, Qt::LeftButton);
        }
        // Read before the final OK, which closes the dialog.
        stayedOpen = d->isVisible();
        d->cbNameEd->setEditText(QStringLiteral("  Sonic "));
        // The group is not in the list passed in; a new one may be typed, and it is trimmed like
        // the name.
        d->cbGroup->setEditText(QStringLiteral(" New Group "));
        QTest::mouseClick(d->btnOk, Qt::LeftButton);
    });
    QString name;
    QString group;
    ASSERT_TRUE(EditEntityName(nullptr, name, group, nullptr, &groups, QStringLiteral("Column Name"),
                               QStringLiteral("Add a Column")));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(name, "Sonic");
    EXPECT_EQ(group, "New Group");
    ASSERT_EQ(messages->Seen.size(), 2);
    EXPECT_EQ(messages->Seen[0].Text, "The Column Name: cannot be blank.");
    EXPECT_EQ(messages->Seen[1].Text, "The Column Name: cannot have a colon in it.");
    EXPECT_EQ(messages->Seen[0].Type, TMsgDlgType::mtWarning);
}

// ---- New Data Page ----

class PageCommands : public test::PageCommandsFixture {
protected:
    QAction *newPageEntry(TDataEditorFrm *page, TWRData kind)
    {
        // A separator without data would read as 0 and could match a kind of that value, so
        // separators are passed over.
        for (QAction *a : page->miNewData->actions()) {
            if (!a->isSeparator() && a->data().toInt() == int(kind))
                return a;
        }
        ADD_FAILURE() << "no entry " << int(kind);
        return nullptr;
    }
    // The name the New Data Page dialog proposed for the kind, answered with name and group.
    QString newPage(TDataEditorFrm *page, TWRData kind, const QString &name, const QString &group = QString())
    {
        QString proposed;
        // Queued before the trigger, which blocks in the dialog. The pointer to the local stays
        // valid because the dialog is over when trigger() returns.
        AnswerName(name, group, &proposed);
        newPageEntry(page, kind)->trigger();
        QApplication::processEvents();
        return proposed;
    }
    test::ScopedScriptedMessages messages;
};

TEST_F(PageCommands, NewDataPageProposesNamesAddsColumnsAndPagesAndRefusesDuplicates)
{
    TDataEditorFrm *page = open();
    EXPECT_TRUE(newPageEntry(page, wrPoint)->isEnabled());

    // Into the existing group: a column named as typed, the rows as they were.
    EXPECT_EQ(newPage(page, wrPoint, QStringLiteral("Caliper"), QStringLiteral("Point Data")), "Point Data  1");
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint),
              (QStringList{"Depth", "Gamma", "Density", "Sonic", "Caliper"}));
    const TBaseGridModel &points = page->Model().Grid(page->Model().FindDataPage(QStringLiteral("Point Data"), wrPoint));
    EXPECT_EQ(points.Cells(0, 3), "3");
    EXPECT_EQ(points.Cells(1, 3), "30");
    EXPECT_TRUE(page->Modified());

    // The proposal is free, but the typed name belongs to a page of this kind, so the command
    // warns and adds nothing, not even under the proposed name.
    EXPECT_EQ(newPage(page, wrLithology, QStringLiteral("Lithology")), "Lithology  1");
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Title, "Duplicate Warning");
    EXPECT_EQ(messages->Seen[0].Text, "The Lithology data page \"Lithology\" is already used.");
    EXPECT_EQ(page->Model().FindDataPage(QStringLiteral("Lithology  1"), wrLithology), -1);

    // A Lithology page is already called "Weathered", yet the Interbed page may take the name too,
    // as the two are of different kinds.
    EXPECT_EQ(newPage(page, wrInterbed, QStringLiteral("Weathered")), "Lithology");
    const int interbed = page->Model().FindDataPage(QStringLiteral("Weathered"), wrInterbed);
    ASSERT_GE(interbed, 0);
    EXPECT_EQ(page->Model().Grid(interbed).RowCount(), 5);
    TWRData kind;
    // The new page also becomes the current one.
    EXPECT_EQ(ActivePageIndex(*page, kind), interbed);

    // Two new Edit Text pages: the second one's first entry is made unique.
    newPage(page, wrText, QStringLiteral("Extra"));
    newPage(page, wrText, QStringLiteral("More"));
    const TBaseGridModel &more = page->Model().Grid(page->Model().FindDataPage(QStringLiteral("More"), wrText));
    // Entry names have to differ across the Edit Text pages. "Extra" already holds "Item 1", so
    // "More" gets a suffix on its entries, and no message is shown for it.
    EXPECT_EQ(more.Cells(0, 1), "Item 1_  1");
    EXPECT_EQ(more.Cells(0, 4), "Item 4_  1");
    const TBaseGridModel &extra = page->Model().Grid(page->Model().FindDataPage(QStringLiteral("Extra"), wrText));
    EXPECT_EQ(extra.Cells(0, 1), "Item 1");
    EXPECT_EQ(messages->Seen.size(), 1);
}

// ---- Columns and entries ----

TEST_F(PageCommands, ColumnCommandsRefuseReservedAndUsedNamesAndKeyColumns)
{
    TDataEditorFrm *page = open();
    TBaseGrid *grid = show(page, QStringLiteral("Point Data"), wrPoint);
    ASSERT_TRUE(grid);
    // The names are typed in another letter case than the columns have, since reserved and used
    // names are matched without regard to case.
    AnswerName(QStringLiteral("depth"));
    run(page, "cmdAddColumn");
    AnswerName(QStringLiteral("density"));
    run(page, "cmdAddColumn");
    // Rename and delete work on the column of the current cell; column 2 is Density, so both
    // renames below aim at it.
    grid->SetCurrentCell(2, 1);
    AnswerName(QStringLiteral("TOP"));
    run(page, "cmdRenameColumn");
    AnswerName(QStringLiteral("Sonic"));
    run(page, "cmdRenameColumn");
    // Column 0 is the depth column. Its deletion is refused outright, with no question to answer.
    grid->SetCurrentCell(0, 1);
    run(page, "cmdDeleteColumn");
    const struct {
        const char *Title, *Text;
    } seen[] = {
        {"Warning", "\"depth\" is reserved."},
        {"Duplicate Warning", "The Point Data Column \"density\" is already in use."},
        {"Warning", "\"TOP\" is a reserved name."},
        {"Duplicate Warning", "The Point Data Column \"Sonic\" is already used."},
        {"", "You cannot delete the 'Depth' column."},
    };
    // Fatal on a different count, because the loop below reads as many messages as the table has
    // rows.
    ASSERT_EQ(messages->Seen.size(), int(std::size(seen)));
    for (int i = 0; i < int(std::size(seen)); ++i) {
        EXPECT_EQ(messages->Seen[i].Title, seen[i].Title) << i;
        EXPECT_EQ(messages->Seen[i].Text, seen[i].Text) << i;
    }
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint), (QStringList{"Depth", "Gamma", "Density", "Sonic"}));
    // Five refusals in a row must not make the editor ask to save.
    EXPECT_FALSE(page->Modified());

    // Renaming only the letter case of a column is allowed.
    grid->SetCurrentCell(1, 1);
    // The column's own name must not count as a duplicate, though it matches when case is ignored.
    AnswerName(QStringLiteral("GAMMA"));
    run(page, "cmdRenameColumn");
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint).at(1), "GAMMA");

    // The asked column goes on Yes.
    grid->SetCurrentCell(2, 1);
    // The answer is queued before the command, which asks its question while it runs.
    messages->Answers << TMessageAnswer{mrYes};
    run(page, "cmdDeleteColumn");
    EXPECT_EQ(messages->Seen.last().Title, "Deletion Warning - 'Density'");
    EXPECT_EQ(messages->Seen.last().Text, "Delete the Point Data column 'Density' from the page 'Point Data'?");
    EXPECT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint), (QStringList{"Depth", "GAMMA", "Sonic"}));
}

TEST_F(PageCommands, ARenamedColumnTakesItsUnitRowAlong)
{
    // "Neutron" is the unit row of a curve deleted since.
    TDataEditorFrm *page = open([](TWRDataModule &data) {
        // Sonic gets no unit, and Neutron has a unit but no column, which sets up the clash in the
        // second rename.
        test::AddCurveUnits(data, {{"Gamma", "API"}, {"Density", "G/C3"}, {"Neutron", "PU"}});
    });
    TBaseGrid *grid = show(page, QStringLiteral("Point Data"), wrPoint);
    ASSERT_TRUE(grid);
    grid->SetCurrentCell(1, 1);
    AnswerName(QStringLiteral("GR"));
    run(page, "cmdRenameColumn");
    // A name with a unit row of its own keeps it; the old row stays as it was.
    grid->SetCurrentCell(2, 1);
    // The old "Neutron" row matches the new name despite its case, so the column shows PU. Moving
    // Density's G/C3 along would give one name two units.
    AnswerName(QStringLiteral("neutron"));
    run(page, "cmdRenameColumn");
    ASSERT_EQ(headers(page, QStringLiteral("Point Data"), wrPoint), (QStringList{"Depth", "GR", "neutron", "Sonic"}));

    // The renames are made in the editor model; saving writes them to the data module, where
    // ShownUnits looks.
    page->Model().SaveEditor(NoJobFeedback());
    // ShownUnits leaves out names without a unit, so the missing Gamma proves that its row was
    // renamed and not copied.
    EXPECT_EQ(test::ShownUnits(*page->Model().WrData, {"Gamma", "GR", "Density", "neutron"}),
              (std::map<QString, QString>{{"GR", "API"}, {"Density", "G/C3"}, {"neutron", "PU"}}));
}

TEST_F(PageCommands, DeletingTheOnlyValueColumnAsksToDeleteThePage)
{
    TDataEditorFrm *page = open();
    // The group does not exist yet, so this makes a page with the depth column and "Solo" alone.
    // The apostrophe tests the quoting in the messages.
    AnswerName(QStringLiteral("Solo"), QStringLiteral("Single's"));
    for (QAction *a : page->miNewData->actions())
        if (a->data().toInt() == int(wrPoint) && !a->isSeparator())
            a->trigger();
    QApplication::processEvents();
    TBaseGrid *grid = show(page, QStringLiteral("Single's"), wrPoint);
    ASSERT_TRUE(grid);
    grid->SetCurrentCell(1, 1);
    // The two answers are used in order: No for the first deletion, which keeps the page, and Yes
    // for the second, which removes it.
    messages->Answers << TMessageAnswer{mrNo} << TMessageAnswer{mrYes};
    run(page, "cmdDeleteColumn");
    ASSERT_EQ(messages->Seen.size(), 1);
    // The title doubles the apostrophe of the page name, while the text below shows it once.
    EXPECT_EQ(messages->Seen[0].Title, "Page Deletion Warning - 'Single''s'");
    EXPECT_EQ(messages->Seen[0].Text,
              "You are about to delete the page 'Single's' and all the data on it! \r\rDelete the page?");
    EXPECT_EQ(messages->Seen[0].Buttons, mbYesNo);
    EXPECT_GE(page->Model().FindDataPage(QStringLiteral("Single's"), wrPoint), 0);
    run(page, "cmdDeleteColumn");
    EXPECT_EQ(page->Model().FindDataPage(QStringLiteral("Single's"), wrPoint), -1);
}

TEST_F(PageCommands, EntryCommandsAddRenameAndDeleteRows)
{
    TDataEditorFrm *page = open();
    TBaseGrid *grid = show(page, QStringLiteral("Site"), wrText);
    ASSERT_TRUE(grid);
    page->UpdateCommands();
    // The commands offered follow the kind of the current page: an Edit Text page shows its own
    // and hides those for notes.
    EXPECT_TRUE(page->Commands["cmdAddEditText"]->isVisible());
    EXPECT_FALSE(page->Commands["cmdAddEditNote"]->isVisible());

    // A name used on another page of the kind is refused.
    AnswerName(QStringLiteral("method"));
    run(page, "cmdAddEditText");
    EXPECT_EQ(messages->Seen.last().Text, "The Edit Text \"method\" is already in use.");
    grid->SetCurrentCell(0, 1);
    AnswerName(QStringLiteral("Logged By"));
    run(page, "cmdRenameEditText");
    EXPECT_EQ(messages->Seen.last().Text, "The Edit Text \"Logged By\" is already used.");
    // The refused rename leaves the first entry as it was. Row 0 holds the headers, so entries
    // start at row 1.
    EXPECT_EQ(grid->Model().Cells(0, 1), "Borehole");

    grid->SetCurrentCell(0, 1);
    messages->Answers << TMessageAnswer{mrYes};
    run(page, "cmdDeleteEditText");
    EXPECT_EQ(messages->Seen.last().Title, "Deletion Warning - 'Borehole'");
    EXPECT_EQ(messages->Seen.last().Text, "Delete the Edit Text 'Borehole' from the 'Site' tab?");
    // The entry below moves up into the row of the deleted one.
    EXPECT_EQ(grid->Model().Cells(0, 1), "Project");

    // Two pages are called "Site", and the kind tells them apart.
    show(page, QStringLiteral("Site"), wrNote);
    AnswerName(QStringLiteral("Access"));
    run(page, "cmdAddEditNote");
    const TBaseGridModel &notes = page->Model().Grid(page->Model().FindDataPage(QStringLiteral("Site"), wrNote));
    // A new entry goes to the end, so it is found in the last row.
    EXPECT_EQ(notes.Cells(0, notes.RowCount() - 1), "Access");
}

// Every page command that changed a page marks the editor, so closing it asks to save.
TEST_F(PageCommands, ColumnAndEntryChangesMarkTheEditorModified)
{
    // Question is the page name expected at the end of the quoted name in the save question; for
    // "Point Data" the text must contain a dot, then Point Data and a closing quote.
    const struct {
        const char *What;
        const char *Page;
        TWRData Kind;
        const char *Command;
        const char *Name;
        const char *Question;
    } cases[] = {
        {"add column", "Point Data", wrPoint, "cmdAddColumn", "Caliper", "Point Data"},
        {"rename column", "Point Data", wrPoint, "cmdRenameColumn", "GR", "Point Data"},
        {"add entry", "Drilling", wrText, "cmdAddEditText", "Rig", "Drilling"},
        {"add note", "Site", wrNote, "cmdAddEditNote", "Access", "Site"},
    };
    for (const auto &c : cases) {
        // Each case opens a fresh, unmodified editor, so a flag left by the case before cannot
        // make it pass.
        TDataEditorFrm *page = open();
        show(page, QString::fromLatin1(c.Page), c.Kind);
        EXPECT_FALSE(page->Modified()) << c.What;
        AnswerName(QString::fromLatin1(c.Name));
        run(page, c.Command);
        EXPECT_TRUE(page->Modified()) << c.What;
        EXPECT_EQ(page->StatusPanels[1]->text(), "Modified") << c.What;
        messages->Seen.clear();
        // Cancel in the save question must keep the page open, so close() returns false.
        messages->Answers << TMessageAnswer{mrCancel};
        EXPECT_FALSE(page->close()) << c.What;
        ASSERT_EQ(messages->Seen.size(), 1) << c.What;
        EXPECT_EQ(messages->Seen[0].Title, "Save Warning");
        EXPECT_TRUE(messages->Seen[0].Text.contains(QStringLiteral(".%1\"").arg(QString::fromLatin1(c.Question))))
            << messages->Seen[0].Text.toStdString();
        // With the flag cleared the page closes without asking, so no further answer is needed.
        page->SetModified(false);
        page->close();
        // Pending deferred deletions are delivered now, so that a page waiting for one does not
        // linger into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- Page names ----

TEST_F(PageCommands, PageRenamesRefuseTheHeaderAndNamesOfTheSameKind)
{
    TDataEditorFrm *page = open();
    page->pcEdit->setCurrentIndex(0);
    // Called directly because run() insists on an enabled action, while the refusal has to be
    // reached whatever state the action is in.
    cmdEditPageNameExecute(*page);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen[0].Text, "The page \"BH Info\" cannot be renamed.");

    show(page, QStringLiteral("Lithology"), wrLithology);
    const QStringList before = captions(page);
    // The first name is that of the other Lithology page; the second is the header page's, which
    // is refused in any letter case although that page is of another kind.
    for (const char *name : {"Weathered", "bh info"}) {
        AnswerName(QString::fromLatin1(name));
        run(page, "cmdEditPageName");
        EXPECT_EQ(messages->Seen.last().Title, "Duplicate Warning") << name;
        EXPECT_EQ(messages->Seen.last().Text,
                  QStringLiteral("The Lithology data page \"%1\" is already used.").arg(QString::fromLatin1(name)));
    }
    EXPECT_EQ(captions(page), before);
    EXPECT_FALSE(page->Modified());

    AnswerName(QStringLiteral("Upper"));
    run(page, "cmdEditPageName");
    EXPECT_TRUE(page->Modified());
    EXPECT_EQ(page->pcEdit->tabText(page->pcEdit->currentIndex()), "Upper");
    // The new name goes from the editor to the data module and then through a file, so the check
    // below reads what was really stored. The renamed table keeps its place before "Weathered".
    page->SaveEditor();
    const QString file = dir.filePath(QStringLiteral("renamed.ldat8"));
    SaveDataFile(file, page->Model().WrData.get());
    std::unique_ptr<TWRDataModule> saved;
    ASSERT_TRUE(LoadDataFile(file, saved));
    QStringList names;
    saved->GetTableNames(wrLithology, names);
    EXPECT_EQ(names, (QStringList{"Upper", "Weathered"}));
}

} // namespace
} // namespace wm
