/*
 * Edits one graphic of the pattern designer in place. The constructor builds four rows, hides
 * those the graphic's kind does not use, and then fills the controls from the graphic. Apply
 * writes the values back and calls the repaint callback; OK does the same and closes, while Close
 * only closes and undoes nothing. Row visibility is the shared state: both Apply and the enabling
 * of the line width ask it which settings count.
 */
#include "resources/ui/pat_gx_options_form.h"

#include "resources/pattern_design_math.h"
#include "resources/pattern_graphics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wm {

namespace {

// One labelled row in a panel of its own, so that hiding the panel drops the row.
QWidget *optionRow(QVBoxLayout *layout, const QString &name, const QString &label, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label, row);
    caption->setMinimumWidth(70);
    rowLayout->addWidget(caption);
    layout->addWidget(row);
    return row;
}

// Shared by width and height: both take 0 to 100 and round to two decimals, so a size of 2.346 is
// shown, and later applied, as 2.35.
QDoubleSpinBox *sizeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    edit->setDecimals(2);
    edit->setRange(0, 100);
    return edit;
}

} // namespace

// The graphic is held by reference, not copied, so it must outlive the form.
TPatGxOptionsFrm::TPatGxOptionsFrm(TBaseGraphic &graphic, std::function<void()> repaint, QWidget *owner)
    : QDialog(owner), fGraphic(graphic), fRepaint(std::move(repaint))
{
    setObjectName(QStringLiteral("PatGxOptionsFrm"));
    setWindowTitle(QStringLiteral("Options"));
    auto *layout = new QVBoxLayout(this);

    pnlLineWidth = optionRow(layout, QStringLiteral("pnlLineWidth"), QStringLiteral("Line Width:"), this);
    LineWidthEd = new QSpinBox(pnlLineWidth);
    LineWidthEd->setObjectName(QStringLiteral("LineWidthEd"));
    // The box clamps what it is given: a graphic with line width 12 shows 9, and Apply then writes
    // 9.
    LineWidthEd->setRange(1, 9);
    pnlLineWidth->layout()->addWidget(LineWidthEd);

    pnlFill = optionRow(layout, QStringLiteral("pnlFill"), QStringLiteral("Solid Fill:"), this);
    SolidFillCb = new QCheckBox(pnlFill);
    SolidFillCb->setObjectName(QStringLiteral("SolidFillCb"));
    pnlFill->layout()->addWidget(SolidFillCb);

    pnlSmooth = optionRow(layout, QStringLiteral("pnlSmooth"), QStringLiteral("Smooth:"), this);
    SmoothCb = new QCheckBox(pnlSmooth);
    SmoothCb->setObjectName(QStringLiteral("SmoothCb"));
    pnlSmooth->layout()->addWidget(SmoothCb);

    pnlSize = optionRow(layout, QStringLiteral("pnlSize"), QStringLiteral("Size:"), this);
    WidthEd = sizeEdit(QStringLiteral("WidthEd"), pnlSize);
    HeightEd = sizeEdit(QStringLiteral("HeightEd"), pnlSize);
    pnlSize->layout()->addWidget(WidthEd);
    pnlSize->layout()->addWidget(HeightEd);

    auto *buttons = new QHBoxLayout;
    ApplyBtn = new QPushButton(QStringLiteral("&Apply"), this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(ApplyBtn);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Visibility is settled before the values are loaded, because updateLineWidthEnabled at the
    // end depends on both the fill row and its tick.
    const bool shape = graphic.gType == gxCircle || graphic.gType == gxRect;
    pnlFill->setVisible(graphic.gType != gxLine);
    pnlSmooth->setVisible(graphic.gType == gxLine || graphic.gType == gxPoly);
    // Apply reads and writes vertices 0 and 1 when this row is shown, so a shape that does not
    // have both yet gets no size row.
    pnlSize->setVisible(shape && graphic.VCount() >= 2);

    LineWidthEd->setValue(graphic.LineWidth);
    SolidFillCb->setChecked(graphic.FillStyle == bsSolid);
    if (auto *line = dynamic_cast<TPatLine *>(&graphic))
        SmoothCb->setChecked(line->CatMull);
    // For a shape these two vertices are the corners that give its size. Other kinds load the
    // boxes too, but their row is hidden and Apply skips it.
    if (graphic.VCount() >= 2) {
        const TShapeSize size = ShapeSizeOf(graphic.Vertices(0), graphic.Vertices(1));
        WidthEd->setValue(size.Width);
        HeightEd->setValue(size.Height);
    }
    // The clicked signal does not fire for setChecked, so the initial state has to be set by hand.
    updateLineWidthEnabled();

    connect(SolidFillCb, &QCheckBox::clicked, this, [this] { updateLineWidthEnabled(); });
    connect(SmoothCb, &QCheckBox::clicked, this, [this] { updateLineWidthEnabled(); });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { Apply(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPatGxOptionsFrm::updateLineWidthEnabled()
{
    // A solid fill disables the line width, but only where the fill row exists. isVisibleTo is
    // used because isVisible is false for every child until the dialog itself is on screen, and
    // this runs in the constructor.
    LineWidthEd->setEnabled(!(pnlFill->isVisibleTo(this) && SolidFillCb->isChecked()));
}

void TPatGxOptionsFrm::Apply()
{
    // The width is written even while its box is disabled, so the value survives a switch to solid
    // fill and back.
    fGraphic.LineWidth = LineWidthEd->value();
    if (pnlFill->isVisibleTo(this))
        fGraphic.FillStyle = SolidFillCb->isChecked() ? bsSolid : bsClear;
    if (pnlSmooth->isVisibleTo(this))
        if (auto *line = dynamic_cast<TPatLine *>(&fGraphic))
            line->CatMull = SmoothCb->isChecked();
    if (pnlSize->isVisibleTo(this)) {
        QPoint v0 = fGraphic.Vertices(0);
        QPoint v1 = fGraphic.Vertices(1);
        // Works on local copies of both corners and stores them afterwards, so the graphic gets
        // the two new corners computed from the same old pair.
        ResizeShapeAroundCentre(v0, v1, WidthEd->value(), HeightEd->value());
        fGraphic.SetVertices(0, v0);
        fGraphic.SetVertices(1, v1);
    }
    // The callback may be empty; calling an empty std::function would throw.
    if (fRepaint)
        fRepaint();
}

bool ExecutePatGxOptionsDlg(TBaseGraphic &graphic, QPoint screenPoint, const std::function<void()> &repaint)
{
    TPatGxOptionsFrm form(graphic, repaint, QApplication::activeWindow());
    form.move(screenPoint);
    return form.exec() == QDialog::Accepted;
}

} // namespace wm
