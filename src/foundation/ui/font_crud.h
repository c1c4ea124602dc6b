#pragma once
// The house look of the program's windows: the button-face background, the
// desktop's UI font in black and one master font size (MasterFontSize, from the
// settings), applied to a form or frame and to each control on it by its class.
#include <QString>

class QFont;
class QWidget;

namespace wm {

// The font size in points the styling in progress applies.
extern int CurrentFontSize;

// Styles a top-level form and every widget on it. A form of the designer's 12
// points takes the master size, any other keeps its own; at a screen of other than
// 96 pixels per inch the size is scaled by 96 / pixels per inch.
void ApplyFormStyle(QWidget *form);
// As ApplyFormStyle for a frame hosted in a parent, which it fills and whose
// colour and font it takes.
void ApplyFrameStyle(QWidget *frame);
// The settings of one widget's class (exactly that class; a table widget's
// descendants count as table widgets).
void StyleComponent(QWidget *component);

// The width of text in font on the screen, in pixels.
int GetTextWidth(const QString &text, const QFont &font);

} // namespace wm
