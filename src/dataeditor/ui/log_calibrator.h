#pragma once
// The raster log calibrator: a scanned log picture on which the user clicks the
// rows of a known top and base depth, types those depths and chooses how the
// picture is clipped; the depths and the first and last picture rows kept come
// back to the picture cell's row.
#include "dataeditor/raster_calibration.h"

#include <QDialog>
#include <QImage>

#include <algorithm>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace wm {

class TNumberEdit;

enum TClipStyle : quint8 { csCurrPts, csNewPts, csNoClip };
enum TActionMode : quint8 { amTopCal, amBaseCal, amTopClip, amBaseClip };

// "Log Clipping Options": how the calibrated picture is clipped.
TClipStyle SelectClipStyle();

// The depth prompt: a frameless box with its top-left corner at (x, y). For a clip
// point it only confirms the point. True on OK; depth then holds the entry.
bool GetStubDepth(int x, int y, bool isClipPoint, double &depth);

class TGetStubForm final : public QDialog {
public:
    TGetStubForm(bool isClipPoint, double depth, QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    TNumberEdit *DepthEd = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

class TLogCalForm final : public QDialog {
public:
    explicit TLogCalForm(QWidget *owner = nullptr);
    ~TLogCalForm() override;

    // Reads the picture; false, after telling the user, when it cannot be read or
    // the user cancelled the load.
    bool LoadPicture(const QString &fileName);
    // A click on paint-box row y (-1 for the Enter key).
    void ImageMouseDown(int y, const QPoint &globalPos);
    // The zoom box's value in percent.
    void SetZoom(int percent);

    QLabel *Prompt = nullptr;
    QSpinBox *Size = nullptr;
    QScrollArea *WorkSpace = nullptr;
    // The paint box inside the work space.
    QWidget *Image = nullptr;

    TRasterCalibrationPoints Points;
    int scroll_increments = 16;
    TActionMode current_mode = amTopCal;
    QImage dib;
    double Scale = 1;
    bool ok = false;

    // The depth prompt and the clipping question; tests answer them directly.
    std::function<bool(int x, int y, bool isClipPoint, double &depth)> AskDepth = GetStubDepth;
    std::function<TClipStyle()> AskClipStyle = SelectClipStyle;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setPrompt();
    void complete();
    int lastRow() const { return std::max(dib.height() - 1, 0); }
};

// The whole calibration; true when the user completed it, and then the four
// in-out values hold the new depths and rows. Two equal pixel counts passed in
// are no rows set yet.
bool CalibrateRasterLog(const QString &fileName, double &topDepth, double &baseDepth, int &headerPixels,
                        int &footerPixels, int scrollIncrement, int sizeIncrement);

} // namespace wm
