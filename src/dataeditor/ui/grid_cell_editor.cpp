/*
 * A line edit for one grid cell that takes one of three forms by its style: plain, with a "..."
 * button, or with a pick list. The constructor builds only the parts the style needs, and the
 * other methods test fButton and fCompleter to tell the forms apart. The owner supplies the
 * button's action and the list's items through callbacks, which are looked up at the time of use
 * and so can be set after construction.
 */
#include "dataeditor/ui/grid_cell_editor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QStringListModel>
#include <QToolButton>

namespace wm {

TGridCellEditor::TGridCellEditor(TEditStyle style, QWidget *parent) : QLineEdit(parent), fStyle(style)
{
    setFrame(false);
    if (fStyle == esSimple)
        return;
    fButton = new QToolButton(this);
    fButton->setCursor(Qt::ArrowCursor);
    // A click on the button leaves the focus in the text, so editing goes on.
    fButton->setFocusPolicy(Qt::NoFocus);
    if (fStyle == esEllipsis) {
        fButton->setText(QStringLiteral("..."));
        connect(fButton, &QToolButton::clicked, this, [this] {
            if (OnEditButtonClick)
                OnEditButtonClick();
        });
    } else {
        fButton->setArrowType(Qt::DownArrow);
        fItems = new QStringListModel(this);
        fCompleter = new QCompleter(fItems, this);
        // Shows the whole list whatever the cell's text is, as a combo box would.
        fCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        fCompleter->setCaseSensitivity(Qt::CaseInsensitive);
        setCompleter(fCompleter);
        connect(fButton, &QToolButton::clicked, this, &TGridCellEditor::DropDown);
    }
}

void TGridCellEditor::DropDown()
{
    if (!fCompleter)
        return;
    // The items are asked for anew at each drop, so the list follows changes made meanwhile.
    QStringList items;
    if (OnGetPickListItems)
        OnGetPickListItems(items);
    fItems->setStringList(items);
    // A DropdownRowCount of 0 or less shows every item at once, and at least one row for an empty
    // list.
    fCompleter->setMaxVisibleItems(DropdownRowCount > 0 ? DropdownRowCount : std::max<int>(1, int(items.size())));
    fCompleter->setCompletionPrefix(QString());
    fCompleter->complete();
    const int row = int(items.indexOf(text()));
    if (row >= 0)
        fCompleter->popup()->setCurrentIndex(fItems->index(row));
}

void TGridCellEditor::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (!fButton)
        return;
    // The button sits inside the cell at its right end; the text stays clear of it.
    const int side = height();
    fButton->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, side, 0);
}

void TGridCellEditor::keyPressEvent(QKeyEvent *event)
{
    // Alt+Down drops the pick list down, as list editors do.
    if (fCompleter && event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace wm
