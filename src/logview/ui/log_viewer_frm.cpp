/*
 * Builds and drives the page that shows a compiled log: menus and toolbar, a paint box with two
 * scroll bars, a panel of view options and a status strip. The document holds the log and supplies
 * the texts the page shows, while the cache draws pages ahead in workers and the paint box copies
 * what is ready. Loading a log refills the options panel, sets the modified flag and repaints.
 * Values typed in the panel go the other way, and reach the document only on Apply. Changes of the
 * modified flag and of the file name come back through callbacks, which the constructor sets once
 * the widgets exist.
 */
#include "logview/ui/log_viewer_frm.h"

#include "compile/lv_header.h"
#include "design/ui/page_setup_dlg.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/history_menu.h"
#include "logview/batch_dialog_hook.h"
#include "logview/ui/batch_dialogs.h"
#include "logview/ui/form_controls.h"
#include "logview/ui/goto_page_dlg.h"
#include "logview/ui/option_panels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace wm {

namespace {

// Width of the options panel while shown. Hidden means a fixed width of 0, and that 0 is what the
// toggles test for.
constexpr int kViewOptionsWidth = 231;
const QColor kSilver(192, 192, 192);
const char kLogFilter[] = "Logs (*.Wrt8);;All Files (*)";
const char kLogExt[] = ".WRT8";

} // namespace

// ---- The paint box ------------------------------------------------------------------

TLogPaintBox::TLogPaintBox(TLogViewerFrm *viewer) : QWidget(viewer), fViewer(viewer)
{
    // Without tracking Qt reports moves only while a button is held, and the position panel would
    // not follow the mouse.
    setMouseTracking(true);
    // Qt does not erase the box before a paint, so paintEvent has to cover it itself; the silver
    // fill does that when no page was painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

// The scroll ranges are renewed before their values are read, since a shorter layout pulls the
// values back into range. A negative result, from an empty log or from the cache, gives a silver
// box and the document's own page text.
void TLogPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TLogDocument &doc = fViewer->fDoc;
    TViewPageCache &cache = *fViewer->fCache;
    int shown = -1;
    if (std::as_const(doc).WRList().Count() > 0) {
        fViewer->UpdateScrollBars();
        // Only copies of pages drawn ahead: a page still being drawn shows
        // blank and its worker asks for this paint again.
        shown = cache.Paint(painter, size(), fViewer->HorzSb->value(), fViewer->VertSb->value());
    }
    if (shown < 0)
        painter.fillRect(rect(), kSilver);
    fViewer->Panels[0]->setText(shown < 0 ? doc.PageText() : cache.PageText());
}

// The row is in pixels from the top of the box; the scroll offset is not added here.
void TLogPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    fViewer->PositionChanged(int(event->position().y()));
    QWidget::mouseMoveEvent(event);
}

// One notch of a common wheel is 120 units, taken as 120 pixels. A notch towards the user gives
// -120, so a value of 500 becomes 620; the bar clamps the result at both ends.
void TLogPaintBox::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = fViewer->VertSb;
    bar->setValue(bar->value() - event->angleDelta().y());
    event->accept();
}

// ---- The form -----------------------------------------------------------------------

TLogViewerFrm::TLogViewerFrm(QWidget *owner) : TPageForm(TPage::pViewer, owner)
{
    // The order matters: the layout puts the actions into its menus, and everything further down
    // writes to widgets the layout made.
    BuildActions();
    BuildLayout();
    fCache = std::make_unique<TViewPageCache>(fDoc);
    // The box outlives the cache's workers (the cache is a member, the box a
    // child widget), and a repaint posted to it is dropped with it.
    // Job gate: a repaint, which may come while a job runs.
    TLogPaintBox *box = PB;
    // Widgets may be touched only in the GUI thread, so the worker's call is queued to the box's
    // thread and merely schedules a paint there.
    fCache->OnPageReady = [box] { QMetaObject::invokeMethod(box, [box] { box->update(); }, Qt::QueuedConnection); };
    fDoc.OnModifiedChange = [this](bool modified) { ModifiedChanged(modified); };
    // Whoever loads or saves the log (this page, a batch runner writing from
    // it), the caption names the file Save writes to.
    fDoc.OnNameChange = [this] { UpdateCaption(); };
    // Runs after the callbacks are set, because the page learns of the flag through
    // OnModifiedChange.
    SetModified(false);
    // Read before the flag is rewritten below. With ShowViewOptions false this viewer starts
    // hidden, then the unchecked box sets the flag to true. Without DNA the panel is shown.
    const bool shown = !DNA || DNA->ShowViewOptions;
    SetViewOptionsShown(shown);
    // The box starts cleared, so the panel shows again on the next viewer.
    if (DNA)
        DNA->ShowViewOptions = !HideViewOptsCb->isChecked();
    FillViewOptions();
    UpdatePageSizeText();
    UpdateCaption();
    UpdateActions();
    resize(900, 700);
}

TLogViewerFrm::~TLogViewerFrm() = default;

// Each action made by the helper belongs to the page, is added to it so that its shortcut works,
// and is registered under its name. The handlers use widgets that do not exist yet, which is fine
// because they run only when triggered.
void TLogViewerFrm::BuildActions()
{
    const auto make = [this](const QString &caption, const QString &name, auto handler) {
        auto *action = new QAction(caption, this);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        RegisterAction(name, action);
        return action;
    };
    alOpen_ = make(QStringLiteral("&Open"), QStringLiteral("alOpen_"), [this] { DoOpenFile(); });
    alSave_ = make(QStringLiteral("&Save"), QStringLiteral("alSave_"), [this] { Save(); });
    alSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    alSaveAs_ = make(QStringLiteral("Save &As"), QStringLiteral("alSaveAs_"), [this] { SaveAs(); });
    alClose_ = make(QStringLiteral("Close"), QStringLiteral("alClose_"), [this] { CloseForm(); });
    alCopyScreen = make(QStringLiteral("Copy Screen"), QStringLiteral("alCopyScreen"), [this] { CopyScreen(); });
    alPrintSetup_ = make(QStringLiteral("Printer Setup"), QStringLiteral("alPrintSetup_"), [this] { alPrintSetup_Execute(); });
    alPrint_ = make(QStringLiteral("&Print"), QStringLiteral("alPrint_"), [this] { alPrint_Execute(); });
    alPNG = make(QStringLiteral("PNG"), QStringLiteral("alPNG"), [this] { RasterExecute(TRasterFormat::rfPng); });
    alJPEG = make(QStringLiteral("JPEG"), QStringLiteral("alJPEG"), [this] { RasterExecute(TRasterFormat::rfJpeg); });
    alBMP = make(QStringLiteral("BMP"), QStringLiteral("alBMP"), [this] { RasterExecute(TRasterFormat::rfBmp); });
    alTIFF = make(QStringLiteral("TIFF"), QStringLiteral("alTIFF"), [this] { RasterExecute(TRasterFormat::rfTiff); });
    alHTML = make(QStringLiteral("Export as HTML"), QStringLiteral("alHTML"), [this] { alHTMLExecute(); });
    alPDF = make(QStringLiteral("Export as PDF"), QStringLiteral("alPDF"), [this] { alPDFExecute(); });
    alPDFMass = make(QStringLiteral("Export All LogViews to PDF"), QStringLiteral("alPDFMass"), [this] { alPDFMassExecute(); });
    AlBitmapMaster = new QAction(QStringLiteral("Bitmap"), this);
    ToggleViewOptsAl = make(QStringLiteral("Show View Options"), QStringLiteral("ToggleViewOptsAl"),
                            [this] { SetViewOptionsShown(ViewOptsPnl->maximumWidth() == 0); });
    alCopyDepth = make(QStringLiteral("Copy Depth"), QStringLiteral("alCopyDepth"), [this] { CopyDepth(); });
    alCopyDepth->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    alCopyElevation =
        make(QStringLiteral("Copy Elevation"), QStringLiteral("alCopyElevation"), [this] { CopyElevation(); });
    alCopyElevation->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    alGoToPage = make(QStringLiteral("Go to Page (Ctrl+G)"), QStringLiteral("alGoToPage"), [this] { GoToPage(); });
    alGoToPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    alHelp = make(QStringLiteral("&Help"), QStringLiteral("alHelp"),
                  [] { ShowHelpTopic(QStringLiteral("Log_View_Introduction")); });
    // Goes through the shell, as only it knows the other viewer pages; without a shell nothing
    // happens.
    const auto closeAll = [](bool query) {
        if (IPageShell *shell = Wr8MainFrm())
            shell->CloseAll(TPage::pViewer, query);
    };
    alCloseAll = make(QStringLiteral("Close All LogViews"), QStringLiteral("alCloseAll"),
                      [closeAll] { closeAll(false); });
    alCloseAllSave = make(QStringLiteral("Close All LogViews with Save"), QStringLiteral("alCloseAllSave"),
                          [closeAll] { closeAll(true); });
    // Limits the shortcuts to the page that holds the focus. With a window-wide context, two
    // viewers in one window would both claim Ctrl+S, and Qt runs neither handler for an ambiguous
    // shortcut.
    for (QAction *action : actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

// Expects the actions to exist already. The event filters go in at the very end, since they reach
// only the child widgets present at that moment.
void TLogViewerFrm::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FileMenu = new QMenu(QStringLiteral("File"), this);
    FileMenu->addAction(alOpen_);
    RecentMenu = FileMenu->addMenu(QStringLiteral("Recent"));
    // The history list belongs to DNA and not to this page, so the click handler is set anew at
    // each opening and leads the choice to the viewer whose menu is open.
    connect(RecentMenu, &QMenu::aboutToShow, this, [this] {
        if (!DNA || !DNA->WrLogHistory)
            return;
        DNA->WrLogHistory->SetOnClick([this](QObject *sender) { OpenRecent(sender); });
        BuildElMenu(*DNA->WrLogHistory, RecentMenu);
    });
    FileMenu->addAction(alSave_);
    FileMenu->addAction(alSaveAs_);
    FileMenu->addSeparator();
    FileMenu->addAction(alPrint_);
    FileMenu->addAction(alPrintSetup_);
    FileMenu->addSeparator();
    FileMenu->addAction(alPDF);
    FileMenu->addAction(alPDFMass);
    BitmapMenu = FileMenu->addMenu(QStringLiteral("Bitmap"));
    BitmapMenu->addAction(alBMP);
    BitmapMenu->addAction(alPNG);
    BitmapMenu->addAction(alJPEG);
    BitmapMenu->addAction(alTIFF);
    // The action that stands for the submenu in the File menu: disabling it in UpdateActions greys
    // out the four bitmap formats together.
    AlBitmapMaster = BitmapMenu->menuAction();
    FileMenu->addAction(alHTML);
    FileMenu->addSeparator();
    FileMenu->addAction(alClose_);
    FileMenu->addAction(alCloseAll);
    FileMenu->addAction(alCloseAllSave);
    auto *editMenu = new QMenu(QStringLiteral("Edit"), this);
    editMenu->addAction(alCopyDepth);
    editMenu->addAction(alCopyElevation);
    editMenu->addAction(alCopyScreen);
    editMenu->addSeparator();
    editMenu->addAction(alGoToPage);
    const auto menuButton = [this](QMenu *menu) {
        auto *button = new QToolButton(ToolBar);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        ToolBar->addWidget(button);
    };
    menuButton(FileMenu);
    menuButton(editMenu);
    ToolBar->addAction(alPrint_);
    ToolBar->addAction(alPDF);
    ToolBar->addAction(alGoToPage);
    ToolBar->addAction(ToggleViewOptsAl);
    ToolBar->addAction(alHelp);
    layout->addWidget(ToolBar);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    PB = new TLogPaintBox(this);
    PB->setMinimumSize(50, 50);
    VertSb = new QScrollBar(Qt::Vertical, this);
    HorzSb = new QScrollBar(Qt::Horizontal, this);
    // The two numbers are sheets to move, down and across; -1 goes up or left.
    const auto arrow = [this](Qt::ArrowType type, int down, int across) {
        auto *button = new QToolButton(this);
        button->setArrowType(type);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, down, across] { ScrollBySheets(down, across); });
        return button;
    };
    UpBtn = arrow(Qt::UpArrow, -1, 0);
    DownBtn = arrow(Qt::DownArrow, 1, 0);
    LeftBtn = arrow(Qt::LeftArrow, 0, -1);
    RightBtn = arrow(Qt::RightArrow, 0, 1);
    auto *vertColumn = new QVBoxLayout;
    vertColumn->setSpacing(0);
    vertColumn->addWidget(UpBtn);
    vertColumn->addWidget(VertSb, 1);
    vertColumn->addWidget(DownBtn);
    auto *horzRow = new QHBoxLayout;
    horzRow->setSpacing(0);
    horzRow->addWidget(LeftBtn);
    horzRow->addWidget(HorzSb, 1);
    horzRow->addWidget(RightBtn);
    grid->addWidget(PB, 0, 0);
    grid->addLayout(vertColumn, 0, 1);
    grid->addLayout(horzRow, 1, 0);
    // A moved bar only asks for a paint, and paintEvent reads the new values. UpdateScrollBars,
    // which runs inside that paint, blocks these signals for this reason.
    for (QScrollBar *bar : {VertSb, HorzSb})
        connect(bar, &QScrollBar::valueChanged, this, [this] { PB->update(); });
    middle->addLayout(grid, 1);
    ViewOptsPnl = BuildViewOptions();
    middle->addWidget(ViewOptsPnl);
    layout->addLayout(middle, 1);

    StatusBar = new QWidget(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *status = new QHBoxLayout(StatusBar);
    status->setContentsMargins(4, 2, 0, 2);
    // Minimum widths of the panels for page, modified mark, position, page size and the options
    // toggle. The fourth also takes the spare room; the 0 leaves the last one to the fixed width
    // set below.
    const int widths[5] = {90, 70, 160, 140, 0};
    for (int i = 0; i < 5; ++i) {
        Panels[i] = new QLabel(StatusBar);
        Panels[i]->setFrameShape(QFrame::StyledPanel);
        if (widths[i] > 0)
            Panels[i]->setMinimumWidth(widths[i]);
        status->addWidget(Panels[i], i == 3 ? 1 : 0);
    }
    Panels[4]->setAlignment(Qt::AlignCenter);
    Panels[4]->setFixedWidth(VertSb->sizeHint().width() + 12);
    Panels[4]->installEventFilter(this);
    layout->addWidget(StatusBar);

    // Page Up and Page Down page the view wherever the focus is on the page.
    for (QWidget *widget : findChildren<QWidget *>())
        widget->installEventFilter(this);
    // findChildren does not return the page itself, so it gets the filter separately.
    installEventFilter(this);
}

// The fields have no effect by themselves: ApplyBtnClick reads them all at once. The two scale
// buttons write only to the scale field, and the Start hidden box goes straight to DNA.
QWidget *TLogViewerFrm::BuildViewOptions()
{
    auto *panel = new QWidget(this);
    auto *form = new QFormLayout(panel);
    HideViewOptsCb = new QCheckBox(QStringLiteral("Start hidden"), panel);
    // clicked fires for the user's clicks only, so a setChecked from code would not alter the
    // stored choice.
    connect(HideViewOptsCb, &QCheckBox::clicked, this, [this](bool checked) {
        if (DNA)
            DNA->ShowViewOptions = !checked;
    });
    auto *hideBtn = new QPushButton(QStringLiteral(">>"), panel);
    hideBtn->setToolTip(QStringLiteral("Hide View Options"));
    connect(hideBtn, &QPushButton::clicked, this, [this] { SetViewOptionsShown(false); });
    auto *top = new QHBoxLayout;
    top->addWidget(HideViewOptsCb, 1);
    top->addWidget(hideBtn);
    form->addRow(top);
    StartDepthEd = NumberEdit(panel, 2);
    EndDepthEd = NumberEdit(panel, 2);
    ScaleEd = NumberEdit(panel, 4, 0);
    UnitsLbl = new QLabel(panel);
    form->addRow(QStringLiteral("Start Depth"), StartDepthEd);
    form->addRow(QStringLiteral("End Depth"), EndDepthEd);
    form->addRow(QStringLiteral("Scale"), ScaleEd);
    form->addRow(QString(), UnitsLbl);
    UnitsPerPageEd = NumberEdit(panel, 2, 0);
    CalcUperPageBtn = new QPushButton(QStringLiteral("Units Per Page"), panel);
    FitToPageBtn = new QPushButton(QStringLiteral("Fit To Page"), panel);
    connect(CalcUperPageBtn, &QPushButton::clicked, this, [this] { CalculateScale(TScaleCalculator::UnitsPerPage); });
    connect(FitToPageBtn, &QPushButton::clicked, this, [this] { CalculateScale(TScaleCalculator::FitToPage); });
    auto *calc = new QHBoxLayout;
    calc->addWidget(UnitsPerPageEd);
    calc->addWidget(CalcUperPageBtn);
    form->addRow(calc);
    form->addRow(FitToPageBtn);
    PageStyle = std::make_unique<TPageStyleRows>(panel, form, TPageSectionsPanel::Stacked);
    MarginEd = NumberEdit(panel, 2, 0);
    BaseMarginEd = NumberEdit(panel, 2, 0);
    form->addRow(QStringLiteral("H/F Margin"), MarginEd);
    form->addRow(QStringLiteral("Bottom Margin"), BaseMarginEd);
    StartPageEd = new QSpinBox(panel);
    // A Qt spin box starts with the range 0 to 99 and clamps what it is given; without this a
    // start page of 120 would show, and be applied, as 99.
    StartPageEd->setRange(-100000, 100000);
    form->addRow(QStringLiteral("Starting Page"), StartPageEd);
    PatternFactorEd = NumberEdit(panel, 2, 0);
    form->addRow(QStringLiteral("Pattern Factor"), PatternFactorEd);
    EnableCustomPageCb = new QCheckBox(QStringLiteral("Custom Length"), panel);
    CustomPageLengthEd = NumberEdit(panel, 2, 0);
    form->addRow(EnableCustomPageCb, CustomPageLengthEd);
    PageDimensionsBtn = new QPushButton(QStringLiteral("Page Dimensions"), panel);
    connect(PageDimensionsBtn, &QPushButton::clicked, this, [this] { PageDimensionsClick(); });
    form->addRow(PageDimensionsBtn);
    ApplyBtn = new QPushButton(QStringLiteral("Apply"), panel);
    connect(ApplyBtn, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    form->addRow(ApplyBtn);
    // Narrow fields leave the labels their room in the fixed-width panel.
    for (QAbstractSpinBox *edit : panel->findChildren<QAbstractSpinBox *>())
        edit->setMaximumWidth(95);
    // Never narrower than the longest choice: a clipped "Page Breaks" reads as another word.
    for (QComboBox *combo : panel->findChildren<QComboBox *>())
        combo->setMaximumWidth(std::max(105, combo->sizeHint().width()));
    return panel;
}

// ---- Taking a log -------------------------------------------------------------------

void TLogViewerFrm::LoadFromList(std::unique_ptr<TWRBaseList> &log)
{
    fDoc.LoadFromList(log);
    // The panel has to follow the log at once: left with the old values, the next Apply would put
    // the previous log's depths and scale on the new one.
    FillViewOptions();
    UpdatePageSizeText();
    SetModified(true);
    Repaint();
}

// A failed load returns before the panel, the modified flag or the view are touched. Unlike
// OpenLogFile this shows no wait cursor and leaves the scroll position alone.
bool TLogViewerFrm::LoadFromFile(const QString &fn)
{
    if (!fDoc.LoadFromFile(fn))
        return false;
    FillViewOptions();
    UpdatePageSizeText();
    SetModified(false);
    Repaint();
    return true;
}

bool TLogViewerFrm::OpenLogFile(const QString &fn)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = fDoc.OpenLogFile(fn);
    // Override cursors stack up, so this one is taken off before the result is looked at; a return
    // ahead of it would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (!opened)
        return false;
    FillViewOptions();
    UpdatePageSizeText();
    SetModified(false);
    // The old offset belongs to the previous log; the new one starts at its top.
    VertSb->setValue(0);
    Repaint();
    return true;
}

// Clears the modified flag only after a successful save; a failed one leaves the flag as it was.
bool TLogViewerFrm::SaveFile(const QString &fn)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = fDoc.SaveFile(fn);
    QApplication::restoreOverrideCursor();
    if (saved)
        SetModified(false);
    return saved;
}

// The document owns the flag. The page's own mark and its status text follow in ModifiedChanged,
// so a change made by other users of the document shows here too.
void TLogViewerFrm::SetModified(bool modified) { fDoc.SetModified(modified); }

void TLogViewerFrm::ModifiedChanged(bool modified)
{
    // Named with its class on purpose: the page's own SetModified would go back to the document
    // instead of updating the base form.
    TPageForm::SetModified(modified);
    if (Panels[1])
        Panels[1]->setText(fDoc.ModifiedText());
}

void TLogViewerFrm::UpdateCaption() { SetCaption(fDoc.Caption()); }

void TLogViewerFrm::UpdatePageSizeText() { Panels[3]->setText(fDoc.PageSizeText()); }

// For use after the log or its options changed: besides asking for a paint it renews the enabled
// actions and checks for cut texts. Plain scrolling calls PB->update() and skips both.
void TLogViewerFrm::Repaint()
{
    UpdateActions();
    // The view's own layout tells which texts its last page cannot hold.
    if (std::as_const(fDoc).WRList().Count() > 0)
        fDoc.WarnOfTextsCutAtTheEnd(ScreenPPI());
    PB->update();
}

void TLogViewerFrm::UpdateActions()
{
    const bool hasObjects = std::as_const(fDoc).WRList().Count() > 0;
    alPrint_->setEnabled(hasObjects);
    alPrintSetup_->setEnabled(hasObjects);
    AlBitmapMaster->setEnabled(hasObjects);
}

// ---- The view-options panel ---------------------------------------------------------

void TLogViewerFrm::FillViewOptions()
{
    // Mirror of ReadViewOptions: a field added to one has to be added to the other, or Apply would
    // hand the document a default in its place.
    const TViewOptions o = fDoc.FillViewOptions();
    StartDepthEd->setValue(o.StartDepth);
    EndDepthEd->setValue(o.EndDepth);
    ScaleEd->setValue(o.Scale);
    UnitsLbl->setText(o.UnitsLbl);
    PageStyle->SetPageIndex(o.PageCmb);
    PageStyle->TitleCb->setChecked(o.Title);
    PageStyle->SectionsPnl->SetChoice(TPageSectionsPanel::First, o.FirstPageHeader, o.FirstPageFooter);
    PageStyle->SectionsPnl->SetChoice(TPageSectionsPanel::Middle, o.MidPageHeader, o.MidPageFooter);
    PageStyle->SectionsPnl->SetChoice(TPageSectionsPanel::Last, o.LastPageHeader, o.LastPageFooter);
    MarginEd->setValue(o.Margin);
    BaseMarginEd->setValue(o.BaseMargin);
    UnitsPerPageEd->setValue(o.UnitsPerPage);
    StartPageEd->setValue(o.StartPage);
    PatternFactorEd->setValue(o.PatternFactor);
    EnableCustomPageCb->setChecked(o.EnableCustomPage);
    CustomPageLengthEd->setValue(o.CustomPageLength);
}

// Collects what the panel shows now, applied or not. Spin boxes clamp and round, so a value read
// here can differ slightly from the one FillViewOptions put in.
TViewOptions TLogViewerFrm::ReadViewOptions() const
{
    TViewOptions o;
    o.StartDepth = StartDepthEd->value();
    o.EndDepth = EndDepthEd->value();
    o.Scale = ScaleEd->value();
    o.UnitsLbl = UnitsLbl->text();
    o.PageCmb = PageStyle->PageIndex();
    o.Title = PageStyle->TitleCb->isChecked();
    PageStyle->SectionsPnl->GetChoice(TPageSectionsPanel::First, o.FirstPageHeader, o.FirstPageFooter);
    PageStyle->SectionsPnl->GetChoice(TPageSectionsPanel::Middle, o.MidPageHeader, o.MidPageFooter);
    PageStyle->SectionsPnl->GetChoice(TPageSectionsPanel::Last, o.LastPageHeader, o.LastPageFooter);
    o.Margin = MarginEd->value();
    o.BaseMargin = BaseMarginEd->value();
    o.UnitsPerPage = UnitsPerPageEd->value();
    o.StartPage = StartPageEd->value();
    o.PatternFactor = PatternFactorEd->value();
    o.EnableCustomPage = EnableCustomPageCb->isChecked();
    o.CustomPageLength = CustomPageLengthEd->value();
    return o;
}

// When the document does not take the options, the page stays as it is and is not marked modified.
// The panel is not refilled afterwards, so it keeps what was typed.
void TLogViewerFrm::ApplyBtnClick()
{
    if (!fDoc.ApplyViewOptions(ReadViewOptions()))
        return;
    SetModified(true);
    UpdatePageSizeText();
    Repaint();
}

// Works from the panel's current values, so depths not yet applied count. The result lands in the
// scale field and reaches the log at the next Apply; when no scale can be worked out the field
// keeps its value.
void TLogViewerFrm::CalculateScale(TScaleCalculator which)
{
    double scale = 0.0;
    if (CalculateViewScale(*std::as_const(fDoc).WRList().Header, ReadViewOptions(), which, scale))
        ScaleEd->setValue(scale);
}

void TLogViewerFrm::PageDimensionsClick()
{
    // The view takes the new size at the next Apply.
    TLVHeader &h = *fDoc.WRList().Header;
    ExecutePageSetup(h.PageWidth, h.PageHeight);
}

void TLogViewerFrm::SetViewOptionsShown(bool shown)
{
    ToggleViewOptsAl->setCheckable(true);
    // setChecked emits toggled and not triggered, so it does not run the action's handler again.
    // It also corrects the check mark when the panel was switched by the >> button or the status
    // strip.
    ToggleViewOptsAl->setChecked(shown);
    ToggleViewOptsAl->setText(shown ? QStringLiteral("Hide View Options") : QStringLiteral("Show View Options"));
    // setFixedWidth sets the maximum width too, and maximumWidth() == 0 is the callers' test for
    // hidden. isVisible() could not replace it, being false also while the whole page is not on
    // screen.
    ViewOptsPnl->setFixedWidth(shown ? kViewOptionsWidth : 0);
    ViewOptsPnl->setVisible(shown);
    // The rightmost strip both shows the way the panel would go and toggles it.
    Panels[4]->setText(shown ? QStringLiteral(">>") : QStringLiteral("<<"));
}

// ---- Scrolling and position ---------------------------------------------------------

void TLogViewerFrm::UpdateScrollBars()
{
    // From the cache's layout: scrolling must not wait for the pages being drawn.
    const TScrollRanges r = ViewScrollRanges(fCache->Prepare(), PB->size());
    // This runs inside paintEvent. A range that pulls a value back would emit valueChanged, which
    // asks for another paint from within the current one.
    const QSignalBlocker blockV(VertSb);
    const QSignalBlocker blockH(HorzSb);
    // setRange also clamps the value: at 5000 with a new maximum of 3000 the bar ends at 3000.
    // Steps are held at 1 or more, because a step of 0 would leave the bar's arrows and paging
    // without effect.
    HorzSb->setRange(0, r.HorzMax);
    HorzSb->setPageStep(std::max(1, r.HorzLarge));
    HorzSb->setSingleStep(std::max(1, r.HorzSmall));
    VertSb->setRange(0, r.VertMax);
    VertSb->setPageStep(std::max(1, r.VertLarge));
    VertSb->setSingleStep(std::max(1, r.VertSmall));
}

// Moves by whole sheets and keeps the offset within the sheet: with sheets 1100 high, one down
// from 300 gives 1400, and one up gives -800, which the bar clamps to 0.
void TLogViewerFrm::ScrollBySheets(int vertical, int horizontal)
{
    if (std::as_const(fDoc).WRList().Count() == 0)
        return;
    // Brings the ranges and the cache's geometry up to date first; old ranges could cut the move
    // short.
    UpdateScrollBars();
    const TLogDocument::TViewGeometry &g = fCache->Geometry();
    const QSize step(g.Width, g.SheetHeight());
    VertSb->setValue(VertSb->value() + vertical * step.height());
    HorzSb->setValue(HorzSb->value() + horizontal * step.width());
    PB->update();
}

// With fewer than two pages there is nothing to choose, so the dialog is not shown. An answer of 0
// or less leaves the view where it is.
void TLogViewerFrm::GoToPage()
{
    const int count = fDoc.WRList().Count() > 0 ? fDoc.GetPageCount() : 0;
    if (count < 2)
        return;
    const int n = ExecuteGoToPage(count, this);
    if (n <= 0)
        return;
    UpdateScrollBars();
    // Pages count from 1: with sheets 1100 high, page 3 goes to 2200. Near the end the bar's
    // maximum may stop the view earlier.
    VertSb->setValue(fCache->Geometry().SheetHeight() * (n - 1));
    PB->update();
}

// CopyDepth and CopyElevation take this text apart, so they depend on its shape: the depth, a
// blank, then the elevation in brackets.
void TLogViewerFrm::PositionChanged(int row) { Panels[2]->setText(fDoc.PositionText(row)); }

// Takes the part before " (": "1234.50 (-210.00)" gives "1234.50". When the mark is absent or
// stands at the very start, the clipboard keeps its content.
void TLogViewerFrm::CopyDepth()
{
    const QString text = Panels[2]->text();
    const qsizetype p = text.indexOf(QStringLiteral(" ("));
    if (p > 0)
        QGuiApplication::clipboard()->setText(text.left(p));
}

void TLogViewerFrm::CopyElevation()
{
    const QString text = Panels[2]->text();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
    // Needs at least one character between the brackets. "()" with the opening one at 8 and the
    // closing one at 9 fails, as 9 is not above 9; a missing bracket gives -1 and fails too.
    if (close > open + 1)
        QGuiApplication::clipboard()->setText(text.mid(open + 1, close - open - 1));
}

void TLogViewerFrm::CopyScreen()
{
    // The copy is of the finished view: pages still being drawn are waited for.
    PB->grab();
    // The grab above serves only to run paintEvent, which asks the cache for the pages now in
    // view. Once these are drawn, the second grab finds them ready.
    fCache->WaitForDrawing();
    QGuiApplication::clipboard()->setImage(PB->grab().toImage());
}

// ---- Files --------------------------------------------------------------------------

void TLogViewerFrm::DoOpenFile()
{
    TFileDialogRequest request;
    request.Filter = QString::fromLatin1(kLogFilter);
    request.DefaultExt = QString::fromLatin1(kLogExt);
    request.InitialFolder = DNA ? DNA->ProjectFolder : QString();
    request.MustExist = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    OpenLogFile(answer.Path);
}

// A log without a file name goes to SaveAs, which asks for one.
void TLogViewerFrm::Save()
{
    if (fDoc.Filename.isEmpty()) {
        SaveAs();
        return;
    }
    // Sets the flag either way: cleared after a successful save, set after a failed one even if it
    // was clear before.
    SetModified(!fDoc.SaveFile(fDoc.Filename));
}

void TLogViewerFrm::SaveAs()
{
    TFileDialogRequest request;
    request.Filter = QString::fromLatin1(kLogFilter);
    request.DefaultExt = QString::fromLatin1(kLogExt);
    request.FileName = QFileInfo(fDoc.Filename).fileName();
    // A bare name from Apply has no folder of its own: the project folder.
    const QString from = fDoc.fTabFileName.isEmpty() ? fDoc.Filename : fDoc.fTabFileName;
    // The folder comes from the tab's file name if there is one, else from the document's; when
    // that yields none, the project folder is proposed.
    request.InitialFolder = FileFolderPart(from);
    if (request.InitialFolder.isEmpty() && DNA)
        request.InitialFolder = DNA->ProjectFolder;
    // An empty path means no file was chosen; the log and its modified flag stay as they are.
    const QString path = AskSaveFileName(request);
    if (path.isEmpty())
        return;
    SaveFile(path);
}

void TLogViewerFrm::OpenRecent(QObject *sender)
{
    const auto *entry = qobject_cast<QAction *>(sender);
    if (!entry || !DNA || !DNA->WrLogHistory)
        return;
    // The menu entry carries its index in the history list. value() answers an empty string for an
    // index out of range, which the next check catches along with files that are gone.
    const QString file = DNA->WrLogHistory->Lines().value(entry->data().toInt());
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // Only a log that opened is added to the history.
    if (OpenLogFile(file))
        DNA->WrLogHistory->AddFile(file);
}

// ---- Closing ------------------------------------------------------------------------

TSaveQuestion TLogViewerFrm::SaveQuestion() const
{
    return {QStringLiteral("Do you want to save \"%1\"?").arg(Caption()), QString(), TMsgDlgType::mtConfirmation};
}

// FormCloseQuery can veto the closing through its argument. Under a shell the page is taken out by
// FormClose; without one it is closed as a plain window.
void TLogViewerFrm::CloseForm()
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose)
        return;
    if (Wr8MainFrm())
        FormClose();
    else
        close();
}

void TLogViewerFrm::FormClose()
{
    // The bounds are stored first, while the page still stands where the user left it; the removal
    // comes last, and nothing of the page is used after it.
    if (DNA)
        DNA->LogViewBounds = MakeRect(x(), y(), width(), height());
    if (IPageShell *shell = Wr8MainFrm())
        shell->RemoveLogView(this);
}

// ---- Events -------------------------------------------------------------------------

bool TLogViewerFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the page and the children BuildLayout found. Page Up and Page Down are consumed
    // here, so a spin box or scroll bar with the focus does not also react to them; other keys
    // pass on.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            ScrollBySheets(key == Qt::Key_PageDown ? 1 : -1, 0);
            return true;
        }
    } else if (watched == Panels[4] && event->type() == QEvent::MouseButtonPress) {
        // The strip asks the panel's state afresh at each press, so it stays right when another
        // control switched the panel last.
        SetViewOptionsShown(ViewOptsPnl->maximumWidth() == 0);
        return true;
    }
    return TPageForm::eventFilter(watched, event);
}

bool TLogViewerFrm::event(QEvent *event)
{
    // Follows the page between tab and window. Only the step from docked to window sets
    // fWasDocked; the sizing itself waits for the Show event.
    if (event->type() == QEvent::ParentChange) {
        const bool window = isWindow();
        if (window && !fWasWindow)
            fWasDocked = true;
        fWasWindow = window;
    } else if (event->type() == QEvent::Show && fWasDocked && isWindow()) {
        // Taken out of its tab: four fifths of its monitor, centred there.
        fWasDocked = false;
        if (QScreen *monitor = screen()) {
            const QRect area = monitor->availableGeometry();
            // On an area of 1920 by 1040 at the origin this is 1536 by 832, placed at 191, 103.
            // Multiplying before dividing matters: 4 / 5 alone is 0 in integers.
            const QSize size(area.width() * 4 / 5, area.height() * 4 / 5);
            setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
        }
    }
    // The base class gets the event in each case; for a Show that means after the new geometry is
    // set.
    return TPageForm::event(event);
}

void TLogViewerFrm::showEvent(QShowEvent *event)
{
    TPageForm::showEvent(event);
    // Gives the scroll bar the focus so that the arrow keys scroll right away instead of changing
    // a number in the options panel.
    VertSb->setFocus();
}

// Has to run before a viewer page or the batch dialog is asked for: both are reached through these
// registered functions, so callers need not know the classes here. The new page gets the given
// owner as its parent.
void RegisterLogViewer()
{
    RegisterPageFactory(TPage::pViewer, [](QWidget *owner) { return new TLogViewerFrm(owner); });
    // A batch file opened in the window shows in the batch dialog.
    RegisterBatchDialog([](TBtc8List &list) { ShowBatchCompile(list); });
}

} // namespace wm
