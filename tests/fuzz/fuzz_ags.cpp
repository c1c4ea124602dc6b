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

// One dictionary a version for the whole run, so each is opened once and its lists
// are read once: opening the working copy and reading its lists cost far more than
// reading a small file. What a file adds is rolled back after it, so every input
// meets the built dictionary as it ships.
TdmAGS &runDictionary(int version)
{
    static TdmAGS *const byVersion[] = {new TdmAGS, new TdmAGS};
    return *byVersion[version == 3 ? 0 : 1];
}

class TRunDictionary {
public:
    explicit TRunDictionary(int version) : fDictionary(runDictionary(version))
    {
        dmAGS = &fDictionary;
        fDictionary.BeginAdditions();
    }
    ~TRunDictionary()
    {
        fDictionary.RollbackAdditions();
        dmAGS = nullptr;
    }
    TRunDictionary(const TRunDictionary &) = delete;
    TRunDictionary &operator=(const TRunDictionary &) = delete;

private:
    TdmAGS &fDictionary;
};

void fuzzOne(const QByteArray &input)
{
    TErrorObjHolder job{QString(), QString()};
    job.Reporter().SetMode(elmNone);
    const QString file = InputFile(input, QStringLiteral(".ags"));
    // The reader is made without a dictionary, then given the one of its version
    // as CreateAGSReader gives it: the version is told from the file once.
    const auto reader = CreateAGSReader(file, QString());
    if (!reader)
        return;
    const TRunDictionary dictionary(reader->Version());
    dmAGS->SetVersion(reader->Version(), QStringLiteral(WELMORA_BUILT_AGS_DICTIONARIES "/"));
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

// Inputs of a few kilobytes hold every kind of row and group many times over; the
// shipped dictionaries among the seeds (half a megabyte each) would otherwise set
// the longest input libFuzzer makes, and such inputs read at a few a second.
const THarness harness{"ags", fuzzOne, "-max_len=4096"};

} // namespace
} // namespace wm::fuzz
