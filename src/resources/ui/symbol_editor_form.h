#pragma once
// The vector symbol editor: one symbol of a symbol library drawn with the mouse,
// segment by segment, on an enlarged 21-by-21 point cell, and written back into
// the library file on Ok.
#include "resources/symbol_list.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

namespace wm {

class TSymbolEditorForm;

// The drawing cell: shows the form's cell picture and hands the mouse to it.
class TSymbolCell : public QWidget {
public:
    TSymbolCell(TSymbolEditorForm &form, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TSymbolEditorForm &fForm;
};

class TSymbolEditorForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCellSize = 210;
    static constexpr int kPreviewSize = 30;

    TSymbolEditorForm(const QString &symFile, int number, QWidget *owner = nullptr);

    // The grid index of a cell pixel coordinate: halves round to the even one.
    static int Snap(int pixel);

    // Loads the library and copies the edited record (an empty one beyond the end).
    void LoadSymbol();
    void DrawCell();
    void DrawPreview();

    void UCellMouseDown(QPoint pixel);
    void UCellMouseMove(QPoint pixel);
    void UCellMouseUp();
    void btnUndoClick();
    void btnClearClick();
    void btnImportClick();
    void btnOkClick();

    QString SymFile;
    TSymbolList sym;
    int symbol_number = 0;
    symbol_type Symbol;
    int segment_counter = 0;
    // x1, y1, x2, y2 of each segment in cell pixels from the centre, y upwards.
    std::array<std::array<int, 4>, kSymbolMaxSegments> segment{};
    bool Drawing = false;
    QPoint Origin;
    QPoint MovePt;

    QImage Cell;
    QImage Preview;
    TSymbolCell *UCell = nullptr;
    QLabel *SymbolPreviewImage = nullptr;
    QLabel *SegmentLbl = nullptr;
    QPushButton *btnUndo = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void takeSegments(const symbol_type &record);
    void drawRubberBand();
    void showCount();
    void refresh();
};

// The editor on symbol number of the library symFile; true when Ok wrote the file.
// A missing file is reported and nothing opens.
bool EditVectorSymbol(int number, const QString &symFile);

} // namespace wm
