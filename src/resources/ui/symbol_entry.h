#pragma once
// The entry of the symbol picker ("Select Symbol"). The dialog stands behind a
// runner; until one is installed the entry answers NoDialog and changes nothing,
// so its callers fall back.
#include "foundation/color_names.h"
#include "foundation/ui/dialog_runner.h"

#include <QString>

#include <memory>

namespace wm {

// How the picker is opened.
struct TSymbolDialogOptions {
    bool ShowColor = true; // the colour panel
    bool CloseOnly = false; // one button captioned "Close" in place of OK and Cancel
    bool ShowRaster = false; // the interval (raster) symbols beside the vector ones
};

class ISymbolDialogRunner {
public:
    virtual ~ISymbolDialogRunner() = default;
    // False while no dialog stands behind the entry.
    virtual bool HasDialog() const = 0;
    // The dialog on the symbol library symbolFile with the symbol of the text form
    // symbolText ("/" separated) chosen. Ending with OK (or "Close") gives true, the
    // library path and the chosen symbol's text form in the two references.
    virtual bool RunSymbolDialog(QString &symbolFile, QString &symbolText, const TSymbolDialogOptions &options) = 0;
    // The dialog on vector symbol index in color of the library symbolFile (the
    // colour panel only with showColor, no interval page); OK gives true with the
    // library, number and colour chosen.
    virtual bool RunVectorSymbolDialog(QString &, int &, TColor &, bool) { return false; }
    // The dialog as the library's table, on vector symbol 1 in black with the
    // interval page; true when it closed with OK, the library path in symbolFile.
    virtual bool RunSymbolTable(QString &, bool) { return false; }
};

class TNoSymbolDialog : public ISymbolDialogRunner {
public:
    bool HasDialog() const override { return false; }
    bool RunSymbolDialog(QString &, QString &, const TSymbolDialogOptions &) override { return false; }
};

ISymbolDialogRunner &SymbolDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores no dialog.
std::shared_ptr<ISymbolDialogRunner> SetSymbolDialogRunner(std::shared_ptr<ISymbolDialogRunner> runner);

// On OK symbolFile and symbolText take the (possibly changed) library path and the
// chosen symbol's text form; otherwise both stay as they were.
TDialogAnswer SelectSymbol(QString &symbolFile, QString &symbolText, const TSymbolDialogOptions &options);
// On OK the three references take the library, number and colour chosen.
TDialogAnswer SelectVectorSymbol(QString &symbolFile, int &index, TColor &color, bool showColor);
// The symbol table; symbolFile takes the library the table closed on.
TDialogAnswer ShowSymbolTable(QString &symbolFile, bool closeOnly);

} // namespace wm
