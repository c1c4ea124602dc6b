/*
 * Reads a LAS file into a TLASReader, shows its contents on wizard pages and writes what is ticked
 * into a new or an already open data set. The reader owns the parsed sections, and the well list
 * and section frames work on its variables, so they are cleared before the reader is replaced.
 * Finish checks the choices, copies the controls into the reader and runs a TLASWriter inside a
 * TDataSetChange, which is rolled back on a cancel or failure. After success the caller takes the
 * new data set or the still open change. Templates carry ticks and options from one file to
 * another by name.
 */
#include "exchange/las/ui/las_import_wizard.h"

#include "data/data_module.h"
#include "data/data_set_change.h"
#include "exchange/las/las_section_writer.h"
#include "exchange/common/ui/dn_string_grid.h"
#include "exchange/common/ui/dn_wizard_header.h"
#include "exchange/las/ui/las_curve_frame.h"
#include "foundation/data_warnings.h"
#include "foundation/dn_help.h"
#include "foundation/dn_html_convert.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/form_helpers.h"
#include "foundation/ui/paste_guard.h"
#include "foundation/zaruro.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringListModel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

// Q_INIT_RESOURCE declares an external function, so it has to be expanded outside any namespace;
// that is why this helper stands before namespace wm. The constructor calls it before it reads the
// glyph from the resources.
static void initExchangeUiResources() { Q_INIT_RESOURCE(exchange_ui); }

namespace wm {

namespace {

const QColor kWellBand(0xDD, 0xFF, 0xDD);
// The texts of the "If a curve exists" button, indexed by the option value. setCurveChoice clamps
// the index to 0..2, so a further option needs both an entry here and a wider clamp.
const char *kCurveChoices[] = {"Replace", "Append", "Rename"};

// A number as the user typed it (their locale), or in the US form.
bool numberOf(const QLineEdit *edit, double &value)
{
    // The user's locale is tried first, so where both readings are possible it wins: under a
    // German locale "1.234" is 1234, while "12.5" is no valid grouping there and falls through to
    // the US form as 12.5. Blank text fails both ways, returns false and leaves value at 0.
    const QString text = edit->text().trimmed();
    bool ok = false;
    value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok;
}

// Blank or unreadable text gives def, so each caller decides what an empty box means: 0 for a
// filter limit, 1 for a stored factor, the file's own null value for the null replacement.
double numberOr(const QLineEdit *edit, double def)
{
    double value = 0;
    return numberOf(edit, value) ? value : def;
}

// Written in the user's locale because numberOf reads that form first, so a number put in a box by
// the code comes back as the same number, up to 12 significant digits.
QString shownNumber(double value) { return QLocale().toString(value, 'g', 12); }

void warn(TMsgDlgType type, const QString &text)
{
    AskUser(type, QString(), text, mbOK);
}

// "Nothing of "<file>" was imported."
QString nothingImportedText(const QString &fileName)
{
    return QStringLiteral("Nothing of \"") + ExtractFileName(fileName) + QStringLiteral("\" was imported.");
}

} // namespace

QString LASImportCancelledText(const QString &fileName)
{
    return QStringLiteral("The import was cancelled.\r\n\r\n") + nothingImportedText(fileName);
}

// Returns an empty string when the file may be read, otherwise the text of the refusal; a file of
// exactly MaxLASFileBytes still passes. ReadFile asks before it parses, so an oversized file costs
// no memory.
QString LASFileSizeRefusal(const QString &fileName, qint64 bytes)
{
    if (bytes <= MaxLASFileBytes)
        return QString();
    const QLocale locale;
    // A megabyte is 1,000,000 bytes here, so 25,300,000 bytes show as 25.3. The four values go in
    // through a single arg call, which keeps a "%2" within a file name from being taken for a
    // placeholder.
    return QStringLiteral("\"%1\" is %2 MB. A LAS file of more than %3 MB could make a page larger than the "
                          "data editor holds (%4 cells).\r\n\r\nNothing of it was read.")
        .arg(ExtractFileName(fileName), locale.toString(double(bytes) / 1e6, 'f', 1),
             locale.toString(double(MaxLASFileBytes) / 1e6, 'f', 1), locale.toString(TBaseGridModel::MaxCells));
}

// Proposes the suffix for renamed curves: an underscore and the file name up to its first dot.
// "Smith.run2.las" gives "_Smith". A name without a dot is used whole.
QString LASCurveSuffix(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.left(dot);
    // Up to 15 characters are kept as they are; a longer name is cut to 14, so a base name of 20
    // characters gives a suffix of 15 with its underscore.
    if (name.size() > 15)
        name = name.left(14);
    return QLatin1Char('_') + name;
}

// Turns comment lines, often all in capitals, into running text: everything is joined and lowered,
// white space is collapsed, and the first letter after each full stop is raised. "HOLE DRY." and
// "NO  LOGS" become "Hole dry. No logs".
QString FormatLASComments(const QStringList &lines)
{
    QString text = lines.join(QLatin1Char(' ')).toLower();
    // Tabs and line ends become spaces before the runs of spaces are collapsed; the other way
    // round, a tab beside a space would leave two spaces behind.
    text.replace(QRegularExpression(QStringLiteral("[\\t\\r\\n]")), QStringLiteral(" "));
    text.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    bool capital = true;
    for (QChar &c : text) {
        // The flag waits for a letter, so spaces, digits or brackets after a full stop are passed
        // over and the next letter still gets its capital.
        if (capital && c.isLetter()) {
            c = c.toUpper();
            capital = false;
        } else if (c == QLatin1Char('.')) {
            capital = true;
        }
    }
    return text;
}

// ---- Building ---------------------------------------------------------------------

TLASWrImport3Dlg::TLASWrImport3Dlg(QWidget *parent) : QDialog(parent)
{
    initExchangeUiResources();
    setWindowTitle(QStringLiteral("LAS File Import Wizard"));
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);

    Header = new TDnWizardHeader(this);
    QFont captionFont = font();
    captionFont.setPointSizeF(font().pointSizeF() + 2);
    captionFont.setBold(true);
    Header->SetCaptionFont(captionFont);
    Header->SetCommentFont(font());
    Header->SetSymbol(QStringLiteral("X"));
    QImageReader glyph(QStringLiteral(":/exchange/LAS_WIZARD"), "svg");
    // The size is set before read so that the SVG is rendered at 40 by 40 rather than scaled
    // afterwards as a bitmap.
    glyph.setScaledSize(QSize(40, 40));
    Header->SetGlyph(glyph.read());
    // Captions and comments stand in the order in which the pages are added to pcWizard below. The
    // header is addressed by the stack's page index, so every later insertion or removal of a page
    // has to be made in both at the same index.
    Header->SetCaptions({QStringLiteral("File Selection"), QStringLiteral("Orientation/Survey Information"),
                         QStringLiteral("Import Options ")});
    Header->SetComments(
        {QStringLiteral("Select the LAS file to import and how the data is saved in the borehole location fields"),
         QStringLiteral("Select which two curves to use for orientation / borehole survey info"),
         QStringLiteral("Choose how the depths and values of the curves are imported")});
    layout->addWidget(Header);

    pcWizard = new QStackedWidget(this);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addWidget(pcWizard);
    layout->addLayout(body, 1);
    tsFile = buildFilePage();
    tsOrientation = buildOrientationPage();
    tsOptions = buildOptionsPage();
    tsFile->setWindowTitle(QStringLiteral("Select File"));
    tsOrientation->setWindowTitle(QStringLiteral("Orientation"));
    tsOptions->setWindowTitle(QStringLiteral("Options"));
    pcWizard->addWidget(tsFile);
    pcWizard->addWidget(tsOrientation);
    pcWizard->addWidget(tsOptions);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnTemplate = new QPushButton(QStringLiteral("Template"), this);
    auto *templateMenu = new QMenu(btnTemplate);
    templateMenu->addAction(QStringLiteral("Open Template Settings"), this, [this] { OpenTemplate(); });
    templateMenu->addAction(QStringLiteral("Save Settings to Template"), this, [this] { SaveTemplate(); });
    btnTemplate->setMenu(templateMenu);
    btnBack = new QPushButton(QStringLiteral("&Back"), this);
    btnNext = new QPushButton(QStringLiteral("&Next"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnTemplate);
    buttons->addStretch(1);
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnNext->setDefault(true);

    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("data_editor_import_las.htm")); });
    connect(btnBack, &QPushButton::clicked, this, [this] { Back(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The view comes first because it sets the grid's columns and the cp column numbers.
    // initialise has to wait for the buttons above, since it reaches updateControls through
    // setCurveChoice, and that touches btnNext, btnBack and btnTemplate.
    setView(false);
    initialise();
    showPage(0);
}

TLASWrImport3Dlg::~TLASWrImport3Dlg()
{
    // An import into the open data set leaves its change open in fChange. If nobody took it with
    // TakeOpenChange, it is committed here, so the imported data stays.
    if (fChange)
        fChange->Commit();
}

// Hands the open change to the caller, who then decides when it is committed. fChange is null
// afterwards and the destructor has nothing left to commit; after an import into a new editor, or
// without an import, the result is null.
std::unique_ptr<TDataSetChange> TLASWrImport3Dlg::TakeOpenChange() { return std::move(fChange); }

bool TLASWrImport3Dlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdHeader && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = grdHeader->currentRow();
        // The keyboard counterpart of the cellClicked handler in buildFilePage. The key is
        // consumed even on a row without a variable, so in the tick column it does not reach the
        // grid's own key handling.
        if (grdHeader->currentColumn() == 0 && IsCheckToggleKey(key)) {
            if (row >= 0 && size_t(row) < WellIdent.size() && WellIdent[size_t(row)].LVar) {
                WellIdent[size_t(row)].Include = !WellIdent[size_t(row)].Include;
                grdHeader->viewport()->update();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QWidget *TLASWrImport3Dlg::buildFilePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("LAS Filename:"), page));
    edFile = new TDNFileEdit(page);
    edFile->SetFilter(QStringLiteral("LAS Files (*.las);;All Files (*)"));
    edFile->SetDefaultExt(QStringLiteral("las"));
    fileRow->addWidget(edFile, 1);
    layout->addLayout(fileRow);

    auto *choices = new QGridLayout;
    rbNewEditor = new QRadioButton(QStringLiteral("Import into a new editor"), page);
    rbCurrentEditor = new QRadioButton(QStringLiteral("Import into current editor"), page);
    rbNewEditor->setChecked(true);
    choices->addWidget(rbNewEditor, 0, 0);
    choices->addWidget(rbCurrentEditor, 1, 0);
    auto *curveRow = new QHBoxLayout;
    curveRow->addWidget(new QLabel(QStringLiteral("If a curve exists:"), page));
    btnCurveExists = new QToolButton(page);
    btnCurveExists->setPopupMode(QToolButton::InstantPopup);
    btnCurveExists->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnCurveExists->setMinimumWidth(80);
    auto *menu = new QMenu(btnCurveExists);
    miReplace = menu->addAction(QStringLiteral("Replace the curve"), this, [this] { setCurveChoice(lroReplace); });
    miAppend = menu->addAction(QStringLiteral("Append to the curve"), this, [this] { setCurveChoice(lroAppend); });
    miRename =
        menu->addAction(QStringLiteral("Change the name with a suffix"), this, [this] { setCurveChoice(lroRename); });
    btnCurveExists->setMenu(menu);
    curveRow->addWidget(btnCurveExists);
    lblSuffix = new QLabel(QStringLiteral("Suffix:"), page);
    edSuffix = new QLineEdit(page);
    edSuffix->setToolTip(QStringLiteral("Suffix to add to the curve name"));
    curveRow->addWidget(lblSuffix);
    curveRow->addWidget(edSuffix);
    curveRow->addStretch(1);
    choices->addLayout(curveRow, 0, 1);
    lblVersion = new QLabel(page);
    lblWrap = new QLabel(page);
    auto *labels = new QHBoxLayout;
    labels->addWidget(lblVersion);
    labels->addSpacing(24);
    labels->addWidget(lblWrap);
    labels->addStretch(1);
    choices->setColumnStretch(1, 1);
    layout->addLayout(choices);
    layout->addLayout(labels);

    grdHeader = new TDnStringGrid(page);
    grdHeader->setObjectName(QStringLiteral("grdHeader"));
    grdHeader->BandColor = kWellBand;
    grdHeader->OnGetCheck = [this](int row, bool &checked) {
        if (row < 0 || size_t(row) >= WellIdent.size())
            return false;
        checked = WellIdent[size_t(row)].Include;
        return true;
    };
    // The mnemonic column (column 1 of the full view) is the file's, and a grid
    // of one row offers nothing to pick from. The compact view has no mnemonic
    // column: its column 1 is the values, which Finish copies back and so stay
    // editable.
    grdHeader->OnCanSelect = [this](int column, int) { return column != cpName && grdHeader->rowCount() > 1; };
    grdHeader->installEventFilter(this);
    connect(grdHeader, &TDnStringGrid::cellClicked, this, [this](int row, int column) {
        // WellIdent runs parallel to the grid rows. The placeholder row of an empty wizard has an
        // entry without a variable, and such a row cannot be ticked.
        if (column == 0 && row >= 0 && size_t(row) < WellIdent.size() && WellIdent[size_t(row)].LVar) {
            WellIdent[size_t(row)].Include = !WellIdent[size_t(row)].Include;
            grdHeader->viewport()->update();
        }
    });
    layout->addWidget(grdHeader, 1);

    auto *buttons = new QHBoxLayout;
    btnAll = new QPushButton(QStringLiteral("&All"), page);
    btnAll->setToolTip(QStringLiteral("Select All"));
    btnNone = new QPushButton(QStringLiteral("&None"), page);
    btnNone->setToolTip(QStringLiteral("Select none"));
    btnDetails = new QPushButton(QStringLiteral("Show Details"), page);
    btnDetails->setToolTip(QStringLiteral("Show full details from the LAS file."));
    buttons->addWidget(btnAll);
    buttons->addWidget(btnNone);
    buttons->addStretch(1);
    buttons->addWidget(btnDetails);
    layout->addLayout(buttons);

    // Works on WellIdent and not on the cells, because the ticks are drawn from there through
    // OnGetCheck; a repaint of the viewport is then enough to show them.
    auto selectAll = [this](bool include) {
        for (TLasCol &entry : WellIdent) {
            if (entry.LVar)
                entry.Include = include;
        }
        grdHeader->viewport()->update();
    };
    connect(btnAll, &QPushButton::clicked, this, [selectAll] { selectAll(true); });
    connect(btnNone, &QPushButton::clicked, this, [selectAll] { selectAll(false); });
    connect(btnDetails, &QPushButton::clicked, this, [this] { ShowDetails(); });
    // A confirmed file name is read at once, and ReadFile itself skips a name that is already
    // loaded. Plain typing goes through the textChanged connection below, which only brings the
    // buttons up to date and reads nothing.
    edFile->OnChange = [this](TDNFileEdit *) {
        ReadFile();
        updateControls();
    };
    connect(edFile->Edit, &QLineEdit::textChanged, this, [this] { updateControls(); });
    return page;
}

QWidget *TLASWrImport3Dlg::buildOrientationPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    chkImportOrientation = new QCheckBox(QStringLiteral("Import Orientation Data"), page);
    chkImportOrientation->setToolTip(QStringLiteral("Import two columns from Log section as Orientation data"));
    layout->addWidget(chkImportOrientation);
    gbOrientation = new QGroupBox(QStringLiteral("Orientation Data"), page);
    auto *grid = new QGridLayout(gbOrientation);
    grid->addWidget(new QLabel(QStringLiteral("Inclination"), gbOrientation), 0, 0);
    cbInclination = new QComboBox(gbOrientation);
    cbInclination->setMinimumWidth(140);
    cbInclination->setToolTip(QStringLiteral("Column to import into Inclination"));
    grid->addWidget(cbInclination, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Azimuth"), gbOrientation), 1, 0);
    cbAzimuth = new QComboBox(gbOrientation);
    cbAzimuth->setMinimumWidth(140);
    cbAzimuth->setToolTip(QStringLiteral("Column to import into Azimuth"));
    grid->addWidget(cbAzimuth, 1, 1);
    fOrientationNames = new QStringListModel(this);
    cbInclination->setModel(fOrientationNames);
    cbAzimuth->setModel(fOrientationNames);
    chkOrientDecimate = new QCheckBox(QStringLiteral("Decimate Data"), gbOrientation);
    seOrientDecimate = new QSpinBox(gbOrientation);
    seOrientDecimate->setRange(1, 100000);
    seOrientDecimate->setValue(1);
    grid->addWidget(chkOrientDecimate, 2, 0);
    grid->addWidget(seOrientDecimate, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("1 = read every line, \n5 = read every 5th line"), gbOrientation), 2, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(gbOrientation);
    layout->addStretch(1);
    // The lists are filled when the box is ticked and not when the file is read, so a file
    // imported without orientation data does not pay for them.
    connect(chkImportOrientation, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            fillOrientationLists();
        updateControls();
    });
    connect(chkOrientDecimate, &QCheckBox::toggled, this, [this] { updateControls(); });
    return page;
}

QWidget *TLASWrImport3Dlg::buildOptionsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    gbOptions = new QGroupBox(QStringLiteral("Log/Curve Data Options"), page);
    auto *grid = new QGridLayout(gbOptions);
    chkFilter = new QCheckBox(QStringLiteral("Filter Depths"), gbOptions);
    chkFilter->setToolTip(QStringLiteral("The top and/or bottom depth to be imported"));
    edMaximum = new QLineEdit(gbOptions);
    edMinimum = new QLineEdit(gbOptions);
    grid->addWidget(chkFilter, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Minimum"), gbOptions), 0, 1);
    grid->addWidget(edMinimum, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Maximum"), gbOptions), 0, 3);
    grid->addWidget(edMaximum, 0, 4);

    chkConvert = new QCheckBox(QStringLiteral("Convert Depth Units"), gbOptions);
    rbFeetToMeters = new QRadioButton(QStringLiteral("Feet to Meters"), gbOptions);
    rbMetersToFeet = new QRadioButton(QStringLiteral("Meters to Feet"), gbOptions);
    rbCustom = new QRadioButton(QStringLiteral("Custom"), gbOptions);
    rbCustom->setChecked(true);
    // The factor starts at 1, which leaves depths unchanged and passes the zero check in
    // checkChoices if the user ticks the conversion and changes nothing else.
    edFactor = new QLineEdit(shownNumber(1.0), gbOptions);
    grid->addWidget(chkConvert, 1, 0);
    grid->addWidget(rbFeetToMeters, 1, 1, 1, 2);
    grid->addWidget(rbMetersToFeet, 2, 1, 1, 2);
    grid->addWidget(rbCustom, 3, 1);
    grid->addWidget(edFactor, 3, 2);

    chkNulls = new QCheckBox(QStringLiteral("Convert Null Values to"), gbOptions);
    chkNulls->setChecked(true);
    edNull = new QLineEdit(gbOptions);
    grid->addWidget(chkNulls, 4, 0);
    grid->addWidget(edNull, 4, 2);

    chkDecimate = new QCheckBox(QStringLiteral("Decimate Data"), gbOptions);
    seDecimate = new QSpinBox(gbOptions);
    seDecimate->setRange(1, 100000);
    seDecimate->setValue(1);
    grid->addWidget(chkDecimate, 5, 0);
    grid->addWidget(seDecimate, 5, 2);

    chkLimitDecimals = new QCheckBox(QStringLiteral("Limit Decimal Places"), gbOptions);
    seDecimals = new QSpinBox(gbOptions);
    seDecimals->setRange(0, 15);
    seDecimals->setValue(4);
    grid->addWidget(chkLimitDecimals, 6, 0);
    grid->addWidget(new QLabel(QStringLiteral("Decimal Places"), gbOptions), 6, 1);
    grid->addWidget(seDecimals, 6, 2);
    grid->setColumnStretch(5, 1);
    layout->addWidget(gbOptions);

    chkUpdateBorehole = new QCheckBox(QStringLiteral("Update Borehole Information"), page);
    chkUpdateBorehole->setChecked(true);
    chkUpdateBorehole->setToolTip(
        QStringLiteral("Use the 'Start' and 'Stop' values to update the 'Start Depth' and 'End Depth' fields in BH Info"));
    layout->addWidget(chkUpdateBorehole);
    layout->addStretch(1);

    // The signals are connected after the defaults above are set. A setChecked that fired
    // updateControls at this point would reach the wizard's buttons, which the constructor creates
    // only after all pages are built.
    for (QCheckBox *box : {chkFilter, chkConvert, chkNulls, chkDecimate, chkLimitDecimals})
        connect(box, &QCheckBox::toggled, this, [this] { updateControls(); });
    connect(rbCustom, &QRadioButton::toggled, this, [this] { updateControls(); });
    return page;
}

// ---- Pages ------------------------------------------------------------------------

bool TLASWrImport3Dlg::PageShown(QWidget *page) const
{
    // A null page counts as not shown, which lets callers pass tsOtherInfo when the file has no
    // such page. Hidden pages stay in the stack and are listed in fHidden, so page indexes do not
    // move when one is hidden.
    return page && pcWizard->indexOf(page) >= 0 && std::find(fHidden.begin(), fHidden.end(), page) == fHidden.end();
}

QString TLASWrImport3Dlg::PageCaption(int index) const
{
    const QWidget *page = pcWizard->widget(index);
    return page ? page->windowTitle() : QString();
}

// Finds the section frames by searching each page, so the result follows the page order and needs
// no list that could go stale when pages are inserted or deleted. The file, orientation and option
// pages hold no such frame and drop out.
std::vector<TfrLasCurve *> TLASWrImport3Dlg::SectionFrames() const
{
    std::vector<TfrLasCurve *> frames;
    for (int i = 0; i < pcWizard->count(); ++i) {
        if (auto *frame = pcWizard->widget(i)->findChild<TfrLasCurve *>())
            frames.push_back(frame);
    }
    return frames;
}

// The stack and the header are moved together here; other code changes pages through this method
// so that they do not drift apart. An index outside the stack is ignored, which covers the -1 that
// indexOf gives for an unknown page.
void TLASWrImport3Dlg::showPage(int index)
{
    if (index < 0 || index >= pcWizard->count())
        return;
    pcWizard->setCurrentIndex(index);
    Header->SetPageNo(index);
    updateControls();
}

void TLASWrImport3Dlg::Next()
{
    // A name typed and not yet confirmed is read first; a file that fails to
    // read keeps the wizard where it is.
    if (edFile->NamePending()) {
        edFile->Confirm();
        if (!fReader)
            return;
    }
    // The index is taken after the pending name was confirmed, because reading a file goes back to
    // page 0 and rebuilds the pages that follow. Hidden pages are skipped, and when none is left
    // to show the import starts.
    const int current = pcWizard->currentIndex();
    for (int i = current + 1; i < pcWizard->count(); ++i) {
        if (PageShown(pcWizard->widget(i))) {
            showPage(i);
            return;
        }
    }
    Finish();
}

void TLASWrImport3Dlg::Back()
{
    for (int i = pcWizard->currentIndex() - 1; i >= 0; --i) {
        if (PageShown(pcWizard->widget(i))) {
            showPage(i);
            return;
        }
    }
}

// Sets what depends on other controls from scratch, so it can be called after any change and in
// any order. It touches controls of all the fixed pages and needs the form to be fully built.
void TLASWrImport3Dlg::updateControls()
{
    const int current = pcWizard->currentIndex();
    // Looks for a shown page after the current one. Before a file is read both later pages are
    // hidden, so last is true on page 0 as well; the test of fReader below keeps the button from
    // reading "Finish" then.
    bool last = true;
    for (int i = current + 1; i < pcWizard->count(); ++i)
        last = last && !PageShown(pcWizard->widget(i));
    btnNext->setText(last && fReader ? QStringLiteral("Finish") : QStringLiteral("&Next"));
    // A typed name is enough to enable the button without a reader, because Next confirms and
    // reads that name first.
    btnNext->setEnabled(fReader != nullptr || edFile->NamePending());
    btnBack->setEnabled(current > 0);
    const bool named = !edFile->Edit->text().trimmed().isEmpty();
    btnDetails->setEnabled(named);
    btnAll->setEnabled(named);
    btnNone->setEnabled(named);
    btnTemplate->setEnabled(named && QFileInfo::exists(edFile->Filename()));
    rbNewEditor->setEnabled(fNewEditorAllowed);
    // Disabling a radio button does not uncheck it, so the choice is moved to the current editor
    // explicitly. It is not moved back when new editors are allowed again.
    if (!fNewEditorAllowed)
        rbCurrentEditor->setChecked(true);

    EnableGroupBox(gbOrientation, chkImportOrientation->isChecked());
    seOrientDecimate->setEnabled(chkImportOrientation->isChecked() && chkOrientDecimate->isChecked());
    edMaximum->setEnabled(chkFilter->isChecked());
    edMinimum->setEnabled(chkFilter->isChecked());
    for (QRadioButton *rb : {rbFeetToMeters, rbMetersToFeet, rbCustom})
        rb->setEnabled(chkConvert->isChecked());
    edFactor->setEnabled(chkConvert->isChecked() && rbCustom->isChecked());
    edNull->setEnabled(chkNulls->isChecked());
    seDecimate->setEnabled(chkDecimate->isChecked());
    seDecimals->setEnabled(chkLimitDecimals->isChecked());
    const bool rename = fCurveChoice == lroRename;
    lblSuffix->setVisible(rename);
    edSuffix->setVisible(rename);
}

void TLASWrImport3Dlg::SetNewEditorAllowed(bool allowed)
{
    fNewEditorAllowed = allowed;
    updateControls();
}

// Keeps the choice, the button text and the visibility of the suffix box in step.
// optionsIntoReader later passes fCurveChoice on to the reader.
void TLASWrImport3Dlg::setCurveChoice(int option)
{
    fCurveChoice = option;
    btnCurveExists->setText(QLatin1String(kCurveChoices[std::clamp(option, 0, 2)]));
    updateControls();
}

// The state with no file: the later pages hidden, no version text, and one empty row whose
// WellIdent entry has no variable. Resetting WellIdent also drops the pointers into the old
// reader, so this has to run when the reader is replaced or discarded.
void TLASWrImport3Dlg::initialise()
{
    fHidden = {tsOrientation, tsOptions};
    chkImportOrientation->setChecked(false);
    chkNulls->setChecked(true);
    lblVersion->clear();
    lblWrap->clear();
    // One empty row: the texts of the rows before go with them.
    grdHeader->setRowCount(0);
    grdHeader->setRowCount(1);
    WellIdent.assign(1, TLasCol{});
    setCurveChoice(fCurveChoice);
}

// Chooses between the compact view and the full one with the mnemonic column. The cp numbers
// change with it, so code that addresses these columns should use them: the value is column 1 in
// the compact view and column 2 in the full one.
void TLASWrImport3Dlg::setView(bool showAll)
{
    fShowAll = showAll;
    QStringList titles;
    if (showAll) {
        titles = {"Select", "Mnemonic", "Value", "Units", "Description", "Data Field Name"};
        cpName = 1, cpValue = 2, cpUnits = 3, cpDesc = 4, cpField = 5;
    } else {
        titles = {"Select", "Value", "Units", "Description", "Data Field Name"};
        // With -1 for the missing mnemonic column, the OnCanSelect test matches no real column,
        // and all columns of the compact view can be selected.
        cpName = -1, cpValue = 1, cpUnits = 2, cpDesc = 3, cpField = 4;
    }
    // Clears the cell texts along with the headings, since they belong to the old column order.
    // The rows have to be filled again afterwards, which ShowDetails does by reading the file once
    // more.
    grdHeader->clear();
    grdHeader->setColumnCount(int(titles.size()));
    grdHeader->setHorizontalHeaderLabels(titles);
    btnDetails->setText(showAll ? QStringLiteral("Hide Details") : QStringLiteral("Show Details"));
    btnDetails->setToolTip(showAll ? QStringLiteral("Show less details from the LAS file.")
                                   : QStringLiteral("Show full details from the LAS file."));
}

// Deletes the pages made for one file and keeps the three fixed ones. It has to run while the old
// reader still exists, because the section frames were given pointers to its sections.
void TLASWrImport3Dlg::clearFilePages()
{
    // Runs from the back so that a removal does not shift the indexes still to be visited.
    for (int i = pcWizard->count() - 1; i >= 0; --i) {
        QWidget *page = pcWizard->widget(i);
        if (page == tsFile || page == tsOrientation || page == tsOptions)
            continue;
        pcWizard->removeWidget(page);
        Header->RemovePage(i);
        // The controls of this page die with it. Their pointers are cleared because a null
        // tsOtherInfo or memOther is how the other methods recognise a file without other
        // information.
        if (page == tsOtherInfo) {
            tsOtherInfo = nullptr;
            memOther = nullptr;
            chkFormatComments = nullptr;
            chkImportComments = nullptr;
        }
        // removeWidget only takes the page out of the stack and does not delete it, so that is
        // done here, after the header has dropped the same index.
        delete page;
    }
}

// Guards readFile: it checks the name and the size, runs the read as a cancellable job and turns
// exceptions into a message. An empty name or one that is no existing file leaves the present
// state alone. With force set, a file that is already loaded is read again.
void TLASWrImport3Dlg::ReadFile(bool force)
{
    const QString fileName = edFile->Filename();
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    // Names are compared without regard to case, so confirming the same file again keeps the
    // user's ticks and edits.
    if (fReader && !force && fReader->Filename.compare(fileName, Qt::CaseInsensitive) == 0)
        return;
    bool cancelled = false;
    QString message;
    {
        // Reading a large file is a job the user waits for, with its window and Cancel.
        const TStatusOperation job;
        try {
            message = LASFileSizeRefusal(fileName, QFileInfo(fileName).size());
            if (message.isEmpty()) {
                StatusMessage(QStringLiteral("Reading \"%1\" ...").arg(ExtractFileName(fileName)));
                readFile(fileName);
                // A Cancel pressed after the parse's last look is still the user's.
                if (Logger && Logger->GetAborted())
                    throw EZaruroAbort(OperationAbortedText());
                return;
            }
        } catch (const EZaruroAbort &) {
            cancelled = true;
        } catch (...) {
            // Run from the file box and the buttons: nothing may reach the event loop,
            // and nothing of a file that failed to read stays.
            message = CaughtExceptionMessage(NoMemoryToReadText(fileName));
        }
        // Reached after a refusal, a cancel or an exception; a successful read has returned above.
        // The pages go before the reader whose sections they show, and initialise then removes the
        // last pointers into it from WellIdent.
        showPage(0);
        clearFilePages();
        fReader.reset();
        initialise();
        edFile->Unread();
        updateControls();
    }
    // The messages come after the block so that the status job has ended before a box waits for
    // the user.
    if (cancelled)
        ShowCancelledMessage(QStringLiteral("Reading \"%1\" was cancelled; nothing of it was loaded.")
                                 .arg(ExtractFileName(fileName)));
    else if (!message.isEmpty())
        ErrorBox(QString(), message);
}

// Builds the wizard for one file. Exceptions pass through to ReadFile, which undoes whatever was
// built so far; a parse that returns false is cleaned up here.
void TLASWrImport3Dlg::readFile(const QString &fileName)
{
    // Page 0 is one of the pages that survive, so the wizard stands on it before the others are
    // deleted. Pages and WellIdent are emptied before the old reader is destroyed by the
    // assignment below.
    showPage(0);
    clearFilePages();
    initialise();
    fReader = std::make_unique<TLASReader>();
    edSuffix->setText(LASCurveSuffix(fileName));
    setCurveChoice(lroReplace);
    btnCurveExists->setEnabled(true);
    if (!fReader->ParseFile(fileName)) {
        fReader.reset();
        initialise();
        edFile->Unread();
        updateControls();
        return;
    }
    // Indexed by the value of Version(), so the order of the texts has to follow the order of the
    // version constants.
    static const char *versions[] = {"1.2", "2.0", "2.1", "3.0"};
    lblVersion->setText(QStringLiteral("LAS Version: %1").arg(QLatin1String(versions[fReader->Version()])));
    lblWrap->setText(fReader->Wrap() ? QStringLiteral("Multiple lines per depth step.")
                                     : QStringLiteral("One line per depth step."));
    fHidden.clear();
    // For a 3.0 file the orientation page stays hidden. The other methods ask PageShown before
    // they use its controls, so a box ticked there has no effect on such a file.
    if (fReader->Version() == lasv30)
        fHidden.push_back(tsOrientation);
    fillWellGrid();

    // index is the place behind the last section page. A Log section is put at 1 instead, in front
    // of the rest: with Tops and then Log, Tops goes to 1, Log pushes it to 2, and the next
    // section is inserted at 3. The count rises in both cases because each adds one page.
    int index = 1;
    for (const auto &section : fReader->Sections) {
        if (section->SectionType != lasColumnData)
            continue;
        const bool log = section->Title.compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0;
        addSectionPage(section.get(), log ? 1 : index);
        ++index;
    }
    if (!fReader->Other.isEmpty())
        addOtherPage();

    // With the conversion already ticked, the direction follows the file's depth unit: feet are
    // offered to meters and the reverse. Otherwise Custom is selected and the factor in its box
    // applies.
    if (chkConvert->isChecked() && fReader->DepthUnit == tuFeet)
        rbFeetToMeters->setChecked(true);
    else if (chkConvert->isChecked() && fReader->DepthUnit == tuMeters)
        rbMetersToFeet->setChecked(true);
    else
        rbCustom->setChecked(true);
    // The replacement starts as the file's own null value, so a ticked "Convert Null Values to"
    // replaces nulls by themselves until the user enters something else.
    edNull->setText(shownNumber(fReader->NullVal));
    showPage(0);
}

// Fills the well grid and its parallel list WellIdent from the section called "Well", or else from
// the first section of the well type. Without one, or with an empty one, the single placeholder
// row from initialise stays.
void TLASWrImport3Dlg::fillWellGrid()
{
    TLASSection *well = nullptr;
    fReader->FindSection(QStringLiteral("Well"), 0, lasWellInfo, well);
    if (!well) {
        for (const auto &s : fReader->Sections) {
            if (s->SectionType == lasWellInfo) {
                well = s.get();
                break;
            }
        }
    }
    if (!well || well->Count() == 0)
        return;
    grdHeader->setRowCount(well->Count());
    WellIdent.assign(size_t(well->Count()), TLasCol{});
    for (int i = 0; i < well->Count(); ++i) {
        TLASVar &var = *well->Items(i);
        grdHeader->SetCell(cpName, i, var.VarName());
        grdHeader->SetCell(cpValue, i, var.Values(fReader->Delimiter()));
        grdHeader->SetCell(cpUnits, i, var.Units());
        grdHeader->SetCell(cpDesc, i, var.Desc());
        grdHeader->SetCell(cpField, i, var.VarName());
        TLasCol &entry = WellIdent[size_t(i)];
        // The entry points at the reader's variable and does not own it. importInto later writes
        // the edited value back through this pointer.
        entry.LVar = &var;
        entry.FieldName = var.VarName();
        QString known;
        // The name is raised to capitals first, so the tests ignore case. Latitude and longitude
        // match on three letters, which covers LAT as well as LATI.
        const QString name = var.Name().toUpper();
        if (name == QLatin1String("WELL"))
            known = QStringLiteral("Borehole Name");
        else if (name == QLatin1String("API"))
            known = QStringLiteral("API Number");
        else if (name == QLatin1String("UWI"))
            known = QStringLiteral("UWI");
        else if (name.startsWith(QLatin1String("LAT")))
            known = QStringLiteral("Latitude");
        else if (name.startsWith(QLatin1String("LON")))
            known = QStringLiteral("Longitude");
        // A known item is mapped to its data field and ticked only when it has a value, so a blank
        // API line in the file does not start out selected. Items that are not recognised keep the
        // mnemonic as field name and are left unticked.
        if (!known.isEmpty() && !var.FirstValue().trimmed().isEmpty()) {
            grdHeader->SetCell(cpField, i, known);
            entry.FieldName = known;
            entry.Include = true;
        }
    }
    grdHeader->FitColumns();
    // Gives the field name column a tenth more than its fitted width, in whole pixels: 105 becomes
    // 115.
    if (well->Count() > 1)
        grdHeader->setColumnWidth(cpField, grdHeader->columnWidth(cpField) * 11 / 10);
}

void TLASWrImport3Dlg::addSectionPage(TLASSection *section, int index)
{
    const QString name = section->SectionName();
    auto *page = new QWidget;
    page->setWindowTitle(name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TfrLasCurve(page);
    // The section's index is padded to two digits, so title "Log" with index 1 gives "frmLog01".
    // The number tells apart several sections with the same title.
    frame->setObjectName(QStringLiteral("frm%1%2").arg(section->Title).arg(section->Index, 2, 10, QLatin1Char('0')));
    layout->addWidget(frame);
    frame->SetDataSection(section, fReader.get(), fShowAll);
    frame->lblNull->setText(QStringLiteral("Null = ") + shownNumber(fReader->NullVal));
    // The page enters the stack and the header at the same index, which keeps the header's page
    // numbers equal to the stack's.
    pcWizard->insertWidget(index, page);
    Header->InsertPage(index, name + QStringLiteral(" Data"), QStringLiteral("Select what ") + name + QStringLiteral(" data to import"));

    // Proposes the table for the section's data from its name; Tops goes to Lithology, for
    // instance. A name that matches none of these passes an empty kind to SetupTable.
    QString kind;
    if (name.compare(QLatin1String("Log"), Qt::CaseInsensitive) == 0)
        kind = QStringLiteral("Point Data");
    else if (name.compare(QLatin1String("Tops"), Qt::CaseInsensitive) == 0)
        kind = QStringLiteral("Lithology");
    else if (name.compare(QLatin1String("Inclinometry"), Qt::CaseInsensitive) == 0)
        kind = QStringLiteral("Orientation");
    else if (name.compare(QLatin1String("Perforation"), Qt::CaseInsensitive) == 0)
        kind = QStringLiteral("Construction");
    else if (name.startsWith(QLatin1String("Lith"), Qt::CaseInsensitive))
        kind = QStringLiteral("Lithology");
    frame->SetupTable(kind);
}

void TLASWrImport3Dlg::addOtherPage()
{
    tsOtherInfo = new QWidget;
    tsOtherInfo->setWindowTitle(QStringLiteral("Other Information"));
    auto *layout = new QVBoxLayout(tsOtherInfo);
    memOther = new TPlainTextEdit(tsOtherInfo);
    layout->addWidget(memOther, 1);
    auto *panel = new QHBoxLayout;
    chkFormatComments = new QCheckBox(QStringLiteral("Format Comments"), tsOtherInfo);
    chkFormatComments->setToolTip(QStringLiteral("Format Other Information comments"));
    chkImportComments = new QCheckBox(QStringLiteral("Import Comments"), tsOtherInfo);
    chkImportComments->setToolTip(QStringLiteral("Import Other Information into Borehole comments field"));
    chkImportComments->setChecked(true);
    panel->addWidget(chkFormatComments);
    panel->addWidget(chkImportComments);
    panel->addStretch(1);
    layout->addLayout(panel);
    // The orientation page follows the section pages, so inserting at its index puts this page
    // behind them. A hidden page keeps its place in the stack, which makes this work for 3.0 files
    // too.
    const int index = pcWizard->indexOf(tsOrientation);
    pcWizard->insertWidget(index, tsOtherInfo);
    Header->InsertPage(index, QStringLiteral("Other Information"),
                       QStringLiteral("Select what to do with Other Information data"));
    connect(chkFormatComments, &QCheckBox::toggled, this, [this] { showOtherText(); });
    showOtherText();
}

// Rebuilds the box from the reader's lines each time, so unticking the format box brings the
// original case and line breaks back. Text edited in the box is lost when the format is switched.
void TLASWrImport3Dlg::showOtherText()
{
    if (!memOther || !fReader)
        return;
    memOther->setPlainText(chkFormatComments->isChecked() ? FormatLASComments(fReader->Other)
                                                          : fReader->Other.join(QLatin1Char('\n')));
}

TfrLasCurve *TLASWrImport3Dlg::logFrame() const
{
    for (TfrLasCurve *frame : SectionFrames()) {
        if (frame->Section() && frame->Section()->SectionName() == QLatin1String("Log"))
            return frame;
    }
    return nullptr;
}

void TLASWrImport3Dlg::fillOrientationLists()
{
    TfrLasCurve *frame = logFrame();
    if (!frame)
        return;
    QStringList names;
    names.reserve(qsizetype(frame->DataCols.size()));
    // Starts at 1, so the first column of the section is not offered as inclination or azimuth.
    for (size_t i = 1; i < frame->DataCols.size(); ++i) {
        if (frame->DataCols[i].LVar)
            names << frame->DataCols[i].LVar->VarName();
    }
    // Both lists show one list of names: a file of 100,000 curves would otherwise
    // make an item object per curve twice over.
    const QString inclination = cbInclination->currentText();
    const QString azimuth = cbAzimuth->currentText();
    fOrientationNames->setStringList(names);
    cbInclination->setCurrentIndex(cbInclination->findText(inclination));
    cbAzimuth->setCurrentIndex(cbAzimuth->findText(azimuth));
}

// The column order changes with the view, so the file is read again by force even though its name
// is the same. That rebuilds every page from the file: ticks, edited values, the curve choice and
// the suffix return to their defaults.
void TLASWrImport3Dlg::ShowDetails()
{
    setView(!fShowAll);
    ReadFile(true);
    updateControls();
}

// ---- Finish -----------------------------------------------------------------------

bool TLASWrImport3Dlg::checkChoices()
{
    // Both boxes need a selection and must name different curves. The test is skipped when the
    // page is hidden, so a user is not sent to a page that cannot be shown.
    if (PageShown(tsOrientation) && chkImportOrientation->isChecked()
        && (cbAzimuth->currentIndex() < 0 || cbInclination->currentIndex() < 0
            || cbAzimuth->currentText() == cbInclination->currentText())) {
        warn(TMsgDlgType::mtInformation, QStringLiteral("To import orientation data you must choose a curve to use "
                                                        "for both azimuth and inclination."));
        showPage(pcWizard->indexOf(tsOrientation));
        return false;
    }
    // A blank limit counts as 0. A minimum left blank with a maximum of 500 passes, while two
    // blank limits compare 0 with 0 and are refused, as are equal limits or a minimum above the
    // maximum.
    if (chkFilter->isChecked() && !(numberOr(edMinimum, 0) < numberOr(edMaximum, 0))) {
        warn(TMsgDlgType::mtWarning, QStringLiteral("The filter setting will remove all data."));
        chkFilter->setFocus();
        return false;
    }
    // The fallback is 0 here, so a blank or unreadable factor is refused in the same way as a
    // typed 0.
    if (chkConvert->isChecked() && rbCustom->isChecked() && numberOr(edFactor, 0) == 0) {
        warn(TMsgDlgType::mtWarning, QStringLiteral("The custom conversion setting cannot be 0."));
        edFactor->setFocus();
        edFactor->selectAll();
        return false;
    }
    return true;
}

// Orientation counts as one although it uses two curves; confirmCurves only asks whether the total
// is above 0.
int TLASWrImport3Dlg::CurvesChosen() const
{
    int chosen = 0;
    for (const TfrLasCurve *frame : SectionFrames())
        chosen += frame->ColumnsChosen();
    if (PageShown(tsOrientation) && chkImportOrientation->isChecked())
        ++chosen;
    return chosen;
}

// Importing only well information is allowed but has to be confirmed. On a no, the wizard goes
// back to the first section page; a file without section pages stays where it is.
bool TLASWrImport3Dlg::confirmCurves()
{
    if (CurvesChosen() > 0)
        return true;
    if (YesNoBox(QString(),
                 QStringLiteral("No curve is ticked, so no curve or section data will be imported; only the "
                                "ticked well information and parameters will.\r\n\r\nDo you want to go on?")))
        return true;
    // Back to the first section page, where the curves are ticked.
    const std::vector<TfrLasCurve *> frames = SectionFrames();
    if (!frames.empty())
        showPage(pcWizard->indexOf(frames.front()->parentWidget()));
    return false;
}

// Copies the controls into the reader, from which the writer works. It has to run before
// importInto, which also takes the comment lines from r.Other as they are set here.
void TLASWrImport3Dlg::optionsIntoReader()
{
    TLASReader &r = *fReader;
    r.FilterDepths = chkFilter->isChecked();
    r.FilterMax = numberOr(edMaximum, 0);
    r.FilterMin = numberOr(edMinimum, 0);
    r.ConvertDepths = chkConvert->isChecked();
    r.DepthConversion = rbFeetToMeters->isChecked()   ? kLASFeetToMeters
                        : rbMetersToFeet->isChecked() ? kLASMetersToFeet
                                                      : numberOr(edFactor, 1);
    r.ConvertNullVals = chkNulls->isChecked();
    // An empty replacement drops the nulls.
    r.NullConversion = numberOr(edNull, r.NullVal);
    // An interval of 1 takes every line, so it stands for no decimation.
    r.DecimateInterval = chkDecimate->isChecked() ? seDecimate->value() : 1;
    // No limit is passed as -1 because 0 is a real choice, whole numbers, in a box that runs from
    // 0 to 15.
    r.DecimalPlcs = chkLimitDecimals->isChecked() ? seDecimals->value() : -1;
    r.ReplaceOpt = fCurveChoice;
    r.CurveSuffix = edSuffix->text();
    // The lines come from the box, so the import gets the text as shown, formatted if the user
    // chose that. With the import box unticked the list is emptied.
    if (tsOtherInfo)
        r.Other = chkImportComments->isChecked() ? memOther->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

// Carries out the import as a whole or not at all. It returns true with the result in fNewList or
// fChange, and false after a message when the import was cancelled or failed. With no data set to
// write to, it returns false without one.
bool TLASWrImport3Dlg::importAll()
{
    TLASReader &r = *fReader;
    // A new editor's data set is made apart and handed over only when whole.
    std::unique_ptr<TWRDataModule> fresh;
    TWRDataModule *target = TheList;
    if (rbNewEditor->isChecked() && fNewEditorAllowed) {
        fresh = std::make_unique<TWRDataModule>();
        fresh->Name = r.WellName;
        // A new data set gets the file's depths whatever the Update Borehole box says. For the
        // open data set importInto sets them only when the box is ticked.
        SetLASBoreholeDepths(*fresh, r);
        target = fresh.get();
    }
    if (!target)
        return false;
    // The data set the user has open is given back as it was unless all of the
    // import arrives. The import is a job the user waits for: its window is
    // painted and hears Cancel, and is gone when the import ends.
    const TStatusOperation job;
    // Declared after fresh, so on an early return the change is destroyed before the new data set
    // it refers to.
    auto change = std::make_unique<TDataSetChange>(*target);
    QString failure;
    bool cancelled = false;
    TKeyFileSave keywords;
    {
        // The writer lives in this inner block and is gone before the change is rolled back or
        // committed. What is still needed from it, the keywords, is moved out before the block
        // ends.
        TLASWriter writer(r, *target);
        writer.Change = change.get();
        try {
            optionsIntoReader();
            importInto(*target, writer);
        } catch (const std::bad_alloc &) {
            failure = QStringLiteral("There is not enough memory to import \"%1\".").arg(ExtractFileName(r.Filename));
        } catch (const EZaruroAbort &) {
            cancelled = true;
        } catch (const std::exception &e) {
            failure = ExceptionMessage(e);
        } catch (...) {
            failure = CaughtExceptionMessage(QString());
        }
        // The writer can also stop on a cancel without throwing, so it is asked as well. A failure
        // takes precedence: the user then sees the error and not the cancel message.
        cancelled = cancelled || (failure.isEmpty() && writer.Cancelled());
        if (failure.isEmpty() && !cancelled) {
            writer.Finish();
            keywords = writer.TakeKeywordSave();
        }
    }
    if (cancelled) {
        change->Rollback();
        ShowCancelledMessage(LASImportCancelledText(r.Filename));
        return false;
    }
    if (!failure.isEmpty()) {
        change->Rollback();
        HideStatusWindow();
        ShowErrorMessage(failure + QStringLiteral("\r\n\r\n") + nothingImportedText(r.Filename), 0);
        return false;
    }
    // The keywords the savers met are the user's once the data is: with the new
    // editor's page made, or the change committed with the pages made again.
    if (fresh) {
        // The new data set is complete, so its change is closed at once. fNewList owns the set
        // from here on and TheList merely points to it, until TakeNewDataSet passes the ownership
        // on.
        change->Commit();
        fNewList = std::move(fresh);
        TheList = fNewList.get();
        fKeywords = std::move(keywords);
    } else {
        if (!keywords.IsEmpty())
            change->WhenCommitted([keywords] { WriteImportKeywords(keywords); });
        // Kept open for the pages made from the data set afterwards.
        fChange = std::move(change);
    }
    return true;
}

// Writes the pages into target in a fixed order: depths, well values, comments, well information,
// then orientation and sections. It does not undo anything itself; importAll rolls back if this
// throws or the writer was cancelled.
void TLASWrImport3Dlg::importInto(TWRDataModule &target, TLASWriter &writer)
{
    TLASReader &r = *fReader;
    if (chkUpdateBorehole->isChecked())
        SetLASBoreholeDepths(target, r);
    // Takes the user's edits from the grid back into the reader's variables and field names before
    // ImportDataParams uses them. cpValue and cpField are used because both columns move with the
    // view.
    for (size_t i = 0; i < WellIdent.size(); ++i) {
        if (TLASVar *var = WellIdent[i].LVar) {
            // The whole value, as on the section pages.
            var->SetValue(QStringList{grdHeader->Cell(cpValue, int(i))});
            WellIdent[i].FieldName = grdHeader->Cell(cpField, int(i));
        }
    }
    if (tsOtherInfo) {
        // The comments are formatted text: the lines keep their breaks and a "<"
        // of the file stays a character rather than opening a tag.
        const QString other = PlainLinesToHtml(r.Other);
        const QString &comments = target.Comments;
        // A field that holds nothing but "<br>" counts as empty and is replaced. Otherwise the new
        // text is added behind the comments already there.
        target.Comments = comments.isEmpty() || comments == QLatin1String("<br>") ? other + QStringLiteral("<br>")
                                                                                   : comments + other + QStringLiteral("<br>");
    }
    writer.ImportDataParams(QStringLiteral("Well Information"), WellIdent, chkUpdateBorehole->isChecked());
    // From the page before Options back to the first section page.
    for (int i = pcWizard->indexOf(tsOptions) - 1; i >= 1 && !writer.Cancelled(); --i) {
        QWidget *page = pcWizard->widget(i);
        if (page == tsOrientation) {
            if (PageShown(tsOrientation) && chkImportOrientation->isChecked()) {
                if (TfrLasCurve *frame = logFrame())
                    writer.ImportOrientation(frame->Section(), cbAzimuth->currentText(), cbInclination->currentText(),
                                             chkOrientDecimate->isChecked() ? seOrientDecimate->value() : 1);
            }
        } else if (auto *frame = page->findChild<TfrLasCurve *>()) {
            frame->ImportDataSection(target, writer);
        }
    }
}

// The reader is tested first because the later steps rely on a loaded file, and the checks and the
// question come before any writing. The dialog is accepted only after the whole import succeeded.
bool TLASWrImport3Dlg::Finish()
{
    if (!fReader || !checkChoices() || !confirmCurves())
        return false;
    // A failed import has said so and changed nothing: the wizard stays open.
    if (!importAll())
        return false;
    // The status window is hidden before the warnings are shown, so the two do not stand on the
    // screen together.
    HideStatusWindow();
    showDataWarnings();
    accept();
    return true;
}

void TLASWrImport3Dlg::showDataWarnings() const
{
    // The status window that showed them is hidden by now; the run log keeps them,
    // with the null readings each curve left out.
    if (!fReader)
        return;
    ShowDataWarnings(
        QStringLiteral("The import of \"%1\" changed or left out values:").arg(ExtractFileName(fReader->Filename)),
        fReader->DataWarnings, QStringLiteral("The run log has the details."));
}

// Passes ownership of the new data set to the caller and leaves fNewList null, so a second call
// gives null. After an import into the current editor it is null from the start.
std::unique_ptr<TWRDataModule> TLASWrImport3Dlg::TakeNewDataSet() { return std::move(fNewList); }

// ---- Template ---------------------------------------------------------------------

TLASImportTemplate TLASWrImport3Dlg::TemplateRecord() const
{
    TLASImportTemplate t;
    for (int row = 0; row < grdHeader->rowCount() && size_t(row) < WellIdent.size(); ++row) {
        const QString name = grdHeader->Cell(4, row);
        if (!name.isEmpty())
            t.WellItems.push_back({name, WellIdent[size_t(row)].Include});
    }
    for (TfrLasCurve *frame : SectionFrames()) {
        TLASTemplateSection s;
        s.Caption = frame->parentWidget()->windowTitle();
        s.HasColumns = true;
        s.HasDataType = true;
        s.DataType = frame->TableName();
        // The row has to exist both in the grid and in the parallel list, so the shorter of the
        // two ends the loop.
        for (int row = 0; row < frame->grdColDef->rowCount() && size_t(row) < frame->DataCols.size(); ++row) {
            const QString name = frame->grdColDef->Cell(2, row);
            if (!name.isEmpty())
                s.Columns.push_back({name, frame->DataCols[size_t(row)].Include});
        }
        for (int row = 0; row < frame->grdParam->rowCount() && size_t(row) < frame->Params.size(); ++row) {
            const QString name = frame->grdParam->Cell(4, row);
            if (!name.isEmpty())
                s.Params.push_back({name, frame->Params[size_t(row)].Include});
        }
        t.Sections.push_back(std::move(s));
    }
    t.HasOtherInfo = PageShown(tsOtherInfo);
    t.HasOrientation = PageShown(tsOrientation);
    t.ImportOrientation = chkImportOrientation->isChecked();
    t.Azimuth = cbAzimuth->currentText();
    t.Inclination = cbInclination->currentText();
    t.OrientationDecimate = chkOrientDecimate->isChecked();
    t.OrientationLines = seOrientDecimate->value();
    t.HasOptions = true;
    t.UpdateBorehole = chkUpdateBorehole->isChecked();
    t.FilterDepths = chkFilter->isChecked();
    t.FilterMin = numberOr(edMinimum, 0);
    t.FilterMax = numberOr(edMaximum, 0);
    t.ConvertDepths = chkConvert->isChecked();
    // 0 is feet to meters, 1 meters to feet and 2 custom. ApplyTemplate decodes the same numbers,
    // so the two have to be changed together.
    t.ConvertType = rbFeetToMeters->isChecked() ? 0 : rbMetersToFeet->isChecked() ? 1 : 2;
    t.CustomFactor = numberOr(edFactor, 1);
    t.ConvertNulls = chkNulls->isChecked();
    t.NullValue = numberOr(edNull, fReader ? fReader->NullVal : 0);
    t.Decimate = chkDecimate->isChecked();
    t.Decimation = seDecimate->value();
    return t;
}

namespace {

// Sets the tick of the first row at or after firstRow whose text in column equals the item's name,
// ignoring case. Rows the template does not mention keep their tick, and items this file does not
// have are skipped.
void applyIncludes(const std::vector<TLASTemplateItem> &items, const TDnStringGrid *grid, int column,
                   TLasColList &list, int firstRow)
{
    for (const TLASTemplateItem &item : items) {
        for (int row = firstRow; row < grid->rowCount() && size_t(row) < list.size(); ++row) {
            if (list[size_t(row)].LVar && grid->Cell(column, row).compare(item.Name, Qt::CaseInsensitive) == 0) {
                list[size_t(row)].Include = item.Include;
                break;
            }
        }
    }
}

} // namespace

// Puts a template onto the file that is loaded. Groups the template does not contain leave their
// controls as they are, and names are matched against the rows present, so a file has to be read
// first.
void TLASWrImport3Dlg::ApplyTemplate(const TLASImportTemplate &t)
{
    applyIncludes(t.WellItems, grdHeader, 4, WellIdent, 0);
    const std::vector<TfrLasCurve *> frames = SectionFrames();
    for (const TLASTemplateSection &s : t.Sections) {
        for (TfrLasCurve *frame : frames) {
            // Sections are matched by page title without regard to case. A template section
            // without a page in this file does nothing, and pages with the same title all receive
            // it.
            if (frame->parentWidget()->windowTitle().compare(s.Caption, Qt::CaseInsensitive) != 0)
                continue;
            if (s.HasColumns) {
                frame->cbxTables->setVisible(s.HasDataType);
                frame->lblTables->setVisible(s.HasDataType);
                if (s.HasDataType) {
                    // MatchFixedString compares the whole text and ignores case. A data type the
                    // list does not have gives -1, and the frame keeps its present table.
                    const int entry = frame->cbxTables->findText(s.DataType, Qt::MatchFixedString);
                    if (entry >= 0) {
                        frame->cbxTables->setCurrentIndex(entry);
                        frame->SetTableName(frame->cbxTables->itemText(entry));
                    }
                }
                // Matching starts at row 1, so a template does not change the tick of a section's
                // first column.
                applyIncludes(s.Columns, frame->grdColDef, 2, frame->DataCols, 1);
            }
            applyIncludes(s.Params, frame->grdParam, 4, frame->Params, 0);
            frame->grdColDef->viewport()->update();
            frame->grdParam->viewport()->update();
        }
    }
    if (t.HasOrientation) {
        chkImportOrientation->setChecked(t.ImportOrientation);
        if (t.ImportOrientation) {
            // Ticking the box above fills the lists through its toggled signal, but no signal
            // comes when it was ticked already. The lists are therefore filled here before names
            // are looked up in them.
            fillOrientationLists();
            // A curve the template or the file lacks leaves the box empty with -1, and
            // checkChoices then asks the user to choose one.
            cbAzimuth->setCurrentIndex(t.HasAzimuth ? cbAzimuth->findText(t.Azimuth) : -1);
            cbInclination->setCurrentIndex(t.HasInclination ? cbInclination->findText(t.Inclination) : -1);
            chkOrientDecimate->setChecked(t.OrientationDecimate);
            if (t.OrientationDecimate)
                seOrientDecimate->setValue(std::max(t.OrientationLines, 1));
        }
    }
    if (t.HasOptions) {
        chkUpdateBorehole->setChecked(t.UpdateBorehole);
        if (t.HasFilter) {
            chkFilter->setChecked(t.FilterDepths);
            // When the template has an option switched off, only its box is cleared; the numbers
            // entered beside it stay. The conversion, null and decimation settings below work the
            // same way.
            if (t.FilterDepths) {
                edMinimum->setText(shownNumber(t.FilterMin));
                edMaximum->setText(shownNumber(t.FilterMax));
            }
        }
        if (t.HasConvert) {
            chkConvert->setChecked(t.ConvertDepths);
            if (t.ConvertDepths) {
                (t.ConvertType == 0 ? rbFeetToMeters : t.ConvertType == 1 ? rbMetersToFeet : rbCustom)->setChecked(true);
                if (t.ConvertType == 2)
                    edFactor->setText(shownNumber(t.CustomFactor));
            }
        }
        if (t.HasNull) {
            chkNulls->setChecked(t.ConvertNulls);
            if (t.ConvertNulls)
                edNull->setText(shownNumber(t.NullValue));
        }
        if (t.HasDecimate) {
            chkDecimate->setChecked(t.Decimate);
            if (t.Decimate)
                seDecimate->setValue(std::max(t.Decimation, 1));
        }
    }
    grdHeader->viewport()->update();
    updateControls();
}

// Loads into a local record first, so a template that cannot be read shows its error and leaves
// the wizard's settings untouched.
void TLASWrImport3Dlg::OpenTemplate()
{
    TFileDialogRequest request;
    request.Filter = QStringLiteral("Template (*.xml)");
    request.DefaultExt = QStringLiteral("xml");
    // The dialog opens in the folder of the LAS file. The Template button is enabled only when
    // that file exists, so there is a folder to start from.
    request.InitialFolder = QFileInfo(edFile->Filename()).absolutePath();
    request.MustExist = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    TLASImportTemplate t;
    QString error;
    if (!LoadLASTemplate(answer.Path, t, error)) {
        ShowErrorMessage(error, 0);
        return;
    }
    ApplyTemplate(t);
}

void TLASWrImport3Dlg::SaveTemplate()
{
    TFileDialogRequest request;
    request.Filter = QStringLiteral("Template (*.xml)");
    request.DefaultExt = QStringLiteral("xml");
    request.InitialFolder = QFileInfo(edFile->Filename()).absolutePath();
    const QString path = AskSaveFileName(request);
    // An empty path means the user closed the dialog, and nothing is written or reported.
    if (path.isEmpty())
        return;
    QString error;
    if (!SaveLASTemplate(TemplateRecord(), path, error))
        ShowErrorMessage(error, 0);
}

} // namespace wm
