/*
 * Edits a list of keywords, each with a pattern, density, fill width and border, and keeps it in
 * step with the current keyword file, whose path is held by DNA. The list box reads fKeys through
 * a model that copies nothing, so a change in the number of entries must be followed by
 * countChanged, then SelectIndex, then LoadKey. Modified records unsaved work; CloseQuery asks
 * about it before the dialog closes, another file is opened or a file is merged in. Appending and
 * importing meet in MergeFile, which loads into a separate list first. At the end, a small runner
 * lets other code open the dialog on a given keyword.
 */
#include "resources/ui/key_edit_dlg.h"

#include "foundation/dn_files_os.h"
#include "foundation/dn_format.h"
#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/dna_resources.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/ui/dn_file_edit.h"
#include "foundation/ui/page_form.h"
#include "platform/file_saver.h"
#include "resources/db_keyword_reader.h"
#include "resources/key_edit_logic.h"
#include "resources/ui/import_db_key_dlg.h"
#include "resources/ui/keyword_editor_entry.h"
#include "resources/ui/named_controls.h"
#include "resources/ui/pat_picker_form.h"
#include "resources/ui/pattern_swatch.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wm {

// The list box's rows over the editor's keyword table; nothing is copied, so a
// table of any size is shown at once.
class TKeyListModel : public QAbstractListModel {
public:
    // Keeps a reference to the dialog and fetches the table through Keys() at each use. The row
    // count starts at 0, so nothing is read until the first Recount.
    TKeyListModel(const TKeyEditDlg &form, QObject *parent) : QAbstractListModel(parent), fForm(form) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : fCount; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Tests the live table instead of fCount, since an entry may already be gone while the
        // view still shows the old number of rows.
        if (!index.isValid() || index.row() >= fForm.Keys().Count())
            return {};
        if (role == Qt::DisplayRole)
            return fForm.Keys().Data(index.row());
        // A constant size that goes with setUniformItemSizes: the view need not measure each row
        // of a long list.
        if (role == Qt::SizeHintRole)
            return QSize(120, 20);
        return {};
    }
    // The table's entries came or went.
    void Recount()
    {
        beginResetModel();
        fCount = fForm.Keys().Count();
        endResetModel();
    }
    // Announces a change to one row without a reset, so the selection and scroll position survive.
    // Rows out of range are ignored.
    void Repaint(int row)
    {
        if (row >= 0 && row < fCount)
            emit dataChanged(index(row), index(row));
    }

private:
    const TKeyEditDlg &fForm;
    // The count last announced to the view. It changes only inside a model reset, as Qt requires,
    // and not at the moment fKeys changes.
    int fCount = 0;
};

namespace {

const QString kKeyFilter = QStringLiteral("Welmora Keyword File (*.wrkey);;All Files (*)");

QString keyFileFolder()
{
    return FileFolderPart(DNA->GetWrKeyWords());
}

// The file dialog on keyword files, starting in the current keyword file's folder.
TFileDialogRequest keyFileRequest(const QString &title, bool save)
{
    TFileDialogRequest request;
    request.Title = title;
    request.Filter = kKeyFilter;
    request.DefaultExt = QStringLiteral("wrkey");
    request.InitialFolder = keyFileFolder();
    request.SaveDialog = save;
    return request;
}

} // namespace

TKeyEditDlg::TKeyEditDlg(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fKeys(std::make_unique<TKeyList>())
{
    setObjectName(QStringLiteral("KeyEditDlg"));
    setWindowTitle(QStringLiteral("Manage Keywords"));
    setSizeGripEnabled(true);

    auto *listLabel = new QLabel(QStringLiteral("Keyword Listing"), this);
    lbKeywords = new QListView(this);
    lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
    fModel = new TKeyListModel(*this, lbKeywords);
    lbKeywords->setModel(fModel);
    lbKeywords->setUniformItemSizes(true);
    lbKeywords->setSelectionMode(QAbstractItemView::SingleSelection);
    lbKeywords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbKeywords->installEventFilter(this);
    listLabel->setBuddy(lbKeywords);

    auto *findLabel = new QLabel(QStringLiteral("Find"), this);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setToolTip(QStringLiteral("Start typing a keyword"));

    imgPattern = new QLabel(this);
    imgPattern->setObjectName(QStringLiteral("imgPattern"));
    imgPattern->setFixedSize(140, 90);
    imgPattern->setFrameShape(QFrame::Box);
    imgPattern->installEventFilter(this);
    lblPat = new QLabel(this);
    lblPat->setObjectName(QStringLiteral("lblPat"));

    auto *fillLabel = new QLabel(QStringLiteral("Fill Width %:"), this);
    edtFill = new QSpinBox(this);
    edtFill->setObjectName(QStringLiteral("edtFill"));
    edtFill->setRange(0, 100);
    edtFill->setValue(100);
    edtFill->setToolTip(QStringLiteral("Percent of column"));
    BorderCb = new QCheckBox(QStringLiteral("Plot Border"), this);
    BorderCb->setObjectName(QStringLiteral("BorderCb"));

    const auto button = [this](const QString &caption, const QString &hint, const char *name) {
        return NamedButton(this, caption, hint, name);
    };
    btnAdd = button(QStringLiteral("&Add"), QStringLiteral("Add a new Keyword"), "btnAdd");
    btnCopy = button(QStringLiteral("&Copy"), QStringLiteral("Copy a Keyword"), "btnCopy");
    btnEdit = button(QStringLiteral("&Edit"), QStringLiteral("Edit a Keyword"), "btnEdit");
    btnDelete = button(QStringLiteral("&Delete"), QStringLiteral("Delete a Keyword"), "btnDelete");
    btnPattern = button(QStringLiteral("&Pattern"), QStringLiteral("Change the Pattern"), "btnPattern");
    btnFile = button(QStringLiteral("File"), QString(), "btnFile");
    btnHelp = button(QStringLiteral("&Help"), QString(), "btnHelp");
    btnOk = button(QStringLiteral("OK"), QString(), "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(QStringLiteral("Cancel"), QString(), "btnCancel");

    FileMenu = new QMenu(this);
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    const auto item = NamedAction;
    miOpen = item(FileMenu, QStringLiteral("&Open"), "miOpen");
    miSave = item(FileMenu, QStringLiteral("&Save"), "miSave");
    miSaveAs = item(FileMenu, QStringLiteral("Save &As"), "miSaveAs");
    miAppend = item(FileMenu, QStringLiteral("&Append To Current File"), "miAppend");
    FileMenu->addSeparator();
    QMenu *importMenu = FileMenu->addMenu(QStringLiteral("&Import"));
    importMenu->setObjectName(QStringLiteral("miImport"));
    miImpWelmora7 = item(importMenu, QStringLiteral("&Welmora 7"), "miImpWelmora7");
    miImpTerrafoldDb = item(importMenu, QStringLiteral("&Terrafold Project"), "miImpTerrafoldDb");
    FileMenu->addSeparator();
    miViewAsText = item(FileMenu, QStringLiteral("&View as text..."), "miViewAsText");

    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(lbKeywords, 1);
    left->addWidget(findLabel);
    left->addWidget(edtSearch);
    auto *right = new QGridLayout;
    right->addWidget(imgPattern, 0, 0, 1, 2);
    right->addWidget(lblPat, 1, 0, 1, 2);
    right->addWidget(fillLabel, 2, 0);
    right->addWidget(edtFill, 2, 1);
    right->addWidget(BorderCb, 3, 0, 1, 2);
    right->addWidget(btnAdd, 4, 0);
    right->addWidget(btnCopy, 4, 1);
    right->addWidget(btnEdit, 5, 0);
    right->addWidget(btnDelete, 5, 1);
    right->addWidget(btnPattern, 6, 0);
    right->addWidget(btnFile, 6, 1);
    right->setRowStretch(7, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(ClosingButtonRow({btnOk, btnCancel, btnHelp}));
    resize(520, 440);

    // Does not fire when the same row is selected again or when the model is reset, which is why
    // other methods call LoadKey themselves.
    connect(lbKeywords->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        LoadKey();
        updateButtons();
    });
    connect(lbKeywords, &QListView::doubleClicked, this, [this] { btnEditClick(); });
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Moves the selection as the user types; a negative result means no match and leaves the
        // current keyword alone.
        const int found = SearchKeyword(*fKeys, text);
        if (found >= 0) {
            SelectIndex(found);
            LoadKey();
        }
    });
    // Also fires for values set by code, so LoadKey blocks it; otherwise merely selecting a
    // keyword would set Modified.
    connect(edtFill, &QSpinBox::valueChanged, this, [this](int value) {
        if (TKeyPattern *key = CurrentKey()) {
            key->PercentWidth = value;
            Modified = true;
        }
    });
    // The picture is drawn with or without the border, so the keyword is loaded again after the
    // change.
    connect(BorderCb, &QCheckBox::clicked, this, [this](bool checked) {
        if (TKeyPattern *key = CurrentKey()) {
            key->Border = checked;
            Modified = true;
            LoadKey();
        }
    });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnPattern, &QPushButton::clicked, this, [this] { btnPatternClick(); });
    connect(btnFile, &QPushButton::clicked, this,
            [this] { FileMenu->popup(btnFile->mapToGlobal(QPoint(0, btnFile->height()))); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("keyword_editor_intro")); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(miOpen, &QAction::triggered, this, [this] { miOpenClick(); });
    connect(miSave, &QAction::triggered, this, [this] { miSaveClick(); });
    connect(miSaveAs, &QAction::triggered, this, [this] { miSaveAsClick(); });
    connect(miAppend, &QAction::triggered, this, [this] { miAppendClick(); });
    connect(miImpWelmora7, &QAction::triggered, this, [this] { miImpWelmora7Click(); });
    connect(miImpTerrafoldDb, &QAction::triggered, this, [this] { miImpTerrafoldDbClick(); });
    connect(miViewAsText, &QAction::triggered, this, [this] { miViewAsTextClick(); });
    // No keywords are loaded yet, so this starts with Copy and Delete disabled.
    updateButtons();
}

TKeyEditDlg::~TKeyEditDlg() = default;

// Fills fKeys from the path in DNA, so a caller that wants another file sets that path first.
// False means the user has already seen an error message.
bool TKeyEditDlg::LoadSystemKeys()
{
    const QString path = DNA->GetWrKeyWords();
    bool loaded = false;
    try {
        loaded = fKeys->LoadKeysFromFile(path);
    } catch (const Exception &) {
        loaded = false;
    }
    // Runs before the result is tested, so the list box matches fKeys even after a failed load.
    countChanged();
    if (!loaded) {
        ShowErrorMessage(QStringLiteral("Unable to load keyword file: ") + path, 0);
        return false;
    }
    if (fKeys->Count() > 0)
        SelectIndex(0);
    updateCaption();
    LoadKey();
    // What is shown now equals the file, so there is nothing to ask about on closing.
    Modified = false;
    return true;
}

// Gives -1 for no selection, and also for a row that fKeys no longer has, as happens between
// removing the last entry and the reset of the model.
int TKeyEditDlg::CurrentIndex() const
{
    const QModelIndex current = lbKeywords->selectionModel()->currentIndex();
    return current.isValid() && current.row() < fKeys->Count() ? current.row() : -1;
}

// The entry stays in fKeys and callers edit it in place; it is null when nothing is selected.
TKeyPattern *TKeyEditDlg::CurrentKey() const
{
    const int row = CurrentIndex();
    return row < 0 ? nullptr : fKeys->Items(row);
}

void TKeyEditDlg::SelectIndex(int index)
{
    // The range is that of the model, not of fKeys, so a freshly added row can be selected only
    // after countChanged. An index such as -1 clears the selection, and CurrentIndex then gives
    // -1.
    if (index < 0 || index >= fModel->rowCount()) {
        lbKeywords->selectionModel()->clear();
        return;
    }
    const QModelIndex at = fModel->index(index);
    lbKeywords->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    lbKeywords->scrollTo(at);
}

// The reset drops the current row without a currentChanged signal. The buttons are therefore
// updated here, and callers have to select a row again.
void TKeyEditDlg::countChanged()
{
    fModel->Recount();
    updateButtons();
}

void TKeyEditDlg::updateCaption()
{
    setWindowTitle(QStringLiteral("Keyword/Attribute Editor - ") + DNA->GetWrKeyWords());
}

void TKeyEditDlg::updateButtons()
{
    // Copy and Delete need a keyword to work on.
    const bool selected = CurrentKey() != nullptr;
    btnCopy->setEnabled(selected);
    btnDelete->setEnabled(selected);
}

// Copies the current keyword into the picture, label, fill box and border box. With no keyword it
// shows the values of a default one, so nothing from the previous selection remains.
void TKeyEditDlg::LoadKey()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Must live as long as the reference below, which may be bound to it.
    const TKeyPattern fallback;
    const TKeyPattern *key = CurrentKey();
    const TKeyPattern &shown = key ? *key : fallback;
    imgPattern->setPixmap(
        QPixmap::fromImage(PatternSwatch(shown.PatternRec(), imgPattern->size(), shown.Border, false)));
    lblPat->setText(key ? FormatLocal(QStringLiteral("Index: %d, Density: %2.1f"), {key->Index, key->Density})
                        : QStringLiteral("Index: nil, Density: nil"));
    {
        // Loading values is not an edit, so the controls stay silent while they are set. The
        // blockers end with this block.
        const QSignalBlocker fillBlocker(edtFill);
        const QSignalBlocker borderBlocker(BorderCb);
        edtFill->setValue(shown.PercentWidth);
        BorderCb->setChecked(shown.Border);
    }
    QApplication::restoreOverrideCursor();
}

void TKeyEditDlg::warn(const QString &text) { AskUser(TMsgDlgType::mtWarning, QString(), text, mbOK); }

// An empty result stands for a cancelled box as well as a refused name; for a refused name the
// user has already been warned.
QString TKeyEditDlg::askName(const QString &caption, const QString &prompt, const QString &start, int except)
{
    const TInputBoxAnswer answer = Messages().ShowInputBox({caption, prompt, start});
    return answer.Accepted ? validName(answer.Text, except) : QString();
}

QString TKeyEditDlg::validName(const QString &text, int except)
{
    const QString name = text.trimmed();
    // A keyword without a name could never be found, and its line would be lost
    // when the file is next loaded.
    if (name.isEmpty()) {
        warn(QStringLiteral("A keyword needs a name."));
        return QString();
    }
    const int taken = fKeys->IndexOfName(name);
    // The row in except may keep its own name. If row 4 is renamed from "Clay" to "Clay ", the
    // trimmed name is found at row 4, which equals except, and it passes. New keywords use -1, so
    // an existing name is always refused.
    if (taken >= 0 && taken != except) {
        warn(QLatin1Char('"') + name + QStringLiteral("\" already exists."));
        return QString();
    }
    return name;
}

void TKeyEditDlg::AddCopyKey(const QString &key)
{
    const TKeyPattern *from = CurrentKey();
    // Copies all attributes of the current keyword and then replaces the name; with no current
    // keyword the entry starts from the defaults.
    auto entry = from ? std::make_unique<TKeyPattern>(*from) : std::make_unique<TKeyPattern>();
    entry->Name = key;
    // The row is taken from AddKeyWord, so this code makes no assumption about where the list puts
    // a new entry.
    const int at = fKeys->AddKeyWord(entry, TReplacePattern::rpNo);
    countChanged();
    SelectIndex(at);
    LoadKey();
    Modified = true;
}

void TKeyEditDlg::btnAddClick()
{
    const QString name = askName(QStringLiteral("New Keyword"), QStringLiteral("Enter a new keyword"), QString(), -1);
    if (name.isEmpty())
        return;
    // Unlike a copy, this takes nothing from the selected keyword but starts with the attributes
    // of a new TKeyPattern.
    auto entry = std::make_unique<TKeyPattern>(name);
    const int at = fKeys->AddKeyWord(entry, TReplacePattern::rpNo);
    countChanged();
    SelectIndex(at);
    LoadKey();
    Modified = true;
}

void TKeyEditDlg::btnCopyClick()
{
    const TKeyPattern *key = CurrentKey();
    if (!key)
        return;
    // The box starts with the old name, but accepting it unchanged is refused as a duplicate
    // because except is -1.
    const QString name = askName(QStringLiteral("New Keyword"), QStringLiteral("Enter a new keyword"), key->Name, -1);
    if (!name.isEmpty())
        AddCopyKey(name);
}

void TKeyEditDlg::btnEditClick()
{
    TKeyPattern *key = CurrentKey();
    if (!key) {
        warn(QStringLiteral("Please select a Keyword"));
        return;
    }
    const TInputBoxAnswer answer =
        Messages().ShowInputBox({QStringLiteral("Edit Keyword"), QStringLiteral("Edit the keyword"), key->Name});
    // An unchanged text ends here, so it neither marks the list as changed nor reaches the name
    // check.
    if (!answer.Accepted || answer.Text == key->Name)
        return;
    const int row = CurrentIndex();
    const QString name = validName(answer.Text, row);
    if (name.isEmpty())
        return;
    key->Name = name;
    fKeys->Modified = true;
    // The entry keeps its row, so repainting that one row is enough and the selection stays.
    fModel->Repaint(row);
    LoadKey();
    Modified = true;
}

void TKeyEditDlg::btnDeleteClick()
{
    const int row = CurrentIndex();
    // The Delete key arrives here even while the button is disabled, so an empty selection has to
    // be caught.
    if (row < 0)
        return;
    const QString name = fKeys->Items(row)->Name;
    if (AskUser(TMsgDlgType::mtConfirmation, QStringLiteral("Confirm Deletion"),
                QStringLiteral("Delete the keyword \"%1\"?").arg(name), mbOKCancel) != mrOk)
        return;
    fKeys->Extract(row);
    fKeys->Modified = true;
    countChanged();
    // Selects the entry that moved up into the gap. Of five keywords, deleting row 1 selects row 1
    // again, while deleting row 4 leaves a count of 4 and goes to row 0. When none are left,
    // SelectIndex(0) is out of range and clears the selection.
    SelectIndex(row < fKeys->Count() ? row : 0);
    LoadKey();
    updateButtons();
    Modified = true;
}

void TKeyEditDlg::btnPatternClick()
{
    TKeyPattern *key = CurrentKey();
    if (!key)
        return;
    // Works on a copy, so leaving the picker without a choice changes nothing in the keyword.
    Pattern_Rec fill = key->PatternRec();
    if (!SelectPatternRec(fill))
        return;
    // The keyword file holds densities of 0.1 to 10 only; the picker offers more.
    fill.Size = ClampKeyDensity(fill.Size);
    key->SetPatternRec(fill);
    Modified = true;
    LoadKey();
}

// True means the caller may go on. Yes returns the result of the save, so a failed save stops the
// caller and keeps the edits; No goes on without saving and leaves Modified set; other answers
// stop.
bool TKeyEditDlg::CloseQuery()
{
    if (!Modified)
        return true;
    const int answer = AskUser(TMsgDlgType::mtConfirmation, QString(),
                               QStringLiteral("Save modifications to the current Keyword file?"), mbYesNoCancel);
    if (answer == mrYes)
        return SaveToFileName(DNA->GetWrKeyWords());
    return answer == mrNo;
}

// OK, Cancel and the window's close button all end here, because QDialog's accept and reject call
// done. Returning without the base call keeps the dialog open.
void TKeyEditDlg::done(int result)
{
    if (!CloseQuery())
        return;
    QDialog::done(result);
}

// The name is taken by value because a Yes to the question about the extension replaces it; other
// answers keep the name as given.
bool TKeyEditDlg::SaveToFileName(QString fileName)
{
    if (!HasKeywordExtension(fileName) &&
        AskUser(TMsgDlgType::mtInformation, QString(),
                QStringLiteral("Would you like to change the file extension to the standard for Welmora (*.wrkey)?"),
                mbYesNo) == mrYes)
        fileName = WithKeywordExtension(fileName);
    try {
        fKeys->SaveKeysToFile(fileName);
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
        return false;
    }
    // Runs only after a successful write. From here on the saved file is the current keyword file,
    // so Save As also redirects later saves.
    DNA->SetWrKeyWords(fileName);
    updateCaption();
    Modified = false;
    return true;
}

// The shared route for a file whose keywords join or replace the current ones, with append handed
// on to MergeKeywords. False covers a cancelled question, a file that does not load and a failed
// save.
bool TKeyEditDlg::MergeFile(const QString &fileName, const QString &saveName, bool append)
{
    bool merged = false;
    if (CloseQuery()) {
        // A list of its own, so a file that fails to load leaves fKeys untouched.
        TKeyList source;
        bool loaded = false;
        try {
            loaded = source.LoadKeysFromFile(fileName);
        } catch (const Exception &) {
            loaded = false;
        }
        if (!loaded) {
            ShowErrorMessage(QStringLiteral("Unable to load keyword file: ") + fileName, 0);
        } else {
            MergeKeywords(*fKeys, source, append);
            countChanged();
            // With an empty saveName the result exists only in memory, and the caller decides what
            // Modified should be.
            merged = saveName.isEmpty() || SaveToFileName(saveName);
        }
    }
    // The reset in countChanged has dropped the current row, so the first keyword is selected if
    // there is one.
    if (CurrentIndex() < 0 && fKeys->Count() > 0)
        SelectIndex(0);
    LoadKey();
    updateButtons();
    return merged;
}

void TKeyEditDlg::miOpenClick()
{
    const TFileDialogRequest request = keyFileRequest(QStringLiteral("Open a Keyword File"), false);
    if (!CloseQuery())
        return;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    // LoadSystemKeys reads the path from DNA, so the new path must be set before the load is
    // tried. The old one is kept so that a failure can go back to it and load that file again.
    const QString previous = DNA->GetWrKeyWords();
    DNA->SetWrKeyWords(answer.Path);
    if (!LoadSystemKeys()) {
        DNA->SetWrKeyWords(previous);
        LoadSystemKeys();
    }
}

void TKeyEditDlg::miSaveClick() { SaveToFileName(DNA->GetWrKeyWords()); }

void TKeyEditDlg::miSaveAsClick()
{
    const TFileDialogRequest request = keyFileRequest(QStringLiteral("Save Keyword File As"), true);
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (answer.Accepted)
        SaveToFileName(answer.Path);
}

void TKeyEditDlg::miAppendClick()
{
    const TFileDialogRequest request = keyFileRequest(QStringLiteral("Select File to Append Keywords From"), false);
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    // MergeFile has written nothing to disk here, so the new keywords count as unsaved work.
    if (MergeFile(answer.Path, QString(), true))
        Modified = true;
}

void TKeyEditDlg::miImpWelmora7Click()
{
    TFileDialogRequest open;
    open.Title = QStringLiteral("Import a Welmora7 Keyword File");
    open.Filter = QStringLiteral("Welmora7 Keyword File (*.key);;All Files (*)");
    open.DefaultExt = QStringLiteral("key");
    open.InitialFolder = keyFileFolder();
    const TFileDialogAnswer source = Messages().ShowFileDialog(open);
    if (!source.Accepted)
        return;
    TFileDialogRequest save = keyFileRequest(QStringLiteral("Save the Imported File As"), true);
    save.InitialFolder = DNA->PrgData;
    // completeBaseName cuts only the last extension: soil.old.key is offered as soil.old.wrkey in
    // the PrgData folder.
    save.FileName = IncludeTrailingPathDelimiter(DNA->PrgData) + QFileInfo(source.Path).completeBaseName() +
                    QStringLiteral(".wrkey");
    const TFileDialogAnswer target = Messages().ShowFileDialog(save);
    if (!target.Accepted)
        return;
    // Both files are chosen before anything is read, so cancelling either dialog changes nothing.
    // The merged list is saved at once under the target name, which becomes the current file.
    MergeFile(source.Path, target.Path, false);
}

void TKeyEditDlg::miImpTerrafoldDbClick()
{
    QString connection = GetProjectFolder();
    // The dialog replaces connection with the database's connection text, so the folder is kept
    // apart for the message shown when no keywords are found.
    const QString projectFolder = connection;
    QString keyFile = DNA->GetWrKeyWords();
    QString gValue;
    // One bit per table, all four offered at first; the dialog hands back those that are ticked
    // and available.
    unsigned tables = LayerTrackBit(TLayerTrackType::lttAquifer) | LayerTrackBit(TLayerTrackType::lttLith) |
                      LayerTrackBit(TLayerTrackType::lttStrat) | LayerTrackBit(TLayerTrackType::lttWellConst);
    bool append = false;
    if (!ExecuteImportDBKeyDlg(connection, keyFile, gValue, tables, append))
        return;
    QString text;
    try {
        TDBKeyWordReader reader(connection);
        reader.GValue = gValue;
        int rows = 0;
        for (TLayerTrackType type : {TLayerTrackType::lttAquifer, TLayerTrackType::lttLith, TLayerTrackType::lttStrat,
                                     TLayerTrackType::lttWellConst}) {
            if (tables & LayerTrackBit(type))
                rows += reader.ReadKeys(type);
        }
        if (rows == 0) {
            warn(QStringLiteral("No keywords found in database.\r\n") + projectFolder);
            return;
        }
        // The reader gathers the rows of all chosen tables into one keyword text, which is then
        // treated like any other keyword file.
        text = reader.Text();
    } catch (const EDbError &e) {
        ShowErrorMessage(e.Message(), 0);
        return;
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
        return;
    }
    // These three bytes are the UTF-8 byte order mark, which identifies the encoding to whatever
    // reads the file.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (append) {
        // Saving first clears Modified, so the CloseQuery inside MergeFile has nothing to ask.
        if (!SaveToFileName(DNA->GetWrKeyWords()))
            return;
        // The text goes through a temporary file because MergeFile takes a file name; the file is
        // removed once merged.
        const QString temp = GetUniqueTempName(QStringLiteral("Key8"), QStringLiteral(".tmp"));
        const TSaveResult saved = SaveFileBytes(temp, bytes);
        if (!saved.Ok) {
            ShowErrorMessage(saved.Error, 0);
            return;
        }
        MergeFile(temp, QString(), true);
        QFile::remove(temp);
        Modified = true;
        return;
    }
    // Asked before the new file is written and made current, so a Yes still saves the old list
    // under its old name.
    if (!CloseQuery())
        return;
    const TSaveResult saved = SaveFileBytes(keyFile, bytes);
    if (!saved.Ok) {
        ShowErrorMessage(saved.Error, 0);
        return;
    }
    DNA->SetWrKeyWords(keyFile);
    updateCaption();
    // After a No, Modified would still be set. MergeFile would then ask again, and a Yes would
    // write the old list over the file just created, whose path is now the current one.
    Modified = false;
    MergeFile(keyFile, QString(), false);
}

// Writes a readable listing and opens it with the system's program for that file type. It is an
// export only: the current keyword file and Modified stay as they are.
void TKeyEditDlg::miViewAsTextClick()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Export Keyword File");
    request.Filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
    request.DefaultExt = QStringLiteral("txt");
    request.FileName = QStringLiteral("Keyword.txt");
    request.InitialFolder = GetProjectFolder();
    request.SaveDialog = true;
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    const TSaveResult saved = SaveFileBytes(answer.Path, KeywordListingBytes(*fKeys));
    if (!saved.Ok) {
        ShowErrorMessage(saved.Error, 0);
        return;
    }
    ShellOpen(answer.Path);
}

bool TKeyEditDlg::eventFilter(QObject *watched, QEvent *event)
{
    // A key press is taken only when the list box has the focus, so Delete in the search box still
    // edits text.
    if (watched == lbKeywords && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        btnDeleteClick();
        return true;
    }
    // A QLabel has no clicked signal, so releasing a mouse button on the picture stands in for the
    // Pattern button.
    if (watched == imgPattern && event->type() == QEvent::MouseButtonRelease) {
        btnPatternClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

class TKeyEditorRunner final : public IKeywordEditorRunner {
public:
    bool HasDialog() const override { return true; }
    // Builds a new dialog for each run and so reads the keyword file afresh. If that file cannot
    // be loaded, the dialog is not shown and the result is false.
    bool RunKeywordEditor(QWidget *owner, const QString &keyword, int index) override
    {
        TKeyEditDlg editor(owner ? owner : Wr8MainWindow());
        if (!editor.LoadSystemKeys())
            return false;
        {
            // The text is only displayed: unblocked, it would start a search and move the
            // selection, while index is what decides the row.
            const QSignalBlocker blocker(editor.edtSearch);
            editor.edtSearch->setText(keyword);
        }
        editor.SelectIndex(index);
        // Opened from the picker, the editor is left with OK; Help takes Cancel's place.
        editor.btnCancel->hide();
        // Fills the controls even if index is the row that loading had already selected, in which
        // case no signal arrives.
        editor.LoadKey();
        return editor.exec() == QDialog::Accepted;
    }
};

} // namespace

// The runner holds no data of its own, so one shared instance can serve repeated calls.
void InstallKeywordEditor() { SetKeywordEditorRunner(std::make_shared<TKeyEditorRunner>()); }

} // namespace wm
