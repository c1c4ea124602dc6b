// The reader-writer of each data kind.
#include "data/data_file.h"
#include "data/header_texts.h"
#include "data/interval_data.h"
#include "data/point_data.h"
#include "data/text_data.h"
#include "foundation/dn_text.h"
#include "platform/clock.h"

#include <QHash>

#include <algorithm>

namespace wm {

namespace {

void addCell(TXmlNode node, const char *name, const TFloatValue &cell)
{
    XmlAddText(node, name, cell.AsUSText());
}

void addInt(TXmlNode node, const char *name, qint64 value)
{
    XmlAddText(node, name, QString::number(value));
}

void addDate(TXmlNode node, const char *name, double serial)
{
    XmlAddText(node, name, XmlDateTimeToStr(DaySerialToDateTime(serial)));
}

template <typename Row>
std::unique_ptr<Row> newRow(TWRData kind)
{
    std::unique_ptr<TBaseData> base = NewDataRow(kind);
    auto *row = dynamic_cast<Row *>(base.get());
    if (!row)
        throw Exception(QStringLiteral("Unknown Data Type"));
    base.release();
    return std::unique_ptr<Row>(row);
}

template <typename Row>
const Row &rowAs(const TBaseData &row)
{
    const auto *r = dynamic_cast<const Row *>(&row);
    if (!r)
        throw Exception(QStringLiteral("Unknown Data Type"));
    return *r;
}

// ---- Header ---------------------------------------------------------------------

class TReadBase : public TReadCustom {
public:
    TReadBase() { fType = wrBase; }
    void ReadItem(TBaseDataList &, const TXmlNode &) override {}
    void WriteItem(TXmlNode, const TBaseData &) override {}
    bool ReadData(const TXmlNode &node, TWRDataModule &list) override
    {
        if (const TXmlNode modified = XmlFindChild(node, "modified")) {
            QDateTime when;
            list.LastModified = XmlStrToDateTime(XmlText(modified), when) ? DateTimeToDaySerial(when)
                                                                          : DateTimeToDaySerial(NowLocal());
        }
        list.Easting = ReadFloat("easting", node, 0);
        list.Northing = ReadFloat("northing", node, 0);
        list.TopDepth = ReadFloat("startDepth", node, 0);
        list.BaseDepth = ReadFloat("endDepth", node, 0);
        list.Elevation = ReadFloat("elevation", node, 0);
        list.Collar = ReadFloat("collarElevation", node, list.Elevation);
        if (const TXmlNode comments = XmlFindChild(node, "comments"))
            list.Comments = XmlText(comments);
        return true;
    }
};

// ---- Edit Text and Edit Note -------------------------------------------------------

class TReadText : public TReadCustom {
public:
    TReadText()
    {
        fType = wrText;
        fColCnt = 2;
    }
    void ReadNames(const TXmlNode &node, QString &name, QString &group) override
    {
        name.clear();
        group.clear();
        fGroup = ReadString("group", node);
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        ++Indx;
        list.AddData(std::make_unique<TEditData>(fGroup, ReadString("entity", item),
                                                 ReadString("value", item), Indx));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TEditData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        XmlAddText(item, "entity", r.FieldName);
        XmlAddText(item, "value", r.Text);
    }
    void WriteData(TXmlNode node, TBaseDataList &list) override;

    QString fGroup;
    qint32 Indx = -1;
};

// Reaches the protected in-place sort of a table.
struct TRowSorter : TBaseDataList {
    static void Sort(TBaseDataList &list,
                     const std::function<bool(const TBaseData &, const TBaseData &)> &less)
    {
        (list.*(&TRowSorter::SortRows))(less);
    }
};

void TReadText::WriteData(TXmlNode node, TBaseDataList &list)
{
    // Groups by character codes, then display order; the identifier keeps equal
    // entries in one order so that saving twice gives the same bytes.
    TRowSorter::Sort(list, [](const TBaseData &a, const TBaseData &b) {
        const auto *ea = dynamic_cast<const TEditData *>(&a);
        const auto *eb = dynamic_cast<const TEditData *>(&b);
        if (!ea || !eb)
            return ea != nullptr && eb == nullptr;
        if (const int c = QString::compare(ea->Group, eb->Group, Qt::CaseSensitive); c != 0)
            return c < 0;
        if (ea->Order != eb->Order)
            return ea->Order < eb->Order;
        return ea->xID < eb->xID;
    });
    TXmlNode element;
    QString openGroup;
    for (int i = 0; i < list.Count(); ++i) {
        const auto *row = dynamic_cast<const TEditData *>(list.GetData(i));
        if (!row)
            continue;
        if (!element || !SameTextAZ(row->Group, openGroup)) {
            if (element)
                WriteColumnWidths(element, list, fColCnt);
            element = XmlAddChild(node, ElementName());
            XmlAddText(element, "group", row->Group);
            openGroup = row->Group;
        }
        WriteItem(element, *row);
    }
    if (element)
        WriteColumnWidths(element, list, fColCnt);
}

class TReadNote : public TReadText {
public:
    TReadNote() { fType = wrNote; }
};

// ---- Tab-separated row lines -----------------------------------------------------

class TReadCData : public TReadCustom {
public:
    void ReadItems(const TXmlNode &node, TBaseDataList &list) override;
    void WriteItems(TXmlNode node, TBaseDataList &list) override
    {
        XmlAddCData(node, "rowData", RowsText(list));
    }
    void WriteItem(TXmlNode, const TBaseData &) override {}
    virtual QString RowText(const TBaseData &row) = 0;
    virtual QString RowsText(const TBaseDataList &list)
    {
        QString text;
        for (const auto &row : list.Rows())
            text += RowText(*row) + QStringLiteral("\r\n");
        return text;
    }

protected:
    TFloatValue NextCell()
    {
        TFloatValue cell = EmptyFloatValue();
        if (!tempStr.isEmpty())
            cell.USSetValue(CutField(tempStr, QLatin1Char('\t')));
        return cell;
    }

    QString tempStr;
};

bool isBlankOrTab(QChar c) { return c == u' ' || c == u'\t'; }

void TReadCData::ReadItems(const TXmlNode &node, TBaseDataList &list)
{
    const QString text = XmlChildText(node, "rowData");
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = normal.split(QLatin1Char('\n'));
    // The line count comes from text that is actually there, so it bounds the rows.
    list.SetCapacity(list.Count() + int(lines.size()));
    for (const QString &line : lines) {
        // A row may begin with an empty cell: the tab in front of the next cell
        // belongs to the row, so only blanks are stripped.
        qsizetype from = 0, to = line.size();
        while (from < to && line.at(from) == u' ')
            ++from;
        while (to > from && line.at(to - 1) == u' ')
            --to;
        const QString cut = line.mid(from, to - from);
        if (std::all_of(cut.begin(), cut.end(), isBlankOrTab))
            continue;
        tempStr = cut;
        ReadItem(list, node);
    }
}

class TReadPoint : public TReadCData {
public:
    TReadPoint()
    {
        fType = wrPoint;
        fColCnt = 2;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &) override
    {
        auto row = newRow<TPointData>(fType);
        row->Depth = NextCell();
        row->Value = NextCell();
        list.AddData(std::move(row));
    }
    QString RowText(const TBaseData &row) override
    {
        const auto &r = rowAs<TPointData>(row);
        return r.Depth.AsUSText() + QLatin1Char('\t') + r.Value.AsUSText();
    }
};

class TReadInterval : public TReadCData {
public:
    TReadInterval()
    {
        fType = wrInterval;
        fColCnt = 3;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &) override
    {
        auto row = newRow<TIntervalData>(fType);
        row->Top = NextCell();
        row->Base = NextCell();
        row->Value = NextCell();
        list.AddData(std::move(row));
    }
    QString RowText(const TBaseData &row) override
    {
        const auto &r = rowAs<TIntervalData>(row);
        return r.Top.AsUSText() + QLatin1Char('\t') + r.Base.AsUSText() + QLatin1Char('\t') +
               r.Value.AsUSText();
    }
};

class TReadOrientation : public TReadCData {
public:
    TReadOrientation()
    {
        fType = wrOrientation;
        fColCnt = 3;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &) override
    {
        auto row = newRow<TOrientationData>(fType);
        row->Depth = NextCell();
        row->Azimuth = NextCell();
        row->Dip = NextCell();
        list.AddData(std::move(row));
    }
    QString RowText(const TBaseData &row) override
    {
        const auto &r = rowAs<TOrientationData>(row);
        return r.Depth.AsUSText() + QLatin1Char('\t') + r.Azimuth.AsUSText() + QLatin1Char('\t') +
               r.Dip.AsUSText();
    }
};

// ---- Item tables ------------------------------------------------------------------

class TReadTmInterval : public TReadCustom {
public:
    TReadTmInterval()
    {
        fType = wrTmInterval;
        fColCnt = 4;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TTmIntervalData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->SampleDate = ReadDate("sampleDate", item, 0);
        row->Value = ReadCell("value", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TTmIntervalData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        addDate(item, "sampleDate", r.SampleDate);
        addCell(item, "value", r.Value);
    }
};

class TReadLithology : public TReadCustom {
public:
    TReadLithology()
    {
        fType = wrLithology;
        fColCnt = 5;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TLithologyData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->Key = ReadString("lithology", item);
        row->Contact = ReadString("contact", item);
        row->Description = ReadString("description", item);
        row->Munsell = ReadString("munsell", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TLithologyData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        XmlAddText(item, "lithology", r.Key);
        XmlAddText(item, "contact", r.Contact);
        XmlAddText(item, "description", r.Description);
        XmlAddText(item, "munsell", r.Munsell);
    }
};

class TReadWaterLevel : public TReadCustom {
public:
    TReadWaterLevel()
    {
        fType = wrWaterLevel;
        fColCnt = 4;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TWaterLevelData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->Key = ReadString("aquiferName", item);
        row->SampleDate = ReadDate("sampleDate", item, 0);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TWaterLevelData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        XmlAddText(item, "aquiferName", r.Key);
        addDate(item, "sampleDate", r.SampleDate);
    }
};

class TReadWellConstruction : public TReadCustom {
public:
    TReadWellConstruction()
    {
        fType = wrWellConstruction;
        fColCnt = 7;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TWellConstructionData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->InnerDiam = ReadCell("innerDiameter", item);
        row->OuterDiam = ReadCell("outerDiameter", item);
        row->Key = ReadString("material", item);
        row->Offset = ReadCell("offset", item);
        row->Description = ReadString("description", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TWellConstructionData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        addCell(item, "innerDiameter", r.InnerDiam);
        addCell(item, "outerDiameter", r.OuterDiam);
        XmlAddText(item, "material", r.Key);
        addCell(item, "offset", r.Offset);
        XmlAddText(item, "description", r.Description);
    }
};

// Top, Base and one text field named fTextName.
class TReadIntervalText : public TReadCustom {
public:
    TReadIntervalText()
    {
        fType = wrIntervalText;
        fColCnt = 3;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        std::unique_ptr<TBaseData> base = NewDataRow(fType);
        auto *row = dynamic_cast<TLineData *>(base.get());
        if (!row)
            throw Exception(QStringLiteral("Unknown Data Type"));
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        ReadText(item, *row);
        list.AddData(std::move(base));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TLineData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        XmlAddText(item, fTextName, GetText(r));
    }
    virtual void ReadText(const TXmlNode &item, TLineData &row)
    {
        if (auto *r = dynamic_cast<TIntervalTextData *>(&row))
            r->Text = ReadString(fTextName, item);
    }
    virtual QString GetText(const TLineData &row)
    {
        const auto *r = dynamic_cast<const TIntervalTextData *>(&row);
        return r ? r->Text : QString();
    }

    const char *fTextName = "value";
};

class TReadVertText : public TReadIntervalText {
public:
    TReadVertText() { fType = wrVerticalText; }
};

class TReadFill : public TReadIntervalText {
public:
    TReadFill()
    {
        fType = wrFill;
        fTextName = "fill";
    }
    void ReadText(const TXmlNode &item, TLineData &row) override
    {
        if (auto *r = dynamic_cast<TFillData *>(&row))
            r->Key = ReadString(fTextName, item);
    }
    QString GetText(const TLineData &row) override
    {
        const auto *r = dynamic_cast<const TFillData *>(&row);
        return r ? r->Key : QString();
    }
};

class TReadInterbed : public TReadIntervalText {
public:
    TReadInterbed()
    {
        fType = wrInterbed;
        fTextName = "lithology";
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TInterbedData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->Key = ReadString("lithology", item);
        row->Munsell = ReadString("munsell", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TInterbedData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        XmlAddText(item, "lithology", r.Key);
        XmlAddText(item, "munsell", r.Munsell);
    }
};

class TReadSymbol : public TReadCustom {
public:
    TReadSymbol()
    {
        fType = wrSymbol;
        fColCnt = 4;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TSymbolData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->Symbol = ReadSymbol("symbol", item);
        row->Size = ReadCell("size", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TSymbolData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        XmlAddText(item, "symbol", r.Symbol.AsString(QLatin1Char('/')));
        addCell(item, "size", r.Size);
    }
};

class TReadPtSymbol : public TReadCustom {
public:
    TReadPtSymbol()
    {
        fType = wrPtSymbol;
        fColCnt = 3;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TPtSymbolData>(fType);
        row->Depth = ReadCell("depth", item);
        row->Symbol = ReadSymbol("symbol", item);
        row->Text = ReadString("description", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TPtSymbolData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "depth", r.Depth);
        XmlAddText(item, "symbol", r.Symbol.AsString(QLatin1Char('/')));
        XmlAddText(item, "description", r.Text);
    }
};

class TReadPercentage : public TReadCustom {
public:
    TReadPercentage() { fType = wrPercentage; }
    void ReadItem(TBaseDataList &, const TXmlNode &) override {}
    void ReadItems(const TXmlNode &node, TBaseDataList &list) override;
    void WriteItem(TXmlNode, const TBaseData &) override {}
    void WriteItems(TXmlNode node, TBaseDataList &list) override;
};

void TReadPercentage::ReadItems(const TXmlNode &node, TBaseDataList &list)
{
    auto *table = dynamic_cast<TPercentDataList *>(&list);
    if (!table)
        return;
    // A second element of the same table brings its own columns: each of its
    // cells goes under the column of that name, names not yet present are added,
    // and every row keeps one cell per column.
    const QStringList before = table->Fields;
    std::vector<int> target;
    for (const TXmlNode &c : node.children()) {
        if (!XmlNameIs(c, "colName"))
            continue;
        const QString name = XmlText(c);
        int at = -1;
        for (int i = 0; i < before.size(); ++i)
            if (SameTextAZ(before.at(i), name)) {
                at = i;
                break;
            }
        if (at < 0 || std::find(target.begin(), target.end(), at) != target.end())
            at = table->AddCol(name);
        target.push_back(at);
    }
    fColCnt = int(target.size());
    const int width = int(table->Fields.size());
    for (const TXmlNode &item : node.children()) {
        if (!XmlNameIs(item, "item"))
            continue;
        auto row = std::make_unique<TPercentData>();
        row->ResetValues();
        row->Values.Values.assign(size_t(width), EmptyFloatValue());
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        size_t i = 0;
        for (const TXmlNode &v : item.children()) {
            if (!XmlNameIs(v, "values"))
                continue;
            if (i >= target.size())
                break;
            row->Values.Values[size_t(target[i])].USSetValue(XmlText(v));
            ++i;
        }
        table->AddData(std::move(row));
    }
}

void TReadPercentage::WriteItems(TXmlNode node, TBaseDataList &list)
{
    auto *table = dynamic_cast<TPercentDataList *>(&list);
    if (!table)
        return;
    const int n = int(table->Fields.size());
    fColCnt = n - 1;
    for (const QString &name : table->Fields)
        XmlAddText(node, "colName", name);
    for (const auto &base : table->Rows()) {
        const auto &r = rowAs<TPercentData>(*base);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        for (int i = 0; i < n; ++i)
            addCell(item, "values",
                    size_t(i) < r.Values.Values.size() ? r.Values.Values[size_t(i)] : EmptyFloatValue());
    }
}

class TReadScales : public TReadCustom {
public:
    TReadScales()
    {
        fType = wrScales;
        fColCnt = 4;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TScaleData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->MinValue = ReadCell("minimumValue", item);
        row->MaxValue = ReadCell("maximumValue", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TScaleData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        addCell(item, "minimumValue", r.MinValue);
        addCell(item, "maximumValue", r.MaxValue);
    }
};

class TReadTadpole : public TReadCustom {
public:
    TReadTadpole()
    {
        fType = wrTadpole;
        fColCnt = 5;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TTadpoleData>(fType);
        row->Depth = ReadCell("depth", item);
        row->Azimuth = ReadCell("azimuth", item);
        row->Dip = ReadCell("dip", item);
        row->Color = ReadInteger("color", item, 0);
        row->Value = ReadCell("value", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TTadpoleData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "depth", r.Depth);
        addCell(item, "azimuth", r.Azimuth);
        addCell(item, "dip", r.Dip);
        addInt(item, "color", r.Color);
        addCell(item, "value", r.Value);
    }
};

class TReadFracture : public TReadTadpole {
public:
    TReadFracture()
    {
        fType = wrFracture;
        fColCnt = 6;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TFractureData>(fType);
        row->Depth = ReadCell("depth", item);
        row->Azimuth = ReadCell("azimuth", item);
        row->Dip = ReadCell("dip", item);
        row->Color = ReadInteger("color", item, 0);
        row->Aperture() = ReadCell("aperture", item);
        row->Radius = ReadCell("radius", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TFractureData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "depth", r.Depth);
        addCell(item, "azimuth", r.Azimuth);
        addCell(item, "dip", r.Dip);
        addInt(item, "color", r.Color);
        addCell(item, "aperture", r.Aperture());
        addCell(item, "radius", r.Radius);
    }
};

class TReadHorzLine : public TReadCustom {
public:
    TReadHorzLine()
    {
        fType = wrHorzLine;
        fColCnt = 3;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<THorizLineData>(fType);
        row->Left() = ReadCell("left", item);
        row->Right() = ReadCell("right", item);
        row->Line = ReadString("line", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<THorizLineData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "left", r.Left());
        addCell(item, "right", r.Right());
        XmlAddText(item, "line", r.Line);
    }
};

class TReadBitmap : public TReadCustom {
public:
    TReadBitmap()
    {
        fType = wrBitmap;
        fColCnt = 5;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TBitmapData>(fType);
        row->Top = ReadCell("top", item);
        row->Base = ReadCell("base", item);
        row->HeaderPixels = ReadInteger("headerBase", item, 0);
        row->FooterPixels = ReadInteger("footerTop", item, 0);
        row->Filename = ReduceToProjectFolder(ReadString("filename", item));
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TBitmapData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "top", r.Top);
        addCell(item, "base", r.Base);
        addInt(item, "headerBase", r.HeaderPixels);
        addInt(item, "footerTop", r.FooterPixels);
        XmlAddText(item, "filename", ReduceToProjectFolder(r.Filename));
    }
};

class TReadPointText : public TReadCustom {
public:
    TReadPointText()
    {
        fType = wrPointText;
        fColCnt = 2;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TPointTextData>(fType);
        row->Depth = ReadCell("depth", item);
        row->Text = ReadString("value", item);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TPointTextData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "depth", r.Depth);
        XmlAddText(item, "value", r.Text);
    }
};

class TReadColorTable : public TReadCustom {
public:
    TReadColorTable()
    {
        fType = wrColorTable;
        fColCnt = 3;
    }
    void ReadItem(TBaseDataList &list, const TXmlNode &item) override
    {
        auto row = newRow<TColorData>(fType);
        row->MinValue() = ReadCell("minimumValue", item);
        row->MaxValue() = ReadCell("maximumValue", item);
        row->Color = ReadInteger("color", item, 0);
        list.AddData(std::move(row));
    }
    void WriteItem(TXmlNode node, const TBaseData &row) override
    {
        const auto &r = rowAs<TColorData>(row);
        TXmlNode item = XmlAddChild(node, "item");
        addCell(item, "minimumValue", r.MinValue());
        addCell(item, "maximumValue", r.MaxValue());
        addInt(item, "color", r.Color);
    }
};

} // namespace

std::unique_ptr<TReadCustom> NewDataReader(TWRData kind)
{
    switch (kind) {
    case wrBase: return std::make_unique<TReadBase>();
    case wrNote: return std::make_unique<TReadNote>();
    case wrText: return std::make_unique<TReadText>();
    case wrPoint: return std::make_unique<TReadPoint>();
    case wrInterval: return std::make_unique<TReadInterval>();
    case wrTmInterval: return std::make_unique<TReadTmInterval>();
    case wrLithology: return std::make_unique<TReadLithology>();
    case wrWaterLevel: return std::make_unique<TReadWaterLevel>();
    case wrWellConstruction: return std::make_unique<TReadWellConstruction>();
    case wrIntervalText: return std::make_unique<TReadIntervalText>();
    case wrSymbol: return std::make_unique<TReadSymbol>();
    case wrPtSymbol: return std::make_unique<TReadPtSymbol>();
    case wrPercentage: return std::make_unique<TReadPercentage>();
    case wrOrientation: return std::make_unique<TReadOrientation>();
    case wrScales: return std::make_unique<TReadScales>();
    case wrTadpole: return std::make_unique<TReadTadpole>();
    case wrFracture: return std::make_unique<TReadFracture>();
    case wrFill: return std::make_unique<TReadFill>();
    case wrHorzLine: return std::make_unique<TReadHorzLine>();
    case wrBitmap: return std::make_unique<TReadBitmap>();
    case wrPointText: return std::make_unique<TReadPointText>();
    case wrInterbed: return std::make_unique<TReadInterbed>();
    case wrVerticalText: return std::make_unique<TReadVertText>();
    case wrColorTable: return std::make_unique<TReadColorTable>();
    }
    return nullptr;
}

} // namespace wm
