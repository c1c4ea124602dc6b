#pragma once
// The raster column's property dialog ("Bitmap Column Setup"): how its pictures
// are stored, sized, clipped and framed.
#include "designer/ui/property_dlg.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace wm {

class TldRasterColumn;

class TBMPColDlg final : public TPropertyDlg {
public:
    explicit TBMPColDlg(TldRasterColumn &item, QWidget *owner = nullptr);

    QLineEdit *NameEd = nullptr;
    TNumberEdit *LeftEd = nullptr;
    TNumberEdit *RightEd = nullptr;
    QCheckBox *FrameCb = nullptr;
    QCheckBox *BorderCB = nullptr;
    TdnColorButton *BorderColorBtn = nullptr;
    QRadioButton *ImbedRb = nullptr;
    QRadioButton *LinkedRb = nullptr;
    QRadioButton *StretchRb = nullptr;
    QRadioButton *AspectRatioRb = nullptr;
    QCheckBox *ClipCb = nullptr;

protected:
    bool Apply() override;
};

bool ExecuteBMPColDlg(TldBase &item);

} // namespace wm
