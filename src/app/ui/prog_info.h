#pragma once
// The About box: the program, its revision, its notice and where to find the
// project, with a button for the diagnostic report.
#include <QDialog>

class QLabel;
class QPushButton;

namespace wm {

// The project's own contact lines; a line without a value is not shown.
inline constexpr char kProjectName[] = "The Welmora project";
inline constexpr char kProjectWebSite[] = "https://welmora.org/";
inline constexpr char kProjectEmail[] = "";

class TProgInfoForm final : public QDialog {
    Q_OBJECT
public:
    explicit TProgInfoForm(QWidget *owner = nullptr);

    QLabel *ProgramIcon = nullptr;
    QLabel *lblProgramName = nullptr;
    QLabel *lblRevisionDate = nullptr;
    QLabel *lblNotice1 = nullptr;
    QLabel *lblNotice2 = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblEmail = nullptr;
    QLabel *lblWebSite = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *DiagButton = nullptr;
};

// "Last Revised: " + the day as "mmmm dd, yyyy" in the user's locale + " - 64 bit".
QString RevisedText(int executableDate);

// Fills the About box and shows it modally over the active window.
void ShowProgInfo();

} // namespace wm
