/*
 * Runs the close query of page windows against a fake main window and a message service that
 * replies from a queue. A modified page comes to the front, asks, and then saves, lets its changes
 * go or refuses to close; the shell's window count decides which buttons it offers, and its
 * no-save flag can skip the question. Answers must be queued before the query runs, since the call
 * does not return until it has its result. The remaining tests cover captions, named actions and
 * the factories that create pages by kind.
 */
#include "foundation/ui/page_form.h"

#include "test_support.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace wm {
namespace {

// A page whose save clears Modified, or fails and leaves it set.
class TTestPage final : public TPageForm {
public:
    explicit TTestPage(TPage kind, QWidget *parent = nullptr) : TPageForm(kind, parent) {}
    bool SaveSucceeds = true;
    int Saves = 0;
    int Closes = 0;
    void FormClose() override { ++Closes; }

protected:
    TSaveQuestion SaveQuestion() const override
    {
        return {QStringLiteral("Save \"%1\"?").arg(Caption()), QStringLiteral("Save Warning"),
                TMsgDlgType::mtWarning};
    }
    // The flag is the only sign of success the page gives: when it stays set after a save, the
    // close query must refuse.
    void SaveModifications() override
    {
        ++Saves;
        if (SaveSucceeds)
            SetModified(false);
    }
};

// Records what the pages ask of the main window, in order.
class TFakeShell final : public IPageShell {
public:
    int Windows = 1;
    bool NoSave = false;
    QStringList Calls;
    TPageForm *CreatePage(TPage, bool) override { return nullptr; }
    TPageForm *FindForm(TPage) const override { return nullptr; }
    QList<TPageForm *> FindAllForms(TPage) const override { return {}; }
    TPageForm *FindActiveForm(TPage *) const override { return nullptr; }
    // The questions asked by the time a page came to the front.
    const TScriptedMessages *Asked = nullptr;
    void ShowForm(TPageForm *form) override
    {
        // The number of questions seen so far tells the order: 0 means the page was shown before
        // it asked.
        Calls << QStringLiteral("ShowForm %1 after %2 questions").arg(form->Caption()).arg(Asked->Seen.size());
    }
    bool IsDocked(const TPageForm *) const override { return false; }
    int WindowCount() const override { return Windows; }
    bool CloseNoSave() const override { return NoSave; }
    void SetCloseNoSave(bool value) override
    {
        // The value is kept, not just recorded, so a page that closes later sees the No to All of
        // an earlier one.
        NoSave = value;
        Calls << QStringLiteral("SetCloseNoSave");
    }
    void CloseAll(TPage, bool) override {}
    void RemoveEditor(TPageForm *) override {}
    void RemoveLogView(TPageForm *) override {}
};

class PageCloseQuery : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the shell and the message service can
    // be handed out here.
    PageCloseQuery()
    {
        saved = SetWr8MainFrm(&shell);
        shell.Asked = &*messages;
    }
    // The previous shell goes back before the members are destroyed, so the program never holds a
    // pointer to a dead one.
    ~PageCloseQuery() override { SetWr8MainFrm(saved); }

    // The close query's answer; the service's answers are queued before.
    bool Ask()
    {
        // Starts as a refusal, so an agreement has to come from the query itself.
        bool canClose = false;
        page.FormCloseQuery(canClose);
        return canClose;
    }
    void Answer(int modalResult) { messages->Answers << TMessageAnswer{modalResult, false}; }

    TFakeShell shell;
    IPageShell *saved = nullptr;
    test::ScopedScriptedMessages messages;
    TTestPage page{TPage::pEditor};
};

TEST_F(PageCloseQuery, UnmodifiedPageAgreesWithoutQuestion)
{
    EXPECT_TRUE(Ask());
    EXPECT_TRUE(messages->Seen.isEmpty());
    EXPECT_TRUE(shell.Calls.isEmpty());
}

// The flag skips both the question and the save, and the page stays modified although it may
// close.
TEST_F(PageCloseQuery, CloseNoSaveAgreesAtOnceAndKeepsChanges)
{
    page.SetModified(true);
    shell.NoSave = true;
    EXPECT_TRUE(Ask());
    EXPECT_TRUE(messages->Seen.isEmpty());
    EXPECT_EQ(page.Saves, 0);
    EXPECT_TRUE(page.Modified());
}

TEST_F(PageCloseQuery, OneModifiedPageAnswers)
{
    struct Case {
        const char *name;
        int answer;
        bool saveSucceeds;
        bool agrees;
        int saves;
    };
    // Yes alone is not enough to close: in the second row the save runs once, leaves Modified set,
    // and the page refuses. No agrees without a save.
    const Case cases[] = {
        {"Yes, save clears Modified", mrYes, true, true, 1},
        {"Yes, save fails", mrYes, false, false, 1},
        {"No", mrNo, true, true, 0},
        {"Cancel", mrCancel, true, false, 0},
        {"nobody answers", mrNone, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->Seen.clear();
        shell.Calls.clear();
        page.Saves = 0;
        page.SaveSucceeds = c.saveSucceeds;
        // Set again each round, because a successful save in an earlier row has cleared it.
        page.SetModified(true);
        // For mrNone the queue stays empty, and a question without an answer must count as a
        // refusal.
        if (c.answer != mrNone)
            Answer(c.answer);
        EXPECT_EQ(Ask(), c.agrees);
        EXPECT_EQ(page.Saves, c.saves);
        ASSERT_EQ(messages->Seen.size(), 1);
        const TMessageRequest &request = messages->Seen.front();
        // The shell reports one window, so No to All is not offered.
        EXPECT_EQ(request.Buttons, mbYesNoCancel);
        EXPECT_EQ(request.DefaultResult, mrCancel);
        EXPECT_EQ(request.Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(request.Title, QStringLiteral("Save Warning"));
        EXPECT_EQ(request.Text, QStringLiteral("Save \"Data Editor - untitled\"?"));
        EXPECT_FALSE(shell.NoSave);
        // The page came to the front before it asked.
        EXPECT_EQ(shell.Calls, QStringList{QStringLiteral("ShowForm Data Editor - untitled after 0 questions")});
    }
}

TEST_F(PageCloseQuery, TwoPagesOfferNoToAllWhichLetsTheRestGo)
{
    // More than one window is what brings No to All into the question.
    shell.Windows = 2;
    page.SetModified(true);
    Answer(mrNoToAll);
    EXPECT_TRUE(Ask());
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.front().Buttons, mbYesNoCancel | mbNoToAll);
    // The flag is set after the page was shown, and only once.
    EXPECT_EQ(shell.Calls, (QStringList{QStringLiteral("ShowForm Data Editor - untitled after 0 questions"),
                                        QStringLiteral("SetCloseNoSave")}));
    EXPECT_EQ(page.Saves, 0);

    // The next modified page goes without a question.
    TTestPage other(TPage::pViewer);
    other.SetModified(true);
    bool canClose = false;
    other.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    // Still the one question from the first page: the second was let go by the flag alone.
    EXPECT_EQ(messages->Seen.size(), 1);
}

TEST_F(PageCloseQuery, SaveQueryAsksEvenWhileCloseNoSaveIsSet)
{
    // New and Open ask on their own road; a No to All of an earlier close round
    // must not drop the changes silently.
    shell.NoSave = true;
    page.SetModified(true);
    Answer(mrCancel);
    EXPECT_FALSE(page.SaveQuery());
    EXPECT_EQ(messages->Seen.size(), 1);
}

TEST_F(PageCloseQuery, CloseBoxRunsCloseHandlerOnlyWhenQueryAgrees)
{
    page.SetModified(true);
    Answer(mrCancel);
    // Closing the last visible window can end a Qt application, which would disturb the tests that
    // follow.
    page.setAttribute(Qt::WA_QuitOnClose, false);
    page.show();
    // close() returns false when the page refuses, and the window stays on screen.
    EXPECT_FALSE(page.close());
    EXPECT_EQ(page.Closes, 0);
    EXPECT_TRUE(page.isVisible());

    // Cancel left the page modified, so the second close asks again and needs its own answer.
    Answer(mrNo);
    EXPECT_TRUE(page.close());
    EXPECT_EQ(page.Closes, 1);
}

TEST(PageWithoutShell, ModifiedPageAsksAsTheOnlyWindow)
{
    IPageShell *saved = SetWr8MainFrm(nullptr);
    test::ScopedScriptedMessages messages;
    TTestPage page(TPage::pVertDesigner);
    page.SetModified(true);
    messages->Answers << TMessageAnswer{mrNoToAll, false};
    // Starts as an agreement, so the refusal below has to be written by the query.
    bool canClose = true;
    page.FormCloseQuery(canClose);
    // No to All was not offered, so such an answer keeps the changes.
    EXPECT_FALSE(canClose);
    ASSERT_EQ(messages->Seen.size(), 1);
    EXPECT_EQ(messages->Seen.front().Buttons, mbYesNoCancel);

    // The refused answer did not clear Modified, so the same page asks a second time.
    messages->Answers << TMessageAnswer{mrNo, false};
    page.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    SetWr8MainFrm(saved);
}

TEST(PageKinds, OrdinalsAndCaptions)
{
    // The ordinals are used as array indexes, here for the captions and in the factory fixture, so
    // their order must not change.
    EXPECT_EQ(static_cast<int>(TPage::pEditor), 0);
    EXPECT_EQ(static_cast<int>(TPage::pVertDesigner), 1);
    EXPECT_EQ(static_cast<int>(TPage::pHorzDesigner), 2);
    EXPECT_EQ(static_cast<int>(TPage::pViewer), 3);
    const QString captions[] = {QStringLiteral("Data Editor - untitled"), QStringLiteral("Vertical Log Designer"),
                                QStringLiteral("Horizontal Designer"), QStringLiteral("Log Viewer")};
    for (int ordinal = 0; ordinal < PageKindCount; ++ordinal) {
        const TTestPage page(static_cast<TPage>(ordinal));
        EXPECT_EQ(page.Caption(), captions[ordinal]);
        EXPECT_EQ(page.Kind(), static_cast<TPage>(ordinal));
    }
    // The kinds run from 0 to 3; a value on either side gives an empty caption instead of reading
    // past the table.
    EXPECT_TRUE(PageCaption(static_cast<TPage>(4)).isEmpty());
    EXPECT_TRUE(PageCaption(static_cast<TPage>(-1)).isEmpty());
}

TEST(PageActions, NamedActionsByName)
{
    TTestPage page(TPage::pViewer);
    auto *print = new QAction(QStringLiteral("&Print"), &page);
    page.RegisterAction(QStringLiteral("Print"), print);
    EXPECT_EQ(page.NamedAction(QStringLiteral("Print")), print);
    EXPECT_EQ(page.NamedAction(QStringLiteral("Save")), nullptr);

    auto *again = new QAction(QStringLiteral("Print again"), &page);
    // The later registration under a name wins; the first action still belongs to the page.
    page.RegisterAction(QStringLiteral("Print"), again);
    EXPECT_EQ(page.NamedAction(QStringLiteral("Print")), again);
    delete again;
    // A deleted action must read as absent, so the page may not keep a bare pointer that outlives
    // it.
    EXPECT_EQ(page.NamedAction(QStringLiteral("Print")), nullptr);
}

class PageFactories : public ::testing::Test {
protected:
    // Each test starts with no factories; the ones registered before come back.
    PageFactories()
    {
        // Registering returns the factory that was there before, so one call both empties the slot
        // and yields what to restore.
        for (int ordinal = 0; ordinal < PageKindCount; ++ordinal)
            saved[ordinal] = RegisterPageFactory(static_cast<TPage>(ordinal), {});
    }
    ~PageFactories() override
    {
        for (int ordinal = 0; ordinal < PageKindCount; ++ordinal)
            RegisterPageFactory(static_cast<TPage>(ordinal), saved[ordinal]);
    }
    TPageFactory saved[PageKindCount];
};

TEST_F(PageFactories, RegisteredKindsCreateOthersGiveNull)
{
    for (const TPage kind : {TPage::pEditor, TPage::pViewer})
        RegisterPageFactory(kind, [kind](QWidget *owner) { return new TTestPage(kind, owner); });

    // Created pages become children of this widget, which frees them at the end of the test.
    QWidget owner;
    for (const TPage kind : {TPage::pEditor, TPage::pViewer}) {
        TPageForm *page = CreatePageForm(kind, &owner);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Kind(), kind);
        EXPECT_EQ(page->parent(), &owner);
        EXPECT_EQ(page->Caption(), PageCaption(kind));
    }
    // 1 and 2 are real kinds without a factory, the others lie outside the range; both give null.
    for (const int ordinal : {1, 2, 4, -1, 1000}) {
        SCOPED_TRACE(ordinal);
        EXPECT_EQ(CreatePageForm(static_cast<TPage>(ordinal), &owner), nullptr);
    }
    // An out-of-range registration changes nothing.
    EXPECT_FALSE(RegisterPageFactory(static_cast<TPage>(4), [](QWidget *) { return nullptr; }));
    // The refused registration returned an empty function, which reads as false.
    EXPECT_EQ(CreatePageForm(static_cast<TPage>(4), &owner), nullptr);

    // An empty factory takes a kind out again.
    EXPECT_TRUE(RegisterPageFactory(TPage::pViewer, {}));
    // The call above returned the factory it took out, which is why it reads as true.
    EXPECT_EQ(CreatePageForm(TPage::pViewer, &owner), nullptr);
}

} // namespace
} // namespace wm
