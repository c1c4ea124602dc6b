/*
 * Edits rich text that comes in and goes out as RTF, and draws a ruler above it that follows the
 * editor. The editor keeps its text in its QTextDocument and converts only in setRtf and rtf. It
 * also works out the caret's line and column from the laid-out lines, so word wrap affects both.
 * The ruler holds no state but the editor pointer: it repaints on a change of unit or a horizontal
 * scroll and reads everything else afresh while painting.
 */
#include "foundation/ui/rich_edit.h"

#include "foundation/rtf_document.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace wm {

RichEdit::RichEdit(QWidget *parent) : TPasteGuarded<QTextEdit>(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    // Text without a font of its own takes this one. The size is in pixels, so it does not vary
    // with the screen's resolution.
    document()->setDefaultFont(font);
    setFont(font);
}

// Loads into the editor's existing document, so pointers to that document stay valid.
void RichEdit::setRtf(const QString &rtf) { RtfToTextDocument(rtf, *document()); }

QString RichEdit::rtf(bool endLastParagraph) const
{
    return TextDocumentToRtf(*document(), FontColor, endLastParagraph);
}

// Signals only a real change; the ruler repaints on this signal.
void RichEdit::SetMeasurement(TRulerUnit unit)
{
    if (fMeasurement == unit)
        return;
    fMeasurement = unit;
    emit measurementChanged();
}

void RichEdit::SetWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }

bool RichEdit::Modified() const { return document()->isModified(); }

int RichEdit::CaretLine() const
{
    const QTextCursor cursor = textCursor();
    // Lines as laid out: the wrapped lines of the blocks before, then the caret's.
    int line = 0;
    // A block that has no lines laid out yet counts as one. With blocks of 3 and 1 lines before
    // it, a caret on the second line of the next block gives 4 + 1 + 1 = 6.
    for (QTextBlock block = document()->begin(); block.isValid() && block != cursor.block(); block = block.next())
        line += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    const QTextLayout *layout = cursor.block().layout();
    const int inBlock = layout ? layout->lineForTextPosition(cursor.positionInBlock()).lineNumber() : 0;
    return line + std::max(inBlock, 0) + 1;
}

// Counts characters from the start of the wrapped line, beginning at 1: position 45 in a line that
// starts at 40 is column 6. Without a valid line it counts from the start of the block.
int RichEdit::CaretColumn() const
{
    const QTextCursor cursor = textCursor();
    const QTextLayout *layout = cursor.block().layout();
    const QTextLine line = layout ? layout->lineForTextPosition(cursor.positionInBlock()) : QTextLine();
    return cursor.positionInBlock() - (line.isValid() ? line.textStart() : 0) + 1;
}

TRulerStrip::TRulerStrip(RichEdit *editor, QWidget *parent) : QWidget(parent), fEditor(editor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(editor, &RichEdit::measurementChanged, this, qOverload<>(&QWidget::update));
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize TRulerStrip::sizeHint() const { return QSize(200, 20); }

void TRulerStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    painter.setPen(palette().color(QPalette::WindowText));
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);

    const double dpi = logicalDpiX();
    // Pixels per labelled unit and the number of small steps in one.
    double unit = dpi;
    int steps = 8;
    switch (fEditor->Measurement()) {
    case TRulerUnit::Inches: break;
    case TRulerUnit::Millimeters:
        unit = dpi / 2.54; // labelled every centimetre
        steps = 10;
        break;
    case TRulerUnit::Points:
        unit = dpi; // 72 points to the inch, labelled in points
        steps = 4;
        break;
    }
    // The x of the text's left edge in the editor's coordinates, so the strip must begin at the
    // same left edge as the editor. Scrolling right can make it negative; the ticks before 0 are
    // then clipped.
    const int origin = fEditor->viewport()->geometry().left() + int(fEditor->document()->documentMargin())
                       - fEditor->horizontalScrollBar()->value();
    for (int k = 0;; ++k) {
        // Computed from k each time, so rounding errors do not add up along the ruler. At 96 dpi
        // in inches the ticks are 96 / 8 = 12 pixels apart.
        const double x = origin + k * unit / steps;
        if (x > width())
            break;
        const bool major = k % steps == 0;
        // Seven pixels at a whole unit, five at the half, three elsewhere. steps must be at least
        // 2, or steps / 2 would be a division by zero.
        const int tick = major ? 7 : (k % (steps / 2) == 0 ? 5 : 3);
        painter.drawLine(QPointF(x, height() - 1 - tick), QPointF(x, height() - 1));
        if (major && k > 0) {
            // In points the label is 72 for each inch, so the second one reads 144. In millimetres
            // the labels count centimetres.
            const int number = fEditor->Measurement() == TRulerUnit::Points ? 72 * (k / steps) : k / steps;
            painter.drawText(QPointF(x + 2, 10), QString::number(number));
        }
    }
}

} // namespace wm
