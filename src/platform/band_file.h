#pragma once
// The file a band writer fills, through the atomic save: the earlier file stays whole
// until Commit, and every failure names the file.
#include <QByteArray>
#include <QString>

#include <memory>

namespace wm {

class TFileSaver;

class TBandFile {
public:
    TBandFile();
    ~TBandFile();
    TBandFile(const TBandFile &) = delete;
    TBandFile &operator=(const TBandFile &) = delete;

    bool Open(const QString &fileName);
    // Open for an image of width x height pixels; a size without pixels fails,
    // naming the size.
    bool OpenImage(const QString &fileName, int width, int height);
    bool IsOpen() const { return saver_ != nullptr; }
    // Appends at the end of what was written so far.
    bool Write(const QByteArray &bytes);
    // Writes at a position of the file, which grows to take it.
    bool WriteAt(qint64 offset, const QByteArray &bytes);
    // Bytes appended by Write.
    qint64 Size() const { return size_; }
    bool Commit();
    // Gives the save up: the earlier file stays. Error keeps what it says.
    void Abandon();
    // Gives the save up with Error = Cannot write file "<name>". <reason>; returns false.
    bool Fail(const QString &reason);
    // The same text for a writer that never opened a file.
    static QString Message(const QString &fileName, const QString &reason);

    const QString &FileName() const { return fileName_; }
    const QString &Error() const { return error_; }

private:
    bool saverFailed();

    QString fileName_;
    QString error_;
    std::unique_ptr<TFileSaver> saver_;
    qint64 size_ = 0;
};

} // namespace wm
