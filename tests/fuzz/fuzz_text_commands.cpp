// The text command file: every line is parsed, nothing is compiled.
#include "fuzz_support.h"

#include "logview/text_commands.h"

namespace wm::fuzz {
namespace {

void fuzzOne(const QByteArray &input)
{
    const QString file = InputFile(input, QStringLiteral(".txt"));
    TCommands commands(file);
    commands.ParseBatchFile();
    commands.OutputResults();
    // The report is written as the program writes it, but never where the input
    // names: a DEBUG line could name any file.
    commands.DebugName = file + QStringLiteral(".err");
}

const THarness harness{"text_commands", fuzzOne};

} // namespace
} // namespace wm::fuzz
