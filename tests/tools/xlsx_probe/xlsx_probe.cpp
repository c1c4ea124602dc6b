// The workbook probe of the oracle test (tests/platform/xlsx_oracle_test.sh):
//
//   welmora_xlsx_probe write FILE   writes the workbook the oracle reads
//   welmora_xlsx_probe list FILE    prints what our reader reads from a workbook
//
// The listing is the one xlsx_oracle.py prints for openpyxl, so the two can be
// compared line by line. For the cap test (tests/platform/xlsx_cap_test.sh):
//
//   welmora_xlsx_probe cells FILE ROWS     a workbook of ROWS rows of 16,384 tiny
//                                          cells, a megabyte or so compressed
//   welmora_xlsx_probe strings FILE COUNT  a workbook of COUNT empty shared strings
//   welmora_xlsx_probe read FILE           reads every sheet; "refused: " and the
//                                          message when the reader refuses it
//   welmora_xlsx_probe sanitized           "yes" when built with AddressSanitizer
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"
#include "xlsx_listing.h"

#include <QCoreApplication>
#include <QDateTime>

#include <zip.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace wm;

TXlsxCell text(const char *utf8) { return TXlsxCell::Text(QString::fromUtf8(utf8)); }
TXlsxCell number(double value) { return TXlsxCell::Number(value); }

void writeWorkbook(const QString &path)
{
    TXlsxWriter writer;
    const int setup = writer.AddSheet(QStringLiteral("SETUPGRD"));
    const int curves = writer.AddSheet(QStringLiteral("CRV_Gamma Ray"));
    const int lithology = writer.AddSheet(QStringLiteral("LTH_Lithology"));
    writer.WriteRows(setup, 1, 1,
                     {{text("Start Depth"), text("End Depth"), text("Easting"), text("Northing")},
                      {number(0.1), number(1e-7), number(12345678.9), number(-3.25)},
                      {number(0.1 + 0.2), TXlsxCell(), number(1e300), number(-1234567.125)}});
    writer.WriteRows(curves, 1, 1,
                     {{text("Depth"), text("Gamma, API"), text("Note")},
                      {number(1.5), text("say \"hi\""), text("   three leading blanks")},
                      {number(2), TXlsxCell(), text("line one\nline two")},
                      {number(2.5), text("tab\there"), text("_x0041_ stays and a CR\r\n too")},
                      {TXlsxCell::Boolean(true), TXlsxCell::Boolean(false),
                       TXlsxCell::DateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 30)))},
                      {TXlsxCell::DateTime(QDateTime(QDate(1900, 3, 1), QTime(0, 0))), TXlsxCell(),
                       text("trailing blanks  ")}});
    writer.SetTextColumn(lithology, 2);
    writer.SetTextColumn(lithology, 3);
    writer.WriteRows(lithology, 1, 1,
                     {{text("Top"), text("Code"), text("Formula")},
                      {number(10), text("007"), text("=SUM(A1)")},
                      {number(12.5), text("0042"), text("@ and 1/2")}});
    const TSaveResult saved = writer.Save(path);
    if (!saved.Ok)
        throw EXlsxError(saved.Error);
}

// A part made as it is read: a head, one repeated body and a tail, so a part of
// hundreds of megabytes never stands in memory.
struct TRepeatedPart {
    QByteArray Head;
    QByteArray Body;
    qint64 Count = 0;
    QByteArray Tail;
    qint64 At = 0;

    qint64 size() const { return Head.size() + Body.size() * Count + Tail.size(); }
    // Copies up to length bytes from At on, a piece of head, body or tail at a time.
    qint64 read(char *out, qint64 length)
    {
        qint64 done = 0;
        while (done < length && At < size()) {
            const QByteArray *piece = &Tail;
            qint64 offset = At - Head.size() - Body.size() * Count;
            if (At < Head.size()) {
                piece = &Head;
                offset = At;
            } else if (At < Head.size() + Body.size() * Count) {
                piece = &Body;
                offset = (At - Head.size()) % Body.size();
            }
            const qint64 n = std::min(length - done, qint64(piece->size()) - offset);
            std::memcpy(out + done, piece->constData() + offset, size_t(n));
            done += n;
            At += n;
        }
        return done;
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *part = static_cast<TRepeatedPart *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN: part->At = 0; return 0;
        case ZIP_SOURCE_READ: return part->read(static_cast<char *>(data), qint64(length));
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto *stat = static_cast<zip_stat_t *>(data);
            zip_stat_init(stat);
            stat->size = zip_uint64_t(part->size());
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return 0;
        case ZIP_SOURCE_FREE: delete part; return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return -1;
        }
    }
};

// A workbook of one sheet "Tiny" whose sheet or shared strings part repeats one
// element count times: what a file of millions of tiny cells looks like.
void writeRepeated(const QString &path, bool cells, qint64 count)
{
    const char *ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const char *rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    auto *sheet = new TRepeatedPart;
    auto *strings = new TRepeatedPart;
    sheet->Head = QByteArray("<worksheet ") + ns + "><sheetData>";
    sheet->Tail = "</sheetData></worksheet>";
    strings->Head = QByteArray("<sst ") + ns + ">";
    strings->Tail = "</sst>";
    if (cells) {
        // A row of 16,384 cells of one digit each, without references.
        QByteArray row = "<row>";
        for (int c = 0; c < kXlsxMaxColumns; ++c)
            row += "<c><v>1</v></c>";
        sheet->Body = row + "</row>";
        sheet->Count = count;
    } else {
        strings->Body = "<si><t/></si>";
        strings->Count = count;
        sheet->Body = "<row><c t=\"s\"><v>0</v></c></row>";
        sheet->Count = 1;
    }
    const QList<std::pair<const char *, QByteArray>> fixed = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                   "<Relationship Id=\"rId1\" Type=\"") + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                   "</Relationships>"},
        {"xl/workbook.xml", QByteArray("<workbook ") + ns + " xmlns:r=\"" + rel + "\"><sheets><sheet name=\"Tiny\" "
                            "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"") + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                    "</Relationships>"},
    };
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw EXlsxError(QStringLiteral("cannot make %1").arg(path));
    QList<QByteArray> keep;
    for (const auto &[name, bytes] : fixed) {
        keep << bytes;
        zip_source_t *source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    }
    zip_file_add(archive, "xl/worksheets/sheet1.xml", zip_source_function(archive, &TRepeatedPart::callback, sheet),
                 ZIP_FL_OVERWRITE);
    zip_file_add(archive, "xl/sharedStrings.xml", zip_source_function(archive, &TRepeatedPart::callback, strings),
                 ZIP_FL_OVERWRITE);
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw EXlsxError(QStringLiteral("cannot write %1").arg(path));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("sanitized")) {
#if defined(__SANITIZE_ADDRESS__)
        std::puts("yes");
#else
        std::puts("no");
#endif
        return 0;
    }
    const QString command = args.value(1);
    if ((args.size() != 3 || (command != QLatin1String("write") && command != QLatin1String("list")
                              && command != QLatin1String("read")))
        && (args.size() != 4 || (command != QLatin1String("cells") && command != QLatin1String("strings")))) {
        std::fprintf(stderr, "usage: welmora_xlsx_probe write|list|read FILE, cells|strings FILE COUNT, sanitized\n");
        return 2;
    }
    try {
        if (command == QLatin1String("write")) {
            writeWorkbook(args[2]);
        } else if (command == QLatin1String("cells") || command == QLatin1String("strings")) {
            writeRepeated(args[2], command == QLatin1String("cells"), args[3].toLongLong());
        } else if (command == QLatin1String("read")) {
            try {
                TXlsxReader reader;
                reader.Open(args[2]);
                qint64 values = 0;
                for (const TXlsxSheetInfo &sheet : reader.Sheets())
                    values += reader.ReadSheet(sheet.Position).ValueCount();
                std::printf("read: %lld values\n", static_cast<long long>(values));
            } catch (const EXlsxError &e) {
                std::printf("refused: %s\n", e.Message().toUtf8().constData());
            }
        } else {
            TXlsxReader reader;
            reader.Open(args[2]);
            std::fputs(test::XlsxListing(reader).toUtf8().constData(), stdout);
        }
    } catch (const EXlsxError &e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
