/*
 * Builds and keeps the program's settings object. Construction goes in a fixed order: command-line
 * switches, machine-wide registry values, the user's data folder, then the settings file, because
 * each step uses what an earlier one left in the fields. One table of keys drives both loading and
 * saving, so a setting's name, default and field stand in a single entry. Close writes the
 * settings and releases the recent-file lists and the settings file, while ResetDefaults deletes
 * the file and loads again. Check_Folders works on the global DNA pointer and therefore belongs
 * after construction.
 */
#include "foundation/dna.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna_startup.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/sys_copy.h"
#include "foundation/us_ini_file.h"
#include "platform/hook_slot.h"
#include "platform/install_folders.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"
#include "platform/screen_metrics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace wm {

// Check_Folders dereferences this without a test, so it must point to a constructed TDNA before
// that call.
TDNA *DNA = nullptr;
// ReadSwitches clears this when the Diag switch is given.
bool RunApplication = true;
// LoadSettings sets this again on each run: either the web address or a local help folder ending
// in a delimiter, so a page name can be appended to both.
QString HelpURL = QString::fromLatin1(WebHelpBase);
int MasterFontSize = 9;

namespace {

const QString kRegKey = QString::fromLatin1(RegistryKey);
const QString kAppTitle = QStringLiteral("Welmora");
const QString kUserDataName = QStringLiteral("Welmora Data/");
const int kHistoryMax = 16;

using TExitHookSlot = THookSlot<TExitHook, struct TExitHookTag>;

bool isSwitchChar(QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('/'); }

// "/" also starts every absolute path here: a "/" parameter is a switch only when
// it names no path (no further separator, nothing on disk by that name).
bool isSwitch(const QString &param)
{
    if (param.isEmpty() || !isSwitchChar(param.at(0)))
        return false;
    // A leading "-" needs no further test, since absolute paths do not begin with it.
    if (param.at(0) == QLatin1Char('-'))
        return true;
    const QString rest = param.mid(1);
    // "/Diag" is a switch as long as nothing of that name lies in the root folder. "/home/ann" has
    // a second separator and is a path, and "/tmp" has none but exists on disk, so it is a path
    // too.
    return !rest.contains(QLatin1Char('/')) && !rest.contains(QLatin1Char('\\')) && !QFileInfo::exists(param);
}

bool hasSwitch(const QStringList &args, const QString &name)
{
    // The whole name has to match, without regard to case: "-diag" counts as Diag, "-Diag1" does
    // not. A program path at the head of the list does no harm, because isSwitch rejects it.
    for (const QString &a : args)
        if (isSwitch(a) && a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString expandedRegText(const QString &raw)
{
    // Blanks around the value go first, so a text of blanks counts as empty for the callers'
    // isEmpty tests. Expansion is asked for only when a percent sign is present.
    const QString value = raw.trimmed();
    return value.contains(QLatin1Char('%')) ? ExpandEnvStr(value) : value;
}

// The product is formed in int and divided as a double, so no fraction is lost before rounding.
// With the default rounding mode, 10 percent of 1085 is 108.5 and gives 108, and 10 percent of
// 1075 is 107.5 and gives 108 as well.
int percentOf(int total, int percent)
{
    // Halves go to the even neighbour.
    return static_cast<int>(std::nearbyint(total * percent / 100.0));
}

QString withDelimiter(const QString &path) { return IncludeTrailingPathDelimiter(path); }

// ---- The key table ------------------------------------------------------------

// One persisted key: how to read it into its field and write it back. The table
// is in save order; reading follows the same table.
struct TSettingKey {
    // Section and key are kept as bare pointers in a static table, so they must be literals or
    // something else that lives as long as the program.
    const char *Section;
    const char *Key;
    // Plain function pointers, so the lambdas assigned here may not capture anything. The section
    // and key are therefore handed back in by the caller on each call.
    void (*Load)(TDNA &, const TUSIniFile &, const char *, const char *);
    void (*Save)(const TDNA &, TUSIniFile &, const char *, const char *);
};

QString S(const char *text) { return QString::fromLatin1(text); }

// The field and its default are template arguments because the lambdas can then use them without a
// capture. As ordinary parameters they would have to be captured, and the lambdas would no longer
// convert to the function pointers of TSettingKey.
template <bool TDNA::*Field, bool Default>
TSettingKey boolKey(const char *section, const char *key)
{
    return {section, key,
            [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) { d.*Field = ini.ReadBool(S(s), S(k), Default); },
            [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteBool(S(s), S(k), d.*Field); }};
}

template <int TDNA::*Field, int Default>
TSettingKey intKey(const char *section, const char *key)
{
    return {section, key,
            [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) { d.*Field = ini.ReadInteger(S(s), S(k), Default); },
            [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteInteger(S(s), S(k), d.*Field); }};
}

// Floats as a ratio of integers, since a double cannot be a template argument here.
template <double TDNA::*Field, int Num, int Den = 1>
TSettingKey floatKey(const char *section, const char *key)
{
    return {section, key,
            [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                // Both parts become double before the division: the header margin's 1 and 4 give
                // 0.25, where an integer division would give 0.
                d.*Field = ini.ReadFloat(S(s), S(k), double(Num) / double(Den));
            },
            [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteFloat(S(s), S(k), d.*Field); }};
}

// An ordinal outside the enumeration gives the default.
template <typename E, E TDNA::*Field, E Default, E Last>
TSettingKey enumKey(const char *section, const char *key)
{
    return {section, key,
            [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                // The file holds the ordinal, so inserting or reordering enumerators changes the
                // meaning of files already saved. The range test relies on the enumeration running
                // from 0 to Last without gaps, and it comes before the cast so that a stray number
                // does not become an enumerator.
                const int v = ini.ReadInteger(S(s), S(k), int(Default));
                d.*Field = v >= 0 && v <= int(Last) ? E(v) : Default;
            },
            [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteInteger(S(s), S(k), int(d.*Field)); }};
}

// A rectangle member whose default is a share of the screen (or its ppi when
// percent is negative).
template <TRect TDNA::*Field, int TRect::*Member, bool Width, int Percent>
TSettingKey rectKey(const char *section, const char *key)
{
    return {section, key,
            [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                // The screen is measured at loading time, not when the table is built, so a
                // default follows the screen in use at that moment. For a screen 1920 wide, 80
                // percent gives 1536; a negative percent gives the pixels per inch whichever side
                // is asked for.
                const TScreenMetrics m = ScreenMetrics();
                const int def = Percent < 0 ? m.PixelsPerInch : percentOf(Width ? m.Width : m.Height, Percent);
                (d.*Field).*Member = ini.ReadInteger(S(s), S(k), def);
            },
            [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) {
                ini.WriteInteger(S(s), S(k), (d.*Field).*Member);
            }};
}

// A window's place: left and top a tenth of the screen in, width and height
// eight tenths of it by default.
template <TRect TDNA::*Field>
void addWindowKeys(std::vector<TSettingKey> &t, const char *section)
{
    // Right and Bottom carry a width and a height here, not edges. On a screen of 1920 by 1080 the
    // defaults are Left 192, Right 1536, Top 108 and Bottom 864, while a true right edge would be
    // 192 + 1536 = 1728.
    t.push_back(rectKey<Field, &TRect::Left, true, 10>(section, "LEFT"));
    t.push_back(rectKey<Field, &TRect::Right, true, 80>(section, "WIDTH"));
    t.push_back(rectKey<Field, &TRect::Top, false, 10>(section, "TOP"));
    t.push_back(rectKey<Field, &TRect::Bottom, false, 80>(section, "HEIGHT"));
}

// Start-up, previews, design backups and drawing.
void addSystemKeys(std::vector<TSettingKey> &t)
{
    const char *sys = "SYS";
    t.push_back(boolKey<&TDNA::ShowHints, true>(sys, "SHOW_HINTS"));
    t.push_back(boolKey<&TDNA::CreateLdfPreviews, true>(sys, "CREATE_LDF_PREVIEW"));
    t.push_back(boolKey<&TDNA::ShowLdfPreviews, true>(sys, "SHOW_LDF_PREVIEW"));
    t.push_back(intKey<&TDNA::DesignBackupOps, 0>(sys, "DESIGN_BACKUP_OPS"));
    // Written out by hand because its default is made at run time from ProjectFolder. LoadSettings
    // must have set that field before it goes through the table, or the default path would start
    // from an empty or outdated folder.
    t.push_back({sys, "DESIGN_BACKUP_PATH",
                 [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                     d.DesignBackupPath = ini.ReadString(S(s), S(k), withDelimiter(d.ProjectFolder) + QStringLiteral("Backup"));
                 },
                 [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteString(S(s), S(k), d.DesignBackupPath); }});
    t.push_back(enumKey<TAntiAlias, &TDNA::AntiAliasing, aaNonAntialias, aaClearTypeNatural>(sys, "ANTIALIASING"));
}

// Which branches of the project manager are open.
void addProjectManagerKeys(std::vector<TSettingKey> &t)
{
    const char *pm = "PROJECT_MANAGER";
    t.push_back(boolKey<&TDNA::DataOpen, true>(pm, "DATA_OPEN"));
    t.push_back(boolKey<&TDNA::Data7Open, true>(pm, "DATA_7_OPEN"));
    t.push_back(boolKey<&TDNA::TfldOpen, true>(pm, "TERRAFOLD_OPEN"));
    t.push_back(boolKey<&TDNA::BtcOpen, true>(pm, "BTC8_OPEN"));
    t.push_back(boolKey<&TDNA::TemplatesOpen, true>(pm, "LDFX8_OPEN"));
    t.push_back(boolKey<&TDNA::DataTmpltOpen, true>(pm, "LDATTMP_OPEN"));
    t.push_back(boolKey<&TDNA::LogsOpen, true>(pm, "LOGS_OPEN"));
}

// The main window's place and state, and the backup limit beside them.
void addMainWindowKeys(std::vector<TSettingKey> &t)
{
    const char *sys = "SYS";
    // The -1 selects the pixels per inch as default, which puts the window one inch in from the
    // left and the top: 96 pixels on a 96 ppi screen.
    t.push_back(rectKey<&TDNA::MainBounds, &TRect::Left, true, -1>(sys, "MAIN_FRM_LEFT"));
    t.push_back(rectKey<&TDNA::MainBounds, &TRect::Top, false, -1>(sys, "MAIN_FRM_TOP"));
    t.push_back(rectKey<&TDNA::MainBounds, &TRect::Right, true, 80>(sys, "MAIN_FRM_RIGHT"));
    t.push_back(rectKey<&TDNA::MainBounds, &TRect::Bottom, false, 80>(sys, "MAIN_FRM_BOTTOM"));
    t.push_back(enumKey<TWindowState, &TDNA::WinState, wsNormal, wsMaximized>(sys, "WIN_STATE"));
    t.push_back(intKey<&TDNA::FileBackupLimit, 6>(sys, "FILE_BACKUP_LIMIT"));
}

// The data editor: column arithmetic, reminders and its window.
void addDataEditorKeys(std::vector<TSettingKey> &t)
{
    const char *le = "LOGEDIT";
    t.push_back(intKey<&TDNA::OperatorIndex, 0>(le, "Column Operator"));
    t.push_back(floatKey<&TDNA::Constant, 1>(le, "Column Constant"));
    t.push_back(intKey<&TDNA::MathDecimals, 2>(le, "Column Decimals"));
    t.push_back(boolKey<&TDNA::ShowReminders, true>(le, "Reminders"));
    t.push_back(boolKey<&TDNA::ShowDataWarnings, true>(le, "Data Load Warnings"));
    t.push_back(boolKey<&TDNA::ShowBackupFailed, true>(le, "BackupReminders"));
    addWindowKeys<&TDNA::DataEditorBounds>(t, le);
    t.push_back(boolKey<&TDNA::Next_Line, false>(le, "NEXT_LINE"));
}

// The log designer: design file, snapping, fonts, pages shown and its window.
void addDesignerKeys(std::vector<TSettingKey> &t)
{
    const char *ld = "LOG_DESIGN";
    // Like the backup path, the default design lies in the project folder and so depends on
    // ProjectFolder being set first. A value found in the file is taken as it stands, even when
    // the project folder has since changed.
    t.push_back({ld, "DESIGN_FILE",
                 [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                     d.DesignFile = ini.ReadString(S(s), S(k), withDelimiter(d.ProjectFolder) + StartDesignName());
                 },
                 [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteString(S(s), S(k), d.DesignFile); }});
    t.push_back(intKey<&TDNA::SnapGridSize, 250>(ld, "SNAP_GRID_SPACING"));
    t.push_back(boolKey<&TDNA::SnapGridVisible, true>(ld, "SNAP_GRID_VISIBLE"));
    t.push_back(boolKey<&TDNA::SnapEnabled, true>(ld, "SNAP_ENABLED"));
    t.push_back(boolKey<&TDNA::Inches, true>(ld, "INCHES"));
    t.push_back({ld, "FONT_NAME",
                 [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                     d.gLastFont = ini.ReadString(S(s), S(k), QStringLiteral("Tahoma"));
                 },
                 [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteString(S(s), S(k), d.gLastFont); }});
    t.push_back(intKey<&TDNA::gLastSize, 12>(ld, "FONT_SIZE"));
    t.push_back({ld, "FONT_COLOR",
                 [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                     d.gLastColor = ini.ReadInteger(S(s), S(k), clBlack);
                 },
                 [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteInteger(S(s), S(k), d.gLastColor); }});
    // The style is stored as one integer. IntToStyle and StyleToInt have to stay exact inverses,
    // or the style would change with each save and load; 0 is what a missing key passes to
    // IntToStyle.
    t.push_back({ld, "FONT_STYLE",
                 [](TDNA &d, const TUSIniFile &ini, const char *s, const char *k) {
                     d.gLastStyle = TDNA::IntToStyle(ini.ReadInteger(S(s), S(k), 0));
                 },
                 [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) {
                     ini.WriteInteger(S(s), S(k), TDNA::StyleToInt(d.gLastStyle));
                 }});
    t.push_back(enumKey<TPrinterOrientation, &TDNA::PageOrientation, poPortrait, poLandscape>(ld, "PAGE_ORIENTATION"));
    t.push_back(intKey<&TDNA::SnapMargin, 0>(ld, "SNAP_MARGIN"));
    t.push_back(boolKey<&TDNA::CreatePreviews, true>(ld, "PREVIEWS"));
    addWindowKeys<&TDNA::VDesignerBounds>(t, ld);
    // dNone is the highest ordinal accepted, so a saved dNone is read back as it is instead of
    // being replaced by dBody.
    t.push_back(enumKey<TDesigner, &TDNA::ActivePage, dBody, dNone>(ld, "ACTIVE_PAGE"));
    t.push_back(boolKey<&TDNA::TitlePageEnabled, false>(ld, "TITLE_PAGE_ENABLED"));
    t.push_back(boolKey<&TDNA::Header1PageEnabled, true>(ld, "HEADER1_PAGE_ENABLED"));
    t.push_back(boolKey<&TDNA::Header2PageEnabled, false>(ld, "HEADER2_PAGE_ENABLED"));
    t.push_back(boolKey<&TDNA::Footer1PageEnabled, true>(ld, "FOOTER1_PAGE_ENABLED"));
    t.push_back(boolKey<&TDNA::Footer2PageEnabled, false>(ld, "FOOTER2_PAGE_ENABLED"));
    t.push_back(boolKey<&TDNA::BodyPageEnabled, true>(ld, "BODY_PAGE_ENABLED"));
    t.push_back(intKey<&TDNA::NameCol, 80>(ld, "NAME_COL"));
    t.push_back(intKey<&TDNA::EntityCol, 80>(ld, "ENTITY_COL"));
    t.push_back(intKey<&TDNA::LocationCol, 80>(ld, "LOCATION_COL"));
    t.push_back(intKey<&TDNA::LeftCol, 80>(ld, "LEFT_COL"));
    t.push_back(intKey<&TDNA::TopCol, 80>(ld, "TOP_COL"));
    t.push_back(intKey<&TDNA::RightCol, 80>(ld, "RIGHT_COL"));
    t.push_back(intKey<&TDNA::BottomCol, 80>(ld, "BOTTOM_COL"));
}

// Page size, margins and which header and footer each page takes.
void addPageKeys(std::vector<TSettingKey> &t)
{
    const char *pg = "PAGE";
    t.push_back(enumKey<TPageStyle, &TDNA::PageStyle, psPaged, psCustom>(pg, "PAGE_STYLE"));
    t.push_back(intKey<&TDNA::PageHeight, 10000>(pg, "PAGE_HEIGHT"));
    t.push_back(intKey<&TDNA::PageWidth, 8000>(pg, "PAGE_WIDTH"));
    t.push_back(intKey<&TDNA::MarginX, 250>(pg, "MARGIN_X"));
    // Saved, never read: every run starts from 250.
    t.push_back({pg, "MARGIN_Y", [](TDNA &d, const TUSIniFile &, const char *, const char *) { d.MarginY = 250; },
                 [](const TDNA &d, TUSIniFile &ini, const char *s, const char *k) { ini.WriteInteger(S(s), S(k), d.MarginY); }});
    t.push_back(enumKey<THeaderType, &TDNA::Page1Header, hHeader1, hHeader2>(pg, "P1_HEADER"));
    t.push_back(enumKey<TFooterType, &TDNA::Page1Footer, fFooter1, fFooter2>(pg, "P1_FOOTER"));
    t.push_back(enumKey<THeaderType, &TDNA::PageMidHeader, hHeader1, hHeader2>(pg, "PM_HEADER"));
    t.push_back(enumKey<TFooterType, &TDNA::PageMidFooter, fFooter1, fFooter2>(pg, "PM_FOOTER"));
    t.push_back(enumKey<THeaderType, &TDNA::PageNHeader, hHeader1, hHeader2>(pg, "PN_HEADER"));
    t.push_back(enumKey<TFooterType, &TDNA::PageNFooter, fFooter1, fFooter2>(pg, "PN_FOOTER"));
    t.push_back(floatKey<&TDNA::HeaderMargin, 1, 4>(pg, "HEADER_MARGIN"));
    t.push_back(floatKey<&TDNA::BaseMargin, 0>(pg, "BASE_MARGIN"));
}

// Compiling: scales, depths, date filter and the errors to hide.
void addCompileKeys(std::vector<TSettingKey> &t)
{
    const char *cp = "COMPILE";
    t.push_back(floatKey<&TDNA::ScaleX, 1>(cp, "SCALE_X"));
    t.push_back(floatKey<&TDNA::ScaleY, 20>(cp, "SCALE_Y"));
    t.push_back(boolKey<&TDNA::PlotReport, false>(cp, "PLOT_REPORT"));
    t.push_back(intKey<&TDNA::StartingPage, 1>(cp, "PAGE_NUMBER"));
    t.push_back(floatKey<&TDNA::UnitsPerPage, 100>(cp, "UNITS_PER_PAGE"));
    t.push_back(boolKey<&TDNA::SeparateLogView, false>(cp, "SEPARATE_LOG_VIEW"));
    t.push_back(floatKey<&TDNA::StartDepth, 0>(cp, "START_DEPTH"));
    t.push_back(floatKey<&TDNA::EndDepth, 100>(cp, "END_DEPTH"));
    t.push_back(boolKey<&TDNA::ForceBlack, false>(cp, "FORCE_BLACK"));
    t.push_back(boolKey<&TDNA::UseCollar, false>(cp, "USE_COLLAR"));
    t.push_back(enumKey<TFilterType, &TDNA::DateFilterType, ftNone, ftRange>(cp, "DATE_FILTER_TYPE"));
    t.push_back(boolKey<&TDNA::ExactDatePref, true>(cp, "PREF_EXACT"));
    t.push_back(floatKey<&TDNA::ExactDate, 39127>(cp, "EXACT_DATE"));
    t.push_back(floatKey<&TDNA::StartDate, 39127>(cp, "START_DATE"));
    t.push_back(floatKey<&TDNA::EndDate, 39447>(cp, "END_DATE"));
    t.push_back(boolKey<&TDNA::UseTime, false>(cp, "USE_TIME"));
    t.push_back(floatKey<&TDNA::PatternFactor, 1>(cp, "PATTERN_FACTOR"));
    t.push_back(boolKey<&TDNA::EmbedSysFiles, true>(cp, "EMBED_SYS_FILES"));
    t.push_back(boolKey<&TDNA::ShowViewOptions, true>(cp, "SHOW_VW_OPTS"));
    t.push_back(boolKey<&TDNA::HideSwapErrors, false>(cp, "HIDE_SWAP_ERRORS"));
    t.push_back(boolKey<&TDNA::AlwaysSwap, true>(cp, "ALWAYS_SWAP"));
    t.push_back(boolKey<&TDNA::HideZeroInterval, false>(cp, "HIDE_ZERO_INTERVAL_ERRORS"));
}

// Export and PDF options.
void addExportKeys(std::vector<TSettingKey> &t)
{
    const char *ex = "EXPORT";
    t.push_back(intKey<&TDNA::ExportDpi, 300>(ex, "DPI"));
    t.push_back(floatKey<&TDNA::ExportPatDensity, 1>(ex, "PAT_DENSITY"));
    t.push_back(intKey<&TDNA::OnePageHeader, 1>(ex, "ONE_PAGE_HEADER"));
    t.push_back(intKey<&TDNA::OnePageFooter, 1>(ex, "ONE_PAGE_FOOTER"));
    t.push_back(floatKey<&TDNA::OnePageScale, 1>(ex, "ONE_PAGE_SCALE"));
    t.push_back(boolKey<&TDNA::ExportDisplay, true>(ex, "DISPLAY"));
    t.push_back(intKey<&TDNA::PdfDpi, 300>(ex, "PDF_DPI"));
    t.push_back(intKey<&TDNA::ExportXMargin, 250>(ex, "EXPORT_X_MARGIN"));
    t.push_back(intKey<&TDNA::ExportYMargin, 250>(ex, "EXPORT_Y_MARGIN"));
    t.push_back(intKey<&TDNA::ExportType, 1>(ex, "EXPORT_TYPE"));
    t.push_back(boolKey<&TDNA::PdfAutoDisplay, true>(ex, "PDF_AUTO"));
    t.push_back(boolKey<&TDNA::PdfOnePage, false>(ex, "PDF_ONE_PAGE"));
}

// Every key, in the order the settings file is written.
const std::vector<TSettingKey> &settingKeys()
{
    // Built on the first call and shared afterwards by LoadSettings and SaveSettings. A new group
    // of keys has to be added here, or it is neither read nor written.
    static const std::vector<TSettingKey> keys = [] {
        std::vector<TSettingKey> t;
        addSystemKeys(t);
        addProjectManagerKeys(t);
        addMainWindowKeys(t);
        addDataEditorKeys(t);
        addDesignerKeys(t);
        addPageKeys(t);
        addCompileKeys(t);
        addWindowKeys<&TDNA::LogViewBounds>(t, "LOGVIEW");
        addExportKeys(t);
        return t;
    }();
    return keys;
}

// The sixteen colours a new custom-colour list starts with.
QStringList defaultCustomColors()
{
    QStringList lines = {QStringLiteral("ColorA=000000"), QStringLiteral("ColorB=FFFFFF"), QStringLiteral("ColorC=00FFFF"),
                         QStringLiteral("ColorD=FF00FF"), QStringLiteral("ColorE=00FF00"), QStringLiteral("ColorF=0000FF"),
                         QStringLiteral("ColorG=00FFFF"), QStringLiteral("ColorH=FF0000")};
    for (char c = 'I'; c <= 'P'; ++c)
        lines << QStringLiteral("Color%1=000000").arg(QLatin1Char(c));
    return lines;
}

// Makes a recent-file list; one whose file cannot be read is reported and kept
// empty without a file, so it never overwrites what it could not read.
template <typename List>
std::unique_ptr<List> makeHistoryList(const QString &fileName)
{
    // The result is not null on return, so LoadHistoryLists can use CustomColors without a test.
    // If even the list without a file cannot be made, that second exception goes on to the caller.
    try {
        return std::make_unique<List>(kHistoryMax, typename List::TNotifyEvent(), fileName);
    } catch (const Exception &e) {
        ErrorBox(kAppTitle, e.Message());
        return std::make_unique<List>(kHistoryMax, typename List::TNotifyEvent(), QString());
    }
}

void addSampleFolders(THistoryList &list, const QString &folder)
{
    // Symbolic links are left out because a link back to a parent folder would make the recursion
    // endless; "." and ".." are left out for the same reason. Sorting by name makes the order of
    // the added folders repeatable.
    const QStringList subs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : subs) {
        const QString path = folder + QLatin1Char('/') + name;
        // The test keeps Previews and Backup folders themselves off the list, in any letter case.
        // The recursive call after it is not under this condition, so folders inside them are
        // still visited.
        if (name.compare(QLatin1String("Previews"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("Backup"), Qt::CaseInsensitive) != 0)
            list.Add(path);
        addSampleFolders(list, path);
    }
}

} // namespace

// The hook takes the place of std::exit in Check_Folders, so it must be set before that call to
// have an effect there.
void SetExitHook(TExitHook hook) { TExitHookSlot::Set(std::move(hook)); }

// ---- Construction -----------------------------------------------------------------

TDNA::TDNA(const QStringList &args)
{
    // Both flags and the folder start from known values because ReadSwitches touches only what the
    // command line asks for.
    Registering = false;
    DiagSwitch = false;
    Prjct_Folder.clear();
    ReadSwitches(args);

    // A text that is empty or no whole number gives 0 here, so a missing build date does not stop
    // the start.
    Executable_Date = LoadResText(3000).toInt();

    fWrKeyWords.clear();
    fWrPatterns.clear();
    fWrSymbols.clear();
    // The path of the executable comes from the application object; without one, AppName is left
    // alone.
    if (QCoreApplication::instance()) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        // The canonical path follows symbolic links to the real file but is empty when the file
        // cannot be found, and then the absolute path serves instead.
        AppName = exe.canonicalFilePath().isEmpty() ? exe.absoluteFilePath() : exe.canonicalFilePath();
    }
    AppTitle = kAppTitle;
    // These defaults have to stand before the registry is read, because ReadMachineRegistry leaves
    // them as they are when a value is absent.
    CopyTutorials = 1;
    Install_Date = 0;

    // The order matters: the machine's UsrData is a fallback for ResolveUserFolder, and
    // LoadSettings needs the final UsrData for the default project folder.
    ReadMachineRegistry();
    ResolveUserFolder();
    LoadSettings();
}

// Destruction does not go through SaveSettings. Changed settings are written by Close, which has
// to be called while the object still exists.
TDNA::~TDNA() = default;

bool HasRegisteringSwitch(const QStringList &args)
{
    // Registering and unregistering count alike here: the result tells that one of them was asked
    // for, not which.
    return hasSwitch(args, QStringLiteral("RegServer")) || hasSwitch(args, QStringLiteral("Unregserver"));
}

bool HasDiagSwitch(const QStringList &args) { return hasSwitch(args, QStringLiteral("Diag")); }

void TDNA::ReadSwitches(const QStringList &args)
{
    // The first kind of switch found decides and the others are ignored, in the order registering,
    // Diag, Project. With both RegServer and Project given, Prjct_Folder stays empty.
    if (HasRegisteringSwitch(args)) {
        Registering = true;
        return;
    }
    if (HasDiagSwitch(args)) {
        DiagSwitch = true;
        RunApplication = false;
        return;
    }
    const QString name = QStringLiteral("Project");
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // This tests the first character itself rather than calling isSwitch, which would take
        // "/Project:/data/a" for a path because of its further separators.
        if (a.isEmpty() || !isSwitchChar(a.at(0)) || !a.mid(1).startsWith(name, Qt::CaseInsensitive))
            continue;
        // The bare switch is eight characters long, the sign and the seven letters of the name.
        // Its value is then the next parameter, unless there is none or it is a switch itself; in
        // that case the folder stays empty.
        if (a.size() == name.size() + 1) {
            if (i + 1 < args.size() && !isSwitch(args.at(i + 1)))
                Prjct_Folder = args.at(i + 1);
        } else {
            // The value is joined to the switch, with or without a colon: "-Project:/data/a"
            // leaves ":/data/a", which becomes "/data/a", and "-Project/data/a" gives the same
            // folder.
            QString value = a.mid(name.size() + 1);
            if (value.startsWith(QLatin1Char(':')))
                value.remove(0, 1);
            Prjct_Folder = value;
        }
        // The first Project parameter ends the search, even when it brought no folder.
        return;
    }
}

void TDNA::ReadMachineRegistry()
{
    // Registry trouble never stops the program: the fields keep what they had.
    try {
        const TRegistryStore machine(TRegScope::LocalMachine);
        if (!machine.KeyExists())
            return;
        // An exception partway keeps the fields already assigned and leaves the rest at the
        // constructor's values, so the result can be a mixture of both.
        fWrKeyWords = expandedRegText(machine.ReadString(kRegKey, QStringLiteral("Keywords")));
        fWrSymbols = expandedRegText(machine.ReadString(kRegKey, QStringLiteral("WrSymbols")));
        fWrPatterns = expandedRegText(machine.ReadString(kRegKey, QStringLiteral("WrPatterns")));
        UsrData = expandedRegText(machine.ReadString(kRegKey, QStringLiteral("UsrData")));
        if (machine.ValueExists(kRegKey, QStringLiteral("CopyTutorials")))
            CopyTutorials = machine.ReadInteger(kRegKey, QStringLiteral("CopyTutorials"), CopyTutorials);
        if (machine.ValueExists(kRegKey, QStringLiteral("Install_Date")))
            Install_Date = machine.ReadInteger(kRegKey, QStringLiteral("Install_Date"), Install_Date);
    } catch (...) {
    }
}

void TDNA::ResolveUserFolder()
{
    // The folder names below are appended directly, so this path has to end in a delimiter.
    DocFolder = KnownFolderPath(TKnownFolder::Documents);

    // Three sources are tried in turn: the user's own registry value, the machine's value already
    // in UsrData, and a folder under Documents. A failure to read the user's value counts as
    // having none.
    QString userValue;
    try {
        const TRegistryStore user(TRegScope::CurrentUser);
        if (user.KeyExists())
            userValue = expandedRegText(user.ReadString(kRegKey, QStringLiteral("UsrData")));
    } catch (...) {
    }

    // A failed write is ignored: this run still has its folder in UsrData, and the next run works
    // it out again.
    const auto storeForUser = [](const QString &value) {
        try {
            TRegistryStore user(TRegScope::CurrentUser);
            user.WriteString(kRegKey, QStringLiteral("UsrData"), value);
            user.Save();
        } catch (...) {
        }
    };

    if (!userValue.isEmpty()) {
        UsrData = withDelimiter(userValue);
        return;
    }
    if (!UsrData.isEmpty()) {
        // The installer's folder lies in the installing user's Documents: move it
        // to this user's when only the user name differs.
        const QString logon = GetLogonName();
        // With Documents at "/home/ann/Documents/" and the logon name "ann", the name is found at
        // 6, head is "/home/" and tail is "/Documents/Welmora Data/". A machine value of
        // "/home/bob/Documents/Welmora Data/" matches both and becomes
        // "/home/ann/Documents/Welmora Data/". An unknown logon name gives -1, and the machine's
        // folder is used unchanged.
        const qsizetype at = logon.isEmpty() ? -1 : DocFolder.indexOf(logon);
        if (at > 0) {
            const QString head = DocFolder.left(at);
            const QString tail = (DocFolder + kUserDataName).mid(at + logon.size(), 99);
            if (UsrData.startsWith(head, Qt::CaseInsensitive) && UsrData.endsWith(tail, Qt::CaseInsensitive)) {
                UsrData = head + logon + tail;
                storeForUser(UsrData);
            }
        }
        // A machine folder that does not fit the pattern, such as one on a shared drive, is used
        // as it is and not stored for the user, so a later change of the machine value still
        // reaches them.
        UsrData = withDelimiter(UsrData);
        return;
    }
    UsrData = DocFolder + kUserDataName;
    // Without a Documents folder the run ends at the folder checks; a relative
    // folder must not become this user's folder for every later run.
    if (!DocFolder.isEmpty())
        storeForUser(UsrData);
}

// ---- Settings file ------------------------------------------------------------------

QString TDNA::IniFileName() const { return PrgData + QStringLiteral("Welmora.ini"); }

void TDNA::LoadSettings()
{
    // This comes first because IniFileName builds on PrgData, which has to end in a delimiter.
    PrgData = ProgramDataFolder();
    // The maker's folder of the override is the one above the program's; without
    // it the program's per-user folder is the maker's too.
    TrfData = qEnvironmentVariableIsEmpty("WELMORA_PROGRAM_DATA")
                  ? PrgData
                  : withDelimiter(KnownFolderPath(TKnownFolder::ProgramData)) + QStringLiteral("Dunmarch/");
    if (!qEnvironmentVariableIsEmpty("WELMORA_ROOT")) {
        RootFldr = KnownFolderPath(TKnownFolder::ProgramRoot);
        // The trailing slash goes so that RootFldr has the same form as in the branch below; the
        // length test keeps a root of "/" from becoming empty.
        if (RootFldr.size() > 1 && RootFldr.endsWith(QLatin1Char('/')))
            RootFldr.chop(1);
    } else if (QCoreApplication::instance()) {
        // The root is the folder above the one holding the executable: a program in "/opt/app/bin"
        // gives "/opt/app".
        QDir exeDir(QCoreApplication::applicationDirPath());
        exeDir.cdUp();
        RootFldr = exeDir.absolutePath();
    }
    // The file object stays in WrINI after loading, since LoadHistoryLists reads the list names
    // from it and SaveSettings writes through it.
    WrINI = std::make_unique<TUSIniFile>(IniFileName());
    TUSIniFile &ini = *WrINI;

    const QString sys = QStringLiteral("SYS");
    const QString helpFolder = ini.ReadString(sys, QStringLiteral("HELP_FOLDER"), PrgData + QStringLiteral("WebHelp"));
    // A local help folder is used when the internet option is off and the folder exists. When it
    // does not, the web address is used and the option is switched back on in the settings, so the
    // folder's return alone does not bring local help back.
    if (ini.ReadBool(sys, QStringLiteral("HELP_FROM_INTERNET"), true)) {
        HelpURL = QString::fromLatin1(WebHelpBase);
    } else if (!helpFolder.isEmpty() && QFileInfo(helpFolder).isDir()) {
        HelpURL = withDelimiter(helpFolder);
    } else {
        HelpURL = QString::fromLatin1(WebHelpBase);
        ini.WriteBool(sys, QStringLiteral("HELP_FROM_INTERNET"), true);
    }

    // The command-line folder wins over the stored one and is cleared once used, so that a later
    // LoadSettings, as in ResetDefaults, reads the settings file instead. SaveSettings writes
    // ProjectFolder whatever its source, so the folder also becomes the stored one.
    if (!Prjct_Folder.isEmpty()) {
        ProjectFolder = Prjct_Folder;
        Prjct_Folder.clear();
    } else {
        ProjectFolder = ini.ReadString(QStringLiteral("WEL_MORA"), QStringLiteral("PROJECT_FOLDER"), UsrData + QStringLiteral("Samples"));
    }

    // Runs after ProjectFolder is set, since the default design file and backup path are built
    // from it.
    for (const TSettingKey &k : settingKeys())
        k.Load(*this, ini, k.Section, k.Key);
    MarginY = 250;

    LoadHistoryLists();
    MasterFontSize = ini.ReadInteger(sys, QStringLiteral("MASTER_FONT_SIZE"), 9);
}

void TDNA::LoadHistoryLists()
{
    const QString section = QStringLiteral("HISTORY");
    // Each list may have its file named in the HISTORY section; otherwise a fixed name under
    // PrgData serves. WrINI must exist by now.
    const auto fileOf = [&](const char *key, const char *name) {
        return WrINI->ReadString(section, QString::fromLatin1(key), PrgData + QString::fromLatin1(name));
    };
    WrProjHistory = makeHistoryList<THistoryPathList>(fileOf("PROJECTS", "ProjHistory.txt"));
    WrDatHistory = makeHistoryList<THistoryList>(fileOf("DATA_FILES", "DataHistory.txt"));
    WrVertHistory = makeHistoryList<THistoryList>(fileOf("VERT_TEMPLATE", "VertHistory.txt"));
    WrHorzHistory = makeHistoryList<THistoryList>(fileOf("HORZ_TEMPLATE", "HorzHistory.txt"));
    WrLogHistory = makeHistoryList<THistoryList>(fileOf("LOG_FILES", "LogHistory.txt"));
    CustomColors = makeHistoryList<THistoryList>(fileOf("CUSTOM_COLORS", "CustomColors.txt"));
    // Colour lines are no file names: read them again without the existence test.
    try {
        CustomColors->Load(false);
    } catch (const Exception &) {
        // Already reported when the list was made.
    }
    // This also applies when the colour file could not be read: the list then has no file behind
    // it, but the run still starts with the sixteen defaults.
    if (CustomColors->IsEmpty())
        for (const QString &line : defaultCustomColors())
            CustomColors->Add(line);
}

void TDNA::FreeHistoryLists()
{
    // CustomColors is left out on purpose of the callers: Close has to save it before letting it
    // go, while ResetDefaults drops it without saving.
    WrProjHistory.reset();
    WrDatHistory.reset();
    WrVertHistory.reset();
    WrHorzHistory.reset();
    WrLogHistory.reset();
}

void TDNA::SaveSettings()
{
    // After Close there is no settings file object, so a late call does nothing.
    if (!WrINI)
        return;
    TUSIniFile &ini = *WrINI;
    // The project folder stands outside the key table because loading needs it before the table's
    // defaults can be worked out.
    ini.WriteString(QStringLiteral("WEL_MORA"), QStringLiteral("PROJECT_FOLDER"), ProjectFolder);
    for (const TSettingKey &k : settingKeys())
        k.Save(*this, ini, k.Section, k.Key);
    ini.UpdateFile();
}

void TDNA::Close()
{
    // Each guarded step reports its own failure and lets the next one run, so an unwritable
    // settings file does not keep the lists from being released. Exceptions of other types than
    // Exception still pass through.
    const auto guarded = [](auto &&step) {
        try {
            step();
        } catch (const Exception &e) {
            ErrorBox(kAppTitle, e.Message());
        }
    };
    if (WrINI)
        guarded([this] { SaveSettings(); });
    FreeHistoryLists();
    if (CustomColors) {
        CustomColors->SaveOrWarn();
        CustomColors.reset();
    }
    if (WrINI) {
        // A further update for whatever changed in the settings after SaveSettings, and another
        // attempt if that call threw before its own update.
        guarded([this] { WrINI->UpdateFile(); });
        WrINI.reset();
    }
}

void TDNA::ResetDefaults()
{
    if (!YesNoBox(QString(), QStringLiteral("Are you sure you want to reset all your program settings?")))
        return;
    // The object is released before its file is removed, so that it cannot write the old settings
    // back afterwards. LoadSettings then makes a new one, and keys missing from the file take
    // their defaults.
    WrINI.reset();
    QFile::remove(IniFileName());
    FreeHistoryLists();
    CustomColors.reset();
    // The registry values and UsrData are not read again, so a reset keeps the user's data folder.
    LoadSettings();
}

// ---- Folder checks -------------------------------------------------------------------

void Check_Folders()
{
    TDNA &d = *DNA;
    if (d.DocFolder.isEmpty() || !QFileInfo(d.DocFolder).isDir()) {
        QString text = QStringLiteral("The Windows \"Documents\" folder (FOLDERID_Documents) does not exist.\r\n");
        if (!d.DocFolder.isEmpty())
            text += QLatin1Char('(') + d.DocFolder + QStringLiteral(")\r\n");
        ErrorBox(QStringLiteral("Unable to execute ") + QFileInfo(d.AppName).fileName(), text);
        // The hook may return, unlike std::exit, so the return below is what keeps the rest of the
        // checks from running without a Documents folder.
        if (const TExitHook &onExit = TExitHookSlot::Get())
            onExit(1);
        else
            std::exit(1);
        return;
    }
    // mkdir makes just the last folder of the path, so its parent has to exist; for the default
    // location that is the Documents folder checked above.
    if (!QFileInfo::exists(d.UsrData))
        QDir().mkdir(d.UsrData);
    // Runs once the data folder has been dealt with and before Samples is looked for, so that
    // folders copied by the hook are found below.
    RunSamplesCopyHook(d);

    QString samples = d.UsrData + QStringLiteral("Samples");
    // Only an empty project list is filled, so a user's own recent projects are left as they are.
    // The Samples folder goes in first, followed by the folders under it.
    if (d.WrProjHistory && d.WrProjHistory->IsEmpty() && QFileInfo(samples).isDir()) {
        d.WrProjHistory->Add(samples);
        addSampleFolders(*d.WrProjHistory, samples);
    }
}

} // namespace wm
