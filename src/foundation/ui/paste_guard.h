#pragma once
// Text editors whose paste does nothing when the clipboard offers no data.
//
// An empty clipboard is normal (after login, or once the program that copied
// has closed), yet Qt 6.4's text control reads the first format of what it is
// handed without asking whether there is one, and a paste from an empty
// clipboard ends the program. Every editable text editor of the program is one
// of these, so the shortcut, the Paste action and the context menu all stop here.
#include <QMimeData>
#include <QPlainTextEdit>

namespace wm {

template <class Editor>
class TPasteGuarded : public Editor {
public:
    using Editor::Editor;

protected:
    // The context menu asks this before it offers Paste.
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return HasData(source) && Editor::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        if (HasData(source))
            Editor::insertFromMimeData(source);
    }

private:
    static bool HasData(const QMimeData *source) { return source && !source->formats().isEmpty(); }
};

using TPlainTextEdit = TPasteGuarded<QPlainTextEdit>;

} // namespace wm
