/*
 * Keeps a JSON list of outputs, newest first, each with the path, inode, size and modification
 * time of the files it wrote. ReplaceEarlierOutput is the whole cycle: constructing TOutputRecord
 * takes the lock and reads the list, Files gives the earlier entry, Put replaces it and Save
 * writes the list back. The lock belongs to the object and is held until its destruction, so
 * reading, deleting and saving happen as one step for other holders of the same record. A file is
 * deleted only while StillAsRecorded finds its identity unchanged.
 */
#include "platform/output_record.h"

#include "platform/file_saver.h"
#include "platform/known_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSet>

#include <sys/stat.h>

namespace wm {

namespace {

// Another program holding the record longer than this has died with it.
constexpr int kLockWaitMs = 10000;

} // namespace

QString OutputRecordFile()
{
    const QString folder = KnownFolderPath(TKnownFolder::LocalAppData);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("Dunmarch/Welmora/OutputFiles.json");
}

bool RecordFile(const QString &path, TRecordedFile &file)
{
    // The link itself is examined, not its target, so a symbolic link put in a file's place fails
    // the regular-file test. The caller's file is untouched when false is returned.
    struct stat st{};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    file.Path = path;
    file.Inode = quint64(st.st_ino);
    file.Size = qint64(st.st_size);
    // Seconds and nanoseconds become one number: 5 s and 250 ns give 5000000250.
    file.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

bool StillAsRecorded(const TRecordedFile &file)
{
    TRecordedFile now;
    return RecordFile(file.Path, now) && now.Inode == file.Inode && now.Size == file.Size
           && now.ModifiedNs == file.ModifiedNs;
}

TOutputRecord::TOutputRecord(const QString &file) : fFile(file)
{
    if (fFile.isEmpty() || !QDir().mkpath(QFileInfo(fFile).absolutePath()))
        return;
    fLock = std::make_unique<QLockFile>(fFile + QStringLiteral(".lock"));
    fLock->setStaleLockTime(kLockWaitMs);
    if (!fLock->tryLock(kLockWaitMs)) {
        // Known to nobody: the record is neither read nor written.
        fLock.reset();
        // An empty path is what makes Save refuse later; with no outputs read, Files has nothing
        // to offer for deletion either.
        fFile.clear();
        return;
    }
    // A record that does not exist yet ends the reading here with the lock still held, so Save can
    // create it.
    QFile in(fFile);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Bytes that are no JSON give a null document, and each step after it yields an empty value,
    // so damage ends as an empty list without a separate error path.
    const QJsonArray outputs = QJsonDocument::fromJson(in.readAll()).object().value(QLatin1String("outputs")).toArray();
    for (const QJsonValue &value : outputs) {
        const QJsonObject o = value.toObject();
        TOutput output{o.value(QLatin1String("name")).toString(), {}};
        for (const QJsonValue &f : o.value(QLatin1String("files")).toArray()) {
            const QJsonObject entry = f.toObject();
            TRecordedFile recorded;
            recorded.Path = entry.value(QLatin1String("path")).toString();
            // Numbers past 2^53 do not survive a JSON number: they are kept as text.
            recorded.Inode = entry.value(QLatin1String("inode")).toString().toULongLong();
            recorded.Size = entry.value(QLatin1String("size")).toString().toLongLong();
            recorded.ModifiedNs = entry.value(QLatin1String("modified")).toString().toLongLong();
            if (!recorded.Path.isEmpty())
                output.Files.push_back(recorded);
        }
        if (!output.Name.isEmpty())
            fOutputs.push_back(std::move(output));
    }
}

// Defined here because the header only forward-declares QLockFile, and unique_ptr needs the full
// type to delete it. That deletion releases the lock.
TOutputRecord::~TOutputRecord() = default;

std::vector<TRecordedFile> TOutputRecord::Files(const QString &output) const
{
    for (const TOutput &o : fOutputs)
        if (o.Name == output)
            return o.Files;
    return {};
}

void TOutputRecord::Put(const QString &output, const QStringList &files)
{
    TOutput made{output, {}};
    for (const QString &path : files) {
        TRecordedFile file;
        if (RecordFile(path, file))
            made.Files.push_back(file);
    }
    // The old entry goes before the new one is put in front, so a name occurs once and the list
    // stays ordered by last use. With 201 entries the resize below drops the one at the back, the
    // longest unused.
    std::erase_if(fOutputs, [&](const TOutput &o) { return o.Name == output; });
    fOutputs.insert(fOutputs.begin(), std::move(made));
    if (fOutputs.size() > size_t(MaxOutputs))
        fOutputs.resize(size_t(MaxOutputs));
}

bool TOutputRecord::Save()
{
    if (fFile.isEmpty())
        return false;
    QJsonArray outputs;
    for (const TOutput &o : fOutputs) {
        QJsonArray files;
        for (const TRecordedFile &f : o.Files)
            files.append(QJsonObject{{QLatin1String("path"), f.Path},
                                     {QLatin1String("inode"), QString::number(f.Inode)},
                                     {QLatin1String("size"), QString::number(f.Size)},
                                     {QLatin1String("modified"), QString::number(f.ModifiedNs)}});
        outputs.append(QJsonObject{{QLatin1String("name"), o.Name}, {QLatin1String("files"), files}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QLatin1String("outputs"), outputs}}).toJson();
    return SaveFileBytes(fFile, bytes).Ok;
}

QStringList ReplaceEarlierOutput(const QString &output, const QStringList &written)
{
    TOutputRecord record;
    QStringList paths;
    QSet<QString> writtenKeys;
    for (const QString &file : written) {
        // Records are compared as text, so each path is brought to one absolute form: out/../a.png
        // written from /home becomes /home/a.png.
        paths << QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        writtenKeys.insert(paths.last());
    }
    QStringList left;
    // The earlier files must be read before Put, which overwrites their entry.
    for (const TRecordedFile &earlier : record.Files(output)) {
        if (writtenKeys.contains(earlier.Path))
            continue;
        // Only the very file the earlier output left goes: one the user changed,
        // or another put in its place, stays.
        if (StillAsRecorded(earlier) && QFile::remove(earlier.Path))
            continue;
        // A file already gone is not reported. exists() follows links and is false for a dangling
        // one, hence the second test.
        const QFileInfo info(earlier.Path);
        if (info.exists() || info.isSymLink())
            left << earlier.Path;
    }
    record.Put(output, paths);
    record.Save();
    return left;
}

} // namespace wm
