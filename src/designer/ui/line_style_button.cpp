/*
 * Holds a working LType apart from any pen: LoadPen fills it, SelectLineType edits it, and SavePen
 * writes it back when the caller asks. The mouse press and release handlers turn the frame into a
 * button, with the picker opened on release. ShowLine repaints the sample from Line after each of
 * these changes.
 */
#include "designer/ui/line_style_button.h"

#include "resources/line_samples.h"
#include "resources/ui/line_type_entry.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace wm {

TLineStyleButton::TLineStyleButton(bool wavy, QWidget *parent) : QFrame(parent), fWavy(wavy)
{
    setObjectName(QStringLiteral("LineBtn"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    LineImg = new QLabel(this);
    LineImg->setObjectName(QStringLiteral("LineImg"));
    LineImg->setToolTip(QStringLiteral("Select a line style and color."));
    // Fix the size before the first ShowLine, which takes the image size from this label.
    LineImg->setFixedSize(96, 24);
    // The panel takes the clicks on the sample.
    LineImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(LineImg);
    ShowLine();
}

void TLineStyleButton::ShowLine()
{
    QImage image(LineImg->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawLineTypeImage(image, Line);
    LineImg->setPixmap(QPixmap::fromImage(image));
}

void TLineStyleButton::LoadPen(const TldPen &pen)
{
    // Without the wavy option the working line gets amplitude 0 whatever the pen holds, and
    // SavePen then skips WaveAmp.
    Line = MakeLType(pen.Color, pen.Width, pen.Style, fWavy ? pen.WaveAmp : 0.0);
    ShowLine();
}

void TLineStyleButton::SavePen(TldPen &pen) const
{
    pen.Style = Line.Style;
    pen.Width = Line.Width;
    pen.Color = Line.Color;
    if (fWavy)
        pen.WaveAmp = Line.WavAmp;
}

void TLineStyleButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setFrameShadow(QFrame::Sunken);
    QFrame::mousePressEvent(event);
}

void TLineStyleButton::mouseReleaseEvent(QMouseEvent *event)
{
    setFrameShadow(QFrame::Raised);
    QFrame::mouseReleaseEvent(event);
    // Dragging off the frame before letting go cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    if (SelectLineType(Line, fWavy) == TDialogAnswer::Accepted)
        ShowLine();
}

} // namespace wm
