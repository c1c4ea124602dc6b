#pragma once
// A compiled log: its header and the drawable objects it owns, read from and
// written to its file, drawn page by page; and a selection of its objects.
#include "compile/wr_base.h"
#include "foundation/owned_list.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace wm {

class TLVHeader;
class TWRDraw;

// One object left out while loading: its class and why.
struct TDroppedObject {
    QString ClassName;
    QString Reason;
};

// A compiled log: its header and the ordered list of the drawable objects it owns
// (the order of the file and of drawing).
class TWRBaseList : public TOwnedList<TWRBase> {
public:
    // The header starts with three new, empty libraries.
    TWRBaseList();
    ~TWRBaseList();

    std::unique_ptr<TLVHeader> Header;

    // The header, then each object whose Save answers True with wrEnd after it.
    // False when the header answers False. Write failures raise (EWriteError).
    bool SaveToStream(QIODevice &stream);
    // Writes a temporary file beside the target and puts it in place only when
    // everything was written; then adds the file to the recent compiled logs. On
    // any failure the old file stays as it was, "Unable to save [name] - reason"
    // is shown and the answer is False.
    bool SaveToFile(const QString &fileName);
    // Empties the list and loads the stream from its start. Raises Exception
    // ("Missing Header", "failed to load class (...)", "Class %s not found", or a
    // reader error while the header is read); what was loaded before stays. An
    // object whose properties fail to load is left out (DroppedObjects) and the
    // load goes on.
    bool LoadFromStream(QIODevice &stream);
    // Loads the file and adds it to the recent compiled logs. A failure shows
    // "Unable to load [name] - message" and answers False; objects left out of a
    // load that succeeded are named in one warning. A file that cannot be opened
    // raises EInOutError.
    bool LoadFromFile(const QString &fileName);
    // The objects the last load left out.
    const QList<TDroppedObject> &DroppedObjects() const { return fDropped; }

    // Draws the objects that belong on the context's current page (CurrPage and
    // CurrPageRect set by the caller), inside body clip regions built for it;
    // those only that only accepts, when given.
    void Draw(TWRDraw &draw, const std::function<bool(const TWRBase &)> &only = {});

    // Hands every object to the other list, whose header takes this header's
    // settings; this list is left empty.
    void MoveObjectsToList(TWRBaseList &other);

    // The first object under the pixel point (view offsets applied), else -1.
    int FindItem(int x, int y, TWRDraw &draw);

private:
    QList<TDroppedObject> fDropped;
};

// Objects a compiled log owns, picked out in the order they were selected. It
// frees nothing.
class TWRSelection {
public:
    int Count() const { return int(fItems.size()); }
    TWRBase *Items(int index) const { return fItems.at(std::size_t(index)); }
    // Appends the object when not yet held, marks it selected, answers its index.
    int AddSelected(TWRBase *object);
    // Unmarks every object and empties the selection.
    void ClearSelected();
    // Moves every object by the pixel distances.
    void MoveItems(TWRDraw &draw, int dx, int dy);
    void DrawRubber(TWRDraw &draw, const QPoint &p);

private:
    std::vector<TWRBase *> fItems;
};

} // namespace wm
