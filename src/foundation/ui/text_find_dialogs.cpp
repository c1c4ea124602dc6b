/*
 * Builds the find window or, when asked, the replace window from one constructor, and wires its
 * buttons to the editor. The dialog does no searching and keeps no copy of the search terms: each
 * click reads the fields and check boxes as they stand and passes them to the editor's FindText or
 * ReplaceText.
 */
#include "foundation/ui/text_find_dialogs.h"

#include "foundation/ui/text_editor_frame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace wm {

// The editor is both the Qt parent, which deletes the dialog with itself, and the target of the
// button handlers. They use fEditor without a check, so it must not be null.
TTextFindDialog::TTextFindDialog(TTextEditorFrame *editor, bool replace) : QDialog(editor), fEditor(editor)
{
    setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    auto *form = new QFormLayout;
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    form->addRow(QStringLiteral("Fi&nd what:"), FindEdit);
    // In a find window ReplaceEdit, ReplaceButton and ReplaceAllButton stay null; test them before
    // use.
    if (replace) {
        ReplaceEdit = new QLineEdit(this);
        ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
        form->addRow(QStringLiteral("Re&place with:"), ReplaceEdit);
    }
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));

    auto *buttons = new QVBoxLayout;
    FindNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    FindNextButton->setObjectName(QStringLiteral("FindNextButton"));
    // Enter in a text field presses this button, in the replace window too, so it searches and
    // replaces nothing.
    FindNextButton->setDefault(true);
    buttons->addWidget(FindNextButton);
    if (replace) {
        ReplaceButton = new QPushButton(QStringLiteral("&Replace"), this);
        ReplaceButton->setObjectName(QStringLiteral("ReplaceButton"));
        ReplaceAllButton = new QPushButton(QStringLiteral("Replace &All"), this);
        ReplaceAllButton->setObjectName(QStringLiteral("ReplaceAllButton"));
        buttons->addWidget(ReplaceButton);
        buttons->addWidget(ReplaceAllButton);
    }
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(MatchCase);
    left->addWidget(WholeWord);
    left->addStretch(1);
    // The layouts made above without a parent get their owner by being added here; the stretch of
    // 1 gives extra width to the fields, not the buttons.
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Hiding keeps the typed texts and ticked boxes for the next showing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(FindNextButton, &QPushButton::clicked, this, [this] {
        fEditor->FindText(FindEdit->text(), MatchCase->isChecked(), WholeWord->isChecked());
    });
    // Must match the condition that created these buttons, since connect needs them to exist.
    if (replace) {
        connect(ReplaceButton, &QPushButton::clicked, this, [this] {
            fEditor->ReplaceText(FindEdit->text(), ReplaceEdit->text(), MatchCase->isChecked(),
                                 WholeWord->isChecked(), false);
        });
        connect(ReplaceAllButton, &QPushButton::clicked, this, [this] {
            fEditor->ReplaceText(FindEdit->text(), ReplaceEdit->text(), MatchCase->isChecked(),
                                 WholeWord->isChecked(), true);
        });
    }
}

} // namespace wm
