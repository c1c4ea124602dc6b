#pragma once
// The choices of a LAS import as a template file (XML, root "LAS_TEMPLATE"), held
// as a plain record so that they can be written and read without a window.
#include <QByteArray>
#include <QString>

#include <vector>

namespace wm {

// One row of a grid: the text of its name cell and its Include flag.
struct TLASTemplateItem {
    QString Name;
    bool Include = false;
};

// The choices of one data section page.
struct TLASTemplateSection {
    QString Caption;         // the page caption, e.g. "Log"
    bool HasColumns = false; // the page has a COLUMN_DEFINITIONS element
    bool HasDataType = false;
    QString DataType;        // display name of the chosen kind; empty for none
    std::vector<TLASTemplateItem> Columns;
    std::vector<TLASTemplateItem> Params;
};

struct TLASImportTemplate {
    std::vector<TLASTemplateItem> WellItems;
    std::vector<TLASTemplateSection> Sections;
    bool HasOtherInfo = false;

    bool HasOrientation = false;
    bool ImportOrientation = false;
    bool HasAzimuth = false;
    QString Azimuth;
    bool HasInclination = false;
    QString Inclination;
    bool OrientationDecimate = false;
    int OrientationLines = 0;

    bool HasOptions = false;
    bool UpdateBorehole = false;
    bool HasFilter = false;
    bool FilterDepths = false;
    double FilterMin = 0;
    double FilterMax = 0;
    bool HasConvert = false;
    bool ConvertDepths = false;
    int ConvertType = 2; // 0 feet to metres, 1 metres to feet, 2 custom
    double CustomFactor = 0;
    bool HasNull = false;
    bool ConvertNulls = false;
    double NullValue = 0;
    bool HasDecimate = false;
    bool Decimate = false;
    int Decimation = 0;
};

// The element name of a text: upper-cased, blanks as "_".
QString LASTemplateElementName(const QString &text);

// The document: SELECT_FILE, the sections in order, OTHER_INFORMATION when there is
// such a page, ORIENTATION when shown, OPTIONS. A text that makes no valid element
// name is written as an ITEM element with the text in its Name attribute.
QByteArray WriteLASTemplate(const TLASImportTemplate &tmpl);
// Written through the atomic save; false with the error text when that fails.
bool SaveLASTemplate(const TLASImportTemplate &tmpl, const QString &fileName, QString &error);

// Reads a template; false with the error text (a file that cannot be read, is not
// well-formed or has another root: its name without folder + " is not a valid LAS
// template file."). Unknown children are ignored, missing values read as false or 0.
bool LoadLASTemplate(const QString &fileName, TLASImportTemplate &tmpl, QString &error);

} // namespace wm
