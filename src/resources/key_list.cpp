/*
 * Keeps a table of named patterns sorted by folded name and moves it between memory and a text
 * format of one header line and one line per entry. Loading parses the lines and sorts them once;
 * later additions look for their place in that order, so names must not be changed in a way that
 * breaks it. A shared Modified flag records unsaved changes and decides whether a deferred save
 * has anything to write. Name clashes are settled by the caller's choice or by a question object
 * created when first needed, whose answer can hold for later clashes.
 */
#include "resources/key_list.h"

#include "foundation/compare_az.h"
#include "foundation/dn_text.h"
#include "foundation/exceptions.h"
#include "platform/file_saver.h"
#include "platform/file_stamp.h"
#include "platform/format_settings.h"
#include "platform/hook_slot.h"
#include "platform/text_encoding.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace wm {

namespace {

constexpr TColor kMaxColor = 16777215;

// Brings out-of-range values to the nearest end: -1 becomes 0 and 16777216 becomes 16777215.
TColor clampColor(qint32 value) { return std::clamp<qint32>(value, 0, kMaxColor); }

// Removes spaces and control characters at both ends, as the file's lines have
// always been trimmed; a trailing TAB therefore goes too.
QString trimControl(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

// Both headers are accepted and lead to the same parsing of the lines below them.
bool isKeyHeader(const QString &line)
{
    const QString header = trimControl(line);
    return SameTextAZ(header, QStringLiteral("<KEY2.0>")) || SameTextAZ(header, QStringLiteral("<KEY99>"));
}

qint32 intField(const QString &field, qint32 def)
{
    qint32 value = def;
    return TryStrToInt(field, value) ? value : def;
}

// Reads with fixed format settings, so the result does not depend on the user's locale. Infinities
// and NaN are refused as well; a NaN would pass through the clamp in SetPattern unchanged.
double floatField(const QString &field, double def)
{
    double value = def;
    if (!TryStrToFloatFmt(field, value, USFormatSettings) || !std::isfinite(value))
        return def;
    return value;
}

// Keeps the list's entry and asks again next time, as closing the dialog does.
class THeadlessKeyClashQuestion final : public IKeyClashQuestion {
public:
    TKeyClashAnswer Ask(const QString &, const Pattern_Rec &, const Pattern_Rec &) override
    {
        return TKeyClashAnswer();
    }
};

using TKeyClashQuestionSlot = THookSlot<TKeyClashQuestionFactory, struct TKeyClashQuestionTag>;

} // namespace

// The factory is looked up only when a list has a clash to ask about and no question object yet,
// so a list that already made one goes on using it.
void RegisterKeyClashQuestion(TKeyClashQuestionFactory factory)
{
    TKeyClashQuestionSlot::Set(std::move(factory));
}

// ---- TKeyPattern ------------------------------------------------------------------

void TKeyPattern::SetPattern(const QString &st)
{
    // Supplies the fallback for each number that cannot be read.
    const TKeyPattern def;
    int position = 1;
    Name = FieldAt(st, position, QLatin1Char('\t'));
    // Each call moves the shared position on by one field, so the calls below must stay in the
    // order in which AsString writes the fields.
    auto next = [&]() { return FieldAt(st, position, QLatin1Char('/')); };

    Index = intField(next(), def.Index);
    // A density of 0.05 in the file becomes 0.1 and one of 25 becomes 10.
    Density = std::clamp(floatField(next(), def.Density), 0.1, 10.0);
    Background = clampColor(intField(next(), def.Background));
    Foreground = clampColor(intField(next(), def.Foreground));
    PercentWidth = intField(next(), def.PercentWidth);
    const QString border = next();
    // An empty field counts as a border; otherwise the first letter decides, so "N" gives none.
    Border = border.isEmpty() || QStringLiteral("TtYy").contains(border[0]);
    LineWidth = intField(next(), def.LineWidth);
    GValue = floatField(next(), def.GValue);
}

// Also clamps the colours stored in the entry, which is why it is not const. Density keeps two
// decimals, so 1.234 is written as 1.23 and reads back as that. The name is not included;
// FileBytes puts it in front with a TAB.
QString TKeyPattern::AsString()
{
    Background = clampColor(Background);
    Foreground = clampColor(Foreground);
    // asprintf formats in the C locale: a decimal point and no grouping, whatever
    // the user's locale.
    return QString::asprintf("%d/%.2f/%d/%d/%d/%s/%d/%f", Index, Density, Background, Foreground,
                             PercentWidth, Border ? "Y" : "N", LineWidth, GValue);
}

Pattern_Rec TKeyPattern::PatternRec() const
{
    return MakePatternRec(Index, Density, Background, Foreground, LineWidth);
}

// Name, PercentWidth, Border and GValue have no counterpart in the record and keep their values.
void TKeyPattern::SetPatternRec(const Pattern_Rec &value)
{
    Index = value.Number;
    Density = value.Size;
    Background = value.Background;
    Foreground = value.Foreground;
    LineWidth = value.Thickness;
}

int TKeyListComparer::Compare(const TKeyPattern &left, const TKeyPattern &right) const
{
    return CompareTextAZ(left.Name, right.Name);
}

// ---- TKeyList ---------------------------------------------------------------------

TKeyList::TKeyList() = default;

TKeyList::~TKeyList() = default;

// Ownership passes to the caller. The list counts as modified only if there was an entry to hand
// out.
std::unique_ptr<TKeyPattern> TKeyList::Extract(int index)
{
    std::unique_ptr<TKeyPattern> entry = fItems.ExtractAt(index);
    if (entry)
        Modified = true;
    return entry;
}

// Appends to what the list holds, so the callers clear it first. A wrong or absent header returns
// false before anything is added.
bool TKeyList::LoadFromBytes(const QByteArray &bytes)
{
    const QStringList lines = SplitLines(DecodeText(bytes));
    if (lines.isEmpty() || !isKeyHeader(lines.first()))
        return false;

    fItems.Reserve(int(lines.size() - 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = trimControl(lines[i]);
        // Trimming has already removed outer TABs, so a line with a name and a TAB but no pattern
        // is skipped here too.
        if (!line.contains(QLatin1Char('\t')))
            continue;
        auto entry = std::make_unique<TKeyPattern>();
        entry->SetPattern(line);
        fItems.Add(std::move(entry));
    }
    // AddKeyWord relies on this order. Entries whose names fold to the same text are all kept, in
    // the order of the file.
    fItems.StableSort(TKeyListComparer());
    Modified = false;
    return true;
}

// The old entries go before the file is opened, so a failure does not bring them back. An
// unreadable file throws, whereas a wrong header returns false; CurrFile takes the new name only
// on success.
bool TKeyList::LoadKeysFromFile(const QString &fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open the keyword file \"%1\": %2")
                              .arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read the keyword file \"%1\": %2")
                              .arg(fileName, file.errorString()));
    if (!LoadFromBytes(bytes))
        return false;
    CurrFile = fileName;
    return true;
}

bool TKeyList::LoadFromStream(QIODevice &stream)
{
    Clear();
    if (!LoadFromBytes(stream.readAll()))
        return false;
    // With no file behind the list, TakeSave has no name to write to and returns an empty save.
    CurrFile.clear();
    return true;
}

// The header is the same whichever one was loaded. Not const, because AsString may clamp the
// entries' colours.
QByteArray TKeyList::FileBytes()
{
    QString text = QStringLiteral("<KEY2.0>\r\n");
    for (TKeyPattern *entry : fItems)
        text += entry->Name + QLatin1Char('\t') + entry->AsString() + QStringLiteral("\r\n");
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void TKeyFileSave::Write() const
{
    // Lets a caller write the result of TakeSave without first asking whether there was anything
    // to save.
    if (IsEmpty())
        return;
    const TSaveResult saved = SaveFileBytes(File, Bytes);
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Cannot write the keyword file \"%1\": %2").arg(File, saved.Reason));
}

void TKeyList::SaveKeysToFile(const QString &fileName)
{
    TKeyFileSave{fileName, FileBytes()}.Write();
    // Reached only if the write succeeded; after an exception the list still counts as modified.
    // CurrFile is not changed.
    Modified = false;
}

// Copies the bytes now so that they can be written later, independent of further edits. The flag
// is cleared before anything reaches the disk, so the caller must see the returned save through.
TKeyFileSave TKeyList::TakeSave()
{
    TKeyFileSave save;
    if (Modified && !CurrFile.isEmpty())
        save = TKeyFileSave{CurrFile, FileBytes()};
    Modified = false;
    return save;
}

void TKeyList::SaveToStream(QIODevice &stream)
{
    const QByteArray bytes = FileBytes();
    if (stream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write the keyword list: %1").arg(stream.errorString()));
    Modified = false;
}

int TKeyList::IndexOfName(const QString &value) const
{
    for (int i = 0; i < Count(); ++i) {
        if (SameTextAZ(fItems.Items(i)->Name, value))
            return i;
    }
    return -1;
}

// Returns true if the imported pattern should replace the current one. An answer given for all
// switches AskToReplace off, and UseCurrentVals then decides later clashes unasked: after
// "imported, for all" each further clash replaces the entry.
bool TKeyList::TakeImported(const QString &name, const Pattern_Rec &current, const Pattern_Rec &imported)
{
    if (AskToReplace) {
        if (!fChoosePattern) {
            fChoosePattern = MakeOrFallback<THeadlessKeyClashQuestion>(TKeyClashQuestionSlot::Get());
        }
        const TKeyClashAnswer answer = fChoosePattern->Ask(name, current, imported);
        AskToReplace = !answer.ForAll;
        UseCurrentVals = answer.UseCurrentVals;
    }
    return !UseCurrentVals;
}

// Returns the entry's position, that of the existing one on a clash, or -1 for a null entry. A
// taken entry is moved out of the caller's pointer; a refused one stays there.
int TKeyList::AddKeyWord(std::unique_ptr<TKeyPattern> &entry, TReplacePattern replace)
{
    if (!entry)
        return -1;
    for (int i = 0; i < Count(); ++i) {
        TKeyPattern *existing = fItems.Items(i);
        if (SameTextAZ(existing->Name, entry->Name)) {
            bool take = replace == TReplacePattern::rpYes;
            if (replace == TReplacePattern::rpAsk)
                take = TakeImported(existing->Name, existing->PatternRec(), entry->PatternRec());
            if (take) {
                fItems.Replace(i, std::move(entry));
                Modified = true;
            }
            return i;
        }
        // The first name that sorts after the new one marks its place: Lime goes to index 1
        // between Clay and Sand. A name that sorts last falls through to the append below.
        if (CompareTextAZ(entry->Name, existing->Name) < 0) {
            fItems.Insert(i, std::move(entry));
            Modified = true;
            return i;
        }
    }
    Modified = true;
    return fItems.Add(std::move(entry));
}

// Density is a whole number here and is stored unclamped. If handedBack is given, it receives the
// refused entry, or null when the list took it; without it a refused entry is destroyed on return.
int TKeyList::AddKeyWord(const QString &name, qint32 index, qint32 density, TColor background,
                         TColor foreground, qint32 percentWidth, bool border, qint32 lineWidth,
                         double gValue, TReplacePattern replace,
                         std::unique_ptr<TKeyPattern> *handedBack)
{
    auto entry = std::make_unique<TKeyPattern>(name);
    entry->Index = index;
    entry->Density = density;
    entry->Background = background;
    entry->Foreground = foreground;
    entry->PercentWidth = percentWidth;
    entry->Border = border;
    entry->LineWidth = lineWidth;
    entry->GValue = gValue;
    const int position = AddKeyWord(entry, replace);
    if (handedBack)
        *handedBack = std::move(entry);
    return position;
}

bool TKeyList::DeleteKeyword(const QString &name)
{
    const int index = IndexOfName(name);
    if (index < 0)
        return false;
    fItems.Delete(index);
    Modified = true;
    return true;
}

void TKeyList::AssignNamesToList(QStringList &lst) const
{
    lst.clear();
    for (const TKeyPattern *entry : fItems)
        lst.append(entry->Name);
}

QString TKeyList::Data(int index) const
{
    const TKeyPattern *entry = DataObject(index);
    return entry ? entry->Name : QString();
}

// The list keeps ownership of the entry. An index out of range gives null, which Data turns into
// an empty string.
TKeyPattern *TKeyList::DataObject(int index) const
{
    return index >= 0 && index < Count() ? fItems.Items(index) : nullptr;
}

// Remembers the names of the last file read and returns them while its name and stamp still match.
// The lock is not held during the read, so two threads may read the same file at once and the
// later one to finish is remembered.
QStringList KeywordNamesOf(const QString &fileName)
{
    struct TRead {
        QString File;
        TFileStamp Stamp;
        QStringList Names;
    };
    static std::mutex guard;
    static TRead last;
    // The stamp is taken before the read: a file changed while it is read
    // does not match it afterwards, so the next caller reads it again.
    const TFileStamp stamp = TFileStamp::Of(fileName);
    {
        const std::lock_guard lock(guard);
        if (stamp.Valid() && last.Stamp == stamp && last.File == fileName)
            return last.Names;
    }
    TKeyList keys;
    QStringList names;
    // A file with a wrong header gives an empty list, which is remembered too; an unreadable file
    // throws before anything is stored.
    if (keys.LoadKeysFromFile(fileName))
        keys.AssignNamesToList(names);
    if (stamp.Valid()) {
        const std::lock_guard lock(guard);
        last = {fileName, stamp, names};
    }
    return names;
}

} // namespace wm
