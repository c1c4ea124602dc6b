// The designer page's drawing tools: the two tool bars, the current tool, the
// press, drag and release on a section surface, the creation of a new item, the
// snap grid's controls and dot tile, and the keyboard nudge.
#include "designer/ui/log_design_vert_frm.h"

#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_registry.h"
#include "design/ld_undo.h"
#include "design/ui/scroll_track.h"
#include "design/ui/section_surface_widget.h"
#include "designer/ui/sm_ruler.h"
#include "foundation/dn_math.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/screen_metrics.h"

#include <QAction>
#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace wm {

namespace {

const QString Separator = QStringLiteral("---------------");

// Decides between DrawXORLine and DrawXORRect for a tool. The drawing and the erasing of one band
// need the same answer, so the press, the move and the release all ask here. A tool without an
// entry in the tool table counts as a rectangle.
bool IsLineBand(TDesignTool tool)
{
    const TToolInfo *info = ToolInfo(tool);
    return info && (info->Band == bkFreeLine || info->Band == bkVertLine || info->Band == bkHorzLine);
}

} // namespace

// Called from buildActions before the sections exist. buildToolBars and buildStatusBar later read
// the actions made here, so it has to run ahead of them.
void TLogDesignVertFrm::buildToolActions()
{
    const auto make = [this](const char *name, const QString &caption, const QString &hint) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            a->setToolTip(hint);
        addAction(a);
        RegisterAction(a->objectName(), a);
        return a;
    };
    Select_Action = make("Select_Action", QStringLiteral("Select"), QStringLiteral("Select and edit"));
    connect(Select_Action, &QAction::triggered, this, [this] { SetDrawMode(dtSelect); });
    Select_Arrow_Action_ = make("Select_Arrow_Action_", QStringLiteral("Select"), QString());
    Select_Arrow_Action_->setShortcut(QKeySequence(Qt::Key_Escape));
    Select_Arrow_Action_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(Select_Arrow_Action_, &QAction::triggered, this, [this] { ResetToSelectTool(); });
    for (const TToolInfo &tool : Tools()) {
        QAction *a = make(tool.Action, QString::fromLatin1(tool.Caption), QString::fromLatin1(tool.Hint));
        const TDesignTool kind = tool.Kind;
        connect(a, &QAction::triggered, this, [this, kind] { SetDrawMode(kind); });
        ToolActions[std::size_t(kind)] = a;
    }
    SnapEnabledAction = make("SnapEnabledAction", QStringLiteral("Snap To Grid"), QString());
    SnapEnabledAction->setCheckable(true);
    // Set before the connect below: the handler calls repaintActive, which reads
    // Part[fActive].Scroll_Box, and buildSections has not made the boxes yet.
    SnapEnabledAction->setChecked(DNA && DNA->SnapEnabled);
    connect(SnapEnabledAction, &QAction::toggled, this, [this](bool on) {
        if (DNA)
            DNA->SnapEnabled = on;
        repaintActive();
    });
    SnapGridVisibleAction =
        make("SnapGridVisibleAction", QStringLiteral("Snap Grid Visible"), QStringLiteral("Display or Hide Snap Grid"));
    SnapGridVisibleAction->setCheckable(true);
    SnapGridVisibleAction->setChecked(DNA && DNA->SnapGridVisible);
    connect(SnapGridVisibleAction, &QAction::toggled, this, [this](bool on) {
        if (DNA)
            DNA->SnapGridVisible = on;
        repaintActive();
    });
}

// Needs ToolPages and the tool actions to exist. One lambda builds both bars: it walks the tool
// table, keeps the entries whose BodyBar flag matches, and hands back the scroll box for the tab
// and the bar for the member.
void TLogDesignVertFrm::buildToolBars()
{
    const auto bar = [this](const char *name, bool body, int width, QToolButton *&selectBtn) {
        auto *scroll = new QScrollArea(ToolPages);
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
        auto *toolBar = new QToolBar(scroll);
        toolBar->setObjectName(QString::fromLatin1(name));
        toolBar->setOrientation(Qt::Vertical);
        toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto *group = new QButtonGroup(toolBar);
        // Checking one button unchecks the others of its bar, so SetDrawMode and ResetToSelectTool
        // just check the button they want and need not clear the last one.
        group->setExclusive(true);
        QList<QToolButton *> buttons;
        const auto add = [&](QAction *a) {
            auto *b = new QToolButton(toolBar);
            buttons << b;
            if (!a) {
                b->setText(Separator);
                b->setEnabled(false);
                b->setAutoRaise(true);
            } else {
                b->setObjectName(QString::fromLatin1(name) + QLatin1Char('_') + a->objectName());
                b->setText(a->text());
                b->setToolTip(a->toolTip());
                b->setCheckable(true);
                group->addButton(b);
                connect(b, &QToolButton::clicked, a, &QAction::trigger);
            }
            toolBar->addWidget(b);
            return b;
        };
        selectBtn = add(Select_Action);
        for (const TToolInfo &tool : Tools()) {
            if (tool.BodyBar != body)
                continue;
            if (tool.StartsGroup)
                add(nullptr);
            ToolButtons[std::size_t(tool.Kind)] = add(ToolActions[std::size_t(tool.Kind)]);
        }
        selectBtn->setChecked(true);
        // The buttons share one width, wide enough for the longest caption in
        // the desktop's font, so no caption is cut.
        for (const QToolButton *b : std::as_const(buttons))
            if (b->text() != Separator)
                width = std::max(width, b->fontMetrics().horizontalAdvance(b->text()) + 16);
        // Fixed after the loop above has seen the captions: a widest caption of 100 pixels gives
        // 116, while captions of up to 69 pixels leave the Header bar at its 85.
        for (QToolButton *b : std::as_const(buttons))
            b->setFixedWidth(width);
        // The bar keeps every button; the white box scrolls instead.
        toolBar->setMinimumSize(toolBar->sizeHint());
        scroll->setWidget(toolBar);
        // Wide enough that only the vertical bar is ever needed.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMinimumWidth(toolBar->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() +
                                2 * scroll->frameWidth());
        return std::pair{scroll, toolBar};
    };
    auto [header, headerBar] = bar("Header_Tool_Bar", false, 85, HeaderSelectionBtn);
    auto [body, bodyBar] = bar("Body_Tool_Bar", true, 93, BodySelectionBtn);
    Header_Tool_Bar = headerBar;
    Body_Tool_Bar = bodyBar;
    // highlight selects the tab by number, 0 for the header tools and 1 for the body tools, so the
    // order of these two calls is fixed.
    ToolPages->addTab(header, QStringLiteral("Header"));
    ToolPages->addTab(body, QStringLiteral("Body"));
    // Connected after the tabs are in, because adding the first tab already emits currentChanged.
    // From then on a change of tab drops the chosen tool, whose button may now be out of sight.
    connect(ToolPages, &QTabWidget::currentChanged, this, [this] { ResetToSelectTool(); });
}

// Keeps the page's mode, the controller's DesignState, the checked button, the cursor and the
// Drawing flag in step. Choosing the current tool again changes none of them and just clears
// ButtonDown.
void TLogDesignVertFrm::SetDrawMode(TDesignTool value)
{
    if (value != fDrawMode) {
        fDrawMode = value;
        fController->DesignState = value;
        if (value != dtSelect) {
            // A tool chosen by its action (a menu, a key) shows on its bar too.
            if (QToolButton *b = ToolButtons[value])
                b->setChecked(true);
            if (IsBodyTool(value))
                fController->SetBodyCursor(crCross);
            else
                fController->SetHeaderFooterCursor(crCross);
            // Arms one gesture: the next left press starts a band and SurfaceMouseDown clears the
            // flag, so one choice of a tool draws one item.
            fController->Drawing = true;
        } else {
            for (QToolButton *b : {BodySelectionBtn, HeaderSelectionBtn})
                if (b)
                    b->setChecked(true);
            fController->SetBodyCursor(crDefault);
            fController->SetHeaderFooterCursor(crDefault);
            fController->Drawing = false;
        }
    }
    // Ends a press still under way. If the mode changes while a new item is being dragged, by
    // Escape for example, the release finds neither ButtonDown nor Selecting set and creates
    // nothing.
    ButtonDown = false;
}

void TLogDesignVertFrm::ResetToSelectTool()
{
    for (QToolButton *b : {BodySelectionBtn, HeaderSelectionBtn})
        if (b)
            b->setChecked(true);
    SetDrawMode(dtSelect);
}

TSnapFn TLogDesignVertFrm::snapper() const
{
    if (!SnapToGridDown())
        return {};
    const TldController *c = fController.get();
    return [c](int v) { return c->SnapIt(v); };
}

void TLogDesignVertFrm::repaintActive() { Part[fActive].Scroll_Box->SurfaceWidget()->update(); }

// ---- Gestures ---------------------------------------------------------------------------

void TLogDesignVertFrm::SurfaceMouseDown(TSectionSurface &surface, TMouseButton button, TShiftState, const QPoint &p)
{
    TldController &c = *fController;
    c.SetCurrentSurface(&surface);
    c.rXOR = TRect{p.x(), p.y(), p.x(), p.y()};
    c.XY = QPoint(-100, -100);
    if (button != mbLeft) {
        if (button == mbRight && ldPopupMenu)
            ldPopupMenu->popup(QCursor::pos());
        return;
    }
    if (c.Drawing) {
        ButtonDown = true;
        // Kept for the release: if the pointer is still on this point there, ReleaseBand is told
        // that the gesture was a click and not a drag.
        fPressPoint = p;
        c.rXOR = PressBand(fDrawMode, p, surface.Section() == liBody, snapper());
        if (IsLineBand(fDrawMode))
            c.DrawXORLine(true);
        else
            c.DrawXORRect();
        c.Drawing = false;
    } else if (fDrawMode == dtSelect) {
        Selecting = true;
        c.DrawXORRect();
    }
}

// A band is erased by drawing it a second time. Both branches therefore draw the old band, change
// rXOR and draw the new one; changing rXOR without the first draw would leave a stale band on the
// screen.
void TLogDesignVertFrm::SurfaceMouseMove(TSectionSurface &surface, TShiftState, const QPoint &p)
{
    // The ruler's marker follows the pointer across the visible part.
    const TScrollTrack *box = Part[DesignerOfLocId(surface.Section())].Scroll_Box;
    // p counts from the surface's left edge, the marker from the visible part: x 500 in a box
    // scrolled by 200 puts it at 300.
    Ruler->SetPosition(p.x() - box->HorizPos());
    // At 96 pixels per inch and zoom 2, pixel 192 lies 1 inch into the page and is shown as 1
    // times ConvF.
    const double perPixel = TldController::ConvF() / (zoom() * ScreenPPI());
    CoordPanel->setText(QString::asprintf("%.2f, %.2f", p.x() * perPixel, p.y() * perPixel));
    TldController &c = *fController;
    if (ButtonDown) {
        const bool line = IsLineBand(fDrawMode);
        line ? c.DrawXORLine(true) : c.DrawXORRect();
        c.rXOR = DragBand(fDrawMode, c.rXOR, p, snapper());
        line ? c.DrawXORLine(true) : c.DrawXORRect();
    } else if (Selecting) {
        c.DrawXORRect();
        c.rXOR.Right = p.x();
        c.rXOR.Bottom = p.y();
        c.DrawXORRect();
    }
}

void TLogDesignVertFrm::SurfaceMouseUp(TSectionSurface &surface, TMouseButton, TShiftState, const QPoint &p)
{
    TldController &c = *fController;
    if (ButtonDown) {
        c.Drawing = false;
        // Cleared before CreateNewEntity, which may open a properties dialog; a mouse move
        // arriving meanwhile must not go on with the drag.
        ButtonDown = false;
        c.SetHeaderFooterCursor(crDefault);
        IsLineBand(fDrawMode) ? c.DrawXORLine(true) : c.DrawXORRect();
        c.rXOR = ReleaseBand(fDrawMode, c.rXOR, p == fPressPoint, ScreenPPI(), snapper());
        try {
            CreateNewEntity();
        } catch (const std::exception &e) {
            ShowErrorMessage(QString::fromUtf8(e.what()), 0);
        }
        surface.Invalidate();
    } else if (Selecting) {
        Selecting = false;
        c.DrawXORRect();
        // The drag may run up or left, so the copy is put in order first and then moved by the
        // scroll position. From (300, 200) to (100, 50) with HorizPos 40 and VertPos 0 the result
        // is Left 60, Top 50, Right 260, Bottom 200.
        TRect r = c.rXOR;
        if (r.Right < r.Left)
            std::swap(r.Left, r.Right);
        if (r.Bottom < r.Top)
            std::swap(r.Top, r.Bottom);
        const TScrollTrack *box = Part[DesignerOfLocId(surface.Section())].Scroll_Box;
        r = TRect{r.Left - box->HorizPos(), r.Top - box->VertPos(), r.Right - box->HorizPos(),
                  r.Bottom - box->VertPos()};
        c.Select(&surface, r);
        surface.Invalidate();
    } else {
        return;
    }
    c.SetHeaderFooterCursor(crDefault);
    UpdateEditActions();
}

// Runs from SurfaceMouseUp, which has left the final band in rXOR and shows the message of an
// exception thrown here. The item belongs to the local pointer until OList takes it, so a
// cancelled dialog or an exception before that frees it.
void TLogDesignVertFrm::CreateNewEntity()
{
    TldController &c = *fController;
    const TDesignTool tool = fDrawMode;
    const TToolInfo *info = ToolInfo(tool);
    const TldItemFactory factory = info ? FindDesignKind(DesignTypeElement(info->Kind)) : TldItemFactory();
    if (!factory) {
        ResetToSelectTool();
        throw Exception(QStringLiteral("Undefined CreateNewEntity Error"));
    }
    std::unique_ptr<TldBase> item = factory(c.OList.get(), &c, LocIdOfDesigner(fActive));
    int items = 0;
    for (int l = 0; l < LocIdCount; ++l)
        if (const TSectionSurface *s = c.Surface(TLocId(l)))
            items += int(s->Components().size());
    const QStringList names = DefaultEntityNames(tool, NextEntityNumber(items));
    item->EntName = names.value(0);
    // A cross fill takes three names, one for itself and one for each of its two curves; with
    // another number of names the curves keep theirs.
    if (auto *cross = dynamic_cast<TldCrossFill *>(item.get()); cross && names.size() == 3) {
        cross->Curve1.EntName = names[1];
        cross->Curve2.EntName = names[2];
    }
    item->SetPosition(c.rXOR);
    bool accepted = !info->AskOnInsert;
    if (!accepted) {
        const int steps = c.Undo->Count();
        accepted = c.ModifyProperties(item.get());
        // The step the dialog recorded holds the item before it existed: the add
        // step below stands for all of it, and a freed item leaves nothing.
        if (c.Undo->Count() > steps)
            c.Undo->Pop();
    }
    if (!accepted) {
        item.reset();
        ResetToSelectTool();
        return;
    }
    // Taken before the move, which leaves item null.
    TldBase *added = item.get();
    c.OList->Add(std::move(item));
    added->AddToEntList();
    c.DeselectAll();
    c.SelectItem(added);
    c.AddSelected(added);
    // The undo step is built last, from the item in its final state: named, positioned, edited in
    // the dialog and already in the list.
    auto step = std::make_unique<TUndo>(uAdd);
    step->Add(std::make_unique<TUndoItem>(*added));
    c.PushUndo(std::move(step));
    SetModified(true);
    ResetToSelectTool();
}

// ---- Snap grid --------------------------------------------------------------------------

void TLogDesignVertFrm::SnapSizeEdChange(double value)
{
    if (value <= 0 || !DNA)
        return;
    // Stored in thousandths of an inch: 0.25 inches and 0.635 centimetres both give 250.
    DNA->SnapGridSize = int(Round(DNA->Inches ? value * 1000 : value * 1000 / 2.54));
    BuildDotGrid();
    repaintActive();
}

void TLogDesignVertFrm::BuildDotGrid()
{
    const QWidget *viewport = Part[fActive].Scroll_Box->viewport();
    // The wm:: prefix is needed: without it the name finds this method and not the free function.
    wm::BuildDotGrid(fDotTile, viewport->width(), viewport->height(), TldController::SnapGridSize(), zoom(),
                     ScreenPPI());
}

void TLogDesignVertFrm::paintDotGrid(TDesigner section, QPainter &painter)
{
    if (section != fActive || !DNA || !DNA->SnapGridVisible || fDotTile.isNull())
        return;
    if (DotGridSpacing(TldController::SnapGridSize(), zoom(), ScreenPPI()) < 2)
        return; // no marks at that spacing
    // One period of the marks, cut from the tile from its first column and row on
    // (a mark's left and upper pixels lie there), repeats without a seam with its
    // origin at surface point (1, 1).
    const int c = DotGridSpacing(TldController::SnapGridSize(), zoom(), ScreenPPI());
    // Cut down to a whole number of spacings: a tile 801 wide with spacing 24 gives 800 / 24 = 33
    // marks and a width of 792. A tile smaller than one spacing gives 0 and is not drawn.
    const int w = (fDotTile.width() - 1) / c * c;
    const int h = (fDotTile.height() - 1) / c * c;
    if (w <= 0 || h <= 0)
        return;
    const QRect area = painter.clipBoundingRect().isNull() ? Part[section].Scroll_Box->SurfaceWidget()->rect()
                                                           : painter.clipBoundingRect().toAlignedRect();
    const auto wrap = [](int v, int m) { return ((v % m) + m) % m; };
    const QPixmap period = QPixmap::fromImage(fDotTile.copy(1, 1, w, h));
    // The shift ties the pattern to the surface and not to the exposed area, so a partial repaint
    // meets the dots already there. With w 792, an area from x 0 starts at column 791 and one from
    // x 800 at column 7.
    painter.drawTiledPixmap(area, period, QPoint(wrap(area.left() - 1, w), wrap(area.top() - 1, h)));
}

// ---- Nudge ------------------------------------------------------------------------------

void TLogDesignVertFrm::NudgeSelected(TNudgeKey key, bool ctrl)
{
    TldController &c = *fController;
    if (c.SelectedCount() == 0 || c.Locked)
        return;
    const std::optional<QPoint> offset =
        NudgeOffset(key, ctrl, TldController::SnapGridSize(), ScreenPPI(), zoom(), fActive == dBody);
    if (!offset)
        return;
    c.ShiftSelected(*offset);
    // A move from the keyboard is a change like one with the mouse: closing
    // must not discard it without asking.
    SetModified(true);
}

} // namespace wm
