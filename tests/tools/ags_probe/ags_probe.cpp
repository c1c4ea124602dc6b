// ags_probe [--dict FOLDER] [--cells] FILE...
// Reads each AGS file as the AGS import does (the dictionary module and the error
// reporter set, the built dictionaries) and prints its version, one line per group
// in file order (name, tab, data rows, tab, headings), then every report the reading
// made. With --cells every cell follows its group's line as "CELL", the block's
// number, the group, the row, the heading and the value, tab-separated (a
// backslash, tab, line feed and carriage return in the value escaped as \\, \t, \n
// and \r), for ags_cells.py to compare with the file. Exits with 1 when a file was
// refused.
#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/logger_inf.h"
#include "foundation/message_service.h"
#include "recording_logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

void print(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    return text;
}

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

bool probe(const QString &fileName, const QString &dictFolder, const QString &logFolder, bool cells)
{
    auto messages = std::make_shared<wm::TScriptedMessages>();
    messages->Headless = true;
    const auto saved = wm::SetMessageService(messages);
    wm::test::ScopedRecordingLogger logging;
    bool ok = true;
    {
        wm::TErrorObjHolder job(QString(), logFolder + QStringLiteral("/ImportError.log"));
        job.Reporter().SetMode(wm::elmScreen);
        wm::TdmAGSHolder dictionary;
        try {
            std::unique_ptr<wm::TAGSReader> reader = wm::CreateAGSReader(fileName, dictFolder);
            if (!reader) {
                print(QStringLiteral("Refused: the file does not exist"));
                ok = false;
            } else {
                print(QStringLiteral("AGS %1").arg(reader->Version()));
                reader->GetAvailableBlocks();
                reader->FirstBlock();
                int blockNo = 0;
                while (reader->MoveNext()) {
                    const wm::TInputBlock &b = *reader->Current();
                    print(QStringLiteral("%1\t%2\t%3").arg(b.Name).arg(b.LineCount()).arg(b.ColTitles.join(QLatin1Char(','))));
                    ++blockNo;
                    for (int r = 0; cells && r < b.LineCount(); ++r) {
                        for (int c = 0; c < b.ColTitles.size(); ++c)
                            print(QStringLiteral("CELL\t%1\t%2\t%3\t%4\t%5")
                                      .arg(blockNo)
                                      .arg(b.Name)
                                      .arg(r)
                                      .arg(b.ColTitles.at(c), escaped(b.Cell(r, c))));
                    }
                }
            }
        } catch (const wm::Exception &e) {
            print(QStringLiteral("Refused: ") + e.Message());
            ok = false;
        } catch (const std::exception &e) {
            print(QStringLiteral("Refused: ") + QString::fromUtf8(e.what()));
            ok = false;
        }
    }
    for (const wm::TMessageRequest &r : messages->Seen)
        print(QStringLiteral("Report: %1: %2").arg(r.Title, oneLine(r.Text)));
    for (const QString &line : logging.Recorder.Lines) {
        if (line.startsWith(QLatin1String("Warning"), Qt::CaseInsensitive)
            || line.startsWith(QLatin1String("Error"), Qt::CaseInsensitive))
            print(QStringLiteral("Log: ") + line);
    }
    wm::SetMessageService(saved);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dictFolder = QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES);
    if (args.size() >= 2 && args.first() == QLatin1String("--dict")) {
        dictFolder = args.at(1);
        if (!dictFolder.endsWith(QLatin1Char('/')))
            dictFolder += QLatin1Char('/');
        args = args.mid(2);
    }
    const bool cells = !args.isEmpty() && args.first() == QLatin1String("--cells");
    if (cells)
        args = args.mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: ags_probe [--dict FOLDER] [--cells] FILE...\n");
        return 2;
    }
    QTemporaryDir logs;
    bool ok = true;
    for (const QString &file : args) {
        if (args.size() > 1)
            print(QStringLiteral("== ") + QFileInfo(file).fileName());
        ok = probe(file, dictFolder, logs.path(), cells) && ok;
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
