/*
 * Shows one group's mapping as a grid of headings beside a list of free columns and turns clicks,
 * the Delete key and drags into calls on TAGSFieldMap. A change runs one way: a handler calls the
 * mapping, then Refresh writes the widgets again, so nothing is edited in the widgets themselves.
 * A drag carries only a row number as text, under one of two mime types that tell a drop whether
 * it started in the grid or in the list. ConnectFrame must run before the button handlers are
 * used, as it supplies the mapping they work on.
 */
#include "exchange/ags/ui/ags_field_map_frame.h"

#include "exchange/ags/ags_field_map.h"
#include "exchange/ags/ags_reader.h"
#include "foundation/exception_message.h"
#include "foundation/message_service.h"
#include "foundation/ui/font_crud.h"
#include "foundation/zaruro.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace wm {

namespace {

constexpr int DefaultColWidth = 60;
// The payload is the number of a grid row in decimal text, so it means something only until the
// grid is filled again.
const QString RowMime = QStringLiteral("application/x-welmora-ags-row");
// The payload is the position of an item in the list of columns, also in decimal text.
const QString ItemMime = QStringLiteral("application/x-welmora-ags-column");

// Every other data row on a pale cyan, so long groups read across.
class TStripeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Rows count from 0, so rows 0, 2 and 4 get the stripe. A selected row goes to the base
        // class whatever its number, or the stripe would hide the selection.
        if (index.row() % 2 != 0 || (option.state & QStyle::State_Selected)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QColor stripe(0xD9, 0xFF, 0xFF);
        painter->fillRect(option.rect, stripe);
        painter->setPen(option.palette.color(QPalette::Text));
        // This path draws the display text alone, so an icon or font set on an item would show on
        // odd rows only.
        painter->drawText(option.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
    }
};

// The list of columns dragging its selected item with a mime type of its own, and
// taking a grid row's column back.
class TColumnList : public QListWidget {
public:
    // The frame is held by reference. The list sits inside one of the frame's panels and is
    // destroyed with it.
    TColumnList(QWidget *parent, TfrAGSFieldMap &frame) : QListWidget(parent), fFrame(frame)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    // Only the first item's position is sent, so a drop moves one column. The caller takes
    // ownership of the returned object.
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override
    {
        auto *data = new QMimeData;
        if (!items.isEmpty())
            data->setData(ItemMime, QByteArray::number(row(items.first())));
        return data;
    }
    QStringList mimeTypes() const override { return {ItemMime, RowMime}; }
    // Both handlers below share this because QDragEnterEvent derives from QDragMoveEvent. Items of
    // the list itself are refused, so a column can't be dropped back where it came from.
    static void acceptRows(QDragMoveEvent *event)
    {
        if (event->mimeData()->hasFormat(RowMime))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragEnterEvent(QDragEnterEvent *event) override { acceptRows(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { acceptRows(event); }
    // The base class is not called, as it would insert an item of its own; the list gets the
    // column back when DropGridRow refreshes the frame. The target -1 stands for the list.
    void dropEvent(QDropEvent *event) override
    {
        if (!event->mimeData()->hasFormat(RowMime))
            return;
        event->acceptProposedAction();
        fFrame.DropGridRow(event->mimeData()->data(RowMime).toInt(), -1);
    }

private:
    TfrAGSFieldMap &fFrame;
};

} // namespace

TfrAGSFieldMap::TfrAGSFieldMap(QWidget *parent) : QWidget(parent)
{
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    lblTableDesc = new QLabel(QStringLiteral("Choose the Welmora Data Type:"), pnlData);
    lblTableDesc->setObjectName(QStringLiteral("lblTableDesc"));
    cbWrDataType = new QComboBox(pnlData);
    cbWrDataType->setObjectName(QStringLiteral("cbWrDataType"));
    cbWrDataType->setToolTip(QStringLiteral("The Available Tables for import"));
    cbWrDataType->setMinimumWidth(180);
    auto *dataRow = new QHBoxLayout(pnlData);
    dataRow->addWidget(lblTableDesc);
    dataRow->addWidget(cbWrDataType);
    dataRow->addStretch();

    grdMappedFields = new QTableWidget(0, 3, this);
    grdMappedFields->setObjectName(QStringLiteral("grdMappedFields"));
    grdMappedFields->setHorizontalHeaderLabels(
        {QStringLiteral("Field Name"), QStringLiteral("Field Description"), QStringLiteral("Welmora Field")});
    grdMappedFields->verticalHeader()->hide();
    grdMappedFields->horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    grdMappedFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMappedFields->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMappedFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not own its delegate, so the grid is made its parent to have it freed.
    grdMappedFields->setItemDelegate(new TStripeDelegate(grdMappedFields));
    grdMappedFields->setAcceptDrops(true);
    grdMappedFields->viewport()->setAcceptDrops(true);
    // Mouse and drag events arrive at the viewport but key events at the table itself, so the
    // filter is installed on both.
    grdMappedFields->viewport()->installEventFilter(this);
    grdMappedFields->installEventFilter(this);
    // Row height is 1.5 inches of font height scaled by the screen's dpi: a height of 16 at 96 dpi
    // gives 16 * 144 / 96 + 2 = 26. At 192 dpi a height of 32 also gives 26, too low for the text,
    // so the next line raises it to 32 + 4 = 36. The max keeps a dpi of 0 from dividing by zero.
    const int rowHeight = fontMetrics().height() * 144 / std::max(1, logicalDpiY()) + 2;
    grdMappedFields->verticalHeader()->setDefaultSectionSize(std::max(rowHeight, fontMetrics().height() + 4));

    pnlAvailFields = new QWidget(this);
    pnlAvailFields->setObjectName(QStringLiteral("pnlAvailFields"));
    btnAdd = new QToolButton(pnlAvailFields);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setText(QStringLiteral("<"));
    btnAdd->setToolTip(QStringLiteral("Add Data Field"));
    btnRemove = new QToolButton(pnlAvailFields);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setText(QStringLiteral(">"));
    btnRemove->setToolTip(QStringLiteral("Remove Data Field"));
    btnClear = new QPushButton(QStringLiteral("Clear Import Fields"), pnlAvailFields);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setToolTip(QStringLiteral("Remove all Data Blocks"));
    btnViewTable = new QPushButton(QStringLiteral("View Table Data"), pnlAvailFields);
    btnViewTable->setObjectName(QStringLiteral("btnViewTable"));
    btnViewTable->setToolTip(QStringLiteral("View the Data in the Table"));
    lblAvailFields = new QLabel(QStringLiteral("Available WR Fields"), pnlAvailFields);
    lblAvailFields->setObjectName(QStringLiteral("lblAvailFields"));
    lbAvailFields = new TColumnList(pnlAvailFields, *this);
    lbAvailFields->setObjectName(QStringLiteral("lbAvailFields"));
    lbAvailFields->setToolTip(QStringLiteral("Fields from the import table"));
    auto *side = new QGridLayout(pnlAvailFields);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btnAdd);
    moves->addWidget(btnRemove);
    moves->addStretch();
    side->addLayout(moves, 0, 0, 3, 1);
    side->addWidget(lblAvailFields, 0, 1);
    side->addWidget(lbAvailFields, 1, 1);
    auto *lower = new QHBoxLayout;
    lower->addWidget(btnClear);
    lower->addWidget(btnViewTable);
    side->addLayout(lower, 2, 1);

    auto *body = new QHBoxLayout;
    body->addWidget(grdMappedFields, 1);
    body->addWidget(pnlAvailFields);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pnlData);
    layout->addLayout(body, 1);

    connect(btnAdd, &QToolButton::clicked, this, [this] { btnAddClick(); });
    connect(btnRemove, &QToolButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnViewTable, &QPushButton::clicked, this, [this] { btnViewTableClick(); });
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls in
    // ConnectFrame and Refresh don't run the handler.
    connect(cbWrDataType, &QComboBox::activated, this, [this] { cbWrDataTypeCloseUp(); });
    connect(grdMappedFields, &QTableWidget::cellDoubleClicked, this, [this] { btnRemoveClick(); });
}

// Call it once for a page: a second call would append the kinds to the box again and enlarge the
// label's font by another 2 points. The mapping is kept by address.
void TfrAGSFieldMap::ConnectFrame(TAGSFieldMap &map, const QStringList &kinds, const QString &helpContext)
{
    ApplyFrameStyle(this);
    fMap = &map;
    HelpURL = helpContext;
    // The font is read after ApplyFrameStyle, so the enlargement starts from the styled size.
    QFont bold = lblTableDesc->font();
    bold.setPointSizeF(bold.pointSizeF() + 2);
    bold.setBold(true);
    lblTableDesc->setFont(bold);
    if (map.IsLocation()) {
        cbWrDataType->setVisible(false);
        lblTableDesc->setText(QStringLiteral("\"%1\"").arg(map.TableDesc()));
    } else {
        lblTableDesc->setText(QStringLiteral("Choose the Welmora Data Type for \"%1\":").arg(map.TableDesc()));
        cbWrDataType->addItems(kinds);
        // MatchFixedString compares whole names without regard to case. A kind missing from the
        // list gives -1, which leaves the box without a choice.
        cbWrDataType->setCurrentIndex(cbWrDataType->findText(map.DnTable(), Qt::MatchFixedString));
    }
    // The cells must be filled before fitColumns, which measures their text.
    Refresh();
    fitColumns();
}

void TfrAGSFieldMap::Refresh()
{
    if (!fMap)
        return;
    // The current row is remembered because the refill can change the number of rows; it is
    // restored below only if it still exists.
    const int current = grdMappedFields->currentRow();
    grdMappedFields->setRowCount(int(fMap->Rows().size()));
    for (int r = 0; r < fMap->Rows().size(); ++r) {
        const TAGSFieldMap::TRow &row = fMap->Rows().at(r);
        const QString texts[] = {row.Heading, row.Description, row.Column};
        for (int c = 0; c < 3; ++c) {
            // Cells that exist are reused and only their text changes. A new item belongs to the
            // table once setItem has it.
            QTableWidgetItem *item = grdMappedFields->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                grdMappedFields->setItem(r, c, item);
            }
            item->setText(texts[c]);
        }
    }
    if (current >= 0 && current < grdMappedFields->rowCount())
        grdMappedFields->setCurrentCell(current, 0);
    // The list keeps the order of Available(), because the position of an item is what
    // DropListItem hands to the mapping. Clearing also drops the selection, so a further Add needs
    // a new choice.
    lbAvailFields->clear();
    for (const TDnTableField &field : fMap->Available())
        lbAvailFields->addItem(field.Name);
    // The mapping's kind can change without the box, as when the wizard applies a template, so the
    // box is brought in line here.
    if (!fMap->IsLocation()) {
        const int kind = cbWrDataType->findText(fMap->DnTable(), Qt::MatchFixedString);
        if (kind != cbWrDataType->currentIndex())
            cbWrDataType->setCurrentIndex(kind);
    }
}

// Each column gets the width of its widest text, header included, plus 8 pixels, held between
// DefaultColWidth and the grid's width.
void TfrAGSFieldMap::fitColumns()
{
    const QFontMetrics metrics(grdMappedFields->font());
    // Before the page is laid out the grid has no width of its own yet.
    const int limit = std::max(grdMappedFields->isVisible() ? grdMappedFields->width() : 600, DefaultColWidth);
    for (int c = 0; c < 3; ++c) {
        int widest = 0;
        const QTableWidgetItem *header = grdMappedFields->horizontalHeaderItem(c);
        if (header)
            widest = metrics.horizontalAdvance(header->text());
        for (int r = 0; r < grdMappedFields->rowCount(); ++r) {
            if (const QTableWidgetItem *item = grdMappedFields->item(r, c); item && !item->text().isEmpty())
                widest = std::max(widest, metrics.horizontalAdvance(item->text()));
        }
        // With a limit of 600, a widest text of 200 pixels gives 208, one of 30 gives 60 and one
        // of 900 gives 600. The limit is never below DefaultColWidth, as std::clamp requires.
        grdMappedFields->setColumnWidth(c, std::clamp(widest + 8, DefaultColWidth, limit));
    }
    // The mapped column is empty at first: room for the longest offered name.
    grdMappedFields->setColumnWidth(2, std::max(grdMappedFields->columnWidth(2), 140));
}

void TfrAGSFieldMap::btnAddClick()
{
    const int available = lbAvailFields->currentRow();
    // The test for a negative row comes first because there is no current item then. An item can
    // be current without being selected, so that is tested too.
    if (available < 0 || !lbAvailFields->currentItem()->isSelected()) {
        AskUser(TMsgDlgType::mtInformation, QString(), QStringLiteral("Select an available field."), mbOK);
        return;
    }
    DropListItem(available, grdMappedFields->currentRow());
}

// The Add button and a drop from the list both end here, so they change the mapping in the same
// way.
void TfrAGSFieldMap::DropListItem(int available, int row)
{
    fMap->Assign(row, available);
    Refresh();
}

// A negative target gives the column back to the list; any other target is a grid row that the
// column moves to.
void TfrAGSFieldMap::DropGridRow(int from, int to)
{
    if (to < 0)
        fMap->ReturnRow(from);
    else
        fMap->MoveRow(from, to);
    Refresh();
}

// The button, a double click on a grid cell and the Delete key all come here and act on the
// current row.
void TfrAGSFieldMap::btnRemoveClick()
{
    fMap->ReturnRow(grdMappedFields->currentRow());
    Refresh();
}

void TfrAGSFieldMap::btnClearClick()
{
    fMap->Clear();
    Refresh();
}

void TfrAGSFieldMap::cbWrDataTypeCloseUp()
{
    // Choosing the kind that is already set leaves the mapping as it is. Case is ignored, as in
    // the lookups of the box.
    const QString kind = cbWrDataType->currentText();
    if (cbWrDataType->currentIndex() < 0 || kind.compare(fMap->DnTable(), Qt::CaseInsensitive) == 0)
        return;
    fMap->SetDnTable(kind);
    Refresh();
}

void TfrAGSFieldMap::btnViewTableClick()
{
    if (!fMap || fMap->ImportTable().isEmpty())
        return;
    TImportControl *control = fMap->Table().Control;
    if (!control || !control->Reader)
        return;
    TAGSReader &reader = *control->Reader;
    // The reader stands on one group at a time. If that is already this page's group, its block is
    // shown without reading again.
    if (reader.Current()->Name.compare(fMap->ImportTable(), Qt::CaseInsensitive) != 0) {
        // Reading a large group is a job with its window and Cancel.
        bool read = false;
        {
            const TStatusOperation job;
            try {
                fMap->Table().SetImportTable(fMap->ImportTable());
                // Success is judged by the group the reader stands on afterwards, not by the call
                // having returned.
                read = reader.Current()->Name.compare(fMap->ImportTable(), Qt::CaseInsensitive) == 0;
            } catch (const EZaruroAbort &) {
                // The abort has a handler ahead of the catch-all so that a Cancel is told as one
                // and not as an error.
                ShowCancelledMessage(QStringLiteral("Reading the group %1 was cancelled.").arg(fMap->ImportTable()));
                return;
            } catch (...) {
                const QString message = CaughtExceptionMessage(NoMemoryToReadText(reader.Filename()));
                // The status window is hidden before the error box opens. An empty message shows
                // no box, and in both cases nothing is viewed.
                HideStatusWindow();
                if (!message.isEmpty())
                    ShowErrorMessage(message, 0);
                return;
            }
        }
        if (!read)
            return;
    }
    if (OnViewAGSData)
        OnViewAGSData(fMap->TableDesc(), reader.AgsBlock());
}

// Returning true keeps an event from the grid's own handling; events passed to the base class
// still reach the grid.
bool TfrAGSFieldMap::eventFilter(QObject *watched, QEvent *event)
{
    if (!fMap)
        return QWidget::eventFilter(watched, event);
    QWidget *viewport = grdMappedFields->viewport();
    if (watched == grdMappedFields && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        btnRemoveClick();
        return true;
    }
    if (watched != viewport)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The press only notes the cell and the position for a later drag, then goes on to the
        // grid so that it still selects the row.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = grdMappedFields->indexAt(mouse->position().toPoint());
        SourceRow = index.isValid() ? index.row() : -1;
        SourceCol = index.isValid() ? index.column() : -1;
        fPressAt = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        // The manhattan length adds both directions, so 3 pixels across and 1 down is enough to
        // start.
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a mapped column is dragged, and only after the mouse moved 4 pixels.
        if ((mouse->buttons() & Qt::LeftButton) && SourceRow >= 0 && SourceCol == 2 &&
            (mouse->position().toPoint() - fPressAt).manhattanLength() >= 4 &&
            !fMap->Rows().value(SourceRow).Column.isEmpty()) {
            // The drag takes over the mime data, and Qt deletes the drag object once it has ended.
            auto *drag = new QDrag(grdMappedFields);
            auto *data = new QMimeData;
            data->setData(RowMime, QByteArray::number(SourceRow));
            drag->setMimeData(data);
            // Cleared before exec, which runs an event loop of its own: a mouse move handled in it
            // must not start a second drag.
            SourceRow = SourceCol = -1;
            drag->exec(Qt::MoveAction);
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const bool known = drag->mimeData()->hasFormat(RowMime) || drag->mimeData()->hasFormat(ItemMime);
        const QModelIndex index = grdMappedFields->indexAt(drag->position().toPoint());
        // Entering is accepted anywhere for a known type, since Qt sends no moves to a widget that
        // refused the enter. A move is then accepted only over the description and the mapped
        // column, not over the heading name.
        if (known && (event->type() == QEvent::DragEnter || (index.isValid() && index.column() > 0)))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QModelIndex index = grdMappedFields->indexAt(drop->position().toPoint());
        // A drop below the last row is swallowed without being accepted, so the mapping stays as
        // it was.
        if (!index.isValid())
            return true;
        drop->acceptProposedAction();
        if (drop->mimeData()->hasFormat(RowMime))
            DropGridRow(drop->mimeData()->data(RowMime).toInt(), index.row());
        else if (drop->mimeData()->hasFormat(ItemMime))
            DropListItem(drop->mimeData()->data(ItemMime).toInt(), index.row());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wm
