/*
 * Lets the user pick a line's style, width, colour and waviness from a grid of drawn samples,
 * styles down and widths across. The dialog renders each sample into an image, and the sample
 * widget just paints that image and reports clicks. A click, a colour change or the wavy box leads
 * back to the same full redraw, which also moves the selection mark. The runner copies a line into
 * the dialog, runs it modally and writes the line back on OK.
 */
#include "resources/ui/line_type_dialog.h"

#include "platform/canvas.h"
#include "resources/line_samples.h"
#include "resources/ui/dn_color_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace wm {

namespace {

constexpr int kSampleWidth = 109;
constexpr int kSampleHeight = 30;
// Columns step by 115, a sample's 109 plus a gap of 6; the last ends at 468 + 109 = 577, leaving
// the left margin of 8 on the right as well. Rows step by 36, and the last ends at 182, just above
// the panel's top at 217 - 34 = 183. Changing one of these sizes means adjusting the others.
constexpr int kLefts[5] = {8, 123, 238, 353, 468};
constexpr int kTops[5] = {8, 44, 80, 116, 152};
constexpr int kClientWidth = 585;
constexpr int kClientHeight = 217;
constexpr int kPanelHeight = 34;

// Indexed by the numeric pen style, so the order here must match the TPenStyle values 0 to 4.
const char *const kStyleNames[5] = {"solid", "dash", "dot", "dash_dot", "dash_dot_dot"};
const char *const kStyleHints[5] = {"Solid", "Dashed", "Dot", "Dash-Dot", "Dash-Dot-Dot"};

} // namespace

TLineSampleImage::TLineSampleImage(TPenStyle style, int width, QWidget *parent)
    : QWidget(parent), fStyle(style), fWidth(width)
{
    // The width is padded to two digits: style 1 at width 3 is named dash_03.
    setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(kStyleNames[style])).arg(width, 2, 10, QLatin1Char('0')));
    setToolTip(QStringLiteral("%1 Line Style - %2")
                   .arg(QLatin1String(kStyleHints[style]),
                        width == 1 ? QStringLiteral("1 Pixel Wide") : QStringLiteral("%1 Pixels Wide").arg(width)));
    setFixedSize(kSampleWidth, kSampleHeight);
}

void TLineSampleImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Paints the image last stored by the dialog, so a new Picture shows only after update().
    painter.drawImage(0, 0, Picture);
}

void TLineSampleImage::mousePressEvent(QMouseEvent *event)
{
    // A disabled sample gets no mouse events at all; this is the enabled one's click.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick(this);
}

TLineTypeDialog::TLineTypeDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LineTypeDialog"));
    setWindowTitle(QStringLiteral("Select Line Properties ..."));
    setFixedSize(kClientWidth, kClientHeight);
    for (int s = 0; s < 5; ++s)
        for (int w = 1; w <= 5; ++w) {
            auto *sample = new TLineSampleImage(TPenStyle(s), w, this);
            // Width picks the column and style the row: style 2 at width 4 sits at 353, 80 and is
            // stored in fSamples[2][3].
            sample->move(kLefts[w - 1], kTops[s]);
            sample->OnClick = [this](TLineSampleImage *clicked) { pic_click(clicked); };
            fSamples[s][w - 1] = sample;
        }

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    panel->setGeometry(0, kClientHeight - kPanelHeight, kClientWidth, kPanelHeight);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 2);
    OkButton = new QPushButton(QStringLiteral("O&K"), panel);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), panel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *button : {OkButton, CancelButton}) {
        button->setFixedWidth(100);
        row->addWidget(button);
    }
    row->addStretch(1);
    WavyLineCb = new QCheckBox(QStringLiteral("Wavy Line"), panel);
    WavyLineCb->setObjectName(QStringLiteral("WavyLineCb"));
    row->addWidget(WavyLineCb);
    auto *colorLabel = new QLabel(QStringLiteral("Color:"), panel);
    colorLabel->setObjectName(QStringLiteral("ColorLabel"));
    row->addWidget(colorLabel);
    ColorButton = new TdnColorButton(panel);
    ColorButton->setObjectName(QStringLiteral("ColorButton"));
    ColorButton->setFixedWidth(62);
    ColorButton->setToolTip(QStringLiteral(":Click here to change the line color."));
    row->addWidget(ColorButton);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(WavyLineCb, &QCheckBox::toggled, this, [this] { DrawLines(); });
    ColorButton->OnChange = [this](TdnColorButton *) { DrawLines(); };
}

TLineSampleImage *TLineTypeDialog::Sample(int style, int width) const
{
    // Widths count from 1 but the array from 0; anything outside the grid gives null.
    if (style < 0 || style > 4 || width < 1 || width > 5)
        return nullptr;
    return fSamples[style][width - 1];
}

void TLineTypeDialog::DrawLines()
{
    const double amplitude = WavyLineCb->isChecked() ? kWavyLineAmplitude : 0.0;
    for (int w = 1; w <= 5; ++w)
        for (int s = 0; s < 5; ++s) {
            TLineSampleImage *sample = fSamples[s][w - 1];
            // Without IncludeWidth only the one-pixel column can be chosen.
            const bool enabled = IncludeWidth || w == 1;
            LType line;
            line.SetLine(ColorButton->Color(), w, TPenStyle(s), amplitude);
            QImage picture(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
            picture.fill(Qt::white);
            {
                // The inner block ends the painter before the picture is copied to the sample, as
                // an image should not be shared while it is still being painted on.
                QPainter painter(&picture);
                TCanvas canvas(painter);
                DrawLineTypeSample(canvas, line, 0, 0, kSampleWidth, kSampleHeight,
                                   w == Line_Width && s == int(Line_Style), enabled);
            }
            sample->Picture = picture;
            // Disabling also stops clicks, so a width that is not on offer cannot be picked.
            sample->setEnabled(enabled);
            sample->update();
        }
}

void TLineTypeDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Draws again on show, to pick up fields set after the last drawing.
    DrawLines();
}

void TLineTypeDialog::pic_click(TLineSampleImage *sample)
{
    Line_Style = sample->Style();
    Line_Width = sample->LineWidth();
    // Redraws the whole grid, so the old choice loses its mark as the new one gains it.
    DrawLines();
}

bool TLineTypeDialogRunner::RunLineDialog(LType &line, bool wavyShown)
{
    TLineTypeDialog dialog(QApplication::activeWindow());
    dialog.Line_Style = line.Style;
    dialog.Line_Width = line.Width;
    dialog.ColorButton->SetColor(line.Color);
    dialog.WavyLineCb->setVisible(wavyShown);
    dialog.WavyLineCb->setChecked(line.IsWavy());
    dialog.IncludeWidth = true;
    // Style, width and IncludeWidth are plain fields that trigger no redraw, and setChecked may
    // already have drawn before IncludeWidth was set.
    dialog.DrawLines();
    // On cancel the caller's line is left untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The box can be checked while hidden, as it is set from the line; with wavyShown false the
    // accepted line is therefore always straight.
    const bool wavy = wavyShown && dialog.WavyLineCb->isChecked();
    line.SetLine(dialog.ColorButton->Color(), dialog.Line_Width, dialog.Line_Style, wavy ? kWavyLineAmplitude : 0.0);
    return true;
}

} // namespace wm
