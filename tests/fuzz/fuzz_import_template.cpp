// The import template: every value, table and field read as the AGS import and the
// field-map pages read them, then the document written out again.
#include "fuzz_support.h"

#include "exchange/ags/import_template.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    const QString path = InputFile(input, QStringLiteral(".xml"));
    const TXMLImportTemplateType t = OpenImportTemplate(path);
    (void)t.ConnectionString(), (void)t.KeyDelims(), (void)t.XYUnits(), (void)t.ZUnits();
    (void)t.LCSLon(), (void)t.LCSLat(), (void)t.SPCZone(), (void)t.UTMZone(), (void)t.UTMDatum();
    const TXMLTableTypeList tables = t.Table();
    for (int i = 0; i < tables.Count(); ++i) {
        const TXMLTableType table = tables.Item(i);
        (void)table.Mode(), (void)table.TableName(), (void)table.DnTableName(), (void)table.ColName(), (void)table.ColValue();
        (void)tables.IndexOf(table.TableName());
        const TXMLFieldTypeList fields = table.Field();
        for (int f = 0; f < fields.Count(); ++f)
            (void)fields.Item(f).ImField(), (void)fields.Item(f).DnField();
        const TXMLString_List columns = table.Column();
        for (int c = 0; c < columns.Count(); ++c)
            (void)columns.Item(c);
    }
    t.SaveToFile(path + QStringLiteral(".out"));
}

const THarness harness{"import_template", fuzzOne};

} // namespace
} // namespace wm::fuzz
