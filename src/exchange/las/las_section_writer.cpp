#include "exchange/las/las_section_writer.h"

#include "data/curve_bundle.h"
#include "data/data_fields.h"
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "data/header_texts.h"
#include "data/packed_points.h"
#include "data/point_data.h"
#include "exchange/las/las_curve_units.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/job_feedback.h"
#include "foundation/logger_inf.h"
#include "foundation/zaruro.h"
#include "platform/format_settings.h"
#include "resources/key_list.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace wm {

namespace {

// Rows between two progress reports; Cancel is looked at with each report.
constexpr int kRowsPerReport = 4096;

// A text of the file's header the data set keeps, as a copy of its own: the
// reader's texts lie side by side, a curve's line in a few of them, and a name
// that shared one of them would keep the memory of its neighbours once the
// import has freed them (on a file of 100,000 curves, 40 MB beside a data set
// of 60).
QString ownCopy(const QString &text) { return QString(text.constData(), text.size()); }

// The value of a float-family item after the null test and rounding; false when
// the null test drops it. Other items give their text as it is.
bool valueText(const TLASDataItem &item, const TLASReader &reader, QString &text)
{
    if (!item.IsFloat()) {
        text = item.AsString();
        return true;
    }
    double value = item.AsFloat();
    if (!reader.CheckForNull(value))
        return false;
    item.SetValue(value);
    text = item.AsString();
    return true;
}

// Whether a column's record text is its number in the shortest form (not a date,
// which writes a date text).
bool packableItem(const TLASDataItem &item) { return item.IsFloat() && item.ItemType() != lasDate; }

// True when a key column named so fills the depth of a point row.
bool isDepthTitle(const QString &name)
{
    const TDataFields &fields = KindFields(wrPoint);
    const TDataField *field = fields.Find(name);
    return field && field == fields.Find(u"Depth");
}

// The number a record holding the shortest text of x gives through the saver;
// false where the record would give no plain number (infinities and NaN make text
// cells; a subnormal number is left to the text, which decides it).
bool recordNumber(double x, const TSaveCustom &saver, double &number)
{
    if (!std::isfinite(x) || (x != 0 && std::fabs(x) < std::numeric_limits<double>::min()))
        return false;
    number = saver.Rounded(x);
    return true;
}

} // namespace

bool IsLASCurveKind(TWRData kind)
{
    return kind == wrPoint || kind == wrPointText || IsLASIntervalKind(kind);
}

bool IsLASIntervalKind(TWRData kind)
{
    return kind == wrInterval || kind == wrTmInterval || kind == wrIntervalText || kind == wrVerticalText;
}

bool HasTopAndBase(TWRData kind)
{
    switch (kind) {
    case wrLithology:
    case wrWaterLevel:
    case wrWellConstruction:
    case wrSymbol:
    case wrPercentage:
    case wrScales:
    case wrFill:
    case wrHorzLine:
    case wrBitmap:
    case wrInterbed:
    case wrColorTable:
        return true;
    default:
        return IsLASIntervalKind(kind);
    }
}

TLASSection *LASColumnDefinition(const TLASReader &reader, const TLASSection *data)
{
    TLASSection *definition = nullptr;
    if (!data)
        return nullptr;
    if (data->Assoc && !data->Assoc->Name.isEmpty())
        reader.FindSection(data->Assoc->Name, data->Assoc->Index, lasColumnDef, definition);
    else
        reader.FindSection(data->Title, data->Index, lasColumnDef, definition);
    return definition;
}

void SetLASBoreholeDepths(TWRDataModule &data, const TLASReader &reader)
{
    const double factor = reader.ConvertDepths ? reader.DepthConversion : 1.0;
    data.TopDepth = std::min(reader.StartVal, reader.StopVal) * factor;
    data.BaseDepth = std::max(reader.StartVal, reader.StopVal) * factor;
}

TLASWriter::TLASWriter(TLASReader &reader, TWRDataModule &theList)
    : TLASWriter(reader, theList, StatusWindowFeedback())
{
}

TLASWriter::TLASWriter(TLASReader &reader, TWRDataModule &theList, IJobFeedback &feedback)
    : fReader(reader), fList(theList), fFirstNew(theList.Count()), fIndex(theList), fFeedback(feedback)
{
    if (DNA) {
        const QString keyFile = DNA->GetWrKeyWords();
        try {
            // A file that cannot be read leaves the list empty and without a file
            // name, so nothing is ever written over it.
            fKeys.List().LoadKeysFromFile(keyFile);
        } catch (const Exception &e) {
            LogMessage(e.Message());
        }
    }
}

TLASWriter::~TLASWriter() = default;

void TLASWriter::Finish()
{
    // Only the tables this import made: a table the data set held before may be
    // held by a change that gives it back.
    for (int i = fFirstNew; i < fList.Count(); ++i)
        fList.Bundle(i);
    fList.TrimPacked();
}

// ---- Header variables -------------------------------------------------------------

void TLASWriter::ImportDataParams(const QString &title, TLasColList &params, bool checkExisting)
{
    const bool held = fIndex.Find(QString(), wrText) != nullptr;
    auto *list = dynamic_cast<TEditList *>(fIndex.AddNewList(QString(), QString(), wrText));
    if (!list)
        return;
    qint32 order = list->Count();
    for (TLasCol &entry : params) {
        if (!entry.Include || !entry.LVar)
            continue;
        TLASVar &var = *entry.LVar;
        QString name = entry.FieldName.trimmed().isEmpty() ? var.Name() : entry.FieldName;
        // The value as the file gives it: a LAS 2.0 value with blanks is cut at them
        // like a 3.0 array at its delimiter, and both are whole again here.
        const QString text = var.Values(fReader.Delimiter());
        if (checkExisting) {
            // The unit rows of the curves are no header texts of the borehole: a
            // well item named like a curve updates no unit, it takes a row of its
            // own (which the next update finds).
            if (list->SetHeaderText(name, text)) {
                ++order;
                continue;
            }
        } else if (list->FindVar(name)) {
            for (int n = 1;; ++n) {
                const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
                if (!list->FindVar(candidate)) {
                    name = candidate;
                    break;
                }
            }
            var.SetName(name);
            entry.FieldName = name;
        }
        list->AppendText(title, name, text, order);
        ++order;
    }
    if (list->Count() == 0 && !held) {
        fList.Extract(list);
        fIndex.Rebuild();
    }
}

// ---- Data sections -------------------------------------------------------------------

void TLASWriter::ImportDataSection(TWRData kind, const TLasColList &dataCols)
{
    fFeedback.Step(QStringLiteral("Saving ") + fReader.BlockTitle() + QStringLiteral(" data..."));
    try {
        const TSaveClass make = size_t(kind) < SaveClasses.size() ? SaveClasses[size_t(kind)] : nullptr;
        if (!make)
            throw Exception(QStringLiteral("Unknown Data Type"));
        std::unique_ptr<TSaveCustom> saver = make();
        if (IsLASCurveKind(kind))
            ImportCurves(*saver, kind, dataCols);
        else
            ImportRecords(*saver, kind, dataCols);
    } catch (const std::bad_alloc &) {
        throw Exception(QStringLiteral("Error saving ") + fReader.BlockTitle() + QStringLiteral("\r\n")
                        + QStringLiteral("There is not enough memory to import \"%1\".")
                              .arg(ExtractFileName(fReader.Filename)));
    } catch (const std::exception &e) {
        throw Exception(QStringLiteral("Error saving ") + fReader.BlockTitle() + QStringLiteral("\r\n")
                        + ExceptionMessage(e));
    }
}

void TLASWriter::ImportOrientation(TLASSection *section, const QString &azimuth, const QString &inclination,
                                   int decimate)
{
    if (!section)
        return;
    TLASSection *definition = LASColumnDefinition(fReader, section);
    if (!definition || definition->Count() == 0)
        return;

    TLasColList cols(size_t(definition->Count()));
    for (int i = 0; i < definition->Count(); ++i) {
        TLasCol &col = cols[size_t(i)];
        col.LVar = definition->Items(i);
        const QString name = col.LVar->VarName();
        if (i == 0) {
            col.Include = true;
            col.FieldName = QStringLiteral("Depth");
        } else if (name == azimuth) {
            col.Include = true;
            col.FieldName = QStringLiteral("Azimuth");
        } else if (name == inclination) {
            col.Include = true;
            col.FieldName = QStringLiteral("Dip");
        }
    }

    // The import owns "Log Orientation": whatever "If a curve exists" says, a new
    // import replaces its rows, and no other orientation table is touched.
    const QString table = QString::fromLatin1(LASOrientationTable);
    if (const int existing = fIndex.FindIndex(table, wrOrientation); existing >= 0 && !fWritten.contains(existing)) {
        EmptyTable(*fList.Items(existing));
        fWritten.insert(existing);
    }
    const int savedDecimation = fReader.DecimateInterval;
    fReader.DecimateInterval = std::max(decimate, 1);
    fReader.PrepToExtractData(section, cols, false);
    fReader.SectionTitle = table;
    ImportDataSection(wrOrientation, cols);
    fReader.DecimateInterval = savedDecimation;
    fReader.SectionTitle = section->Title;
}

int TLASWriter::SectionRows()
{
    // LineCount believes STRT, STOP and STEP, which a damaged header can blow up.
    return std::clamp(fReader.LineCount(), 0, fReader.FileLineCount());
}

bool TLASWriter::KeepGoing(int row, int total)
{
    if (row % kRowsPerReport != 0)
        return true;
    fFeedback.Progress(row, total);
    if (fFeedback.Cancelled())
        fCancelled = true;
    return !fCancelled;
}

void TLASWriter::EmptyTable(TBaseDataList &table)
{
    if (Change)
        Change->ClearRows(table);
    else
        table.ClearRows();
}

void TLASWriter::AddedRow(TBaseDataList &table) const
{
    if (fReader.ConvertDepths && table.Count() > 0)
        table.Rows().back()->ConvertDepth(fReader.DepthConversion);
}

int TLASWriter::TargetSlot(const QString &name, const QString &group, TWRData kind, int openBundle)
{
    QString target = name;
    if (const int existing = fIndex.FindIndex(name, kind); existing >= 0) {
        if (fWritten.contains(existing))
            return existing;
        switch (fReader.ReplaceOpt) {
        case lroReplace:
            // A short curve held side by side is replaced by one of the section's
            // open bundle in its place, not made a table of its own to be emptied.
            if (!fList.ReplaceWithOpenCurve(existing, openBundle))
                EmptyTable(*fList.Items(existing));
            fWritten.insert(existing);
            return existing;
        case lroRename: {
            const QString base = name + fReader.CurveSuffix;
            target = base;
            for (int n = 1; fIndex.FindIndex(target, kind) >= 0; ++n)
                target = QStringLiteral("%1 (%2)").arg(base).arg(n);
            break;
        }
        default:
            fWritten.insert(existing);
            return existing;
        }
    }
    int slot = -1;
    if (openBundle >= 0) {
        slot = fList.AddOpenCurve(openBundle, target);
    } else {
        fIndex.AddNewList(ownCopy(target), group, kind);
        slot = fList.Count() - 1;
    }
    fWritten.insert(slot);
    return slot;
}

int TLASWriter::CurveSlot(const QString &name, TWRData kind, TSlotMarks &taken, int openBundle)
{
    const QString group = WRDataName(kind);
    int slot = TargetSlot(name, group, kind, openBundle);
    // Files log a repeat pass under the main pass's mnemonic: sharing one table
    // would interleave two curves' readings at the same depths.
    if (taken.contains(slot)) {
        QString target;
        for (int n = 1;; ++n) {
            target = QStringLiteral("%1 (%2)").arg(name).arg(n);
            if (!taken.contains(fIndex.FindIndex(target, kind)))
                break;
        }
        slot = TargetSlot(target, group, kind, openBundle);
        if (Logger)
            Logger->Add(QStringLiteral("\"") + ExtractFileName(fReader.Filename) + QStringLiteral("\", section ")
                        + fReader.BlockTitle() + QStringLiteral(": a second curve named ") + name
                        + QStringLiteral(" goes to the table ") + fList.NameAt(slot));
    }
    taken.insert(slot);
    return slot;
}

void TLASWriter::ImportCurves(TSaveCustom &saver, TWRData kind, const TLasColList &dataCols)
{
    saver.DecimalPlcs = fReader.DecimalPlcs;
    const size_t keys = IsLASIntervalKind(kind) ? 2 : 1;
    const size_t columns = std::min(dataCols.size(), fReader.DataLine.size());
    const int start = fReader.FileCntr();
    const int total = SectionRows();
    // Every row takes a line at least. Room reserved and never filled is never
    // touched either, so it costs address space, not memory, until it is trimmed.
    const int room = std::max(fReader.FileLineCount() - start, 0);

    // Point curves of float items under the kind's own key title are packed: the
    // record of a row would only give back the numbers the items hold.
    std::shared_ptr<std::vector<double>> depths;
    if (PackCurves && kind == wrPoint && keys == 1 && columns > 0 && packableItem(fReader.DataLine[0])
        && isDepthTitle(dataCols[0].FieldName)) {
        depths = std::make_shared<std::vector<double>>();
        depths->reserve(size_t(room));
    }

    // The values of the packed curves side by side in one block of memory.
    std::shared_ptr<TPackedRoom> valueRoom;
    if (depths) {
        int parts = 0;
        for (size_t i = keys; i < columns; ++i)
            parts += dataCols[i].Include && packableItem(fReader.DataLine[i]) ? 1 : 0;
        if (parts > 0)
            valueRoom = std::make_shared<TPackedRoom>(parts, room);
    }
    int part = 0;
    std::vector<TCurveTable> curves;
    curves.reserve(size_t(std::count_if(dataCols.begin() + qsizetype(std::min(keys, columns)),
                                        dataCols.begin() + qsizetype(columns),
                                        [](const TLasCol &col) { return col.Include; })));
    // A section of short curves (a few readings each, and often very many of
    // them) puts its new curves straight into a bundle of their own: a table
    // object each, even for the length of the section, would cost the data set
    // many times their readings.
    int openBundle = -1;
    if (depths && BundleShortCurves && room <= TCurveBundle::MaxRows) {
        const std::unique_ptr<TBaseDataList> shape = NewDataList(kind, QString(), WRDataName(kind));
        if (shape && shape->ColCount == 0)
            openBundle = fList.OpenBundle(shape->GroupName, shape->Columns, depths, room, int(curves.capacity()));
    }
    const auto close = qScopeGuard([&] {
        if (openBundle >= 0)
            fList.CloseBundle(openBundle);
    });
    TSlotMarks taken;
    taken.reserve(size_t(fList.Count()) + curves.capacity());
    fWritten.reserve(size_t(fList.Count()) + curves.capacity());
    for (size_t i = keys; i < columns; ++i) {
        if (!dataCols[i].Include)
            continue;
        const bool packable = depths && packableItem(fReader.DataLine[i]);
        TCurveTable curve{nullptr, nullptr, quint32(i)};
        curve.Slot = CurveSlot(dataCols[i].FieldName, kind, taken, packable ? openBundle : -1);
        if (!fList.IsBundled(curve.Slot)) {
            curve.Table = fList.Items(curve.Slot);
            if (packable) {
                auto *points = dynamic_cast<TPointDataList *>(curve.Table);
                if (points && points->BeginPacked(depths, valueRoom, part++))
                    curve.Packed = points;
            }
            curve.Table->SetCapacity(curve.Table->Count() + room);
        }
        curves.push_back(curve);
    }
    if (curves.empty())
        return;
    KeepUnits(dataCols, curves);
    const auto trim = qScopeGuard([&] {
        for (const TCurveTable &curve : curves) {
            if (auto *points = dynamic_cast<TPointDataList *>(curve.Table))
                points->TrimPacked();
        }
        if (depths && depths->capacity() - depths->size() > depths->size() / 8)
            depths->shrink_to_fit();
    });
    // A curve in the open bundle that meets a reading the bundle cannot take
    // goes on as a table of its own, with the rows it took there.
    const auto ownTable = [&](TCurveTable &curve) {
        if (curve.Table)
            return;
        curve.Table = fList.Items(curve.Slot);
        curve.Table->SetCapacity(curve.Table->Count() + room);
    };
    // A row that cannot be packed sends the curve on through records; its next row
    // makes row objects of what was packed before.
    const auto unpackAll = [&] {
        for (TCurveTable &curve : curves) {
            ownTable(curve);
            curve.Packed = nullptr;
        }
        depths.reset();
    };

    // One pass fills every curve: each table gets the rows, in the order, that a
    // pass of its own would give it.
    QStringList record;
    QString value;
    int row = 0;
    while (KeepGoing(row, total) && fReader.NextLine()) {
        ++row;
        double depth = 0;
        const bool numeric = fReader.DataLine[0]->NumericValue(depth);
        if (numeric ? !fReader.CheckFilter(depth) : (fReader.FilterDepths || !fReader.CheckDecimation()))
            continue;
        qint32 position = -1;
        if (depths) {
            double packedDepth = 0;
            if (recordNumber(fReader.DataLine[0]->AsFloat(), saver, packedDepth)) {
                depths->push_back(fReader.ConvertDepths ? packedDepth * fReader.DepthConversion : packedDepth);
                position = qint32(depths->size() - 1);
            } else {
                unpackAll();
            }
        }
        record.clear();
        for (TCurveTable &curve : curves) {
            const TLASDataItem item = fReader.DataLine[curve.Column];
            // A null left out keeps its row, without a value: the curve breaks
            // there on every road (its page, the data file, the compiler, the
            // export), as it would at a data file's row with an empty value.
            if (curve.Packed || !curve.Table) {
                double number = item.AsFloat();
                const bool null = !fReader.CheckForNull(number);
                double packed = std::numeric_limits<double>::quiet_NaN();
                if (null)
                    ++curve.Dropped;
                else
                    item.SetValue(number);
                if ((null || recordNumber(item.AsFloat(), saver, packed))
                    && (curve.Packed ? curve.Packed->AppendPacked(position, packed)
                                     : fList.AppendToOpenCurve(curve.Slot, position, packed)))
                    continue;
                ownTable(curve);
                curve.Packed = nullptr;
                value = null ? QString() : item.AsString();
            } else if (!valueText(item, fReader, value)) {
                ++curve.Dropped;
                value.clear();
            }
            if (record.isEmpty()) {
                for (size_t k = 0; k < keys; ++k)
                    record << dataCols[k].FieldName + QLatin1Char('=') + fReader.DataLine[k]->AsString();
            }
            record << QStringLiteral("Value=") + value;
            saver.WriteData(record, *curve.Table, USFormatSettings);
            AddedRow(*curve.Table);
            record.removeLast();
        }
    }
    fReader.SetFileCntr(start);
    fFeedback.Progress(total, total);
    QStringList dropped;
    for (const TCurveTable &curve : curves) {
        if (curve.Dropped == 0)
            continue;
        const QString name = fList.NameAt(curve.Slot);
        fDropped.push_back({name, curve.Dropped});
        dropped << name + QLatin1Char(' ') + QString::number(curve.Dropped);
    }
    if (!dropped.isEmpty() && Logger)
        Logger->Add(QStringLiteral("\"") + ExtractFileName(fReader.Filename) + QStringLiteral("\", section ")
                   + fReader.BlockTitle() + QStringLiteral(": null readings left out (a row without a value at their depth): ")
                   + dropped.join(QStringLiteral(", ")));
}

void TLASWriter::KeepUnits(const TLasColList &dataCols, const std::vector<TCurveTable> &curves)
{
    // The units of a section repeat (every resistivity in OHMM): each distinct
    // unit is one text that all its rows share, up to a few hundred of them.
    constexpr qsizetype kSharedUnits = 256;
    QSet<QString> shared;
    const auto unitOf = [&dataCols, &shared](size_t column) {
        const TLASVar *var = column < dataCols.size() ? dataCols[column].LVar : nullptr;
        if (!var)
            return QString();
        const QString unit = var->Units().trimmed();
        if (const auto known = shared.constFind(unit); known != shared.cend())
            return *known;
        // A copy of its own, which the reader's texts never hold on to.
        const QString own = ownCopy(unit);
        if (shared.size() < kSharedUnits)
            shared.insert(own);
        return own;
    };
    // Depths converted by one of the two known factors change their unit with them;
    // after a factor of the user's own the unit is no longer known.
    QString depthUnit = unitOf(0);
    if (fReader.ConvertDepths) {
        if (std::fabs(fReader.DepthConversion - kLASFeetToMeters) < 1e-9)
            depthUnit = QStringLiteral("M");
        else if (std::fabs(fReader.DepthConversion - kLASMetersToFeet) < 1e-9)
            depthUnit = QStringLiteral("FT");
        else
            depthUnit.clear();
    }
    // The list is made with the first unit that is not blank, and only then.
    std::optional<TCurveUnitRows> rows;
    const auto store = [&](const QString &name, const QString &unit) {
        if (unit.trimmed().isEmpty())
            return;
        if (!rows) {
            auto *list = dynamic_cast<TEditList *>(fIndex.AddNewList(QString(), QString(), wrText));
            if (!list)
                return;
            rows.emplace(*list);
            rows->Reserve(qsizetype(curves.size()) + 1);
        }
        rows->Store(name, unit);
    };
    store(QLatin1String(LASDepthUnitName), depthUnit);
    for (const TCurveTable &curve : curves)
        store(fList.NameAt(curve.Slot), unitOf(curve.Column));
}

void TLASWriter::ImportRecords(TSaveCustom &saver, TWRData kind, const TLasColList &dataCols)
{
    // A column read into a text field keeps its words (lithology codes given as
    // names), which a number column would read as missing.
    const TDataFields &fields = KindFields(kind);
    const TDataField *keyword = nullptr;
    for (size_t c = 0; c < dataCols.size() && c < fReader.DataLine.size(); ++c) {
        const TDataField *field = dataCols[c].Include ? fields.Find(dataCols[c].FieldName) : nullptr;
        if (!field || !std::holds_alternative<TTextRef>(field->Ref))
            continue;
        fReader.DataLine.KeepWords(c);
        if (field->ColType == ctKeyword && !keyword)
            keyword = field;
    }
    const int total = SectionRows();
    TBaseDataList *table = nullptr;
    QStringList record;
    int row = 0;
    int noKeyword = 0;
    while (KeepGoing(row, total) && fReader.NextLine()) {
        ++row;
        const bool fresh = table == nullptr;
        if (!BuildRecord(record, table, kind, dataCols))
            continue;
        if (fresh && table)
            table->SetCapacity(table->Count() + total);
        const int before = table->Count();
        saver.WriteData(record, *table, USFormatSettings);
        if (keyword && table->Count() > before
            && ValueIn(std::get<TTextRef>(keyword->Ref), *table->Rows().back()).trimmed().isEmpty())
            ++noKeyword;
        AddedRow(*table);
    }
    fFeedback.Progress(total, total);
    // No keyword is made without a name: the rows keep no code, and are said.
    if (noKeyword > 0)
        fReader.WarnOfData(QStringLiteral(", section %1: %2 row(s) give no %3, imported without one")
                               .arg(fReader.SectionTitle)
                               .arg(noKeyword)
                               .arg(QLatin1String(keyword->Title)));
}

bool TLASWriter::BuildRecord(QStringList &record, TBaseDataList *&table, TWRData kind, const TLasColList &dataCols)
{
    record.clear();
    if (!table)
        table = TargetTable(fReader.SectionTitle, QString(), kind);
    if (kind == wrOrientation && !fReader.CheckDecimation())
        return false;
    QString value;
    for (const TLASDataItem item : fReader.DataLine) {
        const size_t column = size_t(item.Indx);
        if (column >= dataCols.size() || !dataCols[column].Include)
            continue;
        if (!valueText(item, fReader, value))
            value.clear();
        record << dataCols[column].FieldName + QLatin1Char('=') + value;
    }
    return true;
}

} // namespace wm
