#pragma once
// Test-only pieces for compiling: a design kind that can stand for any kind, a
// compiled column that remembers what its builder was given, builders for a
// header item and for interval columns, and data set helpers.
#include "compile/compile_builders.h"
#include "compile/data_compile.h"
#include "compile/wr_body.h"
#include "compile/wr_graphics.h"
#include "compile/wr_primitives.h"
#include "compile/wr_registry.h"
#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/interval_data.h"
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_body_lines.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_registry.h"
#include "foundation/dn_text.h"

#include <QtEndian>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace wm::test {

// A design item of whatever kind KIND says, written under its own element name.
class TCompileTestItem : public TldBase {
public:
    TCompileTestItem(TldBaseList *list, TldController *controller, TLocId section, QString element)
        : TldBase(list, controller, section), fElement(std::move(element))
    {
    }

    std::unique_ptr<TldBase> NewItem(TldBaseList *list, TldController *controller, TLocId section) const override
    {
        return std::make_unique<TCompileTestItem>(list, controller, section, fElement);
    }
    QString ElementName() const override { return fElement; }
    void Draw(TCanvas &, const TRect &) override {}

    bool SaveToXML(TXmlNode Node) override
    {
        return SaveItemElement(Node, [this](TXmlNode n) {
            XmlAddText(n, "NAME", EntName);
            XmlAddText(n, "KIND", QString::number(int(ldID)));
            XmlAddText(n, "ALLOWZERO", AllowZero ? QStringLiteral("true") : QStringLiteral("false"));
        });
    }

    bool LoadFromXML(const TXmlNode &Node) override
    {
        bool located = false;
        for (const TXmlNode &c : Node.children()) {
            if (c.type() != pugi::node_element || ReadLocationChild(c, located))
                continue;
            if (XmlNameIs(c, "NAME"))
                EntName = XmlText(c);
            else if (XmlNameIs(c, "KIND"))
                ldID = DesignType(XmlText(c).toInt());
            else if (XmlNameIs(c, "ALLOWZERO"))
                AllowZero = XmlText(c).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
        }
        return located;
    }

    // Intervals of zero thickness are plotted (as in a well construction column).
    bool AllowZero = false;
    // The rows are read in depth order.
    bool SortRows = false;

private:
    QString fElement;
};

inline void registerTestDesignKinds()
{
    for (const char *element : {"TESTCOL", "TESTHEADER"}) {
        const QString name = QString::fromLatin1(element);
        RegisterDesignKind(name, [name](TldBaseList *list, TldController *controller, TLocId section) {
            return std::make_unique<TCompileTestItem>(list, controller, section, name);
        });
    }
}

inline void unregisterTestDesignKinds()
{
    RegisterDesignKind(QStringLiteral("TESTCOL"), {});
    RegisterDesignKind(QStringLiteral("TESTHEADER"), {});
}

// Adds an item to an in-memory design (no designer).
inline TCompileTestItem &addItem(TldBaseList &design, TLocId section, DesignType kind, const QString &name,
                                 const TRect &location = MakeRect(1000, 0, 2000, 200))
{
    auto item = std::make_unique<TCompileTestItem>(&design, nullptr, section,
                                                   section == liBody ? QStringLiteral("TESTCOL")
                                                                     : QStringLiteral("TESTHEADER"));
    item->ldID = kind;
    item->EntName = name;
    item->Location = location;
    TCompileTestItem &added = *item;
    design.Add(std::move(item));
    return added;
}

// A compiled column that remembers its design item and tables.
class TTestColumn : public TWRBodyRect {
public:
    QString ClassName() const override { return QStringLiteral("TTestColumn"); }
    QString Name;
    const TBaseDataList *Table = nullptr;
    const TBaseDataList *Interbeds = nullptr;
};

// Header items become rectangles at the item's place.
inline void testHeaderBuilder(TWRCompiler &compiler, TldBase &item, const TBuilderTables &)
{
    auto object = std::make_unique<TWRRectangle>();
    object->SetBoundRect(item.Location);
    object->LocID = item.LocID;
    compiler.WRList->Add(std::move(object));
}

// Body columns keep every interval that passes the check as {top, base, value}.
inline void testIntervalBuilder(TWRCompiler &compiler, TldBase &item, const TBuilderTables &tables)
{
    const auto *testItem = dynamic_cast<const TCompileTestItem *>(&item);
    const bool allowZero = testItem && testItem->AllowZero;
    TColumnSteps steps;
    steps.Label = IntervalLabel(item.EntName, TIntervalLabel::ilIntervalData);
    steps.SortRows = testItem && testItem->SortRows;
    steps.CopyProperties = [&tables](TWRBodyRect &column, const TldBase &from) {
        auto &test = static_cast<TTestColumn &>(column);
        test.Name = from.EntName;
        test.Table = tables.Data;
        test.Interbeds = tables.Interbeds;
    };
    steps.ReadRow = [allowZero](TColumnWriter &writer, TBaseData &row) {
        const auto *line = dynamic_cast<const TLineData *>(&row);
        if (!line || !line->Top.IsReal() || !line->Base.IsReal())
            return;
        double top = line->Top.Value;
        double base = line->Base.Value;
        if (!writer.CheckInterval(top, base, allowZero))
            return;
        writer.WidenRange(top);
        writer.WidenRange(base);
        writer.WriteDouble(top);
        writer.WriteDouble(base);
        const auto *interval = dynamic_cast<const TIntervalData *>(&row);
        writer.WriteDouble(interval ? CellValue(interval->Value) : CompiledMissingValue);
    };
    BuildBodyColumn<TTestColumn>(compiler, item, tables.Data, steps);
}

// Registers the test builders for the kinds the tests use and puts back what was
// registered before when it goes.
class ScopedTestBuilders {
public:
    ScopedTestBuilders()
    {
        RegisterWRClass<TTestColumn>(QStringLiteral("TTestColumn"));
        registerCompiledClasses();
        for (DesignType kind : {ldStatText, ldHeadRect})
            replace(kind, testHeaderBuilder);
        for (DesignType kind : {ldHistogram, ldLith, ldLithDesc, ldBodyLine, ldWellCol})
            replace(kind, testIntervalBuilder);
    }
    ~ScopedTestBuilders()
    {
        for (auto &[kind, builder] : saved_)
            RegisterBuilder(DesignType(kind), builder);
        UnregisterWRClass(QStringLiteral("TTestColumn"));
    }
    ScopedTestBuilders(const ScopedTestBuilders &) = delete;
    ScopedTestBuilders &operator=(const ScopedTestBuilders &) = delete;

private:
    void replace(DesignType kind, TWRBuilder builder)
    {
        saved_[int(kind)] = FindBuilder(kind);
        RegisterBuilder(kind, std::move(builder));
    }
    std::map<int, TWRBuilder> saved_;
};

// ---- Data sets -------------------------------------------------------------------------

inline TBaseDataList &addTable(TWRDataModule &data, TWRData kind, const QString &name)
{
    return *data.Items(data.Add(NewDataList(kind, name, QString())));
}

// An interval row (top, base and, for interval tables, a value).
inline void addInterval(TBaseDataList &table, double top, double base, double value = 0.0)
{
    std::unique_ptr<TBaseData> row = NewDataRow(table.TableType());
    auto *line = dynamic_cast<TLineData *>(row.get());
    line->Top.SetValue(top, fkReal);
    line->Base.SetValue(base, fkReal);
    if (auto *interval = dynamic_cast<TIntervalData *>(row.get()))
        interval->Value.SetValue(value, fkReal);
    table.AddData(std::move(row));
}

// The {top, base, value} records of a test column.
inline std::vector<std::array<double, 3>> records(const TWRBodyRect &column)
{
    std::vector<std::array<double, 3>> out;
    const QByteArray &data = column.Data;
    for (qsizetype at = 0; at + 24 <= data.size(); at += 24)
        out.push_back({qFromLittleEndian<double>(data.constData() + at),
                       qFromLittleEndian<double>(data.constData() + at + 8),
                       qFromLittleEndian<double>(data.constData() + at + 16)});
    return out;
}

} // namespace wm::test
