#pragma once
#include <QString>

namespace wm {

// Names (keywords, tables, groups, header fields) are compared with only the
// letters a to z folded to A to Z; every other character, accented letters
// included, compares by its code. The result never depends on the user's locale.

// True when a and b are equal under that folding.
bool SameTextAZ(const QString &a, const QString &b);
bool SameTextAZ(QStringView a, QStringView b);
// Negative, zero or positive as a sorts before, equal to or after b; a name that is
// a prefix of a longer one sorts first.
int CompareTextAZ(const QString &a, const QString &b);
// The name with a to z folded: equal keys for names SameTextAZ finds equal.
QString FoldedAZ(const QString &name);
// A hash of the name with a to z folded, made without a copy: equal for names
// SameTextAZ finds equal.
size_t FoldedHashAZ(QStringView name);

} // namespace wm
