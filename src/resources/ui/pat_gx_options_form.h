#pragma once
// "Options": the line width, solid fill, smoothing and size of one graphic of the
// pattern designer. Only the rows that the graphic's kind has are shown.
#include <QDialog>
#include <QPoint>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QWidget;

namespace wm {

class TBaseGraphic;

class TPatGxOptionsFrm : public QDialog {
    Q_OBJECT
public:
    TPatGxOptionsFrm(TBaseGraphic &graphic, std::function<void()> repaint, QWidget *owner = nullptr);

    // Writes the shown rows into the graphic and repaints.
    void Apply();

    QWidget *pnlLineWidth = nullptr;
    QSpinBox *LineWidthEd = nullptr;
    QWidget *pnlFill = nullptr;
    QCheckBox *SolidFillCb = nullptr;
    QWidget *pnlSmooth = nullptr;
    QCheckBox *SmoothCb = nullptr;
    QWidget *pnlSize = nullptr;
    QDoubleSpinBox *WidthEd = nullptr;
    QDoubleSpinBox *HeightEd = nullptr;
    QPushButton *ApplyBtn = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

private:
    void updateLineWidthEnabled();
    TBaseGraphic &fGraphic;
    std::function<void()> fRepaint;
};

// Opens the dialog with its top-left corner at the screen point; true when it was
// closed with OK. What Apply did stays either way.
bool ExecutePatGxOptionsDlg(TBaseGraphic &graphic, QPoint screenPoint, const std::function<void()> &repaint);

} // namespace wm
