/*
 * Reads and changes an import template directly in its XML tree. Opening or creating one makes a
 * shared document, and each table, field or list object carries that shared pointer with a node,
 * so it keeps the tree alive and sees changes made through the others. The lists store no items:
 * counts and positions are worked out from the parent's children of one name on each call. Setters
 * change only the tree in memory, and SaveToFile must be called to put it on disk.
 */
#include "exchange/ags/import_template.h"

#include "platform/file_saver.h"

#include <QList>

#include <cstring>

namespace wm {

namespace {

// Serves both for creating the root and for the check on opening, so a saved template is accepted
// again.
const char *const RootName = "ImportTemplate";

QString childText(const TXmlNode &node, const char *name) { return XmlChildText(node, name); }

// Keeps document order and skips text, comments and elements of other names, so a list index means
// the nth element of that name. Each call walks the children again, which makes a loop over
// Item(i) repeat the walk for each index.
QList<TXmlNode> children(const TXmlNode &parent, const char *name)
{
    QList<TXmlNode> list;
    for (TXmlNode c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && XmlNameIs(c, name))
            list.append(c);
    }
    return list;
}

// Sets the text of a child element, made when missing; a new element goes before
// the first of the repeated children, so the single values lead.
void setChildText(TXmlNode parent, const char *name, const QString &value,
                  std::initializer_list<const char *> repeated)
{
    // An element that exists keeps its place; only a new one is positioned.
    TXmlNode child = XmlFindChild(parent, name);
    if (!child) {
        TXmlNode before;
        // The inner break leaves only the loop over names, so the test of before ends the outer
        // one. Setting a missing TableName on a table with two Field children thus puts it ahead
        // of the first Field.
        for (TXmlNode c = parent.first_child(); c && !before; c = c.next_sibling()) {
            for (const char *r : repeated) {
                if (c.type() == pugi::node_element && XmlNameIs(c, r)) {
                    before = c;
                    break;
                }
            }
        }
        child = before ? parent.insert_child_before(name, before) : parent.append_child(name);
    }
    // The old content has to go first, or the new text would be added after it.
    child.remove_children();
    // An empty value leaves the element in place without a text node; it is not removed.
    const QByteArray text = XmlTextBytes(value);
    if (!text.isEmpty())
        child.append_child(pugi::node_pcdata).set_value(text.constData());
}

// Gives a node that exists or raises, so the Item methods need no check of their own.
TXmlNode nthChild(const TXmlNode &parent, const char *name, int index)
{
    const QList<TXmlNode> list = children(parent, name);
    if (index < 0 || index >= list.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return list.at(index);
}

// A new element at index among the repeated children of that name (at the end
// when index is the count).
TXmlNode insertChild(TXmlNode parent, const char *name, int index)
{
    // Unlike nthChild, an index equal to the count is valid here, which is how the Add methods
    // append.
    const QList<TXmlNode> list = children(parent, name);
    if (index < 0 || index > list.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The element now at index moves up by one and the new one takes its position.
    if (index < list.size())
        return parent.insert_child_before(name, list.at(index));
    // Appending goes after the last element of the same name, not to the end of the parent. In a
    // table holding Field, Field, Column, a Field added at index 2 lands before the Column, so the
    // kinds stay grouped.
    return list.isEmpty() ? parent.append_child(name) : parent.insert_child_after(name, list.last());
}

// The default covers a missing element as well as one that is empty or holds no number.
quint64 unsignedValue(const TXmlNode &root, const char *name, quint64 def)
{
    const TXmlNode child = XmlFindChild(root, name);
    if (!child)
        return def;
    bool ok = false;
    const quint64 v = XmlText(child).trimmed().toULongLong(&ok);
    return ok ? v : def;
}

} // namespace

// ---- Field -------------------------------------------------------------------------

QString TXMLFieldType::ImField() const { return childText(fNode, "ImField"); }
QString TXMLFieldType::DnField() const { return childText(fNode, "DnField"); }
// A field has no repeated children, so the list is empty and a new element is simply appended.
void TXMLFieldType::SetImField(const QString &value) { setChildText(fNode, "ImField", value, {}); }
void TXMLFieldType::SetDnField(const QString &value) { setChildText(fNode, "DnField", value, {}); }

int TXMLFieldTypeList::Count() const { return static_cast<int>(children(fParent, "Field").size()); }
TXMLFieldType TXMLFieldTypeList::Add() { return Insert(Count()); }
TXMLFieldType TXMLFieldTypeList::Insert(int index) { return TXMLFieldType(fDoc, insertChild(fParent, "Field", index)); }
TXMLFieldType TXMLFieldTypeList::Item(int index) const { return TXMLFieldType(fDoc, nthChild(fParent, "Field", index)); }

int TXMLString_List::Count() const { return static_cast<int>(children(fParent, "Column").size()); }
void TXMLString_List::Add(const QString &text) { Insert(Count(), text); }

void TXMLString_List::Insert(int index, const QString &text)
{
    // The element is made even for an empty string, so that entry still counts and the positions
    // of later ones hold.
    TXmlNode node = insertChild(fParent, "Column", index);
    const QByteArray bytes = XmlTextBytes(text);
    if (!bytes.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(bytes.constData());
}

QString TXMLString_List::Item(int index) const { return XmlText(nthChild(fParent, "Column", index)); }

// ---- Table -------------------------------------------------------------------------

QString TXMLTableType::Mode() const { return XmlAttribute(fNode, "mode"); }
QString TXMLTableType::TableName() const { return childText(fNode, "TableName"); }
QString TXMLTableType::DnTableName() const { return childText(fNode, "DnTableName"); }
QString TXMLTableType::ColName() const { return childText(fNode, "ColName"); }
QString TXMLTableType::ColValue() const { return childText(fNode, "ColValue"); }
// The mode is an attribute of the Table element, while the other values are child elements.
void TXMLTableType::SetMode(const QString &value) { XmlSetAttribute(fNode, "mode", value); }
// Field and Column are the repeated children of a table, so a new single value is placed before
// the first of either, whichever comes earlier.
void TXMLTableType::SetTableName(const QString &value) { setChildText(fNode, "TableName", value, {"Field", "Column"}); }
void TXMLTableType::SetDnTableName(const QString &value) { setChildText(fNode, "DnTableName", value, {"Field", "Column"}); }
void TXMLTableType::SetColName(const QString &value) { setChildText(fNode, "ColName", value, {"Field", "Column"}); }
void TXMLTableType::SetColValue(const QString &value) { setChildText(fNode, "ColValue", value, {"Field", "Column"}); }

int TXMLTableTypeList::Count() const { return static_cast<int>(children(fParent, "Table").size()); }
TXMLTableType TXMLTableTypeList::Add() { return Insert(Count()); }
TXMLTableType TXMLTableTypeList::Insert(int index) { return TXMLTableType(fDoc, insertChild(fParent, "Table", index)); }
TXMLTableType TXMLTableTypeList::Item(int index) const { return TXMLTableType(fDoc, nthChild(fParent, "Table", index)); }

// The result counts Table elements only, so it can be passed straight to Item.
int TXMLTableTypeList::IndexOf(const QString &tableName) const
{
    const QList<TXmlNode> list = children(fParent, "Table");
    for (int i = 0; i < list.size(); ++i) {
        if (XmlChildText(list.at(i), "TableName").compare(tableName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// ---- Root --------------------------------------------------------------------------

QString TXMLImportTemplateType::ConnectionString() const
{
    // Blanks go both outside and inside the quotes: a stored " C:\data\a.ags " with its quotes
    // reads as C:\data\a.ags. The size test keeps a lone quote from being taken as both the
    // opening and the closing one.
    QString text = childText(fRoot, "ConnectionString").trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

QString TXMLImportTemplateType::KeyDelims() const { return childText(fRoot, "KeyDelims"); }
QString TXMLImportTemplateType::XYUnits() const { return childText(fRoot, "XYUnits"); }
QString TXMLImportTemplateType::ZUnits() const { return childText(fRoot, "ZUnits"); }

double TXMLImportTemplateType::LCSLon() const
{
    double v = 0;
    // The result of the conversion decides, so text that is no number gives 0 whatever is left in
    // v.
    return XmlStrToFloat(childText(fRoot, "LCSLon"), v) ? v : 0;
}

double TXMLImportTemplateType::LCSLat() const
{
    double v = 0;
    return XmlStrToFloat(childText(fRoot, "LCSLat"), v) ? v : 0;
}

quint32 TXMLImportTemplateType::SPCZone() const { return static_cast<quint32>(unsignedValue(fRoot, "SPCZone", 502)); }

qint32 TXMLImportTemplateType::UTMZone() const
{
    const TXmlNode child = XmlFindChild(fRoot, "UTMZone");
    bool ok = false;
    // ok stays false when the element is missing, so that case and unreadable text both end at the
    // default 13. The value is signed, hence no use of unsignedValue.
    const qint32 v = child ? XmlText(child).trimmed().toInt(&ok) : 0;
    return ok ? v : 13;
}

quint32 TXMLImportTemplateType::UTMDatum() const { return static_cast<quint32>(unsignedValue(fRoot, "UTMDatum", 22)); }

// Table is the repeated child of the root, so new settings made here and in the setters below go
// ahead of the first table.
void TXMLImportTemplateType::SetConnectionString(const QString &value) { setChildText(fRoot, "ConnectionString", value, {"Table"}); }
void TXMLImportTemplateType::SetKeyDelims(const QString &value) { setChildText(fRoot, "KeyDelims", value, {"Table"}); }
void TXMLImportTemplateType::SetXYUnits(const QString &value) { setChildText(fRoot, "XYUnits", value, {"Table"}); }
void TXMLImportTemplateType::SetZUnits(const QString &value) { setChildText(fRoot, "ZUnits", value, {"Table"}); }
// Seventeen significant digits are enough for a double to read back as the same value.
void TXMLImportTemplateType::SetLCSLon(double value) { setChildText(fRoot, "LCSLon", QString::number(value, 'g', 17), {"Table"}); }
void TXMLImportTemplateType::SetLCSLat(double value) { setChildText(fRoot, "LCSLat", QString::number(value, 'g', 17), {"Table"}); }
void TXMLImportTemplateType::SetSPCZone(quint32 value) { setChildText(fRoot, "SPCZone", QString::number(value), {"Table"}); }
void TXMLImportTemplateType::SetUTMZone(qint32 value) { setChildText(fRoot, "UTMZone", QString::number(value), {"Table"}); }
void TXMLImportTemplateType::SetUTMDatum(quint32 value) { setChildText(fRoot, "UTMDatum", QString::number(value), {"Table"}); }

void TXMLImportTemplateType::SaveToFile(const QString &fileName) const
{
    // The save reports failure in its result; raising here means that a caller cannot overlook it.
    const TSaveResult result = SaveFileBytes(fileName, XmlWriteReadable(*fDoc));
    if (!result.Ok)
        throw EInOutError(result.Error);
}

TXMLImportTemplateType OpenImportTemplate(const QString &fileName)
{
    // Nodes only point into the document, so the returned object must share ownership of it for
    // the tree to outlive this function.
    auto doc = std::make_shared<TXmlDocument>();
    XmlLoadFromFile(*doc, fileName);
    const TXmlNode root = XmlRoot(*doc);
    // The missing root is tested first, and the name must match in its exact letter case.
    if (!root || std::strcmp(root.name(), RootName) != 0)
        throw EInterfaceCastError(QStringLiteral("Interface not supported: \"%1\" is no import template.").arg(fileName));
    return TXMLImportTemplateType(doc, root);
}

TXMLImportTemplateType CreateImportTemplate()
{
    auto doc = std::make_shared<TXmlDocument>();
    const TXmlNode root = doc->append_child(RootName);
    return TXMLImportTemplateType(doc, root);
}

} // namespace wm
