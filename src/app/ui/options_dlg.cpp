/*
 * Shows the program's options on four tabs and moves them between the widgets, the global DNA
 * object, its settings file and the main window. The constructor builds the tabs and then calls
 * LoadSettings, which fills the widgets; ordinary edits stay in the widgets until btnOKClick
 * stores them, while Reset Defaults and the help download act when pressed. applyEnabling follows
 * the radio buttons after a load and after a user's click. DNA, its settings file and the main
 * window may each be absent, so the methods test for them before use.
 */
#include "app/ui/options_dlg.h"

#include "app/ui/folder_edit.h"
#include "app/ui/wr8_main_frm.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/us_ini_file.h"
#include "foundation/ui/dn_file_edit.h"
#include "platform/known_folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wm {

namespace {

// kSys and kTerrafold are the settings file's section names; loading and storing both go through
// them, so a value is read back from the place it was written to.
const QString kSys = QStringLiteral("SYS");
const QString kTerrafold = QStringLiteral("TERRAFOLD");
const QString kDefaultProxy = QStringLiteral("http=http://proxy.example.com:8080");

// Null without DNA and also when DNA holds no settings file, so callers test the answer. The
// object still belongs to DNA->WrINI and must not be deleted through this pointer.
TUSIniFile *Ini() { return DNA ? DNA->WrINI.get() : nullptr; }

// def answers in two cases: there is no settings file, or ReadString falls back on it for the key.
QString ReadSys(const QString &key, const QString &def)
{
    TUSIniFile *ini = Ini();
    return ini ? ini->ReadString(kSys, key, def) : def;
}

// The name is appended with no separator, so PrgData has to end in one. Without DNA the answer is
// the relative "WebHelp".
QString DefaultHelpFolder() { return (DNA ? DNA->PrgData : QString()) + QStringLiteral("WebHelp"); }

// Makes a box, names it for lookup by object name and appends it to layout; parent owns it. An
// empty hint sets no tool tip.
QCheckBox *CheckBox(const QString &name, const QString &caption, QWidget *parent, QLayout *layout,
                    const QString &hint = QString())
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    layout->addWidget(box);
    return box;
}

// parent matters beyond ownership: Qt makes radio buttons with the same parent exclude each other.
// A button added under the same parent as an existing set joins that set, whatever layout it is
// put in.
QRadioButton *Radio(const QString &name, const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// A box with a caption holding one control.
template <class T>
T *InGroup(const QString &caption, T *control, QWidget *parent, QLayout *layout)
{
    // The control comes back unchanged in type, so a caller can make it, box it and assign it to
    // its field in one expression.
    auto *group = new QGroupBox(caption, parent);
    auto *inner = new QVBoxLayout(group);
    // FileEdit and LineEdit make their controls without a parent; from here the group owns the
    // control and deletes it.
    control->setParent(group);
    inner->addWidget(control);
    layout->addWidget(group);
    return control;
}

// The edit has no parent yet, so the caller must hand it on, as buildFilesPage does through
// InGroup. The filter is in Qt's form, its entries parted by ";;".
TDNFileEdit *FileEdit(const QString &name, const QString &filter)
{
    auto *edit = new TDNFileEdit;
    edit->setObjectName(name);
    edit->SetFilter(filter);
    edit->SetTitle(QStringLiteral("Select"));
    return edit;
}

// Parentless like FileEdit's result, and likewise to be passed to InGroup.
QLineEdit *LineEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

// mainFrm may be null: the project manager and folder monitor boxes then load unchecked and are
// not stored, and the help download does nothing.
TdlgOptions::TdlgOptions(TWr8MainFrm *mainFrm, QWidget *parent) : QDialog(parent), mainFrm_(mainFrm)
{
    setObjectName(QStringLiteral("dlgOptions"));
    setWindowTitle((DNA ? DNA->AppTitle : QString()) + QStringLiteral(" Options"));
    auto *layout = new QHBoxLayout(this);
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    pcOptions->setToolTip(QStringLiteral("Location for Keyword, Pattern and Symbol Files"));
    layout->addWidget(pcOptions, 1);
    // The order of these calls gives the tab numbers 0 to 3. btnHelpClick's topic table and the
    // page number given to ShowOptionsDialog both count on it, so a tab put in between shifts
    // them.
    buildFilesPage();
    buildSettingsPage();
    buildUpdatesPage();
    buildHelpPage();

    auto *buttons = new QVBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK also answers the Enter key.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton *button : {btnOK, btnCancel, btnHelp})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TdlgOptions::btnOKClick);
    // Cancel goes straight to reject, so what was only edited in the widgets is dropped with the
    // dialog.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TdlgOptions::btnHelpClick);
    // Has to come after the four build calls: LoadSettings writes to their widgets without testing
    // the pointers.
    LoadSettings();
}

// Each file kind gets a captioned box with its own filter, and "All files" as the second choice.
// The page is made without a parent; addTab at the end hands it to the tab widget, as on the other
// tabs.
void TdlgOptions::buildFilesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsFiles"));
    page->setToolTip(QStringLiteral("Location for Keyword, Pattern and Symbol Files"));
    auto *layout = new QVBoxLayout(page);
    edtKeyword = InGroup(QStringLiteral("&Keyword File"),
                         FileEdit(QStringLiteral("edtKeyword"), QStringLiteral("Keyword Files (*.wrkey);;All files (*.*)")),
                         page, layout);
    edtPattern = InGroup(QStringLiteral("&Pattern File"),
                         FileEdit(QStringLiteral("edtPattern"), QStringLiteral("Pattern Files (*.Dnpat);;All files (*.*)")),
                         page, layout);
    edtSymbol = InGroup(QStringLiteral("&Symbol File"),
                        FileEdit(QStringLiteral("edtSymbol"), QStringLiteral("Symbol File (*.sym);;All files (*.*)")),
                        page, layout);
    EmbedSysFilesCb = CheckBox(QStringLiteral("EmbedSysFilesCb"), QStringLiteral("Embed System Files in Logs (.wrt8)"),
                               page, layout);
    layout->addStretch(1);
    pcOptions->addTab(page, QStringLiteral("System Files"));
}

// Two columns of equal stretch share the page. Their widgets have the page itself as parent, so
// the column a radio button sits in has no effect on its grouping.
void TdlgOptions::buildSettingsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsSettings"));
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    ShowHintsCb = CheckBox(QStringLiteral("ShowHintsCb"), QStringLiteral("Show Hints"), page, left,
                           QStringLiteral("Display hints on mouse over"));
    LogViewOptionsCb =
        CheckBox(QStringLiteral("LogViewOptionsCb"), QStringLiteral("Show LogView Options with New LogView"), page, left);
    CreateLogDesignPreviewsCb =
        CheckBox(QStringLiteral("CreateLogDesignPreviewsCb"), QStringLiteral("Create Log Design Previews"), page, left,
                 QStringLiteral("Create a preview when saving a Log Design"));
    ShowLogDesignPreviewsCb =
        CheckBox(QStringLiteral("ShowLogDesignPreviewsCb"), QStringLiteral("Show Log Design Previews"), page, left,
                 QStringLiteral("Display Log Design previews on mouse over in the Project Manager"));
    auto *limitRow = new QHBoxLayout;
    limitRow->addWidget(new QLabel(QStringLiteral("File Backup Limit"), page));
    edtFileBackupLimit = new QSpinBox(page);
    edtFileBackupLimit->setObjectName(QStringLiteral("edtFileBackupLimit"));
    // The spin box clamps what LoadSettings gives it: a stored limit of 20000 shows as 9999, and
    // OK then stores 9999.
    edtFileBackupLimit->setRange(0, 9999);
    edtFileBackupLimit->setToolTip(QStringLiteral("Specify the maximum number of backup files to keep."));
    limitRow->addWidget(edtFileBackupLimit);
    limitRow->addStretch(1);
    left->addLayout(limitRow);
    left->addWidget(new QLabel(QStringLiteral("Log Design Backups"), page));
    // These three form one exclusive set because page is the parent of them all and of no other
    // radio button.
    CurrentBackupRb = Radio(QStringLiteral("CurrentBackupRb"), QStringLiteral("Save To Current File Location"), page, left);
    CustomBackupRb = Radio(QStringLiteral("CustomBackupRb"), QStringLiteral("Custom Location"), page, left);
    DontSaveRb = Radio(QStringLiteral("DontSaveRb"), QStringLiteral("Don't Save (not recommended)"), page, left);
    CustomBackupEd = new TFolderEdit(QStringLiteral("Select the Log Design Backup Folder"), page);
    CustomBackupEd->setObjectName(QStringLiteral("CustomBackupEd"));
    left->addWidget(CustomBackupEd);
    auto *aaRow = new QHBoxLayout;
    aaRow->addWidget(new QLabel(QStringLiteral("Anti-aliasing:"), page));
    AntialiasCmb = new QComboBox(page);
    AntialiasCmb->setObjectName(QStringLiteral("AntialiasCmb"));
    // The order is a contract with TAntiAlias: LoadSettings turns the enum value into an index and
    // btnOKClick casts the index back. Adding or moving an entry here needs the same change in the
    // enum.
    AntialiasCmb->addItems({QStringLiteral("None"), QStringLiteral("Anti-aliased"), QStringLiteral("Clear Type")});
    aaRow->addWidget(AntialiasCmb);
    aaRow->addStretch(1);
    left->addLayout(aaRow);
    left->addStretch(1);

    ShowDnOptionsDlgCb =
        CheckBox(QStringLiteral("ShowDnOptionsDlgCb"), QStringLiteral("Show Terrafold Options Dialog"), page, right,
                 QStringLiteral("Display the Terrafold database options when a data is \r\ntransferred between Welmora "
                                "and Terrafold"));
    ShowBackupFailureWarningsCb =
        CheckBox(QStringLiteral("ShowBackupFailureWarningsCb"), QStringLiteral("Show Backup failure warnings"), page,
                 right, QStringLiteral("Display warnings if saving the backup has failed"));
    DataWarningCb = CheckBox(QStringLiteral("DataWarningCb"), QStringLiteral("Show Data Load/Import warnings"), page, right);
    HidePMCb = CheckBox(QStringLiteral("HidePMCb"), QStringLiteral("Hide the Project Manager"), page, right);
    NextLineCb =
        CheckBox(QStringLiteral("NextLineCb"), QStringLiteral("Data Editor: Next Line on Enter key press"), page, right);
    MonitorCb = CheckBox(QStringLiteral("MonitorCb"), QStringLiteral("Monitor Project Folder"), page, right);
    btnResetDefaults = new QPushButton(QStringLiteral("Reset Defaults"), page);
    btnResetDefaults->setObjectName(QStringLiteral("btnResetDefaults"));
    btnResetDefaults->setToolTip(QStringLiteral("Reset to the program defaults."));
    right->addWidget(btnResetDefaults, 0, Qt::AlignLeft);
    right->addStretch(1);

    // clicked comes from the user's action and not from setChecked, which is why LoadSettings
    // calls applyEnabling itself.
    for (QRadioButton *button : {CurrentBackupRb, CustomBackupRb, DontSaveRb})
        connect(button, &QRadioButton::clicked, this, &TdlgOptions::applyEnabling);
    connect(btnResetDefaults, &QPushButton::clicked, this, &TdlgOptions::btnResetDefaultsClick);
    pcOptions->addTab(page, QStringLiteral("System Settings"));
}

// The proxy radio buttons are children of the group box and not of the page, which makes them an
// exclusive set of their own.
void TdlgOptions::buildUpdatesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCheckForUpdates"));
    page->setToolTip(QStringLiteral("Checking fro newer versions of Welmora"));
    auto *layout = new QVBoxLayout(page);
    Check_For_Newer_Version =
        CheckBox(QStringLiteral("Check_For_Newer_Version"),
                 QStringLiteral("Check Dunmarch Website For Newer Version On Startup"), page, layout);
    Proxy_Settings_Group = new QGroupBox(QStringLiteral("Proxy Settings"), page);
    Proxy_Settings_Group->setObjectName(QStringLiteral("Proxy_Settings_Group"));
    Proxy_Settings_Group->setToolTip(QStringLiteral(
        "Proxy settings are not usually required. Check with your \r\nadministrator if you're unable to be notified of "
        "updates."));
    auto *proxy = new QVBoxLayout(Proxy_Settings_Group);
    Resolve_Proxy_Locally = Radio(QStringLiteral("Resolve_Proxy_Locally"),
                                  QStringLiteral("Resolve All Host Names Locally (No Proxy)"), Proxy_Settings_Group, proxy);
    Use_System_Proxy = Radio(QStringLiteral("Use_System_Proxy"), QStringLiteral("Use System Settings"),
                             Proxy_Settings_Group, proxy);
    Use_Manual_Proxy = Radio(QStringLiteral("Use_Manual_Proxy"), QStringLiteral("Use Manual Settings"),
                             Proxy_Settings_Group, proxy);
    // The four manual boxes sit on a panel of their own so that applyEnabling can switch them with
    // one call, while the radio buttons above stay usable.
    ManualProxyPanel = new QWidget(Proxy_Settings_Group);
    ManualProxyPanel->setObjectName(QStringLiteral("ManualProxyPanel"));
    auto *manual = new QVBoxLayout(ManualProxyPanel);
    manual->setContentsMargins(0, 0, 0, 0);
    Proxy_Address = InGroup(QStringLiteral("Proxy Address"), LineEdit(QStringLiteral("Proxy_Address")),
                            ManualProxyPanel, manual);
    Proxy_Ignore_List = InGroup(QStringLiteral("Proxy Ignore List"), LineEdit(QStringLiteral("Proxy_Ignore_List")),
                                ManualProxyPanel, manual);
    Proxy_User_Name = InGroup(QStringLiteral("Proxy User Name"), LineEdit(QStringLiteral("Proxy_User_Name")),
                              ManualProxyPanel, manual);
    Proxy_Password = InGroup(QStringLiteral("Proxy Password"), LineEdit(QStringLiteral("Proxy_Password")),
                             ManualProxyPanel, manual);
    Proxy_Password->setEchoMode(QLineEdit::Password);
    proxy->addWidget(ManualProxyPanel);
    layout->addWidget(Proxy_Settings_Group);
    layout->addStretch(1);
    for (QRadioButton *button : {Resolve_Proxy_Locally, Use_System_Proxy, Use_Manual_Proxy})
        connect(button, &QRadioButton::clicked, this, &TdlgOptions::applyEnabling);
    pcOptions->addTab(page, QStringLiteral("Check for Updates Settings"));
}

// The two sources exclude each other as the only radio buttons on this page. The folder box and
// both push buttons belong to the folder choice and are enabled with it.
void TdlgOptions::buildHelpPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsHelpSystem"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Load Help messages from ..."), page));
    Help_From_Internet = Radio(QStringLiteral("Help_From_Internet"),
                               QStringLiteral("The Internet [Default] - Strongly Recommended"), page, layout);
    Help_From_Folder = Radio(QStringLiteral("Help_From_Folder"),
                             QStringLiteral("Designated Folder on this Machine or Network Server"), page, layout);
    Help_Folder = new TFolderEdit(QStringLiteral("Select the Help Folder"), page);
    Help_Folder->setObjectName(QStringLiteral("Help_Folder"));
    layout->addWidget(Help_Folder);
    // The doubled ampersand shows as a single one; a lone "&" would mark a shortcut key.
    Help_Download = new QPushButton(QStringLiteral("Download && Install Latest Version of Help Messages"), page);
    Help_Download->setObjectName(QStringLiteral("Help_Download"));
    Help_Test = new QPushButton(QStringLiteral("Test Download by Attempting to Show a Sample Page"), page);
    Help_Test->setObjectName(QStringLiteral("Help_Test"));
    layout->addWidget(Help_Download, 0, Qt::AlignLeft);
    layout->addWidget(Help_Test, 0, Qt::AlignLeft);
    layout->addStretch(1);
    for (QRadioButton *button : {Help_From_Internet, Help_From_Folder})
        connect(button, &QRadioButton::clicked, this, &TdlgOptions::applyEnabling);
    connect(Help_Download, &QPushButton::clicked, this, &TdlgOptions::Help_DownloadClick);
    connect(Help_Test, &QPushButton::clicked, this, &TdlgOptions::Help_TestClick);
    pcOptions->addTab(page, QStringLiteral("Help System"));
}

// Fills the widgets from DNA, the settings file and the main window. It runs at construction and
// again after Reset Defaults, so it has to set each widget whatever state the user left it in.
void TdlgOptions::LoadSettings()
{
    // Without DNA the widgets keep the state they were built with.
    if (!DNA)
        return;
    TUSIniFile *ini = Ini();
    edtKeyword->SetFilename(DNA->StoredWrKeyWords());
    edtPattern->SetFilename(DNA->StoredWrPatterns());
    edtSymbol->SetFilename(DNA->StoredWrSymbols());
    EmbedSysFilesCb->setChecked(DNA->EmbedSysFiles);

    ShowHintsCb->setChecked(DNA->ShowHints);
    LogViewOptionsCb->setChecked(DNA->ShowViewOptions);
    CreateLogDesignPreviewsCb->setChecked(DNA->CreateLdfPreviews);
    ShowLogDesignPreviewsCb->setChecked(DNA->ShowLdfPreviews);
    edtFileBackupLimit->setValue(DNA->FileBackupLimit);
    (DNA->DesignBackupOps == 0 ? CurrentBackupRb : DNA->DesignBackupOps == 1 ? CustomBackupRb : DontSaveRb)
        ->setChecked(true);
    CustomBackupEd->SetText(DNA->DesignBackupPath);
    // The list has three entries, so 0 to 2 select one and a stored 3 gives -1, an empty
    // selection. btnOKClick then leaves DNA's value alone.
    AntialiasCmb->setCurrentIndex(int(DNA->AntiAliasing) < AntialiasCmb->count() ? int(DNA->AntiAliasing) : -1);
    // True serves as the default twice: for a settings file without the key and for no settings
    // file at all.
    ShowDnOptionsDlgCb->setChecked(ini ? ini->ReadBool(kTerrafold, QStringLiteral("ShowDnOptionsDlg"), true) : true);
    ShowBackupFailureWarningsCb->setChecked(DNA->ShowBackupFailed);
    DataWarningCb->setChecked(DNA->ShowDataWarnings);
    HidePMCb->setChecked(mainFrm_ && mainFrm_->HideProjectManager());
    NextLineCb->setChecked(DNA->Next_Line);
    MonitorCb->setChecked(mainFrm_ && mainFrm_->MonitorFolder());

    Check_For_Newer_Version->setChecked(ini ? ini->ReadBool(kSys, QStringLiteral("CHECK_VERSION"), true) : true);
    // With nothing stored the choice is 1, the system's proxy settings.
    const int proxy = ini ? ini->ReadInteger(kSys, QStringLiteral("USE_PROXY"), 1) : 1;
    // Another value selects no button: unchecking one of an exclusive set needs
    // the set opened for a moment.
    for (QRadioButton *button : {Resolve_Proxy_Locally, Use_System_Proxy, Use_Manual_Proxy}) {
        // This counts on a reload: if USE_PROXY held 5, the button checked earlier would otherwise
        // stay checked and show a choice that is not stored.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    // The numbers are those btnOKClick writes for the three buttons; change both places together.
    if (proxy == 0)
        Resolve_Proxy_Locally->setChecked(true);
    else if (proxy == 1)
        Use_System_Proxy->setChecked(true);
    else if (proxy == 2)
        Use_Manual_Proxy->setChecked(true);
    Proxy_Address->setText(ReadSys(QStringLiteral("PROXY_ADDRESSES"), kDefaultProxy));
    Proxy_Ignore_List->setText(ReadSys(QStringLiteral("PROXY_IGNORELIST"), QStringLiteral("<local>")));
    Proxy_User_Name->setText(ReadSys(QStringLiteral("PROXY_USERNAME"), QStringLiteral("UserName")));
    Proxy_Password->setText(ReadSys(QStringLiteral("PROXY_PASSWORD"), QStringLiteral("Kumquats")));

    const bool fromInternet = ini ? ini->ReadBool(kSys, QStringLiteral("HELP_FROM_INTERNET"), true) : true;
    // Both calls are needed. Qt ignores unchecking the checked button of an exclusive set, so when
    // Internet was checked and the folder is now wanted, this line changes nothing and checking
    // the folder button clears it.
    Help_From_Internet->setChecked(fromInternet);
    Help_From_Folder->setChecked(!fromInternet);
    Help_Folder->SetText(ReadSys(QStringLiteral("HELP_FOLDER"), DefaultHelpFolder()));
    // Last, since it reads the radio buttons set above, and setChecked does not set off their
    // clicked signal.
    applyEnabling();
}

// Works out the enabled states from the radio buttons alone, so it can be called at any time and
// as often as needed. A disabled box keeps its text and OK still stores it: with "Save To Current
// File Location" chosen, a custom path typed before is greyed but not lost.
void TdlgOptions::applyEnabling()
{
    CustomBackupEd->setEnabled(CustomBackupRb->isChecked());
    ManualProxyPanel->setEnabled(Use_Manual_Proxy->isChecked());
    const bool folder = Help_From_Folder->isChecked();
    Help_Folder->setEnabled(folder);
    Help_Download->setEnabled(folder);
    Help_Test->setEnabled(folder);
}

// Moves the widgets' values the opposite way to LoadSettings. A new option needs its line in both
// methods, or it is shown and not kept, or kept and not shown.
void TdlgOptions::btnOKClick()
{
    // With no DNA there is nowhere to store to, yet OK still closes the dialog as accepted.
    if (!DNA) {
        accept();
        return;
    }
    TUSIniFile *ini = Ini();
    DNA->SetWrKeyWords(edtKeyword->Filename());
    DNA->SetWrPatterns(edtPattern->Filename());
    DNA->SetWrSymbols(edtSymbol->Filename());
    DNA->EmbedSysFiles = EmbedSysFilesCb->isChecked();
    DNA->ShowHints = ShowHintsCb->isChecked();
    DNA->ShowViewOptions = LogViewOptionsCb->isChecked();
    DNA->ShowLdfPreviews = ShowLogDesignPreviewsCb->isChecked();
    DNA->CreateLdfPreviews = CreateLogDesignPreviewsCb->isChecked();
    // 0, 1 and 2 stand for the current location, the custom one and no backup. LoadSettings shows
    // a number other than 0 or 1 as "Don't Save", so a stored 7 comes back from OK as 2.
    DNA->DesignBackupOps = CurrentBackupRb->isChecked() ? 0 : CustomBackupRb->isChecked() ? 1 : 2;
    DNA->DesignBackupPath = CustomBackupEd->Text();
    if (ini)
        ini->WriteBool(kTerrafold, QStringLiteral("ShowDnOptionsDlg"), ShowDnOptionsDlgCb->isChecked());
    DNA->FileBackupLimit = edtFileBackupLimit->value();
    DNA->ShowDataWarnings = DataWarningCb->isChecked();
    DNA->Next_Line = NextLineCb->isChecked();
    DNA->ShowBackupFailed = ShowBackupFailureWarningsCb->isChecked();
    if (mainFrm_) {
        mainFrm_->SetHideProjectManager(HidePMCb->isChecked());
        // A monitor that cannot start is reported and left off; the rest is
        // still stored.
        mainFrm_->SwitchMonitorFolder(MonitorCb->isChecked());
    }
    // An index of -1 means no entry is selected; casting it would put a value outside the list
    // into DNA.
    if (AntialiasCmb->currentIndex() >= 0)
        DNA->AntiAliasing = TAntiAlias(AntialiasCmb->currentIndex());
    if (ini) {
        ini->WriteInteger(kSys, QStringLiteral("USE_PROXY"),
                          Resolve_Proxy_Locally->isChecked() ? 0 : Use_System_Proxy->isChecked() ? 1 : 2);
        ini->WriteBool(kSys, QStringLiteral("CHECK_VERSION"), Check_For_Newer_Version->isChecked());
        ini->WriteString(kSys, QStringLiteral("PROXY_ADDRESSES"), Proxy_Address->text());
        ini->WriteString(kSys, QStringLiteral("PROXY_IGNORELIST"), Proxy_Ignore_List->text());
        ini->WriteString(kSys, QStringLiteral("PROXY_USERNAME"), Proxy_User_Name->text());
        ini->WriteString(kSys, QStringLiteral("PROXY_PASSWORD"), Proxy_Password->text());
        // The folder is stored with its closing separator, because Help_TestClick joins a page
        // name directly to the folder.
        ini->WriteString(kSys, QStringLiteral("HELP_FOLDER"), IncludeTrailingPathDelimiter(Help_Folder->Text()));
        ini->WriteBool(kSys, QStringLiteral("HELP_FROM_INTERNET"), Help_From_Internet->isChecked());
        // Comes after the last write so that it covers the whole set, including the
        // ShowDnOptionsDlg value written further up.
        ini->UpdateFile();
    }
    accept();
}

// Acts at once instead of waiting for OK, so a later Cancel does not bring the earlier values
// back.
void TdlgOptions::btnResetDefaultsClick()
{
    if (!DNA)
        return;
    DNA->ResetDefaults();
    // This option lives in the settings file and not in a DNA field, so it is set here separately,
    // to the same true that LoadSettings takes as its default.
    if (TUSIniFile *ini = Ini())
        ini->WriteBool(kTerrafold, QStringLiteral("ShowDnOptionsDlg"), true);
    // Refills all four tabs, not just this one: edits made elsewhere in the dialog and not yet
    // stored are replaced by the stored values.
    LoadSettings();
}

// Takes the folder as typed, without needing OK first. The form with the closing separator is put
// back in the box, so the user sees the very path handed to the download.
void TdlgOptions::Help_DownloadClick()
{
    const QString folder = IncludeTrailingPathDelimiter(Help_Folder->Text());
    Help_Folder->SetText(folder);
    if (mainFrm_)
        mainFrm_->Download_Welmora_Help(folder);
}

void TdlgOptions::Help_TestClick()
{
    // The stored folder, not the one typed since.
    const QString folder = IncludeTrailingPathDelimiter(ReadSys(QStringLiteral("HELP_FOLDER"), DefaultHelpFolder()));
    // HelpURL is shared beyond this dialog and keeps the folder after the test page has been
    // opened.
    HelpURL = folder;
    ShellOpen(folder + QStringLiteral("whnjs.htm"));
}

// Picks the help topic by the number of the open tab.
void TdlgOptions::btnHelpClick()
{
    static const char *const topics[] = {"program_files_settings", "system_settings", "updates_settings"};
    const int page = pcOptions->currentIndex();
    // Keeps the index inside the three topics. The fourth tab, index 3, has no topic, and
    // currentIndex gives -1 when no tab is current; in both cases the button does nothing.
    if (page >= 0 && page < 3)
        ShowHelpTopic(QString::fromLatin1(topics[page]));
}

// Runs the dialog modally and returns once it is closed. A page number with no tab is ignored by
// Qt, so the first tab stays open.
void ShowOptionsDialog(TWr8MainFrm &mainFrm, int page)
{
    TdlgOptions dialog(&mainFrm, nullptr);
    dialog.pcOptions->setCurrentIndex(page);
    dialog.exec();
    // Runs whichever way the dialog closed; after Cancel it still matters, since Reset Defaults
    // may already have changed DNA.
    mainFrm.UpdateSystemFiles();
}

} // namespace wm
