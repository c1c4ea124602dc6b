/*
 * Holds the registered factory of the login question in a slot and makes questions from it, with a
 * question that answers Cancel as the fallback.
 */
#include "projectdb/db_login.h"

#include "platform/hook_slot.h"

namespace wm {

namespace {

class THeadlessLoginQuestion final : public IDatabaseLoginQuestion {
public:
    // False means Cancel; user and password stay as passed.
    bool Ask(const QString &, QString &, QString &) override { return false; }
};

using TLoginQuestionSlot = THookSlot<TDatabaseLoginQuestionFactory, struct TLoginQuestionTag>;

} // namespace

TDatabaseLoginQuestionFactory RegisterDatabaseLoginQuestion(TDatabaseLoginQuestionFactory f)
{
    return TLoginQuestionSlot::Set(std::move(f));
}

std::unique_ptr<IDatabaseLoginQuestion> MakeDatabaseLoginQuestion()
{
    return MakeOrFallback<THeadlessLoginQuestion>(TLoginQuestionSlot::Get());
}

} // namespace wm
