// Our LAS round trip for the independent reader (las_oracle_test.sh):
//   las_probe roundtrip SOURCE TARGET   imports SOURCE and exports it to TARGET
//   las_probe list FILE                 prints FILE as our reader reads it
#include "las_round_trip.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("roundtrip")) {
        wm::TWRDataModule data;
        const QString error = wm::test::LasRoundTrip(args[1], args[2], data);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("list")) {
        const QStringList lines = wm::test::LasListing(args[1]);
        if (lines.isEmpty()) {
            std::fprintf(stderr, "%s: our reader refused the file\n", qPrintable(args[1]));
            return 1;
        }
        for (const QString &line : lines)
            std::printf("%s\n", qPrintable(line));
        return 0;
    }
    std::fprintf(stderr, "usage: las_probe roundtrip SOURCE TARGET | list FILE\n");
    return 2;
}
