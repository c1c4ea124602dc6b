#pragma once
// The one-page image of the sample log as a reader checks it: every description
// written whole where the description column lays it out, the footer after the
// last of them. Shared by the roads that write the image (the batch's PNG= and
// the viewer's "Entire Log on One Page").
#include "compile/lv_header.h"
#include "compile/wr_lithology.h"
#include "foundation/dn_math.h"
#include "image_probes.h"
#include "logview/log_document.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wm::test {

// The sample log's first footer starts with a note filled in this colour.
inline constexpr QRgb kSampleFooterNote = 0xFFFAE1;
// That note's left and right edges, thousandths of an inch from the page's left.
inline constexpr int kSampleFooterNoteLeft = 500;
inline constexpr int kSampleFooterNoteRight = 3698;

// A one-page image's choices: header and footer (0 none, 1, 2), depth per inch,
// resolution and margins in thousandths of an inch.
struct TOnePageChoice {
    int Header = 1;
    int Footer = 1;
    double Scale = 10.0;
    int Dpi = 96;
    int XMargin = 0;
    int YMargin = 0;
};

// The first row holding the colour between the page's x edges (thousandths of an
// inch), else -1.
inline int FirstRowOf(const QImage &image, QRgb colour, int left, int right, int dpi, int xm)
{
    const int mx = MulDiv(xm, dpi, 1000);
    const QRect area(mx + MulDiv(left, dpi, 1000) + 2, 0,
                     MulDiv(right, dpi, 1000) - MulDiv(left, dpi, 1000) - 4, image.height());
    const auto rows = RowBands(image, area, [colour](QRgb c) { return SameRgb(c, colour); });
    return rows.empty() ? -1 : rows.front().first;
}

// Expects the image to show every interval and note text of the document's
// description column whole, each where the column lays it out on that one page,
// and the footer's note to start below the last of them. The document draws the
// one page itself to learn the layout; it has to hold the sample log, compiled as
// the image was. Answers how many texts were checked.
inline int ExpectEveryDescriptionAboveTheFooter(const QImage &image, TLogDocument &doc, const TOnePageChoice &c)
{
    if (image.isNull()) {
        ADD_FAILURE() << "no image";
        return 0;
    }
    TWRLithologyDescription *column = nullptr;
    for (int i = 0; i < doc.WRList().Count() && !column; ++i)
        column = dynamic_cast<TWRLithologyDescription *>(doc.WRList().Items(i));
    if (!column) {
        ADD_FAILURE() << "no description column";
        return 0;
    }
    EXPECT_FALSE(doc.OnePageToRaster(c.Header, c.Footer, c.Scale, c.Dpi, 1.0, c.XMargin, c.YMargin).isNull());
    const std::shared_ptr<const TLithLayout> layout = column->Layout();
    if (!layout) {
        ADD_FAILURE() << "the description column laid nothing out";
        return 0;
    }

    const TLVHeader &h = *doc.WRList().Header;
    const double headerHeight = c.Header == 1 ? h.Header1Ht : c.Header == 2 ? h.Header2Ht : 0.0;
    const double bodyStart = headerHeight + (c.Header == 1 || c.Header == 2 ? h.HeaderMargin : 0.0);
    const int my = MulDiv(c.YMargin, c.Dpi, 1000);
    const auto row = [&](double depth) {
        return my + int(std::lround((bodyStart + (depth - h.TopDepth) / (c.Scale / h.UnitScalar)) * c.Dpi));
    };
    const int mx = MulDiv(c.XMargin, c.Dpi, 1000);
    const int inset = c.Dpi / 8;
    const int x0 = mx + MulDiv(column->BoundRect().Left, c.Dpi, 1000) + inset;
    const int x1 = mx + MulDiv(column->BoundRect().Right, c.Dpi, 1000) - inset;
    const int gap = int(std::lround(c.Dpi * 0.05));

    const int footerTop =
        FirstRowOf(image, kSampleFooterNote, kSampleFooterNoteLeft, kSampleFooterNoteRight, c.Dpi, c.XMargin);
    EXPECT_GT(footerTop, row(h.BaseDepth)) << "no footer below the log's end";
    int checked = 0;
    int lowest = 0;
    const auto expectText = [&](const TLithItem &item) {
        const int top = row(item.AdjTop);
        const int bottom = top + item.TextHt - gap;
        lowest = std::max(lowest, bottom);
        ++checked;
        const QString text = item.Text.left(40);
        EXPECT_LT(bottom, footerTop) << "cut by the footer: " << text.toStdString();
        EXPECT_GT(CountPixels(image, QRect(x0, top, x1 - x0, bottom - top), IsDark), 20)
            << "not written: " << text.toStdString();
    };
    for (const TLithItem &item : layout->LithList)
        if (!item.Text.isEmpty() && item.Top < h.BaseDepth && item.Base > h.TopDepth)
            expectText(item);
    for (const TLithItem &note : layout->Comments)
        if (!note.Text.isEmpty() && note.Top >= h.TopDepth && note.Top <= h.BaseDepth)
            expectText(note);
    // The footer's note is whole below them.
    const int noteRows = MulDiv(604 - 52, c.Dpi, 1000) - 2;
    EXPECT_GE(image.height() - footerTop, noteRows) << "the footer is cut";
    EXPECT_GT(footerTop, lowest);
    return checked;
}

} // namespace wm::test
