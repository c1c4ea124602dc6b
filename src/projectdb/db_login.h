#pragma once
// The login question of a project database on a server: user name and password
// for the project. The widget library registers the "Database Login" dialog at
// start-up; without it (batch runs, tests) the answer is Cancel.
#include <QString>

#include <functional>
#include <memory>

namespace wm {

class IDatabaseLoginQuestion {
public:
    virtual ~IDatabaseLoginQuestion() = default;
    // Shows the question for database with the entries of the last try; false is
    // Cancel. user and password receive what was typed.
    virtual bool Ask(const QString &database, QString &user, QString &password) = 0;
};

using TDatabaseLoginQuestionFactory = std::function<std::unique_ptr<IDatabaseLoginQuestion>()>;

// Registers the factory (an empty one goes back to the headless answer) and
// answers the one it replaces.
TDatabaseLoginQuestionFactory RegisterDatabaseLoginQuestion(TDatabaseLoginQuestionFactory factory);
// The registered question, or one that answers Cancel. Never null.
std::unique_ptr<IDatabaseLoginQuestion> MakeDatabaseLoginQuestion();

} // namespace wm
