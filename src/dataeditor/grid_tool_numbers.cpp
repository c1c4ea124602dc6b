#include "dataeditor/grid_tool_numbers.h"

#include "foundation/dn_format.h"
#include "foundation/dn_math.h"
#include "foundation/dn_text.h"
#include "platform/format_settings.h"

namespace wm {

bool ToolNumber(const QString &text, double &value)
{
    if (TryStrToFloatFmt(text, value, LocalFormatSettings))
        return true;
    value = MissingValue;
    return false;
}

double ToolNumberOr(const QString &text)
{
    double value = MissingValue;
    ToolNumber(text, value);
    return value;
}

QString ToolNumberText(double value, int decimals)
{
    return FormatLocal(QStringLiteral("%.*f"), {TFmtArg(decimals), TFmtArg(value)});
}

} // namespace wm
