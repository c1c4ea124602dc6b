// The AGS file: the version told, the groups listed with the file's own
// definitions taken into a working copy of the built dictionary, then every group
// read as the import reads it, with its column descriptions.
#include "fuzz_support.h"

#include "exchange/ags/ags_dictionary.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/error_obj.h"

#include <memory>

namespace wm::fuzz {
namespace {

// One dictionary a version for the whole run, so each is opened once: opening the
// working copy costs far more than reading a small file. What a file adds is
// rolled back after it, so every input meets the built dictionary as it ships.
class TRunDictionary {
public:
    explicit TRunDictionary(const QString &file)
    {
        static TdmAGS *const byVersion[] = {new TdmAGS, new TdmAGS};
        fDictionary = byVersion[AgsFileVersion(file) == 3 ? 0 : 1];
        dmAGS = fDictionary;
        fDictionary->BeginAdditions();
    }
    ~TRunDictionary()
    {
        fDictionary->RollbackAdditions();
        dmAGS = nullptr;
    }
    TRunDictionary(const TRunDictionary &) = delete;
    TRunDictionary &operator=(const TRunDictionary &) = delete;

private:
    TdmAGS *fDictionary;
};

void fuzzOne(const QByteArray &input)
{
    TErrorObjHolder job{QString(), QString()};
    job.Reporter().SetMode(elmNone);
    const QString file = InputFile(input, QStringLiteral(".ags"));
    const TRunDictionary dictionary(file);
    const auto reader = CreateAGSReader(file, QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES "/"));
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

const THarness harness{"ags", fuzzOne};

} // namespace
} // namespace wm::fuzz
