// The workbook probe of the oracle test (tests/platform/xlsx_oracle_test.sh):
//
//   welmora_xlsx_probe write FILE   writes the workbook the oracle reads
//   welmora_xlsx_probe list FILE    prints what our reader reads from a workbook
//
// The listing is the one xlsx_oracle.py prints for openpyxl, so the two can be
// compared line by line.
#include "platform/xlsx_reader.h"
#include "platform/xlsx_writer.h"
#include "xlsx_listing.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("write") && args[1] != QLatin1String("list"))) {
        std::fprintf(stderr, "usage: welmora_xlsx_probe write|list FILE\n");
        return 2;
    }
    try {
        if (args[1] == QLatin1String("write")) {
            writeWorkbook(args[2]);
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
