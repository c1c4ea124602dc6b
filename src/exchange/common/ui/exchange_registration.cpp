/*
 * Runs the registrations of the AGS, table import, Excel and LAS entries in one call, one after
 * another in that order.
 */
#include "exchange/common/ui/exchange_registration.h"

#include "exchange/ags/ui/ags_import_dlg.h"
#include "exchange/las/ui/las_entries.h"
#include "exchange/text/ui/dlg_import.h"
#include "exchange/workbook/ui/excel_export_frm.h"

namespace wm {

void RegisterExchangeDialogs()
{
    RegisterAGSEntries();
    RegisterTableImportEntries();
    RegisterExcelEntries();
    RegisterLASEntries();
}

} // namespace wm
