/*
 * Asks which keyword tables to take from a project database and which keyword file should receive
 * them; the import itself is left to the caller. ExecuteImportDBKeyDlg fills the controls from its
 * arguments and runs the dialog. ProbeFolder looks for a database on the first show and after each
 * browse, and leaves its result in ConnectionString, sGValue and the enabled state of the table
 * boxes. btnOkClick checks the input before accepting, and the results are then read back from the
 * controls.
 */
#include "resources/ui/import_db_key_dlg.h"

#include "data/project_db_service.h"
#include "foundation/dn_help.h"
#include "foundation/message_service.h"
#include "foundation/ui/dn_file_edit.h"
#include "resources/ui/named_controls.h"

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace wm {

namespace {

// The box starts ticked; ExecuteImportDBKeyDlg replaces that with the caller's choice before the
// dialog is shown.
QCheckBox *tableBox(const QString &caption, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(true);
    return box;
}

} // namespace

TdlgImportDNDBKey::TdlgImportDNDBKey(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgImportDNDBKey"));
    setWindowTitle(QStringLiteral("Import Terrafold Keywords"));

    auto *source = new QGroupBox(QStringLiteral("Source (Terrafold Project Folder)"), this);
    edtSrc = new QLineEdit(source);
    edtSrc->setObjectName(QStringLiteral("edtSrc"));
    btnSrc = new QToolButton(source);
    btnSrc->setObjectName(QStringLiteral("edtSrcButton"));
    btnSrc->setText(QStringLiteral("..."));
    btnSrc->setToolTip(QStringLiteral("Select a Terrafold Project"));
    cbLith = tableBox(QStringLiteral("&Lithology"), "cbLith", source);
    cbStrat = tableBox(QStringLiteral("&Stratigraphy"), "cbStrat", source);
    cbWellConst = tableBox(QStringLiteral("Well Construction"), "cbWellConst", source);
    cbAquifer = tableBox(QStringLiteral("Aquifers"), "cbAquifer", source);
    auto *sourceLayout = new QGridLayout(source);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(edtSrc);
    folderRow->addWidget(btnSrc);
    sourceLayout->addLayout(folderRow, 0, 0, 1, 2);
    sourceLayout->addWidget(cbLith, 1, 0);
    sourceLayout->addWidget(cbStrat, 1, 1);
    sourceLayout->addWidget(cbWellConst, 2, 0);
    sourceLayout->addWidget(cbAquifer, 2, 1);

    auto *destination = new QGroupBox(QStringLiteral("Destination"), this);
    // The two radio buttons exclude each other because they share a parent. Neither is ticked at
    // the start; if the user leaves it so, append comes out false and btnOkClick treats the key
    // file as one to be replaced.
    rbAppend = new QRadioButton(QStringLiteral("&Append to current Keyword File"), destination);
    rbAppend->setObjectName(QStringLiteral("rbAppend"));
    rbNew = new QRadioButton(QStringLiteral("&New Keyword File"), destination);
    rbNew->setObjectName(QStringLiteral("rbNew"));
    edtKeyFile = new TDNFileEdit(destination);
    edtKeyFile->setObjectName(QStringLiteral("edtKeyFile"));
    edtKeyFile->SetDlgStyle(TDlgStyle::dsSave);
    edtKeyFile->SetTitle(QStringLiteral("Browse"));
    edtKeyFile->SetFilter(QStringLiteral("Welmora Keyword (*.wrkey)"));
    edtKeyFile->SetDefaultExt(QStringLiteral("wrkey"));
    auto *destinationLayout = new QVBoxLayout(destination);
    destinationLayout->addWidget(rbAppend);
    destinationLayout->addWidget(rbNew);
    destinationLayout->addWidget(edtKeyFile);

    btnOk = NamedButton(this, QStringLiteral("OK"), QString(), "btnOk");
    btnOk->setDefault(true);
    btnCancel = NamedButton(this, QStringLiteral("Cancel"), QString(), "btnCancel");
    btnHelp = NamedButton(this, QStringLiteral("&Help"), QString(), "btnHelp");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(destination);
    layout->addLayout(ClosingButtonRow({btnOk, btnCancel, btnHelp}));
    // The height comes from the size hint, so this has to follow the filling of the layouts.
    resize(460, sizeHint().height());

    connect(btnSrc, &QToolButton::clicked, this, [this] { edtSrcBrowse(); });
    connect(edtSrc, &QLineEdit::textChanged, this, [this](const QString &text) { edtSrc->setToolTip(text); });
    edtKeyFile->OnTextChanged = [](TDNFileEdit *box) { box->setToolTip(box->Text()); };
    // With the cursor at the end, a path too long for the box shows its file name rather than its
    // first folders.
    edtKeyFile->OnDialogExecute = [](TDNFileEdit *box) { box->Edit->setCursorPosition(int(box->Edit->text().size())); };
    // Connected to clicked, so it runs when the user picks a radio button and not when code calls
    // setChecked.
    const auto destinationClick = [this] { edtKeyFile->setEnabled(rbNew->isChecked()); };
    connect(rbAppend, &QRadioButton::clicked, this, destinationClick);
    connect(rbNew, &QRadioButton::clicked, this, destinationClick);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("construction.htm")); });
}

// The probe waits for the first show because the source folder is set after construction; the
// constructor would probe an empty path. fProbed is set before the call, so showing the dialog
// again does not repeat the probe or its error box.
void TdlgImportDNDBKey::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!fProbed) {
        fProbed = true;
        ProbeFolder();
    }
}

// Browsing starts at the desktop, whatever the source box holds. Cancelling keeps both the text
// and the result of the last probe.
void TdlgImportDNDBKey::edtSrcBrowse()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!SelectFolder(QStringLiteral("Select a Terrafold Project"), folder, true, true))
        return;
    edtSrc->setText(QDir::toNativeSeparators(QDir::cleanPath(folder)));
    ProbeFolder();
}

// An empty ConnectionString afterwards means that no usable database was found, and
// ExecuteImportDBKeyDlg then returns false even after OK. An error box appears when the search
// itself failed, not when the folder simply holds no database.
void TdlgImportDNDBKey::ProbeFolder()
{
    const TDbLocation found = ProjectDb().LocateDatabase(edtSrc->text());
    if (found.Found) {
        ConnectionString = found.Conn;
        cbLith->setEnabled(true);
        cbStrat->setEnabled(true);
        cbWellConst->setEnabled(true);
        // The aquifer table came with version 15, and the G-value column lost its
        // hyphen with 17.
        cbAquifer->setEnabled(found.DBVersion >= 15);
        // Disabling alone would leave the tick in place, and btnOkClick looks at ticks without
        // asking whether a box is enabled.
        if (found.DBVersion < 15)
            cbAquifer->setChecked(false);
        sGValue = found.DBVersion >= 17 ? QStringLiteral("GValue") : QStringLiteral("G-Value");
        return;
    }
    ConnectionString.clear();
    cbAquifer->setEnabled(false);
    cbLith->setEnabled(false);
    cbStrat->setEnabled(false);
    if (found.Failed) {
        cbWellConst->setEnabled(false);
        ErrorBox(QString(), found.Message);
    }
}

// Each failed check explains itself, moves the focus to the control concerned and returns with the
// dialog still open. The order follows the dialog from top to bottom.
void TdlgImportDNDBKey::btnOkClick()
{
    if (edtSrc->text().isEmpty() || !QFileInfo(edtSrc->text()).isDir()) {
        AskUser(TMsgDlgType::mtWarning, QString(), QStringLiteral("No Terrafol's projects have been found."), mbOK);
        edtSrc->setFocus();
        edtSrc->selectAll();
        return;
    }
    if (!cbLith->isChecked() && !cbStrat->isChecked() && !cbWellConst->isChecked() && !cbAquifer->isChecked()) {
        AskUser(TMsgDlgType::mtWarning, QString(), QStringLiteral("At least one table must be selected."), mbOK);
        cbLith->setFocus();
        return;
    }
    if (rbNew->isChecked() && edtKeyFile->Text().isEmpty()) {
        AskUser(TMsgDlgType::mtWarning, QString(), QStringLiteral("Select an output file name."), mbOK);
        edtKeyFile->Edit->setFocus();
        edtKeyFile->Edit->selectAll();
        return;
    }
    // Without Append the database's keywords are written as a new keyword file
    // over the key file box's file, which starts as the user's own keyword file:
    // that is never replaced without asking.
    const QString keyFile = edtKeyFile->Text();
    // Without a connection nothing will be imported, so there is no file to ask about. Any answer
    // but Yes keeps the dialog open, so the user can choose another file or Append.
    if (!ConnectionString.isEmpty() && !rbAppend->isChecked() && QFileInfo::exists(keyFile)) {
        if (AskUser(TMsgDlgType::mtConfirmation, QString(),
                    QStringLiteral("The keyword file \"%1\" already exists.\r\nDo you want to replace it with the "
                                   "keywords of the project database?")
                        .arg(keyFile),
                    mbYesNo, mrNo) != mrYes)
            return;
    }
    accept();
}

// folder changes its meaning on the way: it comes in as the project folder and goes out as the
// database's connection string, or empty when the result is false. The other arguments keep their
// values when the result is false.
bool ExecuteImportDBKeyDlg(QString &folder, QString &keyFile, QString &gValueName, unsigned &tables, bool &append)
{
    TdlgImportDNDBKey dialog(QApplication::activeWindow());
    dialog.edtKeyFile->SetInitialDir(FileFolderPart(keyFile));
    dialog.edtSrc->setText(folder);
    dialog.edtKeyFile->SetText(keyFile);
    // Captures tables by value, while take further down holds it by reference because it writes
    // the new bits.
    const auto has = [tables](TLayerTrackType type) { return (tables & LayerTrackBit(type)) != 0; };
    dialog.cbLith->setChecked(has(TLayerTrackType::lttLith));
    dialog.cbStrat->setChecked(has(TLayerTrackType::lttStrat));
    dialog.cbWellConst->setChecked(has(TLayerTrackType::lttWellConst));
    dialog.cbAquifer->setChecked(has(TLayerTrackType::lttAquifer));
    if (dialog.exec() == QDialog::Accepted && !dialog.ConnectionString.isEmpty()) {
        folder = dialog.ConnectionString;
        // Cleared first, or tables the caller asked for and the user unticked would stay in the
        // mask.
        tables = 0;
        const auto take = [&tables](QCheckBox *box, TLayerTrackType type) {
            // A disabled box adds no bit even when ticked. If the caller asks for lithology and
            // aquifers and the database has version 14, the probe turns the aquifer box off and
            // the lithology bit alone comes back.
            if (box->isEnabled() && box->isChecked())
                tables |= LayerTrackBit(type);
        };
        take(dialog.cbAquifer, TLayerTrackType::lttAquifer);
        take(dialog.cbLith, TLayerTrackType::lttLith);
        take(dialog.cbStrat, TLayerTrackType::lttStrat);
        take(dialog.cbWellConst, TLayerTrackType::lttWellConst);
        append = dialog.rbAppend->isChecked();
        keyFile = dialog.edtKeyFile->Text();
        gValueName = dialog.sGValue;
        return true;
    }
    folder.clear();
    return false;
}

} // namespace wm
