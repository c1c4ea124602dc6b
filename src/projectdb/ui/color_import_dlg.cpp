/*
 * Copies a min/max colour table from the project database into a colour table of the editor's data
 * set. The first show event opens the project and fills both choices, the arrow buttons move
 * through the data set's colour tables, and OK runs the import. One TDataSetChange, opened before
 * the first edit, covers both a colour table added on the way and the import itself. It is dropped
 * to undo them, committed by the destructor after OK, or handed on by TakeOpenChange.
 */
#include "projectdb/ui/color_import_dlg.h"

#include "data/base_data_list.h"
#include "data/data_module.h"
#include "data/data_set_change.h"
#include "dataeditor/ui/data_editor_frm.h"
#include "dataeditor/ui/editor_commands.h"
#include "foundation/data_warnings.h"
#include "foundation/dna.h"
#include "foundation/exception_message.h"
#include "foundation/message_service.h"
#include "projectdb/color_import.h"
#include "projectdb/db_base_data.h"
#include "projectdb/lookup_tables.h"
#include "platform/job_gate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace wm {

// Only builds the widgets and their connections. TheList is still null here, because the caller
// sets it after construction, so reading the project has to wait for the first showEvent.
TdlgColorImport::TdlgColorImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgColorImport"));
    setWindowTitle(QStringLiteral("Min/Max Color Table Import"));
    QFont font = this->font();
    font.setFamily(QStringLiteral("Segoe UI"));
    setFont(font);

    GroupBox1 = new QGroupBox(QStringLiteral("&Table Name"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cbxTables = new QComboBox(GroupBox1);
    cbxTables->setObjectName(QStringLiteral("cbxTables"));
    auto *tables = new QHBoxLayout(GroupBox1);
    tables->addWidget(cbxTables);

    GroupBox2 = new QGroupBox(QStringLiteral("&Import to"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    BackBtn = new QToolButton(GroupBox2);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    BackBtn->setArrowType(Qt::LeftArrow);
    BackBtn->setToolTip(QStringLiteral("Back"));
    NextBtn = new QToolButton(GroupBox2);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    NextBtn->setArrowType(Qt::RightArrow);
    NextBtn->setToolTip(QStringLiteral("Next"));
    Label1 = new QLabel(QStringLiteral("Page"), GroupBox2);
    Label1->setObjectName(QStringLiteral("Label1"));
    pnlPage = new QLabel(GroupBox2);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    pnlPage->setToolTip(QStringLiteral("Page Name"));
    pnlPage->setFrameShape(QFrame::Panel);
    pnlPage->setFrameShadow(QFrame::Sunken);
    pnlPage->setAlignment(Qt::AlignCenter);
    pnlPage->setMinimumHeight(24);
    cbClear = new QCheckBox(QStringLiteral("Clear the existing page"), GroupBox2);
    cbClear->setObjectName(QStringLiteral("cbClear"));
    cbClear->setChecked(true);
    cbClear->setToolTip(QStringLiteral("Clear all the dat from the existing page on import"));
    auto *pageRow = new QHBoxLayout;
    pageRow->addWidget(Label1);
    pageRow->addWidget(BackBtn);
    pageRow->addWidget(pnlPage, 1);
    pageRow->addWidget(NextBtn);
    auto *target = new QVBoxLayout(GroupBox2);
    target->addLayout(pageRow);
    target->addWidget(cbClear);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnOk = new QPushButton(QStringLiteral("OK"), pnlButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Help"), pnlButtons);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    // Tight margins: the client area is 558 x 189 at 96 pixels per inch.
    tables->setContentsMargins(8, 2, 8, 6);
    target->setContentsMargins(8, 2, 8, 4);
    target->setSpacing(2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch(1);
    layout->addWidget(pnlButtons);
    resize(558, 189);

    // One handler serves both arrows and tells them apart by the button passed to it.
    connect(BackBtn, &QToolButton::clicked, this, [this] { BackBtnClick(BackBtn); });
    connect(NextBtn, &QToolButton::clicked, this, [this] { BackBtnClick(NextBtn); });
    connect(btnOk, &QPushButton::clicked, this, &TdlgColorImport::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TdlgColorImport::~TdlgColorImport()
{
    // The table maker works on DB's connection.
    fTableMaker.reset();
    DB.reset();
    // An import not made: a colour table added for it goes again.
    if (fChange && result() == QDialog::Accepted)
        fChange->Commit();
    // Dropping a change that was not committed takes its edits back. After TakeOpenChange the
    // pointer is null, so neither step does anything and the new owner decides.
    fChange.reset();
}

// Leaves fChange null, so the destructor no longer has a change to commit or drop. A second call
// returns null.
std::unique_ptr<TDataSetChange> TdlgColorImport::TakeOpenChange() { return std::move(fChange); }

void TdlgColorImport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get more than one show event. The flag is set before FormShow, so the project
    // is opened once even when a message box inside FormShow runs its own event loop.
    if (!fShown) {
        fShown = true;
        // Run from the event loop: a project that cannot be read is said here.
        try {
            FormShow();
        } catch (...) {
            // The message is taken while the exception is still being handled. An empty one shows
            // no box, but the dialog is ended all the same.
            const QString message = CaughtExceptionMessage(QStringLiteral("There is not enough memory to read the project."));
            fTableMaker.reset();
            DB.reset();
            if (!message.isEmpty())
                ErrorBox(QString(), message);
            closeSoon();
        }
    }
}

// exec shows the dialog before it starts its event loop, so a reject called straight from
// showEvent would come before there is a loop to end. Posting it lets the loop start first.
void TdlgColorImport::closeSoon() { PostWhenNoJob(this, [this] { reject(); }); }

void TdlgColorImport::FormShow()
{
    DB = std::make_unique<TDBBaseData>(DNA ? DNA->ProjectFolder : QString());
    if (!DB->Conn) {
        // The name is read before DB is released, since the message needs it afterwards.
        const QString name = DB->ProjName();
        DB.reset();
        ErrorBox(QString(), QStringLiteral("Could not open the project: ") + name + QLatin1Char('.'));
        closeSoon();
        return;
    }
    fTableMaker = std::make_unique<TMTableMaker>(DB->Conn);
    QStringList names;
    fTableMaker->GetTableList(TMTableType::mttMinMaxColor, names);
    cbxTables->clear();
    cbxTables->addItems(names);
    if (names.isEmpty()) {
        ErrorBox(QString(), QStringLiteral("There are no Min/Max Color tables in this project."));
        closeSoon();
        return;
    }
    cbxTables->setCurrentIndex(0);
    // Opened before the data set is touched, so that a table added further down belongs to the
    // change and goes again on Cancel.
    if (TheList && !fChange)
        fChange = std::make_unique<TDataSetChange>(*TheList);
    // Without a data set the list stays empty, and the branch below ends the dialog without asking
    // the question.
    ColorTbls = TheList ? TheList->FindDataLists(TWRDataSet{wrColorTable}) : std::vector<TBaseDataList *>{};
    if (ColorTbls.empty()) {
        // The question is asked in an error box.
        if (!TheList || AskUser(TMsgDlgType::mtError, QString(),
                                QStringLiteral("There are no Color tables in the Editor. Would you like to add one?"),
                                mbYesNo) != mrYes) {
            closeSoon();
            return;
        }
        ColorTbls.push_back(TheList->AddNewList(QStringLiteral("Colors"), QString(), wrColorTable));
    }
    // From here the index lies between 0 and the number of colour tables less one, and the arrow
    // buttons keep it there.
    fColorTblsIndex = 0;
    showPage();
}

void TdlgColorImport::showPage()
{
    // An empty list, as after a FormShow that ended early, gives an empty page name instead of a
    // read past the end.
    pnlPage->setText(fColorTblsIndex >= 0 && fColorTblsIndex < int(ColorTbls.size())
                         ? ColorTbls[fColorTblsIndex]->TableName
                         : QString());
}

void TdlgColorImport::BackBtnClick(QObject *sender)
{
    // The steps stop at both ends and do not wrap: with three tables Next goes from 0 to 1 to 2
    // and then stays. The size is cast to int before 1 is taken off, so an empty list gives -1 and
    // the test fails; unsigned arithmetic would give a huge number.
    if (sender == NextBtn && fColorTblsIndex < int(ColorTbls.size()) - 1)
        ++fColorTblsIndex;
    else if (sender == BackBtn && fColorTblsIndex > 0)
        --fColorTblsIndex;
    showPage();
}

void TdlgColorImport::btnOkClick()
{
    // OK can still be pressed after FormShow ended early and before the posted reject runs. DB may
    // be null then, or there are no colour tables and index 0 meets size 0; either way the click
    // counts as Cancel.
    if (!DB || !DB->Conn || !TheList || fColorTblsIndex >= int(ColorTbls.size())) {
        reject();
        return;
    }
    const QString table = cbxTables->currentText();
    QStringList leftOut;
    try {
        // The table shown, itself: a search by its name would find the first of
        // two tables that share one.
        TBaseDataList *target = ColorTbls[fColorTblsIndex];
        // The project table is read whole before the target changes: a failed read
        // leaves the user's colour table as it was, and the import ends cancelled.
        leftOut = ImportProjectColorTable(*DB->Conn, table, *TheList, *target, cbClear->isChecked(), fChange.get());
    } catch (...) {
        const QString message = CaughtExceptionMessage(
            QStringLiteral("There is not enough memory to import the Color Fill Table \"%1\".").arg(table));
        // Dropped before the message appears, so the data set is already back as it was while the
        // box is open. Left to the destructor, that would happen only when the dialog goes.
        fChange.reset();
        if (!message.isEmpty())
            ErrorBox(QString(), message);
        reject();
        return;
    }
    // The change stays open for the pages made from the data set afterwards.
    ShowDataWarnings(QStringLiteral("The import of the Color Fill Table \"%1\" left out values:").arg(table), leftOut,
                     QString(), true);
    accept();
}

void RunColorImport(TDataEditorFrm &editor, const QString &)
{
    // The dialog ends at once when TheList is null and no colour table can be added, so an editor
    // without a data set gets an empty one first.
    if (!editor.DataSet())
        editor.Model().WrData = std::make_unique<TWRDataModule>();
    TdlgColorImport dialog(&editor);
    dialog.TheList = editor.DataSet();
    if (dialog.exec() == QDialog::Accepted) {
        // The change has to be taken while the dialog still exists. Its destructor would otherwise
        // commit the import, and cancelling the making of the pages could no longer give the old
        // data set back.
        editor.HoldDataSetChange(dialog.TakeOpenChange(),
                                 QStringLiteral("The colour table import was cancelled; nothing of it was imported."));
        editor.SetModified(true);
        return;
    }
    // The dialog gives back what it added when it ends; the pages need no rebuild.
    editor.NoteDataSetUntouched();
}

void RegisterColorImportEntry()
{
    // The dialog writes into the page's data set.
    RegisterExchangeEntry({TExchangeMenu::Import, 90, QStringLiteral("miDnColorTbl"),
                           QStringLiteral("Terrafold Color table ..."), TExchangeStep::RewritesDataSet, QString(),
                           RunColorImport});
}

} // namespace wm
