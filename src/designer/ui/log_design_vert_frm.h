#pragma once
// The vertical log designer page: the six sections of a design stacked as rows,
// each a label picture and a white surface in its own scroll box, a ruler, the
// item list, the status bar, its menus and command tool bar, and the file
// commands. It owns the design's controller and is the design model's host.
#include "design/ld_designer_page.h"
#include "design/ld_host.h"
#include "designer/designer_lists.h"
#include "designer/designer_tools.h"
#include "foundation/dna.h"
#include "foundation/ui/page_form.h"

#include <QImage>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace wm {

class TldController;
class TldItemListView;
class TScaledRuler;
class TScrollTrack;
class TShiftDesignFrm;

// One section's row.
struct TPart {
    TDesigner DType = dNone;
    QCheckBox *ShowBox = nullptr;
    QString Title;
    QString Tools_Title;
    QWidget *Panel = nullptr;
    QWidget *Image_Panel = nullptr;
    QLabel *Image = nullptr;
    QWidget *Sub_Panel = nullptr;
    TScrollTrack *Scroll_Box = nullptr;
};

class TLogDesignVertFrm final : public TPageForm, public IDesignerPage, public IDesignerHost {
    Q_OBJECT
public:
    explicit TLogDesignVertFrm(QWidget *owner = nullptr);
    ~TLogDesignVertFrm() override;

    // ---- IDesignerPage ----
    bool OpenLogDesign(const QString &fn) override;
    TldBaseList *GetOList() override;
    QString DesignFileName() const override { return fFilename; }
    void ResetScrollBars() override;
    QAction *CreateNewDataFile_Action() override { return CreateNewDataFile_Action_; }

    // ---- IDesignerHost ----
    bool SnapToGridDown() const override;
    void OnMouseDone(bool changed) override
    {
        if (changed)
            SetModified(true);
        UpdateEditActions();
    }
    void OnStatusUpdate(const QPoint &xy) override;
    void SurfaceMouseDown(TSectionSurface &surface, TMouseButton button, TShiftState shift, const QPoint &p) override;
    void SurfaceMouseMove(TSectionSurface &surface, TShiftState shift, const QPoint &p) override;
    void SurfaceMouseUp(TSectionSurface &surface, TMouseButton button, TShiftState shift, const QPoint &p) override;

    // ---- Properties ----
    QString Filename() const { return fFilename; }
    void SetFilename(const QString &value);
    void SetModified(bool value) override;
    TldController *Controller() const { return fController.get(); }
    TDesigner Active_Designer() const { return fActive; }
    // Sorted by the names of the body items that show data of the kind.
    std::unique_ptr<QStringList> GetNameList(TWRData kind) const override;

    // ---- Commands ----
    void File_New();
    void File_Open();
    void File_Import();
    void File_Save();
    void File_SaveAs();
    void File_Page_Setup();
    void File_Export();
    void ZoomBtnClick();
    void UnitsMnuClick(bool inches);
    void EntListColumnClick(int column);
    // Moves the item list's current row one up (or down).
    void UpDownBtnClick(bool up);
    void ItemViewCbClick();
    // Makes a section the one the user works in.
    void Set_Designer(TDesigner section);
    void Redraw_Work_Area(bool restack);

    // ---- Drawing tools ----
    TDesignTool DrawMode() const { return fDrawMode; }
    // The current tool, copied to the controller; an insert tool puts the cross
    // cursor on the surfaces it draws on.
    void SetDrawMode(TDesignTool value);
    // Both Select buttons down and the select tool current.
    void ResetToSelectTool();
    // The item of the current tool on the band the controller holds (rXOR), with
    // its property dialog where the tool has one; raises "Undefined
    // CreateNewEntity Error" for a tool whose kind cannot be made.
    void CreateNewEntity();
    // The selection moved by one arrow key press (one modify step).
    void NudgeSelected(TNudgeKey key, bool ctrl);
    // The dot tile for the active section's box, at the zoom and snap size.
    void BuildDotGrid();
    const QImage &DotTile() const { return fDotTile; }
    void SnapSizeEdChange(double value);

    // ---- Edit and arrange ----
    // The two newest of the selection stay; the dialog of the first of them opens.
    void EditItem();
    // The property dialog of the first selected item; Modified when applied.
    void EditFirstSelected();
    void ChangeSelectedFonts();
    // Align edges (tags 0 to 3), even spacing (4, 5) and side by side (6, 7).
    void AlignClick(int tag);
    void ShiftSelected();
    void ShiftAll();
    void SetSnapMargin();
    // The enabled rules of the edit actions, run before a menu shows and after
    // every change of the selection.
    void UpdateEditActions();
    // The Align entries' state from the selection.
    void UpdateAlignState();
    // The "Select and Edit" entries for the items under the last pointer point.
    void BuildSelectAndEdit();

    // The close handler: stores the bounds, the active section, the section
    // flags and the column widths, and closes a shift dialog of this design.
    void FormClose() override;

    // ---- Components ----
    std::array<TPart, 6> Part;
    QMenuBar *MainMenu = nullptr;
    QMenu *RecentMenu = nullptr;
    QToolBar *CommandBar = nullptr;
    QTabWidget *ToolPages = nullptr;
    QGroupBox *OptionsGroup = nullptr;
    QSplitter *DrawArea = nullptr;
    QToolButton *units_panel = nullptr;
    TScaledRuler *Ruler = nullptr;
    QScrollBar *HorzBar = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *CoordPanel = nullptr;
    QToolButton *SnapGridVisibleBtn = nullptr;
    QToolButton *SnapGridEnabledBtn = nullptr;
    QDoubleSpinBox *SnapSizeEd = nullptr;
    QLabel *Modified_Panel = nullptr;
    QLabel *FilenamePanel = nullptr;
    QToolButton *ZoomBtn = nullptr;
    QToolButton *LockBtn = nullptr;
    TldItemListView *EntList = nullptr;
    QCheckBox *ItemViewCb = nullptr;
    QToolButton *UpBtn = nullptr;
    QToolButton *DownBtn = nullptr;

    QAction *File_New_Action_ = nullptr;
    QAction *File_Open_Action_ = nullptr;
    QAction *File_Import_WR7_Action_ = nullptr;
    QAction *File_Save_Action = nullptr;
    QAction *File_SaveAs_Action = nullptr;
    QAction *File_Page_Setup_Action_ = nullptr;
    QAction *File_Export_action_ = nullptr;
    QAction *CreateNewDataFile_Action_ = nullptr;

    QToolBar *Header_Tool_Bar = nullptr;
    QToolBar *Body_Tool_Bar = nullptr;
    QToolButton *BodySelectionBtn = nullptr;
    QToolButton *HeaderSelectionBtn = nullptr;
    QAction *Select_Action = nullptr;
    QAction *Select_Arrow_Action_ = nullptr;
    // The insert tools' actions by the ordinal of the kind they insert (null: no tool).
    std::array<QAction *, DesignTypeCount> ToolActions{};
    // The tool bar button of each insert tool (null: none; the Select buttons above).
    std::array<QToolButton *, DesignTypeCount> ToolButtons{};
    QAction *SnapEnabledAction = nullptr;
    QAction *SnapGridVisibleAction = nullptr;

    QAction *Edit_Undo_Action = nullptr;
    QAction *Edit_Redo_Action_ = nullptr;
    QAction *Edit_Cut_Action_ = nullptr;
    QAction *Edit_Copy_Action_ = nullptr;
    QAction *Edit_Paste_Action_ = nullptr;
    QAction *Delete_Item_Action = nullptr;
    QAction *Edit_Select_All_Action_ = nullptr;
    QAction *Edit_Entity_Action_ = nullptr;
    QAction *Edit_Change_Fonts_ = nullptr;
    QAction *Send_To_Back_Action = nullptr;
    QAction *Bring_ToFront_Action = nullptr;
    // Left, Top, Right, Bottom edges, Horizontal and Vertical Spacing, Horizontal
    // and Vertical Snap: tags 0 to 7.
    std::array<QAction *, 8> AlignActions{};
    QAction *Set_Snap_Margin_Action = nullptr;
    QAction *Shift_Selected_Action_ = nullptr;
    QAction *Shift_All_Action_ = nullptr;
    QMenu *ldPopupMenu = nullptr;
    QMenu *SelectAndEditMenu = nullptr;
    QMenu *PopupAlignMenu = nullptr;

    int SortColumn = 1;
    std::array<TSortTag, 7> ColumnTags{};

protected:
    TSaveQuestion SaveQuestion() const override;
    void SaveModifications() override { File_Save(); }
    bool eventFilter(QObject *watched, QEvent *event) override;
    // An arrow key while items are selected and no dialog is open: the
    // selection's nudge; false for every other key.
    bool nudgeKey(const QKeyEvent &event);
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildActions();
    void buildToolActions();
    void buildToolBars();
    void buildEditActions();
    void buildPopupMenu();
    void fillEditMenu(QMenu *edit);
    // The align entries, then the snap margin; the main menu and the pop-up share them.
    void fillAlignMenu(QMenu *align);
    void paintDotGrid(TDesigner section, QPainter &painter);
    TSnapFn snapper() const;
    void repaintActive();
    // The item list's row of an item becomes current and selected alone.
    void selectOnly(TldBase *item);
    // Marks the page modified whenever the shift dialog moved something.
    void watchShift(TShiftDesignFrm *form);
    void buildMenus();
    void buildSections(QWidget *left, QWidget *center);
    void buildStatusBar();
    void buildItemList(QWidget *center);
    void sizeSurfaces();
    void paintSurface(TDesigner section, QPainter &painter);
    void unitsDisplay();
    void ClearDesign();
    // The save question, then the open dialog; the chosen file is opened.
    void openFromDialog(const QString &title, const QString &filter);
    // Saves to fn at zoom 1 and returns to the zoom shown; true when it saved.
    bool saveAtZoomOne(const QString &fn);
    void highlight(bool dropSelection);
    void Visible_Item_Click(TDesigner section);
    void ScrollHorizontally(int position);
    void sortEntList();
    void EntListSelectItem();
    void updateHeaderGlyphs();
    int zoom() const;

    std::unique_ptr<TldController> fController;
    QString fFilename;
    TDesigner fActive = dBody;
    bool Starting_Up = true;
    bool Closing = false;
    bool fSelecting = false;
    bool fBodySized = false;
    bool fLastOpen = false; // the answer of the last OpenLogDesign
    TDesignTool fDrawMode = dtSelect;
    bool ButtonDown = false; // from a tool's press to its release
    bool Selecting = false;  // from a select press to its release
    QPoint fPressPoint;      // of the tool's press
    QImage fDotTile;
};

// The designer page the main window created or found last; null when none.
TLogDesignVertFrm *LogDesignVertFrm();

// The six label pictures into the image list module's Label_List (once), and
// the designer's page factory; the program's start-up and GUI tests call it.
void RegisterDesignerPages();

// The section of an item's location and back.
TDesigner DesignerOfLocId(TLocId id);
TLocId LocIdOfDesigner(TDesigner section);

} // namespace wm
