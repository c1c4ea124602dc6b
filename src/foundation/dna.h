#pragma once
#include "foundation/color_names.h"
#include "foundation/history_list.h"
#include "platform/win_types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace wm {

class TUSIniFile;

// Window rectangles (TRect) as the settings keep them: the main window's holds
// left, top, right and bottom; the page kinds' hold left, top, width and height.

// Enumerations stored in the settings file by ordinal; the order is fixed.
enum TAntiAlias : std::uint8_t { aaNonAntialias, aaAntiAlias, aaClearType, aaClearTypeNatural };
enum TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };
enum TPageStyle : std::uint8_t { psContinuous, psPaged, psUnistPerPage, psCustom };
enum THeaderType : std::uint8_t { hNone, hHeader1, hHeader2 };
enum TFooterType : std::uint8_t { fNone, fFooter1, fFooter2 };
enum TFilterType : std::uint8_t { ftNone, ftExact, ftRange };
enum TDesigner : std::uint8_t { dTitle, dHeader1, dHeader2, dBody, dFooter1, dFooter2, dNone };

// The web-help base address; HelpURL holds it or a local help folder.
inline constexpr const char *WebHelpBase = "https://help.welmora.org/welmora/WebHelp/";
// The program's key in both registry scopes.
inline constexpr const char *RegistryKey = "Software\\Dunmarch\\Welmora";

// The program-wide settings object. The constructor reads the switches, the
// registry stand-ins, the folders and the settings file; the fields are the truth
// until SaveSettings writes them back.
class TDNA {
public:
    // args: the command line without the program name.
    explicit TDNA(const QStringList &args);
    ~TDNA();

    TDNA(const TDNA &) = delete;
    TDNA &operator=(const TDNA &) = delete;

private:
    QString RootFldr;
    int CopyTutorials = 1;
    QString fWrKeyWords;
    QString fWrPatterns;
    QString fWrSymbols;
    int Install_Date = 0;
    bool DiagSwitch = false;
    QString Prjct_Folder;

public:
    QString AppName;
    QString AppTitle;
    bool Registering = false;
    std::unique_ptr<THistoryPathList> WrProjHistory;
    std::unique_ptr<THistoryList> WrDatHistory;
    std::unique_ptr<THistoryList> WrVertHistory;
    std::unique_ptr<THistoryList> WrHorzHistory;
    std::unique_ptr<THistoryList> WrLogHistory;
    std::unique_ptr<THistoryList> CustomColors;
    QString DocFolder;
    QString TrfData;
    QString PrgData;
    QString UsrData;
    QString ProjectFolder;

    // Persisted settings (SYS)
    bool ShowHints = true;
    bool CreateLdfPreviews = true;
    bool ShowLdfPreviews = true;
    int DesignBackupOps = 0;
    QString DesignBackupPath;
    TAntiAlias AntiAliasing = aaNonAntialias;
    TRect MainBounds;
    TWindowState WinState = wsNormal;
    int FileBackupLimit = 6;

    // PROJECT_MANAGER
    bool DataOpen = true;
    bool Data7Open = true;
    bool TfldOpen = true;
    bool BtcOpen = true;
    bool TemplatesOpen = true;
    bool DataTmpltOpen = true;
    bool LogsOpen = true;

    // LOGEDIT
    int OperatorIndex = 0;
    double Constant = 1.0;
    int MathDecimals = 2;
    bool ShowReminders = true;
    bool ShowDataWarnings = true;
    bool ShowBackupFailed = true;
    TRect DataEditorBounds;
    bool Next_Line = false;
    // Run-time only: the data editor's last "Filter Values" choices.
    bool FilterLow = false;
    bool FilterHigh = false;
    double FilterLowValue = 0.0;
    double FilterHighValue = 0.0;

    // LOG_DESIGN
    QString DesignFile;
    int SnapGridSize = 250;
    bool SnapGridVisible = true;
    bool SnapEnabled = true;
    bool Inches = true;
    QString gLastFont;
    int gLastSize = 12;
    TColor gLastColor = clBlack;
    TFontStyles gLastStyle = 0;
    TPrinterOrientation PageOrientation = poPortrait;
    int SnapMargin = 0;
    bool CreatePreviews = true;
    TRect VDesignerBounds;
    TDesigner ActivePage = dBody;
    bool TitlePageEnabled = false;
    bool Header1PageEnabled = true;
    bool Header2PageEnabled = false;
    bool Footer1PageEnabled = true;
    bool Footer2PageEnabled = false;
    bool BodyPageEnabled = true;
    int NameCol = 80;
    int EntityCol = 80;
    int LocationCol = 80;
    int LeftCol = 80;
    int TopCol = 80;
    int RightCol = 80;
    int BottomCol = 80;

    // PAGE
    TPageStyle PageStyle = psPaged;
    int PageHeight = 10000;
    int PageWidth = 8000;
    int MarginX = 250;
    int MarginY = 250;
    THeaderType Page1Header = hHeader1;
    THeaderType PageMidHeader = hHeader1;
    THeaderType PageNHeader = hHeader1;
    TFooterType Page1Footer = fFooter1;
    TFooterType PageMidFooter = fFooter1;
    TFooterType PageNFooter = fFooter1;
    double HeaderMargin = 0.25;
    double BaseMargin = 0.0;

    // COMPILE
    double ScaleX = 1.0;
    double ScaleY = 20.0;
    bool PlotReport = false;
    int StartingPage = 1;
    double UnitsPerPage = 100.0;
    bool SeparateLogView = false;
    double StartDepth = 0.0;
    double EndDepth = 100.0;
    bool ForceBlack = false;
    bool UseCollar = false;
    TFilterType DateFilterType = ftNone;
    bool ExactDatePref = true;
    double ExactDate = 39127; // date-times: days since 30 December 1899
    double StartDate = 39127;
    double EndDate = 39447;
    bool UseTime = false;
    double PatternFactor = 1.0;
    bool EmbedSysFiles = true;
    bool ShowViewOptions = true;
    bool HideSwapErrors = false;
    bool AlwaysSwap = true;
    bool HideZeroInterval = false;

    // LOGVIEW
    TRect LogViewBounds;

    // EXPORT
    int ExportDpi = 300;
    double ExportPatDensity = 1.0;
    int OnePageHeader = 1;
    int OnePageFooter = 1;
    double OnePageScale = 1.0;
    bool ExportDisplay = true;
    int PdfDpi = 300;
    int ExportXMargin = 250;
    int ExportYMargin = 250;
    int ExportType = 1;
    bool PdfAutoDisplay = true;
    bool PdfOnePage = false;

    int Executable_Date = 0;
    QString MassPDFPath;
    int PdfStartPage = 0;
    int PdfEndPage = 0;
    std::unique_ptr<TUSIniFile> WrINI;

    bool Diag() const { return DiagSwitch; }
    const QString &RootFolder() const { return RootFldr; }
    // The resource paths as stored (registry form), before any fallback.
    const QString &StoredWrKeyWords() const { return fWrKeyWords; }
    const QString &StoredWrPatterns() const { return fWrPatterns; }
    const QString &StoredWrSymbols() const { return fWrSymbols; }
    int CopyTutorialsMode() const { return CopyTutorials; }
    void SetCopyTutorialsMode(int value) { CopyTutorials = value; }
    int InstallDate() const { return Install_Date; }
    void SetInstallDate(int value) { Install_Date = value; }
    // The settings file's path.
    QString IniFileName() const;

    void SaveSettings();
    // What ending the run does with the settings: SaveSettings, the recent-file
    // lists freed without writing, the custom colours written, the settings file
    // written once more. A write that fails is reported and the rest goes on.
    void Close();
    // Asks first; on Yes deletes the settings file and loads every default.
    void ResetDefaults();

    // Resource-file paths, registry writes, file choice and revision text.
    QString GetWrKeyWords();
    QString GetWrPatterns();
    QString GetWrSymbols();
    void SetWrKeyWords(const QString &value);
    void SetWrPatterns(const QString &value);
    void SetWrSymbols(const QString &value);
    void SetRegValExpand(const QString &name, const QString &value);
    bool SelectTableFile(QString &path, const QString &key, const QString &title);
    QString GetRevisionStr() const;

    static int StyleToInt(TFontStyles style);
    static TFontStyles IntToStyle(int value);

private:
    void ReadSwitches(const QStringList &args);
    void ReadMachineRegistry();
    void ResolveUserFolder();
    void LoadSettings();
    void LoadHistoryLists();
    void FreeHistoryLists();
};

// The one settings object, made by StartUp and freed by ShutDown.
extern TDNA *DNA;
// True unless the "Diag" switch was given; the application set-up runs only then.
extern bool RunApplication;
// The switches of runs that make no window: "RegServer" or "Unregserver"
// (registering) and "Diag" (the diagnostic report), each after "/" or "-" in
// any letter case. The main block asks before the settings exist.
bool HasRegisteringSwitch(const QStringList &args);
bool HasDiagSwitch(const QStringList &args);
// The help base: WebHelpBase or a local help folder with a trailing "/".
extern QString HelpURL;
// The master font size of the forms (SYS/MASTER_FONT_SIZE), set by the settings load.
extern int MasterFontSize;

// The start-up folder checks of a normal run (acts on DNA).
void Check_Folders();

// Ends the process with the code; replaceable so tests can watch a fatal check.
using TExitHook = std::function<void(int code)>;
void SetExitHook(TExitHook hook);

} // namespace wm
