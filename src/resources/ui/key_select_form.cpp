/*
 * Shows the rows of a keyword file with a swatch of each pattern and passes the picked name to a
 * callback. The list widget holds just the names, while the delegate fetches pattern and border
 * from the form's key table at paint time, so list row and table index must stay in step. Loading
 * replaces table and names together, and selection is restored by name because a reload can move a
 * keyword to another row. Editing goes through the keyword editor entry, after which the file may
 * be read again.
 */
#include "resources/ui/key_select_form.h"

#include "foundation/dn_help.h"
#include "foundation/dna.h"
#include "foundation/exceptions.h"
#include "foundation/message_service.h"
#include "foundation/zaruro.h"
#include "foundation/ui/form_helpers.h"
#include "foundation/ui/page_form.h"
#include "platform/canvas.h"
#include "resources/pattern_list.h"
#include "resources/ui/keyword_editor_entry.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

namespace {

// A keyword row: the row's background (alternate rows in the info colour), the
// pattern swatch at its right end, twice the row height wide, and the name over it.
class TKeywordRowDelegate : public QStyledItemDelegate {
public:
    TKeywordRowDelegate(const TfrmKeySelect &form, QObject *parent) : QStyledItemDelegate(parent), fForm(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        // Odd rows take the info colours and even rows the palette's own; a selected row overrides
        // both, so the highlight stays visible on either.
        QColor background = index.row() % 2 ? ToQColor(clInfoBk) : palette.color(QPalette::Base);
        QColor text = index.row() % 2 ? ToQColor(clInfoText) : palette.color(QPalette::Text);
        if (selected) {
            background = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        }
        painter->save();
        painter->fillRect(row, background);
        // A reload swaps the table before it refills the list, so a row can briefly have no key
        // behind it; such a row gets its name but no swatch.
        if (index.row() < fForm.Keys().Count()) {
            const TKeyPattern *key = fForm.Keys().Items(index.row());
            // QRect::right() is the last pixel inside, hence the + 1 for the outer edge. In a row
            // 300 wide starting at 0 and 24 high, the swatch is 48 wide and runs from 252 to 300.
            const int swatchWidth = 2 * row.height();
            TCanvas canvas(*painter);
            try {
                DrawPatternRect(canvas, key->PatternRec(), row.right() + 1 - swatchWidth, row.top(),
                                row.right() + 1, row.bottom() + 1, key->Border, true);
            } catch (const Exception &) {
                // Without a pattern library the names still show; the library's
                // users report it missing.
            }
        }
        painter->setPen(text);
        painter->drawText(row.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TfrmKeySelect::kRowHeight};
    }

private:
    // Held as a reference to the form rather than to its table, because each load puts a new table
    // in place.
    const TfrmKeySelect &fForm;
};

} // namespace

TfrmKeySelect::TfrmKeySelect(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      fKeys(std::make_unique<TKeyList>())
{
    setWindowTitle(QStringLiteral("Keyword Selector"));

    lbKeywords = new QListWidget(this);
    lbKeywords->setObjectName(QStringLiteral("lbKeywords"));
    lbKeywords->setItemDelegate(new TKeywordRowDelegate(*this, lbKeywords));
    lbKeywords->setUniformItemSizes(true);
    lbKeywords->setSelectionMode(QAbstractItemView::SingleSelection);
    lbKeywords->setToolTip(QStringLiteral("Double click or press Select"));

    btnKeyEdit = new QPushButton(QStringLiteral("Edit Keywords"), this);
    btnKeyEdit->setToolTip(QStringLiteral("Open the keyword manager"));
    btnSelect = new QPushButton(QStringLiteral("&Select"), this);
    btnSelect->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);

    // Double click and the Select button share one handler, so both give the same warning when
    // nothing is selected.
    connect(lbKeywords, &QListWidget::itemDoubleClicked, this, [this] { btnSelectClick(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { ShowHelpTopic(QStringLiteral("data_editor_lith_selector")); });
    connect(btnKeyEdit, &QPushButton::clicked, this, [this] { btnKeyEditClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnKeyEdit);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbKeywords);
    layout->addLayout(buttons);
    // Never so narrow that the buttons lose their captions.
    setMinimumSize(std::max(kMinWidth, layout->sizeHint().width()), kMinHeight);
    resize(minimumWidth(), kMinHeight + 80);
}

TfrmKeySelect::~TfrmKeySelect() = default;

bool TfrmKeySelect::LoadPkrKeys(const QString &fileName)
{
    // Loaded aside, so a file that fails leaves the table and the list as they were.
    auto loaded = std::make_unique<TKeyList>();
    // A load that returns false and one that throws Exception look the same to the caller.
    try {
        if (!loaded->LoadKeysFromFile(fileName))
            return false;
    } catch (const Exception &) {
        return false;
    }
    // The old table dies here, so key pointers taken from Keys() before a load must not be used
    // after it.
    fKeys = std::move(loaded);
    QStringList names;
    fKeys->AssignNamesToList(names);
    lbKeywords->clear();
    lbKeywords->addItems(names);
    return true;
}

void TfrmKeySelect::Display(const QString &keyword)
{
    const QString path = DNA->GetWrKeyWords();
    if (!LoadPkrKeys(path)) {
        ShowErrorMessage(QStringLiteral("Failed to load key word file: ") + path, 0);
        return;
    }
    setWindowTitle(QStringLiteral("Keyword Selector - ") + path);
    // Checked at each display, so an editor runner installed after the form was built still
    // enables the button.
    btnKeyEdit->setEnabled(KeywordEditorAvailable());
    show();
    raise();
    selectByName(keyword);
}

void TfrmKeySelect::selectByName(const QString &keyword)
{
    // An empty keyword skips the lookup and counts as not found.
    const int index = keyword.isEmpty() ? -1 : fKeys->IndexOfName(keyword);
    if (index >= 0 && index < lbKeywords->count()) {
        lbKeywords->setCurrentRow(index);
        lbKeywords->scrollToItem(lbKeywords->item(index));
    } else {
        // Qt tracks the current row and the selection separately, so both are reset.
        lbKeywords->setCurrentRow(-1);
        lbKeywords->clearSelection();
    }
}

QString TfrmKeySelect::SelectedKeyword() const
{
    const int row = lbKeywords->currentRow();
    // The current row can be unselected, for instance after a Ctrl click on it, so being current
    // is not enough to count as chosen.
    if (row < 0 || row >= fKeys->Count() || !lbKeywords->item(row)->isSelected())
        return QString();
    return fKeys->Items(row)->Name;
}

TPatLegend TfrmKeySelect::CurrentPattern() const
{
    TPatLegend legend;
    const int row = lbKeywords->currentRow();
    // Tests the current row but not whether it is selected; with no usable row the caller gets a
    // default-constructed legend.
    if (row < 0 || row >= fKeys->Count())
        return legend;
    const TKeyPattern *key = fKeys->Items(row);
    legend.Border = key->Border;
    legend.PatRec = key->PatternRec();
    legend.Percent = key->PercentWidth;
    legend.Caption = key->Name;
    return legend;
}

void TfrmKeySelect::btnSelectClick()
{
    const QString keyword = SelectedKeyword();
    if (keyword.isEmpty()) {
        AskUser(TMsgDlgType::mtWarning, QString(), QStringLiteral("No keyword has been selected."), mbOK);
        return;
    }
    // OnSelect may be unset, and calling an empty std::function would throw.
    if (OnSelect)
        OnSelect(keyword);
}

void TfrmKeySelect::btnKeyEditClick()
{
    // Name and path are taken before the editor runs, because it can change the settings' keyword
    // file and a reload clears the list.
    const QString previous = SelectedKeyword();
    const QString fileBefore = DNA->GetWrKeyWords();
    const TDialogAnswer answer = ManageKeywords(this, previous, lbKeywords->currentRow());
    if (answer.IsNoDialog())
        return;
    const QString fileAfter = DNA->GetWrKeyWords();
    // A changed path forces a reload even when the editor was not accepted: the selector must
    // follow the file the settings now name.
    if (answer.IsAccepted() || fileAfter != fileBefore) {
        if (LoadPkrKeys(fileAfter))
            setWindowTitle(QStringLiteral("Keyword Selector - ") + fileAfter);
    }
    // Looked up by name, since edits may have shifted the rows; if the name is gone, nothing stays
    // selected.
    selectByName(previous);
    // Swatches come from the key table and not from list items, so the list cannot tell by itself
    // that they need repainting.
    lbKeywords->viewport()->update();
}

void TfrmKeySelect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FitFormToDesktop(this);
    lbKeywords->setFocus();
}

TfrmKeySelect *KeySelector()
{
    // QPointer turns null when the widget is destroyed, for example along with its parent, and the
    // next call then builds a new selector.
    static QPointer<TfrmKeySelect> selector;
    if (!selector)
        selector = new TfrmKeySelect(Wr8MainWindow());
    return selector;
}

} // namespace wm
