/*
 * Opens the symbol dialogs through one replaceable runner held in a slot that all the entries
 * share. Each entry fetches the current runner, answers NoDialog at once when there is no dialog
 * behind it, and otherwise turns the runner's Boolean into the answer.
 */
#include "resources/ui/symbol_entry.h"

namespace wm {

namespace {

using TSlot = TRunnerSlot<ISymbolDialogRunner, TNoSymbolDialog>;

} // namespace

ISymbolDialogRunner &SymbolDialogRunner() { return TSlot::Get(); }

std::shared_ptr<ISymbolDialogRunner> SetSymbolDialogRunner(std::shared_ptr<ISymbolDialogRunner> runner)
{
    return TSlot::Set(std::move(runner));
}

TDialogAnswer SelectSymbol(QString &symbolFile, QString &symbolText, const TSymbolDialogOptions &options)
{
    ISymbolDialogRunner &runner = SymbolDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    // The runner edits copies. One that writes to its references and then returns false leaves the
    // caller's file and text untouched.
    QString file = symbolFile;
    QString text = symbolText;
    if (!runner.RunSymbolDialog(file, text, options))
        return TDialogAnswer::Cancelled;
    symbolFile = file;
    symbolText = text;
    return TDialogAnswer::Accepted;
}

TDialogAnswer SelectVectorSymbol(QString &symbolFile, int &index, TColor &color, bool showColor)
{
    ISymbolDialogRunner &runner = SymbolDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    QString file = symbolFile;
    int number = index;
    TColor chosen = color;
    if (!runner.RunVectorSymbolDialog(file, number, chosen, showColor))
        return TDialogAnswer::Cancelled;
    // Reached only after an accepted dialog, so library, number and colour change together or not
    // at all.
    symbolFile = file;
    index = number;
    color = chosen;
    return TDialogAnswer::Accepted;
}

TDialogAnswer ShowSymbolTable(QString &symbolFile, bool closeOnly)
{
    ISymbolDialogRunner &runner = SymbolDialogRunner();
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    // Here the runner gets the caller's symbolFile itself, not a copy, so what it writes there is
    // seen whatever the answer.
    return TDialogAnswer::From(runner.RunSymbolTable(symbolFile, closeOnly));
}

} // namespace wm
