#pragma once
// The line style button of the property dialogs: a panel showing a sample of the
// working line, its bevel lowered while pressed; a click opens the line picker on
// the line and redraws the sample on OK.
#include "foundation/dn_records.h"
#include "resources/xml_props.h"

#include <QFrame>

class QLabel;

namespace wm {

class TLineStyleButton : public QFrame {
public:
    // wavy: the picker offers the wavy option.
    TLineStyleButton(bool wavy, QWidget *parent);

    // The working line; ShowLine after changing it from outside.
    LType Line;
    QLabel *LineImg = nullptr;
    void ShowLine();

    // Style, width and colour (and the wave when offered) of a pen and back; a
    // pen's wave amplitude is left alone when the picker does not offer it.
    void LoadPen(const TldPen &pen);
    void SavePen(TldPen &pen) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool fWavy;
};

} // namespace wm
