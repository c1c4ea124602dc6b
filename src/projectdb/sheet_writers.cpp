#include "projectdb/sheet_writers.h"

#include "data/base_data_list.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/error_obj.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "projectdb/sheet_readers.h"
#include "projectdb/type_tables.h"
#include "resources/en_raster_tools.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace wm {

namespace {

void logEntry(TErrorSeverity severity, const QString &caption, const QString &text)
{
    if (TErrorObj *reporter = ErrorObj())
        reporter->LogError(severity, caption, text);
}

void report(TErrorSeverity severity, const QString &caption, const QString &text)
{
    if (TErrorObj *reporter = ErrorObj())
        reporter->ReportError(severity, caption, text, 0);
}

QString fold(const QString &text) { return text.toCaseFolded(); }

// One XML character reference at text[pos] ("&...;"); the decoded text and the
// length it takes, or 0 when it is none.
int decodeReference(const QString &text, int pos, QString &out)
{
    const int end = int(text.indexOf(QLatin1Char(';'), pos));
    if (end < 0 || end - pos > 12)
        return 0;
    const QString name = text.mid(pos + 1, end - pos - 1);
    static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")}};
    if (auto it = named.constFind(name); it != named.cend()) {
        out = *it;
        return end - pos + 1;
    }
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = (name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X')))
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        const char32_t c = char32_t(code);
        out = QString::fromUcs4(&c, 1);
        return end - pos + 1;
    }
    return 0;
}

QVariant dateValue(TDbConnection &conn, double days)
{
    // No date is stored as none, not as the last days of 1899.
    if (days == 0 || std::isnan(days))
        return QVariant();
    return conn.DateTimeValue(OleDateToDateTime(days));
}

QString withTrailingSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

} // namespace

QString DbTableNames(TWRData kind)
{
    switch (kind) {
    case wrPoint: return QStringLiteral("Point");
    case wrInterval: return QStringLiteral("Interval");
    case wrTmInterval: return QStringLiteral("TmInterval");
    case wrLithology: return QStringLiteral("Lithology");
    case wrWaterLevel: return QStringLiteral("Aquifer");
    case wrWellConstruction: return QStringLiteral("WellConstruction");
    case wrIntervalText: return QStringLiteral("IText");
    case wrSymbol:
    case wrPtSymbol: return QStringLiteral("Symbol");
    case wrOrientation: return QStringLiteral("Orientation");
    case wrTadpole: return QStringLiteral("Vector");
    case wrFracture: return QStringLiteral("Fracture");
    case wrFill: return QStringLiteral("Pattern");
    case wrBitmap: return QStringLiteral("Bitmap");
    case wrPointText: return QStringLiteral("PText");
    default: return QString();
    }
}

void DeleteBoreholeRows(TDbConnection &conn, const QString &table, int bhId, const QString &typeColumn, int typeId)
{
    if (typeColumn.isEmpty()) {
        conn.Execute(QStringLiteral("DELETE FROM {id %1} WHERE {id BhId} = :BhId").arg(table),
                     {{QStringLiteral("BhId"), bhId}});
        return;
    }
    // Without a track id the delete would take every track of the kind.
    if (typeId <= 0)
        throw Exception(QStringLiteral("No type id for the rows of \"%1\" to be replaced.").arg(table));
    conn.Execute(QStringLiteral("DELETE FROM {id %1} WHERE {id BhId} = :BhId and {id %2} = :TypeId").arg(table, typeColumn),
                 {{QStringLiteral("BhId"), bhId}, {QStringLiteral("TypeId"), typeId}});
}

double RequiredDepth(const TFloatValue &cell)
{
    if (!cell.IsReal())
        throw Exception(QStringLiteral("Depth must have a value"));
    return cell.Value;
}

double DepthOrDefault(double defaultValue, const TFloatValue &cell) { return cell.IsReal() ? cell.Value : defaultValue; }

QString CleanDbComment(const QString &text)
{
    // The reader ends every line with "<br>" and a line break: the pair is one
    // break, or each save would add an empty line after every line.
    static const QRegularExpression lineBreak(QStringLiteral("<br>(\\r\\n|\\n)?"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString s = text;
    s.replace(lineBreak, QStringLiteral("\r\n"));
    s = s.trimmed();
    if (!s.contains(QLatin1Char('&')))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        QString decoded;
        const int used = s.at(i) == QLatin1Char('&') ? decodeReference(s, i, decoded) : 0;
        if (used > 0) {
            out += decoded;
            i += used - 1;
        } else {
            out += s.at(i);
        }
    }
    return out;
}

bool GetImageSize(const QString &fileName, qint32 &width, qint32 &height)
{
    std::unique_ptr<TDibGraphic> image;
    try {
        image = TryLoadGraphicFromFile(fileName);
    } catch (const Exception &) {
        image.reset();
    }
    if (!image || image->Empty())
        return false;
    width = image->Width();
    height = image->Height();
    return true;
}

bool CheckBitmap(const QString &folder, bitmap_type &record, QString &reason)
{
    record.ok = true;
    reason.clear();
    if (std::fabs(record.d2 - record.d1) < 1e-6) {
        record.ok = false;
        reason += QStringLiteral("Bitmap interval has no thickness.\r\n");
    }
    if (record.d1 > record.d2) {
        reason += QStringLiteral("Bitmap depths are reversed, depths were switched.\r\n");
        std::swap(record.d1, record.d2);
    }
    const QString path = withTrailingSlash(folder.trimmed()) + record.file_name;
    if (!QFileInfo(path).isFile()) {
        record.ok = false;
        reason += QStringLiteral("Bitmap \"%1\" was not found. \r\n").arg(path);
        return record.ok;
    }
    if (!GetImageSize(path, record.width, record.height)) {
        record.ok = false;
        reason += QStringLiteral("Bitmap format not recognized.\r\n");
        return record.ok;
    }
    if (record.footer_top == -1 || record.footer_top == 0)
        record.footer_top = record.height;
    // Equal rows give no depth per pixel row: such a row has no place in the log.
    if (record.footer_top == record.header_base) {
        record.ok = false;
        reason += QStringLiteral("Bitmap header and footer rows are equal.\r\n");
        return record.ok;
    }
    const double scale = std::fabs(record.d2 - record.d1) / double(record.footer_top - record.header_base);
    record.d1_adjusted = record.d1 - scale * record.header_base;
    record.d2_adjusted = record.d2 + scale * (record.height - record.footer_top);
    return record.ok;
}

// ---- TDBWriteBase -----------------------------------------------------------------------

TDBWriteBase::TDBWriteBase(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context)
    : fSettings(settings), fConn(conn), fContext(context)
{
}

TDBWriteBase::~TDBWriteBase() = default;

QString TDBWriteBase::Q(const QString &name) const { return fConn.Quote(name); }

void TDBWriteBase::WriteData(const QString &tableName, int bhId, TBaseDataList &baseList)
{
    isGrouped = GroupedKinds.Contains(fType) || fType == wrBitmap;
    fGroupName = isGrouped ? baseList.TableName : QString();
    fTableName = tableName;
    fBhId = bhId;
    fFailed = 0;
    if (!PrepareTable(tableName, bhId))
        return;
    writeRows(baseList);
    if (fFailed > 0)
        report(esWarning, QStringLiteral("Rows Not Saved"),
               QStringLiteral("%1 of %2 rows of \"%3\" were not saved to the table \"%4\"; the log lists each.")
                   .arg(fFailed)
                   .arg(baseList.Count())
                   .arg(baseList.TableName, fDestination));
}

void TDBWriteBase::writeRows(TBaseDataList &list)
{
    IJobFeedback &feedback = fSettings.Feedback ? *fSettings.Feedback : StatusWindowFeedback();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        QString problem;
        try {
            if (WriteRow(*list.GetData(i))) {
                if (!cmd)
                    throw EDbError(fPrepareError);
                cmd->Execute();
            } else {
                ++fFailed;
            }
        } catch (const EZaruroAbort &) {
            throw;
        } catch (const Exception &e) {
            problem = e.Message();
        } catch (const EDbError &e) {
            problem = e.Message();
        }
        if (!problem.isEmpty()) {
            ++fFailed;
            if (fType == wrLithology) {
                QString values;
                for (auto it = fBound.cbegin(); it != fBound.cend(); ++it)
                    values += QStringLiteral("Name=%1 - Value=%2 \r\n").arg(it.key(), it.value().toString());
                logEntry(esInformation, QStringLiteral("Could not save record ") + problem, values);
            } else {
                logEntry(esWarning, QStringLiteral("Error saving %1 record").arg(DbTableNames(fType)), problem);
            }
        }
        if ((i + 1) % kRowsPerStep == 0 && feedback.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
    }
}

void TDBWriteBase::Prepare(const QString &sql)
{
    cmd.reset();
    fPrepareError.clear();
    fBound.clear();
    try {
        cmd = std::make_unique<TDbCommand>(fConn, sql);
    } catch (const EDbError &e) {
        fPrepareError = e.Message();
    }
}

void TDBWriteBase::Bind(const QString &name, const QVariant &value)
{
    fBound.insert(name, value);
    if (cmd)
        cmd->Bind(name, value);
}

QVariant TDBWriteBase::Number(const TFloatValue &cell, const QString &column)
{
    if (cell.IsReal())
        return cell.Value;
    if (!cell.IsEmpty())
        logEntry(esWarning, QStringLiteral("Error saving %1 record").arg(DbTableNames(fType)),
                 QStringLiteral("The value \"%1\" of the column \"%2\" is not a number; it was saved empty.")
                     .arg(cell.Text, column));
    return QVariant();
}

int TDBWriteBase::TypeIdOf(const QString &name)
{
    if (!TypeTbl) {
        switch (fType) {
        case wrPoint:
        case wrInterval:
        case wrTmInterval:
        case wrIntervalText:
        case wrPointText: TypeTbl = std::make_unique<TDBTrackTbl>(fContext, fConn, fDestination); break;
        case wrLithology:
        case wrWaterLevel:
        case wrWellConstruction:
        case wrBitmap: TypeTbl = std::make_unique<TDBLayerTbl>(fContext, fConn, fDestination); break;
        default: throw Exception(fTableName + QStringLiteral(" does not have a type table."));
        }
    }
    const int id = TypeTbl->GetTypeId(name);
    if (id <= 0)
        throw Exception(QStringLiteral("No type row \"%1\" could be had in \"%2\".").arg(name, TypeTbl->TypeTableName()));
    return id;
}

bool TDBWriteBase::IncludeField(const QString &name, QString &dbName)
{
    if (fCheckIncludeField)
        return fCheckIncludeField(fType, name, dbName);
    dbName = name;
    return true;
}

void TDBWriteBase::ClearOnce(const QString &table, const QString &typeColumn, int typeId)
{
    if (!State || !State->ExistingBorehole)
        return;
    const QString key = fold(table) + (typeColumn.isEmpty() ? QString() : QStringLiteral("\n%1").arg(typeId));
    if (State->Cleared.contains(key))
        return;
    DeleteBoreholeRows(fConn, table, fBhId, typeColumn, typeId);
    State->Cleared.insert(key);
}

void TDBWriteBase::LogSaving(const QString &destination)
{
    logEntry(esInformation, QStringLiteral("Saving Data"),
             QStringLiteral("Saving data from \"%1\" saved to the table \"%2\".").arg(fTableName, destination));
}

void TDBWriteBase::LogTrack()
{
    logEntry(esInformation, QStringLiteral("Saving Data"),
             QStringLiteral("The track \"%1\" saved to %2.").arg(fGroupName, WRDataName(fType)));
}

namespace {

template <typename Row>
const Row &as(const TBaseData &row)
{
    return static_cast<const Row &>(row);
}

// ---- Track writers ------------------------------------------------------------------------

// The five track kinds differ only in their table, type column, columns and row.
class TDBWriteTrack : public TDBWriteBase {
public:
    using TDBWriteBase::TDBWriteBase;

protected:
    virtual QString TypeColumn() const = 0;
    // The columns after BhId and the type id, and their parameters.
    virtual QString Columns() const = 0;
    virtual QString Values() const = 0;

    bool PrepareTable(const QString &tableName, int bhId) override
    {
        QString dbTrack;
        if (!IncludeField(fGroupName, dbTrack)) {
            logEntry(esInformation, QStringLiteral("Track Skipped"),
                     QStringLiteral("The %1 track \"%2\" was skipped as requested.").arg(WRDataName(fType), fGroupName));
            return false;
        }
        LogTrack();
        fDestination = tableName;
        const int typeId = TypeIdOf(dbTrack);
        ClearOnce(tableName, TypeColumn(), typeId);
        Prepare(QStringLiteral("INSERT INTO {id %1} ({id BhId}, {id %2}, %3) \nVALUES (:BhId, :TypeId, %4) ")
                    .arg(tableName, TypeColumn(), Columns(), Values()));
        Bind(QStringLiteral("BhId"), bhId);
        Bind(QStringLiteral("TypeId"), typeId);
        return true;
    }

    void bindInterval(const TLineData &row)
    {
        const double top = RequiredDepth(row.Top);
        Bind(QStringLiteral("Depth1"), top);
        Bind(QStringLiteral("Depth2"), DepthOrDefault(top, row.Base));
    }
};

class TDBWritePoint : public TDBWriteTrack {
public:
    TDBWritePoint(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteTrack(s, c, x) { fType = wrPoint; }

protected:
    QString TypeColumn() const override { return QStringLiteral("PointTypeId"); }
    QString Columns() const override { return QStringLiteral("{id Depth}, {id Value}"); }
    QString Values() const override { return QStringLiteral(":Depth, :Var2"); }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TPointData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Depth));
        Bind(QStringLiteral("Var2"), Number(row.Value, QStringLiteral("Value")));
        return true;
    }
};

class TDBWriteInterval : public TDBWriteTrack {
public:
    TDBWriteInterval(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteTrack(s, c, x)
    {
        fType = wrInterval;
    }

protected:
    QString TypeColumn() const override { return QStringLiteral("IntervalTypeId"); }
    QString Columns() const override { return QStringLiteral("{id Depth1}, {id Depth2}, {id Value}"); }
    QString Values() const override { return QStringLiteral(":Depth1, :Depth2, :Var3"); }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TIntervalData>(data);
        bindInterval(row);
        Bind(QStringLiteral("Var3"), Number(row.Value, QStringLiteral("Value")));
        return true;
    }
};

class TDBWriteTmInterval : public TDBWriteTrack {
public:
    TDBWriteTmInterval(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteTrack(s, c, x)
    {
        fType = wrTmInterval;
    }

protected:
    QString TypeColumn() const override { return QStringLiteral("TmIntervalTypeId"); }
    QString Columns() const override
    {
        return QStringLiteral("{id Depth1}, {id Depth2}, {id %1}, {id Value}").arg(fContext.SampleDateColumn);
    }
    QString Values() const override { return QStringLiteral(":Depth1, :Depth2, :SampleDate, :Var3"); }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TTmIntervalData>(data);
        bindInterval(row);
        Bind(QStringLiteral("SampleDate"), dateValue(fConn, row.SampleDate));
        Bind(QStringLiteral("Var3"), Number(row.Value, QStringLiteral("Value")));
        return true;
    }
};

class TDBWriteIntervalText : public TDBWriteTrack {
public:
    TDBWriteIntervalText(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteTrack(s, c, x)
    {
        fType = wrIntervalText;
    }

protected:
    QString TypeColumn() const override { return QStringLiteral("ITextTypeId"); }
    QString Columns() const override { return QStringLiteral("{id Depth1}, {id Depth2}, {id Value}"); }
    QString Values() const override { return QStringLiteral(":Depth1, :Depth2, :Var3"); }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TIntervalTextData>(data);
        bindInterval(row);
        Bind(QStringLiteral("Var3"), row.Text);
        return true;
    }
};

class TDBWritePointText : public TDBWriteTrack {
public:
    TDBWritePointText(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteTrack(s, c, x)
    {
        fType = wrPointText;
    }

protected:
    QString TypeColumn() const override { return QStringLiteral("PTextTypeId"); }
    QString Columns() const override { return QStringLiteral("{id Depth}, {id Value}"); }
    QString Values() const override { return QStringLiteral(":Depth, :Var2"); }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TPointTextData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Depth));
        Bind(QStringLiteral("Var2"), row.Text);
        return true;
    }
};

// ---- Writers with a fixed destination ------------------------------------------------------

// Writes into one table, cleared of the borehole's rows once per transfer.
class TDBWriteFixed : public TDBWriteBase {
public:
    using TDBWriteBase::TDBWriteBase;

protected:
    // The destination and its INSERT (BhId bound as :BhId).
    virtual QString Destination(const QString &tableName) const = 0;
    virtual QString InsertSql() const = 0;
    bool PrepareTable(const QString &tableName, int bhId) override
    {
        fDestination = Destination(tableName);
        LogSaving(fDestination);
        ClearOnce(fDestination);
        Prepare(InsertSql());
        Bind(QStringLiteral("BhId"), bhId);
        return true;
    }
};

// A lithology row's depth: an empty base is NULL in Stratigraphy and 0 in
// Lithology, as the suite has always had them.
class TDBWriteLithology : public TDBWriteFixed {
public:
    TDBWriteLithology(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrLithology;
    }

protected:
    QString Destination(const QString &tableName) const override
    {
        return tableName.compare(QStringLiteral("Lithology"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Lithology")
                                                                                         : QStringLiteral("Stratigraphy");
    }
    QString InsertSql() const override
    {
        const QString typeColumn =
            fDestination == QLatin1String("Lithology") ? QStringLiteral("LithTypeId") : QStringLiteral("StratTypeId");
        return QStringLiteral("INSERT INTO {id %1} ( {id BhId}, {id Depth1}, {id Depth2}, {id %2}, {id Comment}, "
                              "{id LineStyle}, {id LineWidth}, {id LineColor}, {id LineAmp} ) \n"
                              "VALUES (:BhId, :Depth1, :Depth2, :TypeId, :Comment, :LineStyle, :LineWidth, :LineColor, "
                              ":LineAmp) ")
            .arg(fDestination, typeColumn);
    }
    QVariant depth(const TFloatValue &cell) const
    {
        if (cell.IsReal())
            return cell.Value;
        if (cell.IsEmpty() && fDestination == QLatin1String("Stratigraphy"))
            return QVariant();
        bool ok = false;
        const double value = QLocale().toDouble(cell.Text.trimmed(), &ok);
        return ok ? value : 0.0;
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TLithologyData>(data);
        Bind(QStringLiteral("Depth1"), depth(row.Top));
        Bind(QStringLiteral("Depth2"), depth(row.Base));
        Bind(QStringLiteral("TypeId"), TypeIdOf(row.Key));
        Bind(QStringLiteral("Comment"), CleanDbComment(row.Description));
        // A row without a contact line keeps none: its line columns stay NULL, as
        // the reader gives them back, not the default line.
        if (row.Contact.trimmed().isEmpty()) {
            for (const char *column : {"LineStyle", "LineWidth", "LineColor", "LineAmp"})
                Bind(QLatin1String(column), QVariant());
            return true;
        }
        const LType line = StrToLType(row.Contact);
        Bind(QStringLiteral("LineStyle"), int(line.Style));
        Bind(QStringLiteral("LineWidth"), line.Width);
        Bind(QStringLiteral("LineColor"), qint64(line.Color));
        Bind(QStringLiteral("LineAmp"), line.WavAmp);
        return true;
    }
};

class TDBWriteWaterLevel : public TDBWriteFixed {
public:
    TDBWriteWaterLevel(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrWaterLevel;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Aquifer"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Aquifer} ( {id BhId}, {id Depth1}, {id Depth2}, {id AquiferTypeId}, "
                              "{id %1} ) \nVALUES (:BhId, :Depth1, :Depth2, :TypeId, :SampleDate) ")
            .arg(fContext.SampleDateColumn);
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TWaterLevelData>(data);
        const double top = RequiredDepth(row.Top);
        Bind(QStringLiteral("Depth1"), top);
        Bind(QStringLiteral("Depth2"), DepthOrDefault(top, row.Base));
        Bind(QStringLiteral("TypeId"), TypeIdOf(row.Key));
        Bind(QStringLiteral("SampleDate"), dateValue(fConn, row.SampleDate));
        return true;
    }
};

class TDBWriteWellConstruction : public TDBWriteFixed {
public:
    TDBWriteWellConstruction(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrWellConstruction;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("WellConstruction"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id WellConstruction} ( {id BhId}, {id Depth1}, {id Depth2}, "
                              "{id WellConstTypeId}, {id Diameter1}, {id Diameter2}, {id Offset}, {id Comment} ) \n"
                              "VALUES (:BhId, :Depth1, :Depth2, :TypeId, :Diameter1, :Diameter2, :Offset, :Comment) ");
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TWellConstructionData>(data);
        const double top = RequiredDepth(row.Top);
        Bind(QStringLiteral("Depth1"), top);
        Bind(QStringLiteral("Depth2"), DepthOrDefault(top, row.Base));
        Bind(QStringLiteral("TypeId"), TypeIdOf(row.Key));
        Bind(QStringLiteral("Diameter1"), Number(row.InnerDiam, QStringLiteral("Diameter1")));
        Bind(QStringLiteral("Diameter2"), Number(row.OuterDiam, QStringLiteral("Diameter2")));
        Bind(QStringLiteral("Offset"), Number(row.Offset, QStringLiteral("Offset")));
        Bind(QStringLiteral("Comment"), CleanDbComment(row.Description));
        return true;
    }
};

class TDBWriteSymbol : public TDBWriteFixed {
public:
    TDBWriteSymbol(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrSymbol;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Symbol"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Symbol} ({id BhId}, {id Depth}, {id Color}, {id SymbolTypeId})\n"
                              "VALUES (:BhId, :Depth, :Color, :TypeId)");
    }
    bool PrepareTable(const QString &tableName, int bhId) override
    {
        report(esWarning, QStringLiteral("Data loss"),
               QStringLiteral("The Symbol's \"Base\" and \"Size\" do not have a equivalent field in Terrafold so are "
                              "not being transfered. The Point Symbol has a more precise mapping."));
        return TDBWriteFixed::PrepareTable(tableName, bhId);
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TSymbolData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Top));
        Bind(QStringLiteral("Color"), row.Symbol.Bitmapped ? 0 : qint64(row.Symbol.Color()));
        Bind(QStringLiteral("TypeId"), row.Symbol.Bitmapped ? 1 : row.Symbol.Number());
        return true;
    }
};

class TDBWritePtSymbol : public TDBWriteFixed {
public:
    TDBWritePtSymbol(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrPtSymbol;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Symbol"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Symbol} ({id BhId}, {id Depth}, {id Color}, {id SymbolTypeId}, "
                              "{id Comment})\nVALUES (:BhId, :Depth, :Color, :TypeId, :Comment)");
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TPtSymbolData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Depth));
        Bind(QStringLiteral("Color"), qint64(row.Symbol.Foreground));
        Bind(QStringLiteral("TypeId"), row.Symbol.Index);
        Bind(QStringLiteral("Comment"), row.Text);
        return true;
    }
};

class TDBWriteOrientation : public TDBWriteFixed {
public:
    TDBWriteOrientation(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrOrientation;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Orientation"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Orientation} ( {id BhId}, {id Depth}, {id Azimuth}, {id Inclination} ) \n"
                              "VALUES ( :BhId, :Depth, :Azimuth, :Inclination )");
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TOrientationData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Depth));
        Bind(QStringLiteral("Azimuth"), Number(row.Azimuth, QStringLiteral("Azimuth")));
        Bind(QStringLiteral("Inclination"), Number(row.Dip, QStringLiteral("Inclination")));
        return true;
    }
};

class TDBWriteTadpole : public TDBWriteFixed {
public:
    TDBWriteTadpole(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrTadpole;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Vector"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Vector} ( {id BhId}, {id Depth}, {id Azimuth}, {id Inclination}, "
                              "{id Color}, {id Value} )\nVALUES ( :BhId, :Depth, :Azimuth, :Inclination, :Color, :Value )");
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TTadpoleData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Depth));
        Bind(QStringLiteral("Azimuth"), Number(row.Azimuth, QStringLiteral("Azimuth")));
        Bind(QStringLiteral("Inclination"), Number(row.Dip, QStringLiteral("Inclination")));
        Bind(QStringLiteral("Color"), qint64(row.Color));
        Bind(QStringLiteral("Value"), Number(row.Value, QStringLiteral("Value")));
        return true;
    }
};

class TDBWriteFracture : public TDBWriteFixed {
public:
    TDBWriteFracture(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x)
    {
        fType = wrFracture;
    }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Fracture"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Fracture} ( {id BhId}, {id Depth}, {id Azimuth}, {id Inclination}, "
                              "{id Radius}, {id Aperture}, {id Color} )\n"
                              "VALUES ( :BhId, :Depth, :Azimuth, :Inclination, :Radius, :Aperture, :Color )");
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TFractureData>(data);
        Bind(QStringLiteral("Depth"), RequiredDepth(row.Depth));
        Bind(QStringLiteral("Azimuth"), Number(row.Azimuth, QStringLiteral("Azimuth")));
        Bind(QStringLiteral("Inclination"), Number(row.Dip, QStringLiteral("Inclination")));
        Bind(QStringLiteral("Radius"), Number(row.Radius, QStringLiteral("Radius")));
        Bind(QStringLiteral("Aperture"), Number(row.Aperture(), QStringLiteral("Aperture")));
        Bind(QStringLiteral("Color"), qint64(row.Color));
        return true;
    }
};

class TDBWriteFill : public TDBWriteFixed {
public:
    TDBWriteFill(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteFixed(s, c, x) { fType = wrFill; }

protected:
    QString Destination(const QString &) const override { return QStringLiteral("Pattern"); }
    QString InsertSql() const override
    {
        return QStringLiteral("INSERT INTO {id Pattern} ( {id BhId}, {id Depth1}, {id Depth2}, {id Comment}, "
                              "{id Background}, {id Foreground}, {id PatternSize}, {id PatternThick}, "
                              "{id PatternTypeId} )\n"
                              "VALUES ( :BhId, :Depth1, :Depth2, :Comment, :Background, :Foreground, :Size, "
                              ":Thickness, :TypeId )");
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TFillData>(data);
        const double top = RequiredDepth(row.Top);
        Bind(QStringLiteral("Depth1"), top);
        Bind(QStringLiteral("Depth2"), DepthOrDefault(top, row.Base));
        Bind(QStringLiteral("Comment"), row.Key);
        Pattern_Rec pattern;
        fContext.PatternForKeyword(row.Key, pattern);
        Bind(QStringLiteral("Background"), qint64(pattern.Background));
        Bind(QStringLiteral("Foreground"), qint64(pattern.Foreground));
        Bind(QStringLiteral("Size"), pattern.Size);
        Bind(QStringLiteral("Thickness"), pattern.Thickness);
        Bind(QStringLiteral("TypeId"), pattern.Number);
        return true;
    }
};

class TDBWriteBitmap : public TDBWriteBase {
public:
    TDBWriteBitmap(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBWriteBase(s, c, x)
    {
        fType = wrBitmap;
    }

protected:
    bool PrepareTable(const QString &tableName, int bhId) override
    {
        fDestination = QStringLiteral("Bitmap");
        hasTypeTable = TableList && TableList->contains(QStringLiteral("BitmapType"), Qt::CaseInsensitive);
        if (hasTypeTable) {
            QString dbName;
            if (!IncludeField(fGroupName, dbName))
                return false;
            fGroupName = dbName;
            TypeIdOf(fGroupName);
            logEntry(esInformation, QStringLiteral("Saving Data"),
                     QStringLiteral("The track \"%1\" saved to %2.").arg(fGroupName, fDestination));
        } else {
            LogSaving(fDestination);
        }
        ClearOnce(fDestination);
        const QString type = hasTypeTable ? QStringLiteral("{id BitmapTypeId}, ") : QString();
        const QString typeParam = hasTypeTable ? QStringLiteral(":TypeId, ") : QString();
        Prepare(QStringLiteral("INSERT INTO {id Bitmap} ( {id BhId}, {id Depth1}, {id Depth2}, %1{id Filename}, "
                               "{id Footer}, {id Header}, {id Depth1Adj}, {id Depth2Adj}, {id BitmapHeight}, "
                               "{id BitmapWidth}, {id DataOk} )\n"
                               "VALUES (:BhId, :Depth1, :Depth2, %2:Filename, :Footer, :Header, :Depth1Adj, "
                               ":Depth2Adj, :BitmapHeight, :BitmapWidth, :DataOk )")
                    .arg(type, typeParam));
        Bind(QStringLiteral("BhId"), bhId);
        (void)tableName;
        return true;
    }
    bool WriteRow(const TBaseData &data) override
    {
        const auto &row = as<TBitmapData>(data);
        const int cut = int(std::max(row.Filename.lastIndexOf(QLatin1Char('/')), row.Filename.lastIndexOf(QLatin1Char('\\')))) + 1;
        QString name = row.Filename.mid(cut);
        const QString folder = row.Filename.left(cut);
        const QString project = withTrailingSlash(DbFolder);
        if (!folder.isEmpty() && withTrailingSlash(folder).compare(project, Qt::CaseInsensitive) != 0) {
            // Another picture of that name in the project keeps its place: the
            // copy goes to the first free numbered name, which the row stores.
            const QString copied = CopyImageIn(withTrailingSlash(folder) + name, project + name);
            if (copied.isEmpty())
                return false;
            name = copied;
        }
        bitmap_type record;
        record.d1 = RequiredDepth(row.Top);
        record.d2 = row.Base.Value;
        record.header_base = row.HeaderPixels;
        record.footer_top = row.FooterPixels;
        record.file_name = name;
        QString reason;
        const bool ok = CheckBitmap(DbFolder, record, reason);
        if (!reason.isEmpty())
            logEntry(ok ? esInformation : esWarning, QStringLiteral("Bitmap \"%1\"").arg(name), reason.trimmed());
        if (!ok)
            return false;
        if (hasTypeTable)
            Bind(QStringLiteral("TypeId"), TypeIdOf(fGroupName));
        Bind(QStringLiteral("Depth1"), record.d1);
        Bind(QStringLiteral("Depth2"), record.d2);
        Bind(QStringLiteral("Filename"), name);
        Bind(QStringLiteral("Footer"), record.footer_top);
        Bind(QStringLiteral("Header"), record.header_base);
        Bind(QStringLiteral("Depth1Adj"), record.d1_adjusted);
        Bind(QStringLiteral("Depth2Adj"), record.d2_adjusted);
        Bind(QStringLiteral("BitmapHeight"), record.height);
        Bind(QStringLiteral("BitmapWidth"), record.width);
        Bind(QStringLiteral("DataOk"), record.ok);
        return true;
    }

private:
    bool hasTypeTable = false;
};

template <typename Writer>
std::unique_ptr<TDBWriteBase> make(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context)
{
    return std::make_unique<Writer>(settings, conn, context);
}

} // namespace

TWriterFactory WriterClasses(TWRData kind)
{
    switch (kind) {
    case wrPoint: return make<TDBWritePoint>;
    case wrInterval: return make<TDBWriteInterval>;
    case wrTmInterval: return make<TDBWriteTmInterval>;
    case wrLithology: return make<TDBWriteLithology>;
    case wrWaterLevel: return make<TDBWriteWaterLevel>;
    case wrWellConstruction: return make<TDBWriteWellConstruction>;
    case wrIntervalText: return make<TDBWriteIntervalText>;
    case wrSymbol: return make<TDBWriteSymbol>;
    case wrPtSymbol: return make<TDBWritePtSymbol>;
    case wrOrientation: return make<TDBWriteOrientation>;
    case wrTadpole: return make<TDBWriteTadpole>;
    case wrFracture: return make<TDBWriteFracture>;
    case wrFill: return make<TDBWriteFill>;
    case wrBitmap: return make<TDBWriteBitmap>;
    case wrPointText: return make<TDBWritePointText>;
    default: return nullptr;
    }
}

} // namespace wm
