#pragma once
// The shift dialog: moves every item of one section, or the selected ones, by a
// distance typed in the display units, or up by the gap above the section's
// highest item. It stays open beside the designer without blocking it and frees
// itself when closed.
#include "data/design_types.h"

#include <QDialog>

class QPushButton;

namespace wm {

class TldController;
class TNumberEdit;

class TShiftDesignFrm : public QDialog {
public:
    TShiftDesignFrm(TLocId pane, bool selected, TldController &controller, QWidget *owner = nullptr);

    TldController *cntr;
    TLocId pane;
    bool Selected;

    TNumberEdit *HorzEd = nullptr;
    QWidget *VertPnl = nullptr;
    TNumberEdit *VertEd = nullptr;
    QPushButton *DeadSpaceBtn = nullptr;
    QPushButton *ApplyBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

    // Moves by the typed distances; nothing when both are 0.
    void ApplyBtnClick();
    // Moves up by the gap between the section's top and its highest item.
    void DeadSpaceBtnClick();

private:
    // A distance in display units as surface pixels at the controller's zoom.
    int pixels(double distance) const;
    void shift(int dx, int dy);
};

// Shows the shift dialog for a section (the body's without a vertical distance)
// without waiting, owned by owner (the designer page, which it closes with);
// returns the dialog.
TShiftDesignFrm *ExecuteShiftDesign(TLocId pane, bool selected, TldController &controller,
                                    QWidget *owner = nullptr);
// Closes every shift dialog working on the controller: its designer is closing.
void CloseShiftDesign(const TldController &controller);

} // namespace wm
