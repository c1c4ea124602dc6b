#pragma once
#include <QString>

namespace wm {

// A source of rows that an import pulls one at a time: the block being read has a
// title and an expected number of rows, and NextLine moves the reader's items on to
// the next row.
class TdnCustomReader {
public:
    TdnCustomReader() = default;
    virtual ~TdnCustomReader();
    TdnCustomReader(const TdnCustomReader &) = delete;
    TdnCustomReader &operator=(const TdnCustomReader &) = delete;

    virtual QString BlockTitle() = 0;
    virtual int LineCount() = 0;
    // False at the end of the block.
    virtual bool NextLine() = 0;
};

} // namespace wm
