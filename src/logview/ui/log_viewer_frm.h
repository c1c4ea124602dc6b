#pragma once
// The log viewer page: a view of one log document. It adds the widgets (paint
// box, scroll bars and arrow buttons, the view-options panel, the status bar)
// and the page's commands; paging, drawing, captions and status texts are the
// document's.
#include "foundation/ui/page_form.h"
#include "logview/log_document.h"
#include "logview/raster_export.h"
#include "logview/ui/option_panels.h"
#include "logview/view_page_cache.h"

#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace wm {

class TLogViewerFrm;

// The surface the pages are drawn on: it shows the document's viewport image
// and reports the cursor's row.
class TLogPaintBox final : public QWidget {
    Q_OBJECT
public:
    explicit TLogPaintBox(TLogViewerFrm *viewer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TLogViewerFrm *fViewer;
};

class TLogViewerFrm : public TPageForm {
    Q_OBJECT
public:
    explicit TLogViewerFrm(QWidget *owner = nullptr);
    ~TLogViewerFrm() override;

    TLogDocument &Document() { return fDoc; }
    // The page images the paint box shows.
    TViewPageCache &PageCache() { return *fCache; }
    QString Filename() const { return fDoc.Filename; }

    // ---- Taking a log ----
    // Takes the log over (log is null afterwards): modified, no file name.
    void LoadFromList(std::unique_ptr<TWRBaseList> &log);
    // Loads a *.wrt8 file; a file that does not load leaves the view as it was
    // (false, the load has said why).
    bool LoadFromFile(const QString &fn);
    bool OpenLogFile(const QString &fn);
    bool SaveFile(const QString &fn);
    int GetPageCount() { return fDoc.GetPageCount(); }

    void SetModified(bool modified) override;
    void UpdateCaption();
    void UpdatePageSizeText();
    // The panel from the log's header, and the enabling of its page choices.
    void FillViewOptions();
    // The panel as the document's options record.
    TViewOptions ReadViewOptions() const;

    // ---- Commands ----
    void ApplyBtnClick();
    void CalculateScale(TScaleCalculator which);
    void PageDimensionsClick();
    void GoToPage();
    // Moves the view by one sheet down (1) or up (-1), or one page width across.
    void ScrollBySheets(int vertical, int horizontal);
    void CopyDepth();
    void CopyElevation();
    void CopyScreen();
    void DoOpenFile();
    void Save();
    void SaveAs();
    void OpenRecent(QObject *sender);
    void CloseForm();
    // With checked = the state to show: the panel 231 pixels wide, "Hide View
    // Options" and ">>"; cleared: hidden, "Show View Options" and "<<".
    void SetViewOptionsShown(bool shown);

    void FormClose() override;

    // ---- Output (log_viewer_output.cpp) ----
    // The print dialog on the chosen printer, then the pages it chose.
    void alPrint_Execute();
    void alPrintSetup_Execute();
    void alPDFExecute();
    void alPDFMassExecute();
    void RasterExecute(TRasterFormat format);
    void alHTMLExecute();

    // ---- Components ----
    QToolBar *ToolBar = nullptr;
    QMenu *FileMenu = nullptr;
    QMenu *RecentMenu = nullptr;
    QMenu *BitmapMenu = nullptr;
    TLogPaintBox *PB = nullptr;
    QScrollBar *VertSb = nullptr;
    QScrollBar *HorzSb = nullptr;
    QToolButton *UpBtn = nullptr;
    QToolButton *DownBtn = nullptr;
    QToolButton *LeftBtn = nullptr;
    QToolButton *RightBtn = nullptr;
    QWidget *ViewOptsPnl = nullptr;
    QCheckBox *HideViewOptsCb = nullptr;
    QDoubleSpinBox *StartDepthEd = nullptr;
    QDoubleSpinBox *EndDepthEd = nullptr;
    QDoubleSpinBox *ScaleEd = nullptr;
    QLabel *UnitsLbl = nullptr;
    std::unique_ptr<TPageStyleRows> PageStyle;
    QDoubleSpinBox *MarginEd = nullptr;
    QDoubleSpinBox *BaseMarginEd = nullptr;
    QDoubleSpinBox *UnitsPerPageEd = nullptr;
    QPushButton *CalcUperPageBtn = nullptr;
    QPushButton *FitToPageBtn = nullptr;
    QSpinBox *StartPageEd = nullptr;
    QDoubleSpinBox *PatternFactorEd = nullptr;
    QCheckBox *EnableCustomPageCb = nullptr;
    QDoubleSpinBox *CustomPageLengthEd = nullptr;
    QPushButton *PageDimensionsBtn = nullptr;
    QPushButton *ApplyBtn = nullptr;
    QWidget *StatusBar = nullptr;
    QLabel *Panels[5] = {};

    // ---- Actions ----
    QAction *alOpen_ = nullptr;
    QAction *alSave_ = nullptr;
    QAction *alSaveAs_ = nullptr;
    QAction *alClose_ = nullptr;
    QAction *alCopyScreen = nullptr;
    QAction *alPrintSetup_ = nullptr;
    QAction *alPrint_ = nullptr;
    QAction *alPNG = nullptr;
    QAction *alJPEG = nullptr;
    QAction *alBMP = nullptr;
    QAction *alTIFF = nullptr;
    QAction *alHTML = nullptr;
    QAction *alPDF = nullptr;
    QAction *alPDFMass = nullptr;
    QAction *AlBitmapMaster = nullptr;
    QAction *ToggleViewOptsAl = nullptr;
    QAction *alCopyDepth = nullptr;
    QAction *alCopyElevation = nullptr;
    QAction *alGoToPage = nullptr;
    QAction *alHelp = nullptr;
    QAction *alCloseAll = nullptr;
    QAction *alCloseAllSave = nullptr;

protected:
    TSaveQuestion SaveQuestion() const override;
    void SaveModifications() override { Save(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class TLogPaintBox;
    void BuildActions();
    void BuildLayout();
    QWidget *BuildViewOptions();
    // The page box painted: the scroll ranges and the page panel follow.
    void UpdateScrollBars();
    void UpdateActions();
    void PositionChanged(int row);
    // The document's flag changed: the page's flag and the status panel follow.
    void ModifiedChanged(bool modified);
    void Repaint();

    TLogDocument fDoc;
    // After the document: it ends its workers before the document goes.
    std::unique_ptr<TViewPageCache> fCache;
    bool fWasDocked = false;
    bool fWasWindow = false;
};

// Makes the log viewer the page host's log-viewer page.
void RegisterLogViewer();

} // namespace wm
