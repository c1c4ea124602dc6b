// The designer's undo and redo, and its copy, cut and paste of items.
#include "design/ld_base.h"
#include "design/ld_base_list.h"
#include "design/ld_controller.h"
#include "design/ld_undo.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"
#include "foundation/zaruro.h"
#include "platform/xml_tree.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <memory>
#include <utility>

namespace wm {

namespace {

// A record's copy keeps the control bounds of the moment it was made; the section
// may have been scrolled or zoomed since. Location is the truth: place the item by
// it, or it lands beside its place and takes that wrong place as its Location on
// the next refresh.
void PlaceAtLocation(TldBase &item)
{
    if (item.HasParent())
        item.ResetBounds(item.InchsToPixels(item.Location));
}

// Without a GUI application there is no clipboard (batch runs).
QClipboard *Clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

class TByteWriter final : public pugi::xml_writer {
public:
    explicit TByteWriter(QByteArray &bytes) : fBytes(bytes) {}
    void write(const void *data, size_t size) override { fBytes.append(static_cast<const char *>(data), qsizetype(size)); }

private:
    QByteArray &fBytes;
};

TXmlNode FirstChildElement(const TXmlNode &node)
{
    for (const TXmlNode &child : node.children())
        if (child.type() == pugi::node_element)
            return child;
    return TXmlNode();
}

} // namespace

// ---- Undo and redo ------------------------------------------------------------------------

void TldController::PopUndo()
{
    if (std::unique_ptr<TUndo> step = Undo->Pop())
        Restore(std::move(step), true);
}

void TldController::PopRedo()
{
    if (std::unique_ptr<TUndo> step = Redo->Pop())
        Restore(std::move(step), false);
}

void TldController::Restore(std::unique_ptr<TUndo> AnUndo, bool FromUndo)
{
    if (!AnUndo)
        return;
    auto inverse = std::make_unique<TUndo>(AnUndo->UndoAction);
    const bool removeItems = (AnUndo->UndoAction == uAdd && FromUndo) || (AnUndo->UndoAction == uDelete && !FromUndo);

    switch (AnUndo->UndoAction) {
    case uModify:
        for (const auto &record : AnUndo->ItemList) {
            TldBase *item = FindItem(record->Address);
            if (!item)
                continue;
            inverse->Add(std::make_unique<TUndoItem>(*item));
            item->Assign(*record->Item);
            PlaceAtLocation(*item);
            item->UpdateEntList();
        }
        break;

    case uIndex:
        // Each record holds the index before its own move, and the moves were made
        // one after the other: only taking them back last first restores the order.
        for (auto it = AnUndo->ItemList.rbegin(); it != AnUndo->ItemList.rend(); ++it) {
            const int index = IndexOfItem((*it)->Address);
            if (index < 0)
                continue;
            TldBase *item = OList->Items(index);
            inverse->AddIndex(std::make_unique<TUndoItem>(*item), index);
            const int target = std::clamp((*it)->Index, 0, OList->Count() - 1);
            OList->Move(index, target);
            if (item->Surface) {
                if (target < index)
                    item->Surface->SendToBack(item);
                else
                    item->Surface->BringToFront(item);
            }
        }
        break;

    case uAdd:
    case uDelete:
        if (removeItems) {
            for (const auto &record : AnUndo->ItemList) {
                const int index = IndexOfItem(record->Address);
                if (index < 0)
                    continue;
                inverse->Add(std::make_unique<TUndoItem>(*OList->Items(index)));
                DeleteItem(index);
            }
        } else if (OList && !AnUndo->ItemList.empty()) {
            SetCurrentSurface(Surface(AnUndo->ItemList.front()->Item->LocID));
            for (const auto &record : AnUndo->ItemList) {
                const TldBase &copy = *record->Item;
                // A step holds the items of one section; should one ever hold more,
                // each item still goes onto its own section.
                if (TSectionSurface *own = Surface(copy.LocID); own && own != CurrentSurface())
                    SetCurrentSurface(own);
                std::unique_ptr<TldBase> made = copy.NewItem(OList.get(), this, copy.LocID);
                TldBase *item = made.get();
                item->Assign(*record->Item);
                PlaceAtLocation(*item);
                OList->Add(std::move(made));
                item->AddToEntList();
                inverse->Add(std::make_unique<TUndoItem>(*item));
            }
        }
        break;
    }

    AnUndo.reset();
    if (FromUndo)
        Redo->Push(std::move(inverse));
    else
        Undo->Push(std::move(inverse));
}

// ---- Clipboard -----------------------------------------------------------------------------

bool TldController::CopyToClipboard(bool Cut)
{
    if (SelectedCount() == 0 || !FCurrentSurface)
        return false;
    QClipboard *clipboard = Clipboard();
    if (!clipboard)
        return false;

    QByteArray bytes;
    try {
        TXmlDocument doc;
        TXmlNode root = XmlAddChild(doc, "ENTITY_XDATA");
        TXmlNode section = XmlAddChild(root, LocIdNames(FCurrentSurface->Section()).toUtf8().constData());
        XmlSetAttribute(section, "CUT", XmlBoolToStr(Cut));
        for (TldBase *item : SelectedItems())
            item->SaveToXML(section);
        TByteWriter writer(bytes);
        doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    } catch (const std::exception &e) {
        // Nothing reached the clipboard, so a cut must not delete anything either.
        ShowErrorMessage(ExceptionMessage(e), 0);
        return false;
    }

    auto *data = new QMimeData();
    data->setData(QString::fromLatin1(DesignClipboardFormat), bytes);
    clipboard->setMimeData(data); // the clipboard takes it over

    if (Cut)
        DeleteSelected();
    return true;
}

bool TldController::PasteFromClipboard()
{
    QClipboard *clipboard = Clipboard();
    const QString format = QString::fromLatin1(DesignClipboardFormat);
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(format) || !OList || !FCurrentSurface)
        return false;

    if (Selected)
        Selected->EmptyList();
    const TLocId target = FCurrentSurface->Section();

    TXmlDocument doc;
    try {
        XmlLoadFromBytes(doc, data->data(format), QStringLiteral("clipboard"));
    } catch (const std::exception &e) {
        ShowErrorMessage(ExceptionMessage(e), 0);
        return false;
    }
    const TXmlNode section = FirstChildElement(XmlRoot(doc));
    if (!section)
        return false;

    // Body columns belong to the body, every other kind to the other sections.
    const bool bodyContent = XmlNameIs(section, "BODY");
    if (bodyContent != (target == liBody))
        return false;

    QPoint offset(0, 0);
    const bool cut = XmlStrToBool(XmlAttribute(section, "CUT"));
    if (!cut && XmlName(section).compare(LocIdNames(target), Qt::CaseInsensitive) == 0) {
        const int h = ScreenPPI() / 2;
        offset = target == liBody ? QPoint(h, 0) : QPoint(h, h);
    }

    QStringList groups; // the paste's groups are not kept
    bool result = false;
    try {
        result = Load(section, FCurrentSurface, target, true, offset, OList.get(), groups);
    } catch (const std::exception &e) {
        // The items read before the failure stay pasted and can be undone.
        ShowErrorMessage(ExceptionMessage(e), 0);
        result = false;
    }

    const std::vector<TldBase *> pasted = SelectedItems();
    if (!pasted.empty()) {
        auto step = std::make_unique<TUndo>(uAdd);
        for (TldBase *item : pasted)
            step->Add(std::make_unique<TUndoItem>(*item));
        PushUndo(std::move(step));
    }
    return result;
}

} // namespace wm
