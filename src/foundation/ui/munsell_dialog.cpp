/*
 * Lets the user pick a Munsell notation and its colour from a drop-down list. SelectMunsell passes
 * copies of the caller's values to the installed runner; the Qt runner builds the dialog, presets
 * it with SetChoice, shows it modally and reads title and mcolor back after OK. The list's
 * delegate and the closed combo both draw through paintEntry with the dialog's YOffset, so an
 * entry looks the same in either place.
 */
#include "foundation/ui/munsell_dialog.h"

#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/munsell_colors.h"
#include "foundation/ui/dialog_runner.h"
#include "foundation/ui/page_form.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

namespace wm {

namespace {

constexpr int kItemHeight = 22;
constexpr int kTextIndent = 24;
// QComboBox::addItem stores its user data under this role, so the colour passed there is the one
// the painting code reads.
constexpr int kColorRole = Qt::UserRole;

// An entry filled with its colour, the notation in the contrasting colour.
void paintEntry(QPainter &painter, const QRect &rect, const QString &notation, TColor colour, int yOffset)
{
    painter.save();
    painter.fillRect(rect, ToQColor(colour));
    painter.setPen(ToQColor(ContrastColor(colour)));
    const QFontMetrics metrics(painter.font());
    // drawText takes the baseline, not the top of the text, hence the ascent: with yOffset 3 and
    // an ascent of 12 the baseline lies 15 pixels below the entry's top.
    painter.drawText(rect.left() + kTextIndent, rect.top() + yOffset + metrics.ascent(), notation);
    painter.restore();
}

class TMunsellItemDelegate : public QStyledItemDelegate {
public:
    TMunsellItemDelegate(const TMunsellDlg &dialog, QObject *parent) : QStyledItemDelegate(parent), fDialog(dialog) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        paintEntry(*painter, option.rect, index.data(Qt::DisplayRole).toString(), index.data(kColorRole).toInt(),
                   fDialog.YOffset);
        if (option.state & QStyle::State_Selected) {
            QPen focus(ToQColor(ContrastColor(index.data(kColorRole).toInt())), 1, Qt::DotLine);
            painter->save();
            painter->setPen(focus);
            // A one-pixel pen draws one pixel past the rectangle's width and height. For an entry
            // of 100 by 22 the rectangle is 97 by 19 and the outline covers 98 by 20, leaving a
            // one-pixel margin on every side.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base hint knows nothing of the indent, so it is added to keep long notations from
        // being cut. The height is fixed because YOffset is worked out from it.
        return {QStyledItemDelegate::sizeHint(option, index).width() + kTextIndent, kItemHeight};
    }

private:
    // YOffset is read through this reference at each paint, since the dialog sets it only after
    // creating the delegate.
    const TMunsellDlg &fDialog;
};

// The closed combo shows the chosen entry as the list draws it.
class TMunsellCombo : public QComboBox {
public:
    TMunsellCombo(const TMunsellDlg &dialog, QWidget *parent) : QComboBox(parent), fDialog(dialog) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Without a chosen entry there is no colour to fill with, so the stock painting is used.
        if (currentIndex() < 0) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // YOffset centres the text in a list entry, so half the height difference is taken off for
        // the edit field. With a text height of 16 YOffset is 3; in a field 18 high it becomes 3 -
        // 2 = 1, again centred.
        paintEntry(painter, field, currentText(), currentData(kColorRole).toInt(),
                   fDialog.YOffset - (kItemHeight - field.height()) / 2);
    }

private:
    const TMunsellDlg &fDialog;
};

using TSlot = TRunnerSlot<IMunsellDialogRunner, TQtMunsellDialogRunner>;

} // namespace

TMunsellDlg::TMunsellDlg(const TMunsell &table, QWidget *owner) : QDialog(owner), fTable(table)
{
    setWindowTitle(QStringLiteral("Munsell Colors"));
    MunsellCmb = new TMunsellCombo(*this, this);
    MunsellCmb->setObjectName(QStringLiteral("MunsellCmb"));
    MunsellCmb->setItemDelegate(new TMunsellItemDelegate(*this, MunsellCmb));
    MunsellCmb->setMaxVisibleItems(16);
    MunsellCmb->setMinimumWidth(220);
    for (int i = 0; i < table.Count(); ++i)
        MunsellCmb->addItem(table.GetName(i), table.GetColor(i));
    // Filling an empty combo selects its first entry; this undoes that. The change handler is
    // connected further down, so neither step touches title or mcolor.
    MunsellCmb->setCurrentIndex(-1);
    // The notation sits in the middle of its entry.
    YOffset = (kItemHeight - QFontMetrics(MunsellCmb->font()).height()) / 2;

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(MunsellCmb, &QComboBox::currentIndexChanged, this, &TMunsellDlg::MunsellCmbChange);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MunsellCmb);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TMunsellDlg::SetChoice(const QString &notation, TColor colour)
{
    int found = -1;
    for (int i = 0; i < fTable.Count() && found < 0; ++i)
        if (fTable.GetName(i).compare(notation, Qt::CaseInsensitive) == 0)
            found = i;
    {
        // With signals on, MunsellCmbChange would replace the caller's values by the table's
        // spelling and colour. Blocked, an OK without a new choice returns the pair as it was
        // given, even for a notation the table lacks.
        const QSignalBlocker quiet(MunsellCmb);
        MunsellCmb->setCurrentIndex(found);
    }
    title = notation;
    mcolor = colour;
}

void TMunsellDlg::MunsellCmbChange(int index)
{
    // A cleared selection keeps the last notation and colour.
    if (index < 0)
        return;
    title = MunsellCmb->currentText();
    // Entries were added in table order, so a combo index is also a table index; sorting the combo
    // would break this.
    mcolor = fTable.GetColor(index);
}

bool TQtMunsellDialogRunner::RunMunsellDialog(QString &notation, TColor &colour)
{
    TMunsellDlg dialog(GetMunsell(), Wr8MainWindow());
    dialog.SetChoice(notation, colour);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    notation = dialog.title;
    colour = dialog.mcolor;
    return true;
}

IMunsellDialogRunner &MunsellDialogRunner() { return TSlot::Get(); }

std::shared_ptr<IMunsellDialogRunner> SetMunsellDialogRunner(std::shared_ptr<IMunsellDialogRunner> runner)
{
    return TSlot::Set(std::move(runner));
}

bool SelectMunsell(QString &notation, TColor &colour)
{
    // The runner works on copies, so the caller's values stay unchanged even if it alters its
    // arguments before refusing or throwing.
    QString chosenNotation = notation;
    TColor chosenColour = colour;
    try {
        if (!MunsellDialogRunner().RunMunsellDialog(chosenNotation, chosenColour))
            return false;
    } catch (const Exception &e) {
        ShowErrorMessage(e.Message(), 0);
        return false;
    }
    notation = chosenNotation;
    colour = chosenColour;
    return true;
}

} // namespace wm
