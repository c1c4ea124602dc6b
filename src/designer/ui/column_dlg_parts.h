#pragma once
// The pieces the column property dialogs share: sample panels that look pressed
// while the mouse is down, pen samples that open the line properties dialog, the
// continuous colour ramp preview, the fill style sample, the value scale box, and
// the grid page with its value grid (shown as minor divisions per major division)
// and depth grid.
#include "designer/ui/dialog_parts.h"
#include "platform/canvas.h"
#include "platform/win_types.h"
#include "resources/grids.h"

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace wm {

class TNumberEdit;

// Small makers of named controls for the column dialogs (beside those of dialog_parts.h).
// An editable list box; maxLength 0 leaves the length free.
QComboBox *NamedEditCombo(QWidget *parent, const char *name, int maxLength);
// A group box holding widgets one below the other, or side by side when across.
QGroupBox *NamedBox(QWidget *parent, const char *name, const QString &caption,
                    std::initializer_list<QWidget *> widgets = {}, bool across = false);
// Radio buttons that exclude each other only among themselves.
void MakeExclusive(QWidget *parent, std::initializer_list<QAbstractButton *> buttons);
// An editable name list that takes its typed text into the list when it drops down
// (unless empty or listed already).
QComboBox *NamedNameCombo(QWidget *parent, const char *name, int maxLength);
// The group list of a column: groups with "Default", sorted without repeats.
QStringList WithDefaultGroup(const QStringList &groups);
// The group shown: the item's, or the list's first without one.
void ShowGroup(QComboBox *combo, const QString &group);
// The name shown, added to the list first when it is not listed (in any letter case).
void ShowName(QComboBox *combo, const QString &name);
// The checks the column dialogs make before writing: a name that is not blank, a
// left edge left of the right one. A failed check is refused through refuse (the
// dialog's RefusePlain or RefuseStatus), which answers false.
bool NameAndEdgesPass(QLineEdit *name, TNumberEdit *left, TNumberEdit *right,
                      bool (*refuse)(const QString &, QWidget *));
// The column's edges in a box: "Left" and "Right".
QGroupBox *PositionBox(QWidget *parent, const QString &caption, QWidget *left, QWidget *right);
// The top of a column's dialog: its name in a row captioned nameCaption, then its
// edges in a "&Position" box; the dialog adds its own parts below.
QVBoxLayout *NameAndPosition(QWidget *parent, const QString &nameCaption, QWidget *name, QWidget *left,
                             QWidget *right);
// A value box for a scale end: any number, 9 decimals.
TNumberEdit *NamedValueEdit(QWidget *parent, const char *name);

// A framed panel showing an image; its bevel is lowered while the mouse button is
// down and raised again on release. A release inside the panel is a click.
class TSamplePanel : public QFrame {
public:
    explicit TSamplePanel(const char *name, QWidget *parent = nullptr);

    QImage Image; // drawn inside the frame, at the size of the contents
    std::function<void()> OnClick;
    // Draws the sample into the white image; run again whenever the panel's size changes.
    std::function<void(QImage &image)> DrawSample;

    // The image anew at the size of the contents, white, then DrawSample.
    void Redraw();
    QSize sizeHint() const override { return {110, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A sample of a design item's pen; a click opens the line properties dialog on the
// pen without the wavy option and redraws the sample on OK.
class TPenSample final : public TSamplePanel {
public:
    TPenSample(const char *name, TldPen &pen, QWidget *parent = nullptr);

private:
    TldPen &fPen;
};

// The line a dialog edited (style, colour, width) into an item's pen; the pen
// keeps its wave, which the line sample does not offer.
void TakeLine(TldPen &pen, const TldPen &line);

// The continuous colouring of a column: a hue, saturation and value ramp from the
// first colour at the left to the second at the right, across the whole width.
class TColorRampPreview final : public QWidget {
public:
    explicit TColorRampPreview(const char *name, QWidget *parent = nullptr);
    void SetColors(TColor minColor, TColor maxColor);
    // Follows the buttons of the two ends: a change of either redraws the ramp,
    // after what the button already does on a change.
    void Follow(TdnColorButton *minButton, TdnColorButton *maxButton);
    // The two ends into the followed buttons and the ramp.
    void ShowEnds(TColor minColor, TColor maxColor);
    // The ramp anew from the followed buttons.
    void Refresh();
    QSize sizeHint() const override { return {120, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor fMin = 0;
    TColor fMax = 0xFFFFFF;
    TdnColorButton *fMinButton = nullptr;
    TdnColorButton *fMaxButton = nullptr;
};

// A fill style sample over the whole of rect: white, then the colour for a solid
// style, white for a clear one, else the style's hatch in the colour on white;
// outlined in the colour (black when the colour is white). The brush is restored.
void DrawFillStyleSample(TCanvas &canvas, const TRect &rect, TColor color, int fillStyle);

// A value range kept to whole decades while its scale is logarithmic: the cycles
// arrows are shown and the maximum is read-only; Update makes the range whole
// decades; a new or left minimum recomputes the maximum; the arrows move the
// maximum a decade. A computation that fails leaves both values.
class TLogScaleLink final : public QObject {
public:
    TLogScaleLink(QDoubleSpinBox *minEd, QDoubleSpinBox *maxEd, QSpinBox *cycles, QObject *parent);

    // Whether the scale is logarithmic; false while the dialog is still loading
    // counts as "do nothing" through Loading.
    std::function<bool()> IsLogarithmic;
    bool Loading = true;

    // The arrows' visibility, the maximum's read-only state and, on a logarithmic
    // scale, the range made whole decades.
    void Update();

private:
    void Recompute();
    QDoubleSpinBox *fMin;
    QDoubleSpinBox *fMax;
    QSpinBox *fCycles;
    bool fBusy = false;
};

// The "Scale" box of a value column: the side of the low values, "Min. Value" and
// "Max. Value" with the cycles box beside the maximum, and the logarithmic check,
// linked so that a logarithmic range stays whole decades. The dialog adds its own
// rows to Grid.
class TValueScaleBox final : public QGroupBox {
public:
    // minName names the minimum's box, which the dialogs spell differently.
    TValueScaleBox(QWidget *parent, const char *minName);

    QRadioButton *LowHighBtn = nullptr;
    QRadioButton *HighLowBtn = nullptr;
    TNumberEdit *MinValueRe = nullptr;
    TNumberEdit *MaxValueRe = nullptr;
    QSpinBox *CyclesSb = nullptr;
    QCheckBox *LogarithmicCb = nullptr;
    QGridLayout *Grid = nullptr;
    TLogScaleLink *LogLink = nullptr;

    // The logarithmic check on its row; made apart from the ends so that the rows a
    // dialog puts between them keep their place in the Tab order.
    void AddLogarithmicCheck(int row, const QString &caption);
    void Load(bool minLeft, double minValue, double maxValue, bool linear);
    bool Logarithmic() const;
};

// The "Grid" page of the curve-like columns: value grid, depth grid and "Grids On
// Top", each control named as the dialogs' own. It edits working copies of the
// grids, written back by Save.
class TGridPage final : public QWidget {
public:
    explicit TGridPage(QWidget *parent = nullptr);

    QCheckBox *ValueGridCB = nullptr;
    QCheckBox *MajValueCb = nullptr;
    QSpinBox *MajValueEd = nullptr;
    QCheckBox *MinValueCb = nullptr;
    QSpinBox *MinValueEd = nullptr;
    QGroupBox *MajValueGb = nullptr;
    QGroupBox *MinValueGb = nullptr;
    TPenSample *MajValueImg = nullptr;
    TPenSample *MinValueImg = nullptr;
    QCheckBox *DepthGridCb = nullptr;
    QGroupBox *DepthGb = nullptr;
    QCheckBox *MajDepthCb = nullptr;
    TNumberEdit *MajDepthEd = nullptr;
    QCheckBox *MinDepthCb = nullptr;
    TNumberEdit *MinDepthEd = nullptr;
    QGroupBox *MajDepthGb = nullptr;
    QGroupBox *MinDepthGb = nullptr;
    TPenSample *MajDepthImg = nullptr;
    TPenSample *MinDepthImg = nullptr;
    QRadioButton *UseDepthRb = nullptr;
    QRadioButton *UseElevRb = nullptr;
    QCheckBox *GridOnTopCb = nullptr;

    // Runs on every click of the page's check and radio boxes.
    std::function<void()> OnChange;

    // Working copies of the grids into the controls.
    void Load(const THorzGrid &value, const TVertGrid &depth, bool gridOnTop);
    // The controls into the working copies; linear is the value scale's.
    void Save(bool linear);
    // The enabling rules for a linear or logarithmic value scale; a logarithmic one
    // ticks both value division boxes.
    void UpdateEnabling(bool logarithmic);
    void RedrawSamples();

    // The item's grids into the working copies, shown on the page.
    template <class Item>
    void LoadFrom(const Item &item, bool gridOnTop)
    {
        Load(item.HorzGrid, item.VertGrid, gridOnTop);
    }
    // The working copies, as the last Save left them, into the item's grids.
    template <class Item>
    void SaveInto(Item &item) const
    {
        item.HorzGrid.CopyFrom(fValue);
        item.VertGrid.CopyFrom(fDepth);
    }

private:
    THorzGrid fValue;
    TVertGrid fDepth;
};

} // namespace wm
