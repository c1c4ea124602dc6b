#pragma once
// The change fonts dialog: one font, colour included, for several items at once.
#include "platform/canvas.h"

#include <QDialog>

class QPushButton;

namespace wm {

class TdnColorButton;

class TFontsFrm : public QDialog {
public:
    explicit TFontsFrm(const TCanvasFont &font, QWidget *owner = nullptr);

    // The dialog's font; the colour button keeps its colour.
    TCanvasFont Font;

    QPushButton *FontBtn = nullptr;
    TdnColorButton *FontColorBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // The font dialog on the dialog's font; OK takes its font and colour.
    void FontBtnClick();
};

// The font dialog speaks points; the design keeps pixels at the reference
// resolution. A design font as the dialog takes it, and the dialog's choice
// (name, size, style) back into a design font.
QFont ToDialogFont(const TCanvasFont &f);
void TakeDialogFont(TCanvasFont &f, const QFont &font);

// Starts from a copy of font; on OK font takes the dialog's font (name, size,
// style, colour) and the answer is true; otherwise font is untouched.
bool ExecuteFontChange(TCanvasFont &font);

} // namespace wm
