#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace wm {

enum class TShellRequestKind { Open, StartProcess, StartElevated };

// One thing the program asked the desktop to do.
struct TShellRequest {
    TShellRequestKind Kind = TShellRequestKind::Open;
    QString Verb;          // Open: "" for the default action, or "open"
    QString Target;        // Open: file or address; processes: the program
    QStringList Arguments; // processes: each argument whole, never re-split
    QString WorkingFolder;
};

struct TShellResult {
    bool Ok = true;
    int Code = 0;       // system error code on failure
    QString ErrorText;  // system text for the code
};

// Shell side effects: opening files and addresses with their default programs,
// starting processes (always from an argument list, never a shell string) and the
// few facts about the user's session the program reports.
class IShellService {
public:
    virtual ~IShellService() = default;
    // Opens a file or address. A failure carries a shell-execute error code
    // (2 file not found, 3 path not found, 31 no association, ...).
    virtual TShellResult Execute(const QString &verb, const QString &target) = 0;
    // The executable that opens files of the extension (".txt"); false with a reason.
    virtual bool AssociatedProgram(const QString &extension, QString &program, QString &errorText) = 0;
    virtual bool HasAssociation(const QString &extension) = 0;
    virtual TShellResult StartProcess(const QString &program, const QStringList &arguments,
                                      const QString &workingFolder, bool wait) = 0;
    virtual TShellResult StartElevated(const QString &program, const QStringList &arguments) = 0;
    virtual bool IsInternetConnected() = 0;
    virtual QString LogonName() = 0;
    virtual QString MachineName() = 0;
};

// Records every request and starts nothing; WELMORA_NO_SHELL=1 selects it.
// FailCode other than 0 makes every request fail with that code.
class TShellRecorder final : public IShellService {
public:
    QList<TShellRequest> Requests;
    int FailCode = 0;
    bool InternetConnected = true;

    TShellResult Execute(const QString &verb, const QString &target) override;
    bool AssociatedProgram(const QString &extension, QString &program, QString &errorText) override;
    bool HasAssociation(const QString &extension) override;
    TShellResult StartProcess(const QString &program, const QStringList &arguments,
                              const QString &workingFolder, bool wait) override;
    TShellResult StartElevated(const QString &program, const QStringList &arguments) override;
    bool IsInternetConnected() override { return InternetConnected; }
    QString LogonName() override;
    QString MachineName() override;

private:
    TShellResult failure() const;
};

// The service in force: the recorder when WELMORA_NO_SHELL=1 (read at first use),
// else the desktop's.
IShellService &Shell();
// The recorder when it is the service in force, else nullptr.
TShellRecorder *ShellRecorder();
// Replaces the service (tests); nullptr goes back to the choice by environment.
// The caller keeps ownership.
void SetShellService(IShellService *service);

} // namespace wm
