#pragma once
// Groups of options that more than one of the viewer's dialogs shows: each group
// is one class that makes its controls, lays them out and moves their values to
// and from the options record the dialog edits.
#include "foundation/dna.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QSpinBox;

namespace wm {

// The header and footer choices of the first, middle and last pages, the
// combos of the three pages lined up with one another.
class TPageSectionsPanel final : public QWidget {
    Q_OBJECT
public:
    enum TPage { First, Middle, Last };
    // Columns: each page a group of its own, side by side. Rows: each page a row
    // after its title. Stacked, for a narrow panel: each page's title and header on a
    // row, its footer under the header.
    enum TArrangement { Columns, Rows, Stacked };
    TPageSectionsPanel(QWidget *parent, TArrangement arrangement);

    QComboBox *Header(TPage page) const { return fHeader[page]; }
    QComboBox *Footer(TPage page) const { return fFooter[page]; }
    // A choice outside the list shows its nearest.
    void SetChoice(TPage page, int header, int footer);
    THeaderType HeaderChoice(TPage page) const;
    TFooterType FooterChoice(TPage page) const;
    // The page's two choices into the fields a record keeps them in.
    template <typename Header, typename Footer>
    void GetChoice(TPage page, Header &header, Footer &footer) const
    {
        header = Header(HeaderChoice(page));
        footer = Footer(FooterChoice(page));
    }
    // A continuous log has only a first-page header and a last-page footer.
    void SetPaged(bool paged);

private:
    std::array<QComboBox *, 3> fHeader{};
    std::array<QComboBox *, 3> fFooter{};
    std::array<QWidget *, 3> fTitle{};
};

// "Page Style" (page breaks or continuous), "Title Page" and the page sections
// under them, the sections a continuous log has not greyed out.
class TPageStyleRows {
public:
    // Adds the rows to form after what it holds.
    TPageStyleRows(QWidget *parent, QFormLayout *form, TPageSectionsPanel::TArrangement arrangement);

    // 0 page breaks, 1 continuous; the sections follow even when the index stays.
    void SetPageIndex(int index);
    int PageIndex() const;

    QComboBox *PageCmb = nullptr;
    QCheckBox *TitleCb = nullptr;
    TPageSectionsPanel *SectionsPnl = nullptr;

private:
    void showPaged();
};

// The margins and pattern density rows of a page export, the margins shown in
// inches or centimetres and kept in thousandths of an inch.
class TPageSetupRows {
public:
    // Adds the rows to form after what it holds.
    TPageSetupRows(QWidget *parent, QFormLayout *form, bool inches);

    template <typename Options>
    void Fill(const Options &o)
    {
        fill(o.XMargin, o.YMargin, o.PatDensity);
    }
    template <typename Options>
    void Read(Options &o) const
    {
        read(o.XMargin, o.YMargin, o.PatDensity);
    }

    QDoubleSpinBox *XMarginEd = nullptr;
    QDoubleSpinBox *YMarginEd = nullptr;
    QLabel *UnitsLbl = nullptr;
    QDoubleSpinBox *PatDensityEd = nullptr;

private:
    void fill(int xMargin, int yMargin, double patDensity);
    void read(int &xMargin, int &yMargin, double &patDensity) const;
    double fFactor;
};

// The first and last page of a selected range.
class TPageRangeRows {
public:
    TPageRangeRows(QWidget *parent, QFormLayout *form, const QString &startCaption, const QString &endCaption);

    // Both edits range over first to last (at least first).
    void SetPages(int first, int last, int start, int end);
    // Calls changed whenever the user edits either page.
    void OnEdit(QObject *context, const std::function<void()> &changed);
    void SetEnabled(bool enabled);

    QSpinBox *StartPageEd = nullptr;
    QSpinBox *EndPageEd = nullptr;
};

} // namespace wm
