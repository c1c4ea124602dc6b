#pragma once
// The data editor page's Rows and Columns commands, the data listing command and
// the raster log calibrator, registered with the page's command table and the
// picture cells' calibrator hook.
namespace wm {

class TDataEditorFrm;

void RegisterDataEditorTools();

// The handlers, for the page's commands (and tests).
void cmdRowsAppendExecute(TDataEditorFrm &editor);
void cmdRowsInsertExecute(TDataEditorFrm &editor);
void cmdRowsDeleteExecute(TDataEditorFrm &editor);
void cmdRowsGoToExecute(TDataEditorFrm &editor);
void cmdRowsSortExecute(TDataEditorFrm &editor);
void cmdColsFillExecute(TDataEditorFrm &editor);
void cmdColsMathExecute(TDataEditorFrm &editor, bool isConstant);
void cmdColsResampleExecute(TDataEditorFrm &editor);
void cmdColsSmoothExecute(TDataEditorFrm &editor);
void cmdColsFilterExecute(TDataEditorFrm &editor);
void cmdColsStatisticsExecute(TDataEditorFrm &editor);
void ShowDataClick(TDataEditorFrm &editor);

} // namespace wm
