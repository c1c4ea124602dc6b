#pragma once
// The data editor's workbook commands: "Excel ..." asks in the "Excel Export"
// dialog what to export and writes the workbook; "Excel (Multi-sheet) ..." reads
// one back into a new editor page per borehole.
#include <QDialog>
#include <QString>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace wm {

class TDataEditorFrm;

class TExcelExportFrm : public QDialog {
    Q_OBJECT
public:
    explicit TExcelExportFrm(QWidget *parent = nullptr);

    int ExportIndex() const;
    void SetExportIndex(int index);
    int DepthIndex() const;
    void SetDepthIndex(int index);
    // The depth choice counts only when data is exported.
    void ExportGrbClick();

    QGroupBox *ExportGrb = nullptr;
    std::array<QRadioButton *, 4> ExportItems{};
    QWidget *Panel1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    QGroupBox *DepthRG = nullptr;
    std::array<QRadioButton *, 2> DepthItems{};

protected:
    void showEvent(QShowEvent *event) override;
};

// The dialog over the three flags; false (flags untouched) unless OK.
bool ShowExcelExportDlg(bool &templateOnly, bool &multiLogs, bool &depthOut);

// The export from the page that ran the command (the active page of the main
// window, or this one without a main window).
void ExportToExcel(TDataEditorFrm &editor);
// Reads the workbook into new editor pages, one per borehole.
void ImportFromExcel(const QString &fileName);

// Registers "Excel ..." in the data editor's Export menu and "Excel (Multi-sheet)
// ..." in its Import menu.
void RegisterExcelEntries();

} // namespace wm
