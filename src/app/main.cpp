// The program's entry: format settings first, then the message service, then windows.
#include "foundation/dn_text.h"
#include "foundation/message_service.h"
#include "foundation/ui/qt_messages.h"
#include "platform/format_settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

namespace {

const char kAppTitle[] = "Welmora";

QString revisionText()
{
    const QDate built = wm::DaySerialToDate(wm::LoadResText(3000).toInt());
    return QStringLiteral("Revision %1.%2.%3").arg(built.year()).arg(built.month()).arg(built.day());
}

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

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    wm::SetMessageService(std::make_shared<wm::TQtMessages>());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("%1 - %2").arg(QLatin1String(kAppTitle), revisionText()));
    window.setCentralWidget(new QLabel(QStringLiteral("Welmora"), &window));
    window.resize(900, 600);
    window.show();
    return app.exec();
}
