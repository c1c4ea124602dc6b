#pragma once
// What a window asks of a frame it hosts: closing, activation, the edit commands
// of its menu and the keys it does not handle itself.
#include "foundation/edit_text.h"

#include <Qt>

class QObject;

namespace wm {

enum class TEditCommand { ecDelete, ecCut, ecCopy, ecPaste, ecSelectAll };

class IFrameEvents {
public:
    virtual ~IFrameEvents() = default;
    virtual void FrmClose() = 0;
    // opts is shared by every frame a host closes in one round, so No to All in
    // one frame spares the others the question.
    virtual void FrmCloseQuery(bool &canClose, TSaveOpts &opts) = 0;
    virtual void FrmActivate() = 0;
    virtual void FrmResized() = 0;
    virtual void FrmEdit(TEditCommand command) = 0;
    virtual void FrmKeyPress(QObject *sender, QChar &key) = 0;
    virtual void FrmKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) = 0;
    virtual void FrmKeyUp(QObject *sender, int &key, Qt::KeyboardModifiers shift) = 0;
};

} // namespace wm
