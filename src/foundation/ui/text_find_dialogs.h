#pragma once
// The viewer's find and replace windows: small modeless dialogs that search the
// memo's document from the caret on.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace wm {

class TTextEditorFrame;

class TTextFindDialog : public QDialog {
    Q_OBJECT
public:
    // With replace, the window also offers the replacement text, Replace and Replace All.
    TTextFindDialog(TTextEditorFrame *editor, bool replace);

    QLineEdit *FindEdit = nullptr;
    QLineEdit *ReplaceEdit = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWord = nullptr;
    QPushButton *FindNextButton = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;

private:
    TTextEditorFrame *fEditor;
};

} // namespace wm
