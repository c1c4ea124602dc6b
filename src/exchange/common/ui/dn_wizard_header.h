#pragma once
// The painted strip at the top of every wizard page: a bold caption and a comment
// for the current page and a picture (or a symbol character) at its right end.
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace wm {

class TDnWizardHeader : public QWidget {
    Q_OBJECT
public:
    explicit TDnWizardHeader(QWidget *parent = nullptr);

    // Entry n is the text of page n; a page beyond the last takes the last.
    QStringList Captions() const { return fCaptions; }
    void SetCaptions(const QStringList &value);
    QStringList Comments() const { return fComments; }
    void SetComments(const QStringList &value);
    // Inserts a page's caption and comment at its index (appended beyond the end).
    void InsertPage(int index, const QString &caption, const QString &comment);
    // Removes the caption and comment at index; nothing outside the lists.
    void RemovePage(int index);

    int PageNo() const { return fPageNo; }
    void SetPageNo(int value);
    // Only the first character is drawn.
    QString Symbol() const { return fSymbol; }
    void SetSymbol(const QString &value);
    // Drawn in place of the symbol when it has a width.
    QImage Glyph() const { return fGlyph; }
    void SetGlyph(const QImage &value);

    QFont CaptionFont() const { return fCaptionFont; }
    void SetCaptionFont(const QFont &value);
    QFont CommentFont() const { return fCommentFont; }
    void SetCommentFont(const QFont &value);
    QFont SymbolFont() const { return fSymbolFont; }
    void SetSymbolFont(const QFont &value);
    bool BufferedDraw() const { return fBufferedDraw; }
    void SetBufferedDraw(bool value);

    // The texts the strip shows now.
    QString CurrentCaption() const;
    QString CurrentComment() const;

    // Draws the strip into a painter over a rectangle of the widget's size.
    void Paint(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList fCaptions;
    QStringList fComments;
    int fPageNo = 1;
    QString fSymbol;
    QImage fGlyph;
    QFont fCaptionFont;
    QFont fCommentFont;
    QFont fSymbolFont;
    bool fBufferedDraw = false;
};

} // namespace wm
