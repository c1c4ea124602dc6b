#include "app/ui/prog_info.h"

#include "app/ui/project_folder.h"
#include "foundation/dn_files_os.h"
#include "foundation/dn_text.h"
#include "foundation/dna.h"
#include "foundation/dna_startup.h"
#include "foundation/ui/diagnostic_report.h"
#include "foundation/message_service.h"
#include "platform/format_settings.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wm {

namespace {

constexpr int kIconSize = 48;

// Makes one contact line, as plain text without a link and as an HTML anchor with one. Visibility
// hangs on text alone, so a caller may put a prefix such as "mailto:" before an address without
// first testing whether there is one.
QLabel *ContactLabel(QWidget *owner, const QString &name, const QString &text, const QString &link = QString())
{
    auto *label = new QLabel(owner);
    label->setObjectName(name);
    if (link.isEmpty()) {
        label->setText(text);
    } else {
        // The shell opens it, as every other address of the program.
        label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), text.toHtmlEscaped()));
        // QLabel does not open links itself unless told to; it emits linkActivated, which passes
        // the target to OpenHyperlink. The keyboard flag lets the link be reached without a mouse.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        QObject::connect(label, &QLabel::linkActivated, label, [](const QString &target) { OpenHyperlink(target); });
    }
    // A label hidden explicitly stays hidden when the dialog is shown, and the layout gives it no
    // room.
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace

// Month names are counted from 0 in the list and from 1 in QDate, so March (3) reads entry 2.
// QList::value returns the QLocale name when the list has no such entry, instead of failing. The
// day is padded to two digits: 5 March 2025 gives "Last Revised: March 05, 2025 - 64 bit" with
// English names.
QString RevisedText(int executableDate)
{
    const QDate date = DaySerialToDate(executableDate);
    const QString month = LocalFormatSettings.LongMonthNames.value(date.month() - 1,
                                                                    QLocale().monthName(date.month()));
    return QStringLiteral("Last Revised: %1 %2, %3 - 64 bit")
        .arg(month)
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

TProgInfoForm::TProgInfoForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ProgInfoForm"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // The fixed size keeps the icon's place in the layout even when no picture is set.
    ProgramIcon->setFixedSize(kIconSize, kIconSize);
    lblProgramName = new QLabel(this);
    lblProgramName->setObjectName(QStringLiteral("lblProgramName"));
    QFont big = lblProgramName->font();
    // Scaled from the label's inherited font, so the title keeps its proportion to the other
    // lines: 9 points become 13.5.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblProgramName->setFont(big);
    lblRevisionDate = new QLabel(RevisedText(DNA ? DNA->Executable_Date : 0), this);
    lblRevisionDate->setObjectName(QStringLiteral("lblRevisionDate"));
    lblNotice1 = new QLabel(this);
    lblNotice1->setObjectName(QStringLiteral("lblNotice1"));
    lblNotice2 = new QLabel(QStringLiteral("Free software for borehole and well logs."), this);
    lblNotice2->setObjectName(QStringLiteral("lblNotice2"));
    lblCompany = ContactLabel(this, QStringLiteral("lblCompany"), QString::fromLatin1(kProjectName));
    const QString email = QString::fromLatin1(kProjectEmail);
    lblEmail = ContactLabel(this, QStringLiteral("lblEmail"), email, QStringLiteral("mailto:") + email);
    const QString web = QString::fromLatin1(kProjectWebSite);
    lblWebSite = ContactLabel(this, QStringLiteral("lblWebSite"), web, web);

    OkButton = new QPushButton(QStringLiteral("Close"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    DiagButton = new QPushButton(QStringLiteral("&Diagnostic Report"), this);
    DiagButton->setObjectName(QStringLiteral("DiagButton"));
    DiagButton->setToolTip(QStringLiteral("Display a diagnostic report."));
    // The start switch only writes the report; asked for here, it is shown.
    connect(DiagButton, &QPushButton::clicked, this, [] { DiagnosticReport(QString(), true); });

    auto *text = new QVBoxLayout;
    for (QLabel *label : {lblProgramName, lblRevisionDate, lblNotice1, lblNotice2})
        text->addWidget(label);
    text->addSpacing(8);
    for (QLabel *label : {lblCompany, lblEmail, lblWebSite})
        text->addWidget(label);
    auto *top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DiagButton);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // Ties the dialog's size to the layout's size hint. The title and notice are set only after
    // construction, and this lets the window follow their width while the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The form lives on the stack and exec blocks until it is closed, so nothing outlives the call.
void ShowProgInfo()
{
    TProgInfoForm form(QApplication::activeWindow());
    form.lblProgramName->setText(DNA ? DNA->AppTitle : QStringLiteral("Welmora"));
    form.lblNotice1->setText(CopyrightText(QString::fromLatin1(kProductFirstYear)));
    // The program icon, drawn for this size.
    const QIcon icon(QStringLiteral(":/icons/welmora.svg"));
    // A missing or unreadable icon resource gives a null pixmap. That is reported, but the box
    // still opens with the icon's place blank.
    const QPixmap picture = icon.pixmap(kIconSize, kIconSize);
    if (picture.isNull())
        ErrorBox(QStringLiteral("About"), QStringLiteral("The program icon cannot be loaded."));
    form.ProgramIcon->setPixmap(picture);
    // Without an active window the form has no parent, and its position is left to Qt.
    if (QWidget *owner = form.parentWidget())
        form.move(owner->geometry().center() - form.rect().center());
    form.exec();
}

} // namespace wm
