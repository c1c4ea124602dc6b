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

TDatabaseLoginQuestionFactory RegisterDatabaseLoginQuestion(TDatabaseLoginQuestionFactory f)
{
    TDatabaseLoginQuestionFactory old = std::move(factory());
    factory() = std::move(f);
    return old;
}

std::unique_ptr<IDatabaseLoginQuestion> MakeDatabaseLoginQuestion()
{
    if (factory()) {
        if (auto question = factory()())
            return question;
    }
    return std::make_unique<THeadlessLoginQuestion>();
}

} // namespace wm
