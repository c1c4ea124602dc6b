// The AGS file: the version told, the groups listed with the file's own
// definitions taken into a working copy of the built dictionary, then every group
// read as the import reads it, with its column descriptions.
#include "fuzz_support.h"

#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/error_obj.h"

void wm::fuzz::FuzzOne(const QByteArray &input)
{
    TErrorObjHolder job{QString(), QString()};
    job.Reporter().SetMode(elmNone);
    TdmAGSHolder dictionary;
    const auto reader = CreateAGSReader(InputFile(input, QStringLiteral(".ags")),
                                        QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES "/"));
    if (!reader)
        return;
    reader->GetAvailableBlocks();
    for (const QString &group : reader->AvailableBlocks) {
        if (!reader->FindBlock(group) || !reader->MoveNext())
            continue;
        TInputBlockAgs *block = reader->AgsBlock();
        block->SetColDescs();
        for (int r = 0; r < block->LineCount(); ++r) {
            for (int c = 0; c < block->LineWidth(); ++c)
                (void)block->Cell(r, c);
        }
        if (!block->ColTitles.isEmpty())
            (void)dmAGS->IsFieldPickList(block->ColTitles.first());
    }
    reader->FirstBlock();
    while (reader->MoveNext()) {
    }
}
