#include "data/data_file.h"

#include "data/stored_text.h"

#include "foundation/dn_backup.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "platform/file_names.h"
#include "platform/file_saver.h"
#include "platform/known_folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wm {

namespace {

const QDate kSerialZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

const QString kLoadFailure = QStringLiteral("Data Load Failure");

bool hasFolderPart(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           name.contains(QLatin1Char(':'));
}

QString withSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString projectFolder() { return DNA ? DNA->ProjectFolder : QString(); }

} // namespace

// ---- Helpers ----------------------------------------------------------------------

QDateTime DaySerialToDateTime(double serial)
{
    if (!std::isfinite(serial))
        serial = 0;
    // Past the days a date can count (and a whole number can hold) it names no date.
    constexpr double kMostDays = 1e11;
    if (std::fabs(serial) > kMostDays)
        return QDateTime();
    const double whole = std::trunc(serial);
    qint64 ms = qint64(std::llround(std::fabs(serial - whole) * double(kMsPerDay)));
    qint64 days = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += serial < 0 ? -1 : 1;
    }
    return QDateTime(kSerialZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double DateTimeToDaySerial(const QDateTime &value)
{
    const qint64 days = kSerialZero.daysTo(value.date());
    const double frac = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QString ReduceToProjectFolder(const QString &fileName)
{
    if (!hasFolderPart(fileName))
        return fileName;
    const QString slashed = withSlashes(fileName);
    const qsizetype cut = qMax(slashed.lastIndexOf(QLatin1Char('/')), slashed.lastIndexOf(QLatin1Char(':')));
    QString folder = withSlashes(projectFolder());
    if (folder.isEmpty())
        return fileName;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (slashed.left(cut + 1).compare(folder, Qt::CaseInsensitive) == 0)
        return fileName.mid(cut + 1);
    return fileName;
}

// ---- TReadCustom --------------------------------------------------------------------

void TReadCustom::ReadItems(const TXmlNode &node, TBaseDataList &list)
{
    for (const TXmlNode &c : node.children())
        if (XmlNameIs(c, "item"))
            ReadItem(list, c);
}

void TReadCustom::WriteItems(TXmlNode node, TBaseDataList &list)
{
    for (const auto &row : list.Rows())
        WriteItem(node, *row);
}

void TReadCustom::ReadNames(const TXmlNode &node, QString &name, QString &group)
{
    name = ReadString("name", node);
    group = GroupedKinds.Contains(fType) ? ReadString("group", node) : QString();
}

bool TReadCustom::ReadData(const TXmlNode &node, TWRDataModule &list)
{
    QString name, group;
    ReadNames(node, name, group);
    TBaseDataList *table = list.AddNewList(name, group, fType);
    if (!table)
        return false;
    const int count = list.Count();
    fPrevious = count > 1 && list.Items(count - 1) == table ? list.Items(count - 2) : nullptr;
    ReadItems(node, *table);
    ReadColumnWidths(node, *table, fColCnt);
    return true;
}

void TReadCustom::WriteData(TXmlNode node, TBaseDataList &list)
{
    TXmlNode element = XmlAddChild(node, ElementName());
    WriteString(element, "name", list.TableName);
    if (GroupedKinds.Contains(fType))
        WriteString(element, "group", list.GroupName);
    WriteItems(element, list);
    WriteColumnWidths(element, list, fColCnt);
}

void TReadCustom::StreamData(TXmlOut &out, TBaseDataList &list, TXmlDocument &scratch)
{
    scratch.reset();
    const TXmlNode holder = scratch.append_child("table");
    fStreaming = true;
    WriteData(holder, list);
    fStreaming = false;
    const TXmlReplace own = [&](const TXmlNode &element, int depth) {
        return WriteOwnElement(out, element, depth, list);
    };
    for (const TXmlNode &element : holder.children())
        XmlWriteElement(out, element, 1, own);
}

bool TReadCustom::WriteOwnElement(TXmlOut &, const TXmlNode &, int, const TBaseDataList &) { return false; }

void TReadCustom::ReadColumnWidths(const TXmlNode &node, TBaseDataList &list, int count)
{
    if (!list.Columns.isEmpty())
        return;
    std::vector<qint32> widths;
    for (const TXmlNode &c : node.children()) {
        if (!XmlNameIs(c, "columnWidth"))
            continue;
        if (int(widths.size()) >= count)
            break;
        qint32 w = 0;
        if (!TryStrToInt(XmlText(c).trimmed(), w))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(XmlText(c)));
        widths.push_back(w);
    }
    for (int i = 0; i < count; ++i)
        list.AddColumn(size_t(i) < widths.size() ? widths[size_t(i)] : 80);
}

void TReadCustom::WriteColumnWidths(TXmlNode node, const TBaseDataList &list, int count)
{
    for (int i = 0; i < count; ++i)
        XmlAddText(node, "columnWidth", QString::number(i < list.Columns.size() ? list.Columns.at(i) : 80));
}

bool TReadCustom::IsEscaped(const TXmlNode &element)
{
    return !XmlAttribute(element, EscapedAttribute).isEmpty();
}

QString TReadCustom::ReadString(const char *name, const TXmlNode &node, const QString &def)
{
    const TXmlNode child = XmlFindChild(node, name);
    if (!child)
        return def;
    return IsEscaped(child) ? UnescapeStoredText(XmlText(child)) : XmlText(child);
}

void TReadCustom::WriteString(TXmlNode node, const char *name, const QString &text)
{
    if (!HoldsNonXmlChars(text)) {
        XmlAddText(node, name, text);
        return;
    }
    XmlSetAttribute(XmlAddText(node, name, EscapeStoredText(text)), EscapedAttribute, QStringLiteral("1"));
}

double TReadCustom::ReadFloat(const char *name, const TXmlNode &node, double def)
{
    const TXmlNode child = XmlFindChild(node, name);
    double value = 0;
    return child && XmlStrToFloat(XmlText(child), value) ? value : def;
}

qint32 TReadCustom::ReadInteger(const char *name, const TXmlNode &node, qint32 def)
{
    const TXmlNode child = XmlFindChild(node, name);
    if (!child)
        return def;
    const QString text = XmlText(child);
    qint32 value = 0;
    if (!TryStrToInt(text.trimmed(), value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double TReadCustom::ReadDate(const char *name, const TXmlNode &node, double def)
{
    const TXmlNode child = XmlFindChild(node, name);
    if (!child)
        return def;
    const QString text = XmlText(child);
    QDateTime value;
    if (!XmlStrToDateTime(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return DateTimeToDaySerial(value);
}

TSymbolRec TReadCustom::ReadSymbol(const char *name, const TXmlNode &node)
{
    TSymbolRec symbol;
    const TXmlNode child = XmlFindChild(node, name);
    if (child)
        symbol.SetSymbol(XmlText(child), QLatin1Char('/'));
    else
        symbol.SetToDefault();
    return symbol;
}

TFloatValue TReadCustom::ReadCell(const char *name, const TXmlNode &node)
{
    const TXmlNode child = XmlFindChild(node, name);
    return child ? CellOf(child) : EmptyFloatValue();
}

TFloatValue TReadCustom::CellOf(const TXmlNode &element)
{
    if (IsEscaped(element))
        return TextCell(UnescapeStoredText(XmlText(element)));
    TFloatValue cell = EmptyFloatValue();
    cell.USSetValue(XmlText(element));
    return cell;
}

TFloatValue TReadCustom::TextCell(const QString &text)
{
    TFloatValue cell = EmptyFloatValue();
    cell.USSetValue(text);
    if (cell.FloatKind == fkReal) {
        cell.FloatKind = fkString;
        cell.Value = std::numeric_limits<double>::infinity();
    }
    return cell;
}

bool TReadCustom::TextCellReadsBack(const QString &text)
{
    if (HoldsNonXmlChars(text))
        return false;
    TFloatValue read = EmptyFloatValue();
    read.USSetValue(text);
    return read.FloatKind == fkString;
}

void TReadCustom::WriteCell(TXmlNode node, const char *name, const TFloatValue &cell)
{
    // A text the reader would take for a number ("1,5" without its thousands
    // separator) or would lose characters of is marked as text and escaped.
    if (cell.FloatKind != fkString || cell.Text.isEmpty() || TextCellReadsBack(cell.Text)) {
        XmlAddText(node, name, CellText(cell));
        return;
    }
    XmlSetAttribute(XmlAddText(node, name, EscapeStoredText(cell.Text)), EscapedAttribute, QStringLiteral("1"));
}

QString TReadCustom::CellText(const TFloatValue &cell)
{
    QString text = cell.AsUSText();
    // A number with no decimals written as "3,599" would come back in the shortest
    // form ("3599"); the point it was typed with keeps its count of decimals at none.
    if (cell.FloatKind == fkReal && cell.Decimals == 0 && std::isfinite(cell.Value))
        text += QLatin1Char('.');
    return text;
}

// ---- Loading -----------------------------------------------------------------------


bool LoadDataFile(const QString &fileName, std::unique_ptr<TWRDataModule> &dataSet)
{
    dataSet.reset();
    QString path = fileName;
    if (!hasFolderPart(fileName)) {
        QString folder = projectFolder();
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        path = folder + fileName;
    }
    if (!IsExistingFile(path)) {
        ErrorBox(kLoadFailure, QStringLiteral("Unable to locate file \"%1\".").arg(path));
        return false;
    }

    // Hidden when the load ends, however it ends; inside a job the user waits
    // for, the job's end hides it, and a Cancel pressed meanwhile is still heard.
    const THideStatusWhenIdle hideStatus;
    auto data = std::make_unique<TWRDataModule>();
    // The file's bytes hold the document's texts (so the file is in memory once)
    // and outlive it.
    std::shared_ptr<TXmlFileDocument> parse;
    StatusMessageFmt(QStringLiteral("Reading data from \"%s\" ..."), QFileInfo(path).fileName());
    try {
        // A large file's parse hears the job's Cancel as it goes.
        parse = XmlLoadFromFileHearing(path, [] { return StatusWindowFeedback().Cancelled(); });
        if (!parse)
            throw EZaruroAbort(OperationAbortedText());
    } catch (const EXmlError &e) {
        // A damaged file is refused like a file of the wrong format, naming it.
        ErrorBox(kLoadFailure, QString::fromStdString(e.what()));
        return false;
    }
    data->Name = path;

    const TXmlNode root = XmlRoot(parse->Doc);
    if (qstrcmp(root.name(), "WelmoraData") != 0) {
        ErrorBox(kLoadFailure,
                QStringLiteral("The file \"%1\" is not in the correct format (WelmoraData).").arg(path));
        return false;
    }

    double version = 0;
    const TXmlNode versionNode = XmlFindChild(root, "version");
    if (!versionNode || !XmlStrToFloat(XmlText(versionNode), version) || version < 1) {
        if (!versionNode || !XmlStrToFloat(XmlText(versionNode), version))
            version = 0;
        ErrorBox(kLoadFailure,
                FormatLocal(QStringLiteral("The file \"%s\" is not the correct version (required:%f actual:%f)."),
                            {TFmtArg(path), TFmtArg(1.0), TFmtArg(version)}));
        return false;
    }
    StatusMessageFmt(QStringLiteral(" WR Data file version is %f ..."), version);

    // A file of many tables: each is found or added by a hash probe.
    TDataListIndex index(*data);
    // Each line costs a log entry and a repaint: a file of 100,000 curves would
    // spend most of its load on them. The line is shown again for another kind,
    // or a tenth of a second after the last, which keeps the window painted.
    int shownKind = -1;
    QElapsedTimer sinceShown;
    IJobFeedback &feedback = StatusWindowFeedback();
    for (const TXmlNode &node : root.children()) {
        if (node.type() != pugi::node_element || XmlNameIs(node, "version"))
            continue;
        if (feedback.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
        int kind = -1;
        for (int k = 0; k < WRDataCount; ++k)
            if (XmlNameIs(node, WRDataElementNames[size_t(k)])) {
                kind = k;
                break;
            }
        if (kind < 0) {
            AskUser(TMsgDlgType::mtWarning, kLoadFailure,
                    QStringLiteral("No reader found for node \"%1\"").arg(XmlName(node)), mbOK);
            continue;
        }
        if (kind != shownKind || sinceShown.hasExpired(100)) {
            StatusMessageFmt(QStringLiteral("  Adding data for \"%s\" ..."), WRDataName(TWRData(kind)));
            shownKind = kind;
            sinceShown.start();
        }
        std::unique_ptr<TReadCustom> reader = NewDataReader(TWRData(kind));
        reader->ReadData(node, *data);
    }
    dataSet = std::move(data);
    return true;
}

// ---- Saving --------------------------------------------------------------------------

namespace {

// The root element with its attributes, the version and the header: all of the
// document but the tables.
TXmlNode buildRootAndHeader(const TWRDataModule &dataSet, TXmlDocument &doc)
{
    doc.reset();
    TXmlNode root = doc.append_child("WelmoraData");
    XmlSetAttribute(root, "xmlns:xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    XmlSetAttribute(root, "xsi:noNamespaceSchemaLocation", QStringLiteral("Welmora8.xsd"));
    XmlAddText(root, "version", XmlHeaderFloat(1));

    TXmlNode header = XmlAddChild(root, "header");
    XmlAddText(header, "modified", XmlDateTimeToStr(DaySerialToDateTime(dataSet.LastModified)));
    XmlAddText(header, "easting", XmlFixed9(dataSet.Easting));
    XmlAddText(header, "northing", XmlFixed9(dataSet.Northing));
    XmlAddText(header, "elevation", XmlHeaderFloat(dataSet.Elevation));
    XmlAddText(header, "collarElevation", XmlHeaderFloat(dataSet.Collar));
    XmlAddText(header, "startDepth", XmlHeaderFloat(dataSet.TopDepth));
    XmlAddText(header, "endDepth", XmlHeaderFloat(dataSet.BaseDepth));
    TReadCustom::WriteString(header, "comments", dataSet.Comments);
    return root;
}

// fn(writer, table) for every table of the data set in order.
template <typename Fn>
void forEachTableWriter(const TWRDataModule &dataSet, Fn &&fn)
{
    for (int i = 0; i < dataSet.Count(); ++i) {
        TBaseDataList *table = dataSet.Items(i);
        std::unique_ptr<TReadCustom> writer = NewDataReader(table->TableType());
        if (writer && table->TableType() != wrBase)
            fn(*writer, *table);
    }
}

} // namespace

void BuildDataDocument(const TWRDataModule &dataSet, TXmlDocument &doc)
{
    TXmlNode root = buildRootAndHeader(dataSet, doc);
    forEachTableWriter(dataSet, [&](TReadCustom &writer, TBaseDataList &table) { writer.WriteData(root, table); });
}

QByteArray DataFileBytes(const TWRDataModule &dataSet)
{
    TXmlDocument doc;
    BuildDataDocument(dataSet, doc);
    return XmlWriteReadable(doc);
}

void WriteDataFile(const TWRDataModule &dataSet, TXmlOut &out)
{
    TXmlDocument doc;
    const TXmlNode root = buildRootAndHeader(dataSet, doc);
    out.Append(XmlReadableDeclaration, qsizetype(sizeof XmlReadableDeclaration - 1));
    XmlWriteOpen(out, root, 0);
    for (const TXmlNode &element : root.children())
        XmlWriteElement(out, element, 1);
    TXmlDocument scratch;
    forEachTableWriter(dataSet, [&](TReadCustom &writer, TBaseDataList &table) {
        if (!out.Failed())
            writer.StreamData(out, table, scratch);
    });
    XmlWriteClose(out, root, 0);
}

QString ImportedDataSource(const QString &projectFolder, const QString &value)
{
    const QString name = SafeFileName(value) + QStringLiteral(".ldat8");
    return projectFolder.isEmpty() ? name : IncludeTrailingPathDelimiter(projectFolder) + name;
}

namespace {

// The bytes of a save as its progress, against the size of the file it
// replaces or, for a new file, a guess from the rows; Cancel is asked every
// megabyte.
class TWriteProgress {
public:
    TWriteProgress(IJobFeedback &feedback, const QString &fileName, const TWRDataModule &dataSet)
        : fFeedback(feedback)
    {
        qint64 rows = 0;
        for (int i = 0; i < dataSet.Count(); ++i)
            rows += dataSet.Items(i)->Count() + 1;
        fTotal = std::max({QFileInfo(fileName).size(), rows * 24, qint64(1)});
        fFeedback.Step(QStringLiteral("Writing data to \"%1\" ...").arg(QFileInfo(fileName).fileName()));
    }
    // False once Cancel was pressed.
    bool Wrote(qint64 bytes)
    {
        fWritten += bytes;
        if (fWritten < fNextAsk)
            return true;
        fNextAsk = fWritten + kAskEvery;
        fFeedback.Progress(int(std::min(fWritten, fTotal - 1) * 1000 / fTotal), 1000);
        fCancelled = fFeedback.Cancelled();
        return !fCancelled;
    }
    bool Cancelled() const { return fCancelled; }

private:
    static constexpr qint64 kAskEvery = 1 << 20;
    IJobFeedback &fFeedback;
    qint64 fTotal = 0;
    qint64 fWritten = 0;
    qint64 fNextAsk = 0;
    bool fCancelled = false;
};

} // namespace

void SaveDataFile(const QString &fileName, const TWRDataModule *dataSet, IJobFeedback &feedback)
{
    if (!dataSet) {
        ErrorBox(QStringLiteral("No data"), QStringLiteral("The Welmora data is missing"));
        return;
    }
    // The old file is replaced only once the new one is complete; a writer that
    // throws, or a Cancel, on the way leaves it as it was, and the backup is
    // made only of a file that is replaced.
    TFileSaver saver(fileName);
    if (saver.Open()) {
        TWriteProgress progress(feedback, fileName, *dataSet);
        TXmlOut out([&](const QByteArray &bytes) { return saver.Write(bytes) && progress.Wrote(bytes.size()); });
        WriteDataFile(*dataSet, out);
        // The last bytes go with Flush, which may meet the Cancel too.
        const bool written = out.Flush();
        if (progress.Cancelled())
            throw EZaruroAbort(OperationAbortedText());
        if (written) {
            BackupFile(fileName);
            saver.Commit();
        }
    }
    const TSaveResult &saved = saver.Result();
    if (!saved.Ok && saved.FailedStep == TSaveStep::Open)
        throw EInOutError(QStringLiteral("Unable to create file \"%1\": %2").arg(fileName, saved.Reason));
    if (!saved.Ok)
        throw EInOutError(QStringLiteral("Unable to write file \"%1\": %2").arg(fileName, saved.Reason));
}

} // namespace wm
