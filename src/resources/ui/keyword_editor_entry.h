#pragma once
// The entry through which the keyword selector opens the keyword editor ("Manage
// Keywords") on one keyword. The editor stands behind a runner; until one is
// installed the entry answers NoDialog and the selector keeps its "Edit Keywords"
// button disabled.
#include "foundation/ui/dialog_runner.h"

#include <QString>

#include <memory>

class QWidget;

namespace wm {

class IKeywordEditorRunner {
public:
    virtual ~IKeywordEditorRunner() = default;
    // False while no editor stands behind the entry.
    virtual bool HasDialog() const = 0;
    // The editor, modal and owned by owner, with its search box holding keyword and
    // its list at index, Cancel hidden and Help in its place. True when it closed
    // with OK.
    virtual bool RunKeywordEditor(QWidget *owner, const QString &keyword, int index) = 0;
};

class TNoKeywordEditor : public IKeywordEditorRunner {
public:
    bool HasDialog() const override { return false; }
    bool RunKeywordEditor(QWidget *, const QString &, int) override { return false; }
};

IKeywordEditorRunner &KeywordEditorRunner();
// Installs a runner and returns the one it replaces; nullptr restores no editor.
std::shared_ptr<IKeywordEditorRunner> SetKeywordEditorRunner(std::shared_ptr<IKeywordEditorRunner> runner);

// True when an editor stands behind ManageKeywords.
bool KeywordEditorAvailable();
TDialogAnswer ManageKeywords(QWidget *owner, const QString &keyword, int index);

} // namespace wm
