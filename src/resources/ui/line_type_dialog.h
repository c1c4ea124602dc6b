#pragma once
// "Select Line Properties ...": 25 drawn samples in rows of style (solid, dash, dot,
// dash-dot, dash-dot-dot) and columns of width (1 to 5 pixels), the line colour
// and, where allowed, a wavy line. Every change redraws all samples.
#include "foundation/dn_records.h"
#include "resources/ui/line_type_entry.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QPushButton;

namespace wm {

class TdnColorButton;

// One sample: a picture that can be clicked while enabled.
class TLineSampleImage : public QWidget {
    Q_OBJECT
public:
    TLineSampleImage(TPenStyle style, int width, QWidget *parent);
    TPenStyle Style() const { return fStyle; }
    int LineWidth() const { return fWidth; }
    QImage Picture;
    std::function<void(TLineSampleImage *)> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TPenStyle fStyle;
    int fWidth;
};

class TLineTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TLineTypeDialog(QWidget *owner = nullptr);

    // The sample of a style (0 solid .. 4 dash-dot-dot) and width (1 .. 5).
    TLineSampleImage *Sample(int style, int width) const;
    // Draws all 25 samples in the button's colour, wavy when the box is ticked;
    // the selected one framed in red; widths above 1 enabled only with IncludeWidth.
    void DrawLines();

    TPenStyle Line_Style = psSolid;
    int Line_Width = 1;
    bool IncludeWidth = false;

    TdnColorButton *ColorButton = nullptr;
    QCheckBox *WavyLineCb = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pic_click(TLineSampleImage *sample);

    TLineSampleImage *fSamples[5][5] = {};
};

// The dialog behind SelectLineType and SelectPenStyle.
class TLineTypeDialogRunner final : public ILineTypeDialogRunner {
public:
    bool HasDialog() const override { return true; }
    bool RunLineDialog(LType &line, bool wavyShown) override;
};

} // namespace wm
