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

namespace wm {

namespace {

QString fmt(const char *pattern, std::initializer_list<TFmtArg> args)
{
    return FormatLocal(QString::fromLatin1(pattern), args);
}

QString num(const TFloatValue &value) { return value.AsText(); }

QString dateText(double serial)
{
    return serial == 0 ? QString() : DateTimeToStr(DaySerialToDateTime(serial), LocalFormatSettings);
}

// A writer whose rows are all of one class.
template <typename Row>
class TShowRows : public TShowBase {
public:
    using TShowBase::TShowBase;

protected:
    QString RowLine(const TBaseDataList &list, const TBaseData &row, int number) const final
    {
        const auto *typed = dynamic_cast<const Row *>(&row);
        return typed ? Line(list, *typed, number) : QString();
    }
    virtual QString Line(const TBaseDataList &list, const Row &row, int number) const = 0;
};

class TShowText : public TShowRows<TEditData> {
public:
    explicit TShowText(TWRData kind = wrText) : TShowRows(kind) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %-15s %-18s %-40s", {QStringLiteral("Group"), QStringLiteral("Entity"), QStringLiteral("Value")});
    }
    QString Line(const TBaseDataList &, const TEditData &row, int number) const override
    {
        return fmt("%3d. %-15s %-18s %-40s", {number, row.Group, row.FieldName, row.Text});
    }
};

class TShowNote final : public TShowText {
public:
    TShowNote() : TShowText(wrNote) {}
};

class TShowPoint final : public TShowRows<TPointData> {
public:
    TShowPoint() : TShowRows(wrPoint) {}
    qint32 ColCnt = 2;

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %8s", {QStringLiteral("Depth"), QStringLiteral("Value")});
    }
    QString Line(const TBaseDataList &, const TPointData &row, int number) const override
    {
        return fmt("%3d. %10s %8s", {number, num(row.Depth), num(row.Value)});
    }
};

class TShowInterval final : public TShowRows<TIntervalData> {
public:
    TShowInterval() : TShowRows(wrInterval) {}
    qint32 ColCnt = 3;

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %8s", {QStringLiteral("Top"), QStringLiteral("Base"), QStringLiteral("Value")});
    }
    QString Line(const TBaseDataList &, const TIntervalData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %8s", {number, num(row.Top), num(row.Base), num(row.Value)});
    }
};

class TShowTmInterval final : public TShowRows<TTmIntervalData> {
public:
    TShowTmInterval() : TShowRows(wrTmInterval) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %s %8s", {QStringLiteral("Top"), QStringLiteral("Base"),
                                             QStringLiteral("Sample Date"), QStringLiteral("Value")});
    }
    QString Line(const TBaseDataList &, const TTmIntervalData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %s %8s",
                   {number, num(row.Top), num(row.Base), dateText(row.SampleDate), num(row.Value)});
    }
};

class TShowLithology final : public TShowRows<TLithologyData> {
public:
    TShowLithology() : TShowRows(wrLithology) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %-22s %-15s %-s", {QStringLiteral("Top"), QStringLiteral("Base"),
                                                      QStringLiteral("Lithology"), QStringLiteral("Contact"),
                                                      QStringLiteral("Description")});
    }
    QString Line(const TBaseDataList &, const TLithologyData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %-22s %-15s %-s",
                   {number, num(row.Top), num(row.Base), row.Key, row.Contact, row.Description});
    }
};

class TShowWaterLevel final : public TShowRows<TWaterLevelData> {
public:
    TShowWaterLevel() : TShowRows(wrWaterLevel) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %-18s %-15s", {QStringLiteral("Top"), QStringLiteral("Base"),
                                                  QStringLiteral("Aquifer Name"), QStringLiteral("Sample Date")});
    }
    QString Line(const TBaseDataList &, const TWaterLevelData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %-18s %-15s",
                   {number, num(row.Top), num(row.Base), row.Key, dateText(row.SampleDate)});
    }
};

class TShowWellConst final : public TShowRows<TWellConstructionData> {
public:
    TShowWellConst() : TShowRows(wrWellConstruction) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %10s %10s %-18s %10s %-s",
                   {QStringLiteral("Top"), QStringLiteral("Base"), QStringLiteral("Inner Dia"),
                    QStringLiteral("Outer Dia"), QStringLiteral("Material"), QStringLiteral("Offset"),
                    QStringLiteral("Description")});
    }
    QString Line(const TBaseDataList &, const TWellConstructionData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %10s %10s %-18s %10s %-s",
                   {number, num(row.Top), num(row.Base), num(row.InnerDiam), num(row.OuterDiam), row.Key,
                    num(row.Offset), row.Description});
    }
};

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

class TShowSymbol final : public TShowRows<TSymbolData> {
public:
    TShowSymbol() : TShowRows(wrSymbol) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %8s %-30s",
                   {QStringLiteral("Top"), QStringLiteral("Base"), QStringLiteral("Size"), QStringLiteral("Symbol")});
    }
    QString Line(const TBaseDataList &, const TSymbolData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %8s %-30s",
                   {number, num(row.Top), num(row.Base), num(row.Size), row.Symbol.AsString(QLatin1Char('/'))});
    }
};

// The rows follow the titles: depth, description, symbol.
class TShowPtSymbol final : public TShowRows<TPtSymbolData> {
public:
    TShowPtSymbol() : TShowRows(wrPtSymbol) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %-30s %10s",
                   {QStringLiteral("Depth"), QStringLiteral("Description"), QStringLiteral("Symbol")});
    }
    QString Line(const TBaseDataList &, const TPtSymbolData &row, int number) const override
    {
        return fmt("%3d. %10s %-30s %10s", {number, num(row.Depth), row.Text, row.Symbol.AsString(QLatin1Char('/'))});
    }
};

class TShowPercentage final : public TShowRows<TPercentData> {
public:
    TShowPercentage() : TShowRows(wrPercentage) {}

protected:
    static QStringList names(const TBaseDataList &list)
    {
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
    QString Line(const TBaseDataList &list, const TPercentData &row, int number) const override
    {
        QString line = fmt("%3d. %10s %10s", {number, num(row.Top), num(row.Base)});
        const qsizetype columns = names(list).size();
        for (qsizetype i = 0; i < columns; ++i)
            line += fmt(" %18s", {i < qsizetype(row.Values.Values.size()) ? num(row.Values.Values[size_t(i)])
                                                                           : QString()});
        return line;
    }
};

class TShowOrientation final : public TShowRows<TOrientationData> {
public:
    TShowOrientation() : TShowRows(wrOrientation) {}
    qint32 ColCnt = 3;

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %18s %18s", {QStringLiteral("Depth"), QStringLiteral("Azimuth"), QStringLiteral("Dip")});
    }
    QString Line(const TBaseDataList &, const TOrientationData &row, int number) const override
    {
        return fmt("%3d. %10s %18s %18s", {number, num(row.Depth), num(row.Azimuth), num(row.Dip)});
    }
};

class TShowScales final : public TShowRows<TScaleData> {
public:
    TShowScales() : TShowRows(wrScales) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %18s %18s", {QStringLiteral("Top"), QStringLiteral("Base"),
                                                QStringLiteral("Min Value"), QStringLiteral("Max Value")});
    }
    QString Line(const TBaseDataList &, const TScaleData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %18s %18s",
                   {number, num(row.Top), num(row.Base), num(row.MinValue), num(row.MaxValue)});
    }
};

class TShowTadpole : public TShowRows<TTadpoleData> {
public:
    explicit TShowTadpole(TWRData kind = wrTadpole) : TShowRows(kind) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %10s  %6s %8s", {QStringLiteral("Depth"), QStringLiteral("Azimuth"),
                                                    QStringLiteral("Dip"), QStringLiteral("Color"),
                                                    QStringLiteral("Value")});
    }
    QString Line(const TBaseDataList &, const TTadpoleData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %10s $%-6.6x %8s",
                   {number, num(row.Depth), num(row.Azimuth), num(row.Dip), row.Color, num(row.Value)});
    }
};

class TShowFracture final : public TShowTadpole {
public:
    TShowFracture() : TShowTadpole(wrFracture) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %10s  %6s %8s %8s",
                   {QStringLiteral("Depth"), QStringLiteral("Azimuth"), QStringLiteral("Dip"), QStringLiteral("Color"),
                    QStringLiteral("Aperture"), QStringLiteral("Radius")});
    }
    QString Line(const TBaseDataList &, const TTadpoleData &row, int number) const override
    {
        const auto *fracture = dynamic_cast<const TFractureData *>(&row);
        if (!fracture)
            return QString();
        return fmt("%3d. %10s %10s %10s $%-6.6x %8s %8s",
                   {number, num(fracture->Depth), num(fracture->Azimuth), num(fracture->Dip), fracture->Color,
                    num(fracture->Aperture()), num(fracture->Radius)});
    }
};

class TShowHorzLine final : public TShowRows<THorizLineData> {
public:
    TShowHorzLine() : TShowRows(wrHorzLine) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return QStringLiteral(" row ")
               + fmt("%10s %10s %-s", {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Line")});
    }
    QString Line(const TBaseDataList &, const THorizLineData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %-s", {number, num(row.Left()), num(row.Right()), row.Line});
    }
};

class TShowBitmap final : public TShowRows<TBitmapData> {
public:
    TShowBitmap() : TShowRows(wrBitmap) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %10s %8s %8s %s", {QStringLiteral("Top"), QStringLiteral("Base"),
                                                 QStringLiteral("Header"), QStringLiteral("Footer"),
                                                 QStringLiteral("Filename")});
    }
    QString Line(const TBaseDataList &, const TBitmapData &row, int number) const override
    {
        return fmt("%3d. %10s %10s %8d %8d %-s",
                   {number, num(row.Top), num(row.Base), row.HeaderPixels, row.FooterPixels, row.Filename});
    }
};

class TShowPointText final : public TShowRows<TPointTextData> {
public:
    TShowPointText() : TShowRows(wrPointText) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %10s %-18s", {QStringLiteral("Depth"), QStringLiteral("Value")});
    }
    QString Line(const TBaseDataList &, const TPointTextData &row, int number) const override
    {
        return fmt("%3d. %10s %-18s", {number, num(row.Depth), row.Text});
    }
};

class TShowColorTable final : public TShowRows<TColorData> {
public:
    TShowColorTable() : TShowRows(wrColorTable) {}

protected:
    QString TitleLine(const TBaseDataList &) const override
    {
        return fmt(" row %18s %18s %18s",
                   {QStringLiteral("Min Value"), QStringLiteral("Max Value"), QStringLiteral("Color")});
    }
    QString Line(const TBaseDataList &, const TColorData &row, int number) const override
    {
        return fmt("%3d. %18s %18s %18s",
                   {number, num(row.MinValue()), num(row.MaxValue()), QString::number(qint64(row.Color))});
    }
};

} // namespace

QStringList TShowBase::ShowData(const TBaseDataList &list) const
{
    if (fType == wrBase)
        return {};
    QStringList lines{Header(list)};
    lines += Preamble(list);
    lines.append(TitleLine(list));
    int number = 0;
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

QStringList TShowBase::Preamble(const TBaseDataList &) const { return {}; }
QString TShowBase::TitleLine(const TBaseDataList &) const { return QString(); }
QString TShowBase::RowLine(const TBaseDataList &, const TBaseData &, int) const { return QString(); }

std::unique_ptr<TShowBase> NewShowWriter(TWRData kind)
{
    switch (kind) {
    case wrNote: return std::make_unique<TShowNote>();
    case wrText: return std::make_unique<TShowText>();
    case wrPoint: return std::make_unique<TShowPoint>();
    case wrInterval: return std::make_unique<TShowInterval>();
    case wrTmInterval: return std::make_unique<TShowTmInterval>();
    case wrLithology: return std::make_unique<TShowLithology>();
    case wrWaterLevel: return std::make_unique<TShowWaterLevel>();
    case wrWellConstruction: return std::make_unique<TShowWellConst>();
    case wrIntervalText: return std::make_unique<TShowIntervalText>();
    case wrSymbol: return std::make_unique<TShowSymbol>();
    case wrPtSymbol: return std::make_unique<TShowPtSymbol>();
    case wrPercentage: return std::make_unique<TShowPercentage>();
    case wrOrientation: return std::make_unique<TShowOrientation>();
    case wrScales: return std::make_unique<TShowScales>();
    case wrTadpole: return std::make_unique<TShowTadpole>();
    case wrFracture: return std::make_unique<TShowFracture>();
    case wrFill: return std::make_unique<TShowFill>();
    case wrHorzLine: return std::make_unique<TShowHorzLine>();
    case wrBitmap: return std::make_unique<TShowBitmap>();
    case wrPointText: return std::make_unique<TShowPointText>();
    case wrInterbed: return std::make_unique<TShowInterbed>();
    case wrVerticalText: return std::make_unique<TShowVertText>();
    case wrColorTable: return std::make_unique<TShowColorTable>();
    case wrBase: break;
    }
    return std::make_unique<TShowBase>();
}

bool DataListingLines(const TWRDataModule &dataSet, IJobFeedback &feedback, QStringList &lines)
{
    lines.reserve(400);
    lines.append(fmt("%-17s: %-40s", {QStringLiteral("Name"), dataSet.Name}));
    const std::pair<const char *, double> numbers[] = {
        {"Easting", dataSet.Easting},     {"Northing", dataSet.Northing},   {"Elevation", dataSet.Elevation},
        {"Collar Elevation", dataSet.Collar}, {"Start Depth", dataSet.TopDepth}, {"End Depth", dataSet.BaseDepth}};
    for (const auto &[label, value] : numbers)
        lines.append(fmt("%-17s: %f", {QString::fromLatin1(label), value}));
    lines.append(fmt("%-17s: %-40s", {QStringLiteral("Modified"), dateText(dataSet.LastModified)}));
    lines.append(fmt("%-17s: %-40s", {QStringLiteral("Comments"), dataSet.Comments}));
    lines.append(QString());
    for (int i = 0; i < dataSet.Count(); ++i) {
        if (feedback.Cancelled())
            return false;
        feedback.Progress(i, dataSet.Count());
        const TBaseDataList &table = *dataSet.Items(i);
        lines.append(QString());
        lines += NewShowWriter(table.TableType())->ShowData(table);
    }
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
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : std::as_const(lines)) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    const QString fileName = GetUniqueTempName(QString(), QStringLiteral(".txt"));
    const TSaveResult saved = SaveFileBytes(fileName, bytes, TSaveMode::NewOnly);
    if (!saved.Ok) {
        ErrorBox(QStringLiteral("Data Listing"), saved.Error);
        return QString();
    }
    ShellOpen(fileName);
    return fileName;
}

QString ShowDataListing(const TWRDataModule *dataSet) { return ShowDataListing(dataSet, StatusWindowFeedback()); }

} // namespace wm
