/*
 * Gives the user a tabbed dialog for editing a TTransferOptions object passed in by reference.
 * Private functions put the form together from pages, groups and rows, and the controls are
 * reachable through public pointers. Drop-downs and check lists are kept in pairs with the option
 * list each one stands for, and LoadFromModel carries the model's state back to the controls.
 */
#pragma once
// The "Terrafold Transfer Options" form over the options model: the Location,
// sheet-choice, Survey, track and Summary pages and the template file below
// them. Every change goes to the model at once; the model's Changed shows it
// back.
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace wm {

class TDNFileEdit;
class TFieldSelector;
class TTransferOptions;
struct TOptsCheckList;
struct TOptsDropDown;

class TfrmTerrafoldOptions : public QDialog {
    Q_OBJECT
public:
    TfrmTerrafoldOptions(TTransferOptions &options, QWidget *parent = nullptr);
    ~TfrmTerrafoldOptions() override;

    // Shows the model's choices in the controls.
    void LoadFromModel();
    // The Summary page's text.
    void FillSummary();

    QTabWidget *pcOptions = nullptr;
    QWidget *tsLocation = nullptr, *tsLith = nullptr, *tsSymbols = nullptr, *tsSurvey = nullptr,
            *tsPoint = nullptr, *tsInterval = nullptr, *tsTime = nullptr, *tsIText = nullptr, *tsPText = nullptr,
            *tsSummary = nullptr;
    QRadioButton *rbETIgnore = nullptr, *rbETComments = nullptr, *rbETMap = nullptr;
    QRadioButton *rbReplace = nullptr, *rbCreateNew = nullptr, *rbUpdateData = nullptr, *rbSkip = nullptr;
    QLabel *imgSymbol = nullptr, *imgPattern = nullptr;
    QGroupBox *gbMultDepths = nullptr, *gbDefaultPattern = nullptr;
    QDoubleSpinBox *edtDepthMult = nullptr;
    TFieldSelector *ETGrd = nullptr, *PDGrd = nullptr, *IDGrd = nullptr, *PTGrd = nullptr, *ITGrd = nullptr,
                   *TDGrd = nullptr;
    QComboBox *cbStrat = nullptr, *cbLith = nullptr, *cbFractures = nullptr, *cbAquifer = nullptr,
              *cbVectors = nullptr, *cbWellConst = nullptr, *cbOrientation = nullptr;
    QListWidget *clbPatterns = nullptr, *clbSymbols = nullptr, *clbBitmaps = nullptr;
    QButtonGroup *btnTags = nullptr;
    QPlainTextEdit *memStatus = nullptr;
    TDNFileEdit *edtFilename = nullptr;
    QPushButton *btnSaveTemplate = nullptr;
    QCheckBox *cbUseTemplate = nullptr;

protected:
    // Qt calls this for each show, a restore from minimised included, so work done here must stand
    // being repeated for one form.
    void showEvent(QShowEvent *event) override;

private:
    void buildLocationPage();
    QGroupBox *editTextGroup(QWidget *parent);
    QGroupBox *symbolGroup(QWidget *parent);
    QGroupBox *existsGroup(QWidget *parent);
    QGroupBox *multiplyDepthsGroup(QWidget *parent);
    void buildSheetChoicePage();
    void buildPatternsPage();
    void buildSurveyPage();
    void buildSummaryPage();
    QHBoxLayout *templateRow();
    QHBoxLayout *buttonRow();
    // The combo parameter is a reference to a pointer, so the function can fill in a member such
    // as cbStrat while returning the outer widget. checkListGroup and trackPage can pass a widget
    // back the same way.
    QWidget *dropDownGroup(TOptsDropDown &list, QComboBox *&combo);
    QWidget *checkListGroup(TOptsCheckList &list, QListWidget *&widget);
    TFieldSelector *trackPage(QWidget *&page, const QString &caption, class TFieldSelectorModel &grid);
    void drawImages();
    void readTemplateNamed();
    void useTemplateClicked(bool ticked);

    // Held by reference, not copied: the options object has to outlive the form.
    TTransferOptions &fOptions;
    // Both halves are plain pointers, so an entry is valid only as long as its combo box and its
    // TOptsDropDown stay at the same address.
    QList<QPair<QComboBox *, TOptsDropDown *>> fDropDowns;
    QList<QPair<QListWidget *, TOptsCheckList *>> fCheckLists;
    QList<TFieldSelector *> fGrids;
    bool fLoading = false;
    // The template file read last.
    QString fTemplateRead;
};

} // namespace wm
