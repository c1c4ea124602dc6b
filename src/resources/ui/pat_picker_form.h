#pragma once
// "Select Pattern": picks a fill (pattern number, density, line width, colours)
// and maintains the shared pattern library as a table: open, save, save as, edit
// one pattern in the designer, import old files or ranges of patterns, print an
// index. Every library change acts on the shared library and stays after the
// dialog closes, whichever button closed it.
#include "foundation/dn_records.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace wm {

class TCanvas;
class TdnColorButton;
class TPatternList;

// The grid's columns for a grid and a form of these widths: as many cells (and
// their grid line) as fit, one fewer when the form is narrower than they are, and
// never fewer than one.
int PickerGridColumns(int gridWidth, int formWidth, int cellWidth);

// One cell per library pattern, pattern r x columns + c in column c of row r.
class TPatternGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCellSize = 50;

    explicit TPatternGrid(QWidget *parent = nullptr);

    int ColCount() const { return fColumns; }
    int RowCount() const { return fRows; }
    // Recomputes columns and rows for the widths and the library's count.
    void Layout(int formWidth, int patternCount);
    int Selected() const { return fSelected; }
    void SetSelected(int number);
    // The pattern of the cell at a point of the viewport; -1 outside every pattern.
    int PatternAt(QPoint viewportPoint) const;
    // The rows that show whole.
    int VisibleRows() const;
    void ScrollToRow(int row);

    std::function<void(int)> OnSelect;
    std::function<void(int)> OnHover;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int fColumns = 1;
    int fRows = 0;
    int fCount = 0;
    int fSelected = 1;
};

class TPatPickerFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPatPickerFrm(QWidget *owner = nullptr);
    ~TPatPickerFrm() override;

    // The library file in the caption: the stored path, or the configured pattern
    // library path when none is stored. Setting it configures the path too.
    QString PatternTable();
    void SetPatternTable(const QString &value);

    // The dialog's fill: number, density, colours, line width.
    void SetFill(const Pattern_Rec &fill);
    Pattern_Rec Fill() const;
    // The table form: Cancel hidden, OK reading "Close".
    void SetCloseOnly();

    // The commands, as their buttons and menu items run them.
    void EditBtnClick();
    void OpenClick();
    void SaveClick();
    // True when the library was saved.
    bool SaveAsClick();
    void ImportOlderClick();
    void ImportSelectedClick();
    void IndexBtnClick();
    void DrawPreview();

    int Pattern_number = 1;

    QDoubleSpinBox *DensityEd = nullptr;
    QLabel *PreviewImage = nullptr;
    TdnColorButton *ForegroundColor = nullptr;
    TdnColorButton *BackgroundColor = nullptr;
    QLabel *PatternNumber = nullptr;
    QSpinBox *LineWidthEd = nullptr;
    QPushButton *EditBtn = nullptr;
    QToolButton *FileBtn = nullptr;
    QMenu *FileMenu = nullptr;
    TPatternGrid *Grid = nullptr;
    QLabel *IndexLbl = nullptr;
    QPushButton *HelpBtn = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *IndexBtn = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TPatternList &library();
    void gridLayout();
    void selectPattern(int number);
    void settingsChanged();
    void densityLeft();
    void openPatternFile(const QString &fileName);
    // The library saved to its own file at once, a name asked for first when it has
    // none; false when it was not saved.
    bool saveToOwnFile();
    // The question whether to save first: false on Cancel, Yes runs "Save As".
    bool offerSaveFirst(const QString &question);
    // An import with its failure shown, the preview and grid redrawn either way.
    void runImport(const std::function<void()> &import);

    bool Showing = false;
    QString fPatternTable;
};

// Runs the picker modally; behind a slot so that callers' tests answer without
// a window.
class IPatternPickerRunner {
public:
    virtual ~IPatternPickerRunner() = default;
    // The picker on fill; OK gives true and the chosen fill. With closeOnly the
    // table form (no Cancel, OK reads "Close").
    virtual bool RunPatternPicker(Pattern_Rec &fill, bool closeOnly) = 0;
};

class TQtPatternPicker : public IPatternPickerRunner {
public:
    bool RunPatternPicker(Pattern_Rec &fill, bool closeOnly) override;
};

IPatternPickerRunner &PatternPickerRunner();
// Installs a runner and returns the one it replaces; nullptr restores the picker.
std::shared_ptr<IPatternPickerRunner> SetPatternPickerRunner(std::shared_ptr<IPatternPickerRunner> runner);

// The picker on the fill. Without the shared library its error is shown and the
// answer is false. On OK the five values are written back and, with a canvas,
// the fill is drawn into the rectangle (no border, clipped).
bool SelectPattern(Pattern_Rec &fill, TCanvas *canvas, int left, int top, int right, int bottom);
bool SelectPatternRec(Pattern_Rec &fill);
// The picker as the library's table; true when closed with OK ("Close").
bool ShowPatternTable(bool ShowClose);

} // namespace wm
