#pragma once
// A log design in memory (the ordered list of its items with the section heights)
// and its page header, and the reading of a design file into them. The writing of a
// design file, the section loader and the preview raster belong to the controller
// (TldController::Load, SaveFile, CreateRaster) and are implemented with the list
// (ld_base_list.cpp).
//
// A design file ("*.ldfx8") is XML with the root "LDFX": the header "LDFX_HEADER",
// then the six sections "REPORT", "HEADER_1", "HEADER_2", "FOOTER_1", "FOOTER_2",
// "BODY", each holding one element per item in drawing order. Names are matched
// without regard to case.
#include "design/ld_types.h"
#include "foundation/dna.h"
#include "foundation/owned_list.h"
#include "platform/xml_tree.h"

#include <QString>

#include <memory>
#include <vector>

namespace wm {

class TldBase;
class TldController;

// ---- Header ------------------------------------------------------------------------------

// The version of the design format this program writes. Older designs are
// converted as they are read, never as they are written: an ID other than this one
// stores locations as decimal inches and the snap grid ten times larger, and
// "2007.0" also the page size in inches. Held in memory and written is always the
// current form under this ID.
inline constexpr const char *CurrentDesignVersion = "8.0";

// The page header of a design. Lengths are in design units.
class TXLDFHeader {
public:
    // The settings' defaults (InitializeDefaults).
    TXLDFHeader();

    // ID "8.0"; page size, title page, orientation and snap grid from the settings;
    // section heights 0; not locked. Without settings the built-in defaults stay.
    void InitializeDefaults();
    // A new design: ID "8.0", the given page and grid; heights 0. Locked unchanged.
    void Initialize(double PgHt, double PgWd, bool Report, TPrinterOrientation PageOrientation, int GridSize,
                    bool GridOn, bool Snap_On, bool uInch);

    // Reads the children of an "LDFX_HEADER" element in document order; fields
    // without an element keep their values. A Boolean or integer that does not read
    // raises EConvertError. ID keeps the version read, for the items that follow.
    // True.
    bool LoadFromXml(const TXmlNode &Node);
    // Adds "LDFX_HEADER" with its fifteen children under Node, the ID always the
    // current version, as the values are in the current form. True.
    bool SaveToXml(TXmlNode Node) const;

    QString ID = QString::fromLatin1(CurrentDesignVersion);
    double PageHeight = 10050;
    double PageWidth = 8000;
    double Header1Height = 0;
    double Header2Height = 0;
    double FooterHeight1 = 0;
    double FooterHeight2 = 0;
    TPrinterOrientation Orientation = poPortrait;
    quint32 SnapGrid = 250;
    bool SnapGridOn = true;
    bool SnapOn = true;
    bool Inchs = true;
    bool ReportHeader = false;
    double ReportHeight = 0;
    bool Locked = false;
};

// The general number form of the header's lengths: up to 15 significant digits,
// '.' as decimal separator, no thousands separators ("10050", "12.5", "0").
QString HeaderLengthToStr(double value);

// ---- Design list -----------------------------------------------------------------------

// The ordered list of a design's items, which it owns. The order is that of
// loading and adding; the controller reorders it.
class TldBaseList : public TOwnedList<TldBase> {
public:
    TldBaseList();
    ~TldBaseList();

    // Moves the item at from to position to (to limited to the valid range).
    void Move(int from, int to);

    // ---- Design ----
    // 0 after construction and at the start of every load; see ErrorText.
    int Error = 0;
    // Kept for callers; nothing here sets or reads it.
    int Version = 0;
    // Lengths shown in inches (true) or centimetres; used by ConvertToFloat.
    bool Inchs = false;
    // Section heights, design units.
    double Hdr1Ht = 0;
    double Hdr2Ht = 0;
    double Ftr1Ht = 0;
    double Ftr2Ht = 0;
    // The element names of the items a load skipped because no design kind knows
    // them, in the order met; emptied when a whole design is loaded.
    QStringList Unidentified;
    // The picture items a load kept without their image, because the stored
    // picture could not be read (damaged, or of a kind not read), each named by
    // its element, section and place; emptied when a whole design is loaded.
    QStringList DroppedPictures;
    // True when a load skipped unidentified items and left no body column: the
    // design would compile to a log without a column.
    bool LostEveryColumn() const;

    // Loads a whole design from a document into this list. With a controller the
    // items are built on its surfaces; with nullptr a temporary empty controller is
    // used and the items have no surface and no controller. Raises Exception
    // " is not a Log Design File.", " is not a valid Log Design section." or
    // " no header was found. " (after all sections were read), or EConvertError
    // from the header. Loading writes the settings' page width and height. Once
    // the whole design is read, the controller's header has the current version,
    // as its values and the items' now are in the current form. Each picture
    // kept without its image (DroppedPictures) is told in a warning naming
    // FileName, the design's file.
    bool LoadFromXml(const TXmlDocument &XmlDoc, TldController *Cntrlr, const QString &FileName = QString());
    // Reads the file and loads it without a controller. A file that is missing or
    // not well-formed raises EXmlError; the loader's exceptions are raised again
    // with the file name in front.
    bool LoadFromXMLFile(const QString &fn);
    // For the list of an open designer: the controller of the first item measures
    // its sections and the four heights are taken from its header. An empty list,
    // or one whose items have no controller, is not changed.
    void UpdateHeaderFooter();
    // Round(Coord * 0.001) whole inches (halves to even), times 2.54 when the list
    // measures in centimetres.
    double ConvertToFloat(int Coord) const;
    // Frees the item when it is in the list.
    void DeleteBaseItem(TldBase *Item);
    // "is an Empty Document" (-1), "is not an LDFX Header" (-2), "has an invalid
    // header" (-3), otherwise empty.
    QString ErrorText() const;
};

// The designer's selection: items the design list owns, in the order they were
// selected. It frees nothing.
class TldSelection {
public:
    int Count() const { return int(fItems.size()); }
    bool Contains(const TldBase *item) const;
    const std::vector<TldBase *> &Entries() const { return fItems; }
    // Appends the item unless it is listed already.
    void Add(TldBase *item);
    // Takes the item out; false when it was not listed.
    bool Extract(const TldBase *item);
    // Takes the items out from the front and asks each to be painted again (the
    // handles disappear).
    void EmptyList();
    void Clear() { fItems.clear(); }

private:
    std::vector<TldBase *> fItems;
};

// ---- Preview ---------------------------------------------------------------------------

// The JPEG preview of a design file: "Previews/<name>.jpg" beside it.
QString DesignPreviewFileName(const QString &designFileName);

} // namespace wm
