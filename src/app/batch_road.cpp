/*
 * Decides whether the first command-line argument names a batch and whether it needs the window,
 * and runs a windowless batch to an exit code. The platform must be chosen before the application
 * object exists, the run comes after it. RunBatchRoad puts its own message service, shell and log
 * handover in place, starts up, runs the batch, frees the drawing resources, shuts down and only
 * then takes its services out again. While it runs, TBatchShell passes questions about the session
 * to the desktop, but notes launches in the run log and hands them to a recorder.
 */
#include "app/batch_road.h"

#include "foundation/dn_html_render.h"
#include "foundation/dna_startup.h"
#include "foundation/log_file.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "logview/btc8_list.h"
#include "logview/document_handover.h"
#include "logview/text_commands.h"
#include "platform/shell_service.h"
#include "resources/pattern_graphics.h"
#include "resources/pattern_list.h"

#include <QFileInfo>

#include <memory>

namespace wm {

namespace {

const QString kBatchPrefix = QStringLiteral("BATCH=");

// Without a run log path the line is dropped.
void WriteRunLog(const QString &line)
{
    const QString path = TLogFile::RunLogPath();
    if (!path.isEmpty())
        TLogFile(path).Log_Message(line);
}

// Records what the batch would have opened in another program and logs it.
class TBatchShell final : public IShellService {
public:
    // Facts about the session still come from the desktop.
    explicit TBatchShell(IShellService &desktop) : fDesktop(desktop) {}

    TShellResult Execute(const QString &verb, const QString &target) override
    {
        Note(QStringLiteral("open ") + target);
        return fRecorder.Execute(verb, target);
    }
    bool AssociatedProgram(const QString &extension, QString &program, QString &errorText) override
    {
        return fDesktop.AssociatedProgram(extension, program, errorText);
    }
    bool HasAssociation(const QString &extension) override { return fDesktop.HasAssociation(extension); }
    TShellResult StartProcess(const QString &program, const QStringList &arguments, const QString &workingFolder,
                              bool wait) override
    {
        // Joined with spaces for the log line only; the recorder gets the arguments as the list
        // they came in.
        Note(QStringLiteral("start ") + (QStringList{program} + arguments).join(QLatin1Char(' ')));
        return fRecorder.StartProcess(program, arguments, workingFolder, wait);
    }
    TShellResult StartElevated(const QString &program, const QStringList &arguments) override
    {
        Note(QStringLiteral("start ") + (QStringList{program} + arguments).join(QLatin1Char(' ')));
        return fRecorder.StartElevated(program, arguments);
    }
    bool IsInternetConnected() override { return fDesktop.IsInternetConnected(); }
    QString LogonName() override { return fDesktop.LogonName(); }
    QString MachineName() override { return fDesktop.MachineName(); }

private:
    static void Note(const QString &what)
    {
        WriteRunLog(QStringLiteral("INFO: batch run, not launched: ") + what);
    }
    IShellService &fDesktop;
    TShellRecorder fRecorder;
};

} // namespace

bool IsBatchArgument(const QString &firstArgument)
{
    return firstArgument.startsWith(kBatchPrefix, Qt::CaseInsensitive)
           || firstArgument.endsWith(QStringLiteral(".btc8"), Qt::CaseInsensitive);
}

bool TakesWindowRoad(const QString &firstArgument)
{
    if (!firstArgument.startsWith(kBatchPrefix, Qt::CaseInsensitive))
        return false;
    // Any one of the three variables counts as a place to show a window; SelectHeadlessPlatform
    // tests the same three, so the two must change together.
    const bool platform = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
                          || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // "BATCH=run.txt" leaves "run.txt". A file that does not exist answers false here, so the run
    // goes the windowless way and ends with an exit code.
    const QString file = firstArgument.mid(kBatchPrefix.size());
    return platform && QFileInfo(file).isFile() && !CommandFileCloses(file);
}

void SelectHeadlessPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int RunBatchRoad(const QStringList &args)
{
    // An empty list gives an empty argument, which goes to RunBatchFile below.
    const QString argument = args.value(0);
    auto messages = std::make_shared<THeadlessMessages>();
    // Kept under its concrete type, because the exit code is made from its Errors count.
    std::shared_ptr<IMessageService> savedMessages = SetMessageService(messages);
    // Takes the desktop's shell by reference before SetShellService replaces it; asked for
    // afterwards, Shell() would no longer mean the desktop.
    TBatchShell shell(Shell());
    SetShellService(&shell);
    std::shared_ptr<ILogViewHandover> savedHandover = SetLogViewHandover(std::make_shared<TDocumentHandover>());

    StartUp(args);
    bool ok = false;
    try {
        // The prefix is tested before the ending, so "BATCH=list.btc8" runs as a command file.
        if (argument.startsWith(kBatchPrefix, Qt::CaseInsensitive))
            ok = RunCommandBatch(argument.mid(kBatchPrefix.size()));
        else
            ok = RunBatchFile(argument);
    } catch (const Exception &e) {
        // In all three handlers ok is still false, so the run answers 1 whatever the message
        // service counts, and the cleanup below still takes place.
        ShowErrorMessage(e.Message(), 0);
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromLocal8Bit(e.what()), 0);
    } catch (...) {
        ShowErrorMessage(QStringLiteral("The batch ended with an unknown error."), 0);
    }
    // The compiled logs and the drawing resources go before the settings are
    // written back, as after a window.
    SetLogViewHandover(nullptr);
    FreeSystemPatternList();
    FreePatternPolygonBuffer();
    FreeHtmlRenderer();
    // Settings that could not be written back fail the run as well.
    ShutDown();
    // Worked out after ShutDown so that errors reported there count too: a batch that succeeded
    // but had one error reported answers 1.
    const int exitCode = ok && messages->Errors == 0 ? 0 : 1;
    WriteRunLog(QStringLiteral("INFO: batch ended with exit code %1").arg(exitCode));

    SetLogViewHandover(savedHandover);
    // shell is a local object, so the service must let go of it before this function returns.
    SetShellService(nullptr);
    SetMessageService(savedMessages);
    return exitCode;
}

} // namespace wm
