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
    QString file = symbolFile;
    QString text = symbolText;
    if (!runner.RunSymbolDialog(file, text, options))
        return TDialogAnswer::Cancelled;
    symbolFile = file;
    symbolText = text;
    return TDialogAnswer::Accepted;
}

} // namespace wm
