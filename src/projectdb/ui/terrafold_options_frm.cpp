/*
 * Shows a TTransferOptions on a set of tabs and lets the user edit it. Widgets write a change to
 * the options as it is made, not on OK, and LoadFromModel carries the options back to the widgets.
 * While it does so fLoading is set, and the handlers ignore the signals this raises. The options
 * call LoadFromModel through their Changed callback as well. A template file or the data set can
 * supply the options, depending on the template tick.
 */
#include "projectdb/ui/terrafold_options_frm.h"

#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/font_crud.h"
#include "platform/canvas.h"
#include "platform/xml_tree.h"
#include "projectdb/transfer_options.h"
#include "projectdb/transfer_template.h"
#include "projectdb/ui/field_selector.h"
#include "resources/pattern_list.h"
#include "resources/symbol_list.h"
#include "resources/ui/pat_picker_form.h"
#include "resources/ui/symbol_entry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wm {

namespace {

const QString SheetChoiceText = QStringLiteral(
    "Welmora may contain multiple data sheets for these items where Terrafold contains a single table for each "
    "item.  On this page choose which Welmora datasheet you wish to import.");
const QString SheetListText = QStringLiteral(
    "Welmora may contain multiple data sheets for these items where Terrafold contains a single table for each "
    "item.  On this page you may choose multiple Welmora datasheets you wish to import into the Terrafold table.");

// A picture that answers a click.
class TClickImage final : public QLabel {
public:
    // A QLabel has no clicked signal, so the owner sets OnClick instead.
    explicit TClickImage(QWidget *parent) : QLabel(parent)
    {
        setFixedSize(72, 72);
        setFrameShape(QFrame::StyledPanel);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // The label keeps receiving the mouse until the button is released. A press dragged off
        // the picture before that does not count, as with a push button.
        if (OnClick && rect().contains(event->position().toPoint()))
            OnClick();
    }
};

QLabel *wrappedText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmTerrafoldOptions::TfrmTerrafoldOptions(TTransferOptions &options, QWidget *parent)
    : QDialog(parent), fOptions(options)
{
    setObjectName(QStringLiteral("frmTerrafoldOptions"));
    setWindowTitle(QStringLiteral("Terrafold Transfer Options"));
    ApplyFormStyle(this);
    pcOptions = new QTabWidget(this);
    buildLocationPage();
    buildSheetChoicePage();
    buildPatternsPage();
    buildSurveyPage();
    PDGrd = trackPage(tsPoint, TrackPageCaption(wrPoint), options.PDGrd);
    IDGrd = trackPage(tsInterval, TrackPageCaption(wrInterval), options.IDGrd);
    TDGrd = trackPage(tsTime, TrackPageCaption(wrTmInterval), options.TDGrd);
    ITGrd = trackPage(tsIText, TrackPageCaption(wrIntervalText), options.ITGrd);
    PTGrd = trackPage(tsPText, TrackPageCaption(wrPointText), options.PTGrd);
    buildSummaryPage();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcOptions, 1);
    layout->addLayout(templateRow());
    layout->addLayout(buttonRow());
    resize(720, 600);

    // Set only now, because LoadFromModel touches the widgets of all pages and of both rows below
    // them. The callback holds this, so the destructor has to clear it.
    fOptions.Changed = [this] { LoadFromModel(); };
    LoadFromModel();
}

void TfrmTerrafoldOptions::buildLocationPage()
{
    tsLocation = new QWidget;
    auto *location = new QGridLayout(tsLocation);
    location->addWidget(editTextGroup(tsLocation), 0, 0, 3, 1);
    location->addWidget(symbolGroup(tsLocation), 0, 1);
    location->addWidget(existsGroup(tsLocation), 1, 1);
    location->addWidget(multiplyDepthsGroup(tsLocation), 2, 1);
    location->setColumnStretch(0, 1);
    pcOptions->addTab(tsLocation, QStringLiteral("Location"));
}

QGroupBox *TfrmTerrafoldOptions::editTextGroup(QWidget *parent)
{
    auto *gbET = new QGroupBox(QStringLiteral("Edit-Text"), parent);
    auto *etLayout = new QVBoxLayout(gbET);
    rbETIgnore = new QRadioButton(QStringLiteral("&Ignore"), gbET);
    rbETIgnore->setToolTip(QStringLiteral("Do not save E-Text values"));
    rbETComments = new QRadioButton(QStringLiteral("&Add to Comments"), gbET);
    rbETComments->setToolTip(QStringLiteral("E-Text values are saved to Comments"));
    rbETMap = new QRadioButton(QStringLiteral("&Map to Optional Fields"), gbET);
    rbETMap->setToolTip(QStringLiteral("E-Text fields can be saved to Location fields"));
    ETGrd = new TFieldSelector(fOptions.ETGrd, {QStringLiteral("Select"), QStringLiteral("Edit Text"),
                                               QStringLiteral("Terrafold Field")}, gbET);
    ETGrd->setObjectName(QStringLiteral("ETGrd"));
    for (QRadioButton *rb : {rbETIgnore, rbETComments, rbETMap}) {
        etLayout->addWidget(rb);
        // Choosing another button raises toggled twice, for the one going off and the one going
        // on. The handler therefore reads the buttons and not the signal's value, and both calls
        // store the same choice.
        connect(rb, &QRadioButton::toggled, this, [this](bool) {
            if (fLoading)
                return;
            fOptions.FieldMap = rbETIgnore->isChecked()     ? TOptFieldMap::ofmIgnore
                                : rbETComments->isChecked() ? TOptFieldMap::ofmComment
                                                            : TOptFieldMap::ofmMap;
            // The grid below can be used only while fields are mapped, so its state has to follow
            // the new choice.
            LoadFromModel();
        });
    }
    etLayout->addWidget(ETGrd, 1);
    return gbET;
}

QGroupBox *TfrmTerrafoldOptions::symbolGroup(QWidget *parent)
{
    auto *gbSymbol = new QGroupBox(QStringLiteral("Default Borehole Symbol"), parent);
    auto *symbolImage = new TClickImage(gbSymbol);
    imgSymbol = symbolImage;
    imgSymbol->setObjectName(QStringLiteral("imgSymbol"));
    imgSymbol->setToolTip(QStringLiteral("Select the symbol"));
    symbolImage->OnClick = [this] {
        // The picker works on copies. The options and the symbol library take the new values only
        // when it was accepted, so cancelling it changes nothing.
        QString file = DNA ? DNA->GetWrSymbols() : QString();
        int index = fOptions.Symbol.Number();
        TColor color = fOptions.Symbol.Color();
        if (SelectVectorSymbol(file, index, color, true).Kind() == TDialogAnswer::Accepted) {
            fOptions.Symbol.Number() = index;
            fOptions.Symbol.Color() = color;
            // drawImages asks DNA for the library, so the new file has to be set before the
            // picture is drawn again.
            if (DNA)
                DNA->SetWrSymbols(file);
            drawImages();
        }
    };
    (new QVBoxLayout(gbSymbol))->addWidget(imgSymbol, 0, Qt::AlignHCenter);
    return gbSymbol;
}

QGroupBox *TfrmTerrafoldOptions::existsGroup(QWidget *parent)
{
    auto *gbExists = new QGroupBox(QStringLiteral("If the Borehole Exists"), parent);
    gbExists->setToolTip(QStringLiteral("What doyou want to do if the borehole already exists?"));
    auto *existsLayout = new QVBoxLayout(gbExists);
    rbReplace = new QRadioButton(QStringLiteral("Replace"), gbExists);
    rbReplace->setToolTip(QStringLiteral("Replaces the entire borehole."));
    rbCreateNew = new QRadioButton(QStringLiteral("Create New"), gbExists);
    rbCreateNew->setToolTip(QStringLiteral("Creates a new borehole record with an incremented name."));
    rbUpdateData = new QRadioButton(QStringLiteral("Update Data"), gbExists);
    rbUpdateData->setToolTip(QStringLiteral("Replaces the data in the data tables."));
    rbSkip = new QRadioButton(QStringLiteral("Skip"), gbExists);
    rbSkip->setToolTip(QStringLiteral("Doesn't import the duplicate borehole."));
    for (QRadioButton *rb : {rbReplace, rbCreateNew, rbUpdateData, rbSkip}) {
        existsLayout->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this](bool) {
            if (fLoading)
                return;
            // Create New is what remains when none of the other three is checked. Nothing else in
            // the dialog depends on this choice, so the widgets need no reload.
            fOptions.ReplaceOpts = rbSkip->isChecked()        ? TLocReplaceOpts::lroSkip
                                   : rbReplace->isChecked()   ? TLocReplaceOpts::lroReplace
                                   : rbUpdateData->isChecked() ? TLocReplaceOpts::lroUpdate
                                                               : TLocReplaceOpts::lroCreate;
        });
    }
    return gbExists;
}

QGroupBox *TfrmTerrafoldOptions::multiplyDepthsGroup(QWidget *parent)
{
    gbMultDepths = new QGroupBox(QStringLiteral("Multiply Depths"), parent);
    gbMultDepths->setToolTip(QStringLiteral("Multiply Depths by a Constant"));
    // The tick in the group's title switches the multiplier on or off, and Qt disables the spin
    // box along with it.
    gbMultDepths->setCheckable(true);
    auto *multLayout = new QHBoxLayout(gbMultDepths);
    edtDepthMult = new QDoubleSpinBox(gbMultDepths);
    // The box rounds what it is given to 8 decimals. A stored multiplier of 1/3 shows as
    // 0.33333333, but the options keep the full value, because fLoading stops the rounded one from
    // being written back.
    edtDepthMult->setDecimals(8);
    edtDepthMult->setRange(-1e9, 1e9);
    edtDepthMult->setToolTip(QStringLiteral("Multiple all depths by this value."));
    multLayout->addWidget(new QLabel(QStringLiteral("Depth Multiplier:"), gbMultDepths));
    multLayout->addWidget(edtDepthMult, 1);
    connect(gbMultDepths, &QGroupBox::toggled, this, [this](bool on) {
        if (!fLoading)
            fOptions.MultiplyDepths = on;
    });
    connect(edtDepthMult, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!fLoading)
            fOptions.DepthMult = value;
    });
    return gbMultDepths;
}

void TfrmTerrafoldOptions::buildSheetChoicePage()
{
    tsLith = new QWidget;
    auto *lith = new QGridLayout(tsLith);
    lith->addWidget(wrappedText(SheetChoiceText, tsLith), 0, 0, 1, 2);
    // The combo members are still null here. Their addresses are listed so that dropDownGroup can
    // create each box and store it in its member.
    const QList<QPair<TOptsDropDown *, QComboBox **>> lists = {
        {&fOptions.cbStrat, &cbStrat},     {&fOptions.cbLith, &cbLith},         {&fOptions.cbFractures, &cbFractures},
        {&fOptions.cbAquifer, &cbAquifer}, {&fOptions.cbVectors, &cbVectors},   {&fOptions.cbWellConst, &cbWellConst},
        {&fOptions.cbOrientation, &cbOrientation}};
    int place = 0;
    for (const auto &[list, combo] : lists) {
        // Row 0 holds the text, and the groups follow two to a row: places 0 and 1 go to row 1,
        // place 2 starts row 2, and the seventh, place 6, stands alone in row 4.
        lith->addWidget(dropDownGroup(*list, *combo), 1 + place / 2, place % 2);
        ++place;
    }
    // The first row below the groups takes the spare height. With seven lists place is 7 here,
    // which gives row 5.
    lith->setRowStretch(1 + (place + 1) / 2, 1);
    pcOptions->addTab(tsLith, QStringLiteral("Lith/Strat/Well Const."));
}

void TfrmTerrafoldOptions::buildPatternsPage()
{
    tsSymbols = new QWidget;
    auto *symbols = new QGridLayout(tsSymbols);
    symbols->addWidget(wrappedText(SheetListText, tsSymbols), 0, 0, 1, 2);
    gbDefaultPattern = new QGroupBox(QStringLiteral("Default Pattern"), tsSymbols);
    auto *patternImage = new TClickImage(gbDefaultPattern);
    imgPattern = patternImage;
    imgPattern->setObjectName(QStringLiteral("imgPattern"));
    patternImage->OnClick = [this] {
        if (SelectPatternRec(fOptions.Pattern))
            drawImages();
    };
    (new QVBoxLayout(gbDefaultPattern))->addWidget(imgPattern, 0, Qt::AlignHCenter);
    symbols->addWidget(gbDefaultPattern, 1, 0);
    symbols->addWidget(checkListGroup(fOptions.clbPatterns, clbPatterns), 1, 1);
    symbols->addWidget(checkListGroup(fOptions.clbSymbols, clbSymbols), 2, 0);
    symbols->addWidget(checkListGroup(fOptions.clbBitmaps, clbBitmaps), 2, 1);
    pcOptions->addTab(tsSymbols, QStringLiteral("Patterns/Symbols/Bitmaps"));
}

void TfrmTerrafoldOptions::buildSurveyPage()
{
    tsSurvey = new QWidget;
    auto *survey = new QVBoxLayout(tsSurvey);
    survey->addWidget(wrappedText(QStringLiteral("How are degrees of Inclination/Dip are measured in your Welmora file?"),
                                  tsSurvey));
    // A button group is exclusive by default, so one convention at most is checked. The buttons'
    // ids are the tags below.
    btnTags = new QButtonGroup(this);
    // The tag is both the button's id and the value stored in NewInclination. The same hole,
    // straight down, is -90 under the first convention, 0 under the second and +90 under the
    // third.
    const struct {
        int tag;
        const char *name, *caption, *note;
    } conventions[] = {
        {0, "btnTag000", "Dip negatively from Horizontal", "(-90 = straight down, 0 = horizontal, +90 = straight up)"},
        {90, "btnTag090", "Dip positively from the Vertical", "(0 = straight down, +90 = horizontal, +180 = straight up)"},
        {180, "btnTag180", "Dip positively from the Horizontal", "(+90 = straight down, 0 = horizontal, -90 = straight up)"},
    };
    for (const auto &c : conventions) {
        auto *button = new QPushButton(QString::fromUtf8(c.caption) + QLatin1Char('\n') + QString::fromUtf8(c.note), tsSurvey);
        button->setObjectName(QString::fromLatin1(c.name));
        button->setCheckable(true);
        button->setMinimumHeight(48);
        btnTags->addButton(button, c.tag);
        survey->addWidget(button);
    }
    survey->addStretch(1);
    // idClicked comes from clicks only and not from setChecked, so this handler can do without the
    // fLoading test.
    connect(btnTags, &QButtonGroup::idClicked, this, [this](int tag) { fOptions.NewInclination = tag; });
    pcOptions->addTab(tsSurvey, QStringLiteral("Survey"));
}

void TfrmTerrafoldOptions::buildSummaryPage()
{
    tsSummary = new QWidget;
    auto *summary = new QVBoxLayout(tsSummary);
    summary->addWidget(new QLabel(QStringLiteral("Summary"), tsSummary));
    memStatus = new QPlainTextEdit(tsSummary);
    memStatus->setReadOnly(true);
    summary->addWidget(memStatus, 1);
    pcOptions->addTab(tsSummary, QStringLiteral("Summary"));
    // The summary is made again each time its tab is opened. LoadFromModel does not refresh it.
    connect(pcOptions, &QTabWidget::currentChanged, this, [this](int index) {
        if (pcOptions->widget(index) == tsSummary)
            FillSummary();
    });
}

// The template file with its Save button; the tick that bases the options on
// it goes to the button row.
QHBoxLayout *TfrmTerrafoldOptions::templateRow()
{
    edtFilename = new TDNFileEdit(this);
    edtFilename->SetFilter(QStringLiteral("XML files (*.xml);;All files (*.*)"));
    edtFilename->SetDefaultExt(QStringLiteral("xml"));
    edtFilename->SetTitle(QStringLiteral("Select a Template File"));
    edtFilename->SetDlgStyle(TDlgStyle::dsSave);
    edtFilename->OnBeforeDialog = [this](TDNFileEdit *, TFileDialogRequest &dialog) {
        dialog.InitialFolder = fOptions.ProjectFolder();
        dialog.OverwritePrompt = true;
    };
    // A template chosen or confirmed again names the template read already:
    // the box reads a template once.
    const auto named = [this] {
        // The name is kept even when no such file exists yet, so a new template can be named first
        // and then written with Save.
        fOptions.TemplateFile = edtFilename->Filename();
        if (fOptions.TemplateFile != fTemplateRead)
            readTemplateNamed();
    };
    // LoadFromModel sets the file name too. The test keeps that from being taken for a choice by
    // the user and starting another read.
    edtFilename->OnChange = [this, named](TDNFileEdit *) {
        if (!fLoading)
            named();
    };
    btnSaveTemplate = new QPushButton(QStringLiteral("Save"), this);
    connect(btnSaveTemplate, &QPushButton::clicked, this, [this] {
        try {
            WriteTemplate(fOptions, edtFilename->Filename());
        } catch (const std::exception &e) {
            ErrorBox(QString(), ExceptionMessage(e));
        }
    });
    cbUseTemplate = new QCheckBox(QStringLiteral("Base options on XML template file"), this);
    connect(cbUseTemplate, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!fLoading)
            useTemplateClicked(ticked);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Template:"), this));
    row->addWidget(edtFilename, 1);
    row->addWidget(btnSaveTemplate);
    return row;
}

QHBoxLayout *TfrmTerrafoldOptions::buttonRow()
{
    auto *buttons = new QHBoxLayout;
    // templateRow creates this check box, so it has to run before this method.
    buttons->addWidget(cbUseTemplate);
    buttons->addStretch(1);
    auto *btnOk = new QPushButton(QStringLiteral("OK"), this);
    auto *btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // A template typed and not yet confirmed is read before the options are taken.
        edtFilename->Confirm();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("data_editor_save_terrafol")); });
    for (QPushButton *button : {btnOk, btnCancel, btnHelp})
        buttons->addWidget(button);
    return buttons;
}

// The options belong to the caller and can outlive the dialog. Without this their next change
// would call into a destroyed object.
TfrmTerrafoldOptions::~TfrmTerrafoldOptions() { fOptions.Changed = nullptr; }

// Creates the box for one list, stores it through combo and pairs the two in fDropDowns, from
// which LoadFromModel fills it. tsLith has to exist already as the parent. The handler keeps a
// reference to list, so list must live as long as the dialog.
QWidget *TfrmTerrafoldOptions::dropDownGroup(TOptsDropDown &list, QComboBox *&combo)
{
    auto *group = new QGroupBox(list.Caption, tsLith);
    combo = new QComboBox(group);
    combo->setObjectName(list.Name);
    (new QVBoxLayout(group))->addWidget(combo);
    fDropDowns.append({combo, &list});
    QComboBox *box = combo;
    connect(combo, &QComboBox::currentIndexChanged, this, [this, box, &list](int index) {
        if (fLoading)
            return;
        // The choice is stored before the options are told of it. Only the lith and strat lists
        // have such a follow-up call; the reload at the end then shows whatever it altered on
        // other pages.
        list.ItemIndex = index;
        if (&list == &fOptions.cbLith)
            fOptions.LithChanged();
        else if (&list == &fOptions.cbStrat)
            fOptions.StratChanged();
        // This clears and refills the very box whose signal is being handled. fLoading makes the
        // index changes that follow return at the top of this handler.
        LoadFromModel();
        (void)box;
    });
    return group;
}

QWidget *TfrmTerrafoldOptions::checkListGroup(TOptsCheckList &list, QListWidget *&widget)
{
    auto *group = new QGroupBox(list.Caption, tsSymbols);
    widget = new QListWidget(group);
    widget->setObjectName(list.Name);
    (new QVBoxLayout(group))->addWidget(widget);
    fCheckLists.append({widget, &list});
    // There is no LoadFromModel here, unlike for the drop-down lists: it clears the list widget
    // and would delete the item whose change is being handled.
    connect(widget, &QListWidget::itemChanged, this, [this, widget, &list](QListWidgetItem *item) {
        if (fLoading)
            return;
        // row gives -1 for an item that is not in the list, hence the lower bound in the test.
        const int row = widget->row(item);
        if (row >= 0 && row < list.Ticked.size())
            list.Ticked[row] = item->checkState() == Qt::Checked;
    });
    return group;
}

// Creates the page, stores it through the page argument and adds it as a tab, so the order of the
// constructor's calls is the order of the tabs. The selector writes ticks and targets into its
// model itself and needs no handler; fGrids lets LoadFromModel reload it.
TFieldSelector *TfrmTerrafoldOptions::trackPage(QWidget *&page, const QString &caption, TFieldSelectorModel &grid)
{
    page = new QWidget;
    auto *selector = new TFieldSelector(grid, {QStringLiteral("Select"), QStringLiteral("WR Entity"),
                                               QStringLiteral("DN Track")}, page);
    (new QVBoxLayout(page))->addWidget(selector);
    pcOptions->addTab(page, caption);
    fGrids.append(selector);
    return selector;
}

void TfrmTerrafoldOptions::LoadFromModel()
{
    // The handlers do nothing while this is set. It is a flag and not a count: a call made inside
    // another one would clear it while the outer call is still filling widgets.
    fLoading = true;
    // Qt ignores an attempt to uncheck the one checked button of an exclusive set. The call among
    // these three that passes true moves the mark and clears the old one, so their order does not
    // matter.
    rbETIgnore->setChecked(fOptions.FieldMap == TOptFieldMap::ofmIgnore);
    rbETComments->setChecked(fOptions.FieldMap == TOptFieldMap::ofmComment);
    rbETMap->setChecked(fOptions.FieldMap == TOptFieldMap::ofmMap);
    const bool mapping = fOptions.FieldMap == TOptFieldMap::ofmMap;
    ETGrd->setEnabled(mapping);
    QPalette palette = ETGrd->palette();
    palette.setColor(QPalette::Text, mapping ? QColor(Qt::black) : palette.color(QPalette::Disabled, QPalette::Text));
    ETGrd->setPalette(palette);
    ETGrd->Reload();
    rbSkip->setChecked(fOptions.ReplaceOpts == TLocReplaceOpts::lroSkip);
    rbReplace->setChecked(fOptions.ReplaceOpts == TLocReplaceOpts::lroReplace);
    rbCreateNew->setChecked(fOptions.ReplaceOpts == TLocReplaceOpts::lroCreate);
    rbUpdateData->setChecked(fOptions.ReplaceOpts == TLocReplaceOpts::lroUpdate);
    gbMultDepths->setChecked(fOptions.MultiplyDepths);
    edtDepthMult->setValue(fOptions.DepthMult);
    for (const auto &[combo, list] : fDropDowns) {
        combo->clear();
        combo->addItems(list->Items);
        // Adding items to an empty combo box selects the first of them. The index is therefore set
        // in each case, and -1 brings back the state with no choice.
        combo->setCurrentIndex(list->ItemIndex);
        // The parent is the group box made by dropDownGroup, so the caption disappears together
        // with its list.
        combo->parentWidget()->setVisible(list->GroupVisible);
    }
    for (const auto &[widget, list] : fCheckLists) {
        widget->clear();
        for (int i = 0; i < list->Items.size(); ++i) {
            // Constructed with the widget as parent, the item is in the list at once, so setting
            // its flags and tick raises itemChanged. Without fLoading those calls would write to
            // Ticked while it is being read.
            auto *item = new QListWidgetItem(list->Items.at(i), widget);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Ticked may be shorter than Items; a row past its end shows as unticked.
            item->setCheckState(i < list->Ticked.size() && list->Ticked.at(i) ? Qt::Checked : Qt::Unchecked);
        }
        widget->parentWidget()->setVisible(list->GroupVisible);
    }
    gbDefaultPattern->setVisible(fOptions.DefaultPatternVisible);
    // A value that no button carries gives null here and leaves the checked button as it was.
    if (QAbstractButton *button = btnTags->button(fOptions.NewInclination))
        button->setChecked(true);
    for (TFieldSelector *grid : fGrids)
        grid->Reload();
    // Tabs are found by their page widget, and hiding one keeps its index, so this does not depend
    // on the order of the pages or on which of them are hidden already.
    pcOptions->setTabVisible(pcOptions->indexOf(tsLith), fOptions.LithPageVisible);
    pcOptions->setTabVisible(pcOptions->indexOf(tsSymbols), fOptions.SymbolsPageVisible);
    pcOptions->setTabVisible(pcOptions->indexOf(tsSurvey), fOptions.SurveyPageVisible);
    const QList<QPair<QWidget *, const TFieldSelectorModel *>> tracks = {{tsPoint, &fOptions.PDGrd},
        {tsInterval, &fOptions.IDGrd}, {tsTime, &fOptions.TDGrd}, {tsIText, &fOptions.ITGrd}, {tsPText, &fOptions.PTGrd}};
    for (const auto &[page, grid] : tracks)
        pcOptions->setTabVisible(pcOptions->indexOf(page), grid->PageVisible);
    edtFilename->SetFilename(fOptions.TemplateFile);
    cbUseTemplate->setChecked(fOptions.UseTemplate);
    // useTemplateClicked compares this enabled state with the tick to see whether anything
    // changed, so the two have to be kept in step.
    edtFilename->setEnabled(fOptions.UseTemplate);
    fLoading = false;
}

void TfrmTerrafoldOptions::FillSummary()
{
    try {
        memStatus->setPlainText(TransferSummary(fOptions).join(QLatin1Char('\n')));
    } catch (const std::exception &e) {
        // The error text takes the place of the summary, so opening the tab brings up no message
        // box.
        memStatus->setPlainText(ExceptionMessage(e));
    }
}

void TfrmTerrafoldOptions::readTemplateNamed()
{
    // A copy, because ReadTemplate is given the whole options object to fill and TemplateFile is
    // part of it.
    const QString file = fOptions.TemplateFile;
    // An empty name or a file that does not exist is no error here: the name may be meant for a
    // template still to be saved.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Noted before the read, so a file that cannot be read is reported once and not again when the
    // same name is confirmed. Another name, or ticking the template box again, still leads to a
    // read.
    fTemplateRead = file;
    try {
        ReadTemplate(fOptions, file);
    } catch (const std::exception &e) {
        ErrorBox(QString(), ExceptionMessage(e));
    }
}

void TfrmTerrafoldOptions::useTemplateClicked(bool ticked)
{
    // The enabled state still stands for the tick as last handled, so it has to be compared before
    // setEnabled changes it. If the box was off and is now ticked, false differs from true and the
    // template is read; an equal state reads nothing.
    const bool changed = edtFilename->isEnabled() != ticked;
    fOptions.UseTemplate = ticked;
    edtFilename->setEnabled(ticked);
    if (!changed)
        return;
    // Ticking takes the options from the template file. Clearing the tick goes back to those of
    // the data set.
    if (ticked)
        readTemplateNamed();
    else
        fOptions.ReadDataSetOptions();
}

void TfrmTerrafoldOptions::drawImages()
{
    const auto paint = [](QLabel *label, const std::function<void(TCanvas &, const TRect &)> &draw) {
        // The image has the size of the area inside the label's frame, so it fits without scaling.
        // White is what stays visible when nothing can be drawn.
        QImage image(label->contentsRect().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image becomes a pixmap. The canvas is
            // made after the painter it uses and so is destroyed before it.
            QPainter painter(&image);
            TCanvas canvas(painter);
            try {
                draw(canvas, MakeRect(0, 0, image.width(), image.height()));
            } catch (const std::exception &) {
                // A library that cannot be read leaves the picture empty; the
                // picker says why when it is opened.
            }
        }
        label->setPixmap(QPixmap::fromImage(image));
    };
    // The symbol library's name comes from DNA; without DNA the picture stays white.
    paint(imgSymbol, [this](TCanvas &canvas, const TRect &rect) {
        if (DNA)
            DrawVectorSymbolText(DNA->GetWrSymbols(), canvas, rect, SymbolRecToStr(fOptions.Symbol, QLatin1Char('/')),
                                 false);
    });
    paint(imgPattern, [this](TCanvas &canvas, const TRect &rect) {
        DrawPatternRect(canvas, fOptions.Pattern, rect.Left, rect.Top, rect.Right, rect.Bottom, true, true);
    });
}

void TfrmTerrafoldOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // An initialisation that fails is reported, and the dialog still opens with the options as
    // they then stand.
    if (fOptions.FirstTime) {
        try {
            fOptions.InitializeOptions();
        } catch (const std::exception &e) {
            ErrorBox(QString(), ExceptionMessage(e));
        }
    }
    pcOptions->setCurrentIndex(0);
    // Called here as well, because the options may have changed since the constructor loaded them.
    // It does not draw the two pictures, so drawImages follows once the options are in place.
    LoadFromModel();
    drawImages();
}

} // namespace wm
