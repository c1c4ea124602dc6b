/*
 * Builds the log designer page and runs it from opening to closing. The constructor makes the
 * controller first, then the actions, the menus, the six sections and the item list, since later
 * stages use what earlier ones made. From then on fActive names the section worked in: clicks,
 * check boxes and the item list change it, highlight shows it, and Redraw_Work_Area lays out the
 * rows around it. Designs come in through OpenLogDesign and go out through saveAtZoomOne, both at
 * zoom 1. The settings in DNA are read while building and written back in FormClose.
 */
#include "designer/ui/log_design_vert_frm.h"

#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_import_ldf.h"
#include "design/ld_types.h"
#include "design/ui/ld_item_list_view.h"
#include "design/ui/page_setup_dlg.h"
#include "design/ui/scroll_track.h"
#include "designer/ui/designer_kinds.h"
#include "design/ui/section_surface_widget.h"
#include "design/ui/shift_design_frm.h"
#include "designer/ui/property_dlg.h"
#include "designer/ui/sm_ruler.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "foundation/history_list.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/ui/history_menu.h"
#include "foundation/ui/image_list_module.h"
#include "platform/xml_tree.h"
#include "resources/en_raster_tools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The label pictures are resources of the foundation's widget library.
static void initLabelResources() { Q_INIT_RESOURCE(foundation_ui); }

namespace wm {

namespace {

// The QPointer clears itself when the page is destroyed, so a later caller gets null and no
// dangling pointer. The reference lets the constructor, the destructor and OpenLogDesign assign
// it.
QPointer<TLogDesignVertFrm> &currentPage()
{
    static QPointer<TLogDesignVertFrm> page;
    return page;
}

// One row of fixed texts per section. Prefix goes before the object names of the section's
// widgets, as in Log_Body_Panel; Label is the path that FillLabelList loads.
struct TSectionText {
    const char *Title;
    const char *Prefix;
    const char *ToolsTitle;
    const char *Label; // the label picture's resource
};

// In the order of TDesigner.
constexpr TSectionText SectionTexts[6] = {
    {"Title Page", "Title_Page_", "Title Tools", ":/icons/labels/title-page.svg"},
    {"Header #1", "Header_1_", "Header Tools", ":/icons/labels/header-1.svg"},
    {"Header #2", "Header_2_", "Header Tools", ":/icons/labels/header-2.svg"},
    {"Log Body", "Log_Body_", "Body Tools", ":/icons/labels/log-body.svg"},
    {"Footer #1", "Footer_1_", "Footer Tools", ":/icons/labels/footer-1.svg"},
    {"Footer #2", "Footer_2_", "Footer Tools", ":/icons/labels/footer-2.svg"},
};

// The units button above the rows and the gap before the shared scroll bar use this width too, so
// the ruler and the bar begin where the surfaces do.
constexpr int LabelColumnWidth = 24;
constexpr int MinimumRowHeight = 80;
// Redraw_Work_Area subtracts this height for the gaps between rows, so it must stay the splitter's
// handle width.
constexpr int SplitterHeight = 5;
constexpr int ItemListHeight = 102;
const QColor InactiveSection(0xBF, 0xCD, 0xDB);
const QColor ModifiedColor(Qt::yellow);
const QColor SavedColor(0xA6, 0xCA, 0xF0);

const QString DesignFilter = QStringLiteral("Log Design (*.ldfx8);;Log Design 7 (*.ldfx);;Older Log Designs (*.ldf)");
const QString ImportFilter = QStringLiteral("Log Design 7 (*.ldfx);;Log Design (*.ldfx8);;Older Log Designs (*.ldf)");
const QString RasterFilter = QStringLiteral(
    "All Raster Images (*.bmp *.jpg *.jpeg *.tif *.tiff *.png);;Bitmap (*.bmp);;"
    "JPEG Interchange Format (*.jpeg *.jpg);;Portable Network Graphic (*.png);;Targa (*.tga);;"
    "Tagged Image File Format (*.tiff *.tif);;All Files (*)");

// The settings' flag of a section's visibility.
bool &SectionFlag(TDNA &s, TDesigner d)
{
    switch (d) {
    case dTitle: return s.TitlePageEnabled;
    case dHeader1: return s.Header1PageEnabled;
    case dHeader2: return s.Header2PageEnabled;
    case dFooter1: return s.Footer1PageEnabled;
    case dFooter2: return s.Footer2PageEnabled;
    default: return s.BodyPageEnabled;
    }
}

// The settings' width of an item list column.
int &ColumnWidth(TDNA &s, int column)
{
    // A column outside 0 to 6 is pulled to the nearest one: 9 gives BottomCol, -1 gives NameCol.
    int *widths[7] = {&s.NameCol, &s.EntityCol, &s.LocationCol, &s.LeftCol, &s.TopCol, &s.RightCol, &s.BottomCol};
    return *widths[std::clamp(column, 0, 6)];
}

// A small picture for a command without a stock icon: its sign on a light key.
QIcon SignIcon(const QString &sign)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 60, 90));
    QFont f = p.font();
    // Two letters such as "PS" must share the 16 pixels, so they get a smaller font than a single
    // sign.
    f.setPixelSize(sign.size() > 1 ? 8 : 12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

// The glyphs of a sorted column: a small triangle down (ascending) or up.
QIcon SortGlyph(bool ascending)
{
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    const QPolygonF down{QPointF(0.5, 2), QPointF(8.5, 2), QPointF(4.5, 7)};
    const QPolygonF up{QPointF(0.5, 7), QPointF(8.5, 7), QPointF(4.5, 2)};
    p.drawPolygon(ascending ? down : up);
    return QIcon(pixmap);
}

// A hint may hold two texts: "Open Log Design|Open (Ctrl+O)" gives the tool tip "Open Log Design"
// and the status tip "Open (Ctrl+O)". Without a bar both get the whole text.
void setHint(QAction *action, const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

// The inverse of LocIdOfDesigner for the six sections. The title page lies on liHeaderR, and an id
// not listed here counts as the body.
TDesigner DesignerOfLocId(TLocId id)
{
    switch (id) {
    case liHeader1: return dHeader1;
    case liHeader2: return dHeader2;
    case liFooter1: return dFooter1;
    case liFooter2: return dFooter2;
    case liHeaderR: return dTitle;
    default: return dBody;
    }
}

TLocId LocIdOfDesigner(TDesigner section)
{
    switch (section) {
    case dTitle: return liHeaderR;
    case dHeader1: return liHeader1;
    case dHeader2: return liHeader2;
    case dFooter1: return liFooter1;
    case dFooter2: return liFooter2;
    default: return liBody;
    }
}

TLogDesignVertFrm *LogDesignVertFrm() { return currentPage().data(); }

void RegisterDesignerPages()
{
    RegisterPageFactory(TPage::pVertDesigner, [](QWidget *owner) { return new TLogDesignVertFrm(owner); });
    RegisterDesignerKinds();
}

// The labels come with the page: the image list module starts empty.
static void FillLabelList()
{
    // A second page finds the list filled and adds nothing. buildSections asks for Image(i) by
    // section number, so the pictures must be in the order of SectionTexts.
    TImage_List_Module *module = ImageListModule();
    if (!module || module->Label_List.Count() > 0)
        return;
    // Registers the pictures before their paths are loaded below. The helper stands outside the
    // namespace because Q_INIT_RESOURCE cannot be used inside one.
    initLabelResources();
    for (const TSectionText &t : SectionTexts)
        module->Label_List.Add(QPixmap(QString::fromLatin1(t.Label)));
}

// ---- Creation ---------------------------------------------------------------------------

TLogDesignVertFrm::TLogDesignVertFrm(QWidget *owner)
    : TPageForm(TPage::pVertDesigner, owner)
{
    setObjectName(QStringLiteral("LogDesignVertFrm"));
    currentPage() = this;
    FillLabelList();
    ColumnTags.fill(stUnsorted);

    // The surfaces and the list view that the widgets below show come from the controller, so it
    // must exist before buildSections and buildItemList.
    fController = TldController::Create();
    fController->SetHost(this);
    if (DNA)
        fController->Header->Initialize(DNA->PageHeight, DNA->PageWidth, false, DNA->PageOrientation,
                                        DNA->SnapGridSize, DNA->SnapGridVisible, DNA->SnapEnabled, DNA->Inches);

    // The menus and the command bar hold the same action objects, so the actions come first;
    // buildMenus also makes CommandBar, which is put in the layout further down.
    buildActions();
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    MainMenu = new QMenuBar(this);
    pageLayout->addWidget(MainMenu);
    buildMenus();

    auto *body = new QHBoxLayout;
    body->setSpacing(2);
    pageLayout->addLayout(body, 1);
    body->addWidget(CommandBar);
    auto *left = new QWidget(this);
    left->setFixedWidth(176);
    body->addWidget(left);
    auto *center = new QWidget(this);
    body->addWidget(center, 1);
    // buildItemList appends to the layout that buildSections gives the centre, so this order is
    // fixed.
    buildSections(left, center);
    buildItemList(center);
    for (const TPart &p : Part)
        p.Scroll_Box->SurfaceWidget()->SetPopup(ldPopupMenu);
    EntList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EntList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ldPopupMenu->popup(EntList->viewport()->mapToGlobal(at)); });

    unitsDisplay();
    sizeSurfaces();
    SetModified(false);
    FilenamePanel->setText(QStringLiteral("Untitled"));
    // Until here Redraw_Work_Area, Visible_Item_Click and the page's part of resizeEvent stop at
    // this flag, because they read widgets that may not exist yet. The two calls below then do the
    // first real layout.
    Starting_Up = false;
    Redraw_Work_Area(true);
    highlight(true);
}

TLogDesignVertFrm::~TLogDesignVertFrm()
{
    if (fController)
        CloseShiftDesign(*fController);
    // Another page may have taken the place since, and it must stay registered.
    if (currentPage() == this)
        currentPage() = nullptr;
    // The controller goes before Qt destroys the surface widgets that view it,
    // and the list's last notices find nobody.
    EntList->disconnect(this);
    EntList->header()->disconnect(this);
    fController.reset();
}

void TLogDesignVertFrm::buildActions()
{
    // Makes an action owned by the page, with a shortcut that works while the focus is in the page
    // or its children, and registers it by its object name. A null handler leaves triggered
    // unconnected here, as for CreateNewDataFile_Action_.
    const auto make = [this](const char *name, const QString &caption, const QKeySequence &key,
                             void (TLogDesignVertFrm::*handler)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        RegisterAction(a->objectName(), a);
        return a;
    };
    QStyle *s = style();
    File_New_Action_ = make("File_New_Action_", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N),
                            &TLogDesignVertFrm::File_New);
    File_New_Action_->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    setHint(File_New_Action_, QStringLiteral("New Log Design|New (Ctrl+N)"));
    File_Open_Action_ = make("File_Open_Action_", QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O),
                             &TLogDesignVertFrm::File_Open);
    File_Open_Action_->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    setHint(File_Open_Action_, QStringLiteral("Open Log Design|Open (Ctrl+O)"));
    File_Import_WR7_Action_ = make("File_Import_WR7_Action_", QStringLiteral("&Import Welmora 7 Design Template"),
                                   QKeySequence(), &TLogDesignVertFrm::File_Import);
    File_Save_Action = make("File_Save_Action", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
                            &TLogDesignVertFrm::File_Save);
    File_Save_Action->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    setHint(File_Save_Action, QStringLiteral("Save Log Design|Save (Ctrl+S)"));
    File_SaveAs_Action = make("File_SaveAs_Action", QStringLiteral("Save &As"), QKeySequence(Qt::Key_F12),
                              &TLogDesignVertFrm::File_SaveAs);
    File_Page_Setup_Action_ = make("File_Page_Setup_Action_", QStringLiteral("Page Setup"), QKeySequence(),
                                   &TLogDesignVertFrm::File_Page_Setup);
    File_Page_Setup_Action_->setIcon(SignIcon(QStringLiteral("PS")));
    File_Export_action_ = make("File_Export_action_", QStringLiteral("Export Bitmap"), QKeySequence(),
                               &TLogDesignVertFrm::File_Export);
    CreateNewDataFile_Action_ = make("CreateNewDataFile_Action_", QStringLiteral("&Create New Data File"),
                                     QKeySequence(), nullptr);
    CreateNewDataFile_Action_->setIcon(SignIcon(QStringLiteral("DE")));
    setHint(CreateNewDataFile_Action_, QStringLiteral("New Data Editor from Log Design"));
    buildToolActions();
    buildEditActions();
    const std::pair<QAction *, const char *> signs[] = {
        {Edit_Cut_Action_, "X"}, {Edit_Copy_Action_, "C"}, {Edit_Paste_Action_, "V"}, {Delete_Item_Action, "D"}};
    for (const auto &[action, sign] : signs)
        action->setIcon(SignIcon(QString::fromLatin1(sign)));
}

void TLogDesignVertFrm::buildMenus()
{
    QMenu *file = MainMenu->addMenu(QStringLiteral("&File"));
    file->addAction(File_New_Action_);
    file->addAction(File_Open_Action_);
    RecentMenu = file->addMenu(QStringLiteral("Recent"));
    RecentMenu->setObjectName(QStringLiteral("Recent"));
    // SetFilename adds to the history while the page runs, so the menu is built anew whenever it
    // is about to open.
    connect(RecentMenu, &QMenu::aboutToShow, this, [this] {
        if (DNA && DNA->WrVertHistory)
            BuildElMenu(*DNA->WrVertHistory, RecentMenu);
    });
    // The history list keeps this handler and may outlive the page, so the handler captures
    // nothing and looks up the current page when it is called. The entry's data holds the index of
    // the file name in the list.
    if (DNA && DNA->WrVertHistory) {
        // A recent design opens in this page, as the main window opens every
        // design in its designer.
        DNA->WrVertHistory->SetOnClick([](QObject *sender) {
            auto *entry = qobject_cast<QAction *>(sender);
            TLogDesignVertFrm *page = LogDesignVertFrm();
            if (entry && page && DNA && DNA->WrVertHistory)
                page->OpenLogDesign(DNA->WrVertHistory->Strings(entry->data().toInt()));
        });
        BuildElMenu(*DNA->WrVertHistory, RecentMenu);
    }
    QAction *import = file->addAction(QStringLiteral("&Import Old Welmora Designs"));
    connect(import, &QAction::triggered, File_Import_WR7_Action_, &QAction::trigger);
    file->addAction(File_Save_Action);
    file->addAction(File_SaveAs_Action);
    file->addSeparator();
    file->addAction(CreateNewDataFile_Action_);
    file->addSeparator();
    file->addAction(File_Page_Setup_Action_);
    file->addSeparator();
    file->addAction(File_Export_action_);

    fillEditMenu(MainMenu->addMenu(QStringLiteral("&Edit")));

    CommandBar = new QToolBar(this);
    CommandBar->setObjectName(QStringLiteral("CommandBar"));
    CommandBar->setOrientation(Qt::Vertical);
    CommandBar->setIconSize(QSize(16, 16));
    CommandBar->addAction(File_New_Action_);
    CommandBar->addAction(File_Open_Action_);
    CommandBar->addAction(File_Save_Action);
    CommandBar->addSeparator();
    CommandBar->addAction(CreateNewDataFile_Action_);
    CommandBar->addSeparator();
    CommandBar->addAction(File_Page_Setup_Action_);
    CommandBar->addSeparator();
    for (QAction *a : {Edit_Cut_Action_, Edit_Copy_Action_, Edit_Paste_Action_, Delete_Item_Action})
        CommandBar->addAction(a);
    CommandBar->addSeparator();
    QAction *help = CommandBar->addAction(SignIcon(QStringLiteral("?")), QStringLiteral("Help"));
    setHint(help, QStringLiteral("Log Deisgn Help"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("log_designer_introduction")); });
}

// Part, SectionTexts, the label list and TDesigner share one index: entry i of each stands for the
// same section. The loop makes one row per section; the shared horizontal bar, the choice of the
// active section and the status bar follow after it.
void TLogDesignVertFrm::buildSections(QWidget *left, QWidget *center)
{
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    OptionsGroup = new QGroupBox(QStringLiteral("Options"), left);
    auto *optionsLayout = new QVBoxLayout(OptionsGroup);
    ToolPages = new QTabWidget(OptionsGroup);
    buildToolBars();
    optionsLayout->addWidget(ToolPages);
    leftLayout->addWidget(OptionsGroup, 1);
    auto *visible = new QGroupBox(QStringLiteral("Visible Sections"), left);
    auto *visibleLayout = new QVBoxLayout(visible);
    visibleLayout->setContentsMargins(18, 4, 4, 4);
    leftLayout->addWidget(visible);

    auto *centerLayout = new QVBoxLayout(center);
    centerLayout->setContentsMargins(0, 0, 0, 0);
    centerLayout->setSpacing(0);
    auto *rulerStrip = new QHBoxLayout;
    rulerStrip->setSpacing(0);
    units_panel = new QToolButton(center);
    units_panel->setObjectName(QStringLiteral("units_panel"));
    units_panel->setFixedSize(LabelColumnWidth, 25);
    units_panel->setPopupMode(QToolButton::InstantPopup);
    units_panel->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto *unitsMenu = new QMenu(units_panel);
    connect(unitsMenu->addAction(QStringLiteral("Inches")), &QAction::triggered, this, [this] { UnitsMnuClick(true); });
    connect(unitsMenu->addAction(QStringLiteral("Centimeters")), &QAction::triggered, this,
            [this] { UnitsMnuClick(false); });
    units_panel->setMenu(unitsMenu);
    rulerStrip->addWidget(units_panel);
    Ruler = new TScaledRuler(center);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    Ruler->SetDirection(smdHorizontalUp);
    Ruler->SetColor(Qt::yellow);
    Ruler->SetPositionColor(Qt::black);
    Ruler->SetMarginColor(palette().color(QPalette::Dark));
    Ruler->setFixedHeight(25);
    rulerStrip->addWidget(Ruler, 1);
    centerLayout->addLayout(rulerStrip);

    DrawArea = new QSplitter(Qt::Vertical, center);
    DrawArea->setObjectName(QStringLiteral("DrawArea"));
    DrawArea->setHandleWidth(SplitterHeight);
    DrawArea->setChildrenCollapsible(false);
    centerLayout->addWidget(DrawArea, 1);

    for (int i = 0; i < 6; ++i) {
        const TDesigner d = TDesigner(i);
        const TSectionText &t = SectionTexts[i];
        const QString prefix = QString::fromLatin1(t.Prefix);
        TPart &p = Part[std::size_t(i)];
        p.DType = d;
        p.Title = QString::fromLatin1(t.Title);
        p.Tools_Title = QString::fromLatin1(t.ToolsTitle);
        p.ShowBox = new QCheckBox(p.Title, visible);
        p.ShowBox->setObjectName(prefix + QStringLiteral("ShowBox"));
        visibleLayout->addWidget(p.ShowBox);
        // Without settings each section is shown. The connect below uses clicked, which setChecked
        // does not emit, so Set_Designer can tick the box without running Visible_Item_Click.
        p.ShowBox->setChecked(DNA ? SectionFlag(*DNA, d) : true);
        connect(p.ShowBox, &QCheckBox::clicked, this, [this, d] { Visible_Item_Click(d); });

        p.Panel = new QWidget(DrawArea);
        p.Panel->setObjectName(prefix + QStringLiteral("Panel"));
        p.Panel->setAutoFillBackground(true);
        p.Panel->setMinimumHeight(MinimumRowHeight);
        auto *row = new QHBoxLayout(p.Panel);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        p.Image_Panel = new QWidget(p.Panel);
        p.Image_Panel->setObjectName(prefix + QStringLiteral("Image_Panel"));
        p.Image_Panel->setFixedWidth(LabelColumnWidth);
        auto *imageLayout = new QVBoxLayout(p.Image_Panel);
        imageLayout->setContentsMargins(0, 0, 0, 0);
        p.Image = new QLabel(p.Image_Panel);
        p.Image->setObjectName(prefix + QStringLiteral("Image"));
        p.Image->setAlignment(Qt::AlignCenter);
        if (ImageListModule())
            p.Image->setPixmap(ImageListModule()->Label_List.Image(i));
        p.Image->installEventFilter(this);
        imageLayout->addWidget(p.Image);
        row->addWidget(p.Image_Panel);
        p.Sub_Panel = new QWidget(p.Panel);
        p.Sub_Panel->setObjectName(prefix + QStringLiteral("Sub_Panel"));
        p.Sub_Panel->installEventFilter(this);
        row->addWidget(p.Sub_Panel, 1);
        auto *subLayout = new QVBoxLayout(p.Sub_Panel);
        subLayout->setContentsMargins(0, 0, 0, 0);
        p.Scroll_Box = new TScrollTrack(*fController->Surface(LocIdOfDesigner(d)), fController.get(), p.Sub_Panel);
        p.Scroll_Box->setObjectName(prefix + QStringLiteral("Scroll_Box"));
        // The shared bar below the rows scrolls every section sideways.
        p.Scroll_Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A click on an item gives its box the focus, and the box would take the
        // arrow keys for itself: the selection's nudge must come first.
        p.Scroll_Box->installEventFilter(this);
        // A box moved sideways on its own (a key, a wheel) takes the others along
        // through the shared bar, so the rows and the ruler stay in line.
        p.Scroll_Box->OnHorizMove = [this](TScrollTrack *box) {
            // HorzBar is made after this loop, hence the null test. The comparison ends the round
            // trip: setValue runs ScrollHorizontally, which moves the boxes, and they may report
            // back here with the value the bar already has.
            if (HorzBar && HorzBar->value() != box->HorizPos())
                HorzBar->setValue(box->HorizPos());
        };
        subLayout->addWidget(p.Scroll_Box);
        TSectionSurfaceWidget *surface = p.Scroll_Box->SurfaceWidget();
        surface->setObjectName(prefix + QStringLiteral("Paintbox"));
        // Without tracking Qt reports moves just while a button is held, and the ruler's marker
        // and the coordinates would stand still between presses.
        surface->setMouseTracking(true);
        surface->OnPaint = [this, d](QPainter &painter) { paintSurface(d, painter); };
        DrawArea->addWidget(p.Panel);
        // A splitter has one handle per widget, and handle 0 exists but stays hidden, so index i
        // is valid right after the widget was added.
        DrawArea->handle(i)->setObjectName(prefix + QStringLiteral("Splitter"));
    }
    connect(DrawArea, &QSplitter::splitterMoved, this, [this] {
        // A row dragged below its least height is given it back.
        for (const TPart &p : Part)
            if (p.Panel->isVisible() && p.Panel->height() < MinimumRowHeight)
                p.Panel->resize(p.Panel->width(), MinimumRowHeight);
    });

    auto *barStrip = new QHBoxLayout;
    barStrip->setSpacing(0);
    barStrip->addSpacing(LabelColumnWidth);
    HorzBar = new QScrollBar(Qt::Horizontal, center);
    HorzBar->setObjectName(QStringLiteral("HorzBar"));
    // Provisional values; Redraw_Work_Area replaces them with the range and page step of the
    // active section's own bar.
    HorzBar->setRange(0, 1000);
    HorzBar->setPageStep(50);
    connect(HorzBar, &QScrollBar::valueChanged, this, [this](int v) { ScrollHorizontally(v); });
    barStrip->addWidget(HorzBar, 1);
    centerLayout->addLayout(barStrip);

    // The saved page could be dNone, which has no entry in Part, so it is replaced by the body.
    fActive = DNA ? DNA->ActivePage : dBody;
    if (fActive >= dNone)
        fActive = dBody;
    Part[fActive].ShowBox->setChecked(true);
    buildStatusBar();
    centerLayout->addWidget(StatusBar);
}

void TLogDesignVertFrm::buildStatusBar()
{
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const auto label = [this](const char *name, const QString &hint, int width) {
        auto *l = new QLabel(StatusBar);
        l->setObjectName(QString::fromLatin1(name));
        l->setToolTip(hint);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (width > 0)
            l->setFixedWidth(width);
        return l;
    };
    const auto button = [this](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(StatusBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setCheckable(true);
        b->setAutoRaise(true);
        return b;
    };
    CoordPanel = label("CoordPanel", QStringLiteral("Mouse coordinates"), 110);
    SnapGridVisibleBtn = button("SnapGridVisibleBtn", QStringLiteral("#"), QStringLiteral("Snap Grid Visible"));
    SnapGridEnabledBtn = button("SnapGridEnabledBtn", QStringLiteral("S"), QStringLiteral("Snap To Grid"));
    SnapSizeEd = new QDoubleSpinBox(StatusBar);
    SnapSizeEd->setObjectName(QStringLiteral("SnapSizeEd"));
    SnapSizeEd->setToolTip(QStringLiteral("Snap grid spacing."));
    SnapSizeEd->setDecimals(4);
    SnapSizeEd->setRange(0, 5);
    // 0.0625 is a sixteenth, which needs the four decimals set above. The range allows 0, and
    // SnapSizeEdChange ignores that value.
    SnapSizeEd->setSingleStep(0.0625);
    SnapSizeEd->setFixedWidth(80);
    Modified_Panel = label("Modified_Panel", QStringLiteral("File status."), 70);
    Modified_Panel->setAlignment(Qt::AlignCenter);
    Modified_Panel->setAutoFillBackground(true);
    FilenamePanel = label("FilenamePanel", QStringLiteral("Untitled"), 0);
    ZoomBtn = button("ZoomBtn", QStringLiteral("2x"), QStringLiteral("Zoom"));
    LockBtn = button("LockBtn", QStringLiteral("L"), QStringLiteral("Lock the position of all items."));
    // The handler listens to clicked, so OpenLogDesign can show a loaded design's lock with
    // setChecked and not mark the design modified.
    connect(LockBtn, &QToolButton::clicked, this, [this](bool on) {
        fController->Locked = on;
        SetModified(true);
    });
    // Each toggle button and its action keep one state.
    for (auto [b, a] : {std::pair{SnapGridVisibleBtn, SnapGridVisibleAction}, std::pair{SnapGridEnabledBtn, SnapEnabledAction}}) {
        // The button takes the action's state before the two are joined. The connection in both
        // directions does not loop, because setChecked with the present state emits nothing.
        b->setChecked(a->isChecked());
        connect(b, &QToolButton::toggled, a, &QAction::setChecked);
        connect(a, &QAction::toggled, b, &QToolButton::setChecked);
    }
    connect(SnapSizeEd, &QDoubleSpinBox::valueChanged, this, [this](double v) { SnapSizeEdChange(v); });
    SnapGridVisibleAction->setChecked(DNA && DNA->SnapGridVisible);
    SnapEnabledAction->setChecked(DNA && DNA->SnapEnabled);
    connect(ZoomBtn, &QToolButton::clicked, this, [this] { ZoomBtnClick(); });
    StatusBar->addWidget(CoordPanel);
    StatusBar->addWidget(SnapGridVisibleBtn);
    StatusBar->addWidget(SnapGridEnabledBtn);
    StatusBar->addWidget(SnapSizeEd);
    StatusBar->addWidget(Modified_Panel);
    // The file name takes the width that is left.
    StatusBar->addWidget(FilenamePanel, 1);
    StatusBar->addWidget(ZoomBtn);
    StatusBar->addWidget(LockBtn);
}

void TLogDesignVertFrm::buildItemList(QWidget *center)
{
    // buildSections gave center a QVBoxLayout; the cast is not checked and depends on that.
    auto *layout = static_cast<QVBoxLayout *>(center->layout());
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(2, 2, 2, 0);
    ItemViewCb = new QCheckBox(QStringLiteral("Item View"), center);
    ItemViewCb->setObjectName(QStringLiteral("ItemViewCb"));
    ItemViewCb->setChecked(true);
    connect(ItemViewCb, &QCheckBox::clicked, this, [this] { ItemViewCbClick(); });
    strip->addWidget(ItemViewCb);
    strip->addStretch(1);
    UpBtn = new QToolButton(center);
    UpBtn->setObjectName(QStringLiteral("UpBtn"));
    UpBtn->setArrowType(Qt::UpArrow);
    UpBtn->setToolTip(QStringLiteral("Alt+Up Arrow"));
    connect(UpBtn, &QToolButton::clicked, this, [this] { UpDownBtnClick(true); });
    DownBtn = new QToolButton(center);
    DownBtn->setObjectName(QStringLiteral("DownBtn"));
    DownBtn->setArrowType(Qt::DownArrow);
    DownBtn->setToolTip(QStringLiteral("Alt+Down Arrow"));
    connect(DownBtn, &QToolButton::clicked, this, [this] { UpDownBtnClick(false); });
    strip->addWidget(UpBtn);
    strip->addWidget(DownBtn);
    layout->addLayout(strip);

    EntList = new TldItemListView(fController->ListView, center);
    EntList->setObjectName(QStringLiteral("EntList"));
    EntList->setToolTip(QStringLiteral("Double click to edit and Alt+Up/Down to navigate."));
    EntList->setFixedHeight(ItemListHeight);
    // The filter catches Alt with Up or Down before the list uses the keys, and the resize after
    // which the header glyphs are set again.
    EntList->installEventFilter(this);
    for (int c = 0; c < 7; ++c)
        EntList->setColumnWidth(c, DNA ? ColumnWidth(*DNA, c) : (c == 0 ? 102 : 97));
    QHeaderView *header = EntList->header();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { EntListColumnClick(c); });
    // Carries the chosen rows to the controller. highlight and sortEntList change the list for
    // reasons of their own and block its signals to keep this handler out.
    connect(EntList, &QTreeWidget::itemSelectionChanged, this, [this] { EntListSelectItem(); });
    connect(EntList, &QTreeWidget::itemDoubleClicked, this, [this] { EditItem(); });
    layout->addWidget(EntList);
}

// ---- Layout -----------------------------------------------------------------------------

int TLogDesignVertFrm::zoom() const { return fController->Zoom(); }

void TLogDesignVertFrm::sizeSurfaces()
{
    const int ppi = ScreenPPI();
    const int width = DNA ? DNA->PageWidth : 8000;
    const int height = DNA ? DNA->PageHeight : 10000;
    // Three page widths in pixels, the page being given in thousandths of an inch: 3 * 8000 * 96 /
    // 1000 is 2304 at zoom 1 and 96 pixels per inch.
    const int w = MulDiv(zoom() * 3 * width, ppi, 1000);
    const int h = MulDiv(zoom() * 3 * height, ppi, 1000);
    for (const TPart &p : Part) {
        TSectionSurfaceWidget *s = p.Scroll_Box->SurfaceWidget();
        // The body keeps the height it was given first: one and a half pages.
        const bool body = p.DType == dBody;
        // The body's first height does not count the zoom: a page height of 10000 at 96 pixels per
        // inch gives 3 * 10000 * 96 / 2000, which is 1440. Later calls change just its width.
        s->resize(w, body && fBodySized ? s->height() : (body ? MulDiv(3 * height, ppi, 2000) : h));
    }
    fBodySized = true;
}

void TLogDesignVertFrm::paintSurface(TDesigner section, QPainter &painter)
{
    if (!DNA)
        return;
    // An empty clip rectangle is taken to mean that no clip is set, and the whole surface is
    // painted.
    const QRect exposed = painter.clipBoundingRect().toAlignedRect();
    const TSectionSurfaceWidget *s = Part[section].Scroll_Box->SurfaceWidget();
    const QRect area = exposed.isNull() ? s->rect() : exposed;
    // The dots go first, so that the red page lines lie over them.
    paintDotGrid(section, painter);
    painter.setPen(QPen(Qt::red, 0, Qt::SolidLine));
    // The right edge of the page: a width of 8000 at 96 pixels per inch and zoom 2 gives x 1536.
    const int x = int(std::lround(DNA->PageWidth / 1000.0 * ScreenPPI() * zoom()));
    if (x >= area.left() && x <= area.right())
        painter.drawLine(x, area.top(), x, area.bottom());
    if (section != fActive) {
        const int y = int(std::lround(DNA->PageHeight / 1000.0 * ScreenPPI()));
        if (y >= area.top() && y <= area.bottom())
            painter.drawLine(area.left(), y, area.right(), y);
    }
    painter.setPen(Qt::black);
}

// With restack the rows are shown or hidden by their check boxes and share the height evenly,
// which discards heights the user dragged. Both forms then move fActive off a hidden section, set
// up the shared bar and repaint the shown surfaces.
void TLogDesignVertFrm::Redraw_Work_Area(bool restack)
{
    if (Starting_Up)
        return;
    if (restack) {
        int checked = 0;
        for (const TPart &p : Part) {
            p.Panel->setVisible(p.ShowBox->isChecked());
            checked += p.ShowBox->isChecked() ? 1 : 0;
        }
        if (checked > 0) {
            // The gaps are taken off before the division: a height of 600 with three rows gives
            // (600 - 10) / 3, which is 196. Six rows in 400 would get 62 and are raised to 80.
            const int each = std::max(MinimumRowHeight,
                                      (DrawArea->height() - (checked - 1) * SplitterHeight) / checked);
            QList<int> sizes;
            for (const TPart &p : Part)
                sizes << (p.ShowBox->isChecked() ? each : 0);
            DrawArea->setSizes(sizes);
        }
    }
    // The first checked section, in the order of Part, takes over from a hidden active one. With
    // no box checked fActive stays as it was, so it still is a valid index below.
    if (!Part[fActive].ShowBox->isChecked()) {
        for (const TPart &p : Part)
            if (p.ShowBox->isChecked()) {
                fActive = p.DType;
                highlight(true);
                break;
            }
    }
    // The shared bar spans what the active box can scroll sideways.
    QSignalBlocker block(HorzBar);
    // The signals are blocked, so neither the reset nor the new range runs ScrollHorizontally.
    HorzBar->setValue(0);
    const QScrollBar *own = Part[fActive].Scroll_Box->horizontalScrollBar();
    const int range = own->maximum();
    HorzBar->setEnabled(range > 0);
    HorzBar->setRange(0, std::max(range, 0));
    HorzBar->setPageStep(std::max(own->pageStep(), 1));
    HorzBar->setSingleStep(std::max(own->singleStep(), 1));
    for (const TPart &p : Part)
        if (p.ShowBox->isChecked())
            p.Scroll_Box->SurfaceWidget()->update();
}

// Shows fActive in the widgets: colours, the one enabled box, tool tab, title and the controller's
// current surface. It also ends the current tool. Pass false when the selection has to survive the
// change of section, as EntListSelectItem does.
void TLogDesignVertFrm::highlight(bool dropSelection)
{
    if (dropSelection) {
        fController->DeselectAll();
        if (EntList) {
            // clearSelection would otherwise emit itemSelectionChanged and run EntListSelectItem
            // in the middle of this method.
            QSignalBlocker block(EntList);
            EntList->clearSelection();
        }
    }
    ResetToSelectTool();
    for (TPart &p : Part) {
        const bool active = p.DType == fActive;
        QPalette pal = p.Panel->palette();
        pal.setColor(QPalette::Window, active ? Qt::white : InactiveSection);
        p.Panel->setPalette(pal);
        QPalette viewport = p.Scroll_Box->viewport()->palette();
        viewport.setColor(QPalette::Window, active ? Qt::white : InactiveSection);
        p.Scroll_Box->viewport()->setPalette(viewport);
        p.Scroll_Box->viewport()->setAutoFillBackground(true);
        // A disabled box lets a click through to its row, which activates it.
        p.Scroll_Box->setEnabled(active);
        p.Scroll_Box->SurfaceWidget()->update();
    }
    OptionsGroup->setTitle(Part[fActive].Tools_Title);
    ToolPages->setCurrentIndex(fActive == dBody ? 1 : 0);
    fController->SetCurrentSurface(fController->Surface(LocIdOfDesigner(fActive)));
}

// Makes a section active and ticks its box. The rows are shared out anew just if the section was
// hidden, so a click on a visible one keeps the heights the user set.
void TLogDesignVertFrm::Set_Designer(TDesigner section)
{
    if (section >= dNone)
        return;
    Part[section].ShowBox->setChecked(true);
    // Asked before the layout runs and changes the answer. fActive is set before the layout too,
    // since Redraw_Work_Area sizes the shared bar by the active section.
    const bool shown = Part[section].Panel->isVisible();
    fActive = section;
    if (!shown)
        Redraw_Work_Area(true);
    highlight(true);
    Redraw_Work_Area(false);
}

void TLogDesignVertFrm::Visible_Item_Click(TDesigner section)
{
    if (Starting_Up)
        return;
    // A section just shown becomes the active one. Hiding the active one passes the role to the
    // first section still shown; hiding another leaves it alone.
    if (Part[section].ShowBox->isChecked())
        fActive = section;
    else if (section == fActive)
        for (const TPart &p : Part)
            if (p.ShowBox->isChecked()) {
                fActive = p.DType;
                break;
            }
    Redraw_Work_Area(true);
    highlight(true);
}

void TLogDesignVertFrm::ScrollHorizontally(int position)
{
    for (const TPart &p : Part)
        if (p.ShowBox->isChecked())
            p.Scroll_Box->SetHorizPos(position);
    // The ruler counts in unzoomed pixels: position 300 at zoom 2 gives an offset of -150.
    Ruler->SetOffsetStart(-position / zoom());
}

void TLogDesignVertFrm::ResetScrollBars()
{
    {
        QSignalBlocker block(HorzBar);
        HorzBar->setValue(0);
    }
    for (const TPart &p : Part)
        if (p.ShowBox->isChecked()) {
            p.Scroll_Box->SetHorizPos(0);
            p.Scroll_Box->SetVertPos(0);
        }
    Ruler->SetOffsetStart(0);
}

// Watches the labels, the sub panels, the scroll boxes and the item list. It returns true just
// where a key was used up; mouse presses and resizes go on to their widget.
bool TLogDesignVertFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (const TPart &p : Part)
            if (watched == p.Sub_Panel || watched == p.Image) {
                // Set_Designer drops the selection, so a press inside the section already active
                // must not run it.
                if (p.DType != fActive)
                    Set_Designer(p.DType);
                return false;
            }
    }
    // nudgeKey is asked before the scroll box sees the key; if it declines, the event goes on and
    // the box can scroll with it.
    if (event->type() == QEvent::KeyPress && dynamic_cast<TScrollTrack *>(watched) &&
        nudgeKey(*static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == EntList && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            UpDownBtnClick(key->key() == Qt::Key_Up);
            return true;
        }
    }
    if (watched == EntList && event->type() == QEvent::Resize)
        updateHeaderGlyphs();
    return TPageForm::eventFilter(watched, event);
}

// Returns true when the key is used up. The scroll boxes' filter and keyPressEvent both ask it, so
// an arrow nudges the selection by the same rules whichever of the two gets it first.
bool TLogDesignVertFrm::nudgeKey(const QKeyEvent &event)
{
    const struct {
        int Key;
        TNudgeKey Nudge;
    } arrows[] = {{Qt::Key_Left, nkLeft}, {Qt::Key_Up, nkUp}, {Qt::Key_Right, nkRight}, {Qt::Key_Down, nkDown}};
    // Alt with an arrow belongs to the item list, and without a selection the arrows are left to
    // the scrolling.
    if (event.modifiers() & Qt::AltModifier || fController->DialogOpen || fController->SelectedCount() == 0)
        return false;
    for (const auto &a : arrows)
        if (event.key() == a.Key) {
            // The key belongs to the selection also where it does not move it
            // (a locked design, Up and Down in the body): the view stays put.
            NudgeSelected(a.Nudge, event.modifiers() & Qt::ControlModifier);
            return true;
        }
    return false;
}

// Gets the keys that the focused widget did not take. Alt with Up or Down walks the item list from
// here too, as it does with the focus in the list.
void TLogDesignVertFrm::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        UpDownBtnClick(event->key() == Qt::Key_Up);
        return;
    }
    if (nudgeKey(*event))
        return;
    TPageForm::keyPressEvent(event);
}

void TLogDesignVertFrm::resizeEvent(QResizeEvent *event)
{
    TPageForm::resizeEvent(event);
    if (Starting_Up || Closing)
        return;
    // The settings may have been changed elsewhere, so the actions take their state again; without
    // a difference setChecked emits nothing.
    SnapGridVisibleAction->setChecked(DNA && DNA->SnapGridVisible);
    SnapEnabledAction->setChecked(DNA && DNA->SnapEnabled);
    Redraw_Work_Area(true);
    // The tile is sized by the active viewport, so it is rebuilt after the rows have their new
    // height.
    BuildDotGrid();
}

// ---- Host -------------------------------------------------------------------------------

bool TLogDesignVertFrm::SnapToGridDown() const { return SnapGridEnabledBtn && SnapGridEnabledBtn->isChecked(); }

void TLogDesignVertFrm::OnStatusUpdate(const QPoint &xy)
{
    const auto shown = [this](int pixels) {
        // Pixels become thousandths of an inch before UnitsToReal: 192 at 96 pixels per inch gives
        // 2000 at zoom 1 and 1000 at zoom 2.
        return FloatToStrDec(TldController::UnitsToReal(MulDiv(pixels, 1000, ScreenPPI() * zoom())), 2);
    };
    CoordPanel->setText(shown(xy.x()) + QStringLiteral(", ") + shown(xy.y()));
}


// ---- Units, zoom, modified --------------------------------------------------------------

void TLogDesignVertFrm::unitsDisplay()
{
    const bool inches = !DNA || DNA->Inches;
    Ruler->SetMeasure(inches ? smmInch : smmCentimetre);
    units_panel->setText(inches ? QStringLiteral("ín") : QStringLiteral("cm"));
    const int grid = DNA ? DNA->SnapGridSize : 250;
    // Without the block the new value would run SnapSizeEdChange, which writes the grid size back
    // to the settings.
    QSignalBlocker block(SnapSizeEd);
    SnapSizeEd->setValue(TldController::UnitsToReal(grid));
}

// The unit is held in the settings, the header and the item list, and the three must agree.
// File_Page_Setup calls this with the present unit as well, for the refresh and the modified mark.
void TLogDesignVertFrm::UnitsMnuClick(bool inches)
{
    if (DNA)
        DNA->Inches = inches;
    fController->Header->Inchs = inches;
    if (fController->OList)
        fController->OList->Inchs = inches;
    unitsDisplay();
    if (fController->OList)
        for (TldBase *item : *fController->OList)
            item->UpdateEntList();
    SetModified(true);
}

// Serves the button and OpenLogDesign, which unchecks the button first. The views return to the
// upper left, since the old scroll positions do not fit the new scale.
void TLogDesignVertFrm::ZoomBtnClick()
{
    const int z = ZoomBtn->isChecked() ? 2 : 1;
    fController->SetZoom(z);
    Ruler->SetScaler(1.0 / z);
    {
        QSignalBlocker block(HorzBar);
        HorzBar->setValue(0);
    }
    Ruler->SetOffsetStart(0);
    sizeSurfaces();
    for (const TPart &p : Part) {
        p.Scroll_Box->SetHorizPos(0);
        p.Scroll_Box->SetVertPos(0);
    }
    BuildDotGrid();
    Redraw_Work_Area(false);
}

void TLogDesignVertFrm::SetModified(bool value)
{
    TPageForm::SetModified(value);
    if (!Modified_Panel)
        return;
    QPalette pal = Modified_Panel->palette();
    pal.setColor(QPalette::Window, value ? ModifiedColor : SavedColor);
    Modified_Panel->setPalette(pal);
    // Three states: Modified, Saved, and no text for an unmodified design that has no file yet.
    Modified_Panel->setText(value ? QStringLiteral("Modified")
                                  : (fFilename.isEmpty() ? QString() : QStringLiteral("Saved")));
}

TSaveQuestion TLogDesignVertFrm::SaveQuestion() const
{
    return {QStringLiteral("Save modifications to log design file [%1]?").arg(ExtractFileName(fFilename)), QString()};
}

// ---- File name --------------------------------------------------------------------------

void TLogDesignVertFrm::SetFilename(const QString &value)
{
    // An empty name and "untitled" in whatever case both mean no file: fFilename is cleared, and
    // File_Save then asks for a name.
    if (value.isEmpty() || value.compare(QLatin1String("untitled"), Qt::CaseInsensitive) == 0) {
        fFilename.clear();
        FilenamePanel->setText(QStringLiteral("untitled"));
        FilenamePanel->setToolTip(QStringLiteral("Untitled"));
    } else {
        fFilename = ChangeFileExtKeepingSpelling(value, QStringLiteral(".LDFX8"));
        if (DNA) {
            if (DNA->WrVertHistory)
                DNA->WrVertHistory->NoteFile(fFilename);
            DNA->DesignFile = fFilename;
        }
        FilenamePanel->setText(ExtractFileName(fFilename));
        FilenamePanel->setToolTip(fFilename);
        // A docked page names its file to the widget that holds it; a page in a window
        // of its own leaves the main window's caption alone.
        if (!isWindow() && parentWidget())
            parentWidget()->setWindowTitle(QStringLiteral("Log Designer - ") + ExtractFileName(fFilename));
        if (fController->WR8()) {
            SetModified(false);
        } else {
            // A design of an older version is offered a save in the current form.
            fController->Header->ID = QString::fromLatin1(CurrentDesignVersion);
            // Marked before the question, so that a refusal leaves the design modified; after a
            // save the mark follows its success.
            SetModified(true);
            if (ConfirmMessage(QStringLiteral("This file has been converted to a Welmora format. "
                                              "Do you want to save it now?"),
                               0))
                SetModified(!saveAtZoomOne(fFilename));
        }
    }
    QString shown = FilenamePanel->text();
    // "Well.LDFX8" is shown as "Well". A name whose one dot comes first is kept whole, or nothing
    // would be left.
    if (const int dot = shown.lastIndexOf(QLatin1Char('.')); dot > 0)
        shown.truncate(dot);
    SetCaption(QStringLiteral("LogDesigner - ") + shown);
}

// ---- File commands ----------------------------------------------------------------------

void TLogDesignVertFrm::ClearDesign()
{
    // Does not ask about unsaved work; File_New and OpenLogDesign call SaveQuery before they come
    // here. The undo and redo lists go too, because their steps belong to the design just removed.
    fController->ClearAll();
    fController->Undo->ClearAll();
    fController->Redo->ClearAll();
    SetFilename(QStringLiteral("untitled"));
    SetModified(false);
}

void TLogDesignVertFrm::File_New()
{
    if (SaveQuery())
        ClearDesign();
}

void TLogDesignVertFrm::openFromDialog(const QString &title, const QString &filter)
{
    if (!SaveQuery())
        return;
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = filter;
    request.DefaultExt = QStringLiteral("LDFX8");
    request.InitialFolder = DNA ? DNA->ProjectFolder : QString();
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (answer.Accepted)
        OpenLogDesign(answer.Path);
}

void TLogDesignVertFrm::File_Open() { openFromDialog(QStringLiteral("Open a Template"), DesignFilter); }

// The import dialog starts at the older designs: Qt shows the first filter.
void TLogDesignVertFrm::File_Import()
{
    openFromDialog(QStringLiteral("Import an Older Welmora Template"), ImportFilter);
}

bool TLogDesignVertFrm::saveAtZoomOne(const QString &fn)
{
    // Positions are stored as they are at zoom 1.
    const bool zoomed = zoom() != 1;
    if (zoomed)
        fController->SetZoom(1);
    const bool saved = fController->SaveFile(fn);
    // The zoom is 1 or 2, so a zoomed page goes back to 2, whether or not the save worked.
    if (zoomed)
        fController->SetZoom(2);
    return saved;
}

void TLogDesignVertFrm::File_Save()
{
    if (fFilename.isEmpty()) {
        File_SaveAs();
        return;
    }
    // A save that returns false leaves the design marked as modified.
    SetModified(!saveAtZoomOne(fFilename));
}

void TLogDesignVertFrm::File_SaveAs()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save As");
    request.Filter = QStringLiteral("Log Design (*.LDFX8)");
    request.DefaultExt = QStringLiteral("LDFX8");
    request.FileName = fFilename;
    request.InitialFolder = fFilename.isEmpty() ? (DNA ? DNA->ProjectFolder : QString()) : QFileInfo(fFilename).path();
    const QString path = AskSaveFileName(request);
    if (path.isEmpty())
        return;
    // The file is written before the page takes the new name, so a failed save keeps the old name
    // and the modified mark as they were.
    if (saveAtZoomOne(path)) {
        SetFilename(path);
        SetModified(false);
    }
}

void TLogDesignVertFrm::File_Page_Setup()
{
    if (DNA && ExecutePageSetup(DNA->PageWidth, DNA->PageHeight)) {
        // sizeSurfaces reads the page size from the settings. The header gets the same figures
        // below, so that the design and the settings agree.
        sizeSurfaces();
        fController->Header->PageWidth = DNA->PageWidth;
        fController->Header->PageHeight = DNA->PageHeight;
        // The unit does not change here. The call is made for what comes with it: the renewed
        // ruler and item rows, and the modified mark for the new page size.
        UnitsMnuClick(DNA->Inches);
        Redraw_Work_Area(false);
        ResetScrollBars();
    }
    for (const TPart &p : Part)
        p.Scroll_Box->SurfaceWidget()->update();
}

void TLogDesignVertFrm::File_Export()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Export Bitmap");
    request.Filter = RasterFilter;
    request.DefaultExt = QStringLiteral("png");
    request.InitialFolder = DNA ? DNA->ProjectFolder : QString();
    const QString path = AskSaveFileName(request);
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives the cursor back on each way out, the early return for a null image and
    // an exception included.
    struct TRestoreCursor {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QImage raster = fController->CreateRaster(RoundToInt32(fController->Header->PageWidth),
                                                    RoundToInt32(fController->Header->PageHeight));
    if (raster.isNull())
        return;
    try {
        TDibGraphic graphic;
        graphic.SetPixels(raster);
        if (SaveGraphicToFile(path, &graphic, 80, TImageFormat::ifTrueColor, TTiffCompression::tcNone,
                              TImageFormat::ifTrueColor, TPixelFormat::pf24bit))
            ShellOpen(path);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()), 0);
    }
}

// Returns whether a design was loaded. A missing file makes the call nest: File_Open runs this
// method again for the file chosen, and the outer call passes on the inner result, or false after
// a cancel.
bool TLogDesignVertFrm::OpenLogDesign(const QString &fn)
{
    currentPage() = this;
    if (!SaveQuery())
        return false;
    bool result = false;
    if (fn.isEmpty() || !QFileInfo::exists(fn)) {
        // A missing design offers the open dialog; its open answers.
        fLastOpen = false;
        File_Open();
        result = fLastOpen;
    } else {
        {
            // The zoom goes back to 1 before loading, as positions in a file are those of zoom 1.
            // ZoomBtnClick is then called directly to apply the unchecked button.
            QSignalBlocker block(ZoomBtn);
            ZoomBtn->setChecked(false);
        }
        ZoomBtnClick();
        ClearDesign();
        const bool ldf = QFileInfo(fn).suffix().compare(QLatin1String("LDF"), Qt::CaseInsensitive) == 0;
        if (ldf) {
            result = OpenLDFDesign(fn, *fController);
            if (result) {
                // An imported design has no file in the current form: it stays untitled and
                // modified, so File_Save asks for a name.
                SetFilename(QStringLiteral("untitled"));
                SetModified(true);
            } else {
                ClearDesign();
            }
        } else {
            QString version;
            try {
                TXmlDocument doc;
                XmlLoadFromFile(doc, fn);
                version = XmlChildText(XmlFindChild(XmlRoot(doc), "LDFX_HEADER"), "ID");
                result = fController->OList->LoadFromXml(doc, fController.get(), fn);
            } catch (const std::exception &e) {
                const QString text = QString::fromUtf8(e.what());
                // A message that starts with a space is joined to the file name as it is; others
                // are set off by a colon.
                ShowErrorMessage(text.startsWith(QLatin1Char(' ')) ? fn + text : fn + QStringLiteral(": ") + text, 0);
                result = false;
            }
            LockBtn->setChecked(fController->Locked);
            if (result) {
                // The loader brings the header to the current version; the file
                // said what it was.
                fController->Header->ID = version;
                // Called after the ID is set, because SetFilename decides by the design's version
                // whether to offer a save in the current form.
                SetFilename(fn);
            } else {
                // What a failed load left behind must not go out under the
                // file's name: the page is emptied and stays untitled.
                ClearDesign();
            }
        }
        // The design's unit takes over in the settings and in the list, after which the units
        // shown, the surfaces and the order of the rows are renewed. This runs after a failed load
        // too.
        const bool inches = fController->Header->Inchs;
        fController->OList->Inchs = inches;
        if (DNA)
            DNA->Inches = inches;
        unitsDisplay();
        sizeSurfaces();
        sortEntList();
        ResetScrollBars();
        Redraw_Work_Area(false);
    }
    // A page on a tab behind another is hidden by its tab control, yet it is
    // shown to the user as much as a free window is: it comes to the front too.
    IPageShell *shell = Wr8MainFrm();
    if (isEnabled() && (isVisible() || (shell && shell->IsDocked(this)))) {
        if (shell)
            shell->ShowForm(this);
        else
            setFocus();
    }
    fLastOpen = result;
    return result;
}

TldBaseList *TLogDesignVertFrm::GetOList() { return fController->OList.get(); }

std::unique_ptr<QStringList> TLogDesignVertFrm::GetNameList(TWRData kind) const
{
    return wm::GetNameList(*fController, kind);
}

// ---- Item list --------------------------------------------------------------------------

void TLogDesignVertFrm::EntListColumnClick(int column)
{
    if (column < 0 || column >= 7)
        return;
    SortColumn = column;
    // The next state is taken from the column's own tag, then the tags of all columns are cleared.
    // A column clicked after another therefore starts from stUnsorted, while repeated clicks go on
    // from the last state.
    const TSortTag next = NextSortTag(ColumnTags[std::size_t(column)]);
    ColumnTags.fill(stUnsorted);
    ColumnTags[std::size_t(column)] = next;
    updateHeaderGlyphs();
    sortEntList();
}

void TLogDesignVertFrm::updateHeaderGlyphs()
{
    QTreeWidgetItem *header = EntList->headerItem();
    for (int c = 0; c < 7; ++c) {
        const TSortTag tag = ColumnTags[std::size_t(c)];
        header->setIcon(c, tag == stUnsorted ? QIcon() : SortGlyph(tag == stAscending));
        header->setData(c, Qt::UserRole, int(tag));
    }
}

// Moves the existing row objects and makes no new ones, so the items found through them stay the
// same. The selection and the current row are noted before the move and put back after it.
void TLogDesignVertFrm::sortEntList()
{
    const int n = EntList->topLevelItemCount();
    if (n < 2)
        return;
    const int column = SortColumn;
    // Before a header has been clicked the column's tag is stUnsorted, which counts as ascending
    // here.
    const TSortTag tag = ColumnTags[std::size_t(column)] == stUnsorted ? stAscending : ColumnTags[std::size_t(column)];
    std::vector<QTreeWidgetItem *> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(EntList->topLevelItem(i));
    // The name is held apart, so the sub items are shifted by one: column 3 is SubItems[2].
    const auto rowOf = [](const QTreeWidgetItem *r) {
        TEntListRow row{r->text(0), {}};
        for (int c = 1; c < 7; ++c)
            row.SubItems << r->text(c);
        return row;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return EntListCompare(rowOf(a), rowOf(b), column, tag) < 0;
    });
    // Taking rows out changes the selection; unblocked, EntListSelectItem would run on a half
    // empty list and alter the controller's selection.
    QSignalBlocker block(EntList);
    std::vector<bool> selected;
    for (QTreeWidgetItem *r : rows)
        selected.push_back(r->isSelected());
    QTreeWidgetItem *current = EntList->currentItem();
    // Backwards, so that the indexes still to come stay valid. takeTopLevelItem hands the row over
    // without deleting it, and addTopLevelItem gives it back to the list.
    for (int i = n - 1; i >= 0; --i)
        EntList->takeTopLevelItem(i);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EntList->addTopLevelItem(rows[i]);
        rows[i]->setSelected(selected[i]);
    }
    // NoUpdate moves the current row without touching the selection just restored.
    if (current)
        EntList->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

// Without a current row it goes to the first one. At the ends it stays: with 5 rows, down from
// index 4 gives 5, which is clamped to 4.
void TLogDesignVertFrm::UpDownBtnClick(bool up)
{
    const int n = EntList->topLevelItemCount();
    if (n == 0)
        return;
    const int index = EntList->indexOfTopLevelItem(EntList->currentItem());
    const int next = index < 0 ? 0 : std::clamp(index + (up ? -1 : 1), 0, n - 1);
    EntList->setCurrentItem(EntList->topLevelItem(next));
}

void TLogDesignVertFrm::ItemViewCbClick()
{
    EntList->setVisible(ItemViewCb->isChecked());
    // The list's height goes to the rows or is taken from them, so the rows are shared out again.
    Redraw_Work_Area(true);
    DrawArea->setFocus();
}

// Carries the rows chosen in the list to the controller and turns the page to their section. With
// rows from several sections, the section of the last item in list order ends up active.
void TLogDesignVertFrm::EntListSelectItem()
{
    // The steps below change the active section and redraw the page, so a call that comes from
    // within them is refused.
    if (fSelecting || !fController)
        return;
    fSelecting = true;
    const QList<QTreeWidgetItem *> chosen = EntList->selectedItems();
    // Filled by walking the rows, so the items come in list order, which selectedItems does not
    // promise.
    std::vector<TldBase *> items;
    for (int i = 0; i < EntList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = EntList->topLevelItem(i);
        if (row->isSelected())
            if (TldBase *item = TldItemListView::ItemOf(row))
                items.push_back(item);
    }
    if (!chosen.isEmpty())
        EntList->scrollToItem(EntList->currentItem() ? EntList->currentItem() : chosen.first());
    if (fController->Selected)
        fController->Selected->EmptyList();
    for (TldBase *item : items) {
        const TDesigner section = DesignerOfLocId(item->LocID);
        if (section != fActive) {
            // The item's section becomes the one worked in; the rows stay chosen.
            fActive = section;
            Part[section].ShowBox->setChecked(true);
            if (!Part[section].Panel->isVisible())
                Redraw_Work_Area(true);
            // False keeps the items already added for an earlier section and the rows chosen in
            // the list.
            highlight(false);
        }
        if (DesignerOfLocId(item->LocID) == fActive)
            fController->AddSelected(item);
    }
    fSelecting = false;
    UpdateEditActions();
}

// ---- Close ------------------------------------------------------------------------------

void TLogDesignVertFrm::FormClose()
{
    // Stops resizeEvent from laying out the rows while the page goes away.
    Closing = true;
    CloseShiftDesign(*fController);
    if (!DNA)
        return;
    DNA->VDesignerBounds = MakeRect(x(), y(), width(), height()) /* left, top, width, height */;
    DNA->ActivePage = fActive;
    // Writes through the mappings that buildSections and buildItemList read from, so a page built
    // later from these settings gets the same sections and column widths.
    for (const TPart &p : Part)
        SectionFlag(*DNA, p.DType) = p.ShowBox->isChecked();
    for (int c = 0; c < 7; ++c)
        ColumnWidth(*DNA, c) = EntList->columnWidth(c);
}

} // namespace wm
