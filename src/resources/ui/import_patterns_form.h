#pragma once
// "Import Patterns": which patterns of which library file to copy, and where to.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace wm {

class TImportPatternsXFrm : public QDialog {
    Q_OBJECT
public:
    explicit TImportPatternsXFrm(QWidget *owner = nullptr);

    // The folder the browse dialog starts in is this file's.
    QString CurrentPatFile;

    QLineEdit *ImportFileNameEd = nullptr;
    QPushButton *BrowseBtn = nullptr;
    QSpinBox *ImportFromEd = nullptr;
    QSpinBox *ImportToEd = nullptr;
    QSpinBox *InsertToEd = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void browse();
    void fileChanged();
};

// Shows the dialog with the three numbers and CurrentPatFile := file (the file box
// itself starts empty); on OK writes back the numbers and the file box's text.
bool ExecuteImportPatternsDlg(int &from, int &to, int &insertAt, QString &file);

} // namespace wm
