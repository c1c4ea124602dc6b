#include "foundation/dn_files_os.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace wm {

QString GetKnownFolder(TKnownFolder folder) { return KnownFolderPath(folder); }

QString GetTempFolder() { return KnownFolderPath(TKnownFolder::Temp); }

QString GetUniqueTempName(const QString &tag, const QString &ext)
{
    const QString extension = ext.isEmpty() ? QStringLiteral(".tmp")
                              : ext.startsWith(QLatin1Char('.')) ? ext
                                                                 : QLatin1Char('.') + ext;
    const QString folder = GetTempFolder();
    for (int n = 1;; ++n) {
        const QString name = tag.isEmpty() ? QStringLiteral("DN_%1%2").arg(n).arg(extension)
                                           : QStringLiteral("DN_%1_%2%3").arg(tag).arg(n).arg(extension);
        if (!QFileInfo::exists(folder + name))
            return folder + name;
    }
}

QString MakeTempFileName(const QString &prefix)
{
    QTemporaryFile f(GetTempFolder() + QStringLiteral("XXXXXX.tmp"));
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    const QString path = f.fileName();
    if (prefix.isEmpty())
        return path;
    return GetTempFolder() + prefix + QFileInfo(path).fileName();
}

} // namespace wm
