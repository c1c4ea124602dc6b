/*
 * Finds the keyword, pattern and symbol files, keeps their paths in the settings and the machine
 * registry store, and carries the last used font between the settings and a QFont. The Get methods
 * share resourcePath, which may open the file dialog and then stores its answer through the
 * matching setter. The ToOpen functions share resourceToOpen, which takes the settings as const
 * and so changes nothing. The functions without a settings argument work on the global DNA and
 * fall back to empty or fixed values while it is null.
 */
#include "foundation/dna_resources.h"

#include "foundation/dn_text.h"
#include "foundation/message_service.h"
#include "platform/db_connection.h"
#include "platform/install_folders.h"
#include "platform/known_folders.h"
#include "platform/registry_store.h"

#include <QDate>
#include <QFileInfo>

#include <cmath>

namespace wm {

namespace {


// The kinds of file the program asks the user for. Filters are in Qt's form.
struct TFileTypeRow {
    const char *Key;
    const char *Filter;
    const char *DefaultExt;
};

// The keys must match the ones the Get methods pass, letter case included, because findFileType
// compares them exactly and SelectTableFile shows no dialog for an unknown key.
const TFileTypeRow FileTypes[] = {
    {"WRKEY", "Welmora Keyword File (*.wrkey)", "wrkey"},
    {"PAT", "Pattern File (*.DnPat)", "DnPat"},
    {"SYM", "Symbol File (*.sym)", "sym"},
};

const TFileTypeRow *findFileType(const QString &key)
{
    for (const TFileTypeRow &row : FileTypes)
        if (key == QLatin1String(row.Key))
            return &row;
    return nullptr;
}

// The stored path while it names a file; else the default file in the program data
// folder, or whatever the user picks when that is missing too. The answer is
// stored (and so reaches the registry) whether or not the file exists: the caller
// that opens it reports a missing file itself.
QString resourcePath(TDNA &dna, const QString &stored, const char *defaultName, const char *key,
                     void (TDNA::*store)(const QString &))
{
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        return stored;
    // The name is appended without a separator, so PrgData has to end with its own path delimiter.
    // The path then doubles as the dialog's suggested file name, and since SelectTableFile changes
    // it only on acceptance, a cancelled dialog leaves the default path to be stored.
    QString path = dna.PrgData + QLatin1String(defaultName);
    if (!QFileInfo(path).isFile())
        dna.SelectTableFile(path, QLatin1String(key), QString());
    (dna.*store)(path);
    return path;
}

// What resourcePath would answer without asking: the stored file, else the
// default one; the stored text when neither is there.
QString resourceToOpen(const TDNA &dna, const QString &stored, const char *defaultName)
{
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        return stored;
    const QString path = dna.PrgData + QLatin1String(defaultName);
    return QFileInfo(path).isFile() ? path : stored;
}

// Mask of the four known styles, applied in both conversions so that a stray bit in a stored
// number never reaches a font.
constexpr TFontStyles kStyleBits = fsBold | fsItalic | fsUnderline | fsStrikeOut;

} // namespace

QString TDNA::GetWrKeyWords()
{
    return resourcePath(*this, fWrKeyWords, "Welmora8.wrkey", "WRKEY", &TDNA::SetWrKeyWords);
}

QString TDNA::GetWrPatterns()
{
    return resourcePath(*this, fWrPatterns, "Welmora8.DnPat", "PAT", &TDNA::SetWrPatterns);
}

QString TDNA::GetWrSymbols()
{
    return resourcePath(*this, fWrSymbols, "dn_sym.Sym", "SYM", &TDNA::SetWrSymbols);
}

QString KeyWordsFileToOpen(const TDNA &dna) { return resourceToOpen(dna, dna.StoredWrKeyWords(), "Welmora8.wrkey"); }

QString PatternsFileToOpen(const TDNA &dna) { return resourceToOpen(dna, dna.StoredWrPatterns(), "Welmora8.DnPat"); }

QString SymbolsFileToOpen(const TDNA &dna) { return resourceToOpen(dna, dna.StoredWrSymbols(), "dn_sym.Sym"); }

void TDNA::SetWrKeyWords(const QString &value)
{
    // An unchanged path ends here, which spares a registry write each time resourcePath falls back
    // to a default that is already stored.
    if (value == fWrKeyWords)
        return;
    fWrKeyWords = value;
    SetRegValExpand(QStringLiteral("Keywords"), value);
}

void TDNA::SetWrPatterns(const QString &value)
{
    if (value == fWrPatterns)
        return;
    fWrPatterns = value;
    SetRegValExpand(QStringLiteral("WrPatterns"), value);
}

void TDNA::SetWrSymbols(const QString &value)
{
    if (value == fWrSymbols)
        return;
    fWrSymbols = value;
    SetRegValExpand(QStringLiteral("WrSymbols"), value);
}

// The setters change their field before calling this, so when the key is absent or the write
// throws, the new path still holds for the running program.
void TDNA::SetRegValExpand(const QString &name, const QString &value)
{
    // The machine store belongs to the installation: written only when it is there,
    // and a failed write must not disturb the caller.
    try {
        TRegistryStore store(TRegScope::LocalMachine);
        if (!store.KeyExists())
            return;
        store.WriteExpandString(QLatin1String(RegistryKey), name, value);
        store.Save();
    } catch (...) {
    }
}

// The path is both input and output: it fills the dialog's file name and is replaced only when the
// user accepts a non-empty choice. False means an unknown key, a cancelled dialog or an empty
// answer.
bool TDNA::SelectTableFile(QString &path, const QString &key, const QString &title)
{
    const TFileTypeRow *row = findFileType(key);
    if (!row)
        return false;
    const QString filter = QLatin1String(row->Filter);
    TFileDialogRequest request;
    if (!title.isEmpty()) {
        request.Title = title;
    } else {
        // Without a title, one is cut from the filter text before its bracket. For "Pattern File
        // (*.DnPat)" p is 12, so the first 13 characters are taken and the title reads "Select the
        // Pattern File " with the space kept.
        const qsizetype p = filter.indexOf(QLatin1String(" ("));
        request.Title = p >= 0 ? QStringLiteral("Select the ") + filter.left(p + 1)
                               : QStringLiteral("Select the File");
    }
    request.Filter = filter + QStringLiteral(";;All Files (*)");
    request.DefaultExt = QLatin1String(row->DefaultExt);
    request.InitialFolder = PrgData;
    request.FileName = path;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted || answer.Path.isEmpty())
        return false;
    path = answer.Path;
    return true;
}

// The numbers are not padded: 5 March 2024 gives "Revision 2024.3.5". An invalid QDate reports
// zero for its parts and would give "Revision 0.0.0".
QString RevisionText(int daySerial)
{
    const QDate date = DaySerialToDate(daySerial);
    return QStringLiteral("Revision %1.%2.%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString TDNA::GetRevisionStr() const { return RevisionText(Executable_Date); }

int TDNA::StyleToInt(TFontStyles style) { return int(style & kStyleBits); }

// The cast to unsigned comes before the mask, so a negative number is also reduced to the known
// style bits.
TFontStyles TDNA::IntToStyle(int value) { return TFontStyles(unsigned(value) & kStyleBits); }

void GetFontDefaults(const TDNA &dna, QFont &font, TColor &color)
{
    font.setFamily(dna.gLastFont);
    // QFont rejects a point size of zero or less, so with such a stored size the font keeps the
    // size it came with.
    if (dna.gLastSize > 0)
        font.setPointSize(dna.gLastSize);
    SetFontStyles(font, TDNA::IntToStyle(int(dna.gLastStyle)));
    color = dna.gLastColor;
}

// Each attribute is set both ways, so a style missing from the bits is cleared on the font.
void SetFontStyles(QFont &font, TFontStyles style)
{
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
}

TFontStyles FontStylesOf(const QFont &font)
{
    TFontStyles style = 0;
    // QFont counts weights above medium as bold, so a semi-bold font is remembered simply as bold
    // and its exact weight is lost.
    if (font.bold())
        style |= fsBold;
    if (font.italic())
        style |= fsItalic;
    if (font.underline())
        style |= fsUnderline;
    if (font.strikeOut())
        style |= fsStrikeOut;
    return style;
}

// Qt reports -1 for the point size of a font set in pixels, which leads to the conversion: 16
// pixels become 16 * 72 / 96 = 12 points.
int FontPointsOf(const QFont &font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0)
        return int(std::lround(font.pixelSize() * 72.0 / 96.0));
    // Reached when neither whole-number size is positive. A result of zero or less is ignored
    // later by GetFontDefaults.
    return int(std::lround(font.pointSizeF()));
}

void SetFontDefaults(TDNA &dna, const QFont &font, TColor color)
{
    dna.gLastFont = font.family();
    dna.gLastSize = FontPointsOf(font);
    dna.gLastStyle = FontStylesOf(font);
    dna.gLastColor = color;
}

// This uses the Get method, so it can open the file dialog and store a new path;
// PatternsFileToOpen is the form without those effects.
QString GetPatternFileName() { return DNA ? DNA->GetWrPatterns() : QString(); }

void SetPatternFileName(const QString &path)
{
    if (DNA)
        DNA->SetWrPatterns(path);
}

QString GetSymbolFileName() { return DNA ? DNA->GetWrSymbols() : QString(); }

void SetSymbolFileName(const QString &path)
{
    if (DNA)
        DNA->SetWrSymbols(path);
}

QString GetKeywordFileName() { return DNA ? DNA->GetWrKeyWords() : QString(); }

void GetDefaultFont(QString &name, int &size, TColor &color, TFontStyles &style)
{
    if (!DNA) {
        name = QStringLiteral("Tahoma");
        size = 12;
        color = clBlack;
        style = 0;
        return;
    }
    // The size is handed over as stored, without the positive check that GetFontDefaults makes, so
    // callers must be ready for zero or less.
    name = DNA->gLastFont;
    size = DNA->gLastSize;
    color = DNA->gLastColor;
    style = TDNA::IntToStyle(int(DNA->gLastStyle));
}

void SetDefaultFont(const QFont &font, TColor color)
{
    if (DNA)
        SetFontDefaults(*DNA, font, color);
}

QString GetProjectFolder() { return DNA ? DNA->ProjectFolder : QString(); }

QString ShippedFileFolder(const QString &fileName)
{
    const QString shipped = ShippedDataFolder();
    if (!shipped.isEmpty() && QFileInfo::exists(shipped + fileName))
        return shipped;
    // The fallback folder is returned without checking that the file is in it. The result is empty
    // when there are no settings or PrgData is empty.
    return DNA && !DNA->PrgData.isEmpty() ? IncludeTrailingPathDelimiter(DNA->PrgData) : QString();
}

QString LocFieldsConnectionString()
{
    // When ShippedFileFolder returns an empty text, the database entry is the bare file name with
    // no folder.
    return ConnectionTextOf({QStringLiteral("DriverId=SQLite"),
                             QStringLiteral("Database=") + ShippedFileFolder(QStringLiteral("LocFields.sqlite"))
                                 + QStringLiteral("LocFields.sqlite"),
                             QStringLiteral("LockingMode=Normal")});
}

} // namespace wm
