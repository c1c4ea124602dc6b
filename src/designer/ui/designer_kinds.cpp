/*
 * Describes the items the designer can insert as rows of one constant table and hands those rows
 * to the registries for tools, property dialogs and icons. A row ties a kind to its button, its
 * picture and the Execute function that edits it, so a new kind needs its row here and the include
 * that declares its dialog. The bool constants before the table only make the rows readable. The
 * table does nothing by itself: RegisterDesignerKinds has to run before other code looks up a
 * tool, dialog or icon that comes from it.
 */
#include "designer/ui/designer_kinds.h"

#include "design/ld_aquifer_fracture_outline.h"
#include "design/ld_body_lines.h"
#include "design/ld_curve.h"
#include "design/ld_header_shapes.h"
#include "design/ld_header_text.h"
#include "design/ld_histogram.h"
#include "design/ld_host.h"
#include "design/ld_legends.h"
#include "design/ld_lithology.h"
#include "design/ld_raster_well_tadpole.h"
#include "design/ld_simple_columns.h"
#include "design/ld_text_columns.h"
#include "designer/designer_tools.h"
#include "designer/ui/body_line_dlgs.h"
#include "designer/ui/cross_fill_dlgs.h"
#include "designer/ui/curve_dlg.h"
#include "designer/ui/fill_aquifer_outline_dlgs.h"
#include "designer/ui/header_shape_dlgs.h"
#include "designer/ui/histo_dlgs.h"
#include "designer/ui/legend_dlgs.h"
#include "designer/ui/lith_dlgs.h"
#include "designer/ui/note_setup_frm.h"
#include "designer/ui/raster_col_dlg.h"
#include "designer/ui/sym_well_dlgs.h"
#include "designer/ui/table_legend_dlgs.h"
#include "designer/ui/tadpole_fracture_dlgs.h"
#include "designer/ui/text_col_dlgs.h"
#include "designer/ui/text_setup_dlgs.h"
#include "foundation/ui/action_icons.h"

namespace wm {

namespace {

// These eight names fill four bool fields of a row: bar, separator and height side by side, then
// the dialog on insert at the end. They are all plain bool, so the compiler accepts a name from
// the wrong pair; Fixed in the bar field would count as Header, since both are false. Keep the
// field order when adding a row.
constexpr bool Header = false;
constexpr bool Body = true;
// True starts a new run of buttons on the bar, and the Follows rows after it belong to that run.
// ldHeadPict, for example, opens a run that also holds ldHdrPat and ldHdrSym and ends where
// ldHeadLine carries Group again. Moving a Group row therefore moves the boundary with it.
constexpr bool Group = true;
constexpr bool Follows = false;
// Has to agree with the band field: the bkColumnFree rows are FreeHeight and the bkColumn rows are
// Fixed, and nothing here checks one against the other. The band does not settle it for vertical
// lines, where ldScaleBar is FreeHeight and ldBodyLine is Fixed although both use bkVertLine.
constexpr bool FreeHeight = true;
constexpr bool Fixed = false;
// Decides only whether the dialog opens on insert. A Quiet row still has to name its dialog,
// because RegisterDesignerKinds registers the Dialog field of every row whatever this flag says.
constexpr bool Ask = true;
constexpr bool Quiet = false;

// In the order of the buttons, the "Header" bar first. Kind, action, caption, hint,
// bar, separator before, band height, entity name prefix, band, picture, dialog,
// the dialog on insert.
constexpr TToolInfo Kinds[] = {
    {ldStatText, "Header_Static_Text_Action", "Static Text", "Add a fixed text item", Header, Group, FreeHeight, "",
     bkBox, ":/icons/actions/static-text.svg", ExecuteStaticTextDlg, Ask},
    {ldStaticNote, "Header_Static_Note_Action", "Static Note", "Add a fixed note", Header, Follows, FreeHeight, "",
     bkBox, ":/icons/actions/static-note.svg", ExecuteNoteOpDlg, Ask},
    {ldEdText, "Header_Edit_Text_Action", "Edit Text", "Add a linked text item", Header, Follows, FreeHeight,
     "EditText", bkBox, ":/icons/actions/edit-text.svg", ExecuteEditTxtDlg, Ask},
    {ldNote, "Header_Edit_Note_Action", "Edit Note", "Add a linked note", Header, Follows, FreeHeight, "Note", bkBox,
     ":/icons/actions/edit-note.svg", ExecuteNoteOpDlg, Ask},
    {ldColLegend, "Header_Column_Legend_Action", "Column Legend", "", Header, Follows, FreeHeight, "", bkBox,
     ":/icons/actions/column-legend.svg", ExecuteColLegendDlg, Ask},
    {ldHLegend, "Header_Legend_Action", "Legend", "Add a curve or bar graph legend", Header, Follows, FreeHeight, "",
     bkBox, ":/icons/actions/legend.svg", ExecuteHdrLegendDlg, Ask},
    {ldSymLegend, "Header_Symbol_Legend_Action", "Symbol Legend", "", Header, Follows, FreeHeight, "", bkBox,
     ":/icons/actions/symbol-legend.svg", ExecuteSymbolLegendDlg, Ask},
    {ldPatLegend, "Header_Pattern_Legend_Action", "Pattern Legend", "", Header, Follows, FreeHeight, "", bkBox,
     ":/icons/actions/pattern-legend.svg", ExecutePatternLegendDlg, Ask},
    {ldHeadPict, "Header_Picture_Action", "Picture", "Insert a raster image", Header, Group, FreeHeight, "", bkBox,
     ":/icons/actions/picture.svg", ExecuteHdrPictDlg, Ask},
    {ldHdrPat, "Header_Pattern_Action", "Pattern", "Insert a pattern", Header, Follows, FreeHeight, "", bkBox,
     ":/icons/actions/pattern.svg", ExecuteHdrPatDlg, Ask},
    {ldHdrSym, "Header_Symbol_Action", "Symbol", "Insert a symbol", Header, Follows, FreeHeight, "", bkBox,
     ":/icons/actions/symbol.svg", ExecuteHdrSymDlg, Ask},
    // A line or a rectangle is drawn as it is wanted; its dialog waits for a double click.
    {ldHeadLine, "Header_Line_Action", "Line", "Draw a line", Header, Group, FreeHeight, "", bkFreeLine,
     ":/icons/actions/line.svg", ExecuteHdrLineDlg, Quiet},
    {ldHeadRect, "Header_Rectangle_Action", "Rectangle", "Draw a rectangle", Header, Follows, FreeHeight, "", bkBox,
     ":/icons/actions/rectangle.svg", ExecuteHdrRectDlg, Quiet},

    {ldScaleBar, "Body_Scale_Bar_Action", "Scale Bar", "Insert a scale bar", Body, Group, FreeHeight, "ScaleBar",
     bkVertLine, ":/icons/actions/scale-bar.svg", ExecuteScaleBarDlg, Ask},
    {ldHistogram, "Body_Bar_Graph_Action", "Bar Graph", "Insert a bar graph column (Interval Data)", Body, Group,
     FreeHeight, "Bargraph", bkColumnFree, ":/icons/actions/bar-graph.svg", ExecuteHistogramDlg, Ask},
    {ldHistValues, "Body_Bar_Graph_Values_Action", "Bar Graph Values",
     "Insert a bar graph values column (Interval Data)", Body, Follows, Fixed, "Bargraph", bkColumn,
     ":/icons/actions/bar-graph-values.svg", ExecuteHistValDlg, Ask},
    {ldCurve, "Body_Curve_Action", "Curve", "Insert a curve column (Point Data)", Body, Follows, FreeHeight, "Curve",
     bkColumnFree, ":/icons/actions/curve.svg", ExecuteCurveDlg, Ask},
    {ldCrossFill, "Body_Cross_Plot_Action", "Cross Plot", "Insert cross plot curves column (Point Data)", Body,
     Follows, Fixed, "CrossPlot", bkColumn, ":/icons/actions/cross-plot.svg", ExecuteCrossFillDlg, Ask},
    {ldIntervalText, "Body_Interval_Text_Action", "Interval Text",
     "Insert an interval based text column (Interval Text or Data)", Body, Group, Fixed, "IntText", bkColumn,
     ":/icons/data/kind-interval-text.svg", ExecuteIntTxtColDlg, Ask},
    {ldTextCol, "Body_Text_Action", "Text", "Insert a text column (Point Text or Data)", Body, Follows, Fixed,
     "TextCol", bkColumn, ":/icons/data/kind-point-text.svg", ExecuteTxtColDlg, Ask},
    {ldVertText, "Body_Vertical_Text_Action", "Vertical Text",
     "Insert a vertical text column (Vertical Text, Interval Text  or Data)", Body, Follows, Fixed, "VertText",
     bkColumn, ":/icons/data/kind-vertical-text.svg", ExecuteVertTxtColDlg, Ask},
    {ldLithDesc, "Body_Description_Column", "Description",
     "Insert a lithology/stratigraphy description column (Lithology Data)", Body, Group, FreeHeight, "Lithology",
     bkColumnFree, ":/icons/actions/description.svg", ExecuteDescDlg, Ask},
    {ldLith, "Body_Pattern_Action", "Pattern", "Insert a lithology/stratigraphy pattern column (Lithology Data)",
     Body, Follows, FreeHeight, "Lithology", bkColumnFree, ":/icons/data/kind-lithology.svg", ExecuteLithColDlg,
     Ask},
    {ldPatPerc, "Body_Percent_Action", "Percent", "Insert a pattern perccent column (Percent Data)", Body, Follows,
     Fixed, "PatPerc", bkColumn, ":/icons/data/kind-percent.svg", ExecuteSymPercDlg, Ask},
    {ldWellCol, "Body_Construction_Action", "Construction", "Insert a construction column", Body, Group, Fixed,
     "WellCol", bkColumn, ":/icons/data/kind-construction.svg", ExecuteWellColDlg, Ask},
    {ldBMPCol, "Body_Pictures_Action", "Bitmaps", "Insert a bitmap images column", Body, Follows, Fixed,
     "BitmapCol", bkColumn, ":/icons/data/kind-bitmap.svg", ExecuteBMPColDlg, Ask},
    {ldTadpole, "Body_Tadpole_Action", "Tadpoles", "Insert a tadpoles column (Tadpole Data)", Body, Follows, Fixed,
     "Tadpole", bkColumn, ":/icons/data/kind-tadpole.svg", ExecuteTadpoleDlg, Ask},
    {ldFracture, "Body_Fracture_Action", "Fracture", "Insert a fractures column (Fracture Data)", Body, Follows,
     Fixed, "Fracture", bkColumn, ":/icons/data/kind-fracture.svg", ExecuteFractureDlg, Ask},
    {ldFillCol, "Body_Fill_Bar_Action", "Fill Bar", "Insert a fill bar column (Fill Bar Data)", Body, Follows, Fixed,
     "FillCol", bkColumn, ":/icons/data/kind-fill.svg", ExecuteFillColDlg, Ask},
    {ldAquifer, "Body_Aquifer_Action", "Water Level", "", Body, Follows, Fixed, "Water Levels", bkColumn,
     ":/icons/data/kind-water.svg", ExecuteAquiferDlg, Ask},
    {ldSymCol, "Body_Symbol_Action", "Symbol", "Insert a symbol column (Symbol Data)", Body, Follows, Fixed,
     "SymbolCol", bkColumn, ":/icons/data/kind-symbol.svg", ExecuteSymPercDlg, Ask},
    {ldHorzLine, "Body_Horizontal_Line_Action", "Horizontal Line", "Insert a horizontal line (Horizontal Line Data)",
     Body, Group, Fixed, "HorzLine", bkHorzLine, ":/icons/data/kind-horizontal-line.svg", ExecuteHorzLineDlg, Ask},
    {ldBodyLine, "Body_Vertical_Line_Action", "Vertical Line", "Insert a vertical body line", Body, Follows, Fixed,
     "", bkVertLine, ":/icons/actions/vertical-line.svg", ExecuteBodyLineDlg, Ask},
    {ldOutline, "Body_Outline_Action", "Column Outline", "Add an outline.", Body, Follows, Fixed, "Outline", bkColumn,
     ":/icons/actions/outline.svg", ExecuteOutlineDlg, Ask},
};

} // namespace

// Kinds has static storage, so its rows and their string literals stay valid for the whole run,
// even for a registry that keeps pointers to them. A table built inside this function would not
// give that guarantee.
void RegisterDesignerKinds()
{
    // The array goes over in one piece, so the row order, which is also the order of the buttons,
    // reaches the tool registry unchanged.
    RegisterTools(Kinds);
    for (const TToolInfo &tool : Kinds) {
        // The kind is the key here, so each kind has a single row. Dialog functions may be shared:
        // ldStaticNote and ldNote both use ExecuteNoteOpDlg, and ldPatPerc and ldSymCol both use
        // ExecuteSymPercDlg, so those two functions have to accept items of either kind.
        RegisterPropertyDialog(tool.Kind, tool.Dialog);
        // Icons are filed under the action name, which therefore has to be unique across both
        // bars. Captions may repeat: "Pattern" labels a header and a body button, told apart as
        // Header_Pattern_Action and Body_Pattern_Action. The picture is a Qt resource path, as the
        // leading colon shows, not a file on disk.
        RegisterActionIcon(QString::fromLatin1(tool.Action), QString::fromLatin1(tool.Icon));
    }
}

} // namespace wm
