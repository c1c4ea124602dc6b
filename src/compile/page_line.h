#pragma once
// One line of a column's text standing at the top of a page: the measure every
// column of texts (descriptions, well descriptions, interval text blocks and
// their depth labels, point texts) places the lines it carries on to a page by,
// clips each page's piece of a text to, and calls a page too short for a line by. A page that holds a line carried on
// to it is never called too short, and one called too short never holds it.
#include <QVector>

#include <algorithm>

namespace wm {

// The height of line k of a laid-out text, from the text renderer's baselines
// (one a line, the first a line's height below the text's top).
inline int LineHeightAt(const QVector<int> &bottoms, qsizetype k)
{
    if (k < 0 || k >= bottoms.size())
        return 0;
    return k == 0 ? bottoms[0] : bottoms[k] - bottoms[k - 1];
}

struct TPageLine {
    // The column font's ascent and descent, pixels.
    int Ascent = 0;
    int Descent = 0;

    // The rows from a page's top down to the baseline of a line of that height
    // standing there: a whole ascent, so that no rounding cuts the tops of its
    // letters; a line taller than the font (a larger run in it) stands lower,
    // its own height above its descenders.
    int Baseline(int lineHeight) const { return std::max(Ascent, lineHeight - Descent); }
    // The rows a page needs for such a line at its top: down to its baseline,
    // its descenders, and a row clear of them above the page's end, where a
    // line may close the body.
    int Rows(int lineHeight) const { return Baseline(lineHeight) + Descent + 1; }
    // Whether a page of so many rows holds such a line.
    bool Holds(long long pageRows, int lineHeight) const { return pageRows >= Rows(lineHeight); }
    // The first row below the descenders of line k of a text whose line
    // bottoms are measured from row top: where a piece of the text ending
    // with that line stops.
    long long Below(long long top, const QVector<int> &bottoms, qsizetype k) const
    {
        return top + bottoms[k] + Descent;
    }
    // The first row a piece of a text from line first on shows, on a page
    // whose body starts at row pageTop: below the descenders of the line
    // before it, which the page above shows whole, so that not a row of that
    // line shows again where a line standing at the page's top is shorter
    // than the font.
    long long PieceTop(long long pageTop, long long top, const QVector<int> &bottoms, qsizetype first) const
    {
        return first > 0 && first <= bottoms.size() ? std::max(pageTop, Below(top, bottoms, first - 1)) : pageTop;
    }
};

} // namespace wm
