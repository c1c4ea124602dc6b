/*
 * Compares an output name with each file a run reads and returns the refusal for the first match,
 * else an empty string.
 */
#include "logview/batch_inputs.h"

#include "foundation/dn_files_os.h"

namespace wm {

QString OutputClash(const QString &output, const QList<TBatchInput> &inputs)
{
    for (const TBatchInput &input : inputs)
        if (IsSameFile(output, input.FileName))
            return QStringLiteral("The output file [%1] is the %2 [%3] of this run; it is not written.")
                .arg(output, input.What, input.FileName);
    return QString();
}

} // namespace wm
