#pragma once
// Runners that answer the program's common dialogs without a window, as a user
// would have answered them, and keep what they were shown.
#include "foundation/color_names.h"
#include "foundation/ui/font_color_runners.h"

#include <QColor>
#include <QFont>

namespace wm::test {

// Answers the font dialog with a set font and colour, and keeps what it was shown.
class TAnsweringFontDialog : public IFontDialogRunner {
public:
    bool Accept = true;
    QFont Answer;
    QColor AnswerColor;
    QFont Shown;
    int Runs = 0;
    bool RunFontDialog(QFont &font, TColor &color, QWidget *) override
    {
        ++Runs;
        Shown = font;
        if (!Accept)
            return false;
        font = Answer;
        color = FromQColor(AnswerColor);
        return true;
    }
};

} // namespace wm::test
