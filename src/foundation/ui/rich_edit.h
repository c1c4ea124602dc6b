#pragma once
// The rich-text editor of the "Text Editor" dialog: a QTextEdit that loads and
// saves RTF through the bridge of foundation/rtf_document.h, reports its caret as
// line and column, and measures its ruler in points, inches or millimetres.
#include "foundation/color_names.h"
#include "foundation/ui/paste_guard.h"

#include <QTextEdit>
#include <QWidget>

namespace wm {

// The ruler's unit, by the tag of its "Measurement" menu entry.
enum class TRulerUnit { Points = 0, Inches = 1, Millimeters = 2 };

class RichEdit final : public TPasteGuarded<QTextEdit> {
    Q_OBJECT
public:
    explicit RichEdit(QWidget *parent = nullptr);

    // Replaces the content with the RTF, unmodified and without undo history.
    void setRtf(const QString &rtf);
    // The content as RTF; text without a colour of its own in FontColor. With
    // endLastParagraph the last paragraph ends with "\par" too, as a grid cell's
    // steps expect of a rich-text control.
    QString rtf(bool endLastParagraph = false) const;

    // The colour of text that has none of its own ("Automatic").
    TColor FontColor = clBlack;

    TRulerUnit Measurement() const { return fMeasurement; }
    void SetMeasurement(TRulerUnit unit);
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool on);
    bool Modified() const;
    // The caret's line (as laid out, from 1) and column (from 1).
    int CaretLine() const;
    int CaretColumn() const;

signals:
    void measurementChanged();

private:
    TRulerUnit fMeasurement = TRulerUnit::Inches;
};

// The strip above the editor that shows the measurement: a tick every unit (an
// inch, a centimetre, 72 points) with its number, smaller ticks between.
class TRulerStrip final : public QWidget {
    Q_OBJECT
public:
    explicit TRulerStrip(RichEdit *editor, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RichEdit *fEditor;
};

} // namespace wm
