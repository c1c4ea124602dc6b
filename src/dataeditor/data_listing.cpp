/*
 * Turns a data set into fixed-width text and opens it as a temporary file. ShowDataListing has
 * DataListingLines fill a list of lines, then encodes, saves and opens them. DataListingLines
 * writes the data set's own fields, asks NewShowWriter for a writer per table and appends what its
 * ShowData returns. ShowData sets the order of a block, and the writers supply title and rows
 * through virtual methods: TShowRows from a fixed title and a lambda, the other classes where more
 * has to vary. A title stands above its columns only while its format pattern and that of the rows
 * use matching widths, so the two are changed together.
 */
#include "dataeditor/data_listing.h"

#include "data/base_data_list.h"
#include "data/data_file.h"
#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_format.h"
#include "foundation/dn_text.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"

#include <functional>

namespace wm {

namespace {

QString fmt(const char *pattern, std::initializer_list<TFmtArg> args)
{
    return FormatLocal(QString::fromLatin1(pattern), args);
}

QString num(const TFloatValue &value) { return value.AsText(); }

// A serial of zero counts as no date and gives an empty text, so the listing shows a blank and not
// the calendar's day zero.
QString dateText(double serial)
{
    return serial == 0 ? QString() : DateTimeToStr(DaySerialToDateTime(serial), LocalFormatSettings);
}

// A writer whose rows are all of one class: a fixed title line and the line of
// each row.
template <typename Row>
class TShowRows final : public TShowBase {
public:
    using TLine = std::function<QString(const Row &row, int number)>;
    TShowRows(TWRData kind, QString title, TLine line) : TShowBase(kind), fTitle(std::move(title)), fLine(std::move(line)) {}

protected:
    QString TitleLine(const TBaseDataList &) const override { return fTitle; }
    QString RowLine(const TBaseDataList &, const TBaseData &row, int number) const override
    {
        // The table hands out its rows as TBaseData, so the class is checked before the lambda
        // reads any fields. A row of another class becomes an empty line but still uses up its
        // number: if the second of three rows is such a row, the listing shows 1, a blank line and
        // 3.
        const auto *typed = dynamic_cast<const Row *>(&row);
        return typed ? fLine(*typed, number) : QString();
    }

private:
    QString fTitle;
    TLine fLine;
};

// Row has to be named by the caller, because it cannot be deduced from the nested type TLine. With
// Row known, a plain lambda converts to the std::function.
template <typename Row>
std::unique_ptr<TShowBase> showRows(TWRData kind, QString title, typename TShowRows<Row>::TLine line)
{
    return std::make_unique<TShowRows<Row>>(kind, std::move(title), std::move(line));
}

std::unique_ptr<TShowBase> showText(TWRData kind)
{
    // Here and in the other writers the five characters of " row " stand above the five of "%3d.
    // ", which keeps titles and columns in line up to row 999. From row 1000 on a line is shifted
    // by one character.
    return showRows<TEditData>(
        kind, fmt(" row %-15s %-18s %-40s", {QStringLiteral("Group"), QStringLiteral("Entity"), QStringLiteral("Value")}),
        [](const TEditData &row, int number) {
            return fmt("%3d. %-15s %-18s %-40s", {number, row.Group, row.FieldName, row.Text});
        });
}

std::unique_ptr<TShowBase> showTadpole()
{
    return showRows<TTadpoleData>(
        wrTadpole,
        fmt(" row %10s %10s %10s  %6s %8s", {QStringLiteral("Depth"), QStringLiteral("Azimuth"), QStringLiteral("Dip"),
                                              QStringLiteral("Color"), QStringLiteral("Value")}),
        [](const TTadpoleData &row, int number) {
            // The title has two blanks before Color because the row has a blank and a dollar sign
            // there; the hexadecimal digits then stand under the six-wide title.
            return fmt("%3d. %10s %10s %10s $%-6.6x %8s",
                       {number, num(row.Depth), num(row.Azimuth), num(row.Dip), row.Color, num(row.Value)});
        });
}

std::unique_ptr<TShowBase> showFracture()
{
    return showRows<TFractureData>(
        wrFracture,
        fmt(" row %10s %10s %10s  %6s %8s %8s", {QStringLiteral("Depth"), QStringLiteral("Azimuth"), QStringLiteral("Dip"),
                                                 QStringLiteral("Color"), QStringLiteral("Aperture"), QStringLiteral("Radius")}),
        [](const TFractureData &row, int number) {
            return fmt("%3d. %10s %10s %10s $%-6.6x %8s %8s", {number, num(row.Depth), num(row.Azimuth), num(row.Dip),
                                                               row.Color, num(row.Aperture()), num(row.Radius)});
        });
}

// The interval-text family: one text column named by fTextName.
class TShowIntervalText : public TShowBase {
public:
    explicit TShowIntervalText(TWRData kind = wrIntervalText, const QString &textName = QStringLiteral("value"))
        : TShowBase(kind), fTextName(textName)
    {
    }
    QString fTextName;

protected:
    QStringList Preamble(const TBaseDataList &list) const override
    {
        // The test is on the kind and not on the class, since TShowFill and TShowInterbed inherit
        // this method and get no group line. For the two kinds named here the line is written even
        // when the group name is empty, whereas Header leaves an empty group out.
        if (fType == wrIntervalText || fType == wrVerticalText)
            return {QStringLiteral("group: ") + list.GroupName};
        return {};
    }
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %-18s", {QStringLiteral("Top"), QStringLiteral("Base"), ProperCase(fTextName)});
    }
    QString RowLine(const TBaseDataList &, const TBaseData &row, int number) const override
    {
        const auto *line = dynamic_cast<const TLineData *>(&row);
        // Only the depths need TLineData. ValueText makes its own check, so an interval row whose
        // value class does not fit still shows its number, top and base beside a blank value.
        if (!line)
            return QString();
        return fmt("%3d. %10s %10s %-18s", {number, num(line->Top), num(line->Base), ValueText(row)});
    }
    virtual QString ValueText(const TBaseData &row) const
    {
        const auto *text = dynamic_cast<const TIntervalTextData *>(&row);
        return text ? text->Text : QString();
    }
};

class TShowVertText final : public TShowIntervalText {
public:
    TShowVertText() : TShowIntervalText(wrVerticalText) {}
};

class TShowFill : public TShowIntervalText {
public:
    explicit TShowFill(TWRData kind = wrFill, const QString &textName = QStringLiteral("fill"))
        : TShowIntervalText(kind, textName)
    {
    }

protected:
    QString ValueText(const TBaseData &row) const override
    {
        const auto *fill = dynamic_cast<const TFillData *>(&row);
        return fill ? fill->Key : QString();
    }
};

class TShowInterbed final : public TShowFill {
public:
    TShowInterbed() : TShowFill(wrInterbed, QStringLiteral("lithology")) {}
};

// A class of its own because the columns after Top and Base depend on the table, which the fixed
// title and the row lambda of TShowRows do not get to see.
class TShowPercentage final : public TShowBase {
public:
    TShowPercentage() : TShowBase(wrPercentage) {}

protected:
    static QStringList names(const TBaseDataList &list)
    {
        // Title and rows both take their columns from here, so they agree in number. A table of
        // another class has no names, which leaves just the Top and Base columns.
        const auto *percent = dynamic_cast<const TPercentDataList *>(&list);
        return percent ? percent->Fields : QStringList();
    }
    QString TitleLine(const TBaseDataList &list) const override
    {
        QString line = QStringLiteral(" row ") + fmt("%10s %10s", {QStringLiteral("Top"), QStringLiteral("Base")});
        for (const QString &name : names(list))
            line += fmt(" %18s", {name});
        return line;
    }
    QString RowLine(const TBaseDataList &list, const TBaseData &data, int number) const override
    {
        const auto *percent = dynamic_cast<const TPercentData *>(&data);
        if (!percent)
            return QString();
        const TPercentData &row = *percent;
        QString line = fmt("%3d. %10s %10s", {number, num(row.Top), num(row.Base)});
        const qsizetype columns = names(list).size();
        // The field count of the table rules, not the number of values in the row. With three
        // fields and a row of two values the third column is filled with 18 blanks; values past
        // the last field are not listed.
        for (qsizetype i = 0; i < columns; ++i)
            line += fmt(" %18s", {i < qsizetype(row.Values.Values.size()) ? num(row.Values.Values[size_t(i)])
                                                                           : QString()});
        return line;
    }
};

} // namespace

QStringList TShowBase::ShowData(const TBaseDataList &list) const
{
    // Because the kind is tested first, the writer returned for an unhandled kind yields no lines
    // at all, not even a Type line.
    if (fType == wrBase)
        return {};
    QStringList lines{Header(list)};
    lines += Preamble(list);
    lines.append(TitleLine(list));
    int number = 0;
    // The number goes up before the line is made, so the first row is 1 and a row whose line comes
    // back empty is counted too.
    for (const auto &row : list.Rows())
        lines.append(RowLine(list, *row, ++number));
    return lines;
}

QString TShowBase::Header(const TBaseDataList &list) const
{
    if (list.GroupName.isEmpty())
        return fmt("Type: %s -- Table Name: \"%s\"", {WRDataName(fType), list.TableName});
    return fmt("Type: %s -- Table Name: \"%s\", Group Name: \"%s\"", {WRDataName(fType), list.TableName, list.GroupName});
}

// An empty list adds nothing to a block, while the empty strings returned by the next two methods
// would each be added to it as a blank line.
QStringList TShowBase::Preamble(const TBaseDataList &) const { return {}; }
QString TShowBase::TitleLine(const TBaseDataList &) const { return QString(); }
QString TShowBase::RowLine(const TBaseDataList &, const TBaseData &, int) const { return QString(); }

// Picks the writer from the kind alone; whether the rows fit is found out as they are listed. The
// caller owns the writer, which holds no reference to a table.
std::unique_ptr<TShowBase> NewShowWriter(TWRData kind)
{
    const QString top = QStringLiteral("Top");
    const QString base = QStringLiteral("Base");
    const QString depth = QStringLiteral("Depth");
    const QString value = QStringLiteral("Value");
    // There is no default label, so a compiler that checks enum switches can point out a kind that
    // was added without a case. A value outside the enum drops through to the base writer at the
    // end.
    switch (kind) {
    case wrNote:
    case wrText: return showText(kind);
    case wrPoint:
        return showRows<TPointData>(kind, fmt(" row %10s %8s", {depth, value}), [](const TPointData &row, int number) {
            return fmt("%3d. %10s %8s", {number, num(row.Depth), num(row.Value)});
        });
    case wrInterval:
        return showRows<TIntervalData>(kind, fmt(" row %10s %10s %8s", {top, base, value}),
                                       [](const TIntervalData &row, int number) {
                                           return fmt("%3d. %10s %10s %8s", {number, num(row.Top), num(row.Base), num(row.Value)});
                                       });
    case wrTmInterval:
        return showRows<TTmIntervalData>(
            kind, fmt(" row %10s %10s %s %8s", {top, base, QStringLiteral("Sample Date"), value}),
            [](const TTmIntervalData &row, int number) {
                return fmt("%3d. %10s %10s %s %8s",
                           {number, num(row.Top), num(row.Base), dateText(row.SampleDate), num(row.Value)});
            });
    case wrLithology:
        return showRows<TLithologyData>(
            kind,
            fmt(" row %10s %10s %-22s %-15s %-s",
                {top, base, QStringLiteral("Lithology"), QStringLiteral("Contact"), QStringLiteral("Description")}),
            [](const TLithologyData &row, int number) {
                return fmt("%3d. %10s %10s %-22s %-15s %-s",
                           {number, num(row.Top), num(row.Base), row.Key, row.Contact, row.Description});
            });
    case wrWaterLevel:
        return showRows<TWaterLevelData>(
            kind, fmt(" row %10s %10s %-18s %-15s", {top, base, QStringLiteral("Aquifer Name"), QStringLiteral("Sample Date")}),
            [](const TWaterLevelData &row, int number) {
                // The aquifer name is held in Key, the same field that gives the lithology and the
                // well material in their listings; only the title tells them apart.
                return fmt("%3d. %10s %10s %-18s %-15s",
                           {number, num(row.Top), num(row.Base), row.Key, dateText(row.SampleDate)});
            });
    case wrWellConstruction:
        return showRows<TWellConstructionData>(
            kind,
            fmt(" row %10s %10s %10s %10s %-18s %10s %-s",
                {top, base, QStringLiteral("Inner Dia"), QStringLiteral("Outer Dia"), QStringLiteral("Material"),
                 QStringLiteral("Offset"), QStringLiteral("Description")}),
            [](const TWellConstructionData &row, int number) {
                return fmt("%3d. %10s %10s %10s %10s %-18s %10s %-s",
                           {number, num(row.Top), num(row.Base), num(row.InnerDiam), num(row.OuterDiam), row.Key,
                            num(row.Offset), row.Description});
            });
    case wrIntervalText: return std::make_unique<TShowIntervalText>();
    case wrSymbol:
        return showRows<TSymbolData>(
            kind, fmt(" row %10s %10s %8s %-30s", {top, base, QStringLiteral("Size"), QStringLiteral("Symbol")}),
            [](const TSymbolData &row, int number) {
                return fmt("%3d. %10s %10s %8s %-30s",
                           {number, num(row.Top), num(row.Base), num(row.Size), row.Symbol.AsString(QLatin1Char('/'))});
            });
    case wrPtSymbol:
        // The rows follow the titles: depth, description, symbol.
        return showRows<TPtSymbolData>(
            kind, fmt(" row %10s %-30s %10s", {depth, QStringLiteral("Description"), QStringLiteral("Symbol")}),
            [](const TPtSymbolData &row, int number) {
                return fmt("%3d. %10s %-30s %10s", {number, num(row.Depth), row.Text, row.Symbol.AsString(QLatin1Char('/'))});
            });
    case wrPercentage: return std::make_unique<TShowPercentage>();
    case wrOrientation:
        return showRows<TOrientationData>(
            kind, fmt(" row %10s %18s %18s", {depth, QStringLiteral("Azimuth"), QStringLiteral("Dip")}),
            [](const TOrientationData &row, int number) {
                return fmt("%3d. %10s %18s %18s", {number, num(row.Depth), num(row.Azimuth), num(row.Dip)});
            });
    case wrScales:
        return showRows<TScaleData>(
            kind, fmt(" row %10s %10s %18s %18s", {top, base, QStringLiteral("Min Value"), QStringLiteral("Max Value")}),
            [](const TScaleData &row, int number) {
                return fmt("%3d. %10s %10s %18s %18s",
                           {number, num(row.Top), num(row.Base), num(row.MinValue), num(row.MaxValue)});
            });
    case wrTadpole: return showTadpole();
    case wrFracture: return showFracture();
    case wrFill: return std::make_unique<TShowFill>();
    case wrHorzLine:
        return showRows<THorizLineData>(
            kind, fmt(" row %10s %10s %-s", {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Line")}),
            [](const THorizLineData &row, int number) {
                return fmt("%3d. %10s %10s %-s", {number, num(row.Left()), num(row.Right()), row.Line});
            });
    case wrBitmap:
        return showRows<TBitmapData>(
            kind,
            fmt(" row %10s %10s %8s %8s %s",
                {top, base, QStringLiteral("Header"), QStringLiteral("Footer"), QStringLiteral("Filename")}),
            [](const TBitmapData &row, int number) {
                return fmt("%3d. %10s %10s %8d %8d %-s",
                           {number, num(row.Top), num(row.Base), row.HeaderPixels, row.FooterPixels, row.Filename});
            });
    case wrPointText:
        return showRows<TPointTextData>(kind, fmt(" row %10s %-18s", {depth, value}),
                                        [](const TPointTextData &row, int number) {
                                            return fmt("%3d. %10s %-18s", {number, num(row.Depth), row.Text});
                                        });
    case wrInterbed: return std::make_unique<TShowInterbed>();
    case wrVerticalText: return std::make_unique<TShowVertText>();
    case wrColorTable:
        return showRows<TColorData>(
            kind, fmt(" row %18s %18s %18s", {QStringLiteral("Min Value"), QStringLiteral("Max Value"), QStringLiteral("Color")}),
            [](const TColorData &row, int number) {
                // The colour is turned into decimal text to fit the 18-wide text column, whereas
                // tadpoles and fractures print theirs in hexadecimal.
                return fmt("%3d. %18s %18s %18s",
                           {number, num(row.MinValue()), num(row.MaxValue()), QString::number(qint64(row.Color))});
            });
    case wrBase: break;
    }
    return std::make_unique<TShowBase>();
}

// Appends to lines without clearing them, so the caller passes an empty list to get just this
// listing.
bool DataListingLines(const TWRDataModule &dataSet, IJobFeedback &feedback, QStringList &lines)
{
    lines.reserve(400);
    lines.append(fmt("%-17s: %-40s", {QStringLiteral("Name"), dataSet.Name}));
    const std::pair<const char *, double> numbers[] = {
        {"Easting", dataSet.Easting},     {"Northing", dataSet.Northing},   {"Elevation", dataSet.Elevation},
        {"Collar Elevation", dataSet.Collar}, {"Start Depth", dataSet.TopDepth}, {"End Depth", dataSet.BaseDepth}};
    // The width of 17 covers the longest label, Collar Elevation with its 16 characters, so the
    // colons stand in one column.
    for (const auto &[label, value] : numbers)
        lines.append(fmt("%-17s: %f", {QString::fromLatin1(label), value}));
    lines.append(fmt("%-17s: %-40s", {QStringLiteral("Modified"), dateText(dataSet.LastModified)}));
    lines.append(fmt("%-17s: %-40s", {QStringLiteral("Comments"), dataSet.Comments}));
    // The last of the ten header lines. Each table adds a blank line of its own before its block,
    // so two blank lines separate the header from the first table.
    lines.append(QString());
    for (int i = 0; i < dataSet.Count(); ++i) {
        // Asked once per table, so a cancel takes effect between tables and a table already begun
        // is listed to its end.
        if (feedback.Cancelled())
            return false;
        // Reports the tables finished so far: with four tables the calls give 0, 1, 2 and 3 of 4.
        feedback.Progress(i, dataSet.Count());
        const TBaseDataList &table = *dataSet.Items(i);
        lines.append(QString());
        lines += NewShowWriter(table.TableType())->ShowData(table);
    }
    // The loop asks only before a table, so a cancel that came while the last one was being listed
    // is caught here.
    return !feedback.Cancelled();
}

QString ShowDataListing(const TWRDataModule *dataSet, IJobFeedback &feedback)
{
    if (!dataSet) {
        ErrorBox(QStringLiteral("No data"), QStringLiteral("The Welmora data is missing"));
        return QString();
    }
    QStringList lines;
    if (!DataListingLines(*dataSet, feedback, lines))
        return QString();
    // The byte-order mark has to be the first three bytes, so that programs which look for it read
    // the text as UTF-8 and not in a local code page.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : std::as_const(lines)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    const QString fileName = GetUniqueTempName(QString(), QStringLiteral(".txt"));
    // The whole text is written in one call, and NewOnly asks for a new file, so a file that
    // already has this name is not to be replaced.
    const TSaveResult saved = SaveFileBytes(fileName, bytes, TSaveMode::NewOnly);
    if (!saved.Ok) {
        ErrorBox(QStringLiteral("Data Listing"), saved.Error);
        return QString();
    }
    // Reached only after a successful save. No result of the opening is looked at, so the name is
    // returned whether or not a program shows the file.
    ShellOpen(fileName);
    return fileName;
}

QString ShowDataListing(const TWRDataModule *dataSet) { return ShowDataListing(dataSet, StatusWindowFeedback()); }

} // namespace wm
