#pragma once
// "Choose Pattern": an existing and an imported fill side by side, for settling a
// keyword that is already in a keyword table. The caller shows it modally and
// reads the result: mrOk keeps the existing fill, mrYes takes the imported one,
// anything else (Cancel, the close box) cancels.
#include "foundation/dn_records.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace wm {

class TfrmChoosePattern : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChoosePattern(QWidget *owner = nullptr);

    void SetCaption(const QString &captn);
    QString KeywordTitle() const { return fKeywordTitle; }
    void SetKeywordTitle(const QString &value) { fKeywordTitle = value; }
    // The keyword panel: the title word, a colon and a blank, then the name in
    // double quotation marks.
    void SetKeywordName(const QString &name);
    // Draws the fill over the existing fill's picture (index 1) or the imported
    // fill's (any other index).
    void ShowPattern(const Pattern_Rec &pattern, int index);

    QLabel *pnlTitle = nullptr;
    QLabel *pnlKeyword = nullptr;
    QLabel *imgCurrent = nullptr;
    QLabel *imgImported = nullptr;
    QPushButton *btnCurrent = nullptr;  // "Use Current Database Value" (mrOk)
    QPushButton *btnImported = nullptr; // "Replace With Imported Value" (mrYes)
    QCheckBox *cbForAll = nullptr;
    QWidget *pnlButton = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QString fKeywordTitle = QStringLiteral("Keyword");
};

// The windowed program's dialogs behind the lower layers' hooks: the keyword
// table's name-clash question, the pattern graphics' options dialog, and the
// keyword editor and symbol dialog behind their entries. Batch
// runs and the test main keep the headless defaults; tests that want the real
// dialogs call it themselves.
void InstallPatternDialogs();
// Puts the headless defaults back.
void UninstallPatternDialogs();

} // namespace wm
