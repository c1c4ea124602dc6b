#pragma once
// "Select Symbol": picks a vector symbol (number and colour) or, with the interval
// page, an interval symbol, and keeps the symbol library as a table: open, save,
// save as, edit one symbol, move or import ranges of symbols, print an index.
// "Move Symbols" / "Import Symbols" asks for the range of a move or an import.
#include "foundation/color_names.h"
#include "foundation/dn_records.h"
#include "foundation/message_service.h"
#include "resources/symbol_list.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;

namespace wm {

class TDNFileEdit;
class TdnColorButton;
class TInterval_Symbol_Selector_Frame;
class TVectorSymbolModel;

inline constexpr int kSymbolCellSize = 36;
inline constexpr int kSymbolsOffered = 1000;

// The grid's columns for a vector page and a form of these widths: the cells that
// fit beside a 20-pixel margin, one fewer when the form is narrower than they are,
// and never fewer than one.
int SymbolGridColumns(int pageWidth, int formWidth);
// The rows of that many columns: only whole rows of the symbols 1 to 1000.
inline int SymbolGridRows(int columns) { return kSymbolsOffered / columns; }

// Copies the records from..to of source, in ascending order and one at a time, to
// dest, dest + 1, ... of target (source and target may be one library). A range
// that reaches past the end of either library is refused: nothing is copied and
// error names the range.
bool CopySymbolRange(const TSymbolList &source, TSymbolList &target, int from, int to, int dest, QString &error);

class TSymbolDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSymbolDialog(QWidget *owner = nullptr);
    ~TSymbolDialog() override;

    // Loads SymFile into Sym and updates the caption; a missing file is reported
    // and leaves the table empty.
    void LoadSymbolFile();
    // The interval page's frame (when ShowRaster is set).
    void CreateIntervalFrame();
    TSymbolRec GetSymbol() const;
    void SetSymbol(const TSymbolRec &symbolRec);
    // Shows or hides the colour panel.
    void SetShowColor(bool show);
    // Hides Cancel and captions OK "Close".
    void SetCloseOnly();

    int Columns() const { return fColumns; }
    int Rows() const { return SymbolGridRows(fColumns); }
    // Lays the grid out for the page's width and selects CurrVectorSym again.
    void UpdateGridLayout();
    // The symbol number of a cell; 0 outside the grid.
    int SymbolAt(int column, int row) const;
    // Selects the cell's symbol; refused (false) for a number above 1000.
    bool SelectCell(int column, int row);

    void btnEditClick();
    void btnMoveClick();
    void miImportClick();
    void miOpenClick();
    void miSaveClick();
    void miSaveAsClick();
    void btnPrintIndexClick();

    std::unique_ptr<TSymbolList> Sym;
    QString SymFile;
    QString RsfFile;
    bool ShowRaster = false;
    TInterval_Symbol_Selector_Frame *Interval_Symbols = nullptr;
    qint32 CurrVectorSym = 1;
    // Moves or imports not yet written to SymFile.
    bool Unsaved = false;

    QTabWidget *pcSymbols = nullptr;
    QWidget *tsVecSym = nullptr;
    QWidget *tsBmpSym = nullptr;
    QTableView *grdVectorSym = nullptr;
    QPushButton *btnFile = nullptr;
    QPushButton *btnMove = nullptr;
    QPushButton *btnEdit = nullptr;
    QWidget *pnlColor = nullptr;
    TdnColorButton *btnSymColor = nullptr;
    QLabel *imgVectorPreview = nullptr;
    QLabel *pnlSymbolNumber = nullptr;
    QLabel *pnlDefaultSymbol = nullptr;
    QPushButton *btnPrintIndex = nullptr;
    QPushButton *HelpBtn = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *FileMenu = nullptr;
    QAction *miOpen = nullptr;
    QAction *miSave = nullptr;
    QAction *miSaveAs = nullptr;
    QAction *miImport = nullptr;
    QAction *miExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCaption();
    void updateSelection();
    void pageChanged();
    void copyRange(const TSymbolList &source, int from, int to, int dest);
    TFileDialogAnswer askSymbolFile(const QString &title, bool save) const;

    TVectorSymbolModel *fModel = nullptr;
    int fColumns = 1;
};

class TMoveRangeFrm : public QDialog {
    Q_OBJECT
public:
    explicit TMoveRangeFrm(QWidget *owner = nullptr);

    QString CurrentSymFile;
    QSpinBox *edtFromStart = nullptr;
    QSpinBox *edtFromEnd = nullptr;
    QSpinBox *edtToStart = nullptr;
    TDNFileEdit *edtSrcName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The range of a move (import false) or an import. True on OK, with the numbers
// and, as srcFile, the file box's text.
bool ExecuteMoveRangeDlg(bool import, QString &srcFile, int &fromStart, int &fromEnd, int &toStart);

// Installs the dialog behind the symbol picker's entries (SelectSymbol,
// SelectVectorSymbol, ShowSymbolTable).
void InstallSymbolDialog();

} // namespace wm
