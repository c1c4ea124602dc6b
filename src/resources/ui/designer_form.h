#pragma once
// The pattern designer: one pattern of the library drawn and edited on a square of
// 1500 by 1500 pattern units with a dot grid, drawing tools for the four graphic
// kinds, selection with moving, resizing, nudging, z-order and per-graphic options,
// cut, copy and paste through the system clipboard, import of another library
// pattern, a tracing image under the drawing and a tiled preview.
#include "resources/pattern_design_math.h"
#include "resources/pattern_graphics.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QSplitter;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

namespace wm {

class TCanvas;
class TPatternList;

// The pattern clipboard format: a private type of our own holding the XML text
// whose root "CLIPBOARD" carries the copied graphics.
inline constexpr const char *PatternClipboardFormat = "application/x-welmora-pattern";
bool ClipboardHasFormat(const char *format);
// False for empty data.
bool StreamToClipboard(const char *format, const QByteArray &bytes);
// Empty when the format is not on the clipboard.
QByteArray StreamFromClipboard(const char *format);

enum TDrawMode { dmSelect, dmCircle, dmFillCircle, dmLine, dmRect, dmFillRect, dmPoly, dmFillPoly };
enum TEditMode { emNone, emMove, emSize };

class TDesignerFrm;

// The square the pattern is drawn on; its mouse and keys go to the designer.
class TPatternDesignArea : public QWidget {
    Q_OBJECT
public:
    TPatternDesignArea(TDesignerFrm &form, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TDesignerFrm &fForm;
};

class TDesignerFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDesignerFrm(QWidget *owner = nullptr);
    ~TDesignerFrm() override;

    // dst becomes a deep copy of src through the stored form.
    static void Copy(const TPatternLst &src, TPatternLst &dst);

    // The library and the number being edited, set before showing.
    TPatternList *patterns = nullptr;
    int patindex = 0;
    std::unique_ptr<TPatternLst> Pat;
    TPatternSelection Select;

    TDrawMode DrawMode = dmSelect;
    TEditMode EditMode = emNone;
    bool MouseDown = false;
    bool Snap = false;
    TPasteOffsets Offsets;
    // The graphic being drawn; null when none.
    TBaseGraphic *CurrentGraphic = nullptr;
    QImage Image;

    // Chooses a tool as its button does.
    void SetDrawMode(TDrawMode mode);
    // A line or polygon in progress with fewer than 2 vertices leaves the pattern.
    void EndDrawing();
    void CopyClick();
    void CutClick();
    void PasteClick();
    void ClearAllClick();
    void ImportClick();
    void DeleteClick();
    void SendToBackClick();
    void OptionsClick();
    // Rebuilds the preview picture; with resizeImage the picture first takes the
    // size its panel gives it.
    void UpdatePreview(bool resizeImage = false);
    // The tracing image file changed.
    void LoadTracingImage(const QString &fileName);

    // The mouse and keys on the design area, in its pixels.
    void AreaMouseDown(QPoint pt, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void AreaMouseMove(QPoint pt);
    void AreaMouseUp(QPoint pt, Qt::KeyboardModifiers modifiers);
    bool AreaKey(int key, Qt::KeyboardModifiers modifiers);
    void PaintArea(QPainter &painter);

    QSplitter *Splitter = nullptr;
    QWidget *DesignPanel = nullptr;
    TPatternDesignArea *DesignArea = nullptr;
    QButtonGroup *ToolButtons = nullptr;
    QSpinBox *LineWidthEd = nullptr;
    QToolButton *CutBtn = nullptr;
    QToolButton *CopyBtn = nullptr;
    QToolButton *PasteBtn = nullptr;
    QToolButton *ClearBtn = nullptr;
    QCheckBox *SnapCb = nullptr;
    QLabel *CoordPnl = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *ImportBtn = nullptr;
    QWidget *PreviewPanel = nullptr;
    QLabel *PreviewImage = nullptr;
    QDoubleSpinBox *SizeEd = nullptr;
    QToolButton *BackgroundImageBtn = nullptr;
    QWidget *ImagePanel = nullptr;
    QLineEdit *ImageFileEd = nullptr;
    QPushButton *ImageBrowseBtn = nullptr;
    QCheckBox *DisplayImageCb = nullptr;
    QSpinBox *HOffsetEd = nullptr;
    QSpinBox *VOffsetEd = nullptr;
    QSpinBox *HSizeEd = nullptr;
    QSpinBox *VSizeEd = nullptr;
    QLabel *BrightnessLbl = nullptr;
    QSlider *BrightnessTb = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *DeleteItem = nullptr;
    QAction *SendToBackItem = nullptr;
    QAction *OptionsItem = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QPoint toPattern(QPoint &screen, bool snap) const;
    void repaintArea();
    void updateActions();
    void clearCurrent();
    void popupAt(QPoint pt);
    QVBoxLayout *toolColumn();
    QWidget *buildSplitter();
    QWidget *tracingImagePanel(QWidget *sidePanel);
    void buildPopupMenu();
    void connectControls();
    void imagePanelToggled();
    // The design area as the largest square its panel holds.
    void placeDesignArea();
    // The window moved or changed size: a new preview and the Select tool.
    void windowGeometryChanged();

    // The graphic of a circle or rectangle tool until it is placed.
    std::unique_ptr<TBaseGraphic> fPending;
    QPoint fPressPt;   // pattern units
    QPoint fPrevPt;    // pattern units, the previous point of a move or resize
    QRect fBand;       // screen pixels: press point and current point
    QPoint fBandEnd;
    bool fBandShown = false;
    QImage fPreview;
};

} // namespace wm
