/*
 * Builds one data set in memory, table by table, from constants, so that a test can compare what
 * it wrote, read or showed with known cells. Small helpers make the cells, either from text or
 * from a number with its kind and count of decimals. addRow puts a row into a table and hands back
 * a reference, through which fullDataSet then fills the fields. The finished module passes to the
 * caller, and the table pointers used on the way do not leave the function.
 */
#pragma once
// The every-kind data set: each table kind, grouped and ungrouped, with fixed,
// shortest, text, empty and below-detection cells. The data-file tests write and
// read it; the data editor tests show it on pages and build it back.
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace wm::test {

// Cells as the data file gives them.
inline TFloatValue us(const QString &text)
{
    // The cell starts as the empty value before the text is applied. Callers also pass an empty
    // string, as for the base of the water level row.
    TFloatValue cell = EmptyFloatValue();
    cell.USSetValue(text);
    return cell;
}

// The number is stored unrounded with the count of decimals beside it: fixed(1234.5, 2) holds
// 1234.5 and 2. Decimals is assigned after SetValue, so the count given here is the one that
// stays.
inline TFloatValue fixed(double v, int decimals)
{
    TFloatValue cell;
    cell.SetValue(v, fkReal);
    cell.Decimals = decimals;
    return cell;
}

// A count of -1 stands for no fixed number of decimals, so shortest(12) holds 12 and -1.
inline TFloatValue shortest(double v) { return fixed(v, -1); }

// The number is kept along with its kind, so below(0.5) still holds 0.5 but differs from a plain
// 0.5 by fkBelowDetection.
inline TFloatValue below(double v)
{
    TFloatValue cell;
    cell.SetValue(v, fkBelowDetection);
    cell.Decimals = 1;
    return cell;
}

// The caller names the row type, which needs a constructor without arguments. The reference is
// taken before the move because the pointer is null afterwards; the row itself stays where it is,
// so the reference holds while the table keeps the row. Fields set through it are set after
// AddData, which therefore sees the row still unfilled.
template <typename Row>
Row &addRow(TBaseDataList *table)
{
    auto row = std::make_unique<Row>();
    Row &ref = *row;
    table->AddData(std::move(row));
    return ref;
}

// Every table kind, grouped and ungrouped, with fixed, shortest, text, empty and
// below-detection cells.
inline std::unique_ptr<TWRDataModule> fullDataSet(const QString &project)
{
    // The project text goes only into the file name of the first picture row; the rest is
    // constant.
    auto ds = std::make_unique<TWRDataModule>();
    // A constant date instead of the current time keeps two builds of the set alike.
    ds->LastModified = DateTimeToDaySerial(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    ds->Easting = 512345.6789;
    ds->Northing = 4.25;
    ds->Elevation = 101.5;
    ds->Collar = 102.25;
    ds->TopDepth = 0;
    ds->BaseDepth = 55.5;
    // Angle brackets and ampersands are markup in XML, so such a file returns this text unchanged
    // only if they are escaped.
    ds->Comments = QStringLiteral("Drilled <fast> & deep");

    auto *note = ds->AddNewList(QString(), QString(), wrNote);
    note->AddData(std::make_unique<TEditData>(QStringLiteral("Notes"), QStringLiteral("N1"), QStringLiteral("n"), 0));
    auto *text = ds->AddNewList(QString(), QString(), wrText);
    // The two "Site" rows have a "Drilling" row between them, so code that gathers equal first
    // texts changes the row order, and a comparison row by row shows it.
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Site"), QStringLiteral("Client"), QStringLiteral("ACME"), 0));
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Drilling"), QStringLiteral("Rig"), QStringLiteral("R1"), 0));
    text->AddData(std::make_unique<TEditData>(QStringLiteral("Site"), QStringLiteral("Well"), QStringLiteral("W-1"), 1));

    auto *point = ds->AddNewList(QStringLiteral("Gamma"), QStringLiteral("Logs"), wrPoint);
    {
        auto &r = addRow<TPointData>(point);
        // Two decimals for a number that needs one: if the count gets lost, 1234.50 turns into
        // 1234.5.
        r.Depth = fixed(1234.5, 2);
        r.Value = shortest(12);
        auto &r2 = addRow<TPointData>(point);
        // This row pairs a depth whose trailing zero vanishes if only the number is kept with a
        // value that is no number at all.
        r2.Depth = us(QStringLiteral("2.0"));
        r2.Value = us(QStringLiteral("n/a"));
        auto &r3 = addRow<TPointData>(point);
        r3.Depth = us(QStringLiteral("3"));
        r3.Value = below(0.5);
    }
    auto *interval = ds->AddNewList(QStringLiteral("Moisture"), QStringLiteral("Lab"), wrInterval);
    {
        auto &r = addRow<TIntervalData>(interval);
        r.Top = us(QStringLiteral("1.50"));
        r.Base = us(QStringLiteral("2.5"));
        // A value this small turns into zero when it is written with a few fixed decimals.
        r.Value = us(QStringLiteral("1.5E-7"));
    }
    auto *tm = ds->AddNewList(QStringLiteral("Levels"), QStringLiteral("Time"), wrTmInterval);
    {
        auto &r = addRow<TTmIntervalData>(tm);
        r.Top = us(QStringLiteral("1"));
        r.Base = us(QStringLiteral("2"));
        // This time has odd seconds, while the date in the water table falls on midnight, so both
        // a full time and a bare date occur.
        r.SampleDate = DateTimeToDaySerial(QDateTime(QDate(2021, 3, 4), QTime(13, 45, 10)));
        r.Value = us(QStringLiteral("7.25"));
    }
    auto *lith = ds->AddNewList(QStringLiteral("Lith"), QString(), wrLithology);
    // The assignment replaces whatever column numbers the new table had. They all differ, so a
    // swapped or dropped one can be noticed.
    lith->Columns = {11, 12, 13, 14, 15};
    {
        auto &r = addRow<TLithologyData>(lith);
        r.Top = us(QStringLiteral("0"));
        r.Base = us(QStringLiteral("3.5"));
        r.Key = QStringLiteral("Sand");
        r.Contact = QStringLiteral("1/0/1");
        // The line break is a CR LF pair. An XML reader turns a literal pair into a single LF, so
        // it survives there only when the CR is escaped.
        r.Description = QStringLiteral("Fine sand\r\nwith shells");
        r.Munsell = QStringLiteral("10YR 5/4");
    }
    auto *water = ds->AddNewList(QStringLiteral("Water"), QString(), wrWaterLevel);
    {
        auto &r = addRow<TWaterLevelData>(water);
        r.Top = us(QStringLiteral("4"));
        r.Base = us(QString());
        r.Key = QStringLiteral("Upper");
        r.SampleDate = DateTimeToDaySerial(QDateTime(QDate(2019, 1, 2), QTime(0, 0)));
    }
    auto *well = ds->AddNewList(QStringLiteral("Well"), QString(), wrWellConstruction);
    {
        auto &r = addRow<TWellConstructionData>(well);
        r.Top = us(QStringLiteral("0"));
        r.Base = us(QStringLiteral("10"));
        r.InnerDiam = us(QStringLiteral("0.1"));
        r.OuterDiam = us(QStringLiteral("0.15"));
        r.Key = QStringLiteral("Casing");
        r.Offset = us(QStringLiteral("0"));
        r.Description = QStringLiteral("PVC");
    }
    auto *itext = ds->AddNewList(QStringLiteral("Notes"), QStringLiteral("Texts"), wrIntervalText);
    {
        auto &r = addRow<TIntervalTextData>(itext);
        r.Top = us(QStringLiteral("1"));
        r.Base = us(QStringLiteral("2"));
        // With the C++ escape resolved the text is {\b bold}, a rich text group and not plain
        // words.
        r.Text = QStringLiteral("{\\b bold}");
    }
    auto *symbol = ds->AddNewList(QStringLiteral("Sym"), QString(), wrSymbol);
    {
        auto &r = addRow<TSymbolData>(symbol);
        r.Top = us(QStringLiteral("1"));
        r.Base = us(QStringLiteral("2"));
        // The symbol comes as one string with the slash passed as separator: five parts here, two
        // in the point symbol row below.
        r.Symbol.SetSymbol(QStringLiteral("B/3/255/65280/Y"), QLatin1Char('/'));
        r.Size = us(QStringLiteral("12"));
    }
    auto *ptsym = ds->AddNewList(QStringLiteral("PtSym"), QString(), wrPtSymbol);
    {
        auto &r = addRow<TPtSymbolData>(ptsym);
        r.Depth = us(QStringLiteral("5"));
        r.Symbol.SetSymbol(QStringLiteral("7/255"), QLatin1Char('/'));
        r.Text = QStringLiteral("marker");
    }
    // AddCol belongs to the derived list type, so this relies on AddNewList making a
    // TPercentDataList for wrPercentage.
    auto *pct = dynamic_cast<TPercentDataList *>(ds->AddNewList(QStringLiteral("Grain"), QString(), wrPercentage));
    pct->AddCol(QStringLiteral("Limestone"));
    pct->AddCol(QStringLiteral("Shale"));
    pct->AddCol(QStringLiteral("Sandstone"));
    pct->Columns = {31, 32};
    {
        // The 3 matches the three AddCol calls above and the three cells below, the last of them
        // empty; a further column means changing all three places. The constructor needs this
        // count, so addRow cannot be used, and the row is filled before it is moved away.
        auto row = std::make_unique<TPercentData>(3);
        row->Top = us(QStringLiteral("0"));
        row->Base = us(QStringLiteral("1"));
        row->Values.Values = {us(QStringLiteral("20")), us(QStringLiteral("30.5")), us(QString())};
        pct->AddData(std::move(row));
    }
    auto *orient = ds->AddNewList(QStringLiteral("Dips"), QString(), wrOrientation);
    {
        auto &r = addRow<TOrientationData>(orient);
        r.Depth = us(QStringLiteral("3"));
        r.Azimuth = us(QStringLiteral("120"));
        r.Dip = us(QStringLiteral("45.5"));
    }
    auto *scales = ds->AddNewList(QStringLiteral("Scales"), QString(), wrScales);
    {
        auto &r = addRow<TScaleData>(scales);
        r.Top = us(QStringLiteral("0"));
        r.Base = us(QStringLiteral("10"));
        r.MinValue = us(QStringLiteral("-5"));
        r.MaxValue = us(QStringLiteral("5"));
    }
    auto *tad = ds->AddNewList(QStringLiteral("Tad"), QString(), wrTadpole);
    {
        auto &r = addRow<TTadpoleData>(tad);
        r.Depth = us(QStringLiteral("2"));
        r.Azimuth = us(QStringLiteral("10"));
        r.Dip = us(QStringLiteral("20"));
        r.Color = 255;
        r.Value = us(QStringLiteral("3"));
    }
    auto *frac = ds->AddNewList(QStringLiteral("Frac"), QString(), wrFracture);
    {
        auto &r = addRow<TFractureData>(frac);
        r.Depth = us(QStringLiteral("2"));
        r.Azimuth = us(QStringLiteral("10"));
        r.Dip = us(QStringLiteral("20"));
        r.Color = -1;
        // Aperture() is called and assigned to, unlike the plain fields around it. Left() and
        // Right() of the line row and MinValue() and MaxValue() of the colour row work the same
        // way, whereas the scale row has MinValue and MaxValue as fields.
        r.Aperture() = us(QStringLiteral("0.5"));
        r.Radius = us(QStringLiteral("1.25"));
    }
    auto *fill = ds->AddNewList(QStringLiteral("Fill"), QString(), wrFill);
    {
        auto &r = addRow<TFillData>(fill);
        r.Top = us(QStringLiteral("1"));
        r.Base = us(QStringLiteral("2"));
        r.Key = QStringLiteral("Clay");
    }
    auto *hline = ds->AddNewList(QStringLiteral("Lines"), QString(), wrHorzLine);
    {
        auto &r = addRow<THorizLineData>(hline);
        r.Left() = us(QStringLiteral("0"));
        r.Right() = us(QStringLiteral("100"));
        r.Line = QStringLiteral("2/0/1");
    }
    auto *bitmap = ds->AddNewList(QStringLiteral("Pics"), QString(), wrBitmap);
    {
        auto &r = addRow<TBitmapData>(bitmap);
        r.Top = us(QStringLiteral("0"));
        r.Base = us(QStringLiteral("1"));
        r.HeaderPixels = 12;
        // A negative number here comes back unchanged only if the sign is kept on the way.
        r.FooterPixels = -3;
        // No separator is added, so project has to end in one: "/tmp/p/" gives "/TMP/P/core.png".
        // The upper case means that the folder matches the project's own spelling only when case
        // is ignored.
        r.Filename = project.toUpper() + QStringLiteral("core.png");
        // The second row sets nothing but a Windows path outside the project folder, so its other
        // fields keep their defaults.
        auto &r2 = addRow<TBitmapData>(bitmap);
        r2.Filename = QStringLiteral("C:\\Elsewhere\\core2.png");
    }
    auto *ptext = ds->AddNewList(QStringLiteral("PtText"), QStringLiteral("Texts"), wrPointText);
    {
        auto &r = addRow<TPointTextData>(ptext);
        r.Depth = us(QStringLiteral("4"));
        r.Text = QStringLiteral("here");
    }
    auto *interbed = ds->AddNewList(QStringLiteral("Beds"), QString(), wrInterbed);
    {
        auto &r = addRow<TInterbedData>(interbed);
        r.Top = us(QStringLiteral("1"));
        r.Base = us(QStringLiteral("1.5"));
        r.Key = QStringLiteral("Shale");
        r.Munsell = QStringLiteral("N 5/");
    }
    auto *vtext = ds->AddNewList(QStringLiteral("Vert"), QStringLiteral("Texts"), wrVerticalText);
    {
        // The row type is the same as in the interval text table above; only the table kind tells
        // the two apart.
        auto &r = addRow<TIntervalTextData>(vtext);
        r.Top = us(QStringLiteral("1"));
        r.Base = us(QStringLiteral("9"));
        r.Text = QStringLiteral("Formation A");
    }
    auto *colors = ds->AddNewList(QStringLiteral("Colors"), QString(), wrColorTable);
    {
        auto &r = addRow<TColorData>(colors);
        r.MinValue() = us(QStringLiteral("0"));
        r.MaxValue() = us(QStringLiteral("10"));
        r.Color = 16777215;
    }
    // A table without rows still writes its element.
    ds->AddNewList(QStringLiteral("Empty"), QStringLiteral("None"), wrPoint);
    return ds;
}

} // namespace wm::test
