#pragma once
// Small control makers the viewer's forms share.
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QStringList>

namespace wm {

// A number box without spin buttons.
inline QDoubleSpinBox *NumberEdit(QWidget *parent, int decimals, double minimum = -1e12)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setDecimals(decimals);
    edit->setRange(minimum, 1e12);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return edit;
}

inline QComboBox *ChoiceCombo(QWidget *parent, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    return combo;
}

// The section choices of the page settings.
inline QStringList HeaderChoices()
{
    return {QStringLiteral("No Header"), QStringLiteral("Header 1"), QStringLiteral("Header 2")};
}
inline QStringList FooterChoices()
{
    return {QStringLiteral("No Footer"), QStringLiteral("Footer 1"), QStringLiteral("Footer 2")};
}

// Shows a modal options form filled from options and reads it back on OK;
// Cancel leaves options as they were.
template <typename Form, typename Options, typename... Before>
bool ExecuteOptionsForm(Form &form, Options &options, const Before &...before)
{
    form.Fill(before..., options);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Read(options);
    return true;
}

} // namespace wm
