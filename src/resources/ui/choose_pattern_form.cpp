/*
 * Builds the dialog that shows two patterns for one keyword and asks which to use, and connects it
 * to the import. The buttons end it with mrOk, mrYes or mrCancel. TChoosePatternQuestion wraps the
 * dialog for the key clash question and turns the result into a TKeyClashAnswer.
 * InstallPatternDialogs registers that question along with the graphic options, keyword editor and
 * symbol dialogs, and UninstallPatternDialogs takes them out again.
 */
#include "resources/ui/choose_pattern_form.h"

#include "foundation/message_service.h"
#include "resources/key_list.h"
#include "resources/pattern_graphics.h"
#include "resources/ui/key_edit_dlg.h"
#include "resources/ui/keyword_editor_entry.h"
#include "resources/ui/pat_gx_options_form.h"
#include "resources/ui/symbol_dialog.h"
#include "resources/ui/symbol_entry.h"
#include "resources/ui/pattern_swatch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace wm {

namespace {

constexpr QSize kPreviewSize(220, 90);

// Hands the new label and button back through image and button, so those members are null until
// this has run. The group owns both, and parent owns the group.
QGroupBox *previewGroup(QLabel *&image, QPushButton *&button, const QString &caption, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("Pattern Preview"), parent);
    auto *layout = new QVBoxLayout(group);
    image = new QLabel(group);
    image->setFixedSize(kPreviewSize);
    // A new QImage has undefined pixels, so it is filled before it is shown. The white stays until
    // ShowPattern replaces it.
    QImage blank(kPreviewSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    image->setPixmap(QPixmap::fromImage(blank));
    button = new QPushButton(caption, group);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addWidget(button);
    return group;
}

// The keyword table's question on a name clash, asked with the dialog set up once:
// no Cancel, the program's own button captions, the for-all box cleared.
class TChoosePatternQuestion final : public IKeyClashQuestion {
public:
    TChoosePatternQuestion()
    {
        // Cancel sits alone in pnlButton, so hiding the panel removes it. The size is adjusted at
        // the end, once the panel is gone and the captions are set.
        fForm.pnlButton->hide();
        fForm.btnCurrent->setText(QStringLiteral("Use Current Welmora value"));
        fForm.btnImported->setText(QStringLiteral("Use Imported value"));
        // Cleared here once and not in Ask, so a tick made in one question still stands in the
        // next one asked through the same object.
        fForm.cbForAll->setChecked(false);
        fForm.adjustSize();
    }
    TKeyClashAnswer Ask(const QString &name, const Pattern_Rec &current, const Pattern_Rec &imported) override
    {
        fForm.SetKeywordName(name);
        fForm.ShowPattern(current, 1);
        fForm.ShowPattern(imported, 2);
        const int result = fForm.exec();
        TKeyClashAnswer answer;
        // Only the imported button gives mrYes. A dialog left in another way, such as with Escape,
        // keeps the current value.
        answer.UseCurrentVals = result != mrYes;
        answer.ForAll = fForm.cbForAll->isChecked();
        return answer;
    }

private:
    // A member, so one form serves every Ask and keeps its captions between them.
    TfrmChoosePattern fForm;
};

} // namespace

TfrmChoosePattern::TfrmChoosePattern(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmChoosePattern"));
    setWindowTitle(QStringLiteral("Choose Pattern"));
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    pnlTitle = new QLabel(QStringLiteral("Which pattern do you prefer?"), this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    QFont titleFont = pnlTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    pnlTitle->setFont(titleFont);
    pnlTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(pnlTitle);

    pnlKeyword = new QLabel(QStringLiteral("Keyword:"), this);
    pnlKeyword->setObjectName(QStringLiteral("pnlKeyword"));
    QFont keywordFont = pnlKeyword->font();
    keywordFont.setBold(true);
    keywordFont.setItalic(true);
    pnlKeyword->setFont(keywordFont);
    pnlKeyword->setAlignment(Qt::AlignCenter);
    layout->addWidget(pnlKeyword);

    // Both calls must come before the object names below, which use the pointers they fill in.
    QGroupBox *current = previewGroup(imgCurrent, btnCurrent, QStringLiteral("Use Current Database Value"), this);
    QGroupBox *imported = previewGroup(imgImported, btnImported, QStringLiteral("Replace With Imported Value"), this);
    current->setObjectName(QStringLiteral("gbCurrent"));
    imported->setObjectName(QStringLiteral("gbImported"));
    imgCurrent->setObjectName(QStringLiteral("imgCurrent"));
    imgImported->setObjectName(QStringLiteral("imgImported"));
    btnCurrent->setObjectName(QStringLiteral("btnCurrent"));
    btnImported->setObjectName(QStringLiteral("btnImported"));
    layout->addWidget(current);
    layout->addWidget(imported);

    cbForAll = new QCheckBox(QStringLiteral("Do this for all cases where the keyword already exists."), this);
    cbForAll->setObjectName(QStringLiteral("cbForAll"));
    layout->addWidget(cbForAll);

    pnlButton = new QWidget(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    auto *buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    btnCancel = new QPushButton(QStringLiteral("Cancel"), pnlButton);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Cancel the import"));
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlButton);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it shrinks when
    // pnlButton is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // done() passes the code through as the result of exec(), which keeps three outcomes apart
    // where accept() and reject() know two.
    connect(btnCurrent, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnImported, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TfrmChoosePattern::SetCaption(const QString &captn) { pnlTitle->setText(captn); }

// With the title Keyword, the name sand reads Keyword: "sand".
void TfrmChoosePattern::SetKeywordName(const QString &name)
{
    pnlKeyword->setText(fKeywordTitle + QStringLiteral(": \"") + name + QLatin1Char('"'));
}

// Index 1 is the current pattern, and any other value goes to the imported side. The swatch is
// made at the label's fixed size, 220 by 90, so it fills the label exactly.
void TfrmChoosePattern::ShowPattern(const Pattern_Rec &pattern, int index)
{
    QLabel *image = index == 1 ? imgCurrent : imgImported;
    image->setPixmap(QPixmap::fromImage(PatternSwatch(pattern, image->size(), true, true)));
}

// Has to run before an import or an editor needs these dialogs. No dialog is built by the first
// two calls: they hand over functions that do their work when called.
void InstallPatternDialogs()
{
    // Each call of this function makes a new question, and with it a fresh form whose for-all box
    // is clear.
    RegisterKeyClashQuestion([] { return std::make_unique<TChoosePatternQuestion>(); });
    // Captures nothing, so it can outlive this call. The graphic and the repaint function are
    // passed straight on, and the dialog's result is returned.
    SetGraphicOptionsHook([](TBaseGraphic &graphic, QPoint pt, const std::function<void()> &repaint) {
        return ExecutePatGxOptionsDlg(graphic, pt, repaint);
    });
    InstallKeywordEditor();
    InstallSymbolDialog();
}

// Puts empty functions and null runners in place of what was installed, so nothing registered here
// is called afterwards.
void UninstallPatternDialogs()
{
    RegisterKeyClashQuestion({});
    SetGraphicOptionsHook({});
    SetKeywordEditorRunner(nullptr);
    SetSymbolDialogRunner(nullptr);
}

} // namespace wm
