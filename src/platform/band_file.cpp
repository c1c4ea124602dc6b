/*
 * Holds one TFileSaver while a file is being written and turns its outcome into a bool plus an
 * error text that outlives it. A non-null saver_ is the open state: opening creates it, while
 * commit, abandon and failure reset it. Writes after a failure therefore return false and leave
 * the first error in place.
 */
#include "platform/band_file.h"

#include "platform/file_saver.h"

#include <QIODevice>

#include <algorithm>

namespace wm {

// Defined here because the unique_ptr can delete a TFileSaver only where that type is complete.
TBandFile::TBandFile() = default;
TBandFile::~TBandFile() = default;

QString TBandFile::Message(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, reason);
}

bool TBandFile::Open(const QString &fileName)
{
    Abandon();
    fileName_ = fileName;
    error_.clear();
    size_ = 0;
    saver_ = std::make_unique<TFileSaver>(fileName);
    if (!saver_->Open()) return saverFailed();
    return true;
}

bool TBandFile::OpenImage(const QString &fileName, int width, int height)
{
    if (!Open(fileName)) return false;
    if (width <= 0 || height <= 0)
        return Fail(QStringLiteral("An image of %1x%2 pixels cannot be stored.").arg(width).arg(height));
    return true;
}

bool TBandFile::saverFailed()
{
    // The text is copied first, as reset destroys the saver it comes from.
    error_ = saver_->Result().Error;
    saver_.reset();
    return false;
}

bool TBandFile::Write(const QByteArray &bytes)
{
    if (!saver_) return false;
    if (!saver_->Write(bytes)) return saverFailed();
    size_ += bytes.size();
    return true;
}

bool TBandFile::WriteAt(qint64 offset, const QByteArray &bytes)
{
    if (!saver_) return false;
    if (saver_->Device().pos() != offset && !saver_->Device().seek(offset))
        return Fail(QStringLiteral("The position %1 could not be reached.").arg(offset));
    if (!saver_->Write(bytes)) return saverFailed();
    // The farthest end reached, not a sum: at size 100, 20 bytes at offset 10 leave 100, at offset
    // 90 they make 110.
    size_ = std::max(size_, offset + qint64(bytes.size()));
    return true;
}

bool TBandFile::Commit()
{
    if (!saver_) {
        if (error_.isEmpty()) error_ = Message(fileName_, QStringLiteral("The file was not begun."));
        return false;
    }
    if (!saver_->Commit()) return saverFailed();
    saver_.reset();
    return true;
}

void TBandFile::Abandon()
{
    if (!saver_) return;
    saver_->Abandon();
    saver_.reset();
}

bool TBandFile::Fail(const QString &reason)
{
    error_ = Message(fileName_, reason);
    Abandon();
    return false;
}

} // namespace wm
