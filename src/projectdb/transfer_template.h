#pragma once
// The transfer-options template "TerrafoldOptions.xml" (root "TerrafoldOptions"),
// written from and read into the options model, and the summary of the current
// choices in words.
#include <QString>
#include <QStringList>

namespace wm {

class TTransferOptions;

// Writes the choices to fileName, replacing a file there. Raises Exception when
// it cannot be written.
void WriteTemplate(TTransferOptions &options, const QString &fileName);
// Sets the choices from fileName. A document of another root shows "Data Load
// Failure" and changes nothing (false); XML that cannot be read raises EXmlError.
bool ReadTemplate(TTransferOptions &options, const QString &fileName);
// The lines of the Summary page.
QStringList TransferSummary(TTransferOptions &options);

} // namespace wm
