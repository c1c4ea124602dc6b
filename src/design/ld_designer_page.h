#pragma once
// What the file openers, the data editor's compile and the main window's
// commands ask of the open log designer page, declared here so that they reach it
// without seeing the designer. The page (designer/ui/log_design_vert_frm.h)
// implements it; a caller finds the page through the shell (FindForm of the
// vertical designer kind) and casts it to this interface.
#include "data/data_defs.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;

namespace wm {

class TldBaseList;

class IDesignerPage {
public:
    virtual ~IDesignerPage() = default;
    // Opens a design file in the page (after the save question); an ".LDF" file
    // is imported. False when the user cancels or the file cannot be read; a
    // design that could not be read leaves the page empty and untitled.
    virtual bool OpenLogDesign(const QString &fileName) = 0;
    // The open design's items (owned by the page's controller).
    virtual TldBaseList *GetOList() = 0;
    // The open design's file; empty while it is untitled.
    virtual QString DesignFileName() const { return QString(); }
    // Every scroll bar of the page and the ruler's start to 0, as a compile from
    // the open design expects.
    virtual void ResetScrollBars() = 0;
    // "Create New Data File": its handler is the opener's business, which wires it
    // when the page is made.
    virtual QAction *CreateNewDataFile_Action() = 0;
    // The names the design's body items use for the tables of a kind, sorted and
    // without duplicates (the names a new data page is offered); null for none.
    virtual std::unique_ptr<QStringList> GetNameList(TWRData) const { return nullptr; }
};

} // namespace wm
