// Every design kind the loader knows opens a property dialog once the designer
// has registered its dialogs: a kind left without one is named in the failure.
#include "design/ld_registry.h"
#include "property_dialog_fixture.h"

namespace wm {
namespace {

class EveryKindDialog : public test::TPropertyDialogTest {
protected:
    void SetUp() override
    {
        TPropertyDialogTest::SetUp();
        RegisterDesignKinds();
    }
    void TearDown() override
    {
        ClearDesignKinds();
        TPropertyDialogTest::TearDown();
    }
};

TEST_F(EveryKindDialog, EachRegisteredKindHasAPropertyDialog)
{
    const QStringList kinds = RegisteredDesignKinds();
    ASSERT_FALSE(kinds.isEmpty());
    for (const QString &element : kinds) {
        const TldItemFactory make = FindDesignKind(element);
        ASSERT_TRUE(make) << element.toStdString();
        const std::unique_ptr<TldBase> item = make(controller->OList.get(), controller.get(), liBody);
        ASSERT_NE(item, nullptr) << element.toStdString();
        EXPECT_TRUE(HasPropertyDialog(item->ldID)) << element.toStdString();
    }
    EXPECT_EQ(kinds.size(), 34);
}

} // namespace
} // namespace wm
