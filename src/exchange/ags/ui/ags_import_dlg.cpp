/*
 * Runs the AGS import as tabs: the source page first, the summary last, and between them one
 * mapping page for each table of the session. Confirming a file name makes the session read it,
 * after which the middle pages and the Next menu are built anew. Import lets the session turn the
 * mappings into data sets, and ImportAGSFile takes these from the accepted wizard and opens an
 * editor page for them. The mapping pages and the data viewer refer to data of the session, so
 * they are removed before it loads another file or is destroyed.
 */
#include "exchange/ags/ui/ags_import_dlg.h"

#include "data/data_module.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "exchange/ags/ags_import_session.h"
#include "exchange/ags/ags_reader.h"
#include "exchange/ags/import_template.h"
#include "exchange/ags/ui/ags_data_viewer.h"
#include "exchange/ags/ui/ags_field_map_frame.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dn_text.h"
#include "foundation/dna_resources.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/rtf_reader.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/font_crud.h"
#include "foundation/ui/page_form.h"
#include "foundation/zaruro.h"
#include "platform/known_folders.h"
#include "resources/key_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace wm {

namespace {

const QString AgsFilter = QStringLiteral("AGL Files (*.ags);;All Files (*.*)");
const QString TemplateFilter = QStringLiteral("Template files (*.xml);;All files (*.*)");

// Empty when there is no status window to ask for the path.
QString errorTablePath() { return StatusWindow() ? StatusWindow()->Error_File_Path : QString(); }

QString importLogPath()
{
    // Without a project folder there is no place for the log, and the empty path is handed on to
    // the error reporter.
    if (!DNA || DNA->ProjectFolder.isEmpty())
        return QString();
    return IncludeTrailingPathDelimiter(DNA->ProjectFolder) + QStringLiteral("ImportError.log");
}

void showMessage(const QString &text, TMsgDlgType type = TMsgDlgType::mtInformation)
{
    AskUser(type, QString(), text, mbOK);
}

// Shared by a cancelled import and a cancelled opening of pages, since both leave the user with
// nothing imported.
QString cancelledText() { return QStringLiteral("The AGS import was cancelled; nothing of it was imported."); }


} // namespace

// The member initialisers create the session first, because the source page already reads its
// decimal separator while it is being built.
TdlgImportAGS::TdlgImportAGS(QWidget *owner)
    : QDialog(owner), fErrors(errorTablePath(), importLogPath()), fSession(std::make_unique<TAGSImportSession>())
{
    setObjectName(QStringLiteral("dlgImportAGS"));
    setWindowTitle(QStringLiteral("Import from AGS Data File"));
    resize(921, 547);

    // Every skipped row is a warning of its own: with data warnings off they go to
    // the log only, and the box offers to hide the rest.
    TErrorObj &errors = fErrors.Reporter();
    errors.SetMode(elmScreenAndFile);
    errors.ShowDisableMsgCbx = true;
    // Without DNA the setting can't be read, and the warnings are then not suppressed.
    errors.SetSuppressDlg(DNA && !DNA->ShowDataWarnings);
    if (DNA) {
        try {
            fKeys.List().LoadKeysFromFile(DNA->GetWrKeyWords());
        } catch (const Exception &e) {
            // A keyword file that can't be read is only logged, so the wizard still opens.
            if (Logger)
                Logger->Add(e.Message());
        }
    }

    pcWizard = new QTabWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    tsSource = new QWidget;
    tsSource->setObjectName(QStringLiteral("tsSource"));
    tsSummary = new QWidget;
    tsSummary->setObjectName(QStringLiteral("tsSummary"));
    // These two tabs stay for the life of the wizard as the first and the last. The other methods
    // find the mapping pages by that order, from index 1 to count - 2.
    pcWizard->addTab(tsSource, QStringLiteral("Source"));
    pcWizard->addTab(tsSummary, QStringLiteral("Summary/Import"));

    buildSourcePage();
    // ---- Summary ----
    auto *summary = new QVBoxLayout(tsSummary);
    memSummary = new QPlainTextEdit(tsSummary);
    memSummary->setObjectName(QStringLiteral("memSummary"));
    memSummary->setReadOnly(true);
    memSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary->addWidget(memSummary);

    QWidget *pnlButton = buildButtonPanel();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcWizard, 1);
    layout->addWidget(pnlButton);

    // Connected only after all pages and buttons exist, because UpdateButtons touches widgets of
    // each of them.
    connect(pcWizard, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    // PROJ and TRAN are shown with one row per heading, FILE with one column per heading.
    connect(btnViewPROJ, &QPushButton::clicked, this, [this] { ViewGroup(QStringLiteral("PROJ"), true); });
    connect(btnViewFILE, &QPushButton::clicked, this, [this] { ViewGroup(QStringLiteral("FILE"), false); });
    connect(btnViewTRAN, &QPushButton::clicked, this, [this] { ViewGroup(QStringLiteral("TRAN"), true); });
    connect(edtDecimalSeparator, &QLineEdit::textChanged, this, [this] { edtDecimalSeparatorChange(); });
    connect(btnSaveTemplate, &QPushButton::clicked, this, [this] { btnSaveTemplateClick(); });
    connect(btnNext, &QToolButton::clicked, this, [this] { btnNextClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    // Close goes through reject and so through done, which may ask before the wizard ends.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("data_editor_import_ags")); });

    ApplyFormStyle(this);
    pcWizard->setCurrentWidget(tsSource);
    rebuildMenu();
    UpdateButtons();
}

void TdlgImportAGS::buildSourcePage()
{
    auto *source = new QVBoxLayout(tsSource);
    lblImportFile = new QLabel(QStringLiteral("Import Filename:"), tsSource);
    lblImportFile->setObjectName(QStringLiteral("lblImportFile"));
    edtFilename = new TDNFileEdit(tsSource);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    edtFilename->SetFilter(AgsFilter);
    edtFilename->SetDialogTitle(QStringLiteral("Choose AGS file"));
    edtFilename->setToolTip(QStringLiteral("Alt+Down"));
    // A name loads once the user has named it (Return, leaving the box, Next)
    // or chosen it; Next stays disabled until a file is read or named.
    edtFilename->OnChange = [this](TDNFileEdit *) {
        // The load comes first, so that the buttons are set from its result.
        edtFilenameDialogExecute();
        UpdateButtons();
    };
    // Typing only updates the buttons, as a name not yet confirmed can enable Next. Nothing is
    // read here.
    edtFilename->OnTextChanged = [this](TDNFileEdit *) { UpdateButtons(); };
    cbxIncludeSource = new QCheckBox(QStringLiteral("Include the Data file name in the template"), tsSource);
    cbxIncludeSource->setObjectName(QStringLiteral("cbxIncludeSource"));
    source->addWidget(lblImportFile);
    source->addWidget(edtFilename);
    source->addWidget(cbxIncludeSource);

    pnlProjectTables = new QWidget(tsSource);
    pnlProjectTables->setObjectName(QStringLiteral("pnlProjectTables"));
    auto *views = new QHBoxLayout(pnlProjectTables);
    // Makes one view button and adds it to the row; the caption serves as the tooltip as well. The
    // panel owns the button.
    const auto viewButton = [this, views](const char *name, const char *caption) {
        auto *button = new QPushButton(QLatin1String(caption), pnlProjectTables);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(QLatin1String(caption));
        views->addWidget(button);
        return button;
    };
    btnViewPROJ = viewButton("btnViewPROJ", "View Project Details");
    btnViewFILE = viewButton("btnViewFILE", "View Associated Files");
    btnViewTRAN = viewButton("btnViewTRAN", "View Transmission Details");
    views->addStretch();
    source->addWidget(pnlProjectTables);

    pnlFormat = new QWidget(tsSource);
    pnlFormat->setObjectName(QStringLiteral("pnlFormat"));
    auto *format = new QHBoxLayout(pnlFormat);
    grpNumericFormat = new QGroupBox(QStringLiteral("Numeric Format"), pnlFormat);
    grpNumericFormat->setObjectName(QStringLiteral("grpNumericFormat"));
    auto *numeric = new QHBoxLayout(grpNumericFormat);
    auto *lblDecimalSeparator = new QLabel(QStringLiteral("Decimal Separator: "), grpNumericFormat);
    lblDecimalSeparator->setObjectName(QStringLiteral("lblDecimalSeparator"));
    edtDecimalSeparator = new QLineEdit(grpNumericFormat);
    edtDecimalSeparator->setObjectName(QStringLiteral("edtDecimalSeparator"));
    // The separator is a single character, so the box holds no more than one.
    edtDecimalSeparator->setMaxLength(1);
    edtDecimalSeparator->setMaximumWidth(40);
    edtDecimalSeparator->setText(QString(fSession->Control().FmtSettings.DecimalSeparator));
    numeric->addWidget(lblDecimalSeparator);
    numeric->addWidget(edtDecimalSeparator);
    numeric->addStretch();
    format->addWidget(grpNumericFormat);
    format->addStretch();
    source->addWidget(pnlFormat);
    source->addStretch();

    pnlTemplate = new QWidget(tsSource);
    pnlTemplate->setObjectName(QStringLiteral("pnlTemplate"));
    auto *templ = new QVBoxLayout(pnlTemplate);
    auto *label22 = new QLabel(
        QStringLiteral("For repeated imports of similar files, you may set up a template of how the data is imported."),
        pnlTemplate);
    label22->setObjectName(QStringLiteral("Label22"));
    label22->setWordWrap(true);
    auto *label2 = new QLabel(QStringLiteral("Template File:"), pnlTemplate);
    label2->setObjectName(QStringLiteral("Label2"));
    edtTemplateFile = new TDNFileEdit(pnlTemplate);
    edtTemplateFile->setObjectName(QStringLiteral("edtTemplateFile"));
    edtTemplateFile->SetFilter(TemplateFilter);
    edtTemplateFile->SetDialogTitle(QStringLiteral("Browse"));
    // A template typed and confirmed is opened as a chosen one is.
    edtTemplateFile->OnChange = [this](TDNFileEdit *) { edtTemplateFileDialogExecute(); };
    btnSaveTemplate = new QPushButton(QStringLiteral("Save as Template"), pnlTemplate);
    btnSaveTemplate->setObjectName(QStringLiteral("btnSaveTemplate"));
    auto *templRow = new QHBoxLayout;
    templRow->addWidget(label2);
    templRow->addWidget(edtTemplateFile, 1);
    templRow->addWidget(btnSaveTemplate);
    templ->addWidget(label22);
    templ->addLayout(templRow);
    source->addWidget(pnlTemplate);
}

QWidget *TdlgImportAGS::buildButtonPanel()
{
    auto *pnlButton = new QWidget(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    auto *buttons = new QHBoxLayout(pnlButton);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    btnNext = new QToolButton(pnlButton);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setText(QStringLiteral("&Next"));
    // A click on the button itself steps to the next page, while its arrow opens the menu of all
    // pages.
    btnNext->setPopupMode(QToolButton::MenuButtonPopup);
    btnNext->setMenu(PopupMenu1);
    btnImport = new QPushButton(QStringLiteral("Import"), pnlButton);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnClose = new QPushButton(QStringLiteral("&Close"), pnlButton);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), pnlButton);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    buttons->addStretch();
    buttons->addWidget(btnNext);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    return pnlButton;
}

TdlgImportAGS::~TdlgImportAGS()
{
    // The pages refer to the session's tables: they go before it.
    removeGroupPages();
    // The viewer was given a block of the session's reader, so it too goes before the session.
    delete fAGSViewer.data();
    fSession.reset();
}

void TdlgImportAGS::SaveKeywords() { WriteImportKeywords(fKeys.TakeSave()); }

// Skips the first and the last tab: with five tabs it looks at indices 1, 2 and 3. The frame lies
// inside the tab's sheet, hence the search among its children.
QList<TfrAGSFieldMap *> TdlgImportAGS::FieldMapPages() const
{
    QList<TfrAGSFieldMap *> pages;
    for (int i = 1; i < pcWizard->count() - 1; ++i) {
        if (auto *frame = pcWizard->widget(i)->findChild<TfrAGSFieldMap *>())
            pages << frame;
    }
    return pages;
}

void TdlgImportAGS::rebuildMenu()
{
    // The old actions hold tab indices that may no longer fit, so the menu is always built from
    // nothing.
    PopupMenu1->clear();
    for (int i = 0; i < pcWizard->count(); ++i) {
        QString caption = pcWizard->tabText(i);
        // The object name is made from the tab's text, which is the group's name, before the
        // caption is replaced by the description below.
        QString name = QStringLiteral("pm") + caption;
        if (i == 0) {
            name = QStringLiteral("pmSource");
        } else if (i == pcWizard->count() - 1) {
            name = QStringLiteral("pmSummary");
        } else if (auto *frame = pcWizard->widget(i)->findChild<TfrAGSFieldMap *>()) {
            caption = TAGSImportSession::GroupDescription(*Session().Control().Reader, frame->Map().ImportTable());
        }
        QAction *item = PopupMenu1->addAction(caption);
        item->setObjectName(name);
        // The index is captured by value, so the menu must be rebuilt whenever tabs are added or
        // removed.
        connect(item, &QAction::triggered, this, [this, i] {
            pcWizard->setCurrentIndex(i);
            UpdateButtons();
        });
    }
}

void TdlgImportAGS::removeGroupPages()
{
    // Takes the tab at index 1 until only Source and Summary are left; with five tabs that is
    // three rounds. The later tabs move up after each removal, so the index stays 1.
    while (pcWizard->count() > 2) {
        QWidget *sheet = pcWizard->widget(1);
        pcWizard->removeTab(1);
        // QTabWidget::removeTab leaves the widget alive, so the sheet is deleted here together
        // with the frame in it.
        delete sheet;
    }
}

void TdlgImportAGS::addFieldMapPage(int index)
{
    // The page works directly on the session's mapping, so edits need no copying back before
    // Import.
    TAGSFieldMap &map = fSession->Page(index);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("ts") + map.ImportTable());
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new TfrAGSFieldMap(sheet);
    frame->setObjectName(QStringLiteral("fmp") + map.ImportTable());
    frame->OnViewAGSData = [this](const QString &title, TInputBlockAgs *block) { showAGSViewer(title, block); };
    frame->ConnectFrame(map, AgsDataKindNames(), QString());
    layout->addWidget(frame);
    // Inserting at the last index puts the sheet just before Summary, so pages added in turn keep
    // the session's order. The tab widget takes ownership of the sheet.
    pcWizard->insertTab(pcWizard->count() - 1, sheet, map.ImportTable());
}

// Checks the name, drops what refers to the old file, loads the new one inside a job, then builds
// the pages and the menu. The box, a template and the Next button all lead here.
void TdlgImportAGS::edtFilenameDialogExecute()
{
    const QString fileName = edtFilename->Text();
    if (!fileName.trimmed().isEmpty() && !QFileInfo(fileName).isFile()) {
        // A name typed (or given by a template) that names no file is said; what
        // is loaded stays.
        showMessage(QStringLiteral("The file \"%1\" does not exist.").arg(fileName), TMsgDlgType::mtWarning);
        return;
    }
    // Nothing is torn down until the session says it would load the name. An empty name passes the
    // test above and is decided here.
    if (!fSession->WouldLoad(fileName))
        return;
    // Pages and viewer refer to what the session holds now, so both go before LoadFile replaces
    // it.
    removeGroupPages();
    delete fAGSViewer.data();
    bool cancelled = false;
    {
        // The read, the listing and every page's group read: a job the user waits
        // for, with its window and Cancel.
        const TStatusOperation job;
        try {
            StatusMessage(QStringLiteral("Reading \"%1\" ...").arg(ExtractFileName(fileName)));
            // The AGS dictionaries ship read-only beside the other shipped files; an
            // installation keeps them in its share folder, not in the user's program data.
            fSession->LoadFile(fileName, ShippedFileFolder(QStringLiteral("AGS4DD.sdb")));
        } catch (const EZaruroAbort &) {
            // The cancel is only noted here; the wizard is first brought into a consistent state,
            // and the message comes last, after the job has ended.
            cancelled = true;
        }
        // Hands the separator shown in the box to the session again before any page is built, so
        // that the two agree.
        edtDecimalSeparatorChange();
        // A page that fails to show its group is said; the pages before it stay.
        try {
            for (int i = 0; i < fSession->PageCount(); ++i)
                addFieldMapPage(i);
        } catch (...) {
            const QString message = CaughtExceptionMessage(NoMemoryToReadText(fileName));
            HideStatusWindow();
            if (!message.isEmpty())
                ShowErrorMessage(message, 0);
        }
    }
    // The menu entries hold tab indices, so this has to follow the adding of pages.
    rebuildMenu();
    // Goes to the first mapping page, or stays on Source when the file gave none.
    pcWizard->setCurrentIndex(fSession->PageCount() > 0 ? 1 : 0);
    // Done before UpdateButtons, which asks the box whether its name is still pending.
    if (cancelled)
        edtFilename->Unread();
    UpdateButtons();
    if (cancelled)
        ShowCancelledMessage(
            QStringLiteral("Reading \"%1\" was cancelled; nothing of it was loaded.").arg(ExtractFileName(fileName)));
}

// The session gets the text and returns the separator to show. A box that was emptied is filled
// with that answer, while a typed character stays as it is.
void TdlgImportAGS::edtDecimalSeparatorChange()
{
    const QString text = edtDecimalSeparator->text();
    const QString shown = fSession->SetDecimalSeparator(text);
    if (text.isEmpty()) {
        // Setting the text would emit textChanged and call this method again, so the signal is
        // blocked.
        const QSignalBlocker quiet(edtDecimalSeparator);
        edtDecimalSeparator->setText(shown);
    }
}

void TdlgImportAGS::edtTemplateFileDialogExecute()
{
    if (!edtTemplateFile->Text().isEmpty())
        OpenFromTemplate(edtTemplateFile->Text());
}

// The steps depend on each other: the template is read, then the data file it names is loaded,
// then the mappings are applied to the pages of that file.
void TdlgImportAGS::OpenFromTemplate(const QString &fileName)
{
    std::unique_ptr<TXMLImportTemplateType> importTemplate;
    try {
        importTemplate = std::make_unique<TXMLImportTemplateType>(OpenImportTemplate(fileName));
    } catch (const EInterfaceCastError &) {
        // A wrong root element is reported in words of its own; other failures take the general
        // path below.
        showMessage(QStringLiteral("The Template file is invalid (XML root should be \"ImportTemplate\".)"));
        return;
    } catch (...) {
        const QString message = CaughtExceptionMessage(NoMemoryToReadText(fileName));
        if (!message.isEmpty())
            showMessage(message);
        return;
    }
    const QString source = importTemplate->ConnectionString();
    if (!source.isEmpty()) {
        // A source the box names already is not told again: it is read here
        // unless it is loaded.
        const bool named = edtFilename->Text() == source && !edtFilename->NamePending();
        // Whether the box already had this name was taken down before this line, since setting the
        // text changes what the box would answer.
        edtFilename->SetText(source);
        if (named)
            edtFilenameDialogExecute();
        // Ticked so that saving the template again keeps the file name in it.
        cbxIncludeSource->setChecked(true);
    } else if (!fSession->FileLoaded()) {
        // With no file named by the template and none loaded there are no mappings to apply it to,
        // so the template is left unused.
        showMessage(QStringLiteral("The template does not contain the AGS filename and none has been defined.\r\n"
                                   "Please set the AGS filename then open the template."),
                    TMsgDlgType::mtWarning);
        edtFilename->setFocus();
        return;
    }
    fSession->ApplyTemplate(*importTemplate);
    // The template changed the mappings without the widgets knowing, so each page is filled again.
    for (TfrAGSFieldMap *frame : FieldMapPages())
        frame->Refresh();
    UpdateButtons();
}

void TdlgImportAGS::SaveAsTemplate(const QString &fileName)
{
    fSession->SaveAsTemplate(fileName, cbxIncludeSource->isChecked(), edtFilename->Text());
}

void TdlgImportAGS::btnSaveTemplateClick()
{
    TFileDialogRequest request;
    request.DefaultExt = QStringLiteral("xml");
    // Offers the template file already named, or a default name when there is none.
    request.FileName =
        edtTemplateFile->Text().isEmpty() ? QStringLiteral("ImportTemplate.xml") : edtTemplateFile->Text();
    request.Filter = TemplateFilter;
    request.Title = QStringLiteral("Select Filename for Template");
    const QString path = AskSaveFileName(request);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        SaveAsTemplate(path);
        // The template just written is what the wizard holds: naming it opens nothing.
        const auto open = std::exchange(edtTemplateFile->OnChange, nullptr);
        edtTemplateFile->SetText(path);
        // The handler was taken out so that setting the name would not open the file just saved.
        // It must be put back, or a template named later would not open.
        edtTemplateFile->OnChange = open;
    } catch (const Exception &e) {
        showMessage(e.Message(), TMsgDlgType::mtError);
    }
}

// Shows one group in a modal viewer, reading it first unless the reader already stands on it. With
// vertical set, each heading becomes a row, which suits groups with a single row of data.
void TdlgImportAGS::ViewGroup(const QString &group, bool vertical)
{
    if (!fSession->FileLoaded()) {
        showMessage(QStringLiteral("No file has been read in."));
        return;
    }
    TAGSReader &reader = *fSession->Control().Reader;
    const bool current = reader.Current()->Name.compare(group, Qt::CaseInsensitive) == 0;
    bool found = current;
    try {
        // Evaluation stops at the first answer that settles it: the current group needs no search,
        // and MoveNext is called only when FindBlock succeeded.
        found = found || (reader.FindBlock(group) && reader.MoveNext());
    } catch (...) {
        const QString message = CaughtExceptionMessage(NoMemoryToReadText(fSession->FileName()));
        // The status window may still show the progress of the read, so it is hidden on every way
        // out from here on.
        HideStatusWindow();
        if (!message.isEmpty())
            ShowErrorMessage(message, 0);
        return;
    }
    if (!found) {
        showMessage(QStringLiteral("Block '") + group + QStringLiteral("' was not found."));
        HideStatusWindow();
        return;
    }
    QString title;
    // The title comes from the dictionary and stays empty when there is no dictionary or it lacks
    // the group.
    if (dmAGS) {
        if (const TAgsGroup *entry = dmAGS->FindGroup(group))
            title = entry->Desc;
    }
    TfrmAGSDataViewer viewer(this);
    // The viewer reads and adds notes through the session, so a note added from one group is there
    // when the next is viewed.
    viewer.OnReadNoteText = [this] { return fSession->NoteText; };
    viewer.OnSaveNoteText = [this](const QString &text) { fSession->SaveNoteText(text); };
    if (vertical)
        viewer.SetBlockVert(title, reader.AgsBlock());
    else
        viewer.SetBlock(title, reader.AgsBlock());
    // Being modal, the viewer keeps the user from moving the reader to another group while its
    // block is on show.
    viewer.exec();
    HideStatusWindow();
}

// Mapping pages share one viewer that is not modal; it is made on first use and then given each
// new block. UpdateButtons hides it when the page changes.
void TdlgImportAGS::showAGSViewer(const QString &title, TInputBlockAgs *block)
{
    if (!fAGSViewer) {
        fAGSViewer = new TfrmAGSDataViewer(this);
        fAGSViewer->setObjectName(QStringLiteral("fAGSViewer"));
    }
    fAGSViewer->SetBlock(title, block);
    fAGSViewer->show();
}

void TdlgImportAGS::btnNextClick()
{
    // A name typed and not yet confirmed is read first, which shows its first page.
    if (edtFilename->NamePending() || edtTemplateFile->NamePending()) {
        // Both boxes are confirmed, the data file first, so that a template is applied to the file
        // just named.
        edtFilename->Confirm();
        edtTemplateFile->Confirm();
        UpdateButtons();
        // A load has already moved to the first mapping page; stepping on as well would go from
        // tab 1 to tab 2 and skip it.
        return;
    }
    // On the last tab there is nowhere to go, and the page stays.
    if (pcWizard->currentIndex() < pcWizard->count() - 1)
        pcWizard->setCurrentIndex(pcWizard->currentIndex() + 1);
    UpdateButtons();
}

// Sets the buttons from the session's state and the current tab, and writes the summary anew when
// that tab is the last. It is called after page changes, loads and edits of the file name.
void TdlgImportAGS::UpdateButtons()
{
    const bool loaded = fSession->FileLoaded();
    btnViewPROJ->setEnabled(loaded);
    btnViewFILE->setEnabled(loaded);
    btnViewTRAN->setEnabled(loaded);
    btnSaveTemplate->setEnabled(loaded);
    // The transmission button is shown only for a loaded AGS4 file.
    btnViewTRAN->setVisible(loaded && fSession->IsAgs4());
    // Hidden at each update, so the viewer doesn't stay open over a page it was not opened from.
    if (fAGSViewer && fAGSViewer->isVisible())
        fAGSViewer->hide();
    const int page = pcWizard->currentIndex();
    if (page < pcWizard->count() - 1) {
        // On the source page Next needs a loaded file or a name waiting to be confirmed; on a
        // mapping page it is always enabled.
        btnNext->setEnabled(page > 0 || loaded || edtFilename->NamePending());
        btnImport->setVisible(false);
        btnImport->setEnabled(false);
        return;
    }
    // From here on the summary is the current page. Next keeps its last state, as btnNextClick
    // does nothing on the last tab.
    memSummary->clear();
    // A file that failed to load is no input: nothing of it is offered.
    const QString file = edtFilename->Text();
    if (file.isEmpty() || !loaded) {
        memSummary->setPlainText(QStringLiteral("No Input file assigned"));
        btnImport->setVisible(false);
        btnImport->setEnabled(false);
        return;
    }
    // Built on each visit, so it reflects mappings changed since the last one.
    QString summary = fSession->Summary(file, edtTemplateFile->Text());
    summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memSummary->setPlainText(summary);
    btnImport->setVisible(true);
    btnImport->setEnabled(true);
}

// Ends in one of three ways: data sets were made and the wizard is accepted, the import ran to its
// end without any and the wizard stays, or it was cancelled and says so.
void TdlgImportAGS::btnImportClick()
{
    if (!fSession->FileLoaded())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The status window handles events during the import, so the wizard is disabled to keep a
    // second click from starting another run.
    setEnabled(false);
    bool finished = false;
    // The keywords the savers add belong to this run: a run cancelled or handing
    // nothing over takes them back, so a later run (or none) writes only its own.
    fKeys.Mark();
    {
        // A job the user waits for: its window paints and hears Cancel.
        const TStatusOperation job;
        try {
            finished = fSession->Import(StatusWindowFeedback());
        } catch (const Exception &e) {
            HideStatusWindow();
            ShowWarningMessage(e.Message(), 0);
            // An error counts as finished because it has been reported already; otherwise the
            // message for a cancel would follow it.
            finished = true;
        }
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    HideStatusWindow();
    // Running to the end is not enough: an empty list has nothing to hand over, and the keywords
    // are then taken back too.
    const bool handedOver = finished && !fSession->Control().WrDataList.IsEmpty();
    if (!handedOver)
        fKeys.Revert();
    // After a Cancel, or an import that made no borehole (it said why), the wizard
    // stays on the summary, so Import can run again.
    if (handedOver)
        accept();
    else if (!finished)
        ShowCancelledMessage(cancelledText());
}

// Ownership of the sets moves to the caller, so they live on after the wizard is gone.
std::vector<std::unique_ptr<TWRDataModule>> TdlgImportAGS::TakeDataSets() { return fSession->TakeDataSets(); }

// QDialog's accept and reject both end here, which makes it the one place for the question.
void TdlgImportAGS::done(int result)
{
    // More than two tabs means that mapping pages exist and there is work to lose. An accepted
    // wizard is not asked about.
    if (result != QDialog::Accepted && pcWizard->count() > 2) {
        if (AskUser(TMsgDlgType::mtWarning, QString(),
                    QStringLiteral("You have not clicked on \"Import\" on the Summary page. \r\n\r\n"
                                   "Are you sure you want to exit without importing?"),
                    mbYesNo) != mrYes)
            return;
    }
    // Reached only when the wizard really closes; an answer other than Yes has returned above and
    // left it open.
    if (fAGSViewer)
        fAGSViewer->hide();
    QDialog::done(result);
}

// Runs the wizard, moves the data sets out of it and opens a page for each, as one job that
// succeeds or is taken back as a whole. The editor and the text passed in are not used.
void ImportAGSFile(TDataEditorFrm &, const QString &)
{
    // The import's progress and the new pages' loading show the status window; once
    // the pages are open nothing runs, so it must not stay on screen.
    const THideStatusWhenIdle hideWhenDone;
    auto wizard = std::make_unique<TdlgImportAGS>();
    if (wizard->exec() != QDialog::Accepted)
        return;
    QString notes;
    // The notes are kept as RTF and converted once, since the same HTML goes into each data set.
    if (!wizard->Session().NoteText.isEmpty()) {
        TRtfToHtml converter;
        converter.SetRtf(wizard->Session().NoteText);
        notes = converter.Html();
    }
    // The sets are moved out here, but the wizard lives on because its keywords are saved only
    // after the pages are open.
    std::vector<std::unique_ptr<TWRDataModule>> sets = wizard->TakeDataSets();
    TImportedSources sources;
    QList<TDataEditorFrm *> opened;
    bool whole = false;
    {
        const TStatusOperation job;
        const TNewTabsHeld tabs;
        IJobFeedback &feedback = StatusWindowFeedback();
        const int count = int(sets.size());
        try {
            // One line for them all; the gauge moves with every borehole, and a
            // Cancel is heard between two of them as well as within a large one.
            feedback.Step(count == 1 ? QStringLiteral("Opening the borehole's pages")
                                     : QStringLiteral("Opening the pages of %1 boreholes").arg(count));
            for (int i = 0; i < count; ++i) {
                // A reference, because the set is moved out of the vector when its page is opened.
                std::unique_ptr<TWRDataModule> &set = sets[size_t(i)];
                // Throwing leads a cancel noticed here to the same handler as one raised while a
                // page is being opened.
                if (feedback.Cancelled())
                    throw EZaruroAbort(OperationAbortedText());
                // Counts the sets already done: with four of them the gauge gets 0, 1, 2 and 3 of
                // 4 here, and 4 of 4 after the loop.
                feedback.Progress(i, count);
                if (!notes.isEmpty())
                    set->Comments = notes;
                // The id names the data set as the file gives it; only the file name is made safe.
                const QString source = sources.Take(set->Name);
                // The source name was taken before this point, as the set can't be asked for its
                // name once it has been moved.
                TPartFeedback part(feedback, i, count);
                // Only pages that were really made are listed, and that list is what a cancel
                // closes.
                if (TDataEditorFrm *page = OpenDataSetInNewPage(std::move(set), source, true, part))
                    opened << page;
            }
            feedback.Progress(count, count);
            // Set only after the last page is open, so a cancel at any earlier point leaves it
            // false.
            whole = true;
        } catch (const EZaruroAbort &) {
            // The boreholes come as one: a Cancel while their pages are made takes
            // back those already opened.
            CloseJobPages(opened);
            ShowCancelledMessage(cancelledText());
        }
    }
    // The keywords of the import are the user's once its boreholes are: a Cancel
    // leaves the keyword file as it was.
    if (whole) {
        wizard->SaveKeywords();
        sources.SayNumbered();
    }
    // The wizard goes only now, since SaveKeywords above still needed its key list.
    wizard.reset();
}

// Adds the AGS entry to the import menu with ImportAGSFile as its action, so it has to run before
// that menu is used.
void RegisterAGSEntries()
{
    RegisterExchangeEntry({TExchangeMenu::Import, 10, QStringLiteral("miAGSImport"), QStringLiteral("AGS ..."),
                           TExchangeStep::Plain, QString(), ImportAGSFile});
}

} // namespace wm
