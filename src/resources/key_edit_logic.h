#pragma once
// The pieces of the keyword editor that need no window: the search, the merge of
// one keyword table into another, the save name and the text listing.
#include "resources/key_list.h"

#include <QByteArray>
#include <QString>

namespace wm {

// The densities a keyword file holds; a loaded density is brought into this range.
inline constexpr double kKeyMinDensity = 0.1;
inline constexpr double kKeyMaxDensity = 10.0;
double ClampKeyDensity(double density);

// The first entry whose name is not less than text (a to z folded), so that the
// full name of a keyword finds that keyword; -1 when every name is less.
int SearchKeyword(const TKeyList &keys, const QString &text);

// Adds every entry of source to target (emptied first unless append), asking
// through the name-clash question of target on every clash; entries not taken are
// discarded. source is left empty.
void MergeKeywords(TKeyList &target, TKeyList &source, bool append);

// Whether a file name carries the keyword file's extension (".wrkey", any case).
bool HasKeywordExtension(const QString &fileName);
// fileName with the extension ".wrkey" (an existing file spelt in another case reused).
QString WithKeywordExtension(const QString &fileName);

// The text listing: a title, its underline, the column heads, an empty line and
// one TAB-separated line per keyword (density with two decimals in the user's
// notation, colours as six upper-case hexadecimal digits), CR LF line ends.
QString KeywordListingText(const TKeyList &keys);
// The same as the bytes of the file: UTF-8 with a byte-order mark.
QByteArray KeywordListingBytes(const TKeyList &keys);

} // namespace wm
