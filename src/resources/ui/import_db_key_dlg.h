#pragma once
// "Import Terrafold Keywords": the project folder whose database the keywords
// come from, the type tables to read and where the keywords go (appended to the
// current keyword file, or a new keyword file).
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace wm {

class TDNFileEdit;

class TdlgImportDNDBKey : public QDialog {
    Q_OBJECT
public:
    explicit TdlgImportDNDBKey(QWidget *owner = nullptr);

    // Looks for the database of the folder box's project through the project
    // database service and enables the tables it has.
    void ProbeFolder();
    void btnOkClick();
    // The browse button of the folder box.
    void edtSrcBrowse();

    // The connection text of the database last found; empty when none was.
    QString ConnectionString;
    // The G-value column's name in that database.
    QString sGValue;

    QLineEdit *edtSrc = nullptr;
    QToolButton *btnSrc = nullptr;
    QCheckBox *cbLith = nullptr;
    QCheckBox *cbStrat = nullptr;
    QCheckBox *cbWellConst = nullptr;
    QCheckBox *cbAquifer = nullptr;
    QRadioButton *rbAppend = nullptr;
    QRadioButton *rbNew = nullptr;
    TDNFileEdit *edtKeyFile = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool fProbed = false;
};

// The dialog on a project folder, a key file and a set of tables (bit n for the
// layer-track kind of ordinal n). True when it closed with OK and a database was
// found: folder then holds the database's connection text, tables the ticked and
// available tables, append the destination, keyFile the key file box and
// gValueName the G-value column of that database. False empties folder.
bool ExecuteImportDBKeyDlg(QString &folder, QString &keyFile, QString &gValueName, unsigned &tables, bool &append);

} // namespace wm
