// Builds the starter symbol library from its readable source.
//
//   welmora_symgen <source.txt> <output.Sym>
//
// The source holds one block per symbol: a line "symbol <number> <name>" and then
// one segment per line as "x1 y1 x2 y2" (whole numbers from -10 to 10, y upwards,
// equal ends for a dot). "#" starts a comment. The output holds the 1001 records
// 0..1000 of 202 bytes each (a little-endian 16-bit segment count and 50
// segments of four signed bytes); symbols the source does not name are empty.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 1001;
constexpr int kRecordSize = 202;
constexpr int kMaxSegments = 50;
constexpr int kLimit = 10;

// One slot of the library; its index in the vector is the symbol's number. The line of the header
// is kept for later messages, and the name is required but not written to the output.
struct Symbol {
    bool defined = false;
    int line = 0;
    std::string name;
    std::vector<std::array<int, 4>> segments;
};

// The carriage return counts as a blank, so a source with CRLF line ends reads the same.
std::string trimmed(const std::string &s)
{
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Fills symbols, which must already hold kRecords default entries because the number in a header
// indexes it directly. A bad line is reported and reading goes on, so one run shows the faults of
// the whole source; a single report makes the result false.
bool parse(const std::string &path, std::vector<Symbol> &symbols)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << path << ": cannot open the symbol source\n";
        return false;
    }
    bool ok = true;
    auto fail = [&](int line, const std::string &what) {
        std::cerr << path << ":" << line << ": " << what << "\n";
        ok = false;
    };
    // Points into symbols, which is not resized here. It is null before the first header and after
    // a refused one.
    Symbol *current = nullptr;
    bool badHeader = false; // its segments are skipped without further messages
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // The comment is cut before anything else, so a name cannot contain "#".
        const auto hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        text = trimmed(text);
        if (text.empty())
            continue;
        std::istringstream fields(text);
        // This tests only the prefix; a line such as "symbols 5 x" comes in here and is refused by
        // the keyword comparison below.
        if (text.rfind("symbol", 0) == 0) {
            std::string keyword;
            long number = -1;
            fields >> keyword >> number;
            if (keyword != "symbol" || fields.fail() || number < 0 || number >= kRecords) {
                fail(lineNo, "expected \"symbol <number 0..1000> <name>\"");
                current = nullptr;
                badHeader = true;
                continue;
            }
            Symbol &s = symbols[std::size_t(number)];
            // The first definition stands, and the segments under the second are skipped rather
            // than added to it.
            if (s.defined) {
                fail(lineNo, "symbol " + std::to_string(number) + " is already defined on line " +
                                 std::to_string(s.line));
                current = nullptr;
                badHeader = true;
                continue;
            }
            std::string name;
            std::getline(fields, name);
            s.defined = true;
            s.line = lineNo;
            s.name = trimmed(name);
            // A missing name is reported, but the block still opens so that its segments are
            // checked too.
            if (s.name.empty())
                fail(lineNo, "symbol " + std::to_string(number) + " has no name");
            current = &s;
            badHeader = false;
            continue;
        }
        if (!current) {
            if (!badHeader)
                fail(lineNo, "a segment outside a symbol block");
            continue;
        }
        std::array<int, 4> seg{};
        for (int &v : seg)
            fields >> v;
        std::string rest;
        // Text after the fourth number is refused as well: "0 0 5 5 7" leaves "7" in rest. With
        // nothing left, the extra read fails and rest stays empty, which is the accepted case.
        if (fields.fail() || (fields >> rest, !rest.empty())) {
            fail(lineNo, "expected four whole numbers \"x1 y1 x2 y2\"");
            continue;
        }
        bool inRange = true;
        for (int v : seg)
            inRange = inRange && v >= -kLimit && v <= kLimit;
        if (!inRange) {
            fail(lineNo, "coordinates run from -10 to 10");
            continue;
        }
        // encode relies on this limit: 2 + 4 * 50 bytes fill a record of 202 exactly, and one more
        // segment would run into the next.
        if (int(current->segments.size()) == kMaxSegments) {
            fail(lineNo, "a symbol holds at most 50 segments");
            continue;
        }
        current->segments.push_back(seg);
    }
    // Only at the end of the source is each block known to be complete, so the message names the
    // line of its header.
    for (std::size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].defined && symbols[i].segments.empty())
            fail(symbols[i].line, "symbol " + std::to_string(i) + " has no segments");
    return ok;
}

// Record i starts at i * 202, so symbol 3 is at byte 606 and the whole is 202,202 bytes. The zero
// fill gives undefined symbols a count of 0 and blanks the unused segments.
std::vector<char> encode(const std::vector<Symbol> &symbols)
{
    std::vector<char> bytes(std::size_t(kRecords) * kRecordSize, 0);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        char *rec = bytes.data() + i * kRecordSize;
        const auto count = symbols[i].segments.size();
        // The count is split by hand, low byte first, so the output does not depend on the host's
        // byte order.
        rec[0] = char(count & 0xFF);
        rec[1] = char((count >> 8) & 0xFF);
        // Segment k starts at byte 2 + 4k; the last, k = 49, takes bytes 198 to 201. A coordinate
        // of -10 is stored as 0xF6.
        for (std::size_t k = 0; k < count; ++k)
            for (int c = 0; c < 4; ++c)
                rec[2 + 4 * k + std::size_t(c)] = char(static_cast<signed char>(symbols[i].segments[k][std::size_t(c)]));
    }
    return bytes;
}

// Written beside the target and renamed over it, so a failed run leaves no
// half-written library for the build to stage.
bool writeFile(const std::string &path, const std::vector<char> &bytes)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // A bare file name has no parent to create. An error here is not reported at once; it shows
    // when the temporary file cannot be opened.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a write that fails this late is still caught by the test
        // below.
        out.close();
        if (!out) {
            std::cerr << temp.string() << ": cannot write the symbol library\n";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is taken from ec before the remove below overwrites it.
        std::cerr << path << ": cannot replace the symbol library: " << ec.message() << "\n";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: welmora_symgen <source.txt> <output.Sym>\n";
        return 2;
    }
    std::vector<Symbol> symbols(kRecords);
    // A source with a fault ends the run here, before an existing library is touched.
    if (!parse(argv[1], symbols))
        return 1;
    return writeFile(argv[2], encode(symbols)) ? 0 : 1;
}
