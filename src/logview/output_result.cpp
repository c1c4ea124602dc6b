/*
 * Turns an output's result into what its caller meets, a plain return, a message or an exception,
 * and words the refusal of a resolution out of range.
 */
#include "logview/output_result.h"

#include "foundation/exceptions.h"
#include "foundation/zaruro.h"

namespace wm {

void RaiseOutputFailure(const TOutputResult &result)
{
    switch (result.Status) {
    case TOutputStatus::Success:
        return;
    case TOutputStatus::Cancelled:
        throw EZaruroAbort(OperationAbortedText());
    case TOutputStatus::FileError:
        throw EInOutError(result.Text);
    case TOutputStatus::OptionError:
        // The document always showed these itself and wrote nothing.
        ShowErrorMessage(result.Text, 0);
        return;
    case TOutputStatus::Declined:
    case TOutputStatus::PrinterError:
    case TOutputStatus::LayoutError:
    case TOutputStatus::DrawError:
        break;
    }
    // The switch has no default, so a status added without a case also ends here as a plain
    // Exception.
    throw Exception(result.Text);
}

QString DpiRefusal(qint64 dpi)
{
    // Both bounds count as inside: 1 and 1200 pass.
    if (dpi >= MinOutputDpi && dpi <= MaxOutputDpi)
        return QString();
    return QStringLiteral("The resolution of %1 pixels per inch is outside the range %2 to %3.")
        .arg(dpi)
        .arg(MinOutputDpi)
        .arg(MaxOutputDpi);
}

} // namespace wm
