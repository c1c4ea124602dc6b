#pragma once
// The import template: a small XML file (root "ImportTemplate") keeping how an AGS
// file was imported, so similar files import again without mapping every field:
// the source path, and per mapped group the target data kind and the pairs of AGS
// field and program column. The classes are a typed layer over the element tree:
// every read goes to the tree at the moment of the call, and a missing element
// reads as its default.
#include "foundation/exceptions.h"
#include "platform/xml_tree.h"

#include <QString>

#include <memory>

namespace wm {

// A document whose root element is not "ImportTemplate".
class EInterfaceCastError : public Exception {
public:
    using Exception::Exception;
};

using TTemplateDocument = std::shared_ptr<TXmlDocument>;

// One "Field" element: an AGS field and the program column it fills.
class TXMLFieldType {
public:
    TXMLFieldType(TTemplateDocument doc, TXmlNode node) : fDoc(std::move(doc)), fNode(node) {}
    QString ImField() const;
    QString DnField() const;
    void SetImField(const QString &value);
    void SetDnField(const QString &value);
    TXmlNode Node() const { return fNode; }

private:
    TTemplateDocument fDoc;
    TXmlNode fNode;
};

// The "Field" children of a table.
class TXMLFieldTypeList {
public:
    TXMLFieldTypeList(TTemplateDocument doc, TXmlNode parent) : fDoc(std::move(doc)), fParent(parent) {}
    int Count() const;
    TXMLFieldType Add();
    TXMLFieldType Insert(int index);
    TXMLFieldType Item(int index) const;

private:
    TTemplateDocument fDoc;
    TXmlNode fParent;
};

// The "Column" children of a table, each a string.
class TXMLString_List {
public:
    TXMLString_List(TTemplateDocument doc, TXmlNode parent) : fDoc(std::move(doc)), fParent(parent) {}
    int Count() const;
    void Add(const QString &text);
    void Insert(int index, const QString &text);
    QString Item(int index) const;

private:
    TTemplateDocument fDoc;
    TXmlNode fParent;
};

// One "Table" element: a mapped AGS group.
class TXMLTableType {
public:
    TXMLTableType(TTemplateDocument doc, TXmlNode node) : fDoc(std::move(doc)), fNode(node) {}
    QString Mode() const;
    QString TableName() const;
    QString DnTableName() const;
    QString ColName() const;
    QString ColValue() const;
    TXMLFieldTypeList Field() const { return TXMLFieldTypeList(fDoc, fNode); }
    TXMLString_List Column() const { return TXMLString_List(fDoc, fNode); }
    void SetMode(const QString &value);
    void SetTableName(const QString &value);
    void SetDnTableName(const QString &value);
    void SetColName(const QString &value);
    void SetColValue(const QString &value);
    TXmlNode Node() const { return fNode; }

private:
    TTemplateDocument fDoc;
    TXmlNode fNode;
};

// The "Table" children of the root.
class TXMLTableTypeList {
public:
    TXMLTableTypeList(TTemplateDocument doc, TXmlNode parent) : fDoc(std::move(doc)), fParent(parent) {}
    int Count() const;
    TXMLTableType Add();
    TXMLTableType Insert(int index);
    TXMLTableType Item(int index) const;
    // The index of the first table of that TableName (ignoring case); -1 when none.
    int IndexOf(const QString &tableName) const;

private:
    TTemplateDocument fDoc;
    TXmlNode fParent;
};

// The root "ImportTemplate".
class TXMLImportTemplateType {
public:
    TXMLImportTemplateType(TTemplateDocument doc, TXmlNode root) : fDoc(std::move(doc)), fRoot(root) {}

    // The source path: one pair of surrounding double quotes and blanks removed.
    QString ConnectionString() const;
    QString KeyDelims() const;
    QString XYUnits() const;
    QString ZUnits() const;
    double LCSLon() const;
    double LCSLat() const;
    quint32 SPCZone() const;
    qint32 UTMZone() const;
    quint32 UTMDatum() const;
    TXMLTableTypeList Table() const { return TXMLTableTypeList(fDoc, fRoot); }

    void SetConnectionString(const QString &value);
    void SetKeyDelims(const QString &value);
    void SetXYUnits(const QString &value);
    void SetZUnits(const QString &value);
    void SetLCSLon(double value);
    void SetLCSLat(double value);
    void SetSPCZone(quint32 value);
    void SetUTMZone(qint32 value);
    void SetUTMDatum(quint32 value);

    // Writes the document in UTF-8 with its declaration, one element a line,
    // through the atomic save; raises EInOutError naming the file.
    void SaveToFile(const QString &fileName) const;
    const TXmlDocument &Document() const { return *fDoc; }

private:
    TTemplateDocument fDoc;
    TXmlNode fRoot;
};

// Loads a template. A file that is missing or not XML raises EXmlError naming the
// file; another root element raises EInterfaceCastError.
TXMLImportTemplateType OpenImportTemplate(const QString &fileName);
// A new empty template: XML 1.0 and the root "ImportTemplate".
TXMLImportTemplateType CreateImportTemplate();

} // namespace wm
