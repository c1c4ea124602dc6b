/*
 * Reads a log design from its XML tree into a list of items, writes it back, and draws the page
 * bitmap from which the preview picture is made. TldBaseList::LoadFromXml walks the children of
 * the root: the header element fills the controller's Header, and a section element goes to
 * TldController::Load, which makes the items through the kind registry and hands them to the list.
 * SaveFile goes the other way with the same section table, and after a successful write it asks
 * CreateRaster for the picture. The list keeps its own copies of the band heights, which have to
 * be refreshed from the controller's header when the design changes. The program settings (DNA)
 * may be null, so they are tested before use.
 */
#include "design/ld_base_list.h"

#include "design/ld_base.h"
#include "design/ld_controller.h"
#include "design/ld_header_text.h"
#include "design/ld_registry.h"
#include "foundation/dn_backup.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/us_ini_file.h"
#include "foundation/zaruro.h"
#include "platform/canvas.h"
#include "platform/file_saver.h"
#include "platform/format_settings.h"
#include "platform/image_codec.h"
#include "resources/en_raster_tools.h"
#include "resources/xml_props.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wm {

namespace {

// ---- Text forms -------------------------------------------------------------------------

QString ElementText(const TXmlNode &node) { return XmlText(node).trimmed(); }

QString Where(const TXmlNode &node) { return QStringLiteral("element \"%1\" of \"LDFX_HEADER\"").arg(XmlName(node)); }

// A length of the header; text that is no finite number gives def.
double ReadLength(const TXmlNode &node, double def)
{
    // The fallback covers text that does not parse; the test below covers text that parses to
    // infinity or NaN, which would otherwise spread into the page scaling.
    const double value = StrToFloatDefFmt(ElementText(node), USFormatSettings, def);
    return std::isfinite(value) ? value : def;
}

// A real number rounded to an int; values beyond the range stop at its ends.
int RoundClamped(double value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // and never reaches the conversion to int, which would be undefined for it. A value of 3e9
    // passes this test and stops at 2147483647 in the next one.
    if (!(value > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (!(value < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return int(Round(value));
}

// ---- Sections ---------------------------------------------------------------------------

struct TSectionElement {
    // The element name of a section in the design file. One table serves both reading and writing,
    // so a name changed here changes both directions at once, and designs already saved under the
    // old name are refused by LoadFromXml.
    const char *Element;
    TLocId Section;
};

// The order in which sections are written.
constexpr TSectionElement SectionOrder[LocIdCount] = {
    {"REPORT", liHeaderR}, {"HEADER_1", liHeader1}, {"HEADER_2", liHeader2},
    {"FOOTER_1", liFooter1}, {"FOOTER_2", liFooter2}, {"BODY", liBody},
};

// Leaves section untouched when the name is not in the table; the result alone tells whether it
// was set.
bool SectionOfElement(const TXmlNode &node, TLocId &section)
{
    for (const TSectionElement &s : SectionOrder) {
        if (XmlNameIs(node, s.Element)) {
            section = s.Section;
            return true;
        }
    }
    return false;
}

// True only when the rectangles share an area. Edges that merely touch do not count: 0..10 and
// 10..20 give 10 < 10, which is false. A rectangle without width or height therefore meets
// nothing.
bool Intersects(const TRect &a, const TRect &b)
{
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right)
           && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

// ---- Preview ----------------------------------------------------------------------------

// The preview image: the raster resized with the codec's bicubic filter.
QImage ResizePreview(const QImage &source, int width, int height)
{
    // Gives back a finished image or throws, so the caller needs no test for a null result.
    // SaveFile turns the exception into a message.
    if (width <= 0 || height <= 0)
        throw Exception(QStringLiteral("The preview size %1 x %2 is not valid").arg(width).arg(height));
    QImage result;
    switch (ResizeBicubic(source, width, height, result)) {
    case TResizeResult::Done:
        return result;
    case TResizeResult::NoMemory:
        throw Exception(QStringLiteral("Not enough memory for the preview"));
    case TResizeResult::Failed:
        break;
    }
    throw Exception(QStringLiteral("The preview could not be resized"));
}

} // namespace

QString HeaderLengthToStr(double value) { return TUSIniFile::FloatToText(value); }

// The picture goes into a "Previews" folder beside the design. Only the last extension is
// replaced: "logs/main.v2.xml" leads to "main.v2.jpg" in "logs/Previews". The folder is not
// created here; SaveFile does that before writing.
QString DesignPreviewFileName(const QString &designFileName)
{
    const QFileInfo info(designFileName);
    const QString folder = QDir(info.absolutePath()).filePath(QStringLiteral("Previews"));
    return ExistingSpelling(folder, info.completeBaseName() + QStringLiteral(".jpg"));
}

// ---- TXLDFHeader --------------------------------------------------------------------------

TXLDFHeader::TXLDFHeader() { InitializeDefaults(); }

// Runs from the constructor, possibly before the program settings exist. In that case only the
// version, the band heights and the lock are set, and the page size, orientation, snap and unit
// members keep the values they had.
void TXLDFHeader::InitializeDefaults()
{
    ID = QString::fromLatin1(CurrentDesignVersion);
    Header1Height = 0;
    Header2Height = 0;
    FooterHeight1 = 0;
    FooterHeight2 = 0;
    ReportHeight = 0;
    Locked = false;
    if (!DNA)
        return;
    PageHeight = DNA->PageHeight;
    PageWidth = DNA->PageWidth;
    ReportHeader = DNA->PlotReport;
    Orientation = DNA->PageOrientation;
    // The setting is signed and the member unsigned, so a negative size has to become 0 before the
    // cast; -1 would otherwise turn into 4294967295.
    SnapGrid = quint32(std::max(0, DNA->SnapGridSize));
    SnapGridOn = DNA->SnapGridVisible;
    SnapOn = DNA->SnapEnabled;
    Inchs = DNA->Inches;
}

// Sets up a new header from the caller's values instead of the program settings. The band heights
// go back to 0, while Locked keeps its value.
void TXLDFHeader::Initialize(double PgHt, double PgWd, bool Report, TPrinterOrientation PageOrientation, int GridSize,
                             bool GridOn, bool Snap_On, bool uInch)
{
    ID = QString::fromLatin1(CurrentDesignVersion);
    PageHeight = PgHt;
    PageWidth = PgWd;
    ReportHeader = Report;
    Orientation = PageOrientation;
    SnapGrid = quint32(std::max(0, GridSize));
    SnapGridOn = GridOn;
    SnapOn = Snap_On;
    Inchs = uInch;
    Header1Height = 0;
    Header2Height = 0;
    FooterHeight1 = 0;
    FooterHeight2 = 0;
    ReportHeight = 0;
}

// Takes over only the elements that are present: a missing one leaves its member as it was, and an
// unknown one is ignored. The order in the file matters, because the page size and the snap grid
// are converted by the ID read up to that point. An ID standing after them would come too late.
bool TXLDFHeader::LoadFromXml(const TXmlNode &Node)
{
    // Designs of 2007 kept the page size in inches.
    const auto pageLength = [this](const TXmlNode &c, double def) {
        // The defaults passed in are already in thousandths of an inch, so a length equal to the
        // default is taken as the fallback and not multiplied. In a "2007.0" design a height of 11
        // becomes 11000, while unreadable text stays at 10050 instead of growing to 10050000.
        double v = ReadLength(c, def);
        if (ID.compare(QLatin1String("2007.0"), Qt::CaseInsensitive) == 0 && std::fabs(v - def) > 1e-7)
            v *= 1000;
        return v;
    };
    for (const TXmlNode &c : Node.children()) {
        if (c.type() != pugi::node_element)
            continue;
        if (XmlNameIs(c, "ID"))
            ID = XmlText(c);
        else if (XmlNameIs(c, "PAGEHEIGHT"))
            PageHeight = pageLength(c, 10050);
        else if (XmlNameIs(c, "PAGEWIDTH"))
            PageWidth = pageLength(c, 8000);
        else if (XmlNameIs(c, "HDR1_HT"))
            Header1Height = ReadLength(c, 0);
        else if (XmlNameIs(c, "HDR2_HT"))
            Header2Height = ReadLength(c, 0);
        else if (XmlNameIs(c, "FTR1_HT"))
            FooterHeight1 = ReadLength(c, 0);
        else if (XmlNameIs(c, "FTR2_HT"))
            FooterHeight2 = ReadLength(c, 0);
        else if (XmlNameIs(c, "RPT_HT"))
            ReportHeight = ReadLength(c, 0);
        else if (XmlNameIs(c, "RPT"))
            ReportHeader = XmlTextToBool(ElementText(c), Where(c));
        else if (XmlNameIs(c, "SNAP_GRID_ON"))
            SnapGridOn = XmlTextToBool(ElementText(c), Where(c));
        else if (XmlNameIs(c, "SNAP_ON"))
            SnapOn = XmlTextToBool(ElementText(c), Where(c));
        else if (XmlNameIs(c, "INCHS"))
            Inchs = XmlTextToBool(ElementText(c), Where(c));
        else if (XmlNameIs(c, "LOCKED"))
            Locked = XmlTextToBool(ElementText(c), Where(c));
        else if (XmlNameIs(c, "ORIENTATION"))
            Orientation = XmlTextToInt(ElementText(c), Where(c)) == int(poLandscape) ? poLandscape : poPortrait;
        else if (XmlNameIs(c, "SNAP_GRID")) {
            // With any ID other than the current version a stored 1000 becomes 100; with the
            // current one it stays 1000. The orientation above is just as tolerant: every number
            // but that of poLandscape means portrait.
            int grid = XmlTextToInt(ElementText(c), Where(c));
            // Older designs kept the grid ten times larger.
            if (ID != QLatin1String(CurrentDesignVersion))
                grid = MulDiv(grid, 100, 1000);
            // A negative grid has no meaning; it would wrap to a huge unsigned step.
            SnapGrid = quint32(std::max(0, grid));
        }
    }
    return true;
}

bool TXLDFHeader::SaveToXml(TXmlNode Node) const
{
    // The current version is written whatever the ID member holds, because the members are in
    // current units once LoadFromXml has converted them. Writing an old ID would make the next
    // load convert them again. It has to stay the first child, since the reader needs it before
    // the page size and the snap grid.
    TXmlNode h = XmlAddChild(Node, "LDFX_HEADER");
    XmlAddText(h, "ID", QString::fromLatin1(CurrentDesignVersion));
    XmlAddText(h, "PAGEHEIGHT", HeaderLengthToStr(PageHeight));
    XmlAddText(h, "PAGEWIDTH", HeaderLengthToStr(PageWidth));
    XmlAddText(h, "HDR1_HT", HeaderLengthToStr(Header1Height));
    XmlAddText(h, "HDR2_HT", HeaderLengthToStr(Header2Height));
    XmlAddText(h, "FTR1_HT", HeaderLengthToStr(FooterHeight1));
    XmlAddText(h, "FTR2_HT", HeaderLengthToStr(FooterHeight2));
    XmlAddText(h, "RPT", XmlBoolToStr(ReportHeader));
    XmlAddText(h, "RPT_HT", HeaderLengthToStr(ReportHeight));
    XmlAddText(h, "ORIENTATION", QString::number(int(Orientation)));
    XmlAddText(h, "SNAP_GRID", QString::number(SnapGrid));
    XmlAddText(h, "SNAP_GRID_ON", XmlBoolToStr(SnapGridOn));
    XmlAddText(h, "SNAP_ON", XmlBoolToStr(SnapOn));
    XmlAddText(h, "INCHS", XmlBoolToStr(Inchs));
    XmlAddText(h, "LOCKED", XmlBoolToStr(Locked));
    return true;
}

// ---- TldBaseList: the list -------------------------------------------------------------------

TldBaseList::TldBaseList() = default;

// Here, where the items' class is complete.
TldBaseList::~TldBaseList() = default;

void TldBaseList::Move(int from, int to)
{
    // The test for an empty list also protects the clamp, whose upper bound would be -1 and so lie
    // below its lower one. A bad source index is ignored, but a bad target is limited: in a list
    // of five, Move(1, 9) puts the item at index 4.
    if (IsEmpty() || from < 0 || from >= Count())
        return;
    TOwnedList::Move(from, std::clamp(to, 0, Count() - 1));
}

// ---- TldSelection ----------------------------------------------------------------------------

bool TldSelection::Contains(const TldBase *item) const
{
    return std::find(fItems.begin(), fItems.end(), item) != fItems.end();
}

// Keeps the items in the order they were selected, each once. The selection holds plain pointers
// and owns nothing, so an item has to be extracted before it is destroyed.
void TldSelection::Add(TldBase *item)
{
    if (!Contains(item))
        fItems.push_back(item);
}

// Takes the item out without deleting it and without asking for a repaint, unlike EmptyList. False
// means that it was not selected.
bool TldSelection::Extract(const TldBase *item)
{
    const auto it = std::find(fItems.begin(), fItems.end(), item);
    if (it == fItems.end())
        return false;
    fItems.erase(it);
    return true;
}

void TldSelection::EmptyList()
{
    // An item leaves the selection before it is invalidated, so a repaint triggered by the call
    // already finds it unselected and draws no handles. Taking the front afresh on every round,
    // instead of holding an iterator, keeps the loop valid if the call changes the selection.
    while (!fItems.empty()) {
        TldBase *item = fItems.front();
        fItems.erase(fItems.begin());
        item->Invalidate();
    }
}

// ---- TldBaseList: design ---------------------------------------------------------------------

bool TldBaseList::LoadFromXml(const TXmlDocument &XmlDoc, TldController *Cntrlr, const QString &FileName)
{
    // Adds to the list and does not clear it first. When a later section or the header check
    // throws, the items read until then stay in the list, so a caller that catches the exception
    // has to deal with a partly filled list.
    Error = 0;
    Unidentified.clear();
    DroppedPictures.clear();
    bool headerFound = false;
    const TXmlNode root = XmlRoot(XmlDoc);
    // A root with nothing but comments or text in it is refused like one with a wrong name. The
    // messages thrown here begin with a blank so that LoadFromXMLFile can put the file name in
    // front.
    if (!root || !XmlNameIs(root, "LDFX") || !root.find_child([](const TXmlNode &n) { return n.type() == pugi::node_element; }))
        throw Exception(QStringLiteral(" is not a Log Design File."));

    // The header and the sections need a controller to be read into. Without one from the caller,
    // an empty one stands in for the length of the load.
    std::unique_ptr<TldController> temporary;
    TldController *controller = Cntrlr;
    if (!controller) {
        temporary = TldController::CreateEmpty();
        controller = temporary.get();
    }

    for (const TXmlNode &child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        TLocId section = liBody;
        if (XmlNameIs(child, "LDFX_HEADER")) {
            TXLDFHeader &header = *controller->Header;
            header.LoadFromXml(child);
            headerFound = true;
            // Copied into the list because the header belongs to the controller, which may be the
            // temporary one and gone when this method returns.
            Hdr1Ht = header.Header1Height;
            Hdr2Ht = header.Header2Height;
            Ftr1Ht = header.FooterHeight1;
            Ftr2Ht = header.FooterHeight2;
            // Loading a design sets the program's page size.
            if (DNA) {
                // The settings hold whole numbers and the header real ones, so an absurd size in
                // the file stops at the int limits instead of giving an undefined conversion.
                DNA->PageWidth = RoundClamped(header.PageWidth);
                DNA->PageHeight = RoundClamped(header.PageHeight);
            }
            controller->Locked = header.Locked;
        } else if (SectionOfElement(child, section)) {
            // The items go into this list, not into the controller's own. With the clipboard flag
            // false and a zero offset they keep their stored places and are not selected.
            controller->Load(child, controller->Surface(section), section, false, QPoint(0, 0), this,
                             controller->GroupList);
        } else {
            throw Exception(QStringLiteral(" is not a valid Log Design section."));
        }
    }
    // What is read is converted; what follows (pasted items, a save) is current.
    controller->Header->ID = QString::fromLatin1(CurrentDesignVersion);
    // If the caller gave no controller, the local pointer dangles from here on. The header's ID
    // had to be set before this, and nothing below may use the controller.
    temporary.reset();
    // Tested only after the loop, so the header may stand anywhere among the sections as far as
    // this check goes.
    if (!headerFound)
        throw Exception(QStringLiteral(" no header was found. "));
    const QString design = FileName.isEmpty() ? QStringLiteral("The design") : FileName;
    for (const QString &picture : std::as_const(DroppedPictures))
        ShowWarningMessage(design + QStringLiteral(": the picture of item ") + picture
                               + QStringLiteral(" is damaged or of a kind that cannot be read; it is left out."),
                           0);
    return true;
}

bool TldBaseList::LostEveryColumn() const
{
    // Both conditions are needed: a design whose body was simply empty, with nothing skipped, has
    // lost nothing and gives false.
    return !Unidentified.isEmpty()
           && std::none_of(begin(), end(), [](const TldBase *item) { return item->LocID == liBody; });
}

bool TldBaseList::LoadFromXMLFile(const QString &fn)
{
    // Reading the file stands outside the try block, so its exceptions pass on with their own
    // text.
    TXmlDocument doc;
    XmlLoadFromFile(doc, fn);
    // The loader's messages begin with a blank for the file name to go in front.
    const auto named = [&fn](const QString &message) {
        // With the file "a.xml", " is not a Log Design File." becomes "a.xml is not a Log Design
        // File.", and a message without the leading blank becomes "a.xml: " followed by the
        // message.
        return message.startsWith(QLatin1Char(' ')) ? fn + message : fn + QStringLiteral(": ") + message;
    };
    // The first two types are thrown again as themselves so that a caller can still tell a
    // conversion or file error apart. Any other Exception comes out as the plain base type,
    // whatever it was before.
    try {
        return LoadFromXml(doc, nullptr, fn);
    } catch (const EConvertError &e) {
        throw EConvertError(named(e.Message()));
    } catch (const EInOutError &e) {
        throw EInOutError(named(e.Message()));
    } catch (const Exception &e) {
        throw Exception(named(e.Message()));
    }
}

void TldBaseList::UpdateHeaderFooter()
{
    // The controller is reached through the first item, so an empty list or a detached first item
    // leaves the heights as they are. UpdateHeader has to run before the copies are taken, or they
    // would repeat the old header.
    if (IsEmpty())
        return;
    TldController *controller = First()->Controller;
    if (!controller)
        return;
    controller->UpdateHeader();
    Hdr1Ht = controller->Header->Header1Height;
    Hdr2Ht = controller->Header->Header2Height;
    Ftr1Ht = controller->Header->FooterHeight1;
    Ftr2Ht = controller->Header->FooterHeight2;
}

double TldBaseList::ConvertToFloat(int Coord) const
{
    // Rounds to whole inches first and converts afterwards, so the centimetres are those of the
    // rounded value: 8400 becomes 8 inches, or 20.32 cm, not 21.336.
    const double inches = double(Round(Coord * 0.001));
    return Inchs ? inches : inches * 2.54;
}

void TldBaseList::DeleteBaseItem(TldBase *Item) { Remove(Item); }

QString TldBaseList::ErrorText() const
{
    // The texts have no subject, so a file name can go in front. Code 0, which LoadFromXml sets,
    // and codes without a case give an empty text.
    switch (Error) {
    case -1:
        return QStringLiteral("is an Empty Document");
    case -2:
        return QStringLiteral("is not an LDFX Header");
    case -3:
        return QStringLiteral("has an invalid header");
    default:
        return QString();
    }
}

// ---- TldController: the design file ------------------------------------------------------------

bool TldController::Load(const TXmlNode &iNode, TSectionSurface *AnOwner, TLocId ALocID, bool FromClipboard,
                         const QPoint &Offset, TldBaseList *PList, QStringList &Groups)
{
    // Serves both the loading of a design and the paste. False means that the user refused to go
    // on after an unidentified item; the items added before it stay in the list.
    if (!PList)
        PList = OList.get();
    if (!PList)
        throw Exception(QStringLiteral("There is no design list to load the items into"));
    // Emptied before reading, so that after a paste the selection holds the pasted items alone and
    // not the earlier ones too.
    if (Selected)
        Selected->EmptyList();
    // Has to come before the first item is made: an item's constructor takes its surface from the
    // controller's current one, and without it the item would have neither surface nor controller.
    SetCurrentSurface(AnOwner);

    bool hasVisibleArea = false;
    TRect visible;
    // The visible area matters only when the surface is scrolled down. At the top no area is set
    // and pasted items keep their places.
    if (FCurrentSurface && FCurrentSurface->iVertPos != 0) {
        const TSectionSurface &s = *FCurrentSurface;
        visible = TRect{s.iHorizpos, s.iVertPos, s.iHorizpos + s.ClientSize.width(),
                        s.iVertPos + s.ClientSize.height()};
        hasVisibleArea = true;
    }
    // The first pasted item found outside the visible area fixes the shift, and later ones outside
    // it get the same, so they keep their distances. With the visible top at 600, a first item at
    // 100 gives a shift of 500, and a second at 150 lands at 650.
    bool shiftKnown = false;
    QPoint shift;
    // Once the user agreed to skip an unidentified item, later ones of this section
    // are skipped without asking again. Nobody can answer in a batch: there each one
    // is skipped with a warning, and the section's other items, which do not depend
    // on it, are read on.
    const bool headless = Messages().IsHeadless();
    bool skipUnidentified = false;

    for (const TXmlNode &child : iNode.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = XmlName(child);
        const TldItemFactory factory = FindDesignKind(name);
        if (!factory) {
            if (headless) {
                ShowWarningMessage(QStringLiteral("Unidentified item [") + name + QStringLiteral("] was skipped."), 0);
            } else if (!skipUnidentified) {
                if (!ConfirmMessage(QStringLiteral("Unidentified item [") + name
                                        + QStringLiteral("] will be skipped.\r\n\r\nDo you want to continue?"),
                                    0))
                    return false;
                skipUnidentified = true;
            }
            // Recorded whether the user agreed or a batch run skipped it; LostEveryColumn relies
            // on these names.
            PList->Unidentified << name;
            continue;
        }

        std::unique_ptr<TldBase> made = factory(PList, this, ALocID);
        if (!made)
            continue;
        if (!made->LoadFromXML(child)) {
            // The item has been registered on the surface since its construction. It is destroyed
            // before the message appears, so that no half-read item is painted behind the dialog.
            made.reset();
            ShowErrorMessage(QStringLiteral("Unable to load [") + name + QStringLiteral("]."), 0);
            continue;
        }
        TldBase *item = made.get();
        item->OffsetPosition(Offset);
        // Reading the element also sets LocID from the stored location. The section being loaded
        // wins, so an item pasted into another section belongs to the one it now lies in.
        item->LocID = ALocID;
        // The group name is appended without looking for an equal one, so items of one group add
        // it repeatedly.
        if (item->ldID == ldEdText || item->ldID == ldNote)
            Groups.append(item->Group);
        // Ownership passes to the list here and the smart pointer is empty afterwards. The plain
        // pointer taken above stays valid, because the item itself does not move in memory.
        PList->Add(std::move(made));

        // Without a controller there are no screen bounds to go by, and the stored Location
        // stands. With one, Location is worked out again after the offset.
        if (item->Controller) {
            item->SetLocation();
            if (FromClipboard) {
                TRect r;
                if (item->IsTextItem()) {
                    // A text is placed by its anchor, so its extent is only estimated here, as
                    // four font heights wide and one high. The height may be negative, hence the
                    // absolute value: -16 at the anchor (10, 20) gives 10..74 by 20..36.
                    const QPoint p = item->GetLocalPoint();
                    const int d = std::abs(item->Font.Height);
                    r = TRect{p.x(), p.y(), p.x() + 4 * d, p.y() + d};
                } else {
                    r = item->GetScreenBounds();
                }
                if (hasVisibleArea && !Intersects(r, visible)) {
                    if (!shiftKnown) {
                        shift = QPoint(0, visible.Top - r.Top);
                        shiftKnown = true;
                    }
                    item->OffsetPosition(shift);
                    // The shift moved the item on the screen, so Location has to be brought up to
                    // date a second time.
                    item->SetLocation();
                }
            }
        }
        item->AddToEntList();
        if (FromClipboard)
            AddSelected(item);
    }
    return true;
}

bool TldController::SaveFile(const QString &fn)
{
    // Everything up to the finished file lies in one try block: a failure shows one message and
    // gives false.
    try {
        TXmlDocument doc;
        TXmlNode root = XmlAddChild(doc, "LDFX");
        // Brings the band heights up to date before the title page is compared with the page
        // length and before the header is written.
        UpdateHeader();
        // Asked before the backup and the write, so any answer but Yes leaves the files on disk
        // untouched.
        if (Header->ReportHeight > Header->PageHeight) {
            if (AskUser(TMsgDlgType::mtWarning, QString(),
                        QStringLiteral("The Title Page is longer than the page length.\r\n"
                                       "Change the page length or erduce the length of the Title Page.\r\n"
                                       "Do you want to save anyway?"),
                        mbYesNo) != mrYes)
                return false;
        }
        Header->SaveToXml(root);
        // Sections are written in the order of the table, after the header. The header has to come
        // first because its ID tells the reader how the design is stored.
        for (const TSectionElement &s : SectionOrder)
            Save(root, Surface(s.Section), s.Element);

        BackupFile(fn);
        const QByteArray bytes = XmlWriteReadable(doc);
        const TSaveResult saved = SaveFileBytes(fn, bytes);
        // The three tests differ only in the step they name. Whatever is neither opening nor
        // writing is reported as a failure to replace the file.
        if (!saved.Ok && saved.FailedStep == TSaveStep::Open)
            throw EInOutError(QStringLiteral("The file could not be opened for writing (%1).").arg(saved.Reason));
        if (!saved.Ok && saved.FailedStep == TSaveStep::Write)
            throw EInOutError(QStringLiteral("The file could not be written (%1).").arg(saved.Reason));
        if (!saved.Ok)
            throw EInOutError(QStringLiteral("The file could not be replaced (%1).").arg(saved.Reason));
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("Error saving file: ") + fn + QStringLiteral("\r\n") + ExceptionMessage(e), 0);
        return false;
    }

    // The design is already saved at this point, so trouble with the picture only shows a message
    // and the result stays true. A null raster needs no message here, since CreateRaster has shown
    // its own.
    if (DNA && DNA->CreatePreviews) {
        const QImage raster = CreateRaster(RoundClamped(Header->PageWidth), RoundClamped(Header->PageHeight));
        if (!raster.isNull()) {
            try {
                // The preview is 256 pixels wide and its height follows in proportion: a raster of
                // 768 x 300 gives 256 x 100. The null test above keeps the divisor from being
                // zero.
                const QImage preview = ResizePreview(raster, 256, MulDiv(256, raster.height(), raster.width()));
                if (DNA->CreateLdfPreviews) {
                    const QString target = DesignPreviewFileName(fn);
                    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
                        throw EInOutError(QStringLiteral("Unable to create the folder ") + QFileInfo(target).absolutePath());
                    TJpegGraphic jpeg;
                    jpeg.SetPixels(preview);
                    if (!SaveGraphicAsJpeg(jpeg, target, 80, TImageFormat::ifTrueColor))
                        throw EInOutError(QStringLiteral("Unable to write ") + target);
                }
            } catch (const std::exception &e) {
                ShowErrorMessage(ExceptionMessage(e) + QStringLiteral(" - Unable to create preview. Check your page dimensions."),
                                 0);
            }
        }
    }
    return true;
}

QImage TldController::CreateRaster(int w, int h)
{
    // Draws the first header, a fixed strip of 220 pixels for the body and the first footer under
    // one another on white. A failure shows a message and returns a null image, which the caller
    // has to test for.
    try {
        UpdateHeader();
        const double pageWidth = Header->PageWidth;
        const double pageHeight = Header->PageHeight;
        // A page without size cannot be scaled onto; it is refused rather than
        // divided by.
        if (!(pageWidth > 0) || !(pageHeight > 0) || !std::isfinite(pageWidth) || !std::isfinite(pageHeight))
            throw Exception(QStringLiteral("the page size %1 x %2 is not valid")
                                .arg(HeaderLengthToStr(pageWidth), HeaderLengthToStr(pageHeight)));
        // The width and height arrive in thousandths of an inch and become pixels at 96 per inch:
        // 8000 gives 768. On a page 8000 wide, an x of 4000 then lands at pixel 384.
        const double sw = double(w) * 96 / 1000;
        const double sh = double(h) * 96 / 1000;
        const auto scaleX = [&](double x) { return RoundClamped(x * sw / pageWidth); };
        const auto scaleY = [&](double y) { return RoundClamped(y * sh / pageHeight); };

        const int gap = ScreenPPI() / 8;
        const int h1 = scaleY(Header->Header1Height);
        const int f1 = scaleY(Header->FooterHeight1);
        const qint64 width = RoundClamped(sw);
        // Worked out in 64 bits because two heights that were each limited to the int range can
        // exceed it when added. With a gap of 12, a header of 96 and a footer of 48, the total is
        // 96 + 48 + 48 + 220 = 412.
        const qint64 height = qint64(h1) + f1 + 4 * qint64(gap) + 220;
        // Checked before the image is allocated, so a huge page size in a design ends in a message
        // and not in a huge allocation.
        if (width <= 0 || height <= 0 || width * height > MaxImagePixels)
            throw Exception(QStringLiteral("the bitmap size %1 x %2 is not valid").arg(width).arg(height));

        QImage image(int(width), int(height), QImage::Format_RGB32);
        if (image.isNull())
            throw Exception(QStringLiteral("not enough memory for a bitmap of %1 x %2").arg(width).arg(height));
        const int dotsPerMeter = int(Round(96 / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        // A new QImage has undefined contents, so it is filled before anything is drawn. Without a
        // design list the result is this blank page.
        image.fill(qRgb(255, 255, 255));

        if (OList) {
            // The painter lives only inside this block, so it has finished with the image before
            // the image is returned.
            QPainter painter(&image);
            TCanvas canvas(painter);
            for (TldBase *item : *OList) {
                int bandTop = 0;
                // Finds the top of the item's band. With a gap of 12 and a header of 96 these are
                // 12, 120 and 352. The continue in the default case goes on with the next item, so
                // the report header, the second header and the second footer are left out of the
                // picture.
                switch (item->LocID) {
                case liHeader1:
                    bandTop = gap;
                    break;
                case liBody:
                    bandTop = 2 * gap + h1;
                    break;
                case liFooter1:
                    bandTop = 3 * gap + h1 + 220;
                    break;
                default:
                    continue;
                }
                // A text moved in the designer keeps its place in its anchor.
                if (item->IsTextItem())
                    item->UpdateLocation();
                const TRect &l = item->Location;
                // The band's top is added after scaling, because the gaps and the body strip are
                // fixed in pixels and do not follow the page size.
                item->Draw(canvas, TRect{scaleX(l.Left), scaleY(l.Top) + bandTop, scaleX(l.Right),
                                         scaleY(l.Bottom) + bandTop});
            }
        }
        return image;
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("Unable to create bitmap - ") + ExceptionMessage(e), 0);
        return QImage();
    }
}

} // namespace wm
