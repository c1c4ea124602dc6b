#include "design/ui/ld_dialog_routines.h"

#include "platform/screen_metrics.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

namespace wm {

void PlaceDialogBeside(const QWidget *item, QWidget *dlg)
{
    PlaceDialogBeside(item, dlg, QCursor::pos());
}

void PlaceDialogBeside(const QWidget *item, QWidget *dlg, const QPoint &cursor)
{
    if (!dlg)
        return;
    // Stored layouts assume the reference screen, so the half inch is in its pixels.
    const TScreenMetrics screen = ScreenMetrics();
    const int half = screen.PixelsPerInch / 2;
    const int w2 = item ? item->width() / 2 : 0;
    // The window's outer size, frame included, as move() places the frame.
    const QSize size = dlg->frameGeometry().size();
    const int top = (screen.Height - size.height()) / 2;
    int left = dlg->x();
    if (cursor.x() + w2 + size.width() + half < screen.Width) {
        left = cursor.x() + w2 + half;
    } else {
        const int l = cursor.x() - size.width();
        if (l - w2 - half > 0)
            left = l - half;
    }
    dlg->move(left, top);
}

void FocusEdit(QLineEdit *edit)
{
    if (!edit)
        return;
    edit->selectAll();
    edit->setFocus();
}

void FocusEdit(QAbstractSpinBox *edit)
{
    if (!edit)
        return;
    edit->selectAll();
    edit->setFocus();
}

void FocusEdit(QPlainTextEdit *edit)
{
    if (!edit)
        return;
    edit->selectAll();
    edit->setFocus();
}

void FocusComboBox(QComboBox *combo)
{
    if (!combo)
        return;
    if (QLineEdit *line = combo->lineEdit())
        line->selectAll();
    combo->setFocus();
}

void SetGroupBoxEnabled(QGroupBox *group, bool enabled)
{
    if (!group)
        return;
    QPalette pal = group->palette();
    const QColor caption =
        enabled ? QColor(Qt::black) : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    // The caption colour must hold in every colour group, or the style picks the
    // disabled group's own grey and the black of an enabled box never shows.
    for (QPalette::ColorGroup cg : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(cg, QPalette::WindowText, caption);
    group->setPalette(pal);
    // Qt keeps a child's own flag (it only follows the parent while the parent is off),
    // so a control switched off by the dialog stays off when the box comes back.
    group->setEnabled(enabled);
}

} // namespace wm
