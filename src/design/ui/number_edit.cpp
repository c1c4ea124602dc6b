/*
 * Formats the spin box's value in its locale without trailing decimal zeros.
 */
#include "design/ui/number_edit.h"

#include <QLocale>

namespace wm {

TNumberEdit::TNumberEdit(double minimum, double maximum, int decimals, QWidget *parent) : QDoubleSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setDecimals(decimals);
    setRange(minimum, maximum);
    setAccelerated(false);
}

QString TNumberEdit::textFromValue(double value) const
{
    QString text = locale().toString(value, 'f', decimals());
    const QString point = locale().decimalPoint();
    // Zeros are cut only when there is a decimal point: 8.50 becomes 8.5 and 10.00 becomes 10, but
    // 100 shown without decimals stays 100.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // No group separators: the edit reads back what it shows.
    return text.remove(locale().groupSeparator());
}

} // namespace wm
