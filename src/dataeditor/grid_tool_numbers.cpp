/*
 * Turns a number into text with FormatLocal, passing decimals as precision.
 */
#include "dataeditor/grid_tool_numbers.h"

#include "foundation/dn_format.h"

namespace wm {

QString ToolNumberText(double value, int decimals)
{
    return FormatLocal(QStringLiteral("%.*f"), {TFmtArg(decimals), TFmtArg(value)});
}

} // namespace wm
