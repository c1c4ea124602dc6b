/*
 * Lets the user choose a fill pattern with its density, colours and line width, and manage the
 * pattern library behind it. SelectPattern and ShowPatternTable check that the shared library can
 * be had, then go through the runner slot, whose Qt runner opens the form. The grid reports clicks
 * and hovering through callbacks; the form keeps the selected number and redraws the preview.
 * Editing, opening and importing change the shared library itself, at once and regardless of how
 * the dialog is closed. Only the chosen fill waits for OK.
 */
#include "resources/ui/pat_picker_form.h"

#include "foundation/dn_help.h"
#include "foundation/dn_math.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/ui/dialog_runner.h"
#include "foundation/ui/form_helpers.h"
#include "platform/canvas.h"
#include "resources/pattern_file.h"
#include "resources/pattern_list.h"
#include "resources/ui/designer_form.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/import_patterns_form.h"
#include "resources/ui/pat_index_form.h"
#include "resources/ui/pattern_swatch.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

const QString kPatternFilter = QStringLiteral("Pattern File (*.DnPat);;All Files (*)");
constexpr QSize kPreviewSize(120, 120);

void warn(const QString &text) { AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK); }

// A file dialog of the file commands: no file name, starting in the folder of
// the configured pattern library.
TFileDialogAnswer askForFile(const QString &title, const QString &filter, const QString &defaultExt, bool save)
{
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = filter;
    request.DefaultExt = defaultExt;
    // The folder comes from the configured library name, so it follows the last SetPatternTable.
    request.InitialFolder = QFileInfo(GetPatternFileName()).absolutePath();
    request.SaveDialog = save;
    // Only a save can overwrite something, so only a save asks about it.
    request.OverwritePrompt = save;
    return Messages().ShowFileDialog(request);
}

QGroupBox *group(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

using TPickerSlot = TRunnerSlot<IPatternPickerRunner, TQtPatternPicker>;

} // namespace

// Each cell takes its width plus one pixel for the grid line. With cells of 49, a grid of 500
// gives 500 / 50 = 10 columns; a form narrower than 10 * 49 + 10 = 500 drops one, giving 9. The
// result is at least 1, which Layout relies on because it divides by it.
int PickerGridColumns(int gridWidth, int formWidth, int cellWidth)
{
    int columns = gridWidth / (cellWidth + 1);
    if (formWidth < columns * cellWidth + 10)
        --columns;
    return std::max(1, columns);
}

// ---- TPatternGrid ------------------------------------------------------------------

TPatternGrid::TPatternGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Grid"));
    // Columns are fitted to the width, so there is nothing to scroll sideways. The vertical bar
    // stays on permanently, so its appearance cannot change the viewport width and with it the
    // column count.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    // The scroll bar counts rows, not pixels; painting and hit testing both read its value as the
    // first visible row.
    verticalScrollBar()->setSingleStep(1);
}

// Must run again whenever the size or the number of patterns changes, since columns, rows and
// scroll range all derive from them.
void TPatternGrid::Layout(int formWidth, int patternCount)
{
    fCount = std::max(0, patternCount);
    fColumns = PickerGridColumns(viewport()->width(), formWidth, kCellSize);
    // Rounds up, so a partly filled last row counts: 23 patterns in 10 columns give (23 + 9) / 10
    // = 3 rows.
    fRows = (fCount + fColumns - 1) / fColumns;
    const int visible = std::max(1, VisibleRows());
    // The last scroll position still fills the view: 30 rows with 6 visible scroll from 0 to 24.
    // When all rows fit, the range is 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, fRows - visible));
    verticalScrollBar()->setPageStep(visible);
    viewport()->update();
}

// Whole rows only; a row cut off at the bottom is not counted, so this can be 0 in a very low
// window.
int TPatternGrid::VisibleRows() const { return viewport()->height() / (kCellSize + 1); }

void TPatternGrid::ScrollToRow(int row) { verticalScrollBar()->setValue(row); }

void TPatternGrid::SetSelected(int number)
{
    fSelected = number;
    viewport()->update();
}

// Gives the pattern number under a viewport point, or -1 outside the columns or past the last
// pattern. With cells of 49, 10 columns and the view scrolled to row 3, the point (120, 60) is
// column 2 and row 1 + 3 = 4, hence pattern 42.
int TPatternGrid::PatternAt(QPoint p) const
{
    // Tested before dividing, because integer division rounds towards zero and would put x = -1
    // into column 0. Such points arrive when the mouse is dragged out of the viewport.
    if (p.x() < 0 || p.y() < 0)
        return -1;
    const int c = p.x() / (kCellSize + 1);
    const int r = p.y() / (kCellSize + 1) + verticalScrollBar()->value();
    if (c >= fColumns)
        return -1;
    const int n = r * fColumns + c;
    return n < fCount ? n : -1;
}

void TPatternGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    const int first = verticalScrollBar()->value();
    const int step = kCellSize + 1;
    const QSize cell(kCellSize, kCellSize);
    TPatternList *patterns = nullptr;
    // An exception must not leave a Qt event handler, so a library that cannot be had leaves just
    // the blank background.
    try {
        patterns = &GetSystemPatternList();
    } catch (const Exception &) {
        return;
    }
    // The loop goes on while a row's top edge is inside the viewport, so a partly visible last row
    // is drawn too.
    for (int r = first; r < fRows && (r - first) * step < viewport()->height(); ++r)
        for (int c = 0; c < fColumns; ++c) {
            const int n = r * fColumns + c;
            if (n >= fCount)
                break;
            // Every swatch uses the same density of 3, black on white and thickness 1, so the grid
            // does not change with the settings column.
            QImage pict = PatternSwatch(MakePatternRec(n, 3.0, 0xFFFFFF, 0x000000, 1), cell, true, false, patterns);
            // The selection mark is painted into the swatch image. Its painter lives only in this
            // block, so painting on the image has ended before the image is drawn to the viewport.
            if (n == fSelected) {
                QPainter mark(&pict);
                TCanvas canvas(mark);
                canvas.Pen.Color = Qt::red;
                canvas.SetSolidBrush(Qt::red);
                const int radius = kCellSize / 10;
                const int cx = pict.width() / 2;
                const int cy = pict.height() / 2;
                canvas.Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
            }
            painter.drawImage(c * step, (r - first) * step, pict);
        }
    // The grid lines, over the rows of the library only: below its last row the
    // grid is empty.
    const int bottom = std::min(viewport()->height(), std::max(0, fRows - first) * step);
    if (bottom <= 0)
        return;
    painter.setPen(palette().mid().color());
    // The lines sit on the spare pixel after each cell: with a step of 50 they fall at x = 49, 99
    // and so on, and cover no part of a swatch.
    for (int c = 1; c <= fColumns; ++c)
        painter.drawLine(c * step - 1, 0, c * step - 1, bottom - 1);
    for (int y = step - 1; y < bottom; y += step)
        painter.drawLine(0, y, fColumns * step - 1, y);
}

// The grid only reports the number; the mark moves when the owner answers with SetSelected.
void TPatternGrid::mousePressEvent(QMouseEvent *event)
{
    const int n = PatternAt(event->position().toPoint());
    if (n >= 0 && OnSelect)
        OnSelect(n);
}

// Arrives without a pressed button because the constructor turned on mouse tracking for the
// viewport.
void TPatternGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int n = PatternAt(event->position().toPoint());
    if (n >= 0 && OnHover)
        OnHover(n);
}

void TPatternGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The pattern count stays as last laid out; only the columns, rows and scroll range are worked
    // out anew.
    Layout(window() ? window()->width() : width(), fCount);
}

// ---- TPatPickerFrm -------------------------------------------------------------------

TPatPickerFrm::TPatPickerFrm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("PatPickerFrm"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    auto *layout = new QHBoxLayout(this);

    // The settings column.
    auto *settings = new QVBoxLayout;
    DensityEd = new QDoubleSpinBox(this);
    DensityEd->setObjectName(QStringLiteral("DensityEd"));
    DensityEd->setDecimals(2);
    DensityEd->setRange(0, 100);
    DensityEd->setSingleStep(0.25);
    DensityEd->setValue(3);
    settings->addWidget(group(QStringLiteral("Density"), DensityEd, this));

    PreviewImage = new QLabel(this);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    PreviewImage->setFixedSize(kPreviewSize);
    settings->addWidget(group(QStringLiteral("Preview"), PreviewImage, this));

    auto *colors = new QWidget(this);
    auto *colorsLayout = new QGridLayout(colors);
    colorsLayout->setContentsMargins(0, 0, 0, 0);
    ForegroundColor = new TdnColorButton(colors);
    ForegroundColor->setObjectName(QStringLiteral("ForegroundColor"));
    BackgroundColor = new TdnColorButton(colors);
    BackgroundColor->setObjectName(QStringLiteral("BackgroundColor"));
    ForegroundColor->SetColor(0x000000);
    BackgroundColor->SetColor(0xFFFFFF);
    colorsLayout->addWidget(new QLabel(QStringLiteral("Fore:"), colors), 0, 0);
    colorsLayout->addWidget(ForegroundColor, 0, 1);
    colorsLayout->addWidget(new QLabel(QStringLiteral("Back:"), colors), 1, 0);
    colorsLayout->addWidget(BackgroundColor, 1, 1);
    settings->addWidget(group(QStringLiteral("Colors"), colors, this));

    PatternNumber = new QLabel(QStringLiteral("1"), this);
    PatternNumber->setObjectName(QStringLiteral("PatternNumber"));
    settings->addWidget(group(QStringLiteral("Pattern #"), PatternNumber, this));

    LineWidthEd = new QSpinBox(this);
    LineWidthEd->setObjectName(QStringLiteral("LineWidthEd"));
    LineWidthEd->setRange(1, 100);
    LineWidthEd->setValue(1);
    settings->addWidget(group(QStringLiteral("Line Width"), LineWidthEd, this));

    EditBtn = new QPushButton(QStringLiteral("&Edit"), this);
    EditBtn->setObjectName(QStringLiteral("EditBtn"));
    settings->addWidget(EditBtn);

    FileBtn = new QToolButton(this);
    FileBtn->setObjectName(QStringLiteral("FileBtn"));
    FileBtn->setText(QStringLiteral("File"));
    // The button has no action of its own, so a click opens the menu directly.
    FileBtn->setPopupMode(QToolButton::InstantPopup);
    FileBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FileBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FileMenu = new QMenu(FileBtn);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    QAction *open = FileMenu->addAction(QStringLiteral("&Open"), this, [this] { OpenClick(); });
    open->setObjectName(QStringLiteral("OpenItem"));
    QAction *save = FileMenu->addAction(QStringLiteral("&Save"), this, [this] { SaveClick(); });
    save->setObjectName(QStringLiteral("SaveItem"));
    QAction *saveAs = FileMenu->addAction(QStringLiteral("Save &As"), this, [this] { SaveAsClick(); });
    saveAs->setObjectName(QStringLiteral("SaveAsItem"));
    FileMenu->addSeparator();
    QMenu *import = FileMenu->addMenu(QStringLiteral("&Import"));
    import->setObjectName(QStringLiteral("ImportItem"));
    QAction *selected =
        import->addAction(QStringLiteral("Selecte&d Patterns (*.DnPat,*.Pat)"), this,
                          [this] { ImportSelectedClick(); });
    selected->setObjectName(QStringLiteral("ImportSelectedItem"));
    QAction *older = import->addAction(QStringLiteral("&Older Patterns (*.Pat)"), this, [this] { ImportOlderClick(); });
    older->setObjectName(QStringLiteral("ImportOlderItem"));
    FileBtn->setMenu(FileMenu);
    settings->addWidget(FileBtn);

    IndexBtn = new QPushButton(QStringLiteral("Create &Printable Index"), this);
    IndexBtn->setObjectName(QStringLiteral("IndexBtn"));
    settings->addWidget(IndexBtn);
    settings->addStretch();
    layout->addLayout(settings);

    // The grid with the number under the mouse and the dialog's buttons.
    auto *right = new QVBoxLayout;
    Grid = new TPatternGrid(this);
    Grid->setMinimumSize(8 * (TPatternGrid::kCellSize + 1) + 20, 6 * (TPatternGrid::kCellSize + 1));
    right->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    IndexLbl = new QLabel(this);
    IndexLbl->setObjectName(QStringLiteral("IndexLbl"));
    IndexLbl->setMinimumWidth(40);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(IndexLbl);
    buttons->addStretch();
    buttons->addWidget(HelpBtn);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    // The handlers are connected after the default values are set, so building the form triggers
    // none of them.
    connect(DensityEd, &QDoubleSpinBox::valueChanged, this, [this] { settingsChanged(); });
    connect(DensityEd, &QDoubleSpinBox::editingFinished, this, [this] { densityLeft(); });
    connect(LineWidthEd, &QSpinBox::valueChanged, this, [this] { settingsChanged(); });
    ForegroundColor->OnChange = [this](TdnColorButton *) { settingsChanged(); };
    BackgroundColor->OnChange = [this](TdnColorButton *) { settingsChanged(); };
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
    connect(IndexBtn, &QPushButton::clicked, this, [this] { IndexBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("table_pattern_selectwin.htm")); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    Grid->OnSelect = [this](int n) { selectPattern(n); };
    Grid->OnHover = [this](int n) { IndexLbl->setText(QString::number(n)); };

    setWindowTitle(QStringLiteral("Select Pattern - ") + PatternTable());
    resize(720, 520);
}

TPatPickerFrm::~TPatPickerFrm() = default;

TPatternList &TPatPickerFrm::library() { return GetSystemPatternList(); }

// The configured file name is fetched on first use and kept; afterwards only SetPatternTable
// changes it.
QString TPatPickerFrm::PatternTable()
{
    if (fPatternTable.isEmpty())
        fPatternTable = GetPatternFileName();
    return fPatternTable;
}

// Also changes the configured library name, which GetPatternFileName and with it the start folder
// of the file dialogs are taken from.
void TPatPickerFrm::SetPatternTable(const QString &value)
{
    fPatternTable = value;
    SetPatternFileName(value);
    setWindowTitle(QStringLiteral("Select Pattern - ") + value);
}

// Meant to be called before the form is shown: the preview is not drawn here, showEvent does that.
// The boxes clamp to their ranges, so a thickness of 0 becomes 1 and is returned as 1 by Fill.
void TPatPickerFrm::SetFill(const Pattern_Rec &fill)
{
    Pattern_number = fill.Number;
    DensityEd->setValue(fill.Size);
    BackgroundColor->SetColor(fill.Background);
    ForegroundColor->SetColor(fill.Foreground);
    LineWidthEd->setValue(fill.Thickness);
    Grid->SetSelected(Pattern_number);
}

Pattern_Rec TPatPickerFrm::Fill() const
{
    return MakePatternRec(Pattern_number, DensityEd->value(), BackgroundColor->Color(), ForegroundColor->Color(),
                          LineWidthEd->value());
}

// The remaining button is still the OK button, so pressing Close accepts the dialog.
void TPatPickerFrm::SetCloseOnly()
{
    CancelBtn->hide();
    OkBtn->setText(QStringLiteral("Close"));
}

void TPatPickerFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitFormToDesktop(this);
    // From here on settingsChanged may draw; before this, values set by SetFill would each have
    // caused a redraw.
    Showing = true;
    // This also lays out the grid, which must happen before the column count and scroll range are
    // used below.
    DrawPreview();
    Grid->setFocus();
    // A library without patterns is said so; the literal rule of a grid too short
    // for two rows would claim it of a full library in a small window.
    if (library().NonEmptyCount() == 0) {
        ShowErrorMessage(QStringLiteral("There are no patterns in the current file."), 0);
        return;
    }
    // The selected pattern's row comes into view.
    const int row = Pattern_number / std::max(1, Grid->ColCount());
    const int page = Grid->VisibleRows() - 1;
    Grid->ScrollToRow(page > 0 ? (row / page) * page : row);
}

void TPatPickerFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    gridLayout();
}

void TPatPickerFrm::gridLayout()
{
    // A library that cannot be had counts as empty, because this runs inside resize events, which
    // must not throw.
    int count = 0;
    try {
        count = library().Count();
    } catch (const Exception &) {
    }
    Grid->Layout(width(), count);
}

void TPatPickerFrm::selectPattern(int number)
{
    // A second click on the selected pattern costs no redraw.
    if (number == Pattern_number)
        return;
    Pattern_number = number;
    Grid->SetSelected(number);
    DrawPreview();
}

void TPatPickerFrm::settingsChanged()
{
    // While a density is being typed the box can pass through 0, as on the way to 0.5; the preview
    // keeps its last picture until the value is above 0.
    if (Showing && DensityEd->value() > 0)
        DrawPreview();
}

// Runs when editing ends, so a density left at 0 becomes 0.01. Setting it sends valueChanged,
// which then redraws the preview.
void TPatPickerFrm::densityLeft()
{
    if (DensityEd->value() < 0.01)
        DensityEd->setValue(0.01);
}

void TPatPickerFrm::DrawPreview()
{
    PatternNumber->setText(QString::number(Pattern_number));
    Pattern_Rec fill = Fill();
    // Pattern 0 is a plain background fill, so the preview drops its line thickness. This changes
    // only the local copy; Fill still returns the value of the box.
    if (Pattern_number == 0)
        fill.Thickness = 0;
    PreviewImage->setPixmap(QPixmap::fromImage(PatternSwatch(fill, PreviewImage->size(), true, true)));
    // Opening, importing and editing can change the number of patterns and all end in this method,
    // so the grid is laid out here again.
    gridLayout();
}

void TPatPickerFrm::EditBtnClick()
{
    if (Pattern_number == 0) {
        warn(QStringLiteral("Pattern #0 cannot be edited.\rIt is reserved for filling regions without plotting a "
                            "pattern (just the background color).\rNote: A white background color will be "
                            "interpreted as transparent."));
        return;
    }
    TPatternList &patterns = library();
    // The list is padded up to the chosen number first, because the entry is dereferenced below.
    patterns.PadPatterns(Pattern_number);
    TDesignerFrm designer(this);
    designer.patterns = &patterns;
    designer.patindex = Pattern_number;
    // The designer works on a copy, so cancelling leaves the library's entry as it was. Copy takes
    // the source first and the target second.
    TDesignerFrm::Copy(*patterns.Items(Pattern_number), *designer.Pat);
    if (designer.exec() != QDialog::Accepted)
        return;
    TDesignerFrm::Copy(*designer.Pat, *patterns.Items(Pattern_number));
    // The edit is already in the shared library at this point; if saving fails or is cancelled, it
    // stays there in memory.
    saveToOwnFile();
    DrawPreview();
    Grid->viewport()->update();
}

// Returns true only when the library was written, be it to its own file or to one picked in the
// save dialog.
bool TPatPickerFrm::saveToOwnFile()
{
    TPatternList &patterns = library();
    // A library imported from an old file has no file of its own yet.
    if (patterns.Filename.isEmpty())
        return SaveAsClick();
    try {
        patterns.SaveToFile(patterns.Filename);
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
        return false;
    }
    return true;
}

// Reports failure by throwing, which the caller must catch. The table name changes only after a
// successful load, so a missing or unreadable file leaves the configured name alone.
void TPatPickerFrm::openPatternFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("Pattern file [%1] is does not exist.").arg(fileName));
    library().LoadFromFile(fileName, true);
    SetPatternTable(fileName);
    DrawPreview();
}

void TPatPickerFrm::OpenClick()
{
    const TFileDialogAnswer answer =
        askForFile(QStringLiteral("Open a Pattern File"), kPatternFilter, QStringLiteral("DnPat"), false);
    if (!answer.Accepted)
        return;
    try {
        openPatternFile(answer.Path);
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
    }
    // Repaints after a failure too, so the grid shows whatever the library now holds.
    Grid->viewport()->update();
}

void TPatPickerFrm::SaveClick()
{
    TPatternList &patterns = library();
    // Only a .DnPat file is saved in place, in any letter case. A library named old.pat, or one
    // without a name, has a different or empty suffix and goes to Save As.
    if (QFileInfo(patterns.Filename).suffix().compare(QStringLiteral("DnPat"), Qt::CaseInsensitive) != 0) {
        SaveAsClick();
        return;
    }
    saveToOwnFile();
}

bool TPatPickerFrm::SaveAsClick()
{
    const TFileDialogAnswer answer =
        askForFile(QStringLiteral("Save Pattern File"), kPatternFilter, QStringLiteral("DnPat"), true);
    if (!answer.Accepted)
        return false;
    try {
        library().SaveToFile(answer.Path);
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
        return false;
    }
    // Comes after the write, so a failed save does not redirect the configured name to a file that
    // was not written.
    SetPatternTable(answer.Path);
    return true;
}

// False means Cancel, and the caller must then drop its command. No goes on without saving.
bool TPatPickerFrm::offerSaveFirst(const QString &question)
{
    const int answer = AskUser(TMsgDlgType::mtConfirmation, QString(), question, mbYesNoCancel);
    if (answer == mrCancel)
        return false;
    if (answer == mrYes)
        SaveAsClick();
    return true;
}

// Common frame of both imports: errors end in a message here instead of leaving the menu handler,
// and preview and grid are redrawn whether or not the import succeeded.
void TPatPickerFrm::runImport(const std::function<void()> &import)
{
    try {
        import();
    } catch (const EZaruroAbort &) {
        // Already reported in the error window.
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
    }
    DrawPreview();
    Grid->viewport()->update();
}

void TPatPickerFrm::ImportOlderClick()
{
    if (!offerSaveFirst(QStringLiteral("Do you wish to save the existing Patterns file first, before overwriting it?")))
        return;
    const TFileDialogAnswer chosen = askForFile(QStringLiteral("Open a Pattern File"),
                                                QStringLiteral("Pattern File (*.pat);;All Files (*)"),
                                                QStringLiteral("pat"), false);
    if (!chosen.Accepted)
        return;
    // Capturing by reference is fine because runImport calls the function before it returns.
    runImport([&] {
        // The imported library gets a file of its own at once.
        if (library().ImportPatternFile(chosen.Path))
            SaveAsClick();
    });
}

void TPatPickerFrm::ImportSelectedClick()
{
    if (!offerSaveFirst(QStringLiteral("Do you wish to first save the existing Patterns file, before importing?")))
        return;
    // Starting values for the dialog, which hands the user's choice back in the same variables.
    int from = 1, to = 100, insertAt = 1;
    QString file = GetPatternFileName();
    if (!ExecuteImportPatternsDlg(from, to, insertAt, file))
        return;
    // The range is checked before the library is touched, so a refused one changes nothing.
    const QString problem = CheckPatternRange(from, to, insertAt);
    if (!problem.isEmpty()) {
        warn(problem);
        return;
    }
    runImport([&] { ImportPatternRange(library(), from, to, insertAt, file); });
}

// The index is made from the library's file name; false selects patterns rather than symbols.
void TPatPickerFrm::IndexBtnClick() { ShowIndexSheet(library().Filename, false); }

// ---- Entries ------------------------------------------------------------------------

bool TQtPatternPicker::RunPatternPicker(Pattern_Rec &fill, bool closeOnly)
{
    TPatPickerFrm form(QApplication::activeWindow());
    form.SetFill(fill);
    if (closeOnly)
        form.SetCloseOnly();
    // The caller's fill is written only after OK, so Cancel and the window's close button leave it
    // alone.
    if (form.exec() != QDialog::Accepted)
        return false;
    fill = form.Fill();
    return true;
}

IPatternPickerRunner &PatternPickerRunner() { return TPickerSlot::Get(); }

std::shared_ptr<IPatternPickerRunner> SetPatternPickerRunner(std::shared_ptr<IPatternPickerRunner> runner)
{
    return TPickerSlot::Set(std::move(runner));
}

namespace {

// The shared library, or its error shown: false when it cannot be had.
bool sharedLibraryAvailable()
{
    try {
        // Called only to see whether it throws; the reference is not needed. Asking first means
        // the error appears in place of the picker, not inside its constructor or paint code.
        GetSystemPatternList();
        return true;
    } catch (const Exception &e) {
        ErrorBox(QString(), e.Message());
        return false;
    }
}

} // namespace

bool SelectPattern(Pattern_Rec &fill, TCanvas *canvas, int left, int top, int right, int bottom)
{
    if (!sharedLibraryAvailable())
        return false;
    // The runner gets a copy, so whatever it does to it before returning false does not reach the
    // caller.
    Pattern_Rec chosen = fill;
    if (!PatternPickerRunner().RunPatternPicker(chosen, false))
        return false;
    // The five values are taken over one by one, so anything else the record may hold keeps the
    // caller's value.
    fill.Number = chosen.Number;
    fill.Size = chosen.Size;
    fill.Thickness = chosen.Thickness;
    fill.Background = chosen.Background;
    fill.Foreground = chosen.Foreground;
    // The canvas is optional; with one, the new fill is drawn into the given rectangle right away.
    if (canvas)
        DrawPatternRect(*canvas, fill, left, top, right, bottom, false, true);
    return true;
}

// No canvas means no drawing, so the zero rectangle is never used.
bool SelectPatternRec(Pattern_Rec &fill) { return SelectPattern(fill, nullptr, 0, 0, 0, 0); }

bool ShowPatternTable(bool ShowClose)
{
    if (!sharedLibraryAvailable())
        return false;
    // The picker needs a record to work on, but here the choice is thrown away; the visit is for
    // viewing and managing the library.
    Pattern_Rec scratch;
    return PatternPickerRunner().RunPatternPicker(scratch, ShowClose);
}

} // namespace wm
