// The questions and messages of the project database as the user sees them: real
// message boxes, driven and photographed for review.
#include "projectdb/data_dictionary.h"
#include "projectdb/db_base_data.h"
#include "projectdb/db_data_defs.h"

#include "foundation/ui/qt_messages.h"
#include "terrafold_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

namespace wm {
namespace {

// Holds copies of the texts, because the box itself is gone by the time a test checks them.
struct TShownBox {
    QString caption;
    QString text;
    QString informative;
    QStringList buttons;
    QString defaultButton;
};

// Photographs the next message box as name, records what it shows and clicks the
// button captioned click (none: the box is closed unanswered).
void AnswerNextBox(const QString &name, TShownBox &shown, const QString &click,
                   std::function<void()> then = nullptr)
{
    // The handler has to be armed before the call that opens the box, since a modal box blocks its
    // caller. The name and caption are captured by value, but shown is a reference and must live
    // until the box has been answered.
    test::DriveNextModal([name, &shown, click, then](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // A fatal assertion returns from this lambda alone; the test that armed it carries on.
        ASSERT_NE(box, nullptr) << name.toStdString();
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.informative = box->informativeText();
        // Captions are appended, so each box needs a fresh TShownBox.
        for (QAbstractButton *button : box->buttons())
            shown.buttons.append(button->text());
        // A box may have no default button, which is recorded as an empty caption.
        shown.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Taken before the click, which closes the box.
        test::SaveScreenshot(box, name);
        // Runs ahead of the click so that it can arm a handler for a follow-up box, which the code
        // under test may open as soon as this one is answered.
        if (then)
            then();
        for (QAbstractButton *button : box->buttons()) {
            // The whole caption has to match, including any line break in it.
            if (button->text() == click) {
                button->click();
                return;
            }
        }
    });
}

class ProjectDbDialogs : public ::testing::Test {
protected:
    // The message service is shared by the whole process, so the previous one is kept here and put
    // back in TearDown for the tests that follow.
    void SetUp() override { saved = SetMessageService(std::make_shared<TQtMessages>()); }
    void TearDown() override { SetMessageService(saved); }
    QTemporaryDir dir;
    std::shared_ptr<IMessageService> saved;
};

TEST_F(ProjectDbDialogs, TheIniChoiceOffersEveryFileWithTheLastPreselected)
{
    test::TProjectLayout layout;
    layout.IniName = QStringLiteral("One.ini");
    const QString folder = test::MakeTerrafoldProject(dir.path(), layout);
    // The second file has an empty section and names no database. A connection at the end
    // therefore shows that the clicked One.ini was used and not the preselected Two.ini.
    test::WriteBytes(folder + QStringLiteral("/System/Two.ini"), QByteArray("[GENERAL]\r\n"));
    TShownBox shown;
    AnswerNextBox(QStringLiteral("projectdb_ini_choice"), shown, QStringLiteral("One.ini"));
    // The constructor itself asks the question, so the answer is armed one line earlier.
    TDBBaseData db(folder);
    EXPECT_EQ(shown.caption, QStringLiteral("Select INI file to use"));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("The database connection used by Terrafold is saved in the INI "
                                                   "file, please choose which INI file to use.")));
    EXPECT_EQ(shown.buttons, (QStringList{"One.ini", "Two.ini", "Cancel"}));
    EXPECT_EQ(shown.defaultButton, QStringLiteral("Two.ini"));
    EXPECT_TRUE(db.Conn) << "One.ini names the database";
}

// A fixed SQLite project whose INI names Quarry.sqlite while the folder holds
// Other.sqlite.
class FoundDatabaseDialogs : public ProjectDbDialogs {
protected:
    // Each name gives a separate project below the temporary folder. A further call overwrites ini
    // and before, so they describe the project made last.
    QString Make(const QString &name)
    {
        test::TProjectLayout layout;
        layout.DatabaseFile = QStringLiteral("Other.sqlite");
        layout.IniDatabase = QStringLiteral("C:\\Terrafold\\Quarry\\Quarry.sqlite");
        const QString folder = test::MakeTerrafoldProject(dir.filePath(name), layout);
        ini = test::ProjectIniFile(folder, layout);
        // The bytes are kept so that a test can show later that the settings were not touched.
        before = test::ReadBytes(ini);
        return folder;
    }
    QString ini;
    QByteArray before;
};

TEST_F(FoundDatabaseDialogs, TheRenameQuestionAndItsFailureAreShownWithTheirTexts)
{
    const QString folder = Make(QStringLiteral("use"));
    TShownBox question;
    // Using the found database leaves the file under its own name, so the connection must end in
    // /Other.sqlite although the INI names Quarry.sqlite.
    AnswerNextBox(QStringLiteral("projectdb_expected_database"), question,
                  QStringLiteral("Use the found database: \"Other.sqlite\""));
    TDBBaseData used(folder);
    EXPECT_EQ(question.caption, QStringLiteral("Expected Database was not found"));
    EXPECT_TRUE(question.text.contains(QStringLiteral("Select how to handle the database for this project")));
    EXPECT_TRUE(question.informative.startsWith(QStringLiteral("Terrafold is expecting the database to have the same "
                                                               "name as the project folder \"Quarry\"")));
    EXPECT_EQ(question.buttons, (QStringList{"Rename the database to reflect the project name",
                                             "Use the found database: \"Other.sqlite\"", "Cancel"}));
    EXPECT_EQ(question.defaultButton, QStringLiteral("Rename the database to reflect the project name"));
    ASSERT_TRUE(used.Conn);
    EXPECT_TRUE(used.Conn->Param(QStringLiteral("Database")).endsWith(QStringLiteral("/Other.sqlite")));

    // A move that fails: the question, then the failure, and nothing changed.
    const QString failing = Make(QStringLiteral("fail"));
    // The replacement reports failure without touching a file, which makes the failed rename
    // repeatable. The setter returns the previous function, which is put back right after the
    // constructor and before the checks.
    const TDatabaseMove savedMove = SetDatabaseMoveForTesting([](const QString &, const QString &) { return false; });
    TShownBox asked;
    TShownBox failure;
    // Two boxes appear during one constructor call. The inner handler is armed while the question
    // is still open, just before Rename is clicked, so it is ready for the failure message.
    AnswerNextBox(QStringLiteral("projectdb_expected_database_rename"), asked,
                  QStringLiteral("Rename the database to reflect the project name"), [&failure] {
                      AnswerNextBox(QStringLiteral("projectdb_rename_failed"), failure, QStringLiteral("OK"));
                  });
    TDBBaseData refused(failing);
    SetDatabaseMoveForTesting(savedMove);
    // A failed rename leaves the object without a connection; it does not fall back to the found
    // database.
    EXPECT_FALSE(refused.Conn);
    EXPECT_EQ(failure.caption, QStringLiteral("Error"));
    EXPECT_TRUE(failure.text.contains(QStringLiteral("could not be renamed"))) << failure.text.toStdString();
    EXPECT_TRUE(failure.text.contains(QStringLiteral("The project's settings were left unchanged.")));
    // A byte comparison also catches changes in line endings or key order that reading the values
    // back would miss.
    EXPECT_EQ(test::ReadBytes(ini), before);
}

TEST_F(ProjectDbDialogs, AFixedProjectWithoutADatabaseSaysSo)
{
    test::TProjectLayout layout;
    // With no database file in the folder there is nothing to rename or use, so a plain message
    // with OK replaces the question.
    layout.WithDatabase = false;
    layout.IniDatabase = QStringLiteral("C:\\Terrafold\\Quarry\\Quarry.sqlite");
    TShownBox shown;
    AnswerNextBox(QStringLiteral("projectdb_no_database"), shown, QStringLiteral("OK"));
    TDBBaseData db(test::MakeTerrafoldProject(dir.path(), layout));
    EXPECT_FALSE(db.Conn);
    EXPECT_EQ(shown.text, QStringLiteral("No database was found in project the folder \"Quarry\"."));
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
}

TEST_F(ProjectDbDialogs, TheTableChoiceNamesEachTableAndSkip)
{
    // The dictionary is read from a database whose path comes from a macro; it must expand to a
    // string literal for QStringLiteral to accept it.
    TDataDict dict(ConnectionTextOf({QStringLiteral("DriverId=SQLite"),
                                     QStringLiteral("Database=") + QStringLiteral(WELMORA_BUILT_LOCFIELDS)}));
    TShownBox shown;
    // A caption is the table name, a line break and an explanation, and the click needs all of it,
    // while DnTablename returns the bare table name. Stratigraphy is not the default button, so
    // the result shows that the click decided it.
    AnswerNextBox(QStringLiteral("projectdb_table_choice"), shown,
                  QStringLiteral("Stratigraphy\nSave the data to the Stratigraphy table"));
    EXPECT_EQ(dict.DnTablename(QStringLiteral("LithLog"), wrLithology), QStringLiteral("Stratigraphy"));
    EXPECT_EQ(shown.caption, QStringLiteral("Select Where to Save Data"));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Select a Database Table for: LithLog")));
    EXPECT_EQ(shown.informative, QStringLiteral("There are more than one Database tables that this datasheet "
                                                "\"LithLog\" can be saved to, please choose which table to use:"));
    // Two tables accept lithology data here, and Skip makes the third button.
    EXPECT_EQ(shown.buttons.size(), 3);
    EXPECT_EQ(shown.defaultButton, QStringLiteral("Lithology\nSave the data to the Lithology table"));
    EXPECT_EQ(shown.buttons.last(), QStringLiteral("Skip\nSkip 'LithLog', do not save this data to a table."));
}

TEST_F(ProjectDbDialogs, AFailedColumnAdditionIsShownOnce)
{
    const QString folder = test::MakeTerrafoldProject(dir.path(), {});
    TDbConnection conn(ConnectionTextOf({QStringLiteral("DriverId=SQLite"),
                                         QStringLiteral("Database=") + test::ProjectDatabaseFile(folder, {})}));
    TLcFieldsWr fields;
    // SQLite compares column names without regard to case, so once LineNote exists, adding
    // LINENOTE is refused as a duplicate. The different type of the second field does not make it
    // a different column.
    fields.Add({QStringLiteral("LineNote"), QString(), TLocFieldType::lfString, 20});
    fields.Add({QStringLiteral("LINENOTE"), QString(), TLocFieldType::lfInteger});
    TShownBox shown;
    AnswerNextBox(QStringLiteral("projectdb_add_fields_error"), shown, QStringLiteral("OK"));
    // The failure is reported twice over: as a message box for the user and as false for the
    // caller. One handler is armed, matching the single box expected for the two fields.
    EXPECT_FALSE(fields.AddFieldsToDB(conn, QStringLiteral("Lithology")));
    EXPECT_EQ(shown.caption, QStringLiteral("Error"));
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error adding fields to 'Lithology'"))) << shown.text.toStdString();
}

} // namespace
} // namespace wm
