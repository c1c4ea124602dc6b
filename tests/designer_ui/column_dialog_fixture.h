#pragma once
// The ground of the column dialog tests: the property dialog fixture with body
// columns made on the design and short ways to reach and click a dialog's controls.
#include "property_dialog_fixture.h"

#include <QAbstractButton>

namespace wm::test {

class TColumnDialogTest : public TPropertyDialogTest {
protected:
    // A column of kind T on the body, owned by the design's list.
    template <typename T>
    T *MakeBody()
    {
        auto made = std::make_unique<T>(controller->OList.get(), controller.get(), liBody);
        T *item = made.get();
        controller->OList->Add(std::move(made));
        return item;
    }
    template <typename T>
    static T *C(QWidget *d, const char *name)
    {
        return FindControl<T>(d, name);
    }
    static void Check(QWidget *d, const char *name, bool on) { C<QAbstractButton>(d, name)->setChecked(on); }
    // A click as the user gives it: a wide radio or check box only takes one on its caption.
    static void Press(QWidget *d, const char *name) { C<QAbstractButton>(d, name)->click(); }
    // A control's own switch, whatever the boxes around it say.
    static bool OwnEnabled(QWidget *d, const char *name)
    {
        return !C<QWidget>(d, name)->testAttribute(Qt::WA_ForceDisabled);
    }
};

} // namespace wm::test
