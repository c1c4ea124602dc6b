/*
 * Asks the user for a date and time through a replaceable runner. SelectDate hands a copy of the
 * caller's value to the runner the slot holds; the Qt runner loads it into a TdlgDate, runs that
 * modally and reads the edit back after OK. The slot is shared by the whole program, so a newly
 * set runner answers every later call.
 */
#include "foundation/ui/date_dialog.h"

#include "foundation/ui/dialog_runner.h"
#include "foundation/ui/page_form.h"
#include "platform/format_settings.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace wm {

namespace {

using TSlot = TRunnerSlot<IDateDialogRunner, TQtDateDialogRunner>;

// The user's short date and long time; a time-zone field cannot be edited.
QString dateTimeDisplayFormat()
{
    QString time = LocalFormatSettings.LongTimeFormat;
    // Qt reads t in a display format as the time zone: "HH:mm:ss t" becomes "HH:mm:ss " here, and
    // the trim below drops the blank left at the end.
    time.remove(QLatin1Char('t'));
    return LocalFormatSettings.ShortDateFormat + QLatin1Char(' ') + time.trimmed();
}

} // namespace

TdlgDate::TdlgDate(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Select Date"));
    edtDate = new QDateTimeEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setDisplayFormat(dateTimeDisplayFormat());
    edtDate->setCalendarPopup(true);
    bbtnOk = new QPushButton(QStringLiteral("OK"), this);
    bbtnOk->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(bbtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edtDate);
    layout->addLayout(buttons);
}

QDateTime TdlgDate::GetDate() const { return edtDate->dateTime(); }

void TdlgDate::SetDate(const QDateTime &value) { edtDate->setDateTime(value); }

bool TQtDateDialogRunner::RunDateDialog(QDateTime &value, const QPoint &topLeft)
{
    // A local object despite its owner: it is destroyed on return and leaves the owner's children
    // then, so dialogs do not pile up there.
    TdlgDate dialog(Wr8MainWindow());
    dialog.move(topLeft);
    dialog.SetDate(value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.GetDate();
    return true;
}

IDateDialogRunner &DateDialogRunner() { return TSlot::Get(); }

std::shared_ptr<IDateDialogRunner> SetDateDialogRunner(std::shared_ptr<IDateDialogRunner> runner)
{
    return TSlot::Set(std::move(runner));
}

bool SelectDate(QDateTime &value, const QPoint &topLeft)
{
    // The runner works on a copy, so whatever it writes before answering false stays away from the
    // caller.
    QDateTime chosen = value;
    if (!DateDialogRunner().RunDateDialog(chosen, topLeft))
        return false;
    value = chosen;
    return true;
}

} // namespace wm
