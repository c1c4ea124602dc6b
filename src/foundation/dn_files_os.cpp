/*
 * Wraps file, path and shell chores so that callers get a plain value, a message box or, from
 * RunProcess, an exception. Command lines and the text editor start through one private helper
 * that turns a failed shell result into an exception, which the reporting callers catch and show.
 * Copying checks the source before it touches the target, then restores the file time and the
 * permissions in that order. The naming helpers look at the disk and reserve nothing, so a name
 * they call free is free only at that moment. No function keeps state between calls.
 */
#include "foundation/dn_files_os.h"

#include "foundation/dn_text.h"

#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/file_names.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"
#include "platform/shell_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wm {

namespace {

QString systemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The number is filled in before the text, so a percent sign in the system's message cannot be
// taken for a place marker.
[[noreturn]] void throwCreateProcessError(int code, const QString &text)
{
    throw Exception(QStringLiteral("Create Process Error #%1: \r\n%2").arg(code).arg(text));
}

// Starts a program from its argument list; throws as RunProcess does.
void startProcess(const QString &program, const QStringList &arguments, const QString &folder, bool wait)
{
    // A blank command line arrives here as an empty program. It is answered with the system's "no
    // such file" error and the shell is not asked at all.
    if (program.isEmpty())
        throwCreateProcessError(ENOENT, systemErrorText(ENOENT));
    const TShellResult r = Shell().StartProcess(program, arguments, folder, wait);
    if (!r.Ok)
        throwCreateProcessError(r.Code, r.ErrorText);
}

// Starts the program without waiting for it, so the box tells only of a failed start, not of what
// the program does afterwards.
void runReported(const QString &program, const QStringList &arguments)
{
    try {
        startProcess(program, arguments, QString(), false);
    } catch (const Exception &e) {
        ErrorBox(QStringLiteral("Run Error"), e.Message());
    }
}

// Copies source to target through a temporary file in the target's folder, so a
// failed copy leaves the old target whole. Returns an empty text on success.
QString copyOver(const QString &source, const QString &target)
{
    // An unreadable source changes nothing, not even the target's attributes.
    if (QFile in(source); !in.open(QIODevice::ReadOnly))
        return in.errorString();
    // The target is replaced whatever its attributes, as deleting it first would.
    const QFileInfo targetInfo(target);
    // The write bits are added to those the target has, so its other permissions stay. The result
    // is not looked at here, because the copy below gives its own reason when it fails.
    if (targetInfo.exists() && !targetInfo.isWritable())
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::WriteUser);
    const TSaveResult saved = CopyFileThroughSave(source, target);
    if (!saved.Ok)
        return saved.Reason;
    if (!QFileInfo::exists(target))
        return QStringLiteral("The copy is missing after it was written.");
    // ReadWrite matters here: opening for writing alone would empty the file just copied. The time
    // can be set only on an open file, and if it cannot be opened the copy still counts as made,
    // with its new time.
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite)) {
        copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
        copied.close();
    }
    // Normal attributes: readable and writable by the owner whatever the source was.
    if (!copied.setPermissions(copied.permissions() | QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                               | QFile::WriteUser))
        return copied.errorString();
    return QString();
}

} // namespace

QString ExeBaseName()
{
    // The executable's path is known only once an application object exists, so without one the
    // name is empty. Only the last extension goes: "tool.v2.exe" gives "TOOL.V2".
    if (!QCoreApplication::instance())
        return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
}

// Takes the separators out only when what remains reads as a number in the same locale. With a
// comma as separator "12,500" becomes "12500", while "North, upper" comes back unchanged, comma
// included.
QString StripNumberSeparators(const QString &text)
{
    const QChar separator = LocalFormatSettings.ThousandSeparator;
    if (separator.isNull() || !text.contains(separator))
        return text;
    QString stripped = text;
    stripped.remove(separator);
    double number = 0;
    return TryStrToFloatFmt(stripped, number, LocalFormatSettings) ? stripped : text;
}

void CopyFileReport(const QString &source, const QString &target)
{
    if (source.compare(target, Qt::CaseInsensitive) == 0)
        return;
    // A folder fails this test as well as a missing file, so both are reported as not existing and
    // the target stays untouched.
    if (!QFileInfo(source).isFile()) {
        ErrorBox(QStringLiteral("No Source"),
                 QStringLiteral("Unable to copy \"%1\" to \"%2\". File does not exist.").arg(source, target));
        return;
    }
    const QString error = copyOver(source, target);
    if (!error.isEmpty())
        ErrorBox(QStringLiteral("CopyFile Error"),
                 QStringLiteral("Unable to copy \"%1\" to \"%2\". %3").arg(source, target, error));
}

// With "2004" and an executable dated 2023 the years read "2004-2023". A first year that is no
// number is shown as it stands, and without an application object the executable's year is 0, so
// no range can arise.
QString AboutNoticeLine(const QString &firstYear)
{
    const QString first = firstYear.trimmed();
    QString years = first;
    const int exeYear = QCoreApplication::instance()
                            ? QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date().year()
                            : 0;
    bool ok = false;
    const int firstValue = first.toInt(&ok);
    if (ok && exeYear > firstValue)
        years = QStringLiteral("%1-%2").arg(first).arg(exeYear);
    return QStringLiteral("Copyright \u00A9 %1 Dunmarch").arg(years);
}

// Month and day are not padded: 5 March 2021 gives "2021.3.5". Text made this way does not sort by
// date.
QString ExeFileDateText()
{
    if (!QCoreApplication::instance())
        return QString();
    const QDate d = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    if (!d.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3").arg(d.year()).arg(d.month()).arg(d.day());
}

// The program is the one set for ".txt", whatever extension fileName has. The name is passed as
// one list element, so blanks in it need no quotes.
void OpenInTextEditor(const QString &fileName)
{
    QString program;
    QString errorText;
    if (!Shell().AssociatedProgram(QStringLiteral(".txt"), program, errorText)) {
        ErrorBox(QStringLiteral("Failed for ") + QStringLiteral("ASSOCSTR_EXECUTABLE"), errorText);
        return;
    }
    runReported(program, {fileName});
}

// Replaces %NAME% in one pass from left to right. A value put in is not scanned again, so a
// percent sign inside it stays plain text. With HOME set to "/home/u", "%HOME%/x%" gives
// "/home/u/x%", because the last percent sign has no partner.
QString ExpandEnvStr(const QString &text)
{
    if (text.isEmpty() || !text.contains(QLatin1Char('%')))
        return text;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        // The result is -1 both for an ordinary character and for a percent sign with no partner,
        // so either is copied as it is.
        const qsizetype close = c == QLatin1Char('%') ? text.indexOf(QLatin1Char('%'), i + 1) : -1;
        if (close < 0) {
            out.append(c);
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        if (!name.isEmpty() && env.contains(name))
            out.append(env.value(name));
        else
            out.append(text.mid(i, close - i + 1)); // unknown variables stay as written
        // The closing sign is used up even when the name is unknown. In "%A%B%" with A unset,
        // "%A%" is copied and "B%" follows as plain text, even if B is set.
        i = close + 1;
    }
    return out;
}

// An empty result means the path is empty or leads to nothing. Otherwise the path is absolute,
// with "." and ".." worked out from the text alone, so links in it are not followed.
QString GetLongPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

QString ExistingSpelling(const QString &folder, const QString &name)
{
    // The file of that very name is the one written; a twin in another case is
    // another file on this system.
    if (const QString exact = QDir(folder).filePath(name); FileNameTaken(exact))
        return exact;
    // Hidden files are included, since they too would get a twin. Folders are not, so one whose
    // name differs only in case is passed over. When several files match, the first one listed is
    // taken.
    const QStringList present = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &p : present) {
        if (p.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(p);
    }
    return QDir(folder).filePath(name);
}

// Only the last extension is replaced, and ext must bring its own dot: "a.b.txt" with ".LDFX8"
// becomes "a.b.LDFX8". The folder of the result is absolute even when path is relative.
QString ChangeFileExtKeepingSpelling(const QString &path, const QString &ext)
{
    const QFileInfo info(path);
    return ExistingSpelling(info.absolutePath(), info.completeBaseName() + ext);
}

bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString canonicalFirst = first.canonicalFilePath();
    const QString canonicalSecond = second.canonicalFilePath();
    // The canonical path is empty for a missing file or a broken link, so one such name is enough
    // to fall back to comparing the absolute paths as text.
    if (!canonicalFirst.isEmpty() && !canonicalSecond.isEmpty())
        return canonicalFirst == canonicalSecond;
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

bool HasFileAssociation(const QString &extension)
{
    // Upper case comes first so that ".exe" in any spelling meets the special case below. The
    // extension must include its dot to match there.
    QString ext = extension.toUpper();
    if (ext.isEmpty())
        return false;
    if (ext == QLatin1String(".EXE"))
        ext = QStringLiteral(".COM");
    return Shell().HasAssociation(ext);
}

QString GetLogonName() { return Shell().LogonName().left(255); }

QString GetMachineName() { return Shell().MachineName().left(16); }

// Different names can end up the same: "A/1" and "A:1" both become "A_1", so a caller that needs
// distinct files must check for that itself. " .GP:12/3. " becomes "GP_12_3".
QString SafeFileName(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || QStringView(u"/\\:*?\"<>|$").contains(c))
            c = u'_';
    // Trimming follows the replacement, so a tab at the start has already become "_" and is kept,
    // while blanks and dots at either end go.
    const auto trimmable = [](QChar c) { return c == u' ' || c == u'.'; };
    qsizetype first = 0;
    qsizetype last = out.size();
    while (first < last && trimmable(out.at(first)))
        ++first;
    while (last > first && trimmable(out.at(last - 1)))
        --last;
    out = out.mid(first, last - first);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// Returns fileName itself while it is free, else counts up from the digits that end its base name.
// With width 3, a taken "Well.txt" leads to "Well_001.txt", "Well_007.txt" to "Well_008.txt" and
// "Well12.txt" to "Well013.txt". Width is a minimum, so longer numbers are not cut.
QString NextFreeNumberedName(const QString &fileName, int width)
{
    if (!QFileInfo::exists(fileName))
        return fileName;
    const QString name = ExtractFileName(fileName);
    const QString folder = fileName.left(fileName.size() - name.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot);

    qsizetype digitsAt = base.size();
    // isDigit also accepts the digits of other scripts, so the second test keeps the run to ASCII
    // ones.
    while (digitsAt > 0 && base.at(digitsAt - 1).isDigit() && base.at(digitsAt - 1).unicode() < 128)
        --digitsAt;
    qint64 number = 0;
    // More digits than a number can hold stay part of the base.
    if (digitsAt < base.size() && base.size() - digitsAt <= 17) {
        number = base.mid(digitsAt).toLongLong();
        base.truncate(digitsAt);
    }
    // The underscore parts the new number from a name that had none. A number of zero is treated
    // alike: "Well0" continues as "Well_1" at width 0. A base that already ends in "_" gets no
    // second one.
    if (number == 0 && !base.endsWith(QLatin1Char('_')))
        base.append(QLatin1Char('_'));
    const int digits = std::clamp(width, 0, 32);
    for (;;) {
        ++number;
        // The number is formatted on its own before the parts are joined, so percent signs in the
        // folder or the name cannot be taken for place markers.
        const QString candidate = folder + base + QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0')) + ext;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void ShellOpenEx(const QString &target, bool minimiseFirst)
{
    // Windows exist only under a GUI application. The cast gives null for a console program or
    // when no application object exists, and minimising is then skipped.
    if (minimiseFirst && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
        for (QWindow *w : windows)
            if (w->isVisible())
                w->showMinimized();
    }
    if (!Shell().Execute(QString(), target).Ok)
        ErrorBox(QStringLiteral("Unable to load "), QLatin1Char('"') + target + QLatin1Char('"'));
}

void ShellOpen(const QString &target) { ShellOpenEx(target, false); }

void DisplayWrittenFile(const QString &path)
{
    if (Shell().Execute(QStringLiteral("open"), path).Ok)
        return;
    const QString line = QStringLiteral("The file was written to \"%1\"; no program is set to show it.").arg(path);
    // Without a status window the message is dropped; the file itself has been written either way.
    if (TZaruro *status = StatusWindow()) {
        status->AddMemoLine(line);
        status->Log_Message(line);
    }
}

bool IsInternetConnected() { return Shell().IsInternetConnected(); }

void OpenHyperlink(const QString &target, int showMode)
{
    Q_UNUSED(showMode); // the desktop decides how the program's window appears
    const TShellResult result = Shell().Execute(QStringLiteral("open"), target);
    if (result.Ok)
        return;
    const int code = result.Code;
    QString text;
    // A code not listed is shown by its number: 99 gives "99: unknown shell execute error."
    switch (code) {
    case 0:
    case 8:
        text = QStringLiteral("Not enough memory or resources to open the file.");
        break;
    case 2:
        text = QStringLiteral("File not found. File = ") + target;
        break;
    case 3:
        text = QStringLiteral("File path not found.");
        break;
    case 5:
        text = QStringLiteral("File access denied.");
        break;
    case 11:
        text = QStringLiteral("Invalid application.");
        break;
    case 26:
        text = QStringLiteral("A file sharing violation has occurred.");
        break;
    case 27:
    case 31:
        text = QStringLiteral("Invalid or missing file association.");
        break;
    default:
        text = QStringLiteral("%1: unknown shell execute error.").arg(code);
        break;
    }
    ErrorBox(QStringLiteral("Hyperlink Error"), text);
}

void RunCommand(const QString &commandLine)
{
    try {
        RunProcess(commandLine, QString(), false);
    } catch (const Exception &e) {
        ErrorBox(QStringLiteral("Run Error"), e.Message());
    }
}

bool ShellExecuteElevated(QObject *owner, const QString &program, const QString &parameters, QString &errorText)
{
    Q_UNUSED(owner); // the elevation prompt belongs to the desktop, not to a window of ours
    // Cleared first, so a text left from an earlier call cannot pass for the reason of this one.
    // The parameters are split into words at blanks outside double quotes, whereas program is
    // taken whole.
    errorText.clear();
    const TShellResult r = Shell().StartElevated(program, QProcess::splitCommand(parameters));
    if (!r.Ok)
        errorText = r.ErrorText;
    return r.Ok;
}

// Words part at blanks, and double quotes hold one together: "my tool" in quotes followed by -a
// starts "my tool" with the single argument "-a". A program path with blanks must therefore be
// quoted in commandLine.
void RunProcess(const QString &commandLine, const QString &folder, bool wait)
{
    QStringList words = QProcess::splitCommand(commandLine);
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    startProcess(program, words, folder, wait);
}

QString GetKnownFolder(TKnownFolder folder) { return KnownFolderPath(folder); }

QString GetTempFolder() { return KnownFolderPath(TKnownFolder::Temp); }

QString GetUniqueTempName(const QString &tag, const QString &ext)
{
    // The extension may come with or without its dot: tag "Log" with "txt" or ".txt" first tries
    // "DN_Log_1.txt".
    const QString extension = ext.isEmpty() ? QStringLiteral(".tmp")
                              : ext.startsWith(QLatin1Char('.')) ? ext
                                                                 : QLatin1Char('.') + ext;
    const QString folder = GetTempFolder();
    for (int n = 1;; ++n) {
        const QString name = tag.isEmpty() ? QStringLiteral("DN_%1%2").arg(n).arg(extension)
                                           : QStringLiteral("DN_%1_%2%3").arg(tag).arg(n).arg(extension);
        // Folder and name are joined as they are, so GetTempFolder's text has to end in a
        // separator. No file is created, so two calls in a row can return the same name.
        if (!QFileInfo::exists(folder + name))
            return folder + name;
    }
}

QString MakeTempFileName(const QString &prefix)
{
    QTemporaryFile f(GetTempFolder() + QStringLiteral("XXXXXX.tmp"));
    // Otherwise the file would be deleted when f goes out of scope. Opening it creates it under a
    // unique name, and keeping it holds that name taken after the return.
    f.setAutoRemove(false);
    if (!f.open())
        return QString();
    const QString path = f.fileName();
    if (prefix.isEmpty())
        return path;
    return GetTempFolder() + prefix + QFileInfo(path).fileName();
}

} // namespace wm
