#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>

namespace wm::test {

QString FixturePath(const QString &name)
{
    return QStringLiteral(WELMORA_SOURCE_DIR "/tests/fixtures/") + name;
}

QString ResourcePath(const QString &name)
{
    return QStringLiteral(WELMORA_SOURCE_DIR "/resources/") + name;
}

ScopedLocale::ScopedLocale(const QString &name) : saved_(LocalFormatSettings), savedDefault_(QLocale())
{
    InstallLocalFormatSettings(QLocale(name));
}

ScopedLocale::~ScopedLocale()
{
    QLocale::setDefault(savedDefault_);
    LocalFormatSettings = saved_;
}

ScopedScriptedMessages::ScopedScriptedMessages()
    : scripted_(std::make_shared<TScriptedMessages>()), saved_(SetMessageService(scripted_))
{
}

ScopedScriptedMessages::~ScopedScriptedMessages() { SetMessageService(saved_); }

ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedLimit_ = limit.rlim_cur;
    // The signal would end the process; the write is to fail with EFBIG instead.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(savedLimit_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace wm::test
