// The program's entry: the one file above every layer, so the class registrations
// of all layers are made here, and the main block does the rest.
#include "app/main_block.h"
#include "compile/compile_registrations.h"
#include "dataeditor/ui/dataeditor_registration.h"
#include "design/ld_registry.h"
#include "designer/ui/log_design_vert_frm.h"
#include "exchange/ui/exchange_registration.h"
#include "logview/ui/log_viewer_frm.h"
#include "platform/print/qt_printers.h"
#include "projectdb/projectdb_service.h"
#include "projectdb/ui/db_login_dlg.h"

int main(int argc, char **argv)
{
    return wm::RunMainBlock(argc, argv, [] {
        wm::RegisterDesignKinds();
        wm::RegisterCompileKinds();
        wm::RegisterQtPrinters();
        wm::RegisterDataEditor();
        wm::RegisterExchangeDialogs();
        wm::RegisterDesignerPages();
        wm::RegisterLogViewer();
        wm::RegisterProjectDbService();
        wm::InstallDatabaseLoginDialog();
    });
}
