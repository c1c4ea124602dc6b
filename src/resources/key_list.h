#pragma once
#include "foundation/color_names.h"
#include "foundation/dn_records.h"
#include "foundation/owned_list.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace wm {

// A keyword file's bytes as a list left them, to be written later: the keywords an
// import meets become the user's only once the import's data is (its change to an
// open data set committed, its new pages made).
struct TKeyFileSave {
    QString File;
    QByteArray Bytes;
    bool IsEmpty() const { return File.isEmpty(); }
    // Writes the file anew through a temporary file (nothing when empty); raises
    // EInOutError naming the file, which then stays whole.
    void Write() const;
};

// One keyword: a name from the borehole data and the pattern fill it is drawn with.
class TKeyPattern {
public:
    TKeyPattern() = default;
    explicit TKeyPattern(const QString &name) : Name(name) {}

    // Fills every field from one entry line of a keyword file (name, TAB, the eight
    // "/"-separated attributes); missing or unreadable fields take their defaults,
    // density and colours are brought into range.
    void SetPattern(const QString &st);
    // The attribute text as the file holds it, without the name. Brings the entry's
    // own colours into range first, so what is written is what is kept.
    QString AsString();

    Pattern_Rec PatternRec() const;
    // Sets the five fields a pattern fill shares with the entry; the name, percent
    // width, border and G-value stay.
    void SetPatternRec(const Pattern_Rec &value);

    QString Name;
    qint32 Index = 1;
    double Density = 3.0;
    TColor Background = 16777215;
    TColor Foreground = 0;
    qint32 PercentWidth = 100;
    bool Border = true;
    qint32 LineWidth = 1;
    double GValue = 1.0;
};

// Orders entries by name with only a to z folded.
class TKeyListComparer {
public:
    int Compare(const TKeyPattern &left, const TKeyPattern &right) const;
    bool operator()(const TKeyPattern *left, const TKeyPattern *right) const
    {
        return Compare(*left, *right) < 0;
    }
};

// What AddKeyWord does when the name is already in the list.
enum class TReplacePattern { rpNo, rpYes, rpAsk };

// The answer to a name clash of AddKeyWord with rpAsk.
struct TKeyClashAnswer {
    // Keep the list's entry (the first choice, or the dialog closed any other way).
    bool UseCurrentVals = true;
    // "Do this for all cases where the keyword already exists." was ticked.
    bool ForAll = false;
};

// The question asked on a name clash: the keyword's name, the list's fill and the
// new one. The choose-pattern dialog provides it; a list creates its question on
// its first clash and keeps it until it is destroyed.
class IKeyClashQuestion {
public:
    virtual ~IKeyClashQuestion() = default;
    virtual TKeyClashAnswer Ask(const QString &name, const Pattern_Rec &current,
                                const Pattern_Rec &imported) = 0;
};

using TKeyClashQuestionFactory = std::function<std::unique_ptr<IKeyClashQuestion>()>;
// Registered by the windowed program; without one (batch runs, tests) every clash is
// answered as closing the dialog does: keep the current entry, ask again next time.
void RegisterKeyClashQuestion(TKeyClashQuestionFactory factory);

// The keyword table, in name order (a to z folded), with its file and stream forms.
//
// The list owns its entries: entries come in and go out as std::unique_ptr, and
// an entry it removes, replaces or clears is destroyed.
class TKeyList {
public:
    TKeyList();
    ~TKeyList();
    TKeyList(const TKeyList &) = delete;
    TKeyList &operator=(const TKeyList &) = delete;

    int Count() const { return fItems.Count(); }
    // index must lie inside the list.
    TKeyPattern *Items(int index) const { return fItems.Items(index); }
    // Removes and destroys every entry.
    void Clear() { fItems.Clear(); }
    // Removes the entry at index and hands it to the caller; null when index lies
    // outside the list.
    std::unique_ptr<TKeyPattern> Extract(int index);

    // Loads a keyword file and sets CurrFile. False, with an empty list, when the
    // file is not a keyword file; a file that cannot be read raises EInOutError
    // (the list is empty by then).
    bool LoadKeysFromFile(const QString &fileName);
    // Loads the stream form from the current position to the end; empties CurrFile.
    bool LoadFromStream(QIODevice &stream);
    // Writes the file anew through a temporary file, so a failed write leaves the
    // old one whole; raises EInOutError naming the file. Clears Modified.
    void SaveKeysToFile(const QString &fileName);
    // What SaveKeysToFile(CurrFile) would write when the list was modified and
    // has a file, else an empty save. Clears Modified.
    TKeyFileSave TakeSave();
    // Writes exactly the file's bytes at the stream's position; raises EInOutError
    // when the stream takes fewer. Clears Modified.
    void SaveToStream(QIODevice &stream);

    // The first entry whose name matches (a to z folded); -1 when none.
    int IndexOfName(const QString &value) const;
    // Adds entry in name order. On a name clash rpYes replaces (and destroys) the
    // list's entry, rpNo keeps it, rpAsk asks (see RegisterKeyClashQuestion).
    // Returns the position of the entry now carrying the name. Afterwards entry
    // holds what the caller keeps: nothing when the list took it, the new entry
    // itself when it was not taken.
    int AddKeyWord(std::unique_ptr<TKeyPattern> &entry, TReplacePattern replace);
    // Builds an entry from the values (a whole-number density) and adds it as
    // above; what the caller would keep goes to handedBack, or is destroyed.
    int AddKeyWord(const QString &name, qint32 index, qint32 density, TColor background,
                   TColor foreground, qint32 percentWidth, bool border, qint32 lineWidth,
                   double gValue, TReplacePattern replace,
                   std::unique_ptr<TKeyPattern> *handedBack = nullptr);
    // Removes the entry IndexOfName finds; false when there is none.
    bool DeleteKeyword(const QString &name);
    void AssignNamesToList(QStringList &lst) const;

    // The callbacks of a virtual list box: the name at index, the position of a
    // name, the entry at index (null outside the list).
    QString Data(int index) const;
    int DataFind(const QString &findString) const { return IndexOfName(findString); }
    TKeyPattern *DataObject(int index) const;

    // The remembered answer of the name-clash question.
    bool AskToReplace = true;
    bool UseCurrentVals = true;
    QString CurrFile;
    bool Modified = false;

private:
    // The file's bytes: UTF-8 with a byte-order mark, CR LF line ends.
    QByteArray FileBytes();
    bool LoadFromBytes(const QByteArray &bytes);
    bool TakeImported(const QString &name, const Pattern_Rec &current, const Pattern_Rec &imported);

    TOwnedList<TKeyPattern> fItems;
    std::unique_ptr<IKeyClashQuestion> fChoosePattern;
};

// The names of a keyword file's entries, in the list's order, for the pick lists
// of every page that offers them: the file is read once and its names shared
// while it stays the same file, unchanged (size and times); a file saved or
// replaced since is read again. Empty when the file is not a keyword file; a
// file that cannot be read raises EInOutError, as LoadKeysFromFile does.
QStringList KeywordNamesOf(const QString &fileName);

} // namespace wm
