#pragma once
// The files a batch run reads. An output of the run that names one of them would
// replace it (a borehole's data file turned into a PDF), so such an output is
// refused.
#include <QList>
#include <QString>

namespace wm {

struct TBatchInput {
    QString What; // "data file", "design file", "command file", "batch file"
    QString FileName;
};

// The refusal naming both files when output is the same file as one of the
// inputs (IsSameFile); empty when it is none of them.
QString OutputClash(const QString &output, const QList<TBatchInput> &inputs);

} // namespace wm
