#pragma once
// The texts of the title page, the page headers and the page footers.
//
// A static text (TldStaticText, "HEADER_STATIC_TEXT") is one line placed at an
// anchor point, aligned to it and turned about it by any angle; its "#" macros are
// expanded by the compiled log on every page. An edit text (TldEditText) is a
// static text whose text each compiled log takes from the data set entry named by
// EntName under Group. A static note (TldStaticNote, "HEADER_STATIC_NOTE") is a box
// of formatted text with border, fill, margins and a quarter-turn rotation; an edit
// note (TldEditNote) takes its text from the data set like the edit text.
//
// A text's master position is LocPt, its anchor in surface pixels at zoom 1, so a
// text loaded, pasted, restored or snapped at any zoom stays where it was. Its
// Location is derived from LocPt (UpdateLocation) whenever design units are needed.
// A note is placed and sized by its Location like any rectangular item.
#include "design/ld_base.h"
#include "design/ld_types.h"

#include <QPoint>
#include <QString>

namespace wm {

// The ordinals of these kinds; they are stored, so they never change.
inline constexpr DesignType ldStatText{0};
inline constexpr DesignType ldEdText{1};
inline constexpr DesignType ldNote{28};
inline constexpr DesignType ldStaticNote{29};

class TColumnChildren;

class TldStaticText : public TldKind<TldStaticText, TldBase, ldStatText> {
public:
    // The settings' last used font, aligned left and top, unrotated, no fill with
    // a yellow fill colour, the text "Static-Text".
    TldStaticText(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    QPoint LocPt;      // the anchor, surface pixels at zoom 1
    int TextAlign = 0; // 1 centred, 2 right end at the anchor (wins over 1); 8 bottom at the anchor
    int Angle = 0;     // degrees about the anchor, counter-clockwise
    QString Text;

    // What the base copies, and the anchor.
    void Assign(TldBase &Source) override;
    // A text is moved, never resized.
    TGrabber SetGrabber(int X, int Y) override;
    // One handle, at the anchor.
    void DrawHandles(TCanvas &canvas, const TRect &R) override;
    QString BuildHint() override;
    // On the item's own canvas at the anchor and the designer's zoom; on any other
    // canvas (the design preview) with R's top-left corner as the anchor.
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    // The anchor in item client coordinates at the zoom.
    QPoint GetLocalPoint() const override;
    // P is the anchor in surface pixels at the designer's zoom (as the snapping
    // after a move hands it).
    void SetLocalPoint(const QPoint &P) override;
    bool SaveToXML(TXmlNode Node) override;
    bool LoadFromXML(const TXmlNode &Node) override;
    // A static text shows its text in the name column; then the anchor's x and y.
    void ReportLocation(QStringList &S) override;
    bool ModifyProperties() override;
    // The whole control bounds (the text box and the grab margin), surface
    // coordinates.
    TRect GetScreenBounds() const override;
    // Measures the text and places the control round it; nothing without a surface.
    void UpdateBounds() override;
    // The anchor moves by Offset at the zoom.
    void OffsetPosition(const QPoint &Offset) override;
    void SetPosition(const TRect &R) override;
    bool IsTextItem() const override { return true; }
    // Location := the anchor in design units, as a rectangle of no extent.
    void UpdateLocation() override;
    // The box the text covers, design units; measured again first.
    TRect MeasuredBounds() override;
    // The anchor from a point in surface pixels at zoom 1.
    void AlignSetLocalPoint(const QPoint &P);

protected:
    void RefreshLocationForSaving() override { UpdateLocation(); }

private:
    void DescribeChildren(TColumnChildren &children);
    // The text box in pixels with its reference point at p, before any rotation.
    TRect TextBox(const QPoint &p, int W, int H) const;
    TRect fMeasuredBounds;
};

class TldEditText : public TldKind<TldEditText, TldStaticText, ldEdText> {
public:
    // The text "Edit-Text", which is also its group.
    TldEditText(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);
};

class TldStaticNote : public TldKind<TldStaticNote, TldBase, ldStaticNote> {
public:
    // The settings' last used font, aligned left, with a border, the text "Static
    // Note", margins of 0.05 in sideways and 0.02 in above and below, unrotated.
    TldStaticNote(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);

    int TextAlign = 0; // 0 left, 1 centred, 2 right
    TNoteOptionsSet Options = 0;
    QString Text;      // formatted text
    TRect Margins;     // inner margins, design units
    TNoteRotate Angle = nr0;

    QString BuildHint() override;
    void Draw(TCanvas &ACanvas, const TRect &R) override;
    bool SaveToXML(TXmlNode Node) override;
    bool LoadFromXML(const TXmlNode &Node) override;
    bool ModifyProperties() override;

private:
    void DescribeChildren(TColumnChildren &children);
    void DrawContent(TCanvas &canvas, TRect D, int zoom);
};

class TldEditNote : public TldKind<TldEditNote, TldStaticNote, ldNote> {
public:
    // The text "Edit-Note", also its group.
    TldEditNote(TldBaseList *AParent, TldController *Cntrlr, TLocId ALocID);
};

// A note's text in the design file: every "<BR>" (upper case only) is stored as
// "/*"; reading turns every "/*" into "<BR>", also one the user typed.
QString NoteTextToXml(const QString &S);
QString NoteTextFromXml(const QString &S);

} // namespace wm
