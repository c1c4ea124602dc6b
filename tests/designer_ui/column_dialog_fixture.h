#pragma once
// The ground of the column dialog tests: the property dialog fixture with body
// columns made on the design and short ways to reach and click a dialog's controls.
#include "data/data_module.h"
#include "property_dialog_fixture.h"
#include "test_page_shell.h"

#include <QAbstractButton>
#include <QComboBox>

namespace wm::test {

// A main window with one data editor open on a small borehole: point, interval,
// colour and scale tables in the groups "Logs" and "Assays", so that the
// dialogs' group and name lists have entries. Install it with SetWr8MainFrm.
class TDataSetShell : public EmptyPageShell {
public:
    TDataSetShell()
    {
        data.AddNewList(QStringLiteral("GAMMA"), QStringLiteral("Logs"), wrPoint);
        data.AddNewList(QStringLiteral("RESISTIVITY"), QStringLiteral("Logs"), wrPoint);
        data.AddNewList(QStringLiteral("CU_PPM"), QStringLiteral("Assays"), wrPoint);
        data.AddNewList(QStringLiteral("RQD"), QStringLiteral("Assays"), wrInterval);
        data.AddNewList(QStringLiteral("RECOVERY"), QStringLiteral("Logs"), wrInterval);
        data.AddNewList(QStringLiteral("GRADE COLOURS"), QString(), wrColorTable);
        data.AddNewList(QStringLiteral("GAMMA SCALE"), QString(), wrScales);
    }
    // As the main window answers: sorted, each name once.
    QStringList GetGroupNames(int dataKind) override
    {
        QStringList names;
        data.GetGroupNames(TWRData(dataKind), names);
        return sortedOnce(names);
    }
    QStringList GetDataNames(int dataKind) override
    {
        QStringList names;
        data.GetTableNames(TWRData(dataKind), names);
        return sortedOnce(names);
    }

    TWRDataModule data;

private:
    static QStringList sortedOnce(QStringList names)
    {
        names.removeDuplicates();
        names.sort(Qt::CaseInsensitive);
        return names;
    }
};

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
    // The entries of a combo box's list.
    static QStringList Items(QWidget *d, const char *name)
    {
        const auto *combo = C<QComboBox>(d, name);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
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
