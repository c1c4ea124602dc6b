/*
 * Paints a strip of fixed height with a caption, a comment and a picture or symbol for the current
 * page. The setters store a value and request a repaint; Paint then looks up the page's texts and
 * draws everything from the stored state, either straight to the widget or through an image. The
 * page number is kept as given and brought into range only when a text is looked up, so texts and
 * page can be set in either order.
 */
#include "exchange/common/ui/dn_wizard_header.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace wm {

namespace {

constexpr int kHeight = 60;

QString entryAt(const QStringList &list, int page, const char *fallback)
{
    if (list.isEmpty())
        return QLatin1String(fallback);
    // With three entries, page 7 takes entry 2. The empty list was handled above, since it has no
    // entry to clamp to.
    return list.at(std::clamp(page, 0, int(list.size()) - 1));
}

} // namespace

TDnWizardHeader::TDnWizardHeader(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background for this widget, so Paint has to cover the whole
    // rectangle, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fCaptionFont = font();
    fCaptionFont.setBold(true);
    fSymbolFont = QFont(QStringLiteral("Wingdings"), 26, QFont::Bold);
}

void TDnWizardHeader::SetCaptions(const QStringList &value)
{
    fCaptions = value;
    update();
}

void TDnWizardHeader::SetComments(const QStringList &value)
{
    fComments = value;
    update();
}

void TDnWizardHeader::InsertPage(int index, const QString &caption, const QString &comment)
{
    // The two lists may differ in length, so the index is clamped for each on its own: with three
    // captions and one comment, index 2 puts the caption at 2 and the comment at 1. The page
    // number does not move along.
    fCaptions.insert(std::clamp(index, 0, int(fCaptions.size())), caption);
    fComments.insert(std::clamp(index, 0, int(fComments.size())), comment);
    update();
}

void TDnWizardHeader::RemovePage(int index)
{
    if (index >= 0 && index < fCaptions.size())
        fCaptions.removeAt(index);
    if (index >= 0 && index < fComments.size())
        fComments.removeAt(index);
    update();
}

void TDnWizardHeader::SetPageNo(int value)
{
    if (value == fPageNo)
        return;
    fPageNo = value;
    update();
}

void TDnWizardHeader::SetSymbol(const QString &value)
{
    if (value == fSymbol)
        return;
    fSymbol = value;
    update();
}

void TDnWizardHeader::SetGlyph(const QImage &value)
{
    fGlyph = value;
    update();
}

void TDnWizardHeader::SetCaptionFont(const QFont &value)
{
    fCaptionFont = value;
    update();
}

void TDnWizardHeader::SetCommentFont(const QFont &value)
{
    fCommentFont = value;
    update();
}

void TDnWizardHeader::SetSymbolFont(const QFont &value)
{
    fSymbolFont = value;
    update();
}

void TDnWizardHeader::SetBufferedDraw(bool value)
{
    fBufferedDraw = value;
    update();
}

QString TDnWizardHeader::CurrentCaption() const
{
    return entryAt(fCaptions, std::max(fPageNo, 0), "Caption");
}

QString TDnWizardHeader::CurrentComment() const
{
    return entryAt(fComments, std::max(fPageNo, 0), "Some comment text");
}

void TDnWizardHeader::Paint(QPainter &painter) const
{
    const QRect client = rect();
    const QPalette &pal = palette();
    painter.fillRect(client, pal.color(QPalette::Base));

    // Leaves 60 pixels free at the right, which clears the symbol box and a picture up to 52
    // pixels wide.
    QRect text = client.adjusted(20, 8, -60, -5);
    painter.setPen(pal.color(QPalette::Text));
    painter.setFont(fCaptionFont);
    const QFontMetrics captionMetrics(fCaptionFont);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, CurrentCaption());
    text.adjust(20, captionMetrics.height(), 0, 0);

    painter.setFont(fCommentFont);
    const QString comment = CurrentComment();
    const QRect needed = QFontMetrics(fCommentFont).boundingRect(text, Qt::TextWordWrap | Qt::AlignLeft, comment);
    QRect commentRect = text;
    // Centres the comment in the space below the caption: 31 pixels of space and 15 of text give
    // an offset of 8. A comment taller than the space would give a negative offset, so it starts
    // at the top instead of running into the caption.
    commentRect.setTop(text.top() + std::max(0, (text.height() - needed.height()) / 2));
    painter.drawText(commentRect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, comment);

    if (!fGlyph.isNull() && fGlyph.width() > 0) {
        // QRect's right() is the last pixel inside, hence the + 1. In a strip 400 wide, a 32 by 32
        // picture lands at x 360, y 14.
        const QPoint at(client.right() + 1 - 8 - fGlyph.width(), (client.height() - fGlyph.height()) / 2);
        painter.drawImage(at, fGlyph);
    } else if (!fSymbol.isEmpty()) {
        const QRect box(QPoint(client.right() + 1 - 50, client.top() + 5), QPoint(client.right() - 5, client.bottom() - 5));
        painter.fillRect(box, pal.color(QPalette::Highlight));
        painter.setFont(fSymbolFont);
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(box, Qt::AlignCenter, fSymbol.left(1));
    }

    // The etched line: a shadow row above a light one, along the bottom edge.
    const int bottom = client.bottom();
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(client.left(), bottom - 1, client.right(), bottom - 1);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(client.left(), bottom, client.right(), bottom);
}

void TDnWizardHeader::paintEvent(QPaintEvent *)
{
    if (fBufferedDraw) {
        // The image has device pixels but is painted in widget coordinates: 400 by 60 at ratio 2
        // becomes 800 by 120, and Paint needs no scaling of its own.
        QImage buffer(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        buffer.setDevicePixelRatio(devicePixelRatioF());
        {
            // The inner block ends this painter before the image is drawn to the widget.
            QPainter p(&buffer);
            Paint(p);
        }
        QPainter(this).drawImage(0, 0, buffer);
        return;
    }
    QPainter painter(this);
    Paint(painter);
}

} // namespace wm
