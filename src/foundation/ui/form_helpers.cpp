/*
 * Collects helpers for windows, dialogs and grids: fitting a window into the desktop, wiring
 * buttons, drawing check boxes in cells, and sizing columns and paths to their text. The window
 * fit works out a rectangle first and applies it afterwards, so the arithmetic can be used without
 * a widget. AutoSizeStringGrid and AutoSizeGridRows share fitColumns, which also sets row heights;
 * AutoSizeDBGrid has its own loop, which loads the remaining rows first and leaves heights alone.
 * Widths are measured in the font of the grid, so set that font before sizing.
 */
#include "foundation/ui/form_helpers.h"

#include "foundation/dn_files_os.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <ranges>

namespace wm {

void FlashFormWindow(QWidget *form)
{
    if (form)
        QApplication::alert(form->window());
}

namespace {

// One axis of the fit: the start and length within [lo, lo + span).
void fitSpan(int &start, int &length, int lo, int span)
{
    // Shortening comes first, so that moving the start back cannot put it before lo. In [0, 1920)
    // a start of 1800 with length 400 moves to 1520; a length of 2500 becomes 1920 with start 0.
    length = std::min(length, span);
    // 64-bit so that a stored far-away start cannot overflow the sum.
    if (start < lo)
        start = lo;
    else if (qint64(start) + length > qint64(lo) + span)
        start = int(qint64(lo) + span - length);
}

} // namespace

QRect FitFormToDesktop(const QRect &form, const QRect &desktop)
{
    // With no desktop area to fit into, the form is returned as it is instead of being shrunk to
    // nothing.
    if (desktop.isEmpty())
        return form;
    int left = form.left(), top = form.top(), width = std::max(0, form.width()), height = std::max(0, form.height());
    fitSpan(left, width, desktop.left(), desktop.width());
    fitSpan(top, height, desktop.top(), desktop.height());
    return QRect(left, top, width, height);
}

// Gives the bounding rectangle of all screens' available areas. With screens of different sizes it
// can include corners that no screen shows; without screens it is empty.
QRect DesktopWorkArea()
{
    QRect area;
    for (const QScreen *screen : QGuiApplication::screens())
        area = area.united(screen->availableGeometry());
    return area;
}

void FitFormToDesktop(QWidget *form)
{
    if (!form)
        return;
    QWidget *window = form->window();
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitFormToDesktop(frame, DesktopWorkArea());
    if (fitted == frame)
        return;
    // The frame's own thickness stays as it is; only the client area shrinks.
    const QSize decoration = frame.size() - window->geometry().size();
    // resize() takes the client size while move() places the frame, so the decoration is
    // subtracted from the size but not from the position.
    window->resize(fitted.size() - decoration);
    window->move(fitted.topLeft());
}

// Tells whether the program runs under one of the listed executable names, ignoring case. The
// handler is installed whatever the result, so the caller decides what the answer means for the
// button. An empty handler just removes the earlier one, and a null button only asks the question.
bool SetupEditButton(QAbstractButton *button, std::function<void()> handler)
{
    const QString exe = ExeBaseName();
    const bool result = exe.compare(QLatin1String("Terrafold17"), Qt::CaseInsensitive) == 0
                        || exe.compare(QLatin1String("Terrafold20"), Qt::CaseInsensitive) == 0
                        || exe.startsWith(QLatin1String("Welmora"), Qt::CaseInsensitive);
    if (button) {
        // The handler lives in a child object, so a later call replaces it rather
        // than adding a second one.
        static const char *const kHandlerName = "wmEditButtonHandler";
        // Deleting the context object also drops its connection. When there is none yet, findChild
        // gives null and the delete does nothing.
        delete button->findChild<QObject *>(QLatin1String(kHandlerName), Qt::FindDirectChildrenOnly);
        if (handler) {
            auto *context = new QObject(button);
            context->setObjectName(QLatin1String(kHandlerName));
            QObject::connect(button, &QAbstractButton::clicked, context, [handler = std::move(handler)] { handler(); });
        }
    }
    return result;
}

} // namespace wm

namespace wm {

// Adds the OK and Cancel row below the form and returns both buttons through the references; the
// dialog's button box owns them. The dialog must not have a layout yet, since a new one is
// installed on it here.
void LayOutFormDialog(QDialog *dialog, QFormLayout *form, QPushButton *&ok, QPushButton *&cancel)
{
    auto *buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void EnableGroupBox(QGroupBox *box, bool enabled)
{
    if (!box)
        return;
    QPalette palette = box->palette();
    // The grey is read from Text and not from WindowText, because the line below overwrites
    // WindowText in every colour group and a later call would read back its own colour.
    const QColor caption = enabled ? QColor(Qt::black) : palette.color(QPalette::Disabled, QPalette::Text);
    palette.setColor(QPalette::WindowText, caption);
    box->setPalette(palette);
    box->setEnabled(enabled);
    // Enabling switches on each direct child, including one that was disabled individually before;
    // set such exceptions after this call. Deeper widgets follow their parents.
    for (QWidget *child : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

void DrawCheckBoxCell(bool checked, QWidget *grid, QPainter &painter, const QRect &rect)
{
    QStyle *style = grid ? grid->style() : QApplication::style();
    QStyleOptionButton option;
    if (grid)
        option.initFrom(grid);
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, grid);
    // The indicator is cut down to a small cell: a size of 13 in a cell 20 wide and 10 high gives
    // 13 by 10, centred in the cell.
    option.rect = QRect(0, 0, std::min(size, rect.width()), std::min(size, rect.height()));
    option.rect.moveCenter(rect.center());
    // Replaces the state taken over from the grid by initFrom, so the box is drawn as enabled even
    // when the grid is not.
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    painter.save();
    painter.setClipRect(rect);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, grid);
    painter.restore();
}

namespace {

// The widest line of a text.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The width of a cell's text; a text of several lines makes its row as many
// default rows high.
int cellWidth(QTableView *grid, int row, const QString &text, const QFontMetrics &metrics, int defaultRow)
{
    // Skips the first character, so a text whose only line break is at its very start does not
    // raise the row.
    const QStringView rest = QStringView(text).mid(1);
    if (rest.contains(QLatin1Char('\r')) || rest.contains(QLatin1Char('\n'))) {
        // Taking the larger count makes a CR LF pair one break: two lines joined by it give 1 + 1
        // = 2, which is 40 pixels at a default row of 20.
        const int lines = int(std::max(text.count(QLatin1Char('\r')), text.count(QLatin1Char('\n')))) + 1;
        grid->setRowHeight(row, lines * defaultRow);
    }
    return textWidth(metrics, text);
}

// Fits each column of the grid to the texts of its cells in those rows (the
// column's default width at least); with titles, to its title as well.
template <typename Rows>
void fitColumns(QTableView *grid, const Rows &rows, bool titles)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    const QFontMetrics metrics(grid->font());
    const int defaultRow = grid->verticalHeader()->defaultSectionSize();
    const int defaultColumn = grid->horizontalHeader()->defaultSectionSize();
    for (int col = 0; col < model->columnCount(); ++col) {
        int widest = 0;
        for (const int row : rows) {
            const QString text = model->index(row, col).data().toString();
            if (!text.isEmpty())
                widest = std::max(widest, cellWidth(grid, row, text, metrics, defaultRow));
        }
        // With a default width of 100, a widest text of 60 keeps 100 and one of 120 gives 128.
        // Only the wider case is capped at the grid's width.
        int width = widest < defaultColumn ? defaultColumn : std::min(widest + 8, grid->width());
        if (titles) {
            const int title =
                std::max(widest, metrics.horizontalAdvance(model->headerData(col, Qt::Horizontal).toString()));
            // The title counts only where the column is still too narrow for it: at width 100 a
            // title of 130 gives 140, while at 128 a title of 125 changes nothing.
            if (width < title)
                width = std::min(title + 10, grid->width());
        }
        grid->setColumnWidth(col, width);
    }
}

} // namespace

void AutoSizeStringGrid(QTableWidget *grid)
{
    if (grid)
        fitColumns(grid, std::views::iota(0, grid->rowCount()), false);
}

void AutoSizeDBGrid(QTableView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    // A model that loads in portions counts only the rows loaded so far, so the rest is fetched
    // before measuring. On a large result this loads everything.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const QFontMetrics metrics(grid->font());
    for (int col = 0; col < model->columnCount(); ++col) {
        int widest = metrics.horizontalAdvance(model->headerData(col, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, col).data().toString();
            if (!text.isEmpty())
                widest = std::max(widest, textWidth(metrics, text));
        }
        // A column that already fits its texts and title keeps its width: with a widest text of
        // 150, a column of 155 stays and one of 100 becomes 160, grid width permitting.
        if (grid->columnWidth(col) < widest)
            grid->setColumnWidth(col, std::min(widest + 10, grid->width()));
    }
}

void AutoSizeGridRows(QTableView *grid, const std::vector<int> &rows) { fitColumns(grid, rows, true); }

// Keeps the file name whole and shortens the folder part in its middle. Both kinds of slash count
// as separators, and a path that fits is returned unchanged.
QString ShortenPathToWidth(const QString &path, int width, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // A slash in first place leaves no folder to shorten, so such a path goes to the fallback at
    // the end.
    if (slash > 0) {
        const QString name = path.mid(slash);
        // The name includes its slash: with a width of 200 and a name of 80, the folder gets 120.
        // If not even an ellipsis fits there, the whole path is elided instead, name included.
        const int room = width - metrics.horizontalAdvance(name);
        if (room > metrics.horizontalAdvance(QStringLiteral("…")))
            return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + name;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

} // namespace wm
