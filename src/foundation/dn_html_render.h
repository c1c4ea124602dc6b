#pragma once
// Drawing of formatted text: a renderer owns a parser and the surface it measures
// on, and draws the parsed document line by line onto any canvas.
#include "foundation/dn_html_parser.h"
#include "platform/canvas.h"
#include "platform/win_types.h"

#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

namespace wm {

class THTMLRender {
public:
    // Creates the parser, measuring through the platform's font metrics.
    THTMLRender();
    ~THTMLRender();
    THTMLRender(const THTMLRender &) = delete;
    THTMLRender &operator=(const THTMLRender &) = delete;

    // Draws the parser's current document into aRect (Right and Bottom are edges),
    // the document point aSrcPoint at its top left corner; with Calculate only
    // measures. bottoms, when given, receives the baseline of every run. The
    // result is the baseline of the last run, 0 when there was none.
    int DrawText(TCanvas &aCanvas, QPoint aSrcPoint, const TRect &aRect, QVector<int> *bottoms, bool Calculate);
    // The document as plain text: CR LF for a line break, two for a paragraph
    // break after the first item, nothing for a soft break.
    QString AsText() const;

    THtmlParser &Data() { return *fData; }
    IHtmlMeasurer &Measurer() { return *fMeasurer; }
    // Replaces the measuring surface (tests measure with fixed metrics). Takes
    // effect with the next parse.
    void SetMeasurer(std::unique_ptr<IHtmlMeasurer> measurer);

private:
    std::unique_ptr<THtmlParser> fIntData;
    THtmlParser *fData;
    std::unique_ptr<IHtmlMeasurer> fMeasurer;
};

// Draws formatted text in rect with the canvas's font as the default font, word
// wrapped at the rectangle's width when asked, aligned 0 left, 1 centred, 2 right;
// with measureOnly draws nothing. Returns the baseline of the last run (0 for
// none); bottoms, when given, receives the baseline of every run. The canvas keeps
// the font and brush of the last run drawn, except its font style. Callers end the
// text with a line break first so that its last run is measured. Parse errors
// propagate and nothing is drawn.
//
// The calls of one thread share that thread's renderer, so texts may be drawn
// on several threads at once; a call is not re-entrant (it must complete before
// the next one on its thread starts).
int DrawHtmlText(TCanvas &canvas, const QString &text, const TRect &rect, bool wordWrap, QVector<int> *bottoms,
                 int alignment, bool measureOnly);

// The renderer DrawHtmlText uses on the calling thread, created on first use.
THTMLRender &SharedHtmlRenderer();
// Frees the calling thread's renderer (the main thread's at shut-down; it is
// made again on the next use). Another thread's goes when the thread ends.
void FreeHtmlRenderer();

} // namespace wm
