/*
 * Builds groups of Qt controls that dialogs share and moves values between them and the caller's
 * options. Each constructor creates its widgets under the given parent, which owns them; the row
 * classes are plain objects holding bare pointers, so they must not be used after that parent is
 * gone. Callers construct a group, fill it and read it back when the dialog is accepted. The page
 * style rows contain a sections panel and grey out parts of it as the style changes, while margins
 * are converted by one factor in both directions.
 */
#include "logview/ui/option_panels.h"

#include "logview/pdf_export.h"
#include "logview/ui/form_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace wm {

// ---- Page sections ----------------------------------------------------------------

TPageSectionsPanel::TPageSectionsPanel(QWidget *parent, TArrangement arrangement) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString titles[] = {QStringLiteral("First Page"), QStringLiteral("Middle Pages"),
                              QStringLiteral("Last Page")};
    // The enumerator serves as array index, title index and grid position, so First, Middle and
    // Last must stay 0, 1 and 2.
    for (int page = First; page <= Last; ++page) {
        fHeader[page] = ChoiceCombo(this, HeaderChoices());
        fFooter[page] = ChoiceCombo(this, FooterChoices());
        switch (arrangement) {
        // Adding the combos to the box's layout reparents them to the box. The box is stored as
        // the title, so disabling it disables both combos inside.
        case Columns: {
            auto *box = new QGroupBox(titles[page], this);
            auto *column = new QVBoxLayout(box);
            column->addWidget(fHeader[page]);
            column->addWidget(fFooter[page]);
            grid->addWidget(box, 0, page);
            fTitle[page] = box;
            break;
        }
        case Rows:
            fTitle[page] = new QLabel(titles[page], this);
            grid->addWidget(fTitle[page], page, 0);
            grid->addWidget(fHeader[page], page, 1);
            grid->addWidget(fFooter[page], page, 2);
            break;
        // Two grid rows per page: Last (2) has its title and header on row 4 and its footer on row
        // 5.
        case Stacked:
            fTitle[page] = new QLabel(titles[page], this);
            grid->addWidget(fTitle[page], 2 * page, 0);
            grid->addWidget(fHeader[page], 2 * page, 1);
            grid->addWidget(fFooter[page], 2 * page + 1, 1);
            break;
        }
    }
}

// With four entries, 7 selects index 3 and -1 selects index 0. The lists must not be empty,
// because std::clamp needs an upper bound no lower than 0.
void TPageSectionsPanel::SetChoice(TPage page, int header, int footer)
{
    fHeader[page]->setCurrentIndex(std::clamp(header, 0, fHeader[page]->count() - 1));
    fFooter[page]->setCurrentIndex(std::clamp(footer, 0, fFooter[page]->count() - 1));
}

// The index is cast straight to the enum, so the order of the list entries must match the
// enumerators' values.
THeaderType TPageSectionsPanel::HeaderChoice(TPage page) const { return THeaderType(fHeader[page]->currentIndex()); }

TFooterType TPageSectionsPanel::FooterChoice(TPage page) const { return TFooterType(fFooter[page]->currentIndex()); }

// Only enables or disables: a greyed combo keeps its selection, and the choice getters still
// return it.
void TPageSectionsPanel::SetPaged(bool paged)
{
    fFooter[First]->setEnabled(paged);
    for (QWidget *w : std::initializer_list<QWidget *>{fTitle[Middle], fHeader[Middle], fFooter[Middle]})
        w->setEnabled(paged);
    fHeader[Last]->setEnabled(paged);
}

// ---- Page style -------------------------------------------------------------------

TPageStyleRows::TPageStyleRows(QWidget *parent, QFormLayout *form, TPageSectionsPanel::TArrangement arrangement)
{
    PageCmb = ChoiceCombo(parent, {QStringLiteral("Page Breaks"), QStringLiteral("Continuous")});
    // The handler uses SectionsPnl, which is created last, so the index must not change before the
    // constructor ends. The connection captures this but ends with the parent or the combo, so
    // this object must live as long as the index can change.
    QObject::connect(PageCmb, &QComboBox::currentIndexChanged, parent, [this] { showPaged(); });
    if (arrangement == TPageSectionsPanel::Stacked) {
        // A narrow panel's field column is what its widest label leaves; beside its
        // own label the choice has the room to read whole.
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Page Style"), parent));
        row->addStretch();
        row->addWidget(PageCmb);
        form->addRow(row);
    } else {
        form->addRow(QStringLiteral("Page Style"), PageCmb);
    }
    TitleCb = new QCheckBox(QStringLiteral("Title Page"), parent);
    form->addRow(TitleCb);
    SectionsPnl = new TPageSectionsPanel(parent, arrangement);
    form->addRow(SectionsPnl);
}

void TPageStyleRows::SetPageIndex(int index)
{
    PageCmb->setCurrentIndex(index);
    // The combo signals only a real change of index; this call covers setting the index it already
    // has.
    showPaged();
}

int TPageStyleRows::PageIndex() const { return PageCmb->currentIndex(); }

void TPageStyleRows::showPaged() { SectionsPnl->SetPaged(PageCmb->currentIndex() == 0); }

// ---- Page setup -------------------------------------------------------------------

namespace {

QDoubleSpinBox *decimalEdit(QWidget *parent)
{
    auto *edit = new QDoubleSpinBox(parent);
    edit->setDecimals(2);
    // The spin box's default maximum of 99.99 would cut larger values; negative input is held at
    // 0.
    edit->setRange(0.0, 1e6);
    return edit;
}

} // namespace

// The factor turns inches into the displayed unit and is fixed for the object's life.
TPageSetupRows::TPageSetupRows(QWidget *parent, QFormLayout *form, bool inches) : fFactor(inches ? 1.0 : 2.54)
{
    XMarginEd = decimalEdit(parent);
    YMarginEd = decimalEdit(parent);
    UnitsLbl = new QLabel(inches ? QStringLiteral("inches") : QStringLiteral("cm"), parent);
    form->addRow(QStringLiteral("Left/Right Margin"), XMarginEd);
    auto *y = new QHBoxLayout;
    y->addWidget(YMarginEd);
    y->addWidget(UnitsLbl);
    form->addRow(QStringLiteral("Top/Bottom Margin"), y);
    PatDensityEd = decimalEdit(parent);
    form->addRow(QStringLiteral("Pattern Density Factor"), PatDensityEd);
}

// For example, 500 thousandths shows as 0.50 inches, or 500 * 2.54 / 1000 = 1.27 cm.
void TPageSetupRows::fill(int xMargin, int yMargin, double patDensity)
{
    XMarginEd->setValue(xMargin * fFactor / 1000.0);
    YMarginEd->setValue(yMargin * fFactor / 1000.0);
    PatDensityEd->setValue(patDensity);
}

// Hands over the same factor that fill multiplied by. The references bind directly to the record's
// fields, so the margins must be int and the density double.
void TPageSetupRows::read(int &xMargin, int &yMargin, double &patDensity) const
{
    xMargin = MarginFromValue(XMarginEd->value(), fFactor);
    yMargin = MarginFromValue(YMarginEd->value(), fFactor);
    patDensity = PatDensityEd->value();
}

// ---- Page range -------------------------------------------------------------------

TPageRangeRows::TPageRangeRows(QWidget *parent, QFormLayout *form, const QString &startCaption,
                               const QString &endCaption)
{
    for (QSpinBox **edit : {&StartPageEd, &EndPageEd}) {
        *edit = new QSpinBox(parent);
        (*edit)->setRange(1, 1);
    }
    form->addRow(startCaption, StartPageEd);
    form->addRow(endCaption, EndPageEd);
}

void TPageRangeRows::SetPages(int first, int last, int start, int end)
{
    // The range goes first because setValue clamps to the current one: in the initial 1 to 1, a
    // start of 5 would become 1. With no pages, first 1 and last 0 give 1 to 1.
    for (QSpinBox *edit : {StartPageEd, EndPageEd})
        edit->setRange(first, std::max(first, last));
    StartPageEd->setValue(start);
    EndPageEd->setValue(end);
}

// The signal also fires when SetPages changes a value, so the callback can run while the start is
// new and the end still old. The connection keeps a copy of the function, so whatever it captures
// must outlive the context or the edits.
void TPageRangeRows::OnEdit(QObject *context, const std::function<void()> &changed)
{
    for (QSpinBox *edit : {StartPageEd, EndPageEd})
        QObject::connect(edit, &QSpinBox::valueChanged, context, changed);
}

void TPageRangeRows::SetEnabled(bool enabled)
{
    StartPageEd->setEnabled(enabled);
    EndPageEd->setEnabled(enabled);
}

} // namespace wm
