/*
 * Stores, restores and draws a whole compiled log, and keeps a selection of its objects. The
 * stream holds the header, then for each object its class name, its tagged properties and a
 * closing tag; loading reads the name, has the registry create the object and lets it read up to
 * that tag. The file methods wrap the stream methods and turn their exceptions into messages.
 * Drawing picks objects by the page section they belong to, in list order.
 */
#include "compile/wr_base_list.h"

#include "compile/lv_header.h"
#include "compile/wr_draw.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_registry.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/file_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace wm {

namespace {

QString withoutFolder(const QString &fileName) { return ExtractFileName(fileName); }

} // namespace

TWRBaseList::TWRBaseList() : Header(std::make_unique<TLVHeader>(true)) {}

TWRBaseList::~TWRBaseList() = default;

bool TWRBaseList::SaveToStream(QIODevice &stream)
{
    TWRWriter writer(stream);
    if (!Header->Save(writer))
        return false;
    for (TWRBase *object : *this) {
        // An object that answers False has written nothing, so it must not get a closing tag
        // either: a stray tag would be read as the start of the next class name.
        if (object->Save(writer))
            writer.SaveFlag(TWRFlag::wrEnd);
    }
    // The flush has to precede the return, because SaveToFile commits the file straight
    // afterwards.
    writer.Flush();
    return true;
}

bool TWRBaseList::SaveToFile(const QString &fileName)
{
    const auto fail = [&](const QString &reason) {
        ShowErrorMessage(QStringLiteral("Unable to save [") + withoutFolder(fileName) + QStringLiteral("] - ") +
                             reason,
                         0);
        return false;
    };
    // The old file is replaced only once the new one is complete.
    TFileSaver file(fileName);
    if (!file.Open())
        return fail(file.Result().Reason);
    try {
        if (!SaveToStream(file.Device())) {
            file.Abandon();
            return false;
        }
        if (!file.Commit())
            return fail(file.Result().Reason);
        // The history is touched only after a successful commit, so a failed save adds no entry.
        // DNA and its history may both be null.
        if (DNA && DNA->WrLogHistory)
            DNA->WrLogHistory->NoteFile(fileName);
    } catch (const std::exception &e) {
        file.Abandon();
        return fail(ExceptionMessage(e));
    }
    return true;
}

bool TWRBaseList::LoadFromStream(QIODevice &stream)
{
    Clear();
    fDropped.clear();
    // A sequential device cannot seek, so it is read from where it stands.
    if (!stream.isSequential())
        stream.seek(0);
    TWRReader reader(stream);
    if (!Header->Load(reader))
        throw Exception(QStringLiteral("Missing Header"));
    QString lastClass;
    while (!reader.AtEnd()) {
        QString name;
        try {
            name = reader.ReadString();
        } catch (const std::exception &e) {
            // lastClass still names the previous object here, as it is updated only after a
            // successful read. The message thus tells after which object the stream broke; for the
            // first object that name is empty.
            throw Exception(QStringLiteral("failed to load class (") + lastClass + QStringLiteral(" - ") +
                            ExceptionMessage(e) + QStringLiteral(")"));
        }
        lastClass = name;
        std::unique_ptr<TWRBase> object = CreateWRObject(name);
        // An unknown class ends the load, since without its description nothing can tell how long
        // its properties are.
        if (!object)
            throw Exception(QStringLiteral("Class %1 not found").arg(name));
        if (object->Load(reader))
            Add(std::move(object));
        else
            fDropped.append(TDroppedObject{name, object->LoadError()});
    }
    return true;
}

bool TWRBaseList::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    try {
        // The result needs no test: LoadFromStream reports failure only by raising, and the
        // handler below turns that into the message.
        LoadFromStream(file);
        if (DNA && DNA->WrLogHistory)
            DNA->WrLogHistory->NoteFile(fileName);
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("Unable to load [") + withoutFolder(fileName) + QStringLiteral("] - ") +
                             ExceptionMessage(e),
                         0);
        return false;
    }
    if (!fDropped.isEmpty()) {
        // The file has no object lengths, so a damaged object cannot be read past;
        // say what is missing rather than show a log that quietly lacks it.
        QString text = QStringLiteral("Some objects in [") + withoutFolder(fileName) +
                       QStringLiteral("] could not be loaded and were left out:");
        for (const TDroppedObject &dropped : std::as_const(fDropped))
            text += QStringLiteral("\r\n") + dropped.ClassName + QStringLiteral(" - ") + dropped.Reason;
        ShowWarningMessage(text, 0);
    }
    return true;
}

void TWRBaseList::Draw(TWRDraw &draw, const std::function<bool(const TWRBase &)> &only)
{
    // One flag per section, indexed by LocID. A report page enables liHeaderR alone; any other
    // page enables the body plus at most one header and one footer. With hHeader1 and fFooter2,
    // for example, liBody, liHeader1 and liFooter2 are set.
    bool sections[liHeaderR + 1] = {};
    const TLVPage &page = draw.CurrPage;
    if (page.Report) {
        sections[liHeaderR] = true;
    } else {
        sections[liBody] = true;
        if (page.header == hHeader1)
            sections[liHeader1] = true;
        else if (page.header == hHeader2)
            sections[liHeader2] = true;
        if (page.footer == fFooter1)
            sections[liFooter1] = true;
        else if (page.footer == fFooter2)
            sections[liFooter2] = true;
    }
    const TBodyClipScope regions(draw);
    // The previous list is put back on leaving, even by an exception, so one list can be drawn
    // while another is being drawn with the same context.
    const TWRBaseList *const outer = std::exchange(draw.Drawing, this);
    const auto restore = qScopeGuard([&draw, outer] { draw.Drawing = outer; });
    for (TWRBase *object : *this) {
        // The range test must come before the lookup, as a LocID above liHeaderR would index past
        // the array.
        if (object->LocID <= liHeaderR && sections[object->LocID] && (!only || only(*object)))
            object->Draw(draw);
    }
}

void TWRBaseList::MoveObjectsToList(TWRBaseList &other)
{
    // Taking from the front each time keeps the objects in order. The other list must be a
    // different one, or this list would never become empty.
    other.Header->Assign(*Header);
    while (!IsEmpty())
        other.Add(ExtractAt(0));
}

int TWRBaseList::FindItem(int x, int y, TWRDraw &draw)
{
    // MouseOn expects page units, so the pixel point is converted once before the search. Where
    // objects overlap, the lowest index wins, which is the one drawn first.
    const QPoint u = draw.ScalePixelsToUnits(QPoint(x, y));
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->MouseOn(u.x(), u.y(), draw))
            return i;
    }
    return -1;
}

// ---- Selection ---------------------------------------------------------------------

int TWRSelection::AddSelected(TWRBase *object)
{
    // Adding an object twice does not duplicate it: selecting A, B and A again answers 0, 1 and 0.
    auto it = std::find(fItems.begin(), fItems.end(), object);
    if (it == fItems.end())
        it = fItems.insert(fItems.end(), object);
    object->Selected = true;
    return int(it - fItems.begin());
}

void TWRSelection::ClearSelected()
{
    // The marks live in the objects, so they must be cleared while the pointers are still held,
    // and the objects must still exist at this point.
    for (TWRBase *object : fItems)
        object->Selected = false;
    fItems.clear();
}

void TWRSelection::MoveItems(TWRDraw &draw, int dx, int dy)
{
    // The distance is converted once, so all the objects move by the same page units and keep
    // their places relative to each other.
    const int ux = draw.PixelsToUnits(dx);
    const int uy = draw.PixelsToUnits(dy);
    for (TWRBase *object : fItems)
        object->Move(ux, uy);
}

void TWRSelection::DrawRubber(TWRDraw &draw, const QPoint &p)
{
    // The point is used as a pixel offset from each object's present place, not as a position.
    for (TWRBase *object : fItems)
        object->DrawRubber(draw, p.x(), p.y());
}

} // namespace wm
