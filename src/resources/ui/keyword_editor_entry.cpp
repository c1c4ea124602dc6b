/*
 * Keeps the current keyword editor runner in one slot and turns its true or false into a dialog
 * answer.
 */
#include "resources/ui/keyword_editor_entry.h"

namespace wm {

namespace {

using TSlot = TRunnerSlot<IKeywordEditorRunner, TNoKeywordEditor>;

} // namespace

IKeywordEditorRunner &KeywordEditorRunner() { return TSlot::Get(); }

std::shared_ptr<IKeywordEditorRunner> SetKeywordEditorRunner(std::shared_ptr<IKeywordEditorRunner> runner)
{
    return TSlot::Set(std::move(runner));
}

bool KeywordEditorAvailable() { return KeywordEditorRunner().HasDialog(); }

TDialogAnswer ManageKeywords(QWidget *owner, const QString &keyword, int index)
{
    IKeywordEditorRunner &runner = KeywordEditorRunner();
    // Asked first, because a plain false from the run could not tell a missing editor from one
    // closed without OK.
    if (!runner.HasDialog())
        return TDialogAnswer::NoDialog;
    return TDialogAnswer::From(runner.RunKeywordEditor(owner, keyword, index));
}

} // namespace wm
