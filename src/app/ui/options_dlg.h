#pragma once
// The program's options: system files, settings, update and proxy options and
// the help source. OK stores everything and flushes the settings file; Cancel
// stores nothing (Reset Defaults and the help buttons act at once).
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace wm {

class TDNFileEdit;
class TFolderEdit;
class TWr8MainFrm;

class TdlgOptions final : public QDialog {
    Q_OBJECT
public:
    // mainFrm: the window whose project-manager and monitor switches it edits
    // (none in a window-less test).
    explicit TdlgOptions(TWr8MainFrm *mainFrm, QWidget *parent = nullptr);

    // Fills every control from its source.
    void LoadSettings();
    void btnOKClick();
    void btnResetDefaultsClick();
    void Help_DownloadClick();
    void Help_TestClick();
    void btnHelpClick();

    QTabWidget *pcOptions = nullptr;
    // System Files
    TDNFileEdit *edtKeyword = nullptr;
    TDNFileEdit *edtPattern = nullptr;
    TDNFileEdit *edtSymbol = nullptr;
    QCheckBox *EmbedSysFilesCb = nullptr;
    // System Settings
    QCheckBox *ShowHintsCb = nullptr;
    QCheckBox *LogViewOptionsCb = nullptr;
    QCheckBox *CreateLogDesignPreviewsCb = nullptr;
    QCheckBox *ShowLogDesignPreviewsCb = nullptr;
    QSpinBox *edtFileBackupLimit = nullptr;
    QRadioButton *CurrentBackupRb = nullptr;
    QRadioButton *CustomBackupRb = nullptr;
    QRadioButton *DontSaveRb = nullptr;
    TFolderEdit *CustomBackupEd = nullptr;
    QComboBox *AntialiasCmb = nullptr;
    QCheckBox *ShowDnOptionsDlgCb = nullptr;
    QCheckBox *ShowBackupFailureWarningsCb = nullptr;
    QCheckBox *DataWarningCb = nullptr;
    QCheckBox *HidePMCb = nullptr;
    QCheckBox *NextLineCb = nullptr;
    QCheckBox *MonitorCb = nullptr;
    QPushButton *btnResetDefaults = nullptr;
    // Check for Updates Settings
    QCheckBox *Check_For_Newer_Version = nullptr;
    QGroupBox *Proxy_Settings_Group = nullptr;
    QRadioButton *Resolve_Proxy_Locally = nullptr;
    QRadioButton *Use_System_Proxy = nullptr;
    QRadioButton *Use_Manual_Proxy = nullptr;
    QWidget *ManualProxyPanel = nullptr;
    QLineEdit *Proxy_Address = nullptr;
    QLineEdit *Proxy_Ignore_List = nullptr;
    QLineEdit *Proxy_User_Name = nullptr;
    QLineEdit *Proxy_Password = nullptr;
    // Help System
    QRadioButton *Help_From_Internet = nullptr;
    QRadioButton *Help_From_Folder = nullptr;
    TFolderEdit *Help_Folder = nullptr;
    QPushButton *Help_Download = nullptr;
    QPushButton *Help_Test = nullptr;

    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

private:
    void buildFilesPage();
    void buildSettingsPage();
    void buildUpdatesPage();
    void buildHelpPage();
    void applyEnabling();

    TWr8MainFrm *mainFrm_ = nullptr;
};

// Opens the options dialog modally on a page (0 "System Files", 1 "System
// Settings"), then shows the system files in use in the project tree.
void ShowOptionsDialog(TWr8MainFrm &mainFrm, int page);

} // namespace wm
