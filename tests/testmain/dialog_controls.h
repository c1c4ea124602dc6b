#pragma once
// Reaching a dialog's controls by their object names and working them as a user
// would (QtTest events), for the dialog tests of every layer.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QString>
#include <QTest>
#include <QWidget>

namespace wm::test {

// The control of a dialog by its name; a missing one fails the test.
template <typename T>
T *FindControl(QWidget *dialog, const char *name)
{
    T *w = dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// What a number edit shows.
inline QString SpinText(QWidget *dialog, const char *name)
{
    auto *edit = FindControl<QAbstractSpinBox>(dialog, name);
    return edit ? edit->text() : QString();
}

// Replaces what a number edit holds by typing.
inline void TypeInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = FindControl<QAbstractSpinBox>(dialog, name);
    if (!edit)
        return;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void ClickControl(QWidget *dialog, const char *name)
{
    if (auto *w = FindControl<QWidget>(dialog, name))
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace wm::test
