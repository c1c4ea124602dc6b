/*
 * Builds a zip at the given path from the listed entries, each with its stored name, bytes, time
 * and link flag. The loop only queues entries; libzip writes the file in zip_close. An entry it
 * turns down is skipped and the others are still written, but the result is then false.
 */
#include "zip_fixture.h"

#include <QFile>

#include <zip.h>

#include <sys/stat.h>

namespace wm::test {

bool MakeZip(const QString &path, const QList<TZipFixtureEntry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    bool ok = true;
    for (const TZipFixtureEntry &entry : entries) {
        // libzip reads the bytes at close; entries outlives it.
        zip_source_t *source = zip_source_buffer(archive, entry.Bytes.constData(), zip_uint64_t(entry.Bytes.size()), 0);
        const QByteArray name = entry.Name.toUtf8();
        const zip_int64_t index =
            source ? zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        // libzip takes the source over only when the add succeeds, so after a failed add it is
        // still ours to free.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            ok = false;
            continue;
        }
        const QDateTime time = entry.Time.isValid() ? entry.Time : QDateTime::currentDateTime();
        zip_file_set_mtime(archive, zip_uint64_t(index), time_t(time.toSecsSinceEpoch()), 0);
        // The Unix mode sits in the upper 16 bits: octal 120777 is 0xA1FF, giving 0xA1FF0000.
        if (entry.Link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // A failed close leaves the archive open, so it has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return ok;
}

} // namespace wm::test
