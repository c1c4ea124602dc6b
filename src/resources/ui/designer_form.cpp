/*
 * Runs the pattern designer window: the user draws and edits the graphics of one pattern on a
 * square area, sees the result tiled in a preview, and may trace over a picture. The area widget
 * forwards paint, mouse and key events to the dialog, which holds all the editing state. A press
 * picks the action, moves track it and the release completes it. Mouse positions arrive in widget
 * pixels and are turned into pattern units before they reach a graphic. Pat owns the finished
 * graphics, while the selection and CurrentGraphic only point at them, so both must be emptied
 * before those graphics are destroyed. Changes to the drawing end in a repaint of the area, and
 * the preview is rebuilt separately because it is a finished image.
 */
#include "resources/ui/designer_form.h"

#include "foundation/dn_math.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "platform/canvas.h"
#include "platform/image_codec.h"
#include "platform/xml_tree.h"
#include "resources/en_raster_tools.h"
#include "resources/pattern_list.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

// The design area's side when the window opens, and the least it shrinks to.
constexpr int kDesignSide = 450;
constexpr int kLeastDesignSide = 150;
// The preview picture's first size; half of it is the least its panel may shrink to.
constexpr int kPreviewSide = 220;
// Around the preview picture in its panel: below it, and on either side.
constexpr int kPreviewMargin = 8;
// The image panel's height when expanded; folded it ends this far below the
// brightness caption.
constexpr int kImagePanelHeight = 180;
constexpr int kFoldedMargin = 8;
const QString kImageFilter =
    QStringLiteral("All Raster Images (*.bmp *.jpg *.jpeg *.tif *.tiff *.png);;Bitmap (*.bmp);;"
                   "JPEG Interchange Format (*.jpeg *.jpg);;Portable Network Graphic (*.png);;Targa (*.tga);;"
                   "Tagged Image File Format (*.tiff *.tif);;All Files (*)");

// Decides the fill and the pen in AreaMouseDown: filled tools draw solid with a line width of 1,
// whatever the width box says.
bool isFilledTool(TDrawMode mode) { return mode == dmFillCircle || mode == dmFillRect || mode == dmFillPoly; }
// These tools finish a graphic in one press, drag and release. Lines and polygons instead gather
// vertices over several drags.
bool isShapeTool(TDrawMode mode)
{
    return mode == dmCircle || mode == dmFillCircle || mode == dmRect || mode == dmFillRect;
}

// The values are in pattern units, not pixels; PaintArea scales them to the area's current size,
// so the settings hold when the window is resized.
QSpinBox *imageSpin(const QString &name, int value, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, PatternDesignExtent);
    spin->setSingleStep(25);
    spin->setValue(value);
    return spin;
}

} // namespace

// ---- Clipboard ----------------------------------------------------------------------

bool ClipboardHasFormat(const char *format)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may have no data object at all, which counts as not having the format.
    return data && data->hasFormat(QString::fromLatin1(format));
}

bool StreamToClipboard(const char *format, const QByteArray &bytes)
{
    // With nothing to store, the clipboard keeps what it held.
    if (bytes.isEmpty())
        return false;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(format), bytes);
    // The clipboard takes ownership of data, so it must not be deleted here. The change also
    // raises dataChanged, which refreshes the Paste button through updateActions.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

QByteArray StreamFromClipboard(const char *format)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A missing format gives an empty array, which PasteClick takes as nothing to paste.
    if (!data || !data->hasFormat(QString::fromLatin1(format)))
        return {};
    return data->data(QString::fromLatin1(format));
}

// ---- TPatternDesignArea --------------------------------------------------------------

TPatternDesignArea::TPatternDesignArea(TDesignerFrm &form, QWidget *parent) : QWidget(parent), fForm(form)
{
    setObjectName(QStringLiteral("DesignArea"));
    resize(kDesignSide, kDesignSide);
    // Without tracking, moves would arrive only while a button is held, and the coordinate display
    // and the hover cursor would stand still.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TPatternDesignArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fForm.PaintArea(painter);
}

void TPatternDesignArea::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    // Other buttons start nothing, so MouseDown stays false and their release is ignored in
    // AreaMouseUp.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        fForm.AreaMouseDown(event->position().toPoint(), event->button(), event->modifiers());
}

void TPatternDesignArea::mouseMoveEvent(QMouseEvent *event) { fForm.AreaMouseMove(event->position().toPoint()); }

void TPatternDesignArea::mouseReleaseEvent(QMouseEvent *event)
{
    // The button isn't passed on: AreaMouseUp goes by the MouseDown flag that the press left
    // behind.
    fForm.AreaMouseUp(event->position().toPoint(), event->modifiers());
}

void TPatternDesignArea::keyPressEvent(QKeyEvent *event)
{
    // The base class leaves an unused key unaccepted, so it travels on to the parent widgets and
    // the dialog.
    if (!fForm.AreaKey(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

// ---- TDesignerFrm -----------------------------------------------------------------------

TDesignerFrm::TDesignerFrm(QWidget *owner) : QDialog(owner), Pat(std::make_unique<TPatternLst>())
{
    setObjectName(QStringLiteral("DesignerFrm"));
    auto *layout = new QHBoxLayout(this);
    // The order matters: connectControls and the calls after it use the widgets that the build
    // methods create, so all of those must exist first.
    layout->addLayout(toolColumn());
    QWidget *sidePanel = buildSplitter();
    layout->addWidget(Splitter, 1);
    buildPopupMenu();
    connectControls();
    fPreview = QImage(kPreviewSide, kPreviewSide, QImage::Format_RGB32);
    fPreview.fill(Qt::white);
    imagePanelToggled();
    updateActions();
    // The design side gets its opening width and the side panel the width it asks for; showEvent
    // later corrects the window to fit.
    Splitter->setSizes({kDesignSide, sidePanel->sizeHint().width()});
}

// The drawing tools, the edit buttons and the dialog's own buttons.
QVBoxLayout *TDesignerFrm::toolColumn()
{
    auto *tools = new QVBoxLayout;
    ToolButtons = new QButtonGroup(this);
    ToolButtons->setExclusive(true);
    const struct {
        TDrawMode mode;
        const char *name;
        const char *caption;
    } toolList[] = {
        {dmSelect, "SelectBtn", "Select"},           {dmCircle, "CircleBtn", "Open Circle"},
        {dmFillCircle, "FillCircleBtn", "Filled Circle"}, {dmLine, "LineBtn", "Line or Polyline"},
        {dmRect, "RectBtn", "Open Rectangle"},       {dmFillRect, "FillRectBtn", "Filled Rectangle"},
        {dmPoly, "PolyBtn", "Open Polygon"},         {dmFillPoly, "FillPolyBtn", "Filled Polygon"},
    };
    for (const auto &tool : toolList) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setText(QString::fromLatin1(tool.caption));
        button->setToolTip(QString::fromLatin1(tool.caption));
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button's id is its TDrawMode value. connectControls casts the clicked id back to the
        // mode, and SetDrawMode finds the button to check by the same number.
        ToolButtons->addButton(button, tool.mode);
        tools->addWidget(button);
    }
    ToolButtons->button(dmSelect)->setChecked(true);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(QStringLiteral("Line Width:"), this));
    LineWidthEd = new QSpinBox(this);
    LineWidthEd->setObjectName(QStringLiteral("LineWidthEd"));
    LineWidthEd->setRange(1, 10);
    widthRow->addWidget(LineWidthEd);
    tools->addLayout(widthRow);
    auto actionButton = [&](const char *name, const QString &hint) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        // The caption is the hint up to its first blank, so "Cut (Ctrl+X)" shows as "Cut". "Clear
        // All" would be cut to "Clear", which is why ClearBtn gets its text again below.
        button->setText(hint.section(QLatin1Char(' '), 0, 0));
        button->setToolTip(hint);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools->addWidget(button);
        return button;
    };
    CutBtn = actionButton("CutBtn", QStringLiteral("Cut (Ctrl+X)"));
    CopyBtn = actionButton("CopyBtn", QStringLiteral("Copy (Ctrl+C)"));
    PasteBtn = actionButton("PasteBtn", QStringLiteral("Paste (Ctrl+V)"));
    ClearBtn = actionButton("ClearBtn", QStringLiteral("Clear All"));
    ClearBtn->setText(QStringLiteral("Clear All"));
    CutBtn->setShortcut(QKeySequence::Cut);
    CopyBtn->setShortcut(QKeySequence::Copy);
    PasteBtn->setShortcut(QKeySequence::Paste);
    SnapCb = new QCheckBox(QStringLiteral("Snap"), this);
    SnapCb->setObjectName(QStringLiteral("SnapCb"));
    SnapCb->setChecked(true);
    tools->addWidget(SnapCb);
    CoordPnl = new QLabel(this);
    CoordPnl->setObjectName(QStringLiteral("CoordPnl"));
    CoordPnl->setFrameShape(QFrame::StyledPanel);
    tools->addWidget(CoordPnl);
    tools->addStretch();
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    ImportBtn = new QPushButton(QStringLiteral("Import"), this);
    ImportBtn->setObjectName(QStringLiteral("ImportBtn"));
    for (QPushButton *b : {OkBtn, CancelBtn, ImportBtn}) {
        // In a dialog, Enter would otherwise press one of these buttons, while here it has to
        // choose the Select tool.
        b->setAutoDefault(false);
        tools->addWidget(b);
    }
    return tools;
}

// The design area, a square in its panel, and beside it the preview and the
// tracing image, the two sides parted by a splitter; the side panel.
QWidget *TDesignerFrm::buildSplitter()
{
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Neither side can be dragged shut; each stops at its minimum size.
    Splitter->setChildrenCollapsible(false);
    DesignPanel = new QWidget(Splitter);
    DesignPanel->setObjectName(QStringLiteral("DesignPanel"));
    DesignPanel->setMinimumSize(kLeastDesignSide, kLeastDesignSide);
    // The area isn't in a layout, since a layout would stretch it out of square. The filter sees
    // the panel's resizes and calls placeDesignArea instead.
    DesignPanel->installEventFilter(this);
    DesignArea = new TPatternDesignArea(*this, DesignPanel);
    Splitter->addWidget(DesignPanel);
    auto *sidePanel = new QWidget(Splitter);
    sidePanel->setObjectName(QStringLiteral("SidePanel"));
    auto *side = new QVBoxLayout(sidePanel);
    side->setContentsMargins(0, 0, 0, 0);
    Splitter->addWidget(sidePanel);
    // Width gained by enlarging the window goes to the design side, and the side panel keeps its
    // own.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    PreviewPanel = new QWidget(sidePanel);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    PreviewPanel->setMinimumSize(kPreviewSide / 2, kPreviewSide / 2);
    // The picture label is placed by hand too, so a resize of this panel has to be caught to refit
    // it.
    PreviewPanel->installEventFilter(this);
    PreviewImage = new QLabel(PreviewPanel);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setGeometry(kPreviewMargin, 0, kPreviewSide, kPreviewSide);
    side->addWidget(PreviewPanel, 1);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Size:"), this));
    SizeEd = new QDoubleSpinBox(this);
    SizeEd->setObjectName(QStringLiteral("SizeEd"));
    SizeEd->setDecimals(2);
    // Zero can be entered, but the valueChanged handler skips it, so the preview keeps its last
    // picture until a positive size is given.
    SizeEd->setRange(0, 100);
    SizeEd->setSingleStep(1);
    SizeEd->setValue(3);
    sizeRow->addWidget(SizeEd);
    side->addLayout(sizeRow);

    BackgroundImageBtn = new QToolButton(sidePanel);
    BackgroundImageBtn->setObjectName(QStringLiteral("BackgroundImageBtn"));
    BackgroundImageBtn->setText(QStringLiteral("Background Image"));
    BackgroundImageBtn->setCheckable(true);
    side->addWidget(BackgroundImageBtn);
    side->addWidget(tracingImagePanel(sidePanel));
    return sidePanel;
}

// The tracing image's settings keep their own height inside the panel, which
// shows as much of them as its height allows.
QWidget *TDesignerFrm::tracingImagePanel(QWidget *sidePanel)
{
    ImagePanel = new QWidget(sidePanel);
    ImagePanel->setObjectName(QStringLiteral("ImagePanel"));
    // The rows widget has no layout around it. The filter gives it the panel's width and its own
    // full height, so folding the panel clips the rows rather than squeezing them.
    ImagePanel->installEventFilter(this);
    auto *imageRows = new QWidget(ImagePanel);
    imageRows->setObjectName(QStringLiteral("ImageRows"));
    auto *imageLayout = new QFormLayout(imageRows);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->setVerticalSpacing(3);
    auto *fileRow = new QHBoxLayout;
    ImageFileEd = new QLineEdit(imageRows);
    ImageFileEd->setObjectName(QStringLiteral("ImageFileEd"));
    ImageBrowseBtn = new QPushButton(QStringLiteral("..."), imageRows);
    ImageBrowseBtn->setObjectName(QStringLiteral("ImageBrowseBtn"));
    fileRow->addWidget(ImageFileEd);
    fileRow->addWidget(ImageBrowseBtn);
    imageLayout->addRow(fileRow);
    DisplayImageCb = new QCheckBox(QStringLiteral("Display Image"), imageRows);
    DisplayImageCb->setObjectName(QStringLiteral("DisplayImageCb"));
    imageLayout->addRow(DisplayImageCb);
    HOffsetEd = imageSpin(QStringLiteral("HOffsetEd"), 0, imageRows);
    VOffsetEd = imageSpin(QStringLiteral("VOffsetEd"), 0, imageRows);
    // Offsets of zero with sizes of the full extent make the tracing image cover the whole area at
    // first.
    HSizeEd = imageSpin(QStringLiteral("HSizeEd"), PatternDesignExtent, imageRows);
    VSizeEd = imageSpin(QStringLiteral("VSizeEd"), PatternDesignExtent, imageRows);
    imageLayout->addRow(QStringLiteral("Horizontal Offset:"), HOffsetEd);
    imageLayout->addRow(QStringLiteral("Vertical Offset:"), VOffsetEd);
    imageLayout->addRow(QStringLiteral("Horizontal Size:"), HSizeEd);
    imageLayout->addRow(QStringLiteral("Vertical Size:"), VSizeEd);
    // The brightness caption has a row of its own, above its track bar.
    auto *brightnessRow = new QWidget(imageRows);
    brightnessRow->setObjectName(QStringLiteral("BrightnessRow"));
    auto *brightnessLayout = new QVBoxLayout(brightnessRow);
    brightnessLayout->setContentsMargins(0, 0, 0, 0);
    brightnessLayout->setSpacing(0);
    BrightnessLbl = new QLabel(QStringLiteral("Brightness (Dark to Light):"), brightnessRow);
    BrightnessLbl->setObjectName(QStringLiteral("BrightnessLbl"));
    BrightnessTb = new QSlider(Qt::Horizontal, brightnessRow);
    BrightnessTb->setObjectName(QStringLiteral("BrightnessTb"));
    BrightnessTb->setRange(0, 100);
    brightnessLayout->addWidget(BrightnessLbl);
    brightnessLayout->addWidget(BrightnessTb);
    imageLayout->addRow(brightnessRow);
    // With no layout on the panel, the rows' width would not count in the side panel's size; it is
    // passed on by hand.
    ImagePanel->setMinimumWidth(imageRows->minimumSizeHint().width());
    return ImagePanel;
}

void TDesignerFrm::buildPopupMenu()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    DeleteItem = PopupMenu->addAction(QStringLiteral("Delete"), this, [this] { DeleteClick(); });
    DeleteItem->setObjectName(QStringLiteral("DeleteItem"));
    DeleteItem->setShortcut(QKeySequence::Delete);
    PopupMenu->addSeparator();
    SendToBackItem = PopupMenu->addAction(QStringLiteral("Send To Back"), this, [this] { SendToBackClick(); });
    SendToBackItem->setObjectName(QStringLiteral("SendToBackItem"));
    OptionsItem = PopupMenu->addAction(QStringLiteral("Options"), this, [this] { OptionsClick(); });
    OptionsItem->setObjectName(QStringLiteral("OptionsItem"));
}

void TDesignerFrm::connectControls()
{
    // idClicked comes from a user's click only, so SetDrawMode can check a button itself without
    // being called again.
    connect(ToolButtons, &QButtonGroup::idClicked, this, [this](int id) { SetDrawMode(TDrawMode(id)); });
    connect(CutBtn, &QToolButton::clicked, this, [this] { CutClick(); });
    connect(CopyBtn, &QToolButton::clicked, this, [this] { CopyClick(); });
    connect(PasteBtn, &QToolButton::clicked, this, [this] { PasteClick(); });
    connect(ClearBtn, &QToolButton::clicked, this, [this] { ClearAllClick(); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportClick(); });
    // Dragging the splitter changes the preview's room, so its label is refitted as well as
    // redrawn.
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { UpdatePreview(true); });
    connect(SizeEd, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (v > 0)
            UpdatePreview();
    });
    connect(BackgroundImageBtn, &QToolButton::toggled, this, [this] { imagePanelToggled(); });
    // Runs on each edit of the path, typed or set by the browse button, so half-typed names reach
    // LoadTracingImage and must be harmless there.
    connect(ImageFileEd, &QLineEdit::textChanged, this, [this](const QString &f) { LoadTracingImage(f); });
    connect(ImageBrowseBtn, &QPushButton::clicked, this, [this] {
        TFileDialogRequest request;
        request.Title = QStringLiteral("Select Image");
        request.Filter = kImageFilter;
        request.InitialFolder = GetProjectFolder();
        const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
        // Setting the text is enough to load the picture, through textChanged. A cancelled dialog
        // leaves the path and the image as they were.
        if (answer.Accepted)
            ImageFileEd->setText(answer.Path);
    });
    for (QSpinBox *spin : {HOffsetEd, VOffsetEd, HSizeEd, VSizeEd})
        connect(spin, &QSpinBox::valueChanged, this, [this] { repaintArea(); });
    connect(DisplayImageCb, &QCheckBox::toggled, this, [this] { repaintArea(); });
    connect(BrightnessTb, &QSlider::valueChanged, this, [this] { repaintArea(); });
    // Copies made in other programs count too: Paste is enabled or disabled whenever the clipboard
    // changes.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { updateActions(); });
}

TDesignerFrm::~TDesignerFrm()
{
    // The selection points at graphics that Pat owns, so it is emptied while they still exist.
    Select.ClearAll();
    fPending.reset();
}

void TDesignerFrm::Copy(const TPatternLst &src, TPatternLst &dst)
{
    TXmlDocument doc;
    TXmlNode root = doc.append_child("COPY");
    TXmlNode node = root.append_child("PATTERN");
    // The copy goes through XML, by the same Save and Load that the clipboard uses, so it carries
    // what those two carry. Saving comes before dst is cleared, so even a pattern copied onto
    // itself would keep its graphics.
    const_cast<TPatternLst &>(src).Save(node);
    dst.Clear();
    dst.Load(node);
    dst.GetSize();
}

void TDesignerFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // patindex is read at this moment, so it has to be set before the window is shown.
    setWindowTitle(QStringLiteral("Pattern Index %1").arg(patindex));
    imagePanelToggled();
    // The window opens with the design area at its own size and its height fitted
    // to the square (no lower than the tools beside it need).
    layout()->activate();
    // How far the panel is from the wanted square; the window changes by the same amounts. A panel
    // of 430 by 520 gives +20 and -70, so the window becomes 20 wider and 70 lower. The layout was
    // activated just before so that these sizes are current.
    const QSize change(kDesignSide - DesignPanel->width(), kDesignSide - DesignPanel->height());
    if (!change.isNull())
        resize(width() + change.width(), std::max(minimumSizeHint().height(), height() + change.height()));
    // Called directly because no resize happens when the panel already has the right size.
    placeDesignArea();
    UpdatePreview(true);
}

void TDesignerFrm::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    windowGeometryChanged();
}

void TDesignerFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    windowGeometryChanged();
}

void TDesignerFrm::windowGeometryChanged()
{
    // Moves and resizes before the window is visible are ignored; showEvent does the fitting then.
    if (!isVisible())
        return;
    UpdatePreview(true);
    // A line in progress remembers its end points in area pixels, which no longer fit once the
    // area has another size. Going back to the Select tool ends the drawing before those points
    // can be used.
    if (DrawMode != dmSelect || CurrentGraphic)
        SetDrawMode(dmSelect);
}

bool TDesignerFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Places the children that stand outside any layout. The event is only watched: it still goes
    // on to the widget through the base class.
    if (event->type() == QEvent::Resize) {
        if (watched == DesignPanel) {
            placeDesignArea();
        } else if (watched == ImagePanel) {
            if (auto *rows = ImagePanel->findChild<QWidget *>(QStringLiteral("ImageRows")))
                rows->setGeometry(0, 0, ImagePanel->width(), rows->sizeHint().height());
        } else if (watched == PreviewPanel && isVisible()) {
            UpdatePreview(true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDesignerFrm::placeDesignArea()
{
    // The largest square that fits: a panel of 600 by 450 gives 450. The side is never below 1,
    // which PaintArea needs, since its grid loops advance by a fraction of the width.
    const int side = std::max(1, std::min(DesignPanel->width(), DesignPanel->height()));
    if (DesignArea->size() != QSize(side, side)) {
        DesignArea->setGeometry(0, 0, side, side);
        repaintArea();
    }
}

void TDesignerFrm::done(int result)
{
    // Whatever closes the window, a line or polygon in progress is ended first, so
    // the pattern handed back never holds one with fewer than two vertices.
    EndDrawing();
    QDialog::done(result);
}

void TDesignerFrm::imagePanelToggled()
{
    // Expanded the panel shows every image setting (taller than its 180 pixels
    // where the style's rows need it); folded it keeps its first row.
    const QWidget *rows = ImagePanel->findChild<QWidget *>(QStringLiteral("ImageRows"));
    // Changing the fixed height resizes the panel, and the event filter then lays out the rows.
    // With rows that need 230 pixels the open panel is 230 high, not 180; with a caption 16 pixels
    // high the folded one is 24.
    if (BackgroundImageBtn->isChecked()) {
        ImagePanel->setFixedHeight(std::max(kImagePanelHeight, rows->sizeHint().height()));
    } else {
        // The caption is the first thing of its row.
        ImagePanel->setFixedHeight(BrightnessLbl->sizeHint().height() + kFoldedMargin);
    }
}

// Gives the pattern point for a pixel position. When snapping, it also moves the caller's screen
// point to the pixel of the grid point, so the rubber band and the remembered end points lie where
// the vertex really goes.
QPoint TDesignerFrm::toPattern(QPoint &screen, bool snap) const
{
    const int W = DesignArea->width();
    const int H = DesignArea->height();
    QPoint p = DesignPointToPattern(screen, W, H);
    if (snap) {
        p = SnapToGrid(p);
        screen = PatternPointToDesign(p, W, H);
    }
    return p;
}

// Only schedules a paint, so several calls in one action cost a single redraw.
void TDesignerFrm::repaintArea() { DesignArea->update(); }

void TDesignerFrm::updateActions()
{
    // Nothing reports changes in the selection, so each method that alters it has to call this
    // afterwards.
    const bool selected = Select.Count() > 0;
    CutBtn->setEnabled(selected);
    CopyBtn->setEnabled(selected);
    PasteBtn->setEnabled(ClipboardHasFormat(PatternClipboardFormat));
}

void TDesignerFrm::clearCurrent()
{
    // CurrentGraphic may point into fPending, so the pointer goes before the object. A graphic
    // already in Pat stays there and is merely no longer current.
    CurrentGraphic = nullptr;
    fPending.reset();
}

void TDesignerFrm::EndDrawing()
{
    // Contains rules out a circle or rectangle that is still pending and not in the pattern. A
    // plain click with the line tool shows the case: the press adds one vertex, the release at the
    // same point adds none and ends the drawing, and the line with its single vertex is removed
    // here.
    if (CurrentGraphic && Pat->Contains(CurrentGraphic) &&
        (CurrentGraphic->gType == gxLine || CurrentGraphic->gType == gxPoly) && CurrentGraphic->VCount() < 2) {
        // Done before the removal, so the selection isn't left pointing at a graphic that is gone.
        if (Select.IndexOf(CurrentGraphic) >= 0)
            Select.ClearAll();
        Pat->Remove(CurrentGraphic);
    }
    clearCurrent();
    fBandShown = false;
}

void TDesignerFrm::SetDrawMode(TDrawMode mode)
{
    // CurrentGraphic also stays set after a finished circle or rectangle; for those, EndDrawing
    // only forgets the pointer.
    if (CurrentGraphic)
        EndDrawing();
    DrawMode = mode;
    if (QAbstractButton *button = ToolButtons->button(mode))
        button->setChecked(true);
    if (mode == dmSelect) {
        EditMode = emNone;
        DesignArea->setCursor(Qt::ArrowCursor);
    } else {
        // Drawing starts with nothing selected, so cut, copy and nudging have nothing to act on
        // while a drawing tool is in use.
        Select.ClearAll();
        DesignArea->setCursor(Qt::CrossCursor);
    }
    updateActions();
    repaintArea();
}

void TDesignerFrm::AreaMouseDown(QPoint pt, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    MouseDown = true;
    // Fixed at the press and kept for the whole drag. In Select mode it starts as false, because
    // hit tests need the true position, and is settled again once the kind of edit is known.
    Snap = SnapCb->isChecked() && DrawMode != dmSelect;
    if (DrawMode == dmSelect) {
        const QPoint at = DesignPointToPattern(pt, DesignArea->width(), DesignArea->height());
        if (button == Qt::RightButton) {
            // The click is finished here, so the coming release must not start a band selection.
            // With a drawing tool the right button isn't treated apart and draws as the left one
            // does.
            MouseDown = false;
            Pat->FindSelection(TRect{at.x(), at.y(), at.x(), at.y()}, Select, true);
            updateActions();
            if (Select.Count() > 0) {
                repaintArea();
                popupAt(pt);
            }
            return;
        }
        EditMode = emNone;
        // Hit tells three cases apart: a positive result on the only selected graphic starts
        // sizing, zero or more on any selected graphic starts a move, and a negative one is a
        // miss. With several selected, a positive hit moves them all. Shift skips these tests, so
        // the drag selects by a band.
        if (!(modifiers & Qt::ShiftModifier)) {
            if (Select.Count() == 1 && Select.Items(0)->Hit(at.x(), at.y()) > 0)
                EditMode = emSize;
            else
                for (int i = 0; i < Select.Count() && EditMode == emNone; ++i)
                    if (Select.Items(i)->Hit(at.x(), at.y()) >= 0)
                        EditMode = emMove;
        }
        // Moving and sizing follow the grid, while a selection band follows the mouse exactly.
        Snap = SnapCb->isChecked() && EditMode != emNone;
        DesignArea->setCursor(EditMode == emSize ? Qt::SizeAllCursor
                              : EditMode == emMove ? Qt::PointingHandCursor
                                                   : Qt::ArrowCursor);
    }
    const QPoint p = toPattern(pt, Snap);
    // fPressPt and fPrevPt are in pattern units, fBand and fBandEnd in pixels. toPattern may have
    // moved pt onto the grid, so both pairs start from the same place.
    fPressPt = p;
    fPrevPt = p;
    fBand = QRect(pt, pt);
    fBandEnd = pt;
    // Moving or sizing shows the graphics themselves as they change, so no band is drawn for them.
    fBandShown = DrawMode != dmSelect || EditMode == emNone;

    TBaseGraphic *drawn = nullptr;
    switch (DrawMode) {
    case dmCircle:
    case dmFillCircle:
        // The shape waits outside the pattern until the release. During the drag it has no
        // vertices yet, and only the rubber band shows it.
        fPending = std::make_unique<TPatCircle>(Pat.get());
        CurrentGraphic = drawn = fPending.get();
        break;
    case dmRect:
    case dmFillRect:
        fPending = std::make_unique<TPatRect>(Pat.get());
        CurrentGraphic = drawn = fPending.get();
        break;
    case dmLine:
        // A line joins the pattern at once, with its first vertex. Later presses find it current
        // and add nothing; the release adds the next vertex.
        if (!CurrentGraphic) {
            auto line = std::make_unique<TPatLine>(Pat.get());
            line->LastDesignPt = pt;
            line->AddPoint(p);
            CurrentGraphic = line.get();
            Pat->Add(std::move(line));
        }
        drawn = CurrentGraphic;
        break;
    case dmPoly:
    case dmFillPoly:
        if (!CurrentGraphic) {
            auto poly = std::make_unique<TPatPoly>(Pat.get());
            // Both ends start at the first vertex. PaintArea compares them to tell whether the
            // polygon has got beyond it.
            poly->FirstDesignPt = pt;
            poly->LastDesignPt = pt;
            poly->AddPoint(p);
            CurrentGraphic = poly.get();
            Pat->Add(std::move(poly));
        }
        drawn = CurrentGraphic;
        break;
    case dmSelect:
        break;
    }
    if (drawn) {
        // Set again on each press, so a width changed between two drags applies to the whole line
        // or polygon, not just to its next part.
        drawn->FillStyle = isFilledTool(DrawMode) ? bsSolid : bsClear;
        drawn->LineWidth = isFilledTool(DrawMode) ? 1 : LineWidthEd->value();
    }
    repaintArea();
}

void TDesignerFrm::AreaMouseMove(QPoint pt)
{
    const QPoint shown = DesignPointToPattern(pt, DesignArea->width(), DesignArea->height());
    // Shown in hundredths of a pattern unit's hundred: 250 and 75 read "2.50, 0.75". The position
    // is the mouse's own, not the snapped one.
    CoordPnl->setText(QString::asprintf("%.2f, %.2f", shown.x() / 100.0, shown.y() / 100.0));
    if (!MouseDown) {
        if (DrawMode == dmSelect) {
            Qt::CursorShape shape = Qt::ArrowCursor;
            // The same tests as in AreaMouseDown, so the cursor tells in advance whether a press
            // will size or move.
            if (Select.Count() == 1 && Select.Items(0)->Hit(shown.x(), shown.y()) > 0)
                shape = Qt::SizeAllCursor;
            else
                for (int i = 0; i < Select.Count(); ++i)
                    if (Select.Items(i)->Hit(shown.x(), shown.y()) >= 0)
                        shape = Qt::PointingHandCursor;
            DesignArea->setCursor(shape);
        }
        return;
    }
    const QPoint p = toPattern(pt, Snap);
    if (EditMode == emMove || EditMode == emSize) {
        int dx = p.x() - fPrevPt.x();
        int dy = p.y() - fPrevPt.y();
        // The distance is rounded as well as the points, so a graphic moves by whole grid steps
        // and keeps any offset from the grid that it had.
        if (EditMode == emMove && Snap) {
            dx = SnapToGrid(dx);
            dy = SnapToGrid(dy);
        }
        if (dx != 0 || dy != 0) {
            if (EditMode == emMove)
                for (int i = 0; i < Select.Count(); ++i)
                    Select.Items(i)->Move(dx, dy);
            else if (Select.Count() == 1)
                Select.Items(0)->Resize(dx, dy, Snap);
        }
        // Each event applies only the distance since the last one: x going 100, 150, 175 moves by
        // 50, then 25. Without this line the first 50 would be added again.
        fPrevPt = p;
    }
    fBandEnd = pt;
    repaintArea();
}

void TDesignerFrm::AreaMouseUp(QPoint pt, Qt::KeyboardModifiers modifiers)
{
    // No press was recorded, as after a right click in Select mode, so there is nothing to
    // complete.
    if (!MouseDown)
        return;
    MouseDown = false;
    // The last point is converted while Snap still has the value from the press; clearing it first
    // would put the final vertex off the grid.
    const QPoint p = toPattern(pt, Snap);
    Snap = false;
    fBandShown = false;
    switch (DrawMode) {
    case dmSelect:
        if (EditMode == emNone) {
            const QPoint a = fPressPt;
            // Pattern y grows upwards, so the larger y is the top. Only the y values are sorted: a
            // drag from (300, 100) to (100, 400) gives left 300, top 400, right 100, bottom 100,
            // with x still in the order of the drag.
            Pat->FindSelection(TRect{a.x(), std::max(a.y(), p.y()), p.x(), std::min(a.y(), p.y())}, Select,
                               modifiers & Qt::ShiftModifier);
        } else if (EditMode == emSize) {
            if (Select.Count() == 1)
                if (auto *shape = dynamic_cast<TPatCircle *>(Select.Items(0)))
                    shape->AdjustVertices();
        }
        EditMode = emNone;
        break;
    case dmLine:
    case dmPoly:
    case dmFillPoly:
        // A press and release at one point ends the line or polygon; a drag adds its release
        // point. Snapping comes first, so a tiny drag that stays on one grid point also counts as
        // a click.
        if (p == fPressPt) {
            EndDrawing();
        } else if (CurrentGraphic) {
            CurrentGraphic->AddPoint(p);
            if (auto *line = dynamic_cast<TPatLine *>(CurrentGraphic))
                line->LastDesignPt = pt;
        }
        break;
    default:
        if (isShapeTool(DrawMode) && fPending) {
            const TRect r = DrawnShapeBounds(fPressPt, p);
            // The two vertices are the bottom left and top right corners, whichever way the mouse
            // was dragged.
            fPending->AddPoint(QPoint(r.Left, r.Bottom));
            fPending->AddPoint(QPoint(r.Right, r.Top));
            if (auto *shape = dynamic_cast<TPatCircle *>(fPending.get()))
                shape->AdjustVertices();
            // Taken before the move, which leaves fPending empty. The object keeps its address, so
            // the pointer stays valid once Pat owns it.
            CurrentGraphic = fPending.get();
            Pat->Add(std::move(fPending));
        }
        break;
    }
    updateActions();
    repaintArea();
    // The preview follows on release only; during a drag just the design area is redrawn.
    UpdatePreview();
    if (DrawMode == dmSelect)
        DesignArea->setCursor(Qt::ArrowCursor);
}

bool TDesignerFrm::AreaKey(int key, Qt::KeyboardModifiers modifiers)
{
    // True means the key was used, and the caller stops there. These three keys end any drawing in
    // progress, since SetDrawMode does so.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        SetDrawMode(dmSelect);
        return true;
    }
    const QPoint delta = NudgeDelta(key, modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier);
    // Keys that aren't nudges, and nudges with nothing selected, are handed back for the usual
    // handling.
    if (delta.isNull() || Select.Count() == 0)
        return false;
    for (int i = 0; i < Select.Count(); ++i)
        Select.Items(i)->Move(delta.x(), delta.y());
    repaintArea();
    UpdatePreview();
    return true;
}

void TDesignerFrm::keyPressEvent(QKeyEvent *event)
{
    // Enter and Esc choose the Select tool here; they do not close the window.
    if (AreaKey(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

void TDesignerFrm::PaintArea(QPainter &painter)
{
    const int W = DesignArea->width();
    const int H = DesignArea->height();
    TCanvas canvas(painter);
    // Painting runs from back to front: white ground, tracing image, grid dots, graphics, rubber
    // band. The image thus never hides the grid or the drawing.
    canvas.SetSolidBrush(Qt::white);
    canvas.FillRect(0, 0, W, H);
    if (DisplayImageCb->isChecked() && !Image.isNull()) {
        // Pattern units are scaled to pixels, with the vertical offset counted up from the bottom
        // edge. On an area 450 wide, an offset of half the extent puts the left edge at 225.
        const int left = MulDiv(HOffsetEd->value(), W, PatternDesignExtent);
        const int right = left + MulDiv(HSizeEd->value(), W, PatternDesignExtent);
        const int bottom = H - MulDiv(VOffsetEd->value(), H, PatternDesignExtent);
        const int top = bottom - MulDiv(VSizeEd->value(), H, PatternDesignExtent);
        // Worked out anew from the loaded image on each paint, so a move of the slider needs only
        // a repaint.
        const QImage shown = AdjustBrightness(Image, BrightnessTb->value());
        if (!shown.isNull() && right > left && bottom > top)
            painter.drawImage(QRect(left, top, right - left, bottom - top), shown);
    }
    // The grid: 2 by 2 pixel red dots every 100 units.
    canvas.SetSolidBrush(Qt::red);
    // Each dot's place is computed from its index, so rounding errors don't add up: at a width of
    // 400 the third step lies at 80, not at three times 27. The width serves for the rows too
    // because the area is square, and it must be above zero or the loops would not end.
    for (int i = 0;; ++i) {
        const int x = kDesignAreaInset + int(Round(double(i) * W / 15));
        if (x > W)
            break;
        for (int j = 0;; ++j) {
            const int y = H - kDesignAreaInset - int(Round(double(j) * W / 15));
            if (y <= 0)
                break;
            canvas.FillRect(x - 1, y - 1, x + 1, y + 1);
        }
    }
    Pat->DrawWith(TPatternInk{&canvas, Pat->Foreground, Pat->LineFactor},
                  TRect{kDesignAreaInset, 0, W, H - kDesignAreaInset}, true);
    // The rubber band, an overlay over the drawing.
    if (!fBandShown || !MouseDown)
        return;
    painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    painter.setBrush(Qt::NoBrush);
    // Sorts the corners, so a drag up or to the left gives a proper rectangle as well.
    const QRect band = QRect(fBand.topLeft(), fBandEnd).normalized();
    if (DrawMode == dmCircle || DrawMode == dmFillCircle)
        painter.drawEllipse(band);
    else if (DrawMode == dmSelect || isShapeTool(DrawMode))
        painter.drawRect(band);
    else if (auto *line = dynamic_cast<TPatLine *>(CurrentGraphic)) {
        painter.drawLine(line->LastDesignPt, fBandEnd);
        // A polygon also shows its closing side from the first vertex to the mouse. While it has
        // just one vertex both ends are the same, and one line is enough.
        if (auto *poly = dynamic_cast<TPatPoly *>(CurrentGraphic); poly && poly->FirstDesignPt != poly->LastDesignPt)
            painter.drawLine(poly->FirstDesignPt, fBandEnd);
    }
}

void TDesignerFrm::popupAt(QPoint pt)
{
    // The menu acts on a single graphic, so only the last one selected is kept. It is fetched
    // before the list is emptied and then marked as selected again.
    while (Select.Count() > 1) {
        TBaseGraphic *last = Select.Items(Select.Count() - 1);
        Select.ClearAll();
        Select.Add(last);
        last->SetSelected(true);
    }
    OptionsItem->setEnabled(Select.Count() == 1);
    // popup returns at once; the chosen item runs later from its own action.
    PopupMenu->popup(DesignArea->mapToGlobal(pt));
}

void TDesignerFrm::DeleteClick()
{
    // The current graphic may be among those about to be deleted, so it is forgotten first and no
    // later mouse event uses a dead pointer.
    if (Select.IndexOf(CurrentGraphic) >= 0)
        clearCurrent();
    if (Select.DeleteSelected() > 0) {
        // The pattern's stored size is worked out again, as the deleted graphics may have been the
        // ones that set it.
        Pat->Size = Pat->GetSize();
        repaintArea();
        UpdatePreview();
    }
    updateActions();
}

void TDesignerFrm::SendToBackClick()
{
    Select.ChangeZOrder(true);
    Select.ClearAll();
    updateActions();
    repaintArea();
}

void TDesignerFrm::OptionsClick()
{
    if (Select.Count() != 1)
        return;
    // The options open over the preview's top left corner. The callback redraws the design area
    // when it is called; the preview is rebuilt only once Options returns.
    Select.Items(0)->Options(PreviewImage->mapToGlobal(QPoint(0, 0)), [this] { repaintArea(); });
    UpdatePreview();
}

void TDesignerFrm::CopyClick()
{
    if (Select.Count() == 0)
        return;
    TXmlDocument doc;
    // PasteClick accepts only a root of this name, so the two must change together.
    TXmlNode root = doc.append_child("CLIPBOARD");
    for (int i = 0; i < Select.Count(); ++i)
        Select.Items(i)->Save(root);
    StreamToClipboard(PatternClipboardFormat, XmlWriteReadable(doc));
    // Pastes after a copy start from offsets of 100 units, the spacing of the grid dots, while
    // CutClick starts them from zero.
    Offsets = TPasteOffsets{100, 100};
    updateActions();
}

void TDesignerFrm::CutClick()
{
    if (Select.Count() == 0)
        return;
    // Copying comes first because it needs the selection that is deleted below. It also sets the
    // paste offsets for a copy, so the cut has to set its own after this call.
    CopyClick();
    if (Select.IndexOf(CurrentGraphic) >= 0)
        clearCurrent();
    Select.DeleteSelected();
    Offsets = TPasteOffsets{0, 0};
    updateActions();
    repaintArea();
    UpdatePreview();
}

void TDesignerFrm::PasteClick()
{
    const QByteArray bytes = StreamFromClipboard(PatternClipboardFormat);
    if (bytes.isEmpty())
        return;
    TXmlDocument doc;
    try {
        XmlLoadFromBytes(doc, bytes, QStringLiteral("the clipboard"));
        const TXmlNode root = XmlRoot(doc);
        if (root && XmlNameIs(root, "CLIPBOARD")) {
            // Load adds the pasted graphics behind those already there. The old count therefore
            // marks the first new one, and the loop moves and selects just the new ones.
            const int before = Pat->Count();
            Pat->Load(root);
            Select.ClearAll();
            for (int i = before; i < Pat->Count(); ++i) {
                TBaseGraphic *graphic = Pat->Items(i);
                const QPoint move = Offsets.PlaceGraphic(graphic->BoundsRect());
                graphic->Move(move.x(), move.y());
                Select.Add(graphic);
                graphic->SetSelected(true);
            }
        }
    } catch (const Exception &) {
        // What is not a pattern clipboard document pastes nothing.
    }
    Offsets.Advance();
    updateActions();
    repaintArea();
    UpdatePreview();
}

void TDesignerFrm::ClearAllClick()
{
    // The selection and the current graphic are dropped before Clear destroys what they point at.
    Select.ClearAll();
    clearCurrent();
    Pat->Clear();
    updateActions();
    repaintArea();
    UpdatePreview();
}

void TDesignerFrm::ImportClick()
{
    const int count = patterns ? patterns->Count() : 0;
    // Asks again after each wrong entry until a valid index is given or the box is cancelled.
    for (;;) {
        TInputBoxRequest request;
        request.Caption = QStringLiteral("Import Existing Symbol");
        request.Prompt = QStringLiteral("Index number for pattern to be imported (1..%1)").arg(count - 1);
        const TInputBoxAnswer answer = Messages().ShowInputBox(request);
        if (!answer.Accepted)
            return;
        bool ok = false;
        const int n = answer.Text.trimmed().toInt(&ok);
        // Index 0 can't be imported: a list of 5 patterns offers 1 to 4. Text that is no number,
        // or too large for an int, leaves ok false and is refused; blanks around the number are
        // allowed.
        if (ok && n >= 1 && n < count) {
            // Copy clears Pat, so nothing may still point into it.
            Select.ClearAll();
            clearCurrent();
            Copy(*patterns->Items(n), *Pat);
            updateActions();
            UpdatePreview();
            repaintArea();
            return;
        }
        AskUser(TMsgDlgType::mtWarning, QString(),
                QLatin1Char('"') + answer.Text + QStringLiteral("\" is not a valid pattern index."), mbOK);
    }
}

void TDesignerFrm::UpdatePreview(bool resizeImage)
{
    if (resizeImage) {
        // Takes off a margin on both sides but only one below: a panel of 236 by 228 leaves a
        // picture of 220 by 220. The result is at least one pixel each way.
        const int w = std::max(1, PreviewPanel->width() - 2 * kPreviewMargin);
        const int h = std::max(1, PreviewPanel->height() - kPreviewMargin);
        PreviewImage->setGeometry(kPreviewMargin, 0, w, h);
    }
    // The image is made afresh at the label's size, so nothing of the previous drawing stays and a
    // resize never stretches it.
    fPreview = QImage(PreviewImage->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    fPreview.fill(Qt::white);
    if (!Pat->Empty()) {
        const QPoint extent = Pat->GetSize();
        const QSize tile = PreviewTileSize(extent, SizeEd->value());
        // The loops below step by the tile's size, so a width or height of zero would keep them
        // from ever ending; such a pattern leaves the preview white.
        if (tile.width() > 0 && tile.height() > 0) {
            QPainter painter(&fPreview);
            TCanvas canvas(painter);
            const TPatternInk ink{&canvas, Pat->Foreground, Pat->LineFactor};
            for (int y = 0; y < fPreview.height(); y += tile.height())
                for (int x = 0; x < fPreview.width(); x += tile.width())
                    Pat->DrawWith(ink, TRect{x, y, tile.width(), y + tile.height()}, false);
        }
    }
    PreviewImage->setPixmap(QPixmap::fromImage(fPreview));
}

void TDesignerFrm::LoadTracingImage(const QString &fileName)
{
    // Emptied first, so a path that is blank, half typed, not a file or not readable as a picture
    // shows no image rather than the previous one.
    Image = QImage();
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        if (std::unique_ptr<TDibGraphic> graphic = LoadGraphicFromFile(fileName); graphic && !graphic->Empty())
            Image = graphic->Image;
    repaintArea();
}

} // namespace wm
