/*
 * Opens files and addresses, starts programs and looks up file associations on a Linux desktop,
 * mostly by asking the xdg tools and reading their output. Callers reach it through Shell(), which
 * picks an installed override, a recorder that only notes requests, or the real desktop, in that
 * order. Failures come back as a code with a text, or as false with an error text, not as
 * exceptions. The lookups run child processes and block the calling thread while they wait.
 */
#include "platform/shell_service.h"

#include "platform/net_reachability.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace wm {

namespace {

// Keeps the caller's code in the result and uses errno values only to find a text: 31 reads as
// ENOEXEC, 3 as ENOTDIR and anything else as ENOENT.
TShellResult shellError(int code)
{
    TShellResult r;
    r.Ok = false;
    r.Code = code;
    r.ErrorText = QString::fromLocal8Bit(std::strerror(code == 31 ? ENOEXEC : code == 3 ? ENOTDIR : ENOENT));
    return r;
}

bool looksLikeAddress(const QString &target)
{
    // At least two characters must stand before the colon, so "C:\a.txt" is taken as a path, while
    // "tel:123" is an address unless a file of that name exists.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
           || (scheme.match(target).hasMatch() && !QFileInfo::exists(target) && target.indexOf(QLatin1Char(':')) > 1);
}

// Accepts the extension with or without its dot and in any case, so ".PDF" and "pdf" give the same
// type. An empty result means the extension is not in this list, and callers then skip the
// xdg-mime query.
QString mimeTypeFor(const QString &extension)
{
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1).toLower() : extension.toLower();
    if (ext == QLatin1String("txt") || ext == QLatin1String("log"))
        return QStringLiteral("text/plain");
    if (ext == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return QStringLiteral("text/html");
    // The program's own types, as resources/desktop/welmora-mime.xml registers them.
    if (ext == QLatin1String("ldat8"))
        return QStringLiteral("application/x-welmora-data");
    if (ext == QLatin1String("ldfx8"))
        return QStringLiteral("application/x-welmora-design");
    if (ext == QLatin1String("wrt8"))
        return QStringLiteral("application/x-welmora-log");
    if (ext == QLatin1String("btc8"))
        return QStringLiteral("application/x-welmora-batch");
    return QString();
}

// Returns the trimmed standard output, or an empty string if the program cannot start, runs past
// five seconds, crashes or exits with a non-zero code. Callers therefore cannot tell a failure
// from an empty answer.
QString runAndRead(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The program of a desktop entry's Exec line (its first word).
QString desktopEntryProgram(const QString &desktopFile)
{
    // The user's own applications folder comes before the system ones, so a personal entry wins
    // over a system entry of the same name.
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &dir : dirs) {
        QFile f(dir + QLatin1Char('/') + desktopFile);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (!line.startsWith(QStringLiteral("Exec=")))
                continue;
            // The first Exec line decides, and splitCommand keeps a quoted path with spaces as one
            // word. If the line is empty, the search goes on in the next folder.
            const QStringList words = QProcess::splitCommand(line.mid(5));
            if (words.isEmpty())
                break;
            const QString found = QStandardPaths::findExecutable(words.first());
            return found.isEmpty() ? words.first() : found;
        }
    }
    return QString();
}

// Whether the desktop has a program for the address. xdg-open starts detached and
// fails later, unseen, when nothing is set to open the address; asked first, the
// caller can say so instead of the command doing nothing at all.
bool desktopCanOpen(const QUrl &url)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const bool hasXdgMime = !QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // A BROWSER setting is taken as a yes without checking that the program it names exists.
        if (!qEnvironmentVariableIsEmpty("BROWSER"))
            return true;
        if (hasXdgMime
            && !runAndRead(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                        QStringLiteral("x-scheme-handler/") + scheme})
                    .isEmpty())
            return true;
        // The browsers xdg-open falls back on when no handler is registered.
        static const char *const browsers[] = {"x-www-browser", "sensible-browser", "www-browser", "firefox",
                                               "firefox-esr", "chromium", "chromium-browser", "google-chrome",
                                               "epiphany", "konqueror", "falkon", "links2", "elinks", "links",
                                               "lynx", "w3m"};
        for (const char *browser : browsers)
            if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty())
                return true;
        return false;
    }
    if (url.isLocalFile() && hasXdgMime) {
        const QString mime = runAndRead(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"),
                                                                     url.toLocalFile()});
        // Only a file whose type is known and has no default program is refused. If the type query
        // gives nothing, the answer is yes and the opening itself has to decide.
        return mime.isEmpty()
               || !runAndRead(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime})
                       .isEmpty();
    }
    // Other schemes, such as mailto, and local files when xdg-mime is absent are let through
    // unchecked.
    return true;
}

class DesktopShell final : public IShellService {
public:
    // The verb is ignored: every target is opened with its default program. Code 2 stands for an
    // empty target or a missing file, 3 for a missing folder and 31 for a target that could not be
    // opened. For "/tmp/x/a.txt" the code is 3 if /tmp/x is absent and 2 if only a.txt is.
    TShellResult Execute(const QString &, const QString &target) override
    {
        if (target.trimmed().isEmpty())
            return shellError(2);
        QUrl url;
        if (looksLikeAddress(target)) {
            url = QUrl(target);
        } else {
            const QFileInfo info(QDir::fromNativeSeparators(target));
            if (!info.exists())
                return shellError(QFileInfo::exists(info.absolutePath()) ? 2 : 3);
            url = QUrl::fromLocalFile(info.absoluteFilePath());
        }
        // The order matters: the application object is checked first, and openUrl runs only once a
        // handler has been looked for, since it can report success although nothing opens.
        if (!QCoreApplication::instance() || !desktopCanOpen(url) || !QDesktopServices::openUrl(url))
            return shellError(31);
        return TShellResult{};
    }

    bool AssociatedProgram(const QString &extension, QString &program, QString &errorText) override
    {
        program.clear();
        const QString mime = mimeTypeFor(extension);
        if (!mime.isEmpty()) {
            const QString desktop = runAndRead(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
            if (!desktop.isEmpty())
                program = desktopEntryProgram(desktop);
        }
        // Without a registered program xdg-open stands in, so this succeeds even for unknown
        // extensions wherever xdg-open is installed.
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (program.isEmpty()) {
            errorText = QStringLiteral("No application is associated with \"%1\" files.").arg(extension);
            return false;
        }
        return true;
    }

    // Stricter than AssociatedProgram: there is no fallback to xdg-open, so an extension missing
    // from mimeTypeFor gives false here even where that method names a program.
    bool HasAssociation(const QString &extension) override
    {
        const QString mime = mimeTypeFor(extension);
        return !mime.isEmpty()
               && !runAndRead(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime}).isEmpty();
    }

    TShellResult StartProcess(const QString &program, const QStringList &arguments, const QString &workingFolder,
                              bool wait) override
    {
        TShellResult r;
        // The program may be a name found on the PATH or a path to an executable file. It is
        // passed on as given, not replaced by the path that was found.
        const QString exe = QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable()
                                ? QString()
                                : program;
        if (exe.isEmpty()) {
            r.Ok = false;
            r.Code = ENOENT;
            r.ErrorText = QString::fromLocal8Bit(std::strerror(ENOENT));
            return r;
        }
        // Waits without a time limit, so the calling thread is held until the program ends. Its
        // exit code is not passed on: the result tells only whether it started.
        if (wait) {
            QProcess p;
            if (!workingFolder.isEmpty())
                p.setWorkingDirectory(workingFolder);
            p.start(exe, arguments);
            if (!p.waitForStarted(-1)) {
                r.Ok = false;
                r.Code = EACCES;
                r.ErrorText = p.errorString();
                return r;
            }
            p.waitForFinished(-1);
            return r;
        }
        // A detached program outlives this one, and only a failure to start it is seen here.
        if (!QProcess::startDetached(exe, arguments, workingFolder)) {
            r.Ok = false;
            r.Code = EACCES;
            r.ErrorText = QString::fromLocal8Bit(std::strerror(EACCES));
        }
        return r;
    }

    TShellResult StartElevated(const QString &program, const QStringList &arguments) override
    {
        const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (pkexec.isEmpty()) {
            TShellResult r;
            r.Ok = false;
            r.Code = ENOENT;
            r.ErrorText = QStringLiteral("pkexec is not installed, so the program cannot be started with administrator rights.");
            return r;
        }
        // The program becomes pkexec's first argument, so the executable check in StartProcess
        // covers pkexec alone. Since nothing waits, success means that pkexec started, not that
        // the user was granted the rights.
        return StartProcess(pkexec, QStringList{program} + arguments, QString(), false);
    }

    bool IsInternetConnected() override { return InternetReachable(ReachabilityHost(), SystemReachabilityProbes()); }

    QString LogonName() override
    {
        QString name = qEnvironmentVariable("USER");
        if (name.isEmpty())
            name = qEnvironmentVariable("LOGNAME");
        return name.left(255);
    }

    QString MachineName() override { return QSysInfo::machineHostName().left(16); }
};

// Not owned here; while it is null, Shell() chooses between the recorder and the desktop.
IShellService *g_override = nullptr;

} // namespace

TShellResult TShellRecorder::failure() const
{
    TShellResult r;
    r.Ok = false;
    r.Code = FailCode;
    r.ErrorText = QStringLiteral("Recorded failure %1.").arg(FailCode);
    return r;
}

// The request is noted before FailCode is looked at, so failed calls appear in Requests too.
TShellResult TShellRecorder::Execute(const QString &verb, const QString &target)
{
    Requests << TShellRequest{TShellRequestKind::Open, verb, target, {}, {}};
    return FailCode != 0 ? failure() : TShellResult{};
}

bool TShellRecorder::AssociatedProgram(const QString &, QString &program, QString &errorText)
{
    if (FailCode != 0) {
        errorText = failure().ErrorText;
        return false;
    }
    program = QStringLiteral("/usr/bin/text-editor");
    return true;
}

bool TShellRecorder::HasAssociation(const QString &) { return FailCode == 0; }

TShellResult TShellRecorder::StartProcess(const QString &program, const QStringList &arguments,
                                          const QString &workingFolder, bool)
{
    Requests << TShellRequest{TShellRequestKind::StartProcess, QString(), program, arguments, workingFolder};
    return FailCode != 0 ? failure() : TShellResult{};
}

// Records the program as the caller gave it, without the pkexec wrapping that the desktop service
// adds.
TShellResult TShellRecorder::StartElevated(const QString &program, const QStringList &arguments)
{
    Requests << TShellRequest{TShellRequestKind::StartElevated, QStringLiteral("runas"), program, arguments, {}};
    return FailCode != 0 ? failure() : TShellResult{};
}

QString TShellRecorder::LogonName() { return QStringLiteral("tester"); }
QString TShellRecorder::MachineName() { return QStringLiteral("TESTHOST"); }

IShellService &Shell()
{
    if (g_override)
        return *g_override;
    static DesktopShell desktop;
    static TShellRecorder recorder;
    // Read once, at the first call that gets past the override; changing the variable later has no
    // effect in this process.
    static const bool recording = qEnvironmentVariable("WELMORA_NO_SHELL") == QLatin1String("1");
    if (recording)
        return recorder;
    return desktop;
}

// Gives null when the active service is not a recorder. A recorder installed through
// SetShellService is found as well as the built-in one.
TShellRecorder *ShellRecorder() { return dynamic_cast<TShellRecorder *>(&Shell()); }

// The caller keeps ownership and must pass nullptr before destroying the service, or Shell() would
// return a dangling reference.
void SetShellService(IShellService *service) { g_override = service; }

} // namespace wm
