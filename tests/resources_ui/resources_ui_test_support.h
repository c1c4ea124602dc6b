#pragma once
// Helpers of the colour-button and symbol-picker tests.
#include <QDir>
#include <QImage>
#include <QString>

namespace wm::test {

// Saves a rendered picture for review under WELMORA_TEST_OUTPUT (the temp folder
// when unset) and returns the file's path; empty when it cannot be written.
inline QString SaveReviewPicture(const QImage &picture, const QString &name)
{
    QString folder = qEnvironmentVariable("WELMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name);
    return picture.save(file) ? file : QString();
}

} // namespace wm::test
