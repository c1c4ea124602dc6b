/*
 * Packs files from disk into a new zip through libzip, and lists the entry names of an existing
 * one. WriteZipArchive first tests the target and each source, then only registers the sources;
 * libzip reads and compresses them inside zip_close, so progress and cancelling take effect during
 * that call. After a successful close, checkArchive opens the result again, and its empty string
 * means success. Every handle that was opened ends in zip_discard or a successful zip_close, and
 * error texts are copied out before that because libzip owns them.
 */
#include "platform/zip_archive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace wm {

namespace {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error struct, so it is copied into a QString before zip_error_fini
    // releases it.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

void progressCallback(zip_t *, double done, void *state)
{
    const auto *progress = static_cast<const TZipWriteProgress *>(state);
    if (progress->Step)
        progress->Step(done);
}

int cancelCallback(zip_t *, void *state)
{
    const auto *progress = static_cast<const TZipWriteProgress *>(state);
    // Without a Cancel function the answer is 0, which lets the write go on. A 1 makes zip_close
    // fail with ZIP_ER_CANCELLED.
    return progress->Cancel && progress->Cancel() ? 1 : 0;
}

// Whether the archive lists every file under its entry name with the file's size.
QString checkArchive(const QString &archive, const QList<TZipSourceFile> &files)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        return QStringLiteral("The archive \"%1\" cannot be read back: %2").arg(archive, zipErrorText(code));
    QString problem;
    for (const TZipSourceFile &file : files) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(zip, file.EntryName.toUtf8().constData(), 0, &stat) != 0) {
            problem = QStringLiteral("The archive \"%1\" lacks \"%2\".").arg(archive, file.EntryName);
            break;
        }
        // The entry's uncompressed size is compared with the file's size on disk at this moment,
        // so a file that grew from 100 to 120 bytes after it was packed is reported too. Contents
        // are not compared.
        if (zip_uint64_t(QFileInfo(file.Path).size()) != stat.size) {
            problem = QStringLiteral("The archive \"%1\" holds \"%2\" incomplete.").arg(archive, file.EntryName);
            break;
        }
    }
    zip_discard(zip);
    return problem;
}

} // namespace

TZipWriteResult WriteZipArchive(const QString &archive, const QList<TZipSourceFile> &files,
                                const TZipWriteProgress &progress)
{
    TZipWriteResult result;
    // This test has to come first: the failure paths after zip_close delete the archive path,
    // which must not hit a file that was there before.
    if (QFileInfo::exists(archive)) {
        result.Error = QStringLiteral("The archive \"%1\" exists already.").arg(archive);
        return result;
    }
    qint64 total = 0;
    for (const TZipSourceFile &file : files) {
        const QFileInfo info(file.Path);
        if (!info.isFile() || !info.isReadable()) {
            result.Error = QStringLiteral("The file \"%1\" cannot be read.").arg(file.Path);
            return result;
        }
        total += info.size();
    }
    if (progress.TotalFiles)
        progress.TotalFiles(int(files.size()));
    if (progress.TotalSize)
        progress.TotalSize(total);

    int code = 0;
    // No archive is written to disk by this call, so a failure while adding entries needs only
    // zip_discard. ZIP_EXCL refuses a file that appeared since the test above.
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!zip) {
        result.Error = QStringLiteral("The archive \"%1\" cannot be made: %2").arg(archive, zipErrorText(code));
        return result;
    }
    for (const TZipSourceFile &file : files) {
        zip_source_t *source = zip_source_file(zip, QFile::encodeName(file.Path).constData(), 0, -1);
        // A successful zip_file_add hands the source over to the archive; after a failure it is
        // still ours to free. A second file with the same entry name fails here, since
        // ZIP_FL_OVERWRITE is not given.
        if (!source || zip_file_add(zip, file.EntryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            result.Error = QStringLiteral("The file \"%1\" cannot be added: %2")
                               .arg(file.Path, QString::fromLocal8Bit(zip_strerror(zip)));
            zip_discard(zip);
            return result;
        }
    }
    // The step 0.01 limits the calls to about one per percent. Both callbacks get a pointer to the
    // caller's object, which is sound because they run within the zip_close below. The const_cast
    // only satisfies the void pointer; the callbacks cast back to const.
    zip_register_progress_callback_with_state(zip, 0.01, progressCallback, nullptr,
                                              const_cast<TZipWriteProgress *>(&progress));
    zip_register_cancel_callback_with_state(zip, cancelCallback, nullptr, const_cast<TZipWriteProgress *>(&progress));
    // A failed zip_close leaves the handle open, so the code and text are read from it first and
    // it is discarded afterwards.
    if (zip_close(zip) != 0) {
        const int error = zip_error_code_zip(zip_get_error(zip));
        result.Cancelled = error == ZIP_ER_CANCELLED;
        result.Error = result.Cancelled ? QStringLiteral("The archive was cancelled.")
                                        : QStringLiteral("The archive \"%1\" cannot be written: %2")
                                              .arg(archive, QString::fromLocal8Bit(zip_strerror(zip)));
        zip_discard(zip);
        QFile::remove(archive);
        return result;
    }
    result.Error = checkArchive(archive, files);
    if (!result.Error.isEmpty()) {
        result.Incomplete = true;
        QFile::remove(archive);
        return result;
    }
    result.Ok = true;
    return result;
}

QStringList ZipEntryNames(const QString &archive)
{
    QStringList names;
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // With flags 0 libzip hands names out as UTF-8. An entry without a readable name is passed
        // over, so the list can be shorter than count.
        if (const char *name = zip_get_name(zip, zip_uint64_t(i), 0))
            names.append(QString::fromUtf8(name));
    }
    zip_discard(zip);
    return names;
}

} // namespace wm
