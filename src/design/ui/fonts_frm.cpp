/*
 * Lets the user edit one canvas font in a small dialog and hands the result back only on OK.
 * ExecuteFontChange gives the dialog a copy of the caller's font, the font and colour buttons work
 * on that copy, and an accepted dialog's copy is written back. The font button converts to a QFont
 * and back, with the colour carried beside it because a QFont has none.
 */
#include "design/ui/fonts_frm.h"

#include "foundation/color_names.h"
#include "foundation/dna_resources.h"
#include "resources/ui/dn_color_button.h"
#include "foundation/ui/font_color_runners.h"
#include "resources/xml_props.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

QPushButton *Button(const QString &caption, const char *name, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    return button;
}

} // namespace

QFont ToDialogFont(const TCanvasFont &f)
{
    QFont font(f.Name);
    // QFont accepts only point sizes above zero, so a smaller result is raised to 1.
    font.setPointSize(std::max(FontPointSize(f), 1));
    SetFontStyles(font, f.Style);
    return font;
}

void TakeDialogFont(TCanvasFont &f, const QFont &font)
{
    f.Name = font.family();
    // Without a positive point size f keeps its old size, while the name and style are still
    // taken.
    if (const int points = FontPointsOf(font); points > 0)
        SetFontPointSize(f, points);
    f.Style = FontStylesOf(font);
}

TFontsFrm::TFontsFrm(const TCanvasFont &font, QWidget *owner) : QDialog(owner), Font(font)
{
    setObjectName(QStringLiteral("FontsFrm"));
    setWindowTitle(QStringLiteral("Change Fonts"));

    FontBtn = Button(QStringLiteral("&Font"), "FontBtn", QStringLiteral("Change the selected font."), this);
    FontColorBtn = new TdnColorButton(this);
    FontColorBtn->setObjectName(QStringLiteral("FontColorBtn"));
    FontColorBtn->setToolTip(QStringLiteral("Text color."));
    // Set before OnChange is assigned, so showing the initial colour cannot call back into Font.
    FontColorBtn->SetColor(FromQColor(Font.Color));
    OKBtn = Button(QStringLiteral("OK"), "OKBtn", QString(), this);
    OKBtn->setDefault(true);
    CloseBtn = Button(QStringLiteral("Close"), "CloseBtn", QStringLiteral("Close the dialog."), this);
    // The help button has no page of its own to open.
    HelpBtn = Button(QStringLiteral("Help"), "HelpBtn", QStringLiteral("Help on these settings."), this);

    auto *top = new QHBoxLayout;
    top->addWidget(FontBtn);
    top->addWidget(FontColorBtn, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CloseBtn);
    buttons->addWidget(HelpBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Writes a new button colour straight into Font; Close still discards it, since
    // ExecuteFontChange copies Font out only after an accepted dialog.
    FontColorBtn->OnChange = [this](TdnColorButton *sender) { Font.Color = ToQColor(sender->Color()); };
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TFontsFrm::FontBtnClick()
{
    QFont font = ToDialogFont(Font);
    TColor color = FromQColor(Font.Color);
    if (!FontDialogRunner().RunFontDialog(font, color, this))
        return;
    // TakeDialogFont does not touch the colour, so the button is given it separately.
    TakeDialogFont(Font, font);
    FontColorBtn->SetColor(color);
}

bool ExecuteFontChange(TCanvasFont &font)
{
    TFontsFrm dialog(font, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.Font;
    return true;
}

} // namespace wm
