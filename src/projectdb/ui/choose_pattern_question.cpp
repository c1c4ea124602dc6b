#include "projectdb/ui/choose_pattern_question.h"

#include "foundation/message_service.h"
#include "projectdb/type_tables.h"
#include "resources/ui/choose_pattern_form.h"

#include <QCheckBox>
#include <QPushButton>

namespace wm {

namespace {

// The database's fill goes in the upper preview, whose button keeps its own
// caption; the program's in the lower one. There is no Cancel: closing the
// window is the way out without a choice.
class TChoosePatternDialogQuestion final : public IChoosePatternQuestion {
public:
    TChoosePatternDialogQuestion() { fForm.pnlButton->hide(); }
    TChoosePatternAnswer Ask(const TChoosePatternRequest &request) override
    {
        fForm.SetCaption(request.Caption);
        fForm.SetKeywordName(request.Keyword);
        fForm.ShowPattern(request.Upper, 1);
        fForm.ShowPattern(request.Lower, 2);
        fForm.btnImported->setText(request.LowerCaption);
        fForm.cbForAll->setChecked(request.ForAll);
        fForm.adjustSize();
        const int result = fForm.exec();
        TChoosePatternAnswer answer;
        answer.ForAll = fForm.cbForAll->isChecked();
        answer.Outcome = result == mrOk    ? TChoosePatternOutcome::Upper
                         : result == mrYes ? TChoosePatternOutcome::Lower
                                           : TChoosePatternOutcome::Closed;
        return answer;
    }

private:
    TfrmChoosePattern fForm;
};

} // namespace

void InstallChoosePatternQuestion()
{
    RegisterChoosePatternQuestion([] { return std::make_unique<TChoosePatternDialogQuestion>(); });
}

void UninstallChoosePatternQuestion() { RegisterChoosePatternQuestion({}); }

} // namespace wm
