/*
 * Runs the LAS export as a five-page dialog whose state passes through one TLASExportOptions
 * record. On the first show the record is filled from presets, saved settings and the data set,
 * and SetOptions spreads it over the controls; later optionsWithoutCurves gathers it from them
 * again. The curve rows stay out of that round trip: they live in fCurves, which the curve model
 * reads in place, and are swapped into the record for the export itself. Each page change
 * recomputes the depth rows except on arrival at the last page, where Next leads to Finish.
 */
#include "exchange/las/ui/las_export_frm.h"

#include "data/data_module.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "exchange/las/ui/las_curve_model.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/font_crud.h"
#include "foundation/ui/form_helpers.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wm {

namespace {

// The check boxes of the curve grid's first column.
class TCurveCheckDelegate final : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent and so deletes it. The tick state is not kept here but
    // asked of the form at each paint.
    TCurveCheckDelegate(TLASExportFrm *form, QTableView *grid) : QStyledItemDelegate(grid), fForm(form), fGrid(grid) {}
    // The base class is not called, so neither text nor selection colour is drawn in this column.
    // The blank row of an empty list gets an unticked box, as CurveSelected answers false for a
    // row beyond the list.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->fillRect(option.rect, fGrid->palette().base());
        DrawCheckBoxCell(fForm->CurveSelected(index.row()), fGrid, *painter, option.rect);
    }

private:
    TLASExportFrm *fForm;
    QTableView *fGrid;
};

// The mnemonic and units cells of the well grid: six characters at most, a letter
// first, upper case.
class TMnemonicDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The mask covers columns 0 and 1, mnemonic and units; data and description stay free text. In
    // it ">" turns what follows to upper case, "A" demands a letter and each "n" allows a letter
    // or digit without demanding one, so "dept" becomes "DEPT". It acts on typing alone: rows put
    // in by fillHeaderGrid do not pass through it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() <= 1)
            line->setInputMask(QStringLiteral(">Annnnn;"));
        return editor;
    }
};

// With the enabled flag alone the cell looks normal but can be neither selected nor edited. This
// is what protects the depth rows of the well grid, whose text is computed.
QTableWidgetItem *fixedItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// The grid starts without rows; fillHeaderGrid sets their number. The callers pass four headings,
// in the order in which headerRows and fillHeaderGrid number the cells of a row.
QTableWidget *headerGrid(QWidget *parent, const QStringList &headings)
{
    auto *grid = new QTableWidget(0, int(headings.size()), parent);
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    return grid;
}

// The height in pixels follows the font size in points: 9 pt gives 2 * 9 + 2 = 20. It needs a font
// sized in points, and must be set again if the grid's font changes.
void setRowHeights(QTableView *grid)
{
    grid->verticalHeader()->setDefaultSectionSize(int(2 * grid->font().pointSizeF() + 2));
}

} // namespace

TLASExportFrm::TLASExportFrm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("LAS Export"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    WizardHeader = new TDnWizardHeader(this);
    WizardHeader->SetSymbol(QStringLiteral("X"));
    WizardHeader->SetCaptions({QStringLiteral("File Selection"), QStringLiteral("Depth Units"),
                               QStringLiteral("Curve Selection"), QStringLiteral("Well Information"),
                               QStringLiteral("Parameter Section")});
    WizardHeader->SetComments({QStringLiteral("Select the output LAS file and format"),
                               QStringLiteral("Enter the depth units"), QStringLiteral("Select which curves to export"),
                               QStringLiteral("Enter standard well information"),
                               QStringLiteral("Enter various parameters relating to this well")});
    layout->addWidget(WizardHeader);

    pcWizard = new QTabWidget(this);
    // The well page must be built before the parameter page, which copies the tooltips of its Open
    // and Save buttons.
    tsFile = buildFilePage();
    tsDepth = buildDepthPage();
    tsCurves = buildCurvesPage();
    tsOptions = buildWellPage();
    TabSheet1 = buildParameterPage();
    // The order of the tabs is also the page numbering: the header's captions and comments follow
    // it, Finish goes to page 1 for the depths, and a failed check names its page by this index.
    // Moving a tab means changing all of these.
    pcWizard->addTab(tsFile, QStringLiteral("Select File"));
    pcWizard->addTab(tsDepth, QStringLiteral("Depth"));
    pcWizard->addTab(tsCurves, QStringLiteral("Select Curves"));
    pcWizard->addTab(tsOptions, QStringLiteral("Well Information"));
    pcWizard->addTab(TabSheet1, QStringLiteral("Parameter Section"));
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addWidget(pcWizard);
    layout->addLayout(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnBack = new QPushButton(QStringLiteral("&Back"), this);
    btnNext = new QPushButton(QStringLiteral("&Next"), this);
    btnFinish = new QPushButton(QStringLiteral("&Finish"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnNext->setDefault(true);

    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("data_editor_export_las")); });
    connect(btnBack, &QPushButton::clicked, this, [this] { Back(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    // Finish shares the handler of Next, which on the last page runs the export instead of turning
    // the page.
    connect(btnFinish, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only now, because adding the first tab already changes the current page, and
    // UpdateCtrls uses buttons that did not exist at that point.
    connect(pcWizard, &QTabWidget::currentChanged, this, [this] { UpdateCtrls(); });
    // The house look reaches the controls made above; the header's fonts follow it.
    ApplyFormStyle(this);
    QFont captionFont = font();
    captionFont.setPointSizeF(font().pointSizeF() + 2);
    captionFont.setBold(true);
    WizardHeader->SetCaptionFont(captionFont);
    WizardHeader->SetCommentFont(font());
    // Row heights are computed from the grid's font, so they have to wait until the form style has
    // been applied.
    setRowHeights(grdCurves);
    setRowHeights(grdWellInfo);
}

TLASExportFrm::~TLASExportFrm() = default;

QWidget *TLASExportFrm::buildFilePage()
{
    // The page has no parent yet; addTab hands it to the tab widget, which then owns it with
    // everything on it.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *nameBox = new QGroupBox(QStringLiteral("LAS Filename"), page);
    auto *nameLayout = new QVBoxLayout(nameBox);
    edtLASName = new TDNFileEdit(nameBox);
    edtLASName->SetFilter(QStringLiteral("LAS Files (*.las);;All Files (*)"));
    edtLASName->SetDialogTitle(QStringLiteral("Browse"));
    edtLASName->SetDefaultExt(QStringLiteral("Las"));
    edtLASName->SetDlgStyle(TDlgStyle::dsSave);
    // The tooltip shows the whole name when the path is longer than the edit. SetOptions sets it
    // once more itself for the name it puts in.
    edtLASName->OnTextChanged = [](TDNFileEdit *sender) { sender->setToolTip(sender->Filename()); };
    nameLayout->addWidget(edtLASName);
    layout->addWidget(nameBox);

    auto *formatBox = new QGroupBox(QStringLiteral("Format"), page);
    auto *formatLayout = new QVBoxLayout(formatBox);
    // Radio buttons exclude each other among the children of one parent, so each set needs a group
    // box of its own. Line ends, depth units and resampling method would otherwise switch each
    // other off.
    rbWindows = new QRadioButton(QStringLiteral("Windows (CR + LF)"), formatBox);
    rbUnix = new QRadioButton(QStringLiteral("Unix + Mac (LF)"), formatBox);
    formatLayout->addWidget(rbWindows);
    formatLayout->addWidget(rbUnix);
    layout->addWidget(formatBox);
    layout->addStretch(1);
    return page;
}

QWidget *TLASExportFrm::buildDepthPage()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);

    auto *unitsBox = new QGroupBox(QStringLiteral("Depth Units"), page);
    auto *unitsLayout = new QGridLayout(unitsBox);
    rbFeet = new QRadioButton(QStringLiteral("&Feet (Ft)"), unitsBox);
    rbMeters = new QRadioButton(QStringLiteral("&Meters (M)"), unitsBox);
    rbOtherUnits = new QRadioButton(QStringLiteral("Other Units"), unitsBox);
    edtOtherUnits = new QLineEdit(unitsBox);
    unitsLayout->addWidget(rbFeet, 0, 0);
    unitsLayout->addWidget(rbMeters, 1, 0);
    unitsLayout->addWidget(rbOtherUnits, 2, 0);
    unitsLayout->addWidget(edtOtherUnits, 2, 1);
    layout->addWidget(unitsBox, 0, 0);

    auto *rangeBox = new QGroupBox(QStringLiteral("Start, Stop, Step"), page);
    auto *rangeLayout = new QGridLayout(rangeBox);
    edtStartDepth = new QLineEdit(rangeBox);
    edtStopDepth = new QLineEdit(rangeBox);
    edtStepDepth = new QLineEdit(rangeBox);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Starting Depth"), rangeBox), 0, 0);
    rangeLayout->addWidget(edtStartDepth, 0, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Ending Depth"), rangeBox), 1, 0);
    rangeLayout->addWidget(edtStopDepth, 1, 1);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Step (Interval) "), rangeBox), 2, 0);
    rangeLayout->addWidget(edtStepDepth, 2, 1);
    layout->addWidget(rangeBox, 0, 1);

    auto *methodBox = new QGroupBox(QStringLiteral("Resampling Method"), page);
    auto *methodLayout = new QVBoxLayout(methodBox);
    rbClosest = new QRadioButton(QStringLiteral("Closest Point"), methodBox);
    rbWeighted = new QRadioButton(QStringLiteral("Weighted Average"), methodBox);
    methodLayout->addWidget(rbClosest);
    methodLayout->addWidget(rbWeighted);
    layout->addWidget(methodBox, 1, 0);

    gbOrientation = new QGroupBox(QStringLiteral("Orientation/Survey"), page);
    auto *orientationLayout = new QVBoxLayout(gbOrientation);
    cbOrientation = new QCheckBox(QStringLiteral("Include Orientation"), gbOrientation);
    cmbOrientation = new QComboBox(gbOrientation);
    orientationLayout->addWidget(cbOrientation);
    orientationLayout->addWidget(cmbOrientation);
    layout->addWidget(gbOrientation, 1, 1);

    auto *moreBox = new QGroupBox(QStringLiteral("Additional"), page);
    auto *moreLayout = new QGridLayout(moreBox);
    cbPositiveDepth = new QCheckBox(QStringLiteral("Positive Depth"), moreBox);
    edtNull = new QLineEdit(moreBox);
    edtDepthDec = new QSpinBox(moreBox);
    // The spin box also clamps what SetOptions puts in: 12 decimals would become 9, and Options
    // would then return 9.
    edtDepthDec->setRange(0, 9);
    edtDataDec = new QSpinBox(moreBox);
    edtDataDec->setRange(0, 9);
    cbFixedColumnWidth = new QCheckBox(QStringLiteral("Use Fixed Column Widths"), moreBox);
    cbFixedColumnWidth->setToolTip(QStringLiteral(
        "Specify the number of characters per column (including the separating blank).\n"
        "Values are padded so that they are right justified."));
    edtDefColWidth = new QSpinBox(moreBox);
    edtDefColWidth->setRange(1, 999999);
    moreLayout->addWidget(cbPositiveDepth, 0, 0, 1, 2);
    moreLayout->addWidget(new QLabel(QStringLiteral("Null Value"), moreBox), 1, 0);
    moreLayout->addWidget(edtNull, 1, 1);
    moreLayout->addWidget(new QLabel(QStringLiteral("Depth Decimals"), moreBox), 2, 0);
    moreLayout->addWidget(edtDepthDec, 2, 1);
    moreLayout->addWidget(new QLabel(QStringLiteral("Data Decimals"), moreBox), 3, 0);
    moreLayout->addWidget(edtDataDec, 3, 1);
    moreLayout->addWidget(cbFixedColumnWidth, 0, 2, 1, 2);
    moreLayout->addWidget(new QLabel(QStringLiteral("Depth + Default Column Width"), moreBox), 1, 2);
    moreLayout->addWidget(edtDefColWidth, 1, 3);
    layout->addWidget(moreBox, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);

    connect(cbFixedColumnWidth, &QCheckBox::toggled, edtDefColWidth, &QWidget::setEnabled);
    return page;
}

QWidget *TLASExportFrm::buildCurvesPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    btnSelectAll = new QPushButton(QStringLiteral("&All"), page);
    btnSelectAll->setToolTip(QStringLiteral("Select All curves"));
    btnUnselectAll = new QPushButton(QStringLiteral("&None"), page);
    btnUnselectAll->setToolTip(QStringLiteral("Select none of the curves"));
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnUnselectAll);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    grdCurves = new QTableView(page);
    fCurveModel = new TLASCurveModel(grdCurves);
    // The model keeps the address of fCurves, not a copy. That vector is a member of the form and
    // is refilled in place, so the pointer stays good; there is no data set yet, hence the null.
    fCurveModel->SetRows(&fCurves, nullptr);
    grdCurves->setModel(fCurveModel);
    grdCurves->verticalHeader()->setVisible(false);
    grdCurves->horizontalHeader()->setStretchLastSection(true);
    grdCurves->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCurves->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdCurves->setItemDelegateForColumn(TLASCurveModel::colSelect, new TCurveCheckDelegate(this, grdCurves));
    // The filter catches the toggle key before the grid can use it for its own navigation or
    // editing; see eventFilter.
    grdCurves->installEventFilter(this);
    layout->addWidget(grdCurves, 1);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAllCurves(true); });
    connect(btnUnselectAll, &QPushButton::clicked, this, [this] { SelectAllCurves(false); });
    // A click anywhere in the Select cell toggles the curve, not just one on the box. The blank
    // row of an empty list can be clicked too, and ToggleCurve ignores it.
    connect(grdCurves, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == TLASCurveModel::colSelect)
            ToggleCurve(index.row());
    });
    return page;
}

QWidget *TLASExportFrm::buildWellPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    btnOpenWell = new QPushButton(QStringLiteral("&Open"), page);
    btnOpenWell->setToolTip(QStringLiteral("Import a list of mnemonics from a csv file"));
    btnSaveWell = new QPushButton(QStringLiteral("&Save"), page);
    btnSaveWell->setToolTip(QStringLiteral("Save the list of the mnemonics  to a csv file"));
    btnAddFields = new QToolButton(page);
    btnAddFields->setText(QStringLiteral("Add Fields"));
    // The button has no action of its own; a press opens the menu at once.
    btnAddFields->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnAddFields);
    miAddCanada = menu->addAction(QStringLiteral("Add Canadian fields"));
    QMenu *location = menu->addMenu(QStringLiteral("Add Location Fileds"));
    miAddLatLong = location->addAction(QStringLiteral("Add Latitude/Logitude"));
    miAddXY = location->addAction(QStringLiteral("Add XY Coordinate fields"));
    btnAddFields->setMenu(menu);
    buttons->addWidget(btnOpenWell);
    buttons->addWidget(btnSaveWell);
    buttons->addWidget(btnAddFields);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    grdWellInfo = headerGrid(page, {QStringLiteral("LAS Mnemonic"), QStringLiteral("Units"), QStringLiteral("Data"),
                                    QStringLiteral("Description")});
    // Only the well grid gets the mnemonic mask. The parameter grid keeps the standard editor, so
    // its mnemonics and units can be typed at any length.
    grdWellInfo->setItemDelegate(new TMnemonicDelegate(grdWellInfo));
    layout->addWidget(grdWellInfo, 1);
    connect(btnOpenWell, &QPushButton::clicked, this, [this] { OpenCsv(grdWellInfo); });
    connect(btnSaveWell, &QPushButton::clicked, this, [this] { SaveCsv(grdWellInfo); });
    connect(miAddCanada, &QAction::triggered, this, [this] { AddFields(TLASFieldSet::Canada); });
    connect(miAddLatLong, &QAction::triggered, this, [this] { AddFields(TLASFieldSet::LatLong); });
    connect(miAddXY, &QAction::triggered, this, [this] { AddFields(TLASFieldSet::XY); });
    return page;
}

QWidget *TLASExportFrm::buildParameterPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    cbParameters = new QCheckBox(QStringLiteral("Include Parameter Information Section"), page);
    // This is the state before the first show; SetOptions then replaces it with the value in the
    // record.
    cbParameters->setChecked(true);
    layout->addWidget(cbParameters);
    auto *buttons = new QHBoxLayout;
    btnOpenParam = new QPushButton(QStringLiteral("&Open"), page);
    btnOpenParam->setToolTip(btnOpenWell->toolTip());
    btnSaveParam = new QPushButton(QStringLiteral("&Save"), page);
    btnSaveParam->setToolTip(btnSaveWell->toolTip());
    buttons->addWidget(btnOpenParam);
    buttons->addWidget(btnSaveParam);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    grdParameters = headerGrid(page, {QStringLiteral("LAS Mnemonic"), QStringLiteral("Units"), QStringLiteral("Value"),
                                      QStringLiteral("Description")});
    layout->addWidget(grdParameters, 1);
    connect(btnOpenParam, &QPushButton::clicked, this, [this] { OpenCsv(grdParameters); });
    connect(btnSaveParam, &QPushButton::clicked, this, [this] { SaveCsv(grdParameters); });
    return page;
}

// ---- Showing --------------------------------------------------------------------------

void TLASExportFrm::showEvent(QShowEvent *event)
{
    // The controls are filled on the first show only. Filling them again when the dialog is hidden
    // and shown once more would throw away what the user has typed and ticked.
    if (!fShown)
        FormShow();
    QDialog::showEvent(event);
}

// Builds a complete record first and hands it to the controls in one go. The order matters: the
// settings are read into a record that already holds the preset rows, the curves are loaded after
// the settings, and the depth rows are computed last from all of it. Filename and TheList must be
// set before the dialog is shown, as they are read here.
void TLASExportFrm::FormShow()
{
    fShown = true;
    pcWizard->setCurrentIndex(0);
    TLASExportOptions options;
    options.WellInfo = PresetWellRows();
    options.Parameters.resize(LASSpareRows);
    // The proposed name comes from the data set's own file: "/wells/a1.dat" gives the base
    // "a1.dat" and the folder "/wells", and the extension is dealt with below. An unsaved data set
    // is proposed as "untitled" in the project folder.
    const QString base = Filename.isEmpty() ? QStringLiteral("untitled") : QFileInfo(Filename).fileName();
    const QString folder = Filename.isEmpty() ? (DNA ? DNA->ProjectFolder : QString()) : QFileInfo(Filename).path();
    options.FileName = ChangeFileExtKeepingSpelling(QDir(folder).filePath(base), QStringLiteral(".Las"));
    if (DNA && DNA->WrINI)
        ReadLASSettings(options, *DNA->WrINI);
    if (TheList)
        LoadCurves(options, *TheList);
    UpdateWellDepths(options);
    edtLASName->SetInitialDir(folder);
    // The record is moved, so it must not be read after this line; its curve rows now belong to
    // fCurves.
    SetOptions(std::move(options));

    const QFontMetrics metrics(grdCurves->font());
    const int first = metrics.horizontalAdvance(QStringLiteral("Select")) * 7 / 5;
    // The five columns after Select share the remaining width but never get less than 1.4 times
    // their longest heading. With a viewport of 740, "Select" 40 wide and that heading 110 wide,
    // first is 56, the share (740 - 56) / 5 = 136 and the minimum 154, so rest is 154 and Units
    // gets 51.
    const int rest = std::max((grdCurves->viewport()->width() - first) / 5,
                              metrics.horizontalAdvance(QStringLiteral("Fixed Column Width")) * 7 / 5);
    grdCurves->setColumnWidth(0, first);
    for (int c = 1; c < TLASCurveModel::colCount; ++c)
        grdCurves->setColumnWidth(c, c == TLASCurveModel::colUnits ? rest / 3 : rest);
    AutoSizeStringGrid(grdWellInfo);
    // Both header grids have the same four columns, so the parameter grid takes over the widths
    // just fitted to the well rows and the two pages line up.
    for (int c = 0; c < grdParameters->columnCount(); ++c)
        grdParameters->setColumnWidth(c, grdWellInfo->columnWidth(c));
    // Row 4 exists only from five rows on. Column 2 holds the data, the cell a user is most likely
    // to fill in.
    if (grdWellInfo->rowCount() > 4)
        grdWellInfo->setCurrentCell(4, 2);
    // Called directly because setCurrentIndex(0) above sends no signal when page 0 is already the
    // current one.
    UpdateCtrls();
    grdCurves->setCurrentIndex(fCurveModel->index(0, TLASCurveModel::colUnits));
}

// Runs at each page change and brings header, buttons and computed depths in line with the current
// page. Next and Finish take turns, so one of them is visible and is the default button for Enter.
void TLASExportFrm::UpdateCtrls()
{
    const int page = pcWizard->currentIndex();
    WizardHeader->SetPageNo(page);
    const bool last = page == pcWizard->count() - 1;
    btnFinish->setVisible(last);
    btnNext->setVisible(!last);
    (last ? btnFinish : btnNext)->setDefault(true);
    if (!last) {
        // The record is built without the curve rows, which keeps a page change cheap with very
        // many curves. UpdateWellDepths therefore has to manage with the depth texts and the data
        // set here. The whole well grid is rebuilt from the rows just read out of it, so cells the
        // user typed come back with it.
        TLASExportOptions options = optionsWithoutCurves();
        UpdateWellDepths(options);
        fillHeaderGrid(grdWellInfo, options.WellInfo, LASDepthRows);
        // The step is part of what UpdateWellDepths may settle, so its edit is refreshed from the
        // record along with the grid.
        edtStepDepth->setText(options.StepText);
    }
    btnBack->setEnabled(page > 0);
}

void TLASExportFrm::Next()
{
    const int page = pcWizard->currentIndex();
    // Changing the tab is enough: the currentChanged signal runs UpdateCtrls, just as when the
    // user clicks a tab.
    if (page < pcWizard->count() - 1)
        pcWizard->setCurrentIndex(page + 1);
    else
        Finish();
}

void TLASExportFrm::Back()
{
    if (pcWizard->currentIndex() > 0)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() - 1);
}

// ---- Controls and record --------------------------------------------------------------

TLASExportOptions TLASExportFrm::Options() const
{
    TLASExportOptions options = optionsWithoutCurves();
    // This copies every curve row, so it suits a caller that wants a record of its own. Finish
    // avoids the copy by lending the rows.
    options.Curves = fCurves;
    return options;
}

// Reads the controls back into a record and leaves Curves empty, for callers that do not need the
// rows or supply them in another way. A new option needs a line both here and in SetOptions, or it
// is lost between the two.
TLASExportOptions TLASExportFrm::optionsWithoutCurves() const
{
    TLASExportOptions options;
    options.FileName = edtLASName->Filename();
    options.Windows = rbWindows->isChecked();
    // Other is whatever remains when neither Feet nor Meters is checked, so it also covers the
    // case that no button is checked yet.
    options.DepthUnits = rbFeet->isChecked()     ? TLASDepthUnits::Feet
                         : rbMeters->isChecked() ? TLASDepthUnits::Meters
                                                 : TLASDepthUnits::Other;
    options.OtherUnits = edtOtherUnits->text();
    options.StartText = edtStartDepth->text();
    options.StopText = edtStopDepth->text();
    options.StepText = edtStepDepth->text();
    options.ClosestPt = rbClosest->isChecked();
    options.IncludeOrientation = cbOrientation->isChecked();
    options.OrientationEnabled = gbOrientation->isEnabled();
    // The form keeps no list of the orientation tables; the combo box is their only store, so they
    // are collected from it.
    for (int i = 0; i < cmbOrientation->count(); ++i)
        options.OrientationTables << cmbOrientation->itemText(i);
    options.OrientationTable = cmbOrientation->currentText();
    options.PositiveDepth = cbPositiveDepth->isChecked();
    options.NullText = edtNull->text();
    options.DepthDec = edtDepthDec->value();
    options.DataDec = edtDataDec->value();
    options.FixedColumnWidth = cbFixedColumnWidth->isChecked();
    options.ColumnWidth = edtDefColWidth->value();
    // No control shows the data set the curves were proposed from. It is carried in fSource so
    // that the record stays complete.
    options.Source = fSource;
    options.WellInfo = headerRows(grdWellInfo);
    options.IncludeParameters = cbParameters->isChecked();
    options.Parameters = headerRows(grdParameters);
    return options;
}

// Takes the record by value so that a caller can move it in and the curve rows change hands
// without being copied. The reverse is optionsWithoutCurves, plus fCurves for the rows.
void TLASExportFrm::SetOptions(TLASExportOptions options)
{
    edtLASName->SetFilename(options.FileName);
    edtLASName->setToolTip(edtLASName->Filename());
    (options.Windows ? rbWindows : rbUnix)->setChecked(true);
    switch (options.DepthUnits) {
    case TLASDepthUnits::Feet: rbFeet->setChecked(true); break;
    case TLASDepthUnits::Meters: rbMeters->setChecked(true); break;
    case TLASDepthUnits::Other: rbOtherUnits->setChecked(true); break;
    }
    edtOtherUnits->setText(options.OtherUnits);
    edtStartDepth->setText(options.StartText);
    edtStopDepth->setText(options.StopText);
    edtStepDepth->setText(options.StepText);
    (options.ClosestPt ? rbClosest : rbWeighted)->setChecked(true);
    // The old names are cleared first, or a second call would append to them. The current text is
    // set after the items because the list is not editable: a name it does not contain changes
    // nothing.
    cmbOrientation->clear();
    cmbOrientation->addItems(options.OrientationTables);
    cmbOrientation->setCurrentText(options.OrientationTable);
    cbOrientation->setChecked(options.IncludeOrientation);
    EnableGroupBox(gbOrientation, options.OrientationEnabled);
    cbPositiveDepth->setChecked(options.PositiveDepth);
    edtNull->setText(options.NullText);
    edtDepthDec->setValue(options.DepthDec);
    edtDataDec->setValue(options.DataDec);
    cbFixedColumnWidth->setChecked(options.FixedColumnWidth);
    edtDefColWidth->setValue(options.ColumnWidth);
    // Set directly because setChecked sends toggled only when the state changes. A box that was
    // unchecked and stays so would leave the width edit enabled, as it was built.
    edtDefColWidth->setEnabled(options.FixedColumnWidth);
    fCurves = std::move(options.Curves);
    fSource = options.Source;
    // The vector is the same object as before, but its rows are new, so the model has to reset and
    // rebuild its texts for the new data set.
    fCurveModel->SetRows(&fCurves, fSource);
    fillHeaderGrid(grdWellInfo, options.WellInfo, LASDepthRows);
    cbParameters->setChecked(options.IncludeParameters);
    fillHeaderGrid(grdParameters, options.Parameters, 0);
}

// Makes the grid match the rows exactly: surplus rows go and each cell gets a new item, the old
// one being deleted by the grid. The first fixedRows rows become read-only; the well grid passes
// LASDepthRows, the parameter grid 0.
void TLASExportFrm::fillHeaderGrid(QTableWidget *grid, const std::vector<TLASHeaderRow> &rows, int fixedRows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TLASHeaderRow &row = rows[size_t(r)];
        const QString cells[] = {row.Mnemonic, row.Units, row.Data, row.Description};
        for (int c = 0; c < 4; ++c)
            grid->setItem(r, c, r < fixedRows ? fixedItem(cells[c]) : new QTableWidgetItem(cells[c]));
    }
}

// Returns one entry for each grid row, blank ones included, so positions match the grid and the
// depth rows stay in front. A cell without an item reads as empty text.
std::vector<TLASHeaderRow> TLASExportFrm::headerRows(const QTableWidget *grid) const
{
    std::vector<TLASHeaderRow> rows(size_t(grid->rowCount()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const auto cell = [&](int column) {
            const QTableWidgetItem *item = grid->item(r, column);
            return item ? item->text() : QString();
        };
        rows[size_t(r)] = {cell(0), cell(1), cell(2), cell(3)};
    }
    return rows;
}

// ---- Curves ------------------------------------------------------------------------------

bool TLASExportFrm::CurveSelected(int row) const
{
    return row >= 0 && row < int(fCurves.size()) && fCurves[size_t(row)].Enabled();
}

void TLASExportFrm::ToggleCurve(int row)
{
    // The grid shows one blank row when there are no curves, so row 0 can arrive here with an
    // empty list.
    if (row < 0 || row >= int(fCurves.size()))
        return;
    fCurves[size_t(row)].SetEnabled(!fCurves[size_t(row)].Enabled());
    fCurveModel->SelectionChanged(row, row);
}

void TLASExportFrm::SelectAllCurves(bool selected)
{
    for (TLASCurveRow &row : fCurves)
        row.SetEnabled(selected);
    // One signal for the whole column, instead of one for each curve, keeps All and None quick on
    // long lists.
    fCurveModel->SelectionChanged(0, int(fCurves.size()) - 1);
}

bool TLASExportFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdCurves && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (grdCurves->currentIndex().column() == TLASCurveModel::colSelect && IsCheckToggleKey(key)) {
            ToggleCurve(grdCurves->currentIndex().row());
            // Reporting the key as handled stops the grid from acting on it as well. Keys in other
            // columns go on to the grid, where a space may be the start of typing.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Well and parameter grids ----------------------------------------------------------

void TLASExportFrm::AddFields(TLASFieldSet set)
{
    // The rows come from the grid and not from an earlier record, so what the user has typed so
    // far is kept when fields are added.
    std::vector<TLASHeaderRow> rows = headerRows(grdWellInfo);
    AddLASFields(rows, set);
    fillHeaderGrid(grdWellInfo, rows, LASDepthRows);
}

void TLASExportFrm::OpenCsv(QTableWidget *grid)
{
    TFileDialogRequest request;
    request.Filter = QStringLiteral("LAS Mnemonic File (*.csv);;All Files (*)");
    request.DefaultExt = QStringLiteral("csv");
    request.InitialFolder = DNA ? DNA->ProjectFolder : QString();
    request.MustExist = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    // The file is read into a list of its own. If that fails, the error is shown and the grid
    // stays as it was; merging starts only after a complete read.
    std::vector<TLASHeaderRow> lines;
    QString error;
    if (!LoadMnemonicCsv(answer.Path, lines, error)) {
        ErrorBox(QString(), error);
        return;
    }
    std::vector<TLASHeaderRow> rows = headerRows(grid);
    MergeMnemonicRows(rows, lines);
    // The merged rows replace the grid's content, and the depth rows have to be marked read-only
    // again, which applies to the well grid alone.
    fillHeaderGrid(grid, rows, grid == grdWellInfo ? LASDepthRows : 0);
}

void TLASExportFrm::SaveCsv(QTableWidget *grid)
{
    TFileDialogRequest request;
    request.Filter = QStringLiteral("LAS Mnemonic File (*.csv);;All Files (*)");
    request.DefaultExt = QStringLiteral("csv");
    request.InitialFolder = DNA ? DNA->ProjectFolder : QString();
    const QString path = AskSaveFileName(request);
    // An empty path means the user cancelled the dialog, so nothing is written and nothing is
    // said.
    if (path.isEmpty())
        return;
    const TSaveResult result = SaveMnemonicCsv(path, headerRows(grid));
    if (!result.Ok)
        ErrorBox(QString(), result.Error);
}

// ---- Finish -------------------------------------------------------------------------------

void TLASExportFrm::warn(const TLASCheckResult &check)
{
    AskUser(TMsgDlgType::mtWarning, QString(), check.Message, mbOK);
    pcWizard->setCurrentIndex(check.Page);
    // The focus is set after the page has changed, when the edit is visible. Selecting the text
    // lets the user type a new depth over it.
    if (check.Check == TLASCheck::InvalidDepth) {
        edtStartDepth->setFocus();
        edtStartDepth->selectAll();
    }
}

namespace {

// The form's curve rows lent to the record of an export, and back when it ends.
class TLentRows {
public:
    // Swapping exchanges the two vectors' buffers, which takes the same short time for any number
    // of curves. The record must come with empty Curves, because its content ends up in fRows. The
    // model is only pointed at the new place and not reset, since the rows themselves are
    // unchanged.
    TLentRows(std::vector<TLASCurveRow> &rows, TLASCurveModel &model, TLASExportOptions &options)
        : fRows(rows), fModel(model), fOptions(options)
    {
        fOptions.Curves.swap(fRows);
        fModel.MoveRows(&fOptions.Curves);
    }
    // Gives the rows back on every way out of Finish, early returns and exceptions included. The
    // model is pointed back as well, or it would go on reading a record that is about to be
    // destroyed.
    ~TLentRows()
    {
        fRows.swap(fOptions.Curves);
        fModel.MoveRows(&fRows);
    }
    // A copy would swap the rows a second time when it is destroyed, so there can be just one
    // lender at a time.
    TLentRows(const TLentRows &) = delete;
    TLentRows &operator=(const TLentRows &) = delete;

private:
    std::vector<TLASCurveRow> &fRows;
    TLASCurveModel &fModel;
    TLASExportOptions &fOptions;
};

} // namespace

// Checks the record, asks about empty curves, saves the settings and writes the file. True means
// the file was written. A failed check, a "no" to the question or an error returns false with the
// wizard still open, so the user can correct and try again; a cancelled export returns false too
// but closes it.
bool TLASExportFrm::Finish()
{
    // The rows are lent, not copied: 100,000 curves are exported from where the
    // grid shows them.
    TLASExportOptions options = optionsWithoutCurves();
    // Declared after options and so destroyed before it: the rows are back in fCurves while the
    // record still exists. Until then fCurves is empty, and code called from here has to take the
    // rows from options.
    const TLentRows lent(fCurves, *fCurveModel, options);
    const TLASCheckResult check = CheckLASFinish(options);
    if (check.Check != TLASCheck::Ok) {
        warn(check);
        return false;
    }
    if (!TheList)
        return false;
    // Declared outside the block because it is read after the status job has ended.
    TSaveResult result;
    {
        // A job the user waits for: its window hears Cancel, and is gone before
        // anything is said of the export, however it ended.
        const TStatusOperation job;
        try {
            // The proposed depths come from the borehole's top and base, which a file's
            // STRT and STOP may have set far from its readings.
            if (const QString question = LASEmptyCurvesQuestion(options, *TheList, check.Start, check.Stop, check.Step);
                !question.isEmpty() && !YesNoBox(QString(), question)) {
                // Page 1 is the depth page. The user declined to export curves without readings in
                // the chosen range, so the start depth is offered for correction.
                pcWizard->setCurrentIndex(1);
                edtStartDepth->setFocus();
                edtStartDepth->selectAll();
                return false;
            }
            // The settings are stored before the export starts, so the user's choices are kept
            // even if writing the file then fails or is cancelled.
            if (DNA && DNA->WrINI) {
                WriteLASSettings(options, *DNA->WrINI);
                DNA->WrINI->UpdateFile();
            }
            result = RunLASExport(options, *TheList, StatusWindowFeedback());
        } catch (const Exception &e) {
            HideStatusWindow();
            ErrorBox(QString(), e.Message());
            return false;
        }
        HideStatusWindow();
    }
    // Tested before Ok so that a cancelled export is reported as cancelled and not as an error.
    if (result.Abandoned) {
        // The file is written whole or not at all.
        ShowCancelledMessage(QStringLiteral("The LAS export was cancelled; \"") + ExtractFileName(options.FileName)
                             + QStringLiteral("\" was not written."));
        accept();
        return false;
    }
    if (!result.Ok) {
        ErrorBox(QString(), result.Error);
        return false;
    }
    AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("LAS export complete."), mbOK);
    accept();
    return true;
}

void RunLASExportWizard(TDataEditorFrm &editor, const QString &)
{
    if (!editor.DataSet())
        return;
    TLASExportFrm form(&editor);
    // Both members are set before exec, because FormShow reads them while the dialog is first
    // being shown. The data set stays the editor's; the form only points to it.
    form.Filename = editor.GetFilename();
    form.TheList = editor.DataSet();
    form.exec();
}

} // namespace wm
