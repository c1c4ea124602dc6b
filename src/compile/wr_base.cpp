/*
 * Gives the drawable objects of a compiled log their shared geometry, handles, resizing and
 * storage. FBoundRect holds the place in page units, and the handles are derived from it, so code
 * that changes the rectangle here also moves the handles. A resize works on SizeRect in pixels
 * instead: StartResize fills it, Resize changes it and EndResize converts it back. Save and Load
 * both work from the table that DescribeProperties fills, which keeps the written and the
 * understood tags together.
 */
#include "compile/wr_base.h"

#include "compile/wr_draw.h"
#include "compile/wr_properties.h"
#include "compile/wr_reader_writer.h"
#include "compile/wr_records.h"
#include "foundation/exception_message.h"
#include "foundation/exceptions.h"

namespace wm {

void RaiseInvalidPropertyFlag(quint8 tag)
{
    throw Exception(QStringLiteral("Invalid proprty flag encountered (") + QString::number(tag) +
                    QStringLiteral("): ") + WRFlagToStr(tag));
}

TWRBase::TWRBase() { Pen.MakePen(psSolid, 0, 1, 0.0); }

TWRBase::~TWRBase() = default;

// The points run clockwise from the upper left corner, and a point's index is also cast to its
// THandlePosition, so the array order and the enum's first eight values must agree. Index 3, for
// example, is the middle of the right edge.
void TWRBase::UpdateHandles()
{
    const TRect &r = FBoundRect;
    const int xm = (r.Left + r.Right) / 2;
    const int ym = (r.Top + r.Bottom) / 2;
    const QPoint points[8] = {
        {r.Left, r.Top}, {xm, r.Top}, {r.Right, r.Top}, {r.Right, ym},
        {r.Right, r.Bottom}, {xm, r.Bottom}, {r.Left, r.Bottom}, {r.Left, ym},
    };
    if (FHandles.Count() == 8) {
        for (int i = 0; i < 8; ++i)
            FHandles.Items(i)->SetPoint(points[i]);
        return;
    }
    FHandles.Clear();
    for (int i = 0; i < 8; ++i)
        FHandles.AddHandle(this, points[i].x(), points[i].y(), THandlePosition(i));
}

void TWRBase::SetRect(const TRect &r)
{
    // Normalising comes first, so only equal edges are left to widen: Left and Right both 200
    // become 200 and 296.
    TRect n = NormalisedRect(r);
    if (n.Right == n.Left)
        n.Right = n.Left + 96;
    if (n.Bottom == n.Top)
        n.Bottom = n.Top + 96;
    FBoundRect = n;
    UpdateHandles();
}

void TWRBase::Draw(TWRDraw &) {}

void TWRBase::DrawRubber(TWRDraw &draw, int dx, int dy)
{
    TRect r = draw.ScaleUnitRectToScreen(FBoundRect);
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
    draw.RubberRect(r);
}

void TWRBase::Move(int dx, int dy)
{
    FBoundRect.Left += dx;
    FBoundRect.Right += dx;
    FBoundRect.Top += dy;
    FBoundRect.Bottom += dy;
    // Each handle is shifted by itself rather than rebuilt from the rectangle, so an object with
    // handles other than the standard eight keeps their arrangement.
    for (int i = 0; i < FHandles.Count(); ++i) {
        TWRHandle *h = FHandles.Items(i);
        h->x += dx;
        h->y += dy;
    }
}

void TWRBase::StartResize(TWRDraw &draw)
{
    SizeRect = draw.ScaleUnitRectToScreen(FBoundRect);
    draw.RubberRect(SizeRect);
}

void TWRBase::Resize(int dx, int dy, TWRDraw &draw)
{
    const TWRHandle *active = FHandles.ActiveHandle();
    if (!active)
        return;
    draw.RubberRect(SizeRect);
    // One switch handles the horizontal edges and the next the vertical ones, so a corner appears
    // in both. With hpUpperRight, dx 5 and dy -3 move Right by 5 and Top by -3; hpUpper ignores
    // dx.
    switch (active->position) {
    case hpUpperLeft:
    case hpLowerLeft:
    case hpLeft: SizeRect.Left += dx; break;
    case hpUpperRight:
    case hpRight:
    case hpLowerRight: SizeRect.Right += dx; break;
    default: break;
    }
    switch (active->position) {
    case hpUpperLeft:
    case hpUpper:
    case hpUpperRight: SizeRect.Top += dy; break;
    case hpLowerRight:
    case hpLower:
    case hpLowerLeft: SizeRect.Bottom += dy; break;
    default: break;
    }
    SizeRect = NormalisedRect(SizeRect);
    draw.RubberRect(SizeRect);
}

void TWRBase::EndResize(TWRDraw &draw)
{
    // FBoundRect keeps its old value throughout the drag and takes the new one only here.
    FBoundRect = draw.ScaleScreenToUnitRect(SizeRect);
    UpdateHandles();
}

bool TWRBase::MouseOn(int x, int y, TWRDraw &)
{
    // With a grab size of 4, edges at 100 and 200 accept x from 96 to 203.
    const int g = GrabSizeUnits();
    return x >= FBoundRect.Left - g && x < FBoundRect.Right + g && y >= FBoundRect.Top - g &&
           y < FBoundRect.Bottom + g;
}

bool TWRBase::InRect(const TRect &r, TWRDraw &draw) { return RectsTouch(draw.ScaleUnitRectToScreen(FBoundRect), r); }

bool TWRBase::Save(TWRWriter &writer)
{
    // The class name must come first, because the list's loader reads it to decide which object to
    // create.
    writer.SaveClass(ClassName());
    TWRProperties properties;
    DescribeProperties(properties);
    properties.SaveAll(writer);
    return true;
}

void TWRBase::DescribeProperties(TWRProperties &properties)
{
    // The wrLayer entry has a read function but no write function. Its value must still be
    // consumed, or the next byte read would not be a tag.
    properties.Boolean(TWRFlag::wrVisible, Visible)
        .Pen(TWRFlag::wrPen, Pen)
        .Color(TWRFlag::wrBrushColor, BrushColor)
        .BrushStyle(TWRFlag::wrBrushStyle, BrushStyle)
        .Rect(TWRFlag::wrBoundRect, FBoundRect)
        // Objects have no layer: an older file's layer is read and dropped.
        .Custom(TWRFlag::wrLayer, nullptr, [](TWRReader &reader) { reader.ReadInt64(); });
}

bool TWRBase::Load(TWRReader &reader)
{
    fLoadError.clear();
    try {
        TWRProperties properties;
        DescribeProperties(properties);
        for (;;) {
            const quint8 tag = reader.ReadFlag();
            if (tag == quint8(TWRFlag::wrEOF) || tag == quint8(TWRFlag::wrEnd))
                return true;
            if (!properties.Load(tag, reader))
                LoadProperty(tag, reader);
        }
    } catch (const std::exception &e) {
        // Properties read before the error stay in their members, so after False the object may be
        // partly filled.
        fLoadError = ExceptionMessage(e);
    }
    return false;
}

void TWRBase::LoadProperty(quint8 tag, TWRReader &) { RaiseInvalidPropertyFlag(tag); }

Qt::CursorShape TWRBase::AssignCursor(int x, int y, TWRDraw &draw)
{
    // MouseInHandle has to run before the switch, which relies on it leaving an active handle
    // whenever it answers true.
    if (!MouseInHandle(x, y, draw))
        return Qt::DragMoveCursor;
    switch (FHandles.ActiveHandle()->position) {
    case hpUpperLeft:
    case hpLowerRight: return Qt::SizeFDiagCursor;
    case hpUpper:
    case hpLower: return Qt::SizeVerCursor;
    case hpUpperRight:
    case hpLowerLeft: return Qt::SizeBDiagCursor;
    case hpRight:
    case hpLeft: return Qt::SizeHorCursor;
    case hpVertex: return Qt::SizeAllCursor;
    case hpTextOrigin:
    case hpTextDummy: break;
    }
    return Qt::ArrowCursor;
}

bool TWRBase::MouseInHandle(int x, int y, TWRDraw &draw) { return FHandles.MouseInHandle(x, y, draw); }

bool TWRBase::Overlap(const TWRBase &other) const
{
    return FGType == other.FGType && FBoundRect.Top == other.FBoundRect.Top &&
           FBoundRect.Left == other.FBoundRect.Left;
}

} // namespace wm
