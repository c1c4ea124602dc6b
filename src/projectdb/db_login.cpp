#include "projectdb/db_login.h"

namespace wm {

namespace {

class THeadlessLoginQuestion final : public IDatabaseLoginQuestion {
public:
    bool Ask(const QString &, QString &, QString &) override { return false; }
};

TDatabaseLoginQuestionFactory &factory()
{
    static TDatabaseLoginQuestionFactory registered;
    return registered;
}

} // namespace

void RegisterDatabaseLoginQuestion(TDatabaseLoginQuestionFactory f) { factory() = std::move(f); }

std::unique_ptr<IDatabaseLoginQuestion> MakeDatabaseLoginQuestion()
{
    if (factory()) {
        if (auto question = factory()())
            return question;
    }
    return std::make_unique<THeadlessLoginQuestion>();
}

} // namespace wm
