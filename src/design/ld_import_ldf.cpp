/*
 * Reads an old binary design into a controller and can turn the result into a normally loaded
 * design. The file is read strictly forward: a fixed header, a settings block in LDF2005 files,
 * then fixed-size records, some followed by data of their own length. ImportLDFFile fills the
 * header and DNA first, then makes one item per usable record on the surface the record names.
 * OpenLDFDesign runs that import, saves the outcome to a temporary design file, empties the
 * controller and loads the file back, so the final items come from the regular loader.
 */
#include "design/ld_import_ldf.h"

#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_import_ldf_records.h"
#include "design/ld_registry.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/xml_tree.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <vector>

namespace wm {

namespace {

// The size of a bitmap file header: "BM", the file size and what follows.
constexpr int BitmapFileHeaderSize = 14;

// The status window is hidden when the import ends, whichever way it ends.
struct THideStatusAtEnd {
    THideStatusAtEnd() = default;
    // Copying is off because a second object would hide the window when it went, possibly in the
    // middle of an import.
    THideStatusAtEnd(const THideStatusAtEnd &) = delete;
    THideStatusAtEnd &operator=(const THideStatusAtEnd &) = delete;
    ~THideStatusAtEnd()
    {
        HideStatusWindow();
    }
};

// Landscape for 1; any other byte is the portrait page a design file reads it as.
TPrinterOrientation OrientationOf(std::uint8_t value) { return value == 1 ? poLandscape : poPortrait; }

bool IsAcceptedVersion(const QString &version)
{
    // The match is exact and case-sensitive; a year between the listed ones, such as LDF2002, is
    // refused.
    return version == QLatin1String("LDF2001") || version == QLatin1String("LDF2003")
           || version == QLatin1String("LDF2004") || version == QLatin1String("LDF2005");
}

// Counted from the current read position, so bytes already taken must not be included in the
// length compared with it.
qint64 BytesLeft(const QFile &file) { return file.size() - file.pos(); }

// The trailing data of a record: a picture's bitmap file, whose own header gives
// its length, or a note's text of the length the record gives. False when the
// file cannot hold it; nothing is read or allocated for a length the file lacks.
bool ReadTrailing(QFile &file, const TLdfBytes &record, TLdfTrailing &trailing)
{
    const int kind = record.Byte(116);
    if (kind == ldHeadPict) {
        const QByteArray start = file.read(6);
        if (start.size() < 6 || !start.startsWith("BM"))
            return false;
        // The length covers the whole bitmap, including the 6 bytes already read: for a size of
        // 1000, 994 more must follow. Held in 64 bits, a large unsigned size cannot turn negative
        // and slip past the checks.
        const qint64 size = qFromLittleEndian<quint32>(start.constData() + 2);
        if (size < BitmapFileHeaderSize || size - start.size() > BytesLeft(file))
            return false;
        trailing.Bytes = start + file.read(size - start.size());
        return trailing.Bytes.size() == size;
    }
    if (kind == ldNote || kind == ldStaticNote) {
        // The length is signed in the record, so a negative one is refused before it reaches read.
        // Zero is valid and gives an empty text.
        const qint64 length = record.Int32(168);
        if (length < 0 || length > BytesLeft(file))
            return false;
        trailing.Bytes = file.read(length);
        return trailing.Bytes.size() == length;
    }
    // Other kinds have no trailing data, and the file already stands at the next record.
    return true;
}

constexpr quint32 DefaultLdfSnapGrid = 250;

void ReadDesignHeader(const QString &fileName, TXLDFHeader &h, const TLdfBytes &header, const TLdfBytes *settings)
{
    if (settings) {
        // A negative grid would wrap to a step the design file cannot hold, and the
        // whole import would be lost for it; only that value is dropped.
        const qint32 grid = settings->Int32(0);
        h.SnapGrid = grid >= 0 ? quint32(grid) : DefaultLdfSnapGrid;
        if (grid < 0)
            ShowWarningMessage(fileName + QStringLiteral(": the snap grid %1 is not valid; the grid of %2 is used.")
                                              .arg(grid)
                                              .arg(DefaultLdfSnapGrid),
                               0);
        h.SnapGridOn = settings->Bool(4);
        h.SnapOn = settings->Bool(5);
        h.Inchs = settings->Bool(6);
        h.FooterHeight2 = settings->Double(7);
        h.ReportHeader = settings->Bool(15);
        h.ReportHeight = settings->Double(16);
    } else {
        // Files before LDF2005 have no settings block. The second footer height and the report
        // header fields are not touched here and keep the values h came with.
        h.SnapGrid = DefaultLdfSnapGrid;
        h.SnapGridOn = h.SnapOn = h.Inchs = true;
    }
    h.ID = QString::fromLatin1(CurrentDesignVersion);
    // Page sizes are scaled by 1000, so 8.5 becomes 8500, while the header and footer heights are
    // taken over unscaled.
    h.PageHeight = header.Double(12) * 1000;
    h.PageWidth = header.Double(20) * 1000;
    h.Header1Height = header.Double(28);
    h.Header2Height = header.Double(36);
    h.FooterHeight1 = header.Double(44);
    h.Orientation = OrientationOf(header.Byte(52));
}

// Makes the item of one record on the current surface, fills it and adds it.
TldBase *AddRecordItem(TldController &controller, const TLdfBytes &r, const TLdfTrailing &trailing, int version)
{
    const auto kind = DesignType(r.Byte(116));
    const TldItemFactory factory = FindDesignKind(DesignTypeElement(kind));
    if (!factory)
        return nullptr;
    std::unique_ptr<TldBase> made = factory(controller.OList.get(), &controller, TLocId(r.Byte(113)));
    if (!made)
        return nullptr;
    // The reference stays usable after made is moved into the list, because the move passes on
    // ownership and not the object itself. Until then made frees the item if a step throws.
    TldBase &item = *made;
    // The kind's own fields are read first; the common fields below are set afterwards and win
    // where both write the same one.
    ReadLdfKindFields(item, r, trailing);
    item.Foreground = r.Int32(0);
    item.Background = r.Int32(4);
    item.FillBG = r.Bool(8);
    item.EntName = r.ShortString(48, 65);
    const bool text = kind == ldStatText || kind == ldEdText;
    // A text's master position is LocPt, so the record's rectangle is not used for it. For other
    // kinds each edge is scaled and rounded: 1.25 becomes 1250.
    if (!text)
        item.Location = TRect{RoundToInt32(r.Double(16) * 1000), RoundToInt32(r.Double(24) * 1000),
                              RoundToInt32(r.Double(32) * 1000), RoundToInt32(r.Double(40) * 1000)};
    item.ResetBounds(item.InchsToPixels(item.Location));
    // A text's control follows its anchor and font.
    if (text)
        item.UpdateBounds();
    controller.OList->Add(std::move(made));
    AdjustLdfItem(item, r, version);
    // The entry is made after EntName has been set and AdjustLdfItem has run.
    item.AddToEntList();
    return &item;
}

} // namespace

bool ImportLDFFile(const QString &FileName, TldController &Controller)
{
    // Both objects are dereferenced below without further tests.
    if (!Controller.OList || !Controller.Header)
        throw Exception(QStringLiteral("An old design can only be imported into a designer."));
    const THideStatusAtEnd hideStatus;
    StatusMessage(QStringLiteral("Opening ") + ExtractFileName(FileName));

    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));

    const TLdfBytes header(file.read(LdfHeaderSize));
    const QString version = header.ShortString(0, 8);
    // The prefix has 10 characters and an accepted version 7, so 17 shows it whole and cuts
    // anything longer.
    StatusMessage((QStringLiteral("Version = ") + version).left(17));
    if (!IsAcceptedVersion(version)) {
        ShowWarningMessage(FileName + QStringLiteral(" is not a supported Welmora Design file (older than 2001)."), 0);
        return false;
    }
    const bool withSettings = version == QLatin1String("LDF2005");
    const TLdfBytes settings(withSettings ? file.read(LdfSettingsSize) : QByteArray());
    // Both sizes are checked before the controller is changed, so a refusal here or above leaves
    // the current design as it was.
    if (header.Size() < LdfHeaderSize || (withSettings && settings.Size() < LdfSettingsSize)) {
        ShowWarningMessage(FileName + QStringLiteral(" ends inside its header; nothing was read."), 0);
        return false;
    }

    ReadDesignHeader(FileName, *Controller.Header, header, withSettings ? &settings : nullptr);
    // A count of zero or less skips the loop, and the import still succeeds with the header alone.
    const qint32 count = header.Int32(8);
    StatusMessage(QStringLiteral("Loading ") + QString::number(count) + QStringLiteral(" entities."));
    if (DNA) {
        DNA->PageWidth = RoundToInt32(header.Double(20) * 1000);
        DNA->PageHeight = RoundToInt32(header.Double(12) * 1000);
        DNA->PageOrientation = OrientationOf(header.Byte(52));
    }
    // Takes the year from the version, 2005 from LDF2005, for AdjustLdfItem.
    const int versionNumber = version.mid(3, 4).toInt();

    std::vector<TldBase *> added;
    for (qint64 i = 1; i <= count; ++i) {
        const TLdfBytes record(file.read(LdfRecordSize));
        TLdfTrailing trailing;
        // Trailing data is read before the record is judged, so a picture or note skipped for its
        // section still leaves the file at the start of the next record.
        if (record.Size() < LdfRecordSize || !ReadTrailing(file, record, trailing)) {
            ShowWarningMessage(FileName + QStringLiteral(" ends early: %1 of the %2 records it announces were read.")
                                              .arg(i - 1)
                                              .arg(count),
                               0);
            // What was read so far stays, and the import counts as successful.
            break;
        }
        const int kind = record.Byte(116);
        const int section = record.Byte(113);
        if (!IsLdfKind(kind)) {
            StatusMessage(QStringLiteral("Record %1 was skipped: its kind %2 is not known.").arg(i).arg(kind));
        } else if (section >= LocIdCount) {
            StatusMessage(QStringLiteral("Record %1 was skipped: its section %2 does not exist.").arg(i).arg(section));
        } else {
            // The surface has to be chosen first, since the item is made on the current one.
            Controller.SetCurrent(section);
            if (TldBase *item = AddRecordItem(Controller, record, trailing, versionNumber))
                added.push_back(item);
            else
                StatusMessage(QStringLiteral("Record %1 was skipped: its kind %2 cannot be made.").arg(i).arg(kind));
        }
        StatusPercent(double(i), double(count));
        if (StatusWindow()->GetAborted()) {
            // Only items added by this run are removed; those already in the list stay. The
            // pointers in added do not own them, the list does.
            for (TldBase *item : added)
                Controller.OList->DeleteBaseItem(item);
            return false;
        }
    }
    return true;
}

bool OpenLDFDesign(const QString &FileName, TldController &Controller)
{
    // The import places items in pixels, and a text's anchor is defined at zoom 1.
    Controller.SetZoom(1);
    if (!ImportLDFFile(FileName, Controller))
        return false;

    QString base = ExtractFileName(FileName);
    // Only the last suffix goes, so a.b.ldf gives a.b. A name whose only dot comes first is kept
    // whole.
    if (const int dot = base.lastIndexOf(QLatin1Char('.')); dot > 0)
        base.truncate(dot);
    const QString folder = DNA ? DNA->ProjectFolder : QString();
    const QString temporary = QDir(folder).filePath(base + QStringLiteral(".ldfx8.tmp"));

    // The temporary file goes and the preview setting comes back however this ends.
    struct TRestore {
        // The old preview setting is copied in before it is switched off below; creating this
        // object later would restore the wrong value.
        QString File;
        bool Previews = false;
        ~TRestore()
        {
            QFile::remove(File);
            if (DNA)
                DNA->CreateLdfPreviews = Previews;
        }
    } restore{temporary, DNA ? DNA->CreateLdfPreviews : false};
    if (DNA)
        DNA->CreateLdfPreviews = false;

    // The controller is emptied only after a successful save, so on failure the imported items are
    // still there.
    if (!Controller.SaveFile(temporary))
        return false;
    Controller.ClearAll();
    // Steps recorded up to here belong to the items just cleared, so neither history may offer
    // them.
    Controller.Undo->ClearAll();
    Controller.Redo->ClearAll();
    TXmlDocument doc;
    XmlLoadFromFile(doc, temporary);
    // The loader is given the old file's name and not the temporary one, which is removed on
    // return.
    return Controller.OList->LoadFromXml(doc, &Controller, FileName);
}

} // namespace wm
