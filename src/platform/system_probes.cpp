/*
 * Gathers facts about the machine and this process from /proc, Qt and system calls and turns them
 * into text or numbers ready for a report. Nothing is cached: each query reads its source again,
 * and those built on /proc give nullopt when reading or parsing fails. Their data passes through
 * readProc, then procField where one named line is wanted, then kilobytes where that line is a
 * size. SystemProbes and SetSystemProbes share the one pointer kept in held(), which is swapped
 * without a lock.
 */
#include "platform/system_probes.h"

#include "platform/screen_metrics.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSysInfo>

#include <algorithm>

#include <unistd.h>

namespace wm {

namespace {

std::optional<QByteArray> readProc(const char *path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // /proc files report no size: read until the end.
    QByteArray bytes = file.readAll();
    // An empty file counts as a failed read, so callers have at least one byte to parse.
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// The value of "Name:   value" in a /proc file of such lines.
std::optional<QString> procField(const char *path, const char *name)
{
    const std::optional<QByteArray> bytes = readProc(path);
    if (!bytes)
        return std::nullopt;
    const QString key = QString::fromLatin1(name);
    for (const QByteArray &line : bytes->split('\n')) {
        const int colon = line.indexOf(':');
        // The whole name must match, so a longer name that merely begins with it is passed over.
        // The first match wins, which in /proc/cpuinfo means the first processor's entry.
        if (colon > 0 && QString::fromLatin1(line.left(colon)).trimmed() == key)
            return QString::fromLatin1(line.mid(colon + 1)).trimmed();
    }
    return std::nullopt;
}

// "16318464 kB" as megabytes.
std::optional<qint64> kilobytes(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    // The unit is cut off, not applied: "16318464 kB" gives 16318464, still in kilobytes. Memory()
    // divides by 1024 itself, while AllocatedMemory() prints the number as it stands.
    const qint64 kb = value->section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(kb) : std::nullopt;
}

std::optional<double> systemUpSeconds()
{
    const std::optional<QByteArray> bytes = readProc("/proc/uptime");
    if (!bytes)
        return std::nullopt;
    bool ok = false;
    // The file holds two numbers, the seconds since boot and the idle time; only the first is
    // wanted.
    const double seconds = bytes->split(' ').value(0).toDouble(&ok);
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

std::shared_ptr<ISystemProbes> &held()
{
    static std::shared_ptr<ISystemProbes> probes = std::make_shared<TLinuxSystemProbes>();
    return probes;
}

} // namespace

QString UpTimeText(qint64 seconds)
{
    // For 273906 seconds this gives 3 days, and the remaining 14706 seconds make 04:05:06. Hours
    // are taken modulo 24 because the days are shown apart.
    const qint64 days = seconds / 86400;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
                              .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (days == 0)
        return clock;
    return QStringLiteral("%1 %2 %3").arg(days).arg(days == 1 ? QStringLiteral("day") : QStringLiteral("days"), clock);
}

std::optional<QString> TLinuxSystemProbes::OperatingSystem()
{
    const QString name = QSysInfo::prettyProductName();
    if (name.isEmpty())
        return std::nullopt;
    return QStringLiteral("%1 (%2 %3, %4)")
        .arg(name, QSysInfo::kernelType(), QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture());
}

std::optional<QString> TLinuxSystemProbes::Memory()
{
    const std::optional<qint64> total = kilobytes(procField("/proc/meminfo", "MemTotal"));
    const std::optional<qint64> available = kilobytes(procField("/proc/meminfo", "MemAvailable"));
    if (!total)
        return std::nullopt;
    // Kernels that do not report MemAvailable still get a line with the total alone.
    if (!available)
        return QStringLiteral("%1 MB total").arg(*total / 1024);
    return QStringLiteral("%1/%2 MB (free/total)").arg(*available / 1024).arg(*total / 1024);
}

std::optional<QString> TLinuxSystemProbes::SystemLanguage()
{
    const QLocale system = QLocale::system();
    return QStringLiteral("%1 (%2)").arg(QLocale::languageToString(system.language()), system.name());
}

std::optional<QString> TLinuxSystemProbes::SystemUpTime()
{
    const std::optional<double> up = systemUpSeconds();
    if (!up)
        return std::nullopt;
    return UpTimeText(qint64(*up));
}

std::optional<QString> TLinuxSystemProbes::ProgramUpTime()
{
    // Field 22 of /proc/self/stat is the start in clock ticks after the system's
    // start; the command name (field 2) may hold blanks, so count after its ")".
    const std::optional<QByteArray> stat = readProc("/proc/self/stat");
    const std::optional<double> up = systemUpSeconds();
    const long ticks = sysconf(_SC_CLK_TCK);
    if (!stat || !up || ticks <= 0)
        return std::nullopt;
    // Skipping the ")" and the blank after it puts field 3 at index 0, so field 22 is at index 19.
    // The last ")" is sought because the command name may contain one itself.
    const QList<QByteArray> fields = stat->mid(stat->lastIndexOf(')') + 2).split(' ');
    bool ok = false;
    const qint64 start = fields.value(19).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // With 100 ticks a second, a start of 450050 and an uptime of 5000.7 give 5000 - 4500 = 500
    // seconds, "00:08:20". The floor of 0 keeps a negative span out of UpTimeText.
    return UpTimeText(std::max<qint64>(0, qint64(*up) - start / ticks));
}

std::optional<QString> TLinuxSystemProbes::ProcessorName() { return procField("/proc/cpuinfo", "model name"); }

std::optional<int> TLinuxSystemProbes::ProcessorCount()
{
    const std::optional<QByteArray> bytes = readProc("/proc/cpuinfo");
    if (!bytes)
        return std::nullopt;
    int count = 0;
    for (const QByteArray &line : bytes->split('\n'))
        if (line.startsWith("processor"))
            ++count;
    return count > 0 ? std::optional<int>(count) : std::nullopt;
}

std::optional<QString> TLinuxSystemProbes::DisplayMode()
{
    const TScreenMetrics screen = ScreenMetrics();
    return QStringLiteral("%1x%2, %3 dpi").arg(screen.Width).arg(screen.Height).arg(screen.PixelsPerInch);
}

std::optional<qint64> TLinuxSystemProbes::ProcessId() { return qint64(getpid()); }

std::optional<QString> TLinuxSystemProbes::AllocatedMemory()
{
    const std::optional<qint64> rss = kilobytes(procField("/proc/self/status", "VmRSS"));
    if (!rss)
        return std::nullopt;
    return QStringLiteral("%1 KB").arg(*rss);
}

// The effective id decides, so a program started by an ordinary user but running with root's
// rights counts as admin.
bool TLinuxSystemProbes::IsAdmin() { return geteuid() == 0; }

ISystemProbes &SystemProbes() { return *held(); }

std::shared_ptr<ISystemProbes> SetSystemProbes(std::shared_ptr<ISystemProbes> probes)
{
    // The old pointer is moved out before the new one goes in, so the caller can hand it back
    // later to restore it. In between held() is null, and the next line fills it in either case.
    std::shared_ptr<ISystemProbes> previous = std::move(held());
    held() = probes ? std::move(probes) : std::make_shared<TLinuxSystemProbes>();
    return previous;
}

} // namespace wm
