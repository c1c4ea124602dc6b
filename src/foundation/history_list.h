#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace wm {

// A recent-file list: most recent first, kept in a small text file of its own
// (UTF-8 with a byte-order mark, CR LF line ends). It doubles as a plain list of
// lines where a caller needs one (the custom colours). Errors reading or writing
// the file reach the caller as EInOutError.
class THistoryList {
public:
    // The handler of the menu entries built from the list; the sender is the
    // clicked entry, whose data() holds the index of its file in the list.
    using TNotifyEvent = std::function<void(QObject *sender)>;

    // Both load the file at once, dropping entries that name no existing file.
    THistoryList(int maxCount, TNotifyEvent onClick, const QString &histFile);
    explicit THistoryList(const QString &histFile);
    virtual ~THistoryList() = default;

    THistoryList(const THistoryList &) = delete;
    THistoryList &operator=(const THistoryList &) = delete;

    // Puts a file at the top (moving it when present, compared without regard to
    // case, with its own spelling), trims the list to MaxCount and saves it.
    void AddFile(const QString &fileName);
    // AddFile for a job that is done: a list that cannot be written is a warning
    // through the message service, never the failure of the job it records.
    void NoteFile(const QString &fileName);
    // Save, with a list that cannot be written a warning as in NoteFile.
    void SaveOrWarn();
    // Replaces the entries with the lines of the file when it exists; with the test,
    // drops entries that name no existing file and later duplicates (case ignored).
    virtual void Load(bool testFileExists);
    // Writes the entries; an empty list leaves the file as it is.
    virtual void Save();

    const TNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
    int MaxCount() const { return FMaxCount; }
    void SetMaxCount(int value) { FMaxCount = value; }
    const QString &FileName() const { return FHistFile; }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    QString Strings(int index) const { return FItems.value(index); }
    void Add(const QString &line) { FItems.append(line); }
    void Clear() { FItems.clear(); }
    const QStringList &Lines() const { return FItems; }

protected:
    enum class TEntryKind { Files, Folders };
    THistoryList(int maxCount, TNotifyEvent onClick, const QString &histFile, TEntryKind kind);
    // Load with the existence test of the given kind of entry.
    void LoadEntries(bool testExists, TEntryKind kind);

    int FMaxCount = 16;
    TNotifyEvent FOnClick;
    QString FHistFile;
    QStringList FItems;
};

// A recent-folder list: loading always drops entries that name no existing folder.
class THistoryPathList : public THistoryList {
public:
    THistoryPathList(int maxCount, TNotifyEvent onClick, const QString &histFile);
    explicit THistoryPathList(const QString &histFile);

    void Load(bool testFileExists) override;
};

} // namespace wm
