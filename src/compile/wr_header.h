#pragma once
// The drawable objects of the page headers, page footers and title page of a
// compiled log: fixed and filled-in texts, rectangles, lines, pictures, library
// symbols, pattern boxes and formatted notes. Each keeps its rectangle relative
// to the origin of its section (LocID) and places itself on the page it is
// drawn on (TWRHeader::AdjustRect).
//
// Objects are shared by drawings that may run on several threads at once, so
// nothing of one drawing (the footer clip among them) is kept in the object.
#include "compile/wr_primitives.h"
#include "design/ld_types.h"
#include "platform/canvas.h"
#include "resources/en_raster_tools.h"
#include "resources/xml_props.h"

#include <QString>

#include <memory>

namespace wm {

class TWRProperties;

// The footer clip one drawing of a header object selected, if any.
struct TFooterRgn {
    bool Selected = false;
};

// The base of the header objects; never stored by itself.
class TWRHeader : public TWRRectangle {
public:
    QString ClassName() const override { return QStringLiteral("TWRHeader"); }

    // The rectangle's tags, then the section.
    void DescribeProperties(TWRProperties &properties) override;

    // Where the pixel rectangle r (the bound rectangle through UnitsToPixels)
    // lands on the current page. A footer of a page whose footer starts above the
    // sheet (a continuous log) is clipped to the page below the body's top, and
    // rgn says so.
    TRect AdjustRect(TWRDraw &draw, const TRect &r, TFooterRgn &rgn) const;

    // The object where it lands on the current page, inside the footer clip its
    // section needs, which is lifted again afterwards; nothing without a canvas.
    void Draw(TWRDraw &draw) final;

protected:
    // The drawing itself, at R: the bound rectangle placed on the current page.
    virtual void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) = 0;
};

// A text at an anchor point (the top-left corner of the bound rectangle),
// turned counter-clockwise by Angle degrees, with the "#" macros expanded.
class TWRStaticText : public TWRHeader {
public:
    TWRStaticText();
    QString ClassName() const override { return QStringLiteral("TWRStaticText"); }

    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    // The text is written with its first "#d" replaced by today's date, so that
    // the day of saving stays in the file; Text itself is not changed.
    void DescribeProperties(TWRProperties &properties) override;

    // The text as the current page of the drawing shows it.
    virtual QString DisplayText(const TWRDraw &draw) const;
    // What Save writes for the text.
    QString SavedText() const;

    // 1 centred on the anchor, 2 right end at the anchor (wins over 1), 8 bottom
    // at the anchor; 0 right of and below it.
    int TextAlign = 0;
    int Angle = 0; // degrees, counter-clockwise
    QString Text;
    TCanvasFont Font;
};

// The "#" macros of a static text expanded for the drawing's current page: a "#"
// followed by one of C D E F K M N P S T X Y Z (either case) becomes its value,
// anything else stays as typed.
QString ExpandHeaderMacros(const QString &text, const TWRDraw &draw);

// A text filled in by the compiler; shown as it stands.
class TWREditText : public TWRStaticText {
public:
    TWREditText();
    QString ClassName() const override { return QStringLiteral("TWREditText"); }
    QString DisplayText(const TWRDraw &) const override { return Text; }
};

// A rectangle filled by its fill type and outlined with its pen.
class TWRHeaderRectangle : public TWRHeader {
public:
    TWRHeaderRectangle();
    QString ClassName() const override { return QStringLiteral("TWRHeaderRectangle"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
};

// A diagonal of the bound rectangle.
class TWRHeaderLine : public TWRHeaderRectangle {
public:
    TWRHeaderLine();
    QString ClassName() const override { return QStringLiteral("TWRHeaderLine"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    void DescribeProperties(TWRProperties &properties) override;

    // From the top-left to the bottom-right corner; else from the bottom-left to
    // the top-right.
    bool TopLeft = true;
};

// A raster image drawn scaled into the rectangle. Stretch and WHAspectRatio are
// the design's and are only carried.
class TWRPicture : public TWRHeaderRectangle {
public:
    TWRPicture();
    ~TWRPicture() override;
    QString ClassName() const override { return QStringLiteral("TWRPicture"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    // The image as a BMP stream only when there is one to write.
    // An image of a kind that cannot be read leaves the picture empty; a length
    // beyond the stream fails the object before anything of that size is made.
    void DescribeProperties(TWRProperties &properties) override;

    std::unique_ptr<TDibGraphic> Picture;
    bool Stretch = false;
    double WHAspectRatio = 1.0;
};

// A symbol of the drawing's symbol library, or an interval symbol.
class TWRHeaderSymbol : public TWRHeaderRectangle {
public:
    TWRHeaderSymbol();
    QString ClassName() const override { return QStringLiteral("TWRHeaderSymbol"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    void DescribeProperties(TWRProperties &properties) override;

    bool Frame = false;
    int SymIndex = 0;
    // An interval (bitmapped) symbol instead of a library symbol.
    bool SymBmp = false;
};

// A box tiled with a library pattern.
class TWRPattern : public TWRHeaderRectangle {
public:
    TWRPattern();
    QString ClassName() const override { return QStringLiteral("TWRPattern"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    void DescribeProperties(TWRProperties &properties) override;

    bool Frame = false;
    int PatIndex = 0;
    double PatDensity = 3.0;
    int PatLineWidth = 0;
    TColor Foreground = 0;
    TColor Background = 0x00FFFFFF;
};

// Formatted text in a box with margins, optionally bordered, filled and turned
// by quarter turns.
class TWRStaticNote : public TWRHeaderRectangle {
public:
    TWRStaticNote();
    QString ClassName() const override { return QStringLiteral("TWRStaticNote"); }
    void drawPlaced(TWRDraw &draw, TCanvas &canvas, const TRect &R) override;
    void DescribeProperties(TWRProperties &properties) override;

    int TextAlign = 0; // 0 left, 1 centred, 2 right
    TCanvasFont Font;
    // Drawing reads noBorder (outline) and noOpaque (fill) only.
    TNoteOptionSet Options = 0;
    TNoteRotate Angle = nr0;
    QString Text;
    TRect Margins; // thousandths of an inch, inwards from each side
    TColor Foreground = 0; // the border
    TColor Background = 0x00FFFFFF; // the fill
};

// A note filled in by the compiler; drawn as a static note.
class TWREditNote : public TWRStaticNote {
public:
    TWREditNote();
    QString ClassName() const override { return QStringLiteral("TWREditNote"); }
};

// Registers the nine header classes and the four legends (wr_header_legends.h)
// by their class names.
void registerHeaderClasses();

} // namespace wm
