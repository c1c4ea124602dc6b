#pragma once
// The date picker ("Select Date"): a small tool window with a date-and-time edit
// in the user's locale, OK and Cancel. The caller places it.
#include <QDateTime>
#include <QDialog>
#include <QPoint>

#include <memory>

class QDateTimeEdit;
class QPushButton;

namespace wm {

class TdlgDate : public QDialog {
    Q_OBJECT
public:
    explicit TdlgDate(QWidget *owner = nullptr);

    QDateTime GetDate() const;
    void SetDate(const QDateTime &value);

    QDateTimeEdit *edtDate = nullptr;
    QPushButton *bbtnOk = nullptr;
    QPushButton *bbtnCancel = nullptr;
};

class IDateDialogRunner {
public:
    virtual ~IDateDialogRunner() = default;
    // The dialog on value with its top-left corner at topLeft (screen coordinates);
    // OK gives true and the chosen date and time in value.
    virtual bool RunDateDialog(QDateTime &value, const QPoint &topLeft) = 0;
};

// TdlgDate owned by the main window, shown modally.
class TQtDateDialogRunner : public IDateDialogRunner {
public:
    bool RunDateDialog(QDateTime &value, const QPoint &topLeft) override;
};

IDateDialogRunner &DateDialogRunner();
// Installs a runner and returns the one it replaces; nullptr restores the Qt one.
std::shared_ptr<IDateDialogRunner> SetDateDialogRunner(std::shared_ptr<IDateDialogRunner> runner);

// On OK true with the chosen value; on Cancel false and value unchanged.
bool SelectDate(QDateTime &value, const QPoint &topLeft);

} // namespace wm
