/*
 * Holds two property dialogs: one shared by symbol and pattern percent columns, and a two-tab one
 * for the well construction column. Both fill their controls from the item in the constructor and
 * write back in Apply, after every check has passed. The well dialog keeps the label font and
 * leader line in fFont and fLine meanwhile, and the item gets them only on Apply. The entry
 * functions at the end pair each item type with its dialog.
 */
#include "designer/ui/sym_well_dlgs.h"

#include "data/data_defs.h"
#include "design/ld_controller.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/ui/column_dlg_parts.h"
#include "foundation/color_names.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace wm {

namespace {

constexpr int NameMaxLength = 60;

// The item's id is what tells the two kinds of the shared dialog apart: it picks the caption, the
// help topic and the list of names.
bool IsPercent(const TldBase &item) { return item.ldID == ldPatPerc; }

// The names of the open data editors' tables of a kind, then the item's own.
QComboBox *TableNameBox(QWidget *parent, const char *name, const QStringList &tables, const QString &shown)
{
    QComboBox *box = NamedEditCombo(parent, name, NameMaxLength);
    box->addItems(tables);
    ShowName(box, shown);
    return box;
}

} // namespace

// ---- Symbol and pattern percent ------------------------------------------------------------

TSymPercSetupDlg::TSymPercSetupDlg(TldFramedColumn &item, QWidget *owner)
    : TPropertyDlg(item, IsPercent(item) ? QStringLiteral("Percent Column Setup") : QStringLiteral("Symbol Column Setup"),
                   IsPercent(item) ? QStringLiteral("log_designer_body_percent")
                                   : QStringLiteral("log_designer_body_symbol"),
                   owner)
{
    setObjectName(QStringLiteral("SymPercSetupDlg"));
    EntNameEd = TableNameBox(this, "EntNameEd", DataNames(IsPercent(item) ? wrPercentage : wrSymbol), item.EntName);
    // Only the left box takes a minus sign. The right one needs none, since Apply demands a left
    // edge of at least 0 and a right edge beyond it.
    LeftEd = MakeSignedEdgeEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    FrameCb = NamedCheck(this, "FrameCb", QStringLiteral("&Frame Column"));
    auto *content = NameAndPosition(this, QStringLiteral("&Name"), EntNameEd, LeftEd, RightEd);
    content->addWidget(FrameCb);
    SetContent(content);

    ShowEdges(item, LeftEd, RightEd);
    FrameCb->setChecked(item.Border);
}

bool TSymPercSetupDlg::Apply()
{
    // The trimmed text is what gets tested and stored, so a name of blanks counts as empty.
    const QString name = EntNameEd->currentText().trimmed();
    if (name.isEmpty())
        return RefuseStatus(QStringLiteral("The Entity Name can't be blank."), EntNameEd);
    if (LeftEd->value() < 0)
        return RefuseStatus(QStringLiteral("The left edge must be greater than 0."), LeftEd);
    // Equal edges are refused too: 2 and 2 would leave the column no width.
    if (LeftEd->value() >= RightEd->value())
        return RefuseStatus(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftEd);
    // The constructor takes only a TldFramedColumn, so the cast holds.
    auto &c = static_cast<TldFramedColumn &>(Item());
    SaveEdges(c, LeftEd, RightEd);
    c.EntName = name;
    c.Border = FrameCb->isChecked();
    return true;
}

// ---- Well construction ---------------------------------------------------------------------

TWellConstrDlg::TWellConstrDlg(TldWellColumn &item, QWidget *owner)
    : TPropertyDlg(item, QStringLiteral("Construction Setup"), QStringLiteral("log_designer_body_construction"), owner),
      fFont(item.Labels), fLine(item.Leaders)
{
    setObjectName(QStringLiteral("WellConstrDlg"));
    PageControl = Named(new QTabWidget(this), "PageControl");
    constexpr double large = std::numeric_limits<int>::max() / 1000.0;

    auto *main = new QWidget(PageControl);
    ColNameEd = TableNameBox(main, "ColNameEd", DataNames(wrWellConstruction), item.EntName);
    LeftEd = MakeSignedEdgeEdit("LeftEd");
    RightEd = MakeLengthEdit("RightEd");
    WidthEd = Named(new TNumberEdit(0, large, 2, main), "WidthEd");
    MarginEd = Named(new TNumberEdit(0, large, 2, main), "MarginEd");
    FrameCb = NamedCheck(main, "FrameCb", QStringLiteral("&Border around column"));
    ForceBaselineCb = NamedCheck(main, "ForceBaselineCb", QStringLiteral("Draw Line at Column Top + Base"));
    {
        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("&Name"), ColNameEd);
        auto *sizes = new QFormLayout;
        sizes->addRow(QStringLiteral("Max &Boring Diameter"), WidthEd);
        sizes->addRow(QStringLiteral("Margin"), MarginEd);
        auto *ml = new QVBoxLayout(main);
        ml->addLayout(form);
        ml->addWidget(PositionBox(main, QStringLiteral("&Position"), LeftEd, RightEd));
        ml->addLayout(sizes);
        ml->addWidget(FrameCb);
        ml->addWidget(ForceBaselineCb);
        ml->addStretch(1);
    }

    auto *captions = new QWidget(PageControl);
    LabelsCb = NamedCheck(captions, "LabelsCb", QStringLiteral("Plot Labels"));
    SplitTb = Named(new QSlider(Qt::Horizontal, captions), "SplitTb");
    SplitTb->setRange(0, 100);
    SplitTb->setSingleStep(5);
    SplitTb->setPageStep(5);
    SplitTb->setTickInterval(10);
    SplitTb->setTickPosition(QSlider::TicksBelow);
    SplitGb = NamedBox(captions, "SplitGb", QStringLiteral("Diagram/Caption Split"), {SplitTb});
    LeaderLinesCb = NamedCheck(captions, "LeaderLinesCb", QStringLiteral("Plot Leader Lines"));
    FontBtn = NamedButton(captions, "FontBtn", QStringLiteral("&Font"));
    FontColorBtn = MakeColorButton("FontColorBtn", QString());
    LabelsPnl = NamedBox(captions, "LabelsPnl", QStringLiteral("Labels"), {FontBtn, FontColorBtn}, true);
    LineImg = new TPenSample("LineImg", fLine, captions);
    LinePnl = NamedBox(captions, "LinePnl", QStringLiteral("Leader Line"), {LineImg});
    // Clicks on the box around the line sample are caught in eventFilter and act like clicks on
    // the sample.
    LinePnl->installEventFilter(this);
    ArrowCb = NamedCheck(captions, "ArrowCb", QStringLiteral("&Arrows"));
    MoveUPCb = NamedCheck(captions, "MoveUPCb", QStringLiteral("Move Labels Up"));
    {
        auto *cl = new QVBoxLayout(captions);
        cl->addWidget(LabelsCb);
        cl->addWidget(SplitGb);
        cl->addWidget(LabelsPnl);
        cl->addWidget(LeaderLinesCb);
        cl->addWidget(LinePnl);
        cl->addWidget(ArrowCb);
        cl->addWidget(MoveUPCb);
        cl->addStretch(1);
    }
    PageControl->addTab(main, QStringLiteral("&Main"));
    PageControl->addTab(captions, QStringLiteral("&Captions"));
    auto *content = new QVBoxLayout;
    content->addWidget(PageControl);
    SetContent(content);

    connect(SplitTb, &QSlider::valueChanged, this, [this](int position) {
        // The two shares add up to 100: position 60 gives "Diagram (60)/Caption (40)".
        SplitGb->setTitle(QString::asprintf(" Diagram (%d)/Caption (%d)", position, 100 - position));
    });
    // The answer can be ignored, because a cancelled font dialog changes neither fFont nor the
    // button.
    connect(FontBtn, &QPushButton::clicked, this, [this] { ChooseFont(fFont, FontColorBtn); });
    for (QCheckBox *b : {LabelsCb, LeaderLinesCb, FrameCb})
        connect(b, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });

    ShowEdges(item, LeftEd, RightEd);
    WidthEd->setValue(item.Diameter);
    // The margin is multiplied by ConvF() for display and divided by it in Apply; the two must
    // stay a pair, or each Apply would change the stored margin.
    MarginEd->setValue(item.Margin * TldController::ConvF());
    FrameCb->setChecked(item.Border);
    ForceBaselineCb->setChecked(item.ForceBaseLine);
    LabelsCb->setChecked(item.PlotText);
    {
        // With the signal blocked, the box keeps its general title until the slider is first
        // moved. The blocker ends with this scope, so later moves do reach the title. The range
        // was set before, so a stored split outside 0 to 100 is pulled into it.
        const QSignalBlocker keepTitle(SplitTb);
        SplitTb->setValue(item.Split);
    }
    LeaderLinesCb->setChecked(item.PlotLeaders);
    FontColorBtn->SetColor(FromQColor(fFont.Color));
    ArrowCb->setChecked(item.Arrows);
    MoveUPCb->setChecked(item.MoveUp);
    // Boxes whose state didn't change while being filled sent no toggled signal, so the enabling
    // is worked out once here.
    UpdateEnabling();
}

void TWellConstrDlg::UpdateEnabling()
{
    // Disabling only greys the controls. Their values stay, and Apply stores them all the same, so
    // switching labels or leader lines off doesn't lose the settings behind them.
    LabelsPnl->setEnabled(LabelsCb->isChecked());
    LinePnl->setEnabled(LeaderLinesCb->isChecked());
    ForceBaselineCb->setEnabled(FrameCb->isChecked());
}

bool TWellConstrDlg::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees mouse events even when the watched widget is disabled, so the enabled state
    // has to be tested here. OnClick is tested because it may not be set.
    if (watched == LinePnl && event->type() == QEvent::MouseButtonRelease && LinePnl->isEnabled() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && LineImg->OnClick) {
        LineImg->OnClick();
        // Answering true ends the event here, so the box itself doesn't handle it as well.
        return true;
    }
    return TPropertyDlg::eventFilter(watched, event);
}

void TWellConstrDlg::Shown()
{
    LineImg->Redraw();
    // The dialog opens on the Main tab at each showing.
    PageControl->setCurrentIndex(0);
}

// All checks come before the first write, so a refusal leaves the item as it was. Apply can be
// clicked while the Captions tab is in front; RefuseStatus then brings the Main tab forward, where
// the checked controls are.
bool TWellConstrDlg::Apply()
{
    const QString name = ColNameEd->currentText().trimmed();
    if (name.isEmpty())
        return RefuseStatus(QStringLiteral("The Entity Name can't be blank."), ColNameEd);
    // A left edge of -1 with a right edge of 2 passes this test and is stopped by the next one; 5
    // and 3 stop here. Both lead the user to the left box.
    if (LeftEd->value() >= RightEd->value())
        return RefuseStatus(QStringLiteral("The left edge value cannot be greater than the right edge value."), LeftEd);
    if (LeftEd->value() < 0)
        return RefuseStatus(QStringLiteral("The left edge must be greater than 0."), LeftEd);
    // The box itself accepts 0, so a zero diameter has to be caught here.
    if (WidthEd->value() <= 0)
        return RefuseStatus(QStringLiteral("The diagram width must be greater than 0."), WidthEd);

    auto &w = static_cast<TldWellColumn &>(Item());
    SaveEdges(w, LeftEd, RightEd);
    w.EntName = name;
    w.Diameter = WidthEd->value();
    w.Margin = MarginEd->value() / TldController::ConvF();
    w.Border = FrameCb->isChecked();
    w.ForceBaseLine = ForceBaselineCb->isChecked();
    w.PlotText = LabelsCb->isChecked();
    w.Split = SplitTb->value();
    w.PlotLeaders = LeaderLinesCb->isChecked();
    // The colour button can be changed without opening the font dialog, so its colour is copied
    // into fFont before the font goes to the item and to the last used font.
    fFont.Color = ToQColor(FontColorBtn->Color());
    w.Labels = fFont;
    KeepAsLastUsedFont(fFont);
    TakeLine(w.Leaders, fLine);
    w.Arrows = ArrowCb->isChecked();
    w.MoveUp = MoveUPCb->isChecked();
    return true;
}

// ---- Entries -------------------------------------------------------------------------------

bool ExecuteSymPercDlg(TldBase &item)
{
    // The dialog treats whatever isn't a percent column as a symbol column, so other ids are
    // turned away first and answer false without a dialog.
    if (item.ldID != ldSymCol && item.ldID != ldPatPerc)
        return false;
    return RunItemDialog<TldFramedColumn, TSymPercSetupDlg>(item);
}

bool ExecuteWellColDlg(TldBase &item) { return RunItemDialog<TldWellColumn, TWellConstrDlg>(item); }

} // namespace wm
