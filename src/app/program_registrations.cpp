/*
 * Calls a fixed run of registration functions, from the design and compile kinds through the
 * editor and designer pages to the project database and its dialogs. It takes nothing, answers
 * nothing and tests no result, so another layer joins the program by one more call in this list.
 */
#include "app/program_registrations.h"

#include "compile/compile_registrations.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "design/ld_registry.h"
#include "designer/ui/log_design_vert_frm.h"
#include "exchange/common/ui/exchange_registration.h"
#include "logview/ui/log_viewer_frm.h"
#include "platform/print/qt_printers.h"
#include "projectdb/projectdb_service.h"
#include "projectdb/ui/choose_pattern_question.h"
#include "projectdb/ui/db_login_dlg.h"
#include "projectdb/ui/color_import_dlg.h"
#include "projectdb/ui/transfer_task_dlg.h"

namespace wm {

void RegisterProgramClasses()
{
    RegisterDesignKinds();
    RegisterCompileKinds();
    RegisterQtPrinters();
    RegisterDataEditor();
    RegisterExchangeDialogs();
    RegisterDesignerPages();
    RegisterLogViewer();
    RegisterProjectDbService();
    InstallDatabaseLoginDialog();
    InstallTransferDialogs();
    RegisterColorImportEntry();
    InstallChoosePatternQuestion();
}

} // namespace wm
