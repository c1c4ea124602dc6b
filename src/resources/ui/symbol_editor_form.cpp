/*
 * Lets the user draw one symbol of a library with the mouse and writes it back to the library
 * file. TSymbolCell passes mouse events to the form, which snaps them to a 21-by-21 grid and keeps
 * the lines in segment, with segment_counter saying how many entries are valid. Loading, Undo,
 * Clear and Import change those two and redraw through refresh, while a drag paints into the Cell
 * image directly. Coordinates exist in three scales: cell pixels, working units of ten per grid
 * step with y upwards, and the record's small integers. The record and the library list stay
 * untouched until Ok.
 */
#include "resources/ui/symbol_editor_form.h"

#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wm {

namespace {

// Pixel of the middle grid point: index 10 lies at 10 * 10 + 5. Working coordinates are offsets
// from it.
constexpr int kCentre = 105;

// With the default rounding mode a half goes to the even neighbour: 1.5 and 2.5 both give 2.
int roundEven(double value) { return int(std::nearbyint(value)); }

// Grid index g as a working coordinate across (x) and down the page (y).
int workingX(int g) { return 10 * g - 100; }
// Pixels grow downwards but working y grows upwards, so the sign flips: row 0 is 100 and row 20 is
// -100.
int workingY(int g) { return 100 - 10 * g; }

// Marks a segment whose ends coincide with a plus three pixels wide, since a one-pixel line would
// be hard to see.
void drawCross(QPainter &painter, QPoint at)
{
    painter.drawLine(at.x() - 1, at.y(), at.x() + 1, at.y());
    painter.drawLine(at.x(), at.y() - 1, at.x(), at.y() + 1);
}

} // namespace

TSymbolCell::TSymbolCell(TSymbolEditorForm &form, QWidget *parent) : QWidget(parent), fForm(form)
{
    // The fixed size equals that of the Cell image, so a mouse position in the widget is also a
    // pixel position in the image.
    setObjectName(QStringLiteral("UCell"));
    setFixedSize(TSymbolEditorForm::kCellSize, TSymbolEditorForm::kCellSize);
    setCursor(Qt::CrossCursor);
}

void TSymbolCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, fForm.Cell);
}

void TSymbolCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        fForm.UCellMouseDown(event->position().toPoint());
}

// No button is checked here; the form ignores moves unless a left press has set Drawing.
void TSymbolCell::mouseMoveEvent(QMouseEvent *event) { fForm.UCellMouseMove(event->position().toPoint()); }

void TSymbolCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        fForm.UCellMouseUp();
}

// A negative number is raised to 0 so that symbol_number can serve as an index into sym.
TSymbolEditorForm::TSymbolEditorForm(const QString &symFile, int number, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      SymFile(symFile), symbol_number(std::max(0, number)), Cell(kCellSize, kCellSize, QImage::Format_RGB32),
      Preview(kPreviewSize, kPreviewSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("SymbolEditorForm"));
    setWindowTitle(QStringLiteral("Symbol #%1").arg(number));

    auto *templateLabel = new QLabel(QStringLiteral("Design Template"), this);
    UCell = new TSymbolCell(*this, this);
    auto *previewLabel = new QLabel(QStringLiteral("Symbol"), this);
    SymbolPreviewImage = new QLabel(this);
    SymbolPreviewImage->setObjectName(QStringLiteral("SymbolPreviewImage"));
    SymbolPreviewImage->setFixedSize(kPreviewSize, kPreviewSize);
    auto *countLabel = new QLabel(QStringLiteral("Segments"), this);
    SegmentLbl = new QLabel(QStringLiteral("0"), this);
    SegmentLbl->setObjectName(QStringLiteral("SegmentLbl"));
    const auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter from pressing one of these buttons, which a dialog would otherwise do with
        // its auto-default button.
        b->setAutoDefault(false);
        return b;
    };
    btnUndo = button(QStringLiteral("&Undo"), "btnUndo");
    btnClear = button(QStringLiteral("&Clear"), "btnClear");
    btnImport = button(QStringLiteral("&Import"), "btnImport");
    btnOk = button(QStringLiteral("&Ok"), "btnOk");
    btnCancel = button(QStringLiteral("&Cancel"), "btnCancel");

    auto *side = new QVBoxLayout;
    side->addWidget(previewLabel);
    side->addWidget(SymbolPreviewImage);
    side->addWidget(countLabel);
    side->addWidget(SegmentLbl);
    side->addStretch();
    for (QPushButton *b : {btnUndo, btnClear, btnImport, btnOk, btnCancel})
        side->addWidget(b);
    auto *cellColumn = new QVBoxLayout;
    cellColumn->addWidget(templateLabel);
    cellColumn->addWidget(UCell);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(cellColumn);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnUndo, &QPushButton::clicked, this, [this] { btnUndoClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must come last: loading ends in refresh, which uses SegmentLbl, UCell and
    // SymbolPreviewImage.
    LoadSymbol();
}

// Grid points lie at pixels 5, 15, ... 205. Pixel 52 gives 4.7 and so index 5; pixels 20 and 30
// give 1.5 and 2.5 and so both index 2. The limits matter during a drag, which keeps reporting
// positions outside the cell, negative ones included.
int TSymbolEditorForm::Snap(int pixel) { return std::clamp(roundEven(std::max(pixel - 5, 0) / 10.0), 0, 20); }

void TSymbolEditorForm::LoadSymbol()
{
    try {
        sym.LoadFromFile(SymFile);
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
    }
    // A number beyond the library starts as an empty symbol; Ok makes room for it.
    Symbol = symbol_number >= 0 && symbol_number < sym.Count() ? sym.Items(symbol_number) : symbol_type();
    takeSegments(Symbol);
    refresh();
}

// Replaces the working segments and their count but leaves Symbol alone, so an import takes effect
// in the record only on Ok. Record units are grid steps from the centre, hence the factor 10.
void TSymbolEditorForm::takeSegments(const symbol_type &record)
{
    segment_counter = record.SegmentCount();
    for (int k = 0; k < segment_counter; ++k) {
        const TSymbolSegment &s = record.segment[k];
        segment[std::size_t(k)] = {10 * s.x1, 10 * s.y1, 10 * s.x2, 10 * s.y2};
    }
}

void TSymbolEditorForm::showCount() { SegmentLbl->setText(QString::number(segment_counter)); }

void TSymbolEditorForm::refresh()
{
    showCount();
    DrawCell();
    DrawPreview();
}

void TSymbolEditorForm::DrawCell()
{
    QPainter painter(&Cell);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, kCellSize - 1, kCellSize - 1);
    // The grid dots go in before the segments, so that lines cover them.
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j)
            Cell.setPixel(10 * i + 5, 10 * j + 5, qRgb(255, 0, 0));
    for (int k = 0; k < segment_counter; ++k) {
        const auto &s = segment[std::size_t(k)];
        // Working (-50, 90) lands on pixel (55, 15), the same grid point the mouse handlers
        // produce.
        const QPoint from(kCentre + s[0], kCentre - s[1]);
        const QPoint to(kCentre + s[2], kCentre - s[3]);
        if (from == to)
            drawCross(painter, from);
        else
            painter.drawLine(from, to);
    }
    painter.setPen(QColor(0, 0, 128));
    painter.drawLine(101, kCentre, 109, kCentre);
    painter.drawLine(kCentre, 101, kCentre, 109);
    painter.end();
    UCell->update();
}

// Draws one pixel per grid step around the middle of the image, so working (-50, 90) becomes pixel
// (10, 6). Segments of zero length are left out here, although they are counted and saved.
void TSymbolEditorForm::DrawPreview()
{
    QPainter painter(&Preview);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, kPreviewSize - 1, kPreviewSize - 1);
    const auto at = [](int x, int y) {
        return QPoint(kPreviewSize / 2 + roundEven(x / 10.0), kPreviewSize / 2 - roundEven(y / 10.0));
    };
    for (int k = 0; k < segment_counter; ++k) {
        const auto &s = segment[std::size_t(k)];
        if (s[0] != s[2] || s[1] != s[3])
            painter.drawLine(at(s[0], s[1]), at(s[2], s[3]));
    }
    painter.end();
    // The label gets a copy of the image, so later changes to Preview show only after another
    // setPixmap.
    SymbolPreviewImage->setPixmap(QPixmap::fromImage(Preview));
}

void TSymbolEditorForm::drawRubberBand()
{
    QPainter painter(&Cell);
    // With a black pen this mode inverts the pixels under the line, so drawing the same line a
    // second time restores them.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(Qt::black);
    painter.drawLine(Origin, MovePt);
}

void TSymbolEditorForm::UCellMouseDown(QPoint pixel)
{
    // Refusing the press here keeps Drawing false, so the release cannot write past the end of
    // segment.
    if (segment_counter >= kSymbolMaxSegments) {
        ShowWarningMessage(
            QStringLiteral("The maximum (%1) number of symbol segments has been reached.").arg(kSymbolMaxSegments), 0);
        return;
    }
    Origin = QPoint(10 * Snap(pixel.x()) + 5, 10 * Snap(pixel.y()) + 5);
    MovePt = Origin;
    Drawing = true;
}

void TSymbolEditorForm::UCellMouseMove(QPoint pixel)
{
    if (!Drawing)
        return;
    // Erases the band at its old end; this has to happen before MovePt changes.
    drawRubberBand();
    MovePt = QPoint(10 * Snap(pixel.x()) + 5, 10 * Snap(pixel.y()) + 5);
    drawRubberBand();
    UCell->update();
}

void TSymbolEditorForm::UCellMouseUp()
{
    if (Drawing) {
        {
            QPainter painter(&Cell);
            painter.setPen(Qt::black);
            // The solid line covers the last rubber band, which has the same end points, so no
            // erasing is needed.
            if (Origin == MovePt)
                drawCross(painter, Origin);
            else
                painter.drawLine(Origin, MovePt);
        }
        Drawing = false;
        // Turns snapped pixels back into grid indices and then working units: pixel (55, 15) is
        // index (5, 1), stored as (-50, 90).
        const int gx1 = (Origin.x() - 5) / 10, gy1 = (Origin.y() - 5) / 10;
        const int gx2 = (MovePt.x() - 5) / 10, gy2 = (MovePt.y() - 5) / 10;
        segment[std::size_t(segment_counter)] = {workingX(gx1), workingY(gy1), workingX(gx2), workingY(gy2)};
        ++segment_counter;
        showCount();
        UCell->update();
    }
    DrawPreview();
}

void TSymbolEditorForm::btnUndoClick()
{
    // The dropped entry stays in the array until a later segment overwrites it; at zero, Undo
    // changes nothing. After Clear it cannot bring segments back.
    segment_counter = std::max(0, segment_counter - 1);
    refresh();
}

void TSymbolEditorForm::btnClearClick()
{
    segment_counter = 0;
    refresh();
}

void TSymbolEditorForm::btnImportClick()
{
    const QString start = QString::number(symbol_number);
    const QString caption = QStringLiteral("Import Existing Symbol");
    const QString prompt = QStringLiteral("Index number for symbol to be imported ...");
    const TInputBoxAnswer answer = Messages().ShowInputBox({caption, prompt, start});
    // A cancelled box answers its starting text: the stored version of this symbol.
    const QString text = answer.Accepted ? answer.Text : start;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 0 || number > 1000) {
        ShowWarningMessage(text + QStringLiteral(" is not a valid Symbol index."), 0);
        return;
    }
    // A number beyond the library imports an empty symbol.
    takeSegments(number < sym.Count() ? sym.Items(number) : symbol_type());
    refresh();
}

void TSymbolEditorForm::btnOkClick()
{
    Symbol.total_segments = quint16(segment_counter);
    for (int k = 0; k < segment_counter; ++k) {
        const auto &s = segment[std::size_t(k)];
        // Working values are multiples of ten, so the division is exact: -50 is stored as -5.
        // Drawn points stay within -10 to 10, which fits qint8.
        Symbol.segment[k] = {qint8(roundEven(s[0] / 10.0)), qint8(roundEven(s[1] / 10.0)),
                             qint8(roundEven(s[2] / 10.0)), qint8(roundEven(s[3] / 10.0))};
    }
    // A symbol beyond the library's end gets empty records up to its place.
    while (sym.Count() <= symbol_number)
        sym.Add(symbol_type());
    sym.Items(symbol_number) = Symbol;
    try {
        sym.SaveToFile(SymFile);
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
        // The dialog stays open with the drawing intact, so Ok can be tried again.
        return;
    }
    accept();
}

bool EditVectorSymbol(int number, const QString &symFile)
{
    if (!QFileInfo::exists(symFile)) {
        ShowErrorMessage(QStringLiteral("The file [") + symFile + QStringLiteral("] doesn't exist."), 0);
        return false;
    }
    TSymbolEditorForm editor(symFile, number, QApplication::activeWindow());
    // Accepted comes from btnOkClick after a successful save; Cancel or closing the window gives
    // false and drops the editor's own copy of the library.
    return editor.exec() == QDialog::Accepted;
}

} // namespace wm
