/*
 * Builds named controls for the property dialogs and links some of them to state outside the
 * dialog. Colour buttons pass their colour on to a font, and custom colours and the symbol library
 * travel to and from the global DNA settings. DNA may be null, and the functions that use it then
 * do without the settings.
 */
#include "designer/ui/dialog_parts.h"

#include "design/ui/number_edit.h"
#include "foundation/color_names.h"
#include "foundation/dn_records.h"
#include "foundation/dna.h"
#include "foundation/history_list.h"
#include "resources/ui/dn_color_button.h"
#include "resources/ui/symbol_entry.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace wm {

TClickLabel::TClickLabel(QWidget *parent, const char *name, const QString &hint) : QLabel(parent)
{
    setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        setToolTip(hint);
    setFrameShape(QFrame::StyledPanel);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The release counts only when it is still inside the label, so a press can be called off by
    // dragging away. An unset OnClick is ignored.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

QCheckBox *NamedCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QRadioButton *NamedRadio(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

void KeepFontColor(TdnColorButton *button, TCanvasFont &font, std::function<void()> then)
{
    // The font is captured by reference and must outlive the button's handler. The earlier
    // OnChange is copied into the capture before it is replaced, so calls chain; assigning
    // OnChange afterwards drops the whole chain.
    button->OnChange = [&font, then = std::move(then), shared = button->OnChange](TdnColorButton *sender) {
        if (shared)
            shared(sender);
        font.Color = ToQColor(sender->Color());
        if (then)
            then();
    };
}

void OfferCustomColors(TdnColorButton *button)
{
    if (DNA && DNA->CustomColors && !DNA->CustomColors->IsEmpty())
        button->GetCustomColors() = DNA->CustomColors->Lines();
}

void KeepCustomColors(TdnColorButton *button)
{
    if (!DNA || !DNA->CustomColors)
        return;
    // Clearing first makes the button's list replace the stored one instead of being appended to
    // it.
    DNA->CustomColors->Clear();
    for (const QString &line : button->GetCustomColors())
        DNA->CustomColors->Add(line);
}

QGroupBox *EdgeGroup(QWidget *parent, const char *name, const QString &title, const QList<TNumberEdit *> &edits,
                     const QStringList &labels)
{
    const QStringList sides = labels.isEmpty() ? QStringList{QStringLiteral("Left"), QStringLiteral("Top"),
                                                             QStringLiteral("Right"), QStringLiteral("Bottom")}
                                               : labels;
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(box);
    for (int i = 0; i < edits.size() && i < sides.size(); ++i) {
        // Each edit takes two grid columns, label then box. Edit 2 lands in row 1, columns 0 and
        // 1; edit 3 in row 1, columns 2 and 3.
        grid->addWidget(new QLabel(sides[i], box), i / 2, (i % 2) * 2);
        grid->addWidget(edits[i], i / 2, (i % 2) * 2 + 1);
    }
    return box;
}

TSymbolRec PickSymbol(const TSymbolRec &start)
{
    QString file = DNA ? DNA->GetWrSymbols() : QString();
    QString text = SymbolRecToStr(start, QLatin1Char('/'));
    TSymbolDialogOptions options;
    options.ShowColor = true;
    options.CloseOnly = false;
    options.ShowRaster = true;
    // file and text are passed in as the start and read back afterwards, so both conversions of
    // text must use the same separator.
    SelectSymbol(file, text, options);
    if (DNA)
        DNA->SetWrSymbols(file);
    return StrToSymbolRec(text, QLatin1Char('/'));
}

} // namespace wm
