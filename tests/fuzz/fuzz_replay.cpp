// The replay program of the normal build, which holds every harness: the first
// argument names one, and every input named after it goes through that harness
// once, as libFuzzer gives it, so that the normal build (GCC, with the
// sanitizers) checks that each seed still reads. An input argument is a file, a
// folder (its files, by name) or "@LIST" (a file of comma-separated paths, as the
// seed step writes). A finding ends the run as it would the fuzzer: the
// sanitizer's report or the crash; refusals the readers document are no finding.
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

void addPath(const fs::path &path, std::vector<fs::path> &inputs)
{
    if (!fs::is_directory(path)) {
        inputs.push_back(path);
        return;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(path))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
}

bool readAll(const fs::path &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s HARNESS [FILE|FOLDER|@LIST]...\n", argv[0]);
        return 2;
    }
    const wm::fuzz::TFuzzOne harness = wm::fuzz::FindHarness(argv[1]);
    if (!harness) {
        std::fprintf(stderr, "replay: no harness named %s\n", argv[1]);
        return 2;
    }
    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] != '@') {
            addPath(arg, inputs);
            continue;
        }
        std::string list;
        if (!readAll(arg.substr(1), list)) {
            std::fprintf(stderr, "replay: cannot read the list %s\n", arg.c_str() + 1);
            return 2;
        }
        for (std::size_t from = 0; from < list.size();) {
            std::size_t comma = list.find(',', from);
            if (comma == std::string::npos)
                comma = list.size();
            if (comma > from)
                addPath(list.substr(from, comma - from), inputs);
            from = comma + 1;
        }
    }
    LLVMFuzzerInitialize(&argc, &argv);
    std::size_t done = 0;
    for (const fs::path &path : inputs) {
        std::string bytes;
        if (!readAll(path, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 2;
        }
        wm::fuzz::RunOne(harness, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
        ++done;
    }
    std::printf("replay: %zu inputs\n", done);
    return 0;
}
