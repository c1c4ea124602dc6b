/*
 * Edits three kinds of body column: the fill bar, the water levels and the outline. An Execute
 * function checks the item's type and runs the matching dialog, whose constructor copies the
 * item's values into the controls. Apply copies them back, so until then the choices live in the
 * controls, in the Selected number of the swatch box and in the working pen fLine. The fill bar
 * and outline dialogs check the input before their first write, which leaves the item untouched
 * when Apply refuses.
 */
#include "designer/ui/fill_aquifer_outline_dlgs.h"

#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_simple_columns.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/column_scales.h"
#include "designer/ui/column_dlg_parts.h"
#include "platform/canvas.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wm {

namespace {

constexpr int NameMaxLength = 60;

// QLineEdit cuts text at its maximum length, also when it is set from code. A name of 70
// characters is shown as its first 60, and those 60 are what Apply writes back.
QLineEdit *NameEdit(QWidget *parent, const char *name, const QString &text)
{
    auto *e = Named(new QLineEdit(parent), name);
    e->setMaxLength(NameMaxLength);
    e->setText(text);
    return e;
}

} // namespace

// ---- Fill bar ------------------------------------------------------------------------------

TFillSwatchBox::TFillSwatchBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PatternPB"));
    setToolTip(QStringLiteral("Fill pattern."));
    // The squares are painted at fixed pixel positions, so the box must not be stretched by a
    // layout. Inside the constructor this virtual call reaches the sizeHint of this class, which
    // is the one wanted.
    setFixedSize(sizeHint());
}

QSize TFillSwatchBox::sizeHint() const { return {FillSwatchStep * BarSwatchCount + 4, FillSwatchStep + 4}; }

void TFillSwatchBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(painter);
    canvas.Pen.Color = Qt::black;
    canvas.Pen.Width = 1;
    canvas.Brush.Color = Qt::white;
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(0, 0, width(), height());
    canvas.Brush.Color = Qt::black;
    for (int i = 1; i <= BarSwatchCount; ++i) {
        // The style is dereferenced without a test, which relies on BarSwatchStyle having an
        // answer for every number from 1 to BarSwatchCount. Swatch numbers start at 1, not 0.
        canvas.Brush.Style = *BarSwatchStyle(i);
        // Square 1 spans 3 to 27 in both directions, and each further square starts FillSwatchStep
        // to the right of the one before.
        const int x = 3 + FillSwatchStep * (i - 1);
        canvas.Rectangle(x, 3, x + 24, 27);
    }
    // With Selected outside the range of swatches no frame is drawn, so the row simply shows no
    // choice.
    if (Selected >= 1 && Selected <= BarSwatchCount) {
        canvas.Brush.Style = bsClear;
        canvas.Pen.Width = 2;
        // The frame sits just outside its square: for swatch 1 it runs from 1 to 30 around the
        // square's 3 to 27. The clear brush keeps the pattern underneath visible.
        const int x = FillSwatchStep * (Selected - 1);
        canvas.Rectangle(x + 1, 1, x + 30, 30);
        canvas.Pen.Width = 1;
    }
}

void TFillSwatchBox::mousePressEvent(QMouseEvent *event)
{
    // Only the horizontal position counts, and any mouse button selects. The item is not touched
    // here; Apply reads Selected later.
    Selected = FillSwatchAt(event->position().toPoint().x());
    update();
}

TFillColDlg::TFillColDlg(TldFillColumn &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Fill Bar Setup"), QStringLiteral("log_designer_body_fillbar"), owner)
{
    setObjectName(QStringLiteral("FillColDlg"));
    NameEd = NameEdit(this, "NameEd", item.EntName);
    LeftEd = MakeLengthEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    PatternPB = new TFillSwatchBox(this);
    FrameCb = NamedCheck(this, "FrameCb", QStringLiteral("&Frame"));
    OutlineColorBtn = MakeColorButton("OutlineColorBtn", QStringLiteral("Outline Color"));
    FillColorBtn = MakeColorButton("FillColorBtn", QStringLiteral("Fill Color"));
    {
        auto *fill = NamedBox(this, "FillGb", QStringLiteral("&Fill Pattern + Color"));
        auto *fl = new QGridLayout(fill);
        fl->addWidget(PatternPB, 0, 0, 1, 4);
        fl->addWidget(new QLabel(QStringLiteral("Outline Color"), fill), 1, 0);
        fl->addWidget(OutlineColorBtn, 1, 1);
        fl->addWidget(new QLabel(QStringLiteral("Fill Color"), fill), 1, 2);
        fl->addWidget(FillColorBtn, 1, 3);
        auto *content = NameAndPosition(this, QStringLiteral("Name"), NameEd, LeftEd, RightEd);
        content->addWidget(fill);
        content->addWidget(FrameCb);
        SetContent(content);
    }
    // Tidies the text the user sees. Apply trims again, so the stored name does not depend on this
    // signal having fired.
    connect(NameEd, &QLineEdit::editingFinished, this, [this] { NameEd->setText(NameEd->text().trimmed()); });

    ShowEdges(item, LeftEd, RightEd);
    PatternPB->Selected = BarSwatchOf(item.ldBrush.Style);
    FrameCb->setChecked(item.Border);
    OutlineColorBtn->SetColor(item.Foreground);
    FillColorBtn->SetColor(item.ldBrush.Color);
}

bool TFillColDlg::Apply()
{
    // Must stay ahead of the writes below, so that a refused name or edge leaves the item as it
    // was.
    if (!NameAndEdgesPass(NameEd, LeftEd, RightEd, &TFillColDlg::RefuseStatus))
        return false;
    // The cast holds because the constructor takes nothing but a TldFillColumn as its item.
    auto &f = static_cast<TldFillColumn &>(Item());
    SaveEdges(f, LeftEd, RightEd);
    f.EntName = NameEd->text().trimmed();
    f.Foreground = OutlineColorBtn->Color();
    f.ldBrush.Color = FillColorBtn->Color();
    // When the selected number has no style, the item keeps the brush style it had instead of
    // getting a default.
    if (const auto style = BarSwatchStyle(PatternPB->Selected))
        f.ldBrush.Style = *style;
    f.Border = FrameCb->isChecked();
    return true;
}

// ---- Water levels --------------------------------------------------------------------------

TAquiferOptionsFrm::TAquiferOptionsFrm(TldAquifer &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Water Levels Setup"), QStringLiteral("log_designer_body_waterlevel"), owner),
      fLine(item.Pen)
{
    setObjectName(QStringLiteral("AquiferOptionsFrm"));
    NameEd = NameEdit(this, "NameEd", item.EntName);
    LeftEd = MakeLengthEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    SymbolColorBtn = MakeColorButton("SymbolColorBtn", QStringLiteral("Water Level Symbol Color"));
    FillSymCb = NamedCheck(this, "FillSymCb", QStringLiteral("Filled Symbol"));
    PlotLineCb = NamedCheck(this, "PlotLineCb", QStringLiteral("Plot Line to Base"));
    // The sample is given the working pen fLine, not the item's own pen; Apply hands the result
    // over through TakeLine.
    LineImg = new TPenSample("LineImg", fLine, this);
    FillCb = NamedCheck(this, "FillCb", QStringLiteral("Fill Background"));
    SolidFillRb = NamedRadio(this, "SolidFillRb", QStringLiteral("Solid"));
    PatternFillRb = NamedRadio(this, "PatternFillRb", QStringLiteral("Pattern"));
    MakeExclusive(this, {SolidFillRb, PatternFillRb});
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    FrameCb = NamedCheck(this, "FrameCb", QStringLiteral("&Frame Column"));
    {
        auto *symbol = NamedBox(this, "SymbolGb", QStringLiteral("Symbol"), {SymbolColorBtn, FillSymCb}, true);
        auto *line = NamedBox(this, "LineGb", QStringLiteral("Line"), {PlotLineCb, LineImg}, true);
        auto *fill = NamedBox(this, "FillGb", QStringLiteral("Fill"));
        auto *fl = new QGridLayout(fill);
        fl->addWidget(FillCb, 0, 0, 1, 3);
        fl->addWidget(SolidFillRb, 1, 0);
        fl->addWidget(FillColorBtn, 1, 1);
        fl->addWidget(PatternFillRb, 1, 2);
        auto *content = NameAndPosition(this, QStringLiteral("Name"), NameEd, LeftEd, RightEd);
        content->addWidget(symbol);
        content->addWidget(line);
        content->addWidget(fill);
        content->addWidget(FrameCb);
        SetContent(content);
    }
    // The line is only there to edit while it is drawn.
    LineImg->OnClick = [this, open = LineImg->OnClick] {
        // open is the sample's own click handler, copied into the capture before OnClick is
        // replaced. The box is read at the moment of the click, so toggling it needs no extra
        // connection.
        if (PlotLineCb->isChecked())
            open();
    };

    ShowEdges(item, LeftEd, RightEd);
    SymbolColorBtn->SetColor(item.Foreground);
    PlotLineCb->setChecked(item.LineToBase);
    // Two controls show one Fill value. ftStock checks the box with Solid, ftDunmarch checks it
    // with Pattern, and any other value leaves it unchecked with Solid preselected.
    FillCb->setChecked(item.Fill == TWRFillType::ftStock || item.Fill == TWRFillType::ftDunmarch);
    (item.Fill == TWRFillType::ftDunmarch ? PatternFillRb : SolidFillRb)->setChecked(true);
    FillColorBtn->SetColor(item.Background);
    FillSymCb->setChecked(item.FillSymbol);
    FrameCb->setChecked(item.Border);
    // The handlers are connected only after this, so the setChecked calls above trigger nothing
    // and the first state has to be set by hand.
    UpdateEnabling();
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(FillCb), static_cast<QAbstractButton *>(SolidFillRb),
                               static_cast<QAbstractButton *>(PatternFillRb)})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateEnabling(); });
}

// Works out the enabled states from the checks alone and keeps nothing between calls. Switching
// between the two radio buttons toggles both and runs it twice, which changes nothing the second
// time.
void TAquiferOptionsFrm::UpdateEnabling()
{
    PatternFillRb->setEnabled(FillCb->isChecked());
    SolidFillRb->setEnabled(FillCb->isChecked());
    FillColorBtn->setEnabled(SolidFillRb->isChecked());
}

void TAquiferOptionsFrm::Shown() { LineImg->Redraw(); }

bool TAquiferOptionsFrm::Apply()
{
    auto &a = static_cast<TldAquifer &>(Item());
    a.EntName = NameEd->text();
    SaveEdges(a, LeftEd, RightEd);
    a.Foreground = SymbolColorBtn->Color();
    a.FillSymbol = FillSymCb->isChecked();
    a.LineToBase = PlotLineCb->isChecked();
    // The check box wins over the radio buttons. With the box off and Pattern selected, ftNone is
    // stored, so the pattern choice is lost and the dialog next opens on Solid.
    if (!FillCb->isChecked())
        a.Fill = TWRFillType::ftNone;
    else
        a.Fill = PatternFillRb->isChecked() ? TWRFillType::ftDunmarch : TWRFillType::ftStock;
    TakeLine(a.Pen, fLine);
    a.Background = FillColorBtn->Color();
    a.Border = FrameCb->isChecked();
    return true;
}

// ---- Outline -------------------------------------------------------------------------------

TOutlineDlg::TOutlineDlg(TldOutline &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Outline"), QStringLiteral("log_designer_body_column_outline"), owner),
      fLine(item.Pen)
{
    setObjectName(QStringLiteral("OutlineDlg"));
    NameEd = NameEdit(this, "NameEd", item.EntName);
    LeftIe = MakeLengthEdit("LeftIe");
    RightIe = MakeLengthEdit("RightIe");
    LineImg = new TPenSample("LineImg", fLine, this);
    FillCb = NamedCheck(this, "FillCb", QStringLiteral("&Fill"));
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    {
        auto *options = NamedBox(this, "OptionsGb", QStringLiteral("&Options"));
        auto *ol = new QGridLayout(options);
        ol->addWidget(new QLabel(QStringLiteral("Outline"), options), 0, 0);
        ol->addWidget(LineImg, 0, 1);
        ol->addWidget(FillCb, 1, 0);
        ol->addWidget(FillColorBtn, 1, 1);
        auto *content = NameAndPosition(this, QStringLiteral("&Name"), NameEd, LeftIe, RightIe);
        content->addWidget(options);
        SetContent(content);
    }
    ShowEdges(item, LeftIe, RightIe);
    FillCb->setChecked(item.FillBG);
    FillColorBtn->SetColor(item.FillColor);
}

void TOutlineDlg::Shown() { LineImg->Redraw(); }

bool TOutlineDlg::Apply()
{
    // Equal edges are refused as well, since a column from 3 to 3 would have no width. The test
    // comes before any write to the item.
    if (LeftIe->value() >= RightIe->value())
        return RefusePlain(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftIe);
    auto &o = static_cast<TldOutline &>(Item());
    SaveEdges(o, LeftIe, RightIe);
    o.EntName = NameEd->text().trimmed();
    // This is where an edited outline pen reaches the item; until now the sample has worked on
    // fLine.
    TakeLine(o.Pen, fLine);
    o.FillBG = FillCb->isChecked();
    o.FillColor = FillColorBtn->Color();
    return true;
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteFillColDlg(TldBase &item) { return RunItemDialog<TldFillColumn, TFillColDlg>(item); }

// An item of another type gives false without opening a dialog, because RunItemDialog tests the
// type first. The designer's table of kinds stores this function, so its signature has to stay the
// same as that of the other entries.
bool ExecuteAquiferDlg(TldBase &item) { return RunItemDialog<TldAquifer, TAquiferOptionsFrm>(item); }

bool ExecuteOutlineDlg(TldBase &item) { return RunItemDialog<TldOutline, TOutlineDlg>(item); }

} // namespace wm
