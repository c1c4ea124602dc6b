/*
 * Builds and runs the property dialogs of two legend kinds, one for a column and one for the
 * header or footer. Each constructor creates the controls, lays them out, loads them from the
 * legend and connects signals. Fonts are edited in member copies, so the legend keeps its old
 * values until Apply. Apply checks the input first, with CheckLegendEdges shared by both dialogs,
 * and only then writes to the legend. The two Execute functions at the end pair each legend type
 * with its dialog.
 */
#include "designer/ui/legend_dlgs.h"

#include "design/ld_controller.h"
#include "design/ld_curve.h"
#include "design/ld_histogram.h"
#include "design/ld_kinds.h"
#include "design/ld_legends.h"
#include "design/ui/ld_dialog_routines.h"
#include "design/ui/number_edit.h"
#include "designer/ui/dialog_parts.h"
#include "designer/ui/line_style_button.h"
#include "resources/ui/dn_color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wm {

namespace {

// A maxLength of 0 leaves Qt's own limit in place; a positive one also cuts text that is set from
// code.
QLineEdit *NamedLine(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// An editable list that can show a name it does not contain. NoInsert keeps typed text out of the
// list, which matters to TLegendDlg::Apply: it takes the list as the set of existing columns, and
// a typed name added there would pass its test.
QComboBox *NamedCombo(QWidget *parent, const char *name, const QStringList &items, const QString &text)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    // Has to follow addItems, because filling an empty combo selects its first entry and would
    // replace the text.
    c->setEditText(text);
    return c;
}

// Names of the body columns of the given kinds. An item without a controller gets an empty list,
// and the combo then shows just the stored name.
QStringList BodyNames(const TldBase &item, const TDesignTypes &kinds)
{
    return item.Controller ? item.Controller->GetBodyNameList(item.Controller->Body, kinds)
                           : QStringList();
}

// The edge warnings of both legends; false after one was shown.
bool CheckLegendEdges(TNumberEdit *left, TNumberEdit *top, TNumberEdit *right, TNumberEdit *bottom,
                      bool (*refuse)(const QString &, QWidget *))
{
    // Equal edges are refused too: left 2 and right 2 fail, while left 2 and right 2.5 pass. An
    // accepted rectangle therefore has a width and a height above zero. The horizontal pair is
    // tested first, so when both pairs are wrong only the left edge is reported.
    if (left->value() >= right->value())
        return refuse(QStringLiteral("The left edge value cannot be greater than the right edge value."), left);
    if (top->value() >= bottom->value())
        return refuse(QStringLiteral("The top edge value cannot be greater than the bottom edge value."), top);
    return true;
}

} // namespace

// ---- Column legend ----

TColLegendDlg::TColLegendDlg(TldColumnLegend &legend, QWidget *owner)
    : TPropertyDlg(legend, QStringLiteral("Column Legend"), QStringLiteral("log_designer_header_linked_title"), owner),
      fFont(legend.Font)
{
    // fFont was copied from the legend in the initialiser list; the font button works on that
    // copy, and Apply stores it.
    setObjectName(QStringLiteral("ColLegendDlg"));
    ColumnCmb = NamedCombo(this, "ColumnCmb", BodyNames(legend, DataColumnTypes), legend.EntName);
    ColumnCmb->setToolTip(QStringLiteral("The name of the Curve, Histogram \r\nor CrossPlot column."));
    TextEd = NamedLine(this, "TextEd");
    Title2Ed = NamedLine(this, "Title2Ed");
    Title3Ed = NamedLine(this, "Title3Ed");
    LinkCb = NamedCheck(this, "LinkCb", QStringLiteral("Link Location"));
    OrientationCmb = new QComboBox(this);
    OrientationCmb->setObjectName(QStringLiteral("OrientationCmb"));
    OrientationCmb->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical Descending"),
                              QStringLiteral("Vertical Ascending")});
    FontBtn = NamedButton(this, "FontBtn", QStringLiteral("Font"));
    // This dialog's colour buttons keep to themselves.
    FontColorBtn = new TdnColorButton(this);
    FontColorBtn->setObjectName(QStringLiteral("FontColorBtn"));
    FillColorBtn = new TdnColorButton(this);
    FillColorBtn->setObjectName(QStringLiteral("FillColorBtn"));
    LeftIe = MakeLengthEdit("LeftIe");
    TopIe = MakeLengthEdit("TopIe");
    RightIe = MakeLengthEdit("RightIe");
    BottomIe = MakeLengthEdit("BottomIe");
    FillCb = NamedCheck(this, "FillCb", QStringLiteral("&Fill"));
    LineBtn = new TLineStyleButton(false, this);
    BorderGb = new QGroupBox(QStringLiteral("Border"), this);
    BorderGb->setObjectName(QStringLiteral("BorderGb"));
    // The group's own check box serves as the border switch; while it is off, Qt disables the line
    // style button inside.
    BorderGb->setCheckable(true);
    (new QHBoxLayout(BorderGb))->addWidget(LineBtn);

    auto *column = new QGroupBox(QStringLiteral("Column"), this);
    (new QVBoxLayout(column))->addWidget(ColumnCmb);
    auto *titles = new QFormLayout;
    titles->addRow(QStringLiteral("Title: "), TextEd);
    titles->addRow(QStringLiteral("Line 2:"), Title2Ed);
    titles->addRow(QStringLiteral("Line 3:"), Title3Ed);
    auto *font = new QHBoxLayout;
    font->addWidget(FontBtn);
    font->addWidget(FontColorBtn);
    titles->addRow(font);
    auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    (new QVBoxLayout(orientation))->addWidget(OrientationCmb);
    auto *fill = new QGroupBox(QStringLiteral("&Fill"), this);
    auto *fillRow = new QHBoxLayout(fill);
    fillRow->addWidget(FillCb);
    fillRow->addWidget(FillColorBtn);
    auto *left = new QVBoxLayout;
    left->addWidget(column);
    left->addLayout(titles);
    left->addWidget(LinkCb);
    left->addWidget(orientation);
    auto *right = new QVBoxLayout;
    right->addWidget(EdgeGroup(this, "PositionGrp", QStringLiteral("&Position"), {LeftIe, TopIe, RightIe, BottomIe}));
    right->addWidget(fill);
    right->addWidget(BorderGb);
    auto *content = new QHBoxLayout;
    content->addLayout(left);
    content->addLayout(right);
    SetContent(content);

    // Load.
    TextEd->setText(legend.Title);
    Title2Ed->setText(legend.Title2);
    Title3Ed->setText(legend.Title3);
    LinkCb->setChecked(legend.Linked);
    // The index must be one of the three entries added above. A stored value outside 0 to 2 shows
    // as the nearest one, so 5 selects "Vertical Ascending", and Apply then stores 2.
    OrientationCmb->setCurrentIndex(std::clamp(legend.Orientation, 0, 2));
    FontColorBtn->SetColor(FromQColor(fFont.Color));
    ShowRect(legend.Location, LeftIe, TopIe, RightIe, BottomIe);
    FillCb->setChecked(legend.FillBG);
    FillColorBtn->SetColor(legend.Background);
    BorderGb->setChecked(legend.Border);
    LineBtn->LoadPen(legend.ldPen);

    // Connected after loading, so filling the controls cannot trigger it. A legend opened with an
    // empty title keeps it empty until the column text changes.
    connect(ColumnCmb, &QComboBox::currentTextChanged, this, [this] { ColumnCmbChange(); });
    connect(FontBtn, &QPushButton::clicked, this, [this] { ChooseFont(fFont, FontColorBtn); });
    KeepFontColor(FontColorBtn, fFont);
}

// Offers the column name as a title only while the title is empty, so a title that was loaded or
// typed is never overwritten.
void TColLegendDlg::ColumnCmbChange()
{
    if (TextEd->text().isEmpty())
        TextEd->setText(ColumnCmb->currentText());
}

// Both checks come before the first assignment, so a refused dialog leaves the legend as it was.
bool TColLegendDlg::Apply()
{
    if (!CheckLegendEdges(LeftIe, TopIe, RightIe, BottomIe, &RefuseStatus))
        return false;
    if (TextEd->text().isEmpty())
        return RefuseStatus(QStringLiteral("The Title can't be empty."), TextEd);
    // The cast is unchecked; it holds because the constructor accepts only a TldColumnLegend and
    // hands that object to the base class.
    auto &legend = static_cast<TldColumnLegend &>(Item());
    legend.Location = RectOf(LeftIe, TopIe, RightIe, BottomIe);
    // Derives the pixel bounds from Location, so it must come after the new rectangle has been
    // stored.
    legend.ResetBounds(legend.InchsToPixels(legend.Location));
    legend.EntName = ColumnCmb->currentText();
    legend.Linked = LinkCb->isChecked();
    // A combo with no selection reports -1, which is stored as 0, "Horizontal".
    legend.Orientation = std::max(OrientationCmb->currentIndex(), 0);
    // The button's colour has the last word over the font's; it has to be set before the font is
    // copied to the legend.
    fFont.Color = ToQColor(FontColorBtn->Color());
    legend.Font = fFont;
    legend.Title = TextEd->text();
    legend.Title2 = Title2Ed->text();
    legend.Title3 = Title3Ed->text();
    legend.FillBG = FillCb->isChecked();
    legend.Background = FillColorBtn->Color();
    legend.Border = BorderGb->isChecked();
    // Runs whether or not the border is switched on, so the pen chosen on the button is handed
    // over even for a legend without a border.
    LineBtn->SavePen(legend.ldPen);
    return true;
}

// ---- Legend ----

TLegendDlg::TLegendDlg(TldLegend &legend, QWidget *owner)
    : TPropertyDlg(legend, QStringLiteral("Header/Footer Legend"), QStringLiteral("log_designer_header_footer_legends"),
                   owner),
      Font1(legend.Font1), Font2(legend.Font2), FontMM(legend.FontMM)
{
    setObjectName(QStringLiteral("LegendDlg"));
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto *main = new QWidget(Pages);
    // These kinds decide what the legend may be linked to, since Apply accepts only names from
    // this list. A stored name whose column is gone still appears in the edit field, but OK is
    // refused until a listed one is entered.
    CrvHistCmb = NamedCombo(main, "CrvHistCmb", BodyNames(legend, {ldCurve, ldHistogram, ldCrossFill}), legend.EntName);
    // Lets eventFilter see the combo lose focus, the moment at which an empty primary title is
    // filled.
    CrvHistCmb->installEventFilter(this);
    LinkCb = NamedCheck(main, "LinkCb", QStringLiteral("Link Location"));
    FillCb = NamedCheck(main, "FillCb", QStringLiteral("&Fill"));
    FillColorBtn = MakeColorButton("FillColorBtn", QString());
    OutlineCb = NamedCheck(main, "OutlineCb", QStringLiteral("Outline"));
    GraphicCb = NamedCheck(main, "GraphicCb", QStringLiteral("Plot Graphic"));
    GraphicCb->setToolTip(QStringLiteral("Plot a graphic representation of \r\nthe curve line or histogram fill,"));
    LeftIe = MakeLengthEdit("LeftIe");
    TopIe = MakeLengthEdit("TopIe");
    RightIe = MakeLengthEdit("RightIe");
    BottomIe = MakeLengthEdit("BottomIe");
    auto *curve = new QGroupBox(QStringLiteral("Curve/Bargraph"), main);
    (new QVBoxLayout(curve))->addWidget(CrvHistCmb);
    // This grid has no parent widget of its own; once addLayout puts it into the page's layout,
    // its controls become children of the page.
    auto *options = new QGridLayout;
    options->addWidget(LinkCb, 0, 0);
    options->addWidget(FillCb, 1, 0);
    options->addWidget(FillColorBtn, 1, 1);
    options->addWidget(OutlineCb, 2, 0);
    options->addWidget(GraphicCb, 3, 0);
    options->setColumnStretch(2, 1); // the colour button keeps its own width
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->addWidget(curve);
    mainLayout->addLayout(options);
    mainLayout->addWidget(EdgeGroup(main, "PositionGrp", QStringLiteral("&Position"), {LeftIe, TopIe, RightIe, BottomIe}));
    Pages->addTab(main, QStringLiteral("Main"));

    auto *titles = new QWidget(Pages);
    // The limit also applies to loading: a stored title of 70 characters shows its first 60, and
    // Apply then saves those 60. The secondary title behaves the same way.
    PrimeEd = NamedLine(titles, "PrimeEd", 60);
    PrimeFontBtn = NamedButton(titles, "PrimeFontBtn", QStringLiteral("Font"));
    PrimeColorBtn = MakeColorButton("PrimeColorBtn", QString());
    SecondEd = NamedLine(titles, "SecondEd", 60);
    SecondFontBtn = NamedButton(titles, "SecondFontBtn", QStringLiteral("Font"));
    SecondColorBtn = MakeColorButton("SecondColorBtn", QString());
    DecPlacesEd = new QSpinBox(titles);
    DecPlacesEd->setObjectName(QStringLiteral("DecPlacesEd"));
    // The spin box clamps what it is given, so a stored 12 would show, and be saved, as 9.
    DecPlacesEd->setRange(0, 9);
    MinMaxFontBtn = NamedButton(titles, "MinMaxFontBtn", QStringLiteral("Font"));
    MinMaxColorBtn = MakeColorButton("MinMaxColorBtn", QString());
    auto *grid = new QGridLayout(titles);
    // Adds one title line in four columns: label, text, font button, colour button. The min/max
    // group below spans the same four.
    const auto row = [&](int r, const QString &label, QWidget *edit, QPushButton *font, TdnColorButton *colour) {
        grid->addWidget(new QLabel(label, titles), r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(font, r, 2);
        grid->addWidget(colour, r, 3);
    };
    row(0, QStringLiteral("Primary Title"), PrimeEd, PrimeFontBtn, PrimeColorBtn);
    row(1, QStringLiteral("Secondary Title"), SecondEd, SecondFontBtn, SecondColorBtn);
    auto *minMax = new QGroupBox(QStringLiteral("Min/Max Titles"), titles);
    minMax->setObjectName(QStringLiteral("MinMaxGb"));
    auto *minMaxRow = new QHBoxLayout(minMax);
    minMaxRow->addWidget(new QLabel(QStringLiteral("Decimal Places"), minMax));
    minMaxRow->addWidget(DecPlacesEd);
    minMaxRow->addStretch(1);
    minMaxRow->addWidget(MinMaxFontBtn);
    minMaxRow->addWidget(MinMaxColorBtn);
    grid->addWidget(minMax, 2, 0, 1, 4);
    // Row 3 is empty and takes the spare height, which keeps the title rows together at the top.
    grid->setRowStretch(3, 1);
    Pages->addTab(titles, QStringLiteral("Titles"));
    auto *content = new QVBoxLayout;
    content->addWidget(Pages);
    SetContent(content);

    // Load.
    LinkCb->setChecked(legend.Linked);
    FillCb->setChecked(legend.FillBG);
    FillColorBtn->SetColor(legend.Background);
    OutlineCb->setChecked(legend.Border);
    GraphicCb->setChecked(legend.Graphic);
    PrimeEd->setText(legend.Title1);
    SecondEd->setText(legend.Title2);
    DecPlacesEd->setValue(legend.Decimals);
    ShowRect(legend.Location, LeftIe, TopIe, RightIe, BottomIe);
    // Ties a font copy to its two buttons. The click handler keeps a reference to the font after
    // this lambda has returned, so the argument must be a member such as Font1, which lives as
    // long as the dialog, and never a local variable.
    const auto fontPair = [this](TCanvasFont &font, QPushButton *button, TdnColorButton *colour) {
        colour->SetColor(FromQColor(font.Color));
        connect(button, &QPushButton::clicked, this, [this, &font, colour] {
            // Carries the button's current colour into the font first, so that ChooseFont starts
            // from the colour on show.
            font.Color = ToQColor(colour->Color());
            ChooseFont(font, colour);
        });
        KeepFontColor(colour, font);
    };
    fontPair(Font1, PrimeFontBtn, PrimeColorBtn);
    fontPair(Font2, SecondFontBtn, SecondColorBtn);
    fontPair(FontMM, MinMaxFontBtn, MinMaxColorBtn);
}

// Index 0 is "Main" because that tab is added first; changing the order of the addTab calls
// changes the page shown here.
void TLegendDlg::Shown() { Pages->setCurrentIndex(0); }

// Acts on the focus change but does not consume it: the event goes on to the base class, so the
// combo still does its own focus handling.
bool TLegendDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CrvHistCmb && event->type() == QEvent::FocusOut)
        CrvHistCmbExit();
    return TPropertyDlg::eventFilter(watched, event);
}

// Runs once the user leaves the combo, when the name is complete. Only an empty title is filled,
// which also means that a title cleared on purpose is filled again the next time the combo loses
// focus.
void TLegendDlg::CrvHistCmbExit()
{
    if (PrimeEd->text().isEmpty())
        PrimeEd->setText(CrvHistCmb->currentText());
}

// Tests the column name, then the edges, and writes to the legend only when both pass.
bool TLegendDlg::Apply()
{
    const QString name = CrvHistCmb->currentText();
    bool listed = false;
    // Stops at the first match and ignores case: with "GAMMA" in the list, "gamma" is accepted and
    // is stored as typed. With an empty list the loop never runs, so every name is refused.
    for (int i = 0; i < CrvHistCmb->count() && !listed; ++i)
        listed = CrvHistCmb->itemText(i).compare(name, Qt::CaseInsensitive) == 0;
    if (!listed)
        return RefuseStatus(QStringLiteral("The legend must be linked to an existing Curve or Histogram column."), CrvHistCmb);
    if (!CheckLegendEdges(LeftIe, TopIe, RightIe, BottomIe, &RefuseStatus))
        return false;
    auto &legend = static_cast<TldLegend &>(Item());
    legend.Location = RectOf(LeftIe, TopIe, RightIe, BottomIe);
    // Uses the Location stored just above, so the two lines must keep their order.
    legend.ResetBounds(legend.InchsToPixels(legend.Location));
    legend.Title1 = PrimeEd->text();
    legend.Font1 = Font1;
    // Only the primary title's font is passed on here; the secondary and min/max fonts are just
    // stored in the legend.
    KeepAsLastUsedFont(Font1);
    legend.Title2 = SecondEd->text();
    legend.Font2 = Font2;
    legend.Decimals = DecPlacesEd->value();
    legend.FontMM = FontMM;
    legend.Graphic = GraphicCb->isChecked();
    legend.EntName = name.trimmed();
    legend.Border = OutlineCb->isChecked();
    legend.FillBG = FillCb->isChecked();
    legend.Background = FillColorBtn->Color();
    legend.Linked = LinkCb->isChecked();
    return true;
}

// The two template arguments must belong together: the dialog's constructor takes that legend
// type, and its Apply casts the item back to it.
bool ExecuteColLegendDlg(TldBase &item) { return RunItemDialog<TldColumnLegend, TColLegendDlg>(item); }
bool ExecuteHdrLegendDlg(TldBase &item) { return RunItemDialog<TldLegend, TLegendDlg>(item); }

} // namespace wm
