/*
 * Turns an import template record into an XML document and back. WriteLASTemplate builds the tree
 * in memory and returns its bytes, which SaveLASTemplate passes on to be saved. LoadLASTemplate
 * parses a file and sorts the root's children by element name, taking one it does not recognise as
 * a section. Texts become element names through addNamed and come back through textOf, so those
 * two must stay in step. The Has... flags record what a loaded file contained, so that a value
 * read can be told from a default.
 */
#include "exchange/las/las_import_template.h"

#include "platform/file_saver.h"
#include "platform/xml_tree.h"

#include <QFileInfo>

namespace wm {

namespace {

// The writer and the reader share these names, and saved templates contain them: changing one
// makes the matching part of existing files unrecognised. The setting names inside OPTIONS, such
// as FILTER, are literals repeated in readOptions and WriteLASTemplate and must be changed in
// both.
constexpr const char *kRoot = "LAS_TEMPLATE";
constexpr const char *kSelectFile = "SELECT_FILE";
constexpr const char *kOther = "OTHER_INFORMATION";
constexpr const char *kOrientation = "ORIENTATION";
constexpr const char *kOptions = "OPTIONS";
constexpr const char *kColumns = "COLUMN_DEFINITIONS";
constexpr const char *kParams = "PARAMETERS";
// Stands for a text that makes no element name; the text goes in its Name.
constexpr const char *kItem = "ITEM";
constexpr const char *kName = "Name";

bool nameStartChar(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

bool nameChar(QChar c)
{
    return nameStartChar(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Stricter than XML, which also allows a colon. "GR_(API)" fails at the parenthesis and "2ND_RUN"
// at its leading digit.
bool validElementName(const QString &name)
{
    if (name.isEmpty() || !nameStartChar(name.front()))
        return false;
    for (QChar c : name) {
        if (!nameChar(c))
            return false;
    }
    return true;
}

// A child element named after a text, in whichever form the text allows.
TXmlNode addNamed(TXmlNode parent, const QString &text)
{
    // The short form does not keep the text exactly: "Bulk Density" is written as BULK_DENSITY and
    // read back as "BULK DENSITY", and an underscore in the text comes back as a blank. The ITEM
    // form keeps case and underscores, because the original text goes into the attribute.
    const QString name = LASTemplateElementName(text);
    if (validElementName(name))
        return XmlAddChild(parent, name.toUtf8().constData());
    TXmlNode node = XmlAddChild(parent, kItem);
    XmlSetAttribute(node, kName, text);
    return node;
}

// The text an element stands for: the Name of an ITEM, else its name with "_" as
// blanks.
QString textOf(const TXmlNode &node)
{
    // An ITEM without a Name attribute falls through and stands for the text "ITEM".
    if (XmlNameIs(node, kItem) && node.attribute(kName))
        return XmlAttribute(node, kName);
    return XmlName(node).replace(QLatin1Char('_'), QLatin1Char(' '));
}

void setBool(TXmlNode node, const char *name, bool value) { XmlSetAttribute(node, name, XmlBoolToStr(value)); }
void setNumber(TXmlNode node, const char *name, double value)
{
    XmlSetAttribute(node, name, XmlFloatToStr(value, 15));
}
void setInteger(TXmlNode node, const char *name, int value) { XmlSetAttribute(node, name, QString::number(value)); }

bool boolOf(const TXmlNode &node, const char *name) { return XmlStrToBool(XmlAttribute(node, name)); }
double numberOf(const TXmlNode &node, const char *name)
{
    double value = 0;
    // A text that does not parse gives 0, whatever the failed conversion left in value.
    return XmlStrToFloat(XmlAttribute(node, name), value) ? value : 0;
}
// toInt gives 0 for text that is not a whole number, "2.5" included.
int integerOf(const TXmlNode &node, const char *name) { return XmlAttribute(node, name).trimmed().toInt(); }

void writeItems(TXmlNode parent, const std::vector<TLASTemplateItem> &items)
{
    for (const TLASTemplateItem &item : items) {
        // An item without a name would come back as an entry with no text, so it is left out.
        if (!item.Name.isEmpty())
            setBool(addNamed(parent, item.Name), "Include", item.Include);
    }
}

// Appends in document order and keeps duplicates. Comments and stray text between the elements are
// skipped.
void readItems(const TXmlNode &parent, std::vector<TLASTemplateItem> &items)
{
    for (TXmlNode child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            items.push_back({textOf(child), boolOf(child, "Include")});
    }
}

void readOptions(const TXmlNode &node, TLASImportTemplate &t)
{
    t.HasOptions = true;
    t.UpdateBorehole = boolOf(node, "Enabled");
    // Each setting is read whenever it is present: older templates wrote them only
    // with "Update Borehole Information" ticked.
    if (TXmlNode n = XmlFindChild(node, "FILTER")) {
        t.HasFilter = true;
        t.FilterDepths = boolOf(n, "Enabled");
        t.FilterMin = numberOf(n, "Minimum");
        t.FilterMax = numberOf(n, "Maximum");
    }
    if (TXmlNode n = XmlFindChild(node, "CONVERT")) {
        t.HasConvert = true;
        t.ConvertDepths = boolOf(n, "Enabled");
        const int type = integerOf(n, "Type");
        // 0 and 1 are kept; another number, such as -1 or 7, becomes 2, the type that
        // WriteLASTemplate stores a Custom factor for. Text that is no number has already become 0
        // and so stays 0.
        t.ConvertType = type == 0 || type == 1 ? type : 2;
        t.CustomFactor = numberOf(n, "Custom");
    }
    if (TXmlNode n = XmlFindChild(node, "NULL_VALUES")) {
        t.HasNull = true;
        t.ConvertNulls = boolOf(n, "Enabled");
        t.NullValue = numberOf(n, "Null");
    }
    if (TXmlNode n = XmlFindChild(node, "DECIMATE")) {
        t.HasDecimate = true;
        t.Decimate = boolOf(n, "Enabled");
        t.Decimation = integerOf(n, "Decimation");
    }
}

} // namespace

// Replaces blanks only, so the result may still be no valid element name; addNamed checks that
// before using it.
QString LASTemplateElementName(const QString &text)
{
    return text.toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QByteArray WriteLASTemplate(const TLASImportTemplate &t)
{
    TXmlDocument doc;
    TXmlNode root = XmlAddChild(doc, kRoot);
    writeItems(XmlAddChild(root, kSelectFile), t.WellItems);
    for (const TLASTemplateSection &s : t.Sections) {
        TXmlNode page = addNamed(root, s.Caption);
        TXmlNode columns = XmlAddChild(page, kColumns);
        // replace() edits in place, so it works on a copy of the const template's text.
        XmlSetAttribute(columns, "Data_Type", QString(s.DataType).replace(QLatin1Char(' '), QLatin1Char('_')));
        writeItems(columns, s.Columns);
        writeItems(XmlAddChild(page, kParams), s.Params);
    }
    // The element is empty: its presence alone carries the flag.
    if (t.HasOtherInfo)
        XmlAddChild(root, kOther);
    if (t.HasOrientation) {
        TXmlNode node = XmlAddChild(root, kOrientation);
        setBool(node, "Import", t.ImportOrientation);
        // With the import off, the column names and the decimation are not stored, and a reload
        // leaves HasAzimuth and HasInclination false.
        if (t.ImportOrientation) {
            XmlAddText(node, "AZIMUTH", t.Azimuth);
            XmlAddText(node, "INCLINATION", t.Inclination);
            TXmlNode decimate = XmlAddChild(node, "DECIMATE");
            setBool(decimate, "Enabled", t.OrientationDecimate);
            if (t.OrientationDecimate)
                setInteger(decimate, "Lines", t.OrientationLines);
        }
    }
    TXmlNode options = XmlAddChild(root, kOptions);
    setBool(options, "Enabled", t.UpdateBorehole);
    // Always written: these settings have nothing to do with the borehole update.
    TXmlNode filter = XmlAddChild(options, "FILTER");
    setBool(filter, "Enabled", t.FilterDepths);
    setNumber(filter, "Minimum", t.FilterMin);
    setNumber(filter, "Maximum", t.FilterMax);
    TXmlNode convert = XmlAddChild(options, "CONVERT");
    setBool(convert, "Enabled", t.ConvertDepths);
    // Type is stored only while conversion is on, and Custom only for type 2, so values set but
    // not in use do not survive a save and reload. NULL_VALUES and DECIMATE below follow the same
    // rule.
    if (t.ConvertDepths) {
        setInteger(convert, "Type", t.ConvertType);
        if (t.ConvertType == 2)
            setNumber(convert, "Custom", t.CustomFactor);
    }
    TXmlNode nulls = XmlAddChild(options, "NULL_VALUES");
    setBool(nulls, "Enabled", t.ConvertNulls);
    if (t.ConvertNulls)
        setNumber(nulls, "Null", t.NullValue);
    TXmlNode decimate = XmlAddChild(options, "DECIMATE");
    setBool(decimate, "Enabled", t.Decimate);
    if (t.Decimate)
        setInteger(decimate, "Decimation", t.Decimation);
    return XmlWriteReadable(doc);
}

// error is written only on failure; after a success it keeps what it held.
bool SaveLASTemplate(const TLASImportTemplate &tmpl, const QString &fileName, QString &error)
{
    const TSaveResult result = SaveFileBytes(fileName, WriteLASTemplate(tmpl));
    if (!result.Ok)
        error = result.Error;
    return result.Ok;
}

bool LoadLASTemplate(const QString &fileName, TLASImportTemplate &tmpl, QString &error)
{
    TXmlDocument doc;
    try {
        XmlLoadFromFile(doc, fileName);
    } catch (const EXmlError &e) {
        error = e.Message();
        return false;
    }
    const TXmlNode root = XmlRoot(doc);
    if (!root || !XmlNameIs(root, kRoot)) {
        error = QFileInfo(fileName).fileName() + QStringLiteral(" is not a valid LAS template file.");
        return false;
    }
    // Filled apart from tmpl, so that a failed load leaves the caller's template as it was.
    TLASImportTemplate t;
    for (TXmlNode child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (XmlNameIs(child, kSelectFile)) {
            readItems(child, t.WellItems);
        } else if (XmlNameIs(child, kOther)) {
            t.HasOtherInfo = true;
        } else if (XmlNameIs(child, kOrientation)) {
            t.HasOrientation = true;
            t.ImportOrientation = boolOf(child, "Import");
            if (TXmlNode n = XmlFindChild(child, "AZIMUTH")) {
                t.HasAzimuth = true;
                t.Azimuth = XmlText(n);
            }
            if (TXmlNode n = XmlFindChild(child, "INCLINATION")) {
                t.HasInclination = true;
                t.Inclination = XmlText(n);
            }
            if (TXmlNode n = XmlFindChild(child, "DECIMATE")) {
                t.OrientationDecimate = boolOf(n, "Enabled");
                t.OrientationLines = integerOf(n, "Lines");
            }
        } else if (XmlNameIs(child, kOptions)) {
            // Sections have no fixed element name, so whatever reaches the last branch is taken as
            // one. A new top-level element needs its own branch before it, or it would be loaded
            // as a section.
            readOptions(child, t);
        } else {
            TLASTemplateSection s;
            s.Caption = textOf(child);
            if (TXmlNode columns = XmlFindChild(child, kColumns)) {
                s.HasColumns = true;
                // Tells a missing attribute from an empty one, which DataType alone could not.
                if (columns.attribute("Data_Type")) {
                    s.HasDataType = true;
                    s.DataType = XmlAttribute(columns, "Data_Type").replace(QLatin1Char('_'), QLatin1Char(' '));
                }
                readItems(columns, s.Columns);
            }
            if (TXmlNode params = XmlFindChild(child, kParams))
                readItems(params, s.Params);
            t.Sections.push_back(std::move(s));
        }
    }
    // Replaces the whole record, so nothing of an earlier template remains where the file is
    // silent.
    tmpl = std::move(t);
    return true;
}

} // namespace wm
