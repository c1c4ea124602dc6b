// Collects the seed inputs of each reader harness from the test fixtures and the
// shipped resources, by extension, into one folder per reader.
//
//   welmora_fuzz_seeds CORPUS ROOT... -- READER:EXT[,EXT...][:MODE]...
//
// MODE "binary" stores each XML file found in the compact binary form instead;
// MODE "picture" adds small pictures of every colour depth in the codec of the
// first extension; MODE "ldf" adds old binary designs made by the test writer
// (one record of every kind, and the same records under each older version);
// MODE "workbook" adds workbooks of every cell kind made by our writer; MODE
// "dbase" adds the dBase tables of the reader tests, written by the fixture
// script with shapelib. A seed keeps its file name, its folder joined in front.
// CORPUS/READER.list names the reader's seeds, separated by commas, for
// libFuzzer's -seed_inputs=@FILE.
#include "design/ldf_writer.h"
#include "platform/image_codec.h"
#include "platform/xlsx_writer.h"
#include "platform/xml_tree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QBuffer>
#include <QImage>

#include <cstdio>

namespace {

using namespace wm;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool codecOf(const QString &ext, TImageCodec &codec)
{
    const QString e = ext.toLower();
    if (e == u"bmp") codec = TImageCodec::Bmp;
    else if (e == u"jpg") codec = TImageCodec::Jpeg;
    else if (e == u"png") codec = TImageCodec::Png;
    else if (e == u"tif") codec = TImageCodec::Tiff;
    else if (e == u"tga") codec = TImageCodec::Tga;
    else if (e == u"pcx") codec = TImageCodec::Pcx;
    else return false;
    return true;
}

// A small picture with a few colours in each colour depth the codec writes.
int writePictures(const QDir &out, const QString &ext)
{
    TImageCodec codec;
    if (!codecOf(ext, codec))
        return 0;
    QImage pixels(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 36, y * 60, (x + y) % 2 ? 255 : 0));
    pixels.setDotsPerMeterX(3780);
    pixels.setDotsPerMeterY(3780);
    int written = 0;
    for (TImageFormat format : {TImageFormat::ifBlackWhite, TImageFormat::ifGray256, TImageFormat::ifColor16,
                                TImageFormat::ifColor256, TImageFormat::ifTrueColor}) {
        TRasterImage image{ConvertPixels(pixels, format), format};
        QByteArray bytes;
        QString error;
        if (EncodeImage(image, codec, {}, bytes, error)
            && writeFile(out.filePath(QStringLiteral("made-depth%1.%2").arg(int(format)).arg(ext)), bytes))
            ++written;
    }
    return written;
}

// Old binary designs: every kind in "LDF2005", and its records under the older
// version texts, which have no settings block.
int writeLdfDesigns(const QDir &out)
{
    const QByteArray every = test::LdfEveryKindFile();
    const QByteArray records = every.mid(53 + 256);
    int written = writeFile(out.filePath(QStringLiteral("made-LDF2005.ldf")), every) ? 1 : 0;
    for (const char *version : {"LDF2001", "LDF2003", "LDF2004"}) {
        test::TLdfHeaderFields header;
        header.Version = version;
        header.Count = 28;
        if (writeFile(out.filePath(QStringLiteral("made-%1.ldf").arg(QLatin1String(version))),
                      test::LdfHeader(header) + records))
            ++written;
    }
    return written;
}

// Workbooks of every cell kind, a text column, an empty sheet and one far cell.
int writeWorkbooks(const QDir &out)
{
    int written = 0;
    try {
        TXlsxWriter every;
        const int data = every.AddSheet(QStringLiteral("Data"));
        every.AddSheet(QStringLiteral("Empty"));
        every.SetTextColumn(data, 2);
        every.WriteRows(data, 1, 1,
                        {{TXlsxCell::Text(QStringLiteral("Depth")), TXlsxCell::Text(QStringLiteral("Code")),
                          TXlsxCell::Text(QStringLiteral(" _x0041_ \r\n\t"))},
                         {TXlsxCell::Number(0.1), TXlsxCell::Text(QStringLiteral("007")), TXlsxCell::Boolean(true)},
                         {TXlsxCell::DateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 30))), TXlsxCell(),
                          TXlsxCell::Error(QStringLiteral("#N/A"))}});
        if (writeFile(out.filePath(QStringLiteral("made-every-kind.xlsx")), every.PackageBytes()))
            ++written;
        TXlsxWriter far;
        far.WriteRows(far.AddSheet(QStringLiteral("Far")), 1048576, 16384, {{TXlsxCell::Number(1)}});
        if (writeFile(out.filePath(QStringLiteral("made-far-cell.xlsx")), far.PackageBytes()))
            ++written;
    } catch (const EXlsxError &) {
    }
    return written;
}

// The test tables, made by the fixture script of the first root that has it.
int writeDbaseTables(const QDir &out, const QStringList &roots)
{
    for (const QString &root : roots) {
        const QString script = QDir(root).filePath(QStringLiteral("dbf/make_tables.sh"));
        if (!QFileInfo::exists(script))
            continue;
        QProcess run;
        run.start(QStringLiteral("sh"), {script, out.path()});
        if (!run.waitForFinished(60000) || run.exitCode() != 0)
            std::fprintf(stderr, "the dBase seed tables were not written (shapelib missing?)\n");
        return int(out.entryList({QStringLiteral("*.dbf")}, QDir::Files).size());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const qsizetype split = args.indexOf(QStringLiteral("--"));
    if (split < 2) {
        std::fprintf(stderr, "usage: welmora_fuzz_seeds CORPUS ROOT... -- READER:EXT[,EXT...][:MODE]...\n");
        return 2;
    }
    const QDir corpus(args[0]);
    const QStringList roots = args.mid(1, split - 1);
    for (const QString &readerSeeds : args.mid(split + 1)) {
        const QStringList parts = readerSeeds.split(QLatin1Char(':'));
        const QString reader = parts.value(0);
        const QStringList exts = parts.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString mode = parts.value(2);
        const QString folder = corpus.filePath(reader);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QDir out(folder);
        int count = 0;
        for (const QString &root : roots) {
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString relative = QDir(root).relativeFilePath(path);
                // The inputs of findings are replayed by hand: a seed that crashes
                // would stop every run of its reader at the start. The damaged
                // pictures are refused, never crashing, and start the picture runs
                // from the headers that once did harm.
                const bool damaged = relative.startsWith(u"damaged/") && !relative.startsWith(u"damaged/pictures/");
                if (!exts.contains(it.fileInfo().suffix(), Qt::CaseInsensitive) || damaged)
                    continue;
                const QString name = QString(relative).replace(QLatin1Char('/'), QLatin1Char('-'));
                QFile in(path);
                if (!in.open(QIODevice::ReadOnly))
                    continue;
                QByteArray bytes = in.readAll();
                if (mode == u"binary") {
                    try {
                        TXmlDocument doc;
                        XmlLoadFromBytes(doc, bytes, path);
                        QBuffer buffer;
                        buffer.open(QIODevice::WriteOnly);
                        XmlWriteBinary(doc, buffer);
                        bytes = buffer.data();
                    } catch (const EXmlError &) {
                        continue; // a damaged fixture has no binary form
                    }
                }
                if (writeFile(out.filePath(name), bytes))
                    ++count;
            }
        }
        if (mode == u"picture" && !exts.isEmpty())
            count += writePictures(out, exts.first());
        if (mode == u"ldf")
            count += writeLdfDesigns(out);
        if (mode == u"workbook")
            count += writeWorkbooks(out);
        if (mode == u"dbase")
            count += writeDbaseTables(out, roots);
        QStringList seeds;
        for (const QString &name : out.entryList(QDir::Files, QDir::Name))
            seeds << out.filePath(name);
        if (!writeFile(folder + QStringLiteral(".list"), seeds.join(QLatin1Char(',')).toUtf8())) {
            std::fprintf(stderr, "cannot write the seed list of %s\n", qPrintable(reader));
            return 1;
        }
        std::printf("%s: %d seeds\n", qPrintable(reader), count);
    }
    return 0;
}
