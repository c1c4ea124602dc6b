/*
 * Compares and hashes names through one shared folding function, so equality, order, folded keys
 * and hashes agree with each other; a change to the folding must stay in foldAZ.
 */
#include "foundation/compare_az.h"

namespace wm {

namespace {

char16_t foldAZ(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? char16_t(u - (u'a' - u'A')) : u;
}

} // namespace

bool SameTextAZ(const QString &a, const QString &b) { return SameTextAZ(QStringView(a), QStringView(b)); }

bool SameTextAZ(QStringView a, QStringView b)
{
    // Folding maps one code unit to one, so names of different length can never be equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAZ(a[i]) != foldAZ(b[i]))
            return false;
    }
    return true;
}

int CompareTextAZ(const QString &a, const QString &b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = foldAZ(a[i]);
        const char16_t cb = foldAZ(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString FoldedAZ(const QString &name)
{
    QString key = name;
    for (QChar &c : key)
        c = QChar(foldAZ(c));
    return key;
}

// Each folded unit is mixed in turn, so order matters; an empty name returns the starting value.
size_t FoldedHashAZ(QStringView name)
{
    size_t hash = 14695981039346656037ull;
    for (const QChar c : name)
        hash = (hash ^ foldAZ(c)) * 1099511628211ull;
    return hash;
}

} // namespace wm
