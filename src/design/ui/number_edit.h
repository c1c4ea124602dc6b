#pragma once
// The number edit of the design dialogs: a spin box without arrows that shows a
// value in the user's locale with no more decimals than it needs (8.5, 21.59, 10)
// and takes only numbers within its bounds.
#include <QDoubleSpinBox>

namespace wm {

class TNumberEdit : public QDoubleSpinBox {
public:
    TNumberEdit(double minimum, double maximum, int decimals, QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
};

} // namespace wm
