#pragma once
// "Manage Keywords": the editor of the system keyword file. Keywords are added,
// copied, renamed and deleted, given a pattern, a fill width and a border; files
// are opened, saved, appended, imported (a previous-version file or the type
// tables of a project database) and listed as text. Every close, open and merge
// asks first when there are unsaved changes.
#include "resources/key_list.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QSpinBox;

namespace wm {

class TKeyListModel;

class TKeyEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKeyEditDlg(QWidget *owner = nullptr);
    ~TKeyEditDlg() override;

    // Loads the settings' keyword file; on failure the error is shown and the
    // editor is not to be opened.
    bool LoadSystemKeys();

    TKeyList &Keys() const { return *fKeys; }
    // The selected keyword; null when none is.
    TKeyPattern *CurrentKey() const;
    int CurrentIndex() const;
    void SelectIndex(int index);

    // Shows the selected keyword: preview, label, fill width and border.
    void LoadKey();
    // Adds a copy of the selected keyword named key.
    void AddCopyKey(const QString &key);

    // The handlers, public so that the menu's road can be driven as the user does.
    void btnAddClick();
    void btnCopyClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnPatternClick();
    void miOpenClick();
    void miSaveClick();
    void miSaveAsClick();
    void miAppendClick();
    void miImpWelmora7Click();
    void miImpTerrafoldDbClick();
    void miViewAsTextClick();

    // Asks to save unsaved changes: false when the user cancelled (or the save
    // failed), and whatever was under way stops.
    bool CloseQuery();
    // Saves under fileName (offering the standard extension first); the file then
    // becomes the settings' keyword file. False when nothing was written.
    bool SaveToFileName(QString fileName);
    // Merges a keyword file into the list (emptied first unless append); with a
    // save name the result is saved there. False when it stopped.
    bool MergeFile(const QString &fileName, const QString &saveName, bool append);

    void done(int result) override;

    bool Modified = false;

    QListView *lbKeywords = nullptr;
    QLineEdit *edtSearch = nullptr;
    QLabel *imgPattern = nullptr;
    QLabel *lblPat = nullptr;
    QSpinBox *edtFill = nullptr;
    QCheckBox *BorderCb = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnPattern = nullptr;
    QPushButton *btnFile = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *FileMenu = nullptr;
    QAction *miOpen = nullptr;
    QAction *miSave = nullptr;
    QAction *miSaveAs = nullptr;
    QAction *miAppend = nullptr;
    QAction *miImpWelmora7 = nullptr;
    QAction *miImpTerrafoldDb = nullptr;
    QAction *miViewAsText = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void countChanged();
    void updateCaption();
    void updateButtons();
    // Asks for a name; empty when cancelled or refused (blank, or taken by another
    // entry than except).
    QString askName(const QString &caption, const QString &prompt, const QString &start, int except);
    QString validName(const QString &text, int except);
    void warn(const QString &text);

    std::unique_ptr<TKeyList> fKeys;
    TKeyListModel *fModel = nullptr;
};

// Installs the editor behind the keyword editor's entry.
void InstallKeywordEditor();

} // namespace wm
