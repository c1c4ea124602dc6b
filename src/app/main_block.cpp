#include "app/main_block.h"

#include "app/batch_road.h"
#include "app/crash_report.h"
#include "app/ui/design_for_compile.h"
#include "app/ui/horz_design_frm.h"
#include "app/ui/viewer_handover.h"
#include "app/ui/wr8_main_frm.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/dn_files_os.h"
#include "foundation/dna_startup.h"
#include "foundation/message_service.h"
#include "foundation/sys_copy.h"
#include "foundation/zaruro.h"
#include "foundation/ui/diagnostic_report.h"
#include "foundation/ui/edit_text_dialog.h"
#include "foundation/ui/icon_module.h"
#include "foundation/ui/image_list_module.h"
#include "foundation/ui/qt_messages.h"
#include "foundation/ui/rich_dialog.h"
#include "foundation/ui/zaruro_frm.h"
#include "platform/format_settings.h"
#include "platform/instance_guard.h"
#include "platform/job_gate.h"
#include "platform/large_blocks.h"
#include "resources/pattern_graphics.h"
#include "resources/pattern_list.h"
#include "resources/ui/line_type_dialog.h"
#include "resources/ui/choose_pattern_form.h"

#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace wm {

namespace {

const char kAppTitle[] = "Welmora";

QString revisionText() { return RevisionText(LoadResText(3000).toInt()); }

QStringList gRestartArguments;
bool gRestartRequested = false;

QString placeOf(QObject *receiver, QEvent *event)
{
    QString place = QStringLiteral("event %1 delivered to %2").arg(int(event ? event->type() : 0));
    place = place.arg(receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("nothing"));
    if (receiver && !receiver->objectName().isEmpty())
        place += QStringLiteral(" \"") + receiver->objectName() + QLatin1Char('"');
    return place;
}

// Ends the program after the user chose to: through the event loop when one
// runs, so the window and the settings close as usual.
void endProgram(int exitCode)
{
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
    else
        std::exit(exitCode);
}

// The crash box: the report is written first, then the user chooses how to go on.
void showUnhandled(QObject *receiver, QEvent *event)
{
    // The requests held for later (a held request may be what raised) wait
    // until the box is answered: none runs behind it.
    const THoldRequests hold;
    const TCrashReport report = ReportOfException(std::current_exception(), placeOf(receiver, event));
    const QString path = BugReportPath();
    AddCrashReport(path, report);

    TMessageRequest request;
    request.Type = TMsgDlgType::mtError;
    request.Title = DNA ? DNA->AppTitle : QString::fromLatin1(kAppTitle);
    request.Text = QStringLiteral("An error occurred in the application.");
    if (!report.Message.isEmpty())
        request.Text += QStringLiteral("\n\n") + report.Message;
    request.CustomButtons = {QStringLiteral("show bug report"), QStringLiteral("continue application"),
                             QStringLiteral("restart application"), QStringLiteral("close application")};
    request.DefaultButton = kCrashContinue;
    switch (Messages().Show(request).ButtonIndex) {
    case kCrashShowReport:
        if (QFileInfo::exists(path))
            ShowTextFile(path);
        break;
    case kCrashRestart:
        gRestartRequested = true;
        endProgram(0);
        break;
    case kCrashClose:
        endProgram(kCrashExitCode);
        break;
    default:
        break;
    }
}

} // namespace

namespace {

// The events by which the user gives a command: a key, a click, a hot key, a
// window's close box, a drop. What they start is a command until it returns.
bool givesCommand(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

bool DeliverGuarded(QObject *receiver, QEvent *event)
{
    // Requests from outside wait until the user's command has returned.
    std::optional<TCommandScope> command;
    if (givesCommand(event))
        command.emplace();
    // Re-entered by the error box's own events: those are guarded the same way.
    try {
        return static_cast<QApplication *>(QCoreApplication::instance())->QApplication::notify(receiver, event);
    } catch (...) {
        showUnhandled(receiver, event);
    }
    return false;
}

void RegisterProgram(const std::function<void()> &registerClasses)
{
    if (registerClasses)
        registerClasses();
    RegisterAppPages();
    RegisterDesignForCompile();
    // A first start, batch or windowed, gets the user's own libraries and samples.
    SetSamplesCopyHook(CopyFirstStartFiles);
}

void InstallWindowServices()
{
    SetMessageService(std::make_shared<TQtMessages>());
    InstallRichTextDialog();
    SetLineTypeDialogRunner(std::make_shared<TLineTypeDialogRunner>());
    // The keyword table's name-clash question and the pattern graphics' options
    // dialog; a batch keeps the headless answers.
    InstallPatternDialogs();
    AttachStatusWindowView();
    SetDiagnosticReportHook([] { DiagnosticReport(QString(), false); });
}

void ConnectLaterStarts(TInstanceGuard &guard, TWr8MainFrm &window)
{
    // The guard reads every request at once, so a later start never waits for
    // this copy; what it asks for waits for a job running here (ArgumentForwarded).
    QObject::connect(&guard, &TInstanceGuard::Requested, &window,
                     [&window](const QString &path) { window.ArgumentForwarded(path); });
}

int RunMainWindow(const QStringList &args, TInstanceGuard *guard)
{
    QCoreApplication::setApplicationName(DNA->AppTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/welmora.svg")));
    CreateImageListModule();
    CreateIconModule();
    int exitCode = 0;
    {
        // The compiled logs open as viewer pages while the window lives.
        const std::shared_ptr<ILogViewHandover> savedHandover =
            SetLogViewHandover(std::make_shared<TViewerHandover>());
        TWr8MainFrm window;
        window.CommandLine = args;
        window.ArrangeStartPages = true;
        if (guard)
            ConnectLaterStarts(*guard, window);
        window.show();
        exitCode = QApplication::exec();
        SetLogViewHandover(savedHandover);
    }
    // The settings are written after the main window is gone.
    FreeSystemPatternList();
    FreePatternPolygonBuffer();
    FreeHtmlRenderer();
    FreeIconModule();
    FreeImageListModule();
    return exitCode;
}

bool TakeRestartRequest()
{
    const bool requested = gRestartRequested;
    gRestartRequested = false;
    return requested;
}

int RunMainBlock(int argc, char **argv, const std::function<void()> &registerClasses)
{
    ReleaseLargeBlocksWhenFreed();
    InitFormatSettings();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", kAppTitle, revisionText().toUtf8().constData());
            return 0;
        }
    }

    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs.append(QString::fromLocal8Bit(argv[i]));
    // A batch ends by itself and never meets a window nor the single-instance
    // guard, so it runs also while an interactive copy is open.
    // A command file without CLOSE started on a desktop runs in the window.
    const bool windowBatch = !rawArgs.isEmpty() && TakesWindowRoad(rawArgs.first());
    bool batch = !rawArgs.isEmpty() && IsBatchArgument(rawArgs.first()) && !windowBatch;
    // Registering and the diagnostic report make no window either, and may run
    // where there is no display.
    const bool windowless = HasRegisteringSwitch(rawArgs) || HasDiagSwitch(rawArgs);
    if (batch || windowless)
        SelectHeadlessPlatform();

    InstallTerminateReport();
    TWelmoraApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    RegisterProgram(registerClasses);
    // Without the viewer page the logs have nowhere to stay open.
    if (windowBatch && !HasPageFactory(TPage::pViewer))
        batch = true;
    if (batch)
        return RunBatchRoad(args);

    // The guard comes before the start-up so that a second start leaves the
    // running copy's run log and settings alone: it only hands over its argument.
    std::unique_ptr<TInstanceGuard> guard;
    if (!windowless) {
        guard = std::make_unique<TInstanceGuard>();
        if (guard->CheckPreviousInstance(args))
            return 0;
    }

    InstallWindowServices();
    StartUp(args);
    if (!RunApplication || DNA->Registering) {
        ShutDown();
        return 0;
    }
    if (guard && !guard->Failure().isEmpty() && StatusWindow())
        StatusWindow()->Log_Message(TMsgDlgType::mtWarning,
                                    QStringLiteral("Running without the single-instance guard: ") + guard->Failure(), 0);

    const int exitCode = RunMainWindow(args, guard.get());
    ShutDown();
    // The new copy starts once this one has let go of the single-instance guard,
    // with the same arguments, as a list.
    guard.reset();
    if (TakeRestartRequest())
        QProcess::startDetached(QCoreApplication::applicationFilePath(), args);
    return exitCode;
}

} // namespace wm
