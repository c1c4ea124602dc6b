#pragma once
// The "LAS File Import Wizard": picks a LAS file, shows its well information, one
// page per data section, the ~Other text, the orientation choices and the import
// options, saves and reopens these choices as a template, and on Finish imports
// through the section writer into the editor's data set or a new one.
#include "dataeditor/base_grid_model.h"
#include "exchange/las/las_import_template.h"
#include "exchange/las/las_reader.h"
#include "resources/key_list.h"

#include <QDialog>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStringListModel;
class QToolButton;

namespace wm {

class TDNFileEdit;
class TDnStringGrid;
class TDataSetChange;
class TDnWizardHeader;
class TfrLasCurve;
class TLASWriter;
class TWRDataModule;

// The suffix a renamed curve takes from the file: "_" + its name without folder,
// cut before the first "."; a name of more than 15 characters keeps at most 14.
QString LASCurveSuffix(const QString &fileName);
// The ~Other lines as one text: lower-cased, a capital at the start and after
// every ".", tabs and line ends as blanks, runs of blanks as one.
QString FormatLASComments(const QStringList &lines);
// The largest LAS file the wizard reads: every reading of a file takes at least
// a character and a blank, so no page made of a file within it passes the
// cells a grid holds.
inline constexpr qint64 MaxLASFileBytes = 2 * TBaseGridModel::MaxCells;
// Why the file of that many bytes is not read, naming its size and the bound;
// empty for a file within MaxLASFileBytes.
QString LASFileSizeRefusal(const QString &fileName, qint64 bytes);
// What a LAS import stopped by the user's Cancel says: that it was cancelled and
// nothing of the file was imported.
QString LASImportCancelledText(const QString &fileName);

class TLASWrImport3Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TLASWrImport3Dlg(QWidget *parent = nullptr);
    ~TLASWrImport3Dlg() override;

    // The target data set: the editor's before the wizard runs; after OK with
    // "Import into a new editor" the new data set, which TakeNewDataSet hands over
    // (the editor's data set is then untouched).
    TWRDataModule *TheList = nullptr;
    std::unique_ptr<TWRDataModule> TakeNewDataSet();
    // With the new data set, the keyword list as its import extended it, to be
    // written (WriteImportKeywords) once its page is made. The open change of an
    // import into the editor's data set writes it itself when it commits.
    TKeyFileSave TakeKeywordSave() { return std::exchange(fKeywords, {}); }
    // After OK into the editor's data set: the import's change to it, still
    // open, so that whoever makes the pages again can give the data set back
    // when that is cancelled. Not taken, it is kept when the wizard goes.
    std::unique_ptr<TDataSetChange> TakeOpenChange();
    // Whether "Import into a new editor" can be chosen (a window to take it exists).
    void SetNewEditorAllowed(bool allowed);

    // Reads the file in the file-name box; force reads it again when it is the
    // file read already (all choices made are lost).
    void ReadFile(bool force = false);
    TLASReader *Reader() const { return fReader.get(); }

    // Moves to the next or the previous visible page; Next on the last page is Finish.
    void Next();
    void Back();
    // Checks the choices, imports and closes with OK; false when a check stopped it
    // (or the user, asked because no curve is ticked, chose not to go on), and when
    // the import failed or was cancelled: then nothing of it is kept, the target
    // data set is as it was, and the wizard stays open.
    bool Finish();
    // Columns beyond the depth ticked on the section pages that have a kind, and
    // the orientation import when it is chosen.
    int CurvesChosen() const;
    // Switches the full and compact view of the grids and reads the file again.
    void ShowDetails();

    // The choices as a template record, and a record's choices applied.
    TLASImportTemplate TemplateRecord() const;
    void ApplyTemplate(const TLASImportTemplate &tmpl);
    // Through the file dialog (answered by the message service).
    void OpenTemplate();
    void SaveTemplate();

    // The pages in order; a hidden page is skipped by Next and Back.
    QStackedWidget *pcWizard = nullptr;
    TDnWizardHeader *Header = nullptr;
    QWidget *tsFile = nullptr;
    QWidget *tsOtherInfo = nullptr; // null until a file with ~Other lines is read
    QWidget *tsOrientation = nullptr;
    QWidget *tsOptions = nullptr;
    bool PageShown(QWidget *page) const;
    QString PageCaption(int index) const;
    // The section frames, in page order.
    std::vector<TfrLasCurve *> SectionFrames() const;

    TDNFileEdit *edFile = nullptr;
    QRadioButton *rbNewEditor = nullptr;
    QRadioButton *rbCurrentEditor = nullptr;
    QToolButton *btnCurveExists = nullptr;
    QAction *miReplace = nullptr;
    QAction *miAppend = nullptr;
    QAction *miRename = nullptr;
    QLabel *lblSuffix = nullptr;
    QLineEdit *edSuffix = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblWrap = nullptr;
    TDnStringGrid *grdHeader = nullptr;
    QPushButton *btnAll = nullptr;
    QPushButton *btnNone = nullptr;
    QPushButton *btnDetails = nullptr;
    TLasColList WellIdent;
    int cpName = -1, cpValue = -1, cpUnits = -1, cpDesc = -1, cpField = -1;

    QPlainTextEdit *memOther = nullptr;
    QCheckBox *chkFormatComments = nullptr;
    QCheckBox *chkImportComments = nullptr;

    QCheckBox *chkImportOrientation = nullptr;
    QGroupBox *gbOrientation = nullptr;
    QComboBox *cbInclination = nullptr;
    QComboBox *cbAzimuth = nullptr;
    QCheckBox *chkOrientDecimate = nullptr;
    QSpinBox *seOrientDecimate = nullptr;

    QGroupBox *gbOptions = nullptr;
    QCheckBox *chkFilter = nullptr;
    QLineEdit *edMaximum = nullptr;
    QLineEdit *edMinimum = nullptr;
    QCheckBox *chkConvert = nullptr;
    QRadioButton *rbFeetToMeters = nullptr;
    QRadioButton *rbMetersToFeet = nullptr;
    QRadioButton *rbCustom = nullptr;
    QLineEdit *edFactor = nullptr;
    QCheckBox *chkNulls = nullptr;
    QLineEdit *edNull = nullptr;
    QCheckBox *chkDecimate = nullptr;
    QSpinBox *seDecimate = nullptr;
    QCheckBox *chkLimitDecimals = nullptr;
    QSpinBox *seDecimals = nullptr;
    QCheckBox *chkUpdateBorehole = nullptr;

    QPushButton *btnBack = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnTemplate = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilePage();
    QWidget *buildOrientationPage();
    QWidget *buildOptionsPage();
    void initialise();
    void clearFilePages();
    // The file's pages made anew; raises what the reader or the pages could not take.
    void readFile(const QString &fileName);
    void setView(bool showAll);
    void fillWellGrid();
    void addSectionPage(TLASSection *section, int index);
    void addOtherPage();
    void setCurveChoice(int option);
    void showPage(int index);
    void updateControls();
    void fillOrientationLists();
    void showOtherText();
    bool checkChoices();
    bool confirmCurves();
    void optionsIntoReader();
    // Imports into TheList, or into a new data set handed over as TheList; false,
    // with the data set as it was and the failure (or the Cancel) said, when any
    // of it could not be imported.
    bool importAll();
    void importInto(TWRDataModule &target, TLASWriter &writer);
    // After the import: the file's warnings of values changed or left out in one
    // message, unless there are none or data warnings are switched off.
    void showDataWarnings() const;
    TfrLasCurve *logFrame() const;

    std::unique_ptr<TLASReader> fReader;
    std::unique_ptr<TWRDataModule> fNewList;
    std::unique_ptr<TDataSetChange> fChange;
    TKeyFileSave fKeywords;
    std::vector<QWidget *> fHidden;
    QStringListModel *fOrientationNames = nullptr;
    bool fShowAll = false;
    bool fNewEditorAllowed = true;
    int fCurveChoice = 0;
};

} // namespace wm
