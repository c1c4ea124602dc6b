#pragma once
// The property dialogs of the body columns that print text: "Text Column Options"
// (point texts), "Vertical Text Column Setup" (turned texts, with a live preview)
// and "Interval Text Options" (texts over intervals).
#include "designer/ui/property_dlg.h"

#include <QImage>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QVBoxLayout;

namespace wm {

class TldIntervalText;
class TldTextColumn;
class TldVerticalText;

// What the three share: name and group boxes, the edges, the font with its colour.
class TTextColumnDlgBase : public TPropertyDlg {
public:
    QComboBox *NameEd = nullptr; // "NameCmb" in the interval text dialog
    QComboBox *GroupCmb = nullptr;
    TNumberEdit *LeftIe = nullptr;
    TNumberEdit *RightIe = nullptr;
    QPushButton *Button1 = nullptr;
    TdnColorButton *FontColorBtn = nullptr;

protected:
    TTextColumnDlgBase(TldBase &item, const QString &caption, const QString &helpTopic, const char *nameBox,
                       QWidget *owner);
    // Names, group, edges and font from the item; the name list is given.
    void LoadCommon(const QStringList &names, int dataKind);
    // The name and edge checks through warn; false after one failed.
    bool CheckCommon(const QString &blankName, bool (*refuse)(const QString &, QWidget *));
    // Edges with the bounds, name, group and font into the item.
    void SaveCommon(bool keepAsLastFont);
    QGroupBox *NamesBox();
    QGroupBox *PositionGroup();
    // The page of the text and interval text dialogs: the names, the edges, the
    // kind's own rows (addOwn), then the font buttons side by side.
    void SetColumnContent(const std::function<void(QVBoxLayout *)> &addOwn);
    // The frame check and the base-line check that only a framed column offers.
    void MakeFrameChecks(QCheckBox *&frame, QCheckBox *&baseline, const QString &frameCaption);
    // Display units per inch: a margin in inches times this shows like the edges.
    static double UnitFactor();

    TCanvasFont fFont;
    std::function<void()> OnFontChange;
};

class TTxtColDlg final : public TTextColumnDlgBase {
public:
    explicit TTxtColDlg(TldTextColumn &item, QWidget *owner = nullptr);

    TNumberEdit *MarginEd = nullptr;
    QComboBox *HorzAlignCmb = nullptr;
    QComboBox *VertAlignCmb = nullptr;
    QCheckBox *FrameCb = nullptr;
    QCheckBox *ForceBaselineCb = nullptr;

protected:
    bool Apply() override;
};

class TVertTextPreview;

class TVertTextColFrm final : public TTextColumnDlgBase {
public:
    explicit TVertTextColFrm(TldVerticalText &item, QWidget *owner = nullptr);

    QCheckBox *FrameCb = nullptr;
    QCheckBox *FrameIntervalCb = nullptr;
    QComboBox *TextDirCmb = nullptr;
    QComboBox *AlignCmb = nullptr;
    QCheckBox *PlotArrowsCb = nullptr;
    QComboBox *ArrowStyleCmb = nullptr;
    QCheckBox *EdgeCb = nullptr;
    QCheckBox *TranspCb = nullptr;
    TdnColorButton *BGColorBtn = nullptr;
    QCheckBox *ForceLargerCb = nullptr;
    TVertTextPreview *PB = nullptr;

    // The preview as it stands: what the paint box shows.
    QImage PreviewImage() const;
    // The enabling of the end mark controls, then the preview repainted.
    void UpdateCartoon();

protected:
    bool Apply() override;
};

class TIntTextFrm final : public TTextColumnDlgBase {
public:
    explicit TIntTextFrm(TldIntervalText &item, QWidget *owner = nullptr);

    TNumberEdit *MarginEd = nullptr;
    QCheckBox *FrameCb = nullptr;
    QCheckBox *ForceBaselineCb = nullptr;
    QCheckBox *FrameSampleCb = nullptr;
    QCheckBox *AutoOffsetCb = nullptr;
    QButtonGroup *HorzGrp = nullptr; // ids 0 left, 1 centre, 2 right
    QButtonGroup *VertGrp = nullptr; // ids 0 top, 1 centre, 2 bottom
    QGroupBox *IncludeDepthCB = nullptr;
    QRadioButton *DepthRb = nullptr;
    QRadioButton *ElevRb = nullptr;

protected:
    bool Apply() override;
};

bool ExecuteTxtColDlg(TldBase &item);
bool ExecuteVertTxtColDlg(TldBase &item);
bool ExecuteIntTxtColDlg(TldBase &item);

} // namespace wm
