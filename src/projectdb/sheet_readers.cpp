#include "projectdb/sheet_readers.h"

#include "data/data_module.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_files_os.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/db_connection.h"
#include "platform/file_saver.h"
#include "projectdb/type_tables.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace wm {

namespace {

IJobFeedback &feedbackOf(const TLoaderSettings &settings)
{
    return settings.Feedback ? *settings.Feedback : StatusWindowFeedback();
}

// The rows of one track of a track table, with the type name as "Name".
QString trackQuery(const QString &table, const QStringList &orderBy)
{
    const QString type = table + QStringLiteral("Type");
    QStringList order{QStringLiteral("{id %1}.{id Name}").arg(type)};
    for (const QString &column : orderBy)
        order << QStringLiteral("{id %1}.%2").arg(table, column);
    return QStringLiteral("SELECT {id %1}.*, {id %2}.{id Name} "
                          " FROM {id %1} INNER JOIN {id %2} ON {id %1}.{id %3}={id %2}.{id %3} "
                          " WHERE {id %1}.{id BhId} = :BhId "
                          " ORDER BY %4")
        .arg(table, type, type + QStringLiteral("Id"), order.join(QStringLiteral(", ")));
}

// The rows of a layer table joined with its type table, by depth.
QString layerQuery(const QString &table, const QString &type, const QString &typeId)
{
    return QStringLiteral("SELECT {id %1}.*, {id %2}.{id Name} "
                          " FROM {id %1} INNER JOIN {id %2} ON {id %1}.{id %3}={id %2}.{id %3} "
                          " WHERE {id %1}.{id BhId} = :BhId "
                          " ORDER BY {id %1}.{id Depth1}, {id %1}.{id Depth2}")
        .arg(table, type, typeId);
}

QString id(const char *name) { return QStringLiteral("{id %1}").arg(QLatin1String(name)); }

// A Windows path splits at either separator.
int lastSeparator(const QString &path)
{
    return int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
}

QString withTrailingSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

} // namespace

// ---- TDBReadBase ------------------------------------------------------------------------

TDBReadBase::TDBReadBase(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context)
    : fSettings(settings), fConn(conn), fContext(context)
{
}

TDBReadBase::~TDBReadBase() = default;

QString TDBReadBase::Q(const QString &name) const { return fConn.Quote(name); }

QString TDBReadBase::BuildQuery(const QString &tableName)
{
    return QStringLiteral("SELECT * FROM %1 WHERE {id BhId} = :BhId ORDER BY {id Depth}").arg(Q(tableName));
}

int TDBReadBase::column(const QString &name)
{
    auto it = fColumns.constFind(name);
    if (it == fColumns.cend())
        it = fColumns.insert(name, qry->IndexOf(name));
    return *it;
}

bool TDBReadBase::HasField(const QString &name) { return column(name) >= 0; }

QVariant TDBReadBase::Field(const QString &name)
{
    const int c = column(name);
    if (c < 0)
        throw EDbError(QStringLiteral("%1: Field '%2' not found").arg(fTableName, name));
    return qry->Value(c);
}

void TDBReadBase::SetCell(TFloatValue &cell, const QString &name)
{
    const QVariant value = Field(name);
    if (value.isNull()) {
        cell.Clear();
    } else if (value.typeId() == QMetaType::QString) {
        // Text in a number column is read as files hold numbers, never in the
        // user's locale.
        cell.USSetValue(value.toString());
    } else {
        cell.SetValue(value.toDouble(), fkReal);
        cell.Decimals = -1;
        cell.Text.clear();
    }
}

double TDBReadBase::DateField(const QString &name)
{
    const QDateTime date = DbDateTime(Field(name));
    return date.isValid() ? DateTimeToOleDate(date) : 0;
}

void TDBReadBase::CheckKeyword(const QString &keyword)
{
    if (!TypeTbl) {
        if (fType != wrLithology && fType != wrWaterLevel && fType != wrWellConstruction && fType != wrBitmap)
            throw Exception(fTableName + QStringLiteral(" does not have a type table."));
        TypeTbl = std::make_unique<TDBLayerTbl>(fContext, fConn, fTableName);
    }
    TypeTbl->SetKeyword(keyword);
}

void TDBReadBase::ReadData(const QString &tableName, int bhId, TWRDataModule &data)
{
    fTableName = tableName;
    isGrouped = GroupedKinds.Contains(fType);
    const QString sql = BuildQuery(tableName);
    const QVariantMap params{{QStringLiteral("BhId"), bhId}};

    // The count sizes the lists and the gauge; the statements all end in ORDER BY.
    int total = 0;
    {
        const QString rows = sql.left(sql.lastIndexOf(QStringLiteral(" ORDER BY ")));
        TDbCursor count(fConn, QStringLiteral("SELECT COUNT(*) FROM (%1) {id c}").arg(rows), params);
        if (count.Next())
            total = count.Value(0).toInt();
    }
    if (total <= 0)
        return;

    IJobFeedback &feedback = feedbackOf(fSettings);
    fColumns.clear();
    qry = std::make_unique<TDbCursor>(fConn, sql, params);
    feedback.Progress(0, total);

    TBaseDataList *target = nullptr;
    QString trackName;
    // The rows of the current track wait here so that every list is sized once
    // with exactly its own rows.
    std::vector<std::unique_ptr<TBaseData>> pending;
    auto flush = [&]() {
        if (!target || pending.empty())
            return;
        target->SetCapacity(target->Count() + int(pending.size()));
        for (std::unique_ptr<TBaseData> &row : pending)
            target->AddData(std::move(row));
        pending.clear();
    };
    if (!isGrouped) {
        target = data.AddNewList(ListName(), fGroupName, fType);
        target->SetCapacity(target->Count() + total);
    }
    int done = 0;
    while (qry->Next()) {
        if (isGrouped) {
            const QString name = Field(QStringLiteral("Name")).toString();
            if (!target || name.compare(trackName, Qt::CaseInsensitive) != 0) {
                flush();
                trackName = name;
                target = data.AddNewList(name, fType == wrBitmap ? QString() : WRDataName(fType), fType);
            }
            pending.push_back(ReadRow());
        } else {
            target->AddData(ReadRow());
        }
        if (++done % kRowsPerStep == 0) {
            feedback.Progress(done, total);
            if (feedback.Cancelled())
                throw EZaruroAbort(OperationAbortedText());
        }
    }
    flush();
    qry->Finish();
}

namespace {

// ---- Track readers ------------------------------------------------------------------------

class TDBReadPoint : public TDBReadBase {
public:
    TDBReadPoint(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x) { fType = wrPoint; }

protected:
    QString BuildQuery(const QString &) override { return trackQuery(QStringLiteral("Point"), {id("Depth")}); }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TPointData>();
        SetCell(row->Depth, QStringLiteral("Depth"));
        SetCell(row->Value, QStringLiteral("Value"));
        return row;
    }
};

class TDBReadInterval : public TDBReadBase {
public:
    TDBReadInterval(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrInterval;
    }

protected:
    QString BuildQuery(const QString &) override
    {
        return trackQuery(QStringLiteral("Interval"), {id("Depth1"), id("Depth2")});
    }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TIntervalData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        SetCell(row->Value, QStringLiteral("Value"));
        return row;
    }
};

class TDBReadTmInterval : public TDBReadBase {
public:
    TDBReadTmInterval(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrTmInterval;
    }

protected:
    QString BuildQuery(const QString &) override
    {
        return trackQuery(QStringLiteral("TmInterval"),
                          {id("Depth1"), id("Depth2"), fConn.Quote(fContext.SampleDateColumn)});
    }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TTmIntervalData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        row->SampleDate = DateField(fContext.SampleDateColumn);
        SetCell(row->Value, QStringLiteral("Value"));
        return row;
    }
};

class TDBReadPointText : public TDBReadBase {
public:
    TDBReadPointText(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrPointText;
    }

protected:
    QString BuildQuery(const QString &) override { return trackQuery(QStringLiteral("PText"), {id("Depth")}); }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TPointTextData>();
        SetCell(row->Depth, QStringLiteral("Depth"));
        row->Text = Field(QStringLiteral("Value")).toString();
        return row;
    }
};

class TDBReadIntervalText : public TDBReadBase {
public:
    TDBReadIntervalText(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrIntervalText;
    }

protected:
    QString BuildQuery(const QString &) override
    {
        return trackQuery(QStringLiteral("IText"), {id("Depth1"), id("Depth2")});
    }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TIntervalTextData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        row->Text = Field(QStringLiteral("Value")).toString();
        return row;
    }
};

// ---- Layer readers ------------------------------------------------------------------------

class TDBReadLithology : public TDBReadBase {
public:
    TDBReadLithology(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrLithology;
    }

protected:
    // Lithology by depth; any other table name reads Stratigraphy, by the units'
    // G-values.
    QString BuildQuery(const QString &tableName) override
    {
        if (tableName.compare(QStringLiteral("Lithology"), Qt::CaseInsensitive) == 0)
            return layerQuery(QStringLiteral("Lithology"), QStringLiteral("LithType"), QStringLiteral("LithTypeId"));
        return QStringLiteral("SELECT {id Stratigraphy}.*, {id StratType}.{id Name} "
                              " FROM {id Stratigraphy} INNER JOIN {id StratType} ON "
                              "{id Stratigraphy}.{id StratTypeId}={id StratType}.{id StratTypeId} "
                              " WHERE {id Stratigraphy}.{id BhId} = :BhId "
                              " ORDER BY {id StratType}.%1")
            .arg(fConn.Quote(fContext.GValueColumn));
    }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TLithologyData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        row->Key = Field(QStringLiteral("Name")).toString();
        row->Description = Field(QStringLiteral("Comment")).toString();
        CheckKeyword(row->Key);
        row->Contact = contact();
        return row;
    }

private:
    // The contact line as the text of an LType; empty without a line style.
    QString contact()
    {
        static const QString kLine[] = {QStringLiteral("LineStyle"), QStringLiteral("LineWidth"),
                                        QStringLiteral("LineColor"), QStringLiteral("LineAmp")};
        QStringList parts;
        for (const QString &name : kLine) {
            if (!HasField(name))
                return QString();
            parts << Field(name).toString();
        }
        return parts.first().isEmpty() ? QString() : parts.join(QLatin1Char('/'));
    }
};

class TDBReadWaterLevel : public TDBReadBase {
public:
    TDBReadWaterLevel(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrWaterLevel;
    }

protected:
    QString BuildQuery(const QString &) override
    {
        return layerQuery(QStringLiteral("Aquifer"), QStringLiteral("AquiferType"), QStringLiteral("AquiferTypeId"));
    }
    QString ListName() const override { return QStringLiteral("Water Levels"); }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TWaterLevelData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        row->Key = Field(QStringLiteral("Name")).toString();
        CheckKeyword(row->Key);
        row->SampleDate = DateField(fContext.SampleDateColumn);
        return row;
    }
};

class TDBReadWellConstruction : public TDBReadBase {
public:
    TDBReadWellConstruction(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrWellConstruction;
    }

protected:
    QString BuildQuery(const QString &) override
    {
        return layerQuery(QStringLiteral("WellConstruction"), QStringLiteral("WellConstructionType"),
                          QStringLiteral("WellConstTypeId"));
    }
    QString ListName() const override { return QStringLiteral("Construction"); }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TWellConstructionData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        SetCell(row->InnerDiam, QStringLiteral("Diameter1"));
        SetCell(row->OuterDiam, QStringLiteral("Diameter2"));
        row->Key = Field(QStringLiteral("Name")).toString();
        SetCell(row->Offset, QStringLiteral("Offset"));
        row->Description = Field(QStringLiteral("Comment")).toString();
        CheckKeyword(row->Key);
        return row;
    }
};

// ---- Readers of the base statement --------------------------------------------------------

TSymbolRec symbolOf(const QVariant &number, const QVariant &color)
{
    return StrToSymbolRec(number.toString() + QLatin1Char('/') + color.toString(), QLatin1Char('/'));
}

class TDBReadSymbol : public TDBReadBase {
public:
    TDBReadSymbol(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrSymbol;
    }

protected:
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TSymbolData>();
        SetCell(row->Top, QStringLiteral("Depth"));
        row->Base.Clear();
        row->Symbol = symbolOf(Field(QStringLiteral("SymbolTypeId")), Field(QStringLiteral("Color")));
        row->Size.SetValue(fSettings.Default_Symbol_Size, fkReal);
        row->Size.Decimals = -1;
        return row;
    }
};

class TDBReadPtSymbol : public TDBReadBase {
public:
    TDBReadPtSymbol(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrPtSymbol;
    }

protected:
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TPtSymbolData>();
        SetCell(row->Depth, QStringLiteral("Depth"));
        row->Text = Field(QStringLiteral("Comment")).toString();
        row->Symbol = symbolOf(Field(QStringLiteral("SymbolTypeId")), Field(QStringLiteral("Color")));
        return row;
    }
};

class TDBReadOrientation : public TDBReadBase {
public:
    TDBReadOrientation(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrOrientation;
    }

protected:
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TOrientationData>();
        readOrientation(*row);
        return row;
    }
    void readOrientation(TOrientationData &row)
    {
        SetCell(row.Depth, QStringLiteral("Depth"));
        SetCell(row.Azimuth, QStringLiteral("Azimuth"));
        SetCell(row.Dip, QStringLiteral("Inclination"));
    }
};

class TDBReadTadpole : public TDBReadOrientation {
public:
    TDBReadTadpole(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadOrientation(s, c, x)
    {
        fType = wrTadpole;
    }

protected:
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TTadpoleData>();
        readOrientation(*row);
        row->Color = TColor(Field(QStringLiteral("Color")).toLongLong());
        SetCell(row->Value, QStringLiteral("Value"));
        return row;
    }
};

class TDBReadFracture : public TDBReadOrientation {
public:
    TDBReadFracture(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadOrientation(s, c, x)
    {
        fType = wrFracture;
    }

protected:
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TFractureData>();
        readOrientation(*row);
        SetCell(row->Value, QStringLiteral("Aperture"));
        SetCell(row->Radius, QStringLiteral("Radius"));
        row->Color = TColor(Field(QStringLiteral("Color")).toLongLong());
        return row;
    }
};

class TDBReadFill : public TDBReadBase {
public:
    TDBReadFill(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x) { fType = wrFill; }

protected:
    QString BuildQuery(const QString &tableName) override
    {
        isGrouped = false;
        fGroupName = tableName;
        return QStringLiteral("SELECT * FROM %1 WHERE {id BhId} = :BhId ORDER BY {id Depth1}, {id Depth2}")
            .arg(Q(tableName));
    }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TFillData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        const Pattern_Rec pattern = MakePatternRec(
            Field(QStringLiteral("PatternTypeId")).toInt(), Field(QStringLiteral("PatternSize")).toDouble(),
            TColor(Field(QStringLiteral("Background")).toLongLong()),
            TColor(Field(QStringLiteral("Foreground")).toLongLong()), Field(QStringLiteral("PatternThick")).toInt());
        if (!fContext.KeywordForPattern(pattern, row->Key))
            row->Key = Field(QStringLiteral("Comment")).toString();
        return row;
    }
};

class TDBReadBitmap : public TDBReadBase {
public:
    TDBReadBitmap(TLoaderSettings &s, TDbConnection &c, TTransferContext &x) : TDBReadBase(s, c, x)
    {
        fType = wrBitmap;
    }

protected:
    QString BuildQuery(const QString &) override
    {
        hasTypeTable = TableList && TableList->contains(QStringLiteral("BitmapType"), Qt::CaseInsensitive);
        fGroupName.clear();
        if (hasTypeTable) {
            isGrouped = true;
            return QStringLiteral("SELECT {id Bitmap}.*, {id BitmapType}.{id Name} "
                                  " FROM {id Bitmap} INNER JOIN {id BitmapType} ON "
                                  "{id Bitmap}.{id BitmapTypeId}={id BitmapType}.{id BitmapTypeId} "
                                  " WHERE {id Bitmap}.{id BhId} = :BhId "
                                  " ORDER BY {id BitmapType}.{id Name}, {id Bitmap}.{id Depth1}, {id Bitmap}.{id Depth2}");
        }
        isGrouped = false;
        return QStringLiteral("SELECT {id Bitmap}.*, {s Bitmap} as {id Name} "
                              " FROM {id Bitmap}  "
                              " WHERE {id Bitmap}.{id BhId} = :BhId "
                              " ORDER BY {id Bitmap}.{id Depth1}, {id Bitmap}.{id Depth2}");
    }
    std::unique_ptr<TBaseData> ReadRow() override
    {
        auto row = std::make_unique<TBitmapData>();
        SetCell(row->Top, QStringLiteral("Depth1"));
        SetCell(row->Base, QStringLiteral("Depth2"));
        row->HeaderPixels = Field(QStringLiteral("Header")).toInt();
        row->FooterPixels = Field(QStringLiteral("Footer")).toInt();
        const QString file = Field(QStringLiteral("Filename")).toString();
        const int cut = lastSeparator(file) + 1;
        QString folder = file.left(cut);
        QString name = file.mid(cut);
        const QString project = withTrailingSlash(fSettings.FileFldr);
        if (!folder.isEmpty() && fSettings.CopyFile && !project.isEmpty() &&
            withTrailingSlash(folder).compare(project, Qt::CaseInsensitive) != 0) {
            const QString copied = CopyImageIn(withTrailingSlash(folder) + name, project + name);
            if (!copied.isEmpty()) {
                folder = project;
                name = copied;
            }
        }
        row->Filename = folder + name;
        return row;
    }

private:
    bool hasTypeTable = false;
};

template <typename Reader>
std::unique_ptr<TDBReadBase> make(TLoaderSettings &settings, TDbConnection &conn, TTransferContext &context)
{
    return std::make_unique<Reader>(settings, conn, context);
}

} // namespace

QString CopyImageIn(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile()) {
        ErrorBox(QStringLiteral("No Source"),
                 QStringLiteral("Unable to copy \"%1\" to \"%2\". File does not exist.").arg(source, target));
        return QString();
    }
    const QFileInfo info(target);
    const QString folder = info.path() + QLatin1Char('/');
    // The copies made by earlier reads: name, name_01, name_02 ... up to the
    // first that is missing.
    QString candidate = target;
    for (int n = 1; QFileInfo::exists(candidate); ++n) {
        if (sameContent(source, candidate))
            return QFileInfo(candidate).fileName();
        candidate = folder + info.completeBaseName() + QStringLiteral("_%1").arg(n, 2, 10, QLatin1Char('0')) +
                    (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
    }
    const QString free = NextFreeNumberedName(target, 2);
    const TSaveResult saved = CopyFileThroughSave(source, free);
    if (!saved.Ok) {
        ErrorBox(QStringLiteral("CopyFile Error"),
                 QStringLiteral("Unable to copy \"%1\" to \"%2\". %3").arg(source, free, saved.Error));
        return QString();
    }
    return QFileInfo(free).fileName();
}

TReaderFactory ReaderClasses(TWRData kind)
{
    switch (kind) {
    case wrPoint: return make<TDBReadPoint>;
    case wrInterval: return make<TDBReadInterval>;
    case wrTmInterval: return make<TDBReadTmInterval>;
    case wrLithology: return make<TDBReadLithology>;
    case wrWaterLevel: return make<TDBReadWaterLevel>;
    case wrWellConstruction: return make<TDBReadWellConstruction>;
    case wrIntervalText: return make<TDBReadIntervalText>;
    case wrSymbol: return make<TDBReadSymbol>;
    case wrPtSymbol: return make<TDBReadPtSymbol>;
    case wrOrientation: return make<TDBReadOrientation>;
    case wrTadpole: return make<TDBReadTadpole>;
    case wrFracture: return make<TDBReadFracture>;
    case wrFill: return make<TDBReadFill>;
    case wrBitmap: return make<TDBReadBitmap>;
    case wrPointText: return make<TDBReadPointText>;
    default: return nullptr;
    }
}

} // namespace wm
