// The program's entry: format settings first, then the message service, then windows.
#include "app/batch_road.h"
#include "compile/compile_interval_columns.h"
#include "compile/compile_point_columns.h"
#include "compile/line_builders.h"
#include "compile/lithology_builders.h"
#include "compile/value_builders.h"
#include "compile/compile_header_items.h"
#include "compile/wr_registry.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "design/ld_registry.h"
#include "foundation/dn_html_render.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/dna_startup.h"
#include "foundation/message_service.h"
#include "foundation/ui/image_list_module.h"
#include "foundation/ui/qt_messages.h"
#include "foundation/ui/zaruro_frm.h"
#include "platform/format_settings.h"
#include "platform/print/qt_printers.h"
#include "resources/pattern_graphics.h"
#include "resources/pattern_list.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

namespace {

const char kAppTitle[] = "Welmora";

QString revisionText() { return wm::RevisionText(wm::LoadResText(3000).toInt()); }

} // namespace

int main(int argc, char **argv)
{
    wm::InitFormatSettings();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", kAppTitle, revisionText().toUtf8().constData());
            return 0;
        }
    }

    // A batch ends by itself and never meets a window nor the single-instance
    // guard, so it runs also while an interactive copy is open.
    const bool batch = argc > 1 && wm::IsBatchArgument(QString::fromLocal8Bit(argv[1]));
    if (batch)
        wm::SelectHeadlessPlatform();

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    wm::RegisterDesignKinds();
    wm::registerCompiledClasses();
    wm::RegisterLithologyBuilders();
    wm::RegisterValueBuilders();
    wm::RegisterHeaderBuilders();
    wm::RegisterLineBuilders();
    wm::RegisterIntervalBuilders();
    wm::RegisterPointBuilders();
    wm::RegisterQtPrinters();
    if (batch)
        return wm::RunBatchRoad(args);

    wm::SetMessageService(std::make_shared<wm::TQtMessages>());
    wm::AttachStatusWindowView();
    wm::StartUp(args);
    if (!wm::RunApplication) {
        wm::ShutDown();
        return 0;
    }

    wm::CreateImageListModule();
    wm::RegisterDataEditor();
    int exitCode = 0;
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("%1 - %2").arg(QLatin1String(kAppTitle), revisionText()));
        window.setCentralWidget(new QLabel(QStringLiteral("Welmora"), &window));
        window.resize(900, 600);
        window.show();
        exitCode = app.exec();
    }
    // The settings are written after the main window is gone.
    wm::FreeSystemPatternList();
    wm::FreePatternPolygonBuffer();
    wm::FreeHtmlRenderer();
    wm::FreeImageListModule();
    wm::ShutDown();
    return exitCode;
}
