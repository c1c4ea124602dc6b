/*
 * Gives a form or frame its palette and font, then styles each widget below it by its exact class.
 * ApplyFormStyle sets the host's own colours and family, while ApplyFrameStyle makes the host
 * inherit them; both then run styleContents, which settles CurrentFontSize and hands the
 * descendants to StyleComponent. The host comes first because several branches clear a child's
 * palette and font so that it inherits them. CurrentFontSize is shared state, so nested or
 * interleaved styling of two hosts would mix their sizes.
 */
#include "foundation/ui/font_crud.h"

#include "foundation/dna.h"
#include "platform/screen_metrics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <cmath>

namespace wm {

// Written by styleContents and StyleComponent and read by setSize. A direct call of StyleComponent
// at the reference resolution therefore uses the size left by the last form or frame styled.
int CurrentFontSize = 9;

namespace {

constexpr int kFormDesignSize = 12;

// Multiplies in double, so the product cannot overflow an int, and rounds to the nearest: 9 * 96 /
// 120 = 7.2 gives 7. The denominator must not be zero.
int mulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

// Compares the meta-object itself, so a derived class with its own Q_OBJECT does not match, while
// one without it counts as T.
template <class T>
bool is(const QWidget *w)
{
    return w->metaObject() == &T::staticMetaObject;
}

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

// The desktop's UI font stands in for Segoe UI.
QString uiFamily() { return QApplication::font().family(); }

// Sets the role in all three colour groups, so the disabled state gets the colour too, unlike in
// fontBlack.
void setColor(QWidget *w, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = w->palette();
    palette.setColor(role, color);
    w->setPalette(palette);
}

// A control that is off keeps the style's grey: black in every colour group
// showed a disabled button or label as one the user could use.
void fontBlack(QWidget *w)
{
    QPalette palette = w->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, Qt::black);
    w->setPalette(palette);
}

// "Parent colour and font": the widget inherits both again.
void inheritParent(QWidget *w)
{
    w->setPalette(QPalette());
    w->setFont(QFont());
}

// "Own colour and font": the widget keeps what it shows now, whatever its parent does.
void keepOwn(QWidget *w)
{
    w->setPalette(w->palette());
    w->setFont(w->font());
}

// Changes the size only; family, weight and style stay as they are.
void setSize(QWidget *w)
{
    QFont font = w->font();
    font.setPointSize(CurrentFontSize);
    w->setFont(font);
}

void setFamily(QWidget *w, const QString &family)
{
    QFont font = w->font();
    font.setFamily(family);
    w->setFont(font);
}

void transparent(QWidget *w)
{
    w->setAutoFillBackground(false);
}

// The font size steps shared by forms and frames, then every widget on it.
void styleContents(QWidget *host)
{
    const int size = host->font().pointSize();
    CurrentFontSize = size == kFormDesignSize ? MasterFontSize : size;
    const int ppi = ScreenMetrics().PixelsPerInch;
    QFont font = host->font();
    // On a denser screen the points shrink: size 10 at 120 pixels per inch becomes 8. The lower
    // limit of 1 is there because setPointSize needs a positive value.
    font.setPointSize(ppi == ReferencePPI ? CurrentFontSize : std::max(1, mulDiv(CurrentFontSize, ReferencePPI, ppi)));
    host->setFont(font);
    for (QWidget *child : host->findChildren<QWidget *>())
        // Qt's own parts of a control (viewports, scroll bars) follow their control.
        if (!child->objectName().startsWith(QLatin1String("qt_")))
            StyleComponent(child);
    // This sets the font for the QMenu class in the whole application, not just for the menus of
    // this host. StyleComponent leaves menus alone, so their size comes from here.
    QFont menuFont = QApplication::font("QMenu");
    menuFont.setPointSize(CurrentFontSize);
    QApplication::setFont(menuFont, "QMenu");
}

} // namespace

int GetTextWidth(const QString &text, const QFont &font) { return QFontMetrics(font).horizontalAdvance(text); }

void ApplyFormStyle(QWidget *form)
{
    if (!form)
        return;
    // The background, family and text colour go on the form before its contents, so that children
    // cleared by inheritParent pick them up.
    setColor(form, QPalette::Window, buttonFace());
    form->setAutoFillBackground(true);
    setFamily(form, uiFamily());
    fontBlack(form);
    styleContents(form);
}

void ApplyFrameStyle(QWidget *frame)
{
    if (!frame)
        return;
    // A parent with a layout takes the frame into it, unless it is already there, and the layout
    // then sizes it. Without a layout the frame is set once to the parent's contents area and does
    // not follow later resizing.
    if (QWidget *parent = frame->parentWidget()) {
        if (parent->layout()) {
            if (parent->layout()->indexOf(frame) < 0)
                parent->layout()->addWidget(frame);
        } else {
            frame->setGeometry(parent->contentsRect());
        }
    }
    // Clearing the frame's own font first makes styleContents read the inherited size instead of
    // one set on the frame.
    inheritParent(frame);
    styleContents(frame);
}

// Picks the settings by exact class, so a widget whose class has no branch, such as a QListView,
// keeps its look. The one exception is the QTableWidget branch, which uses a cast and so takes
// derived classes as well.
void StyleComponent(QWidget *c)
{
    if (!c)
        return;
    const int ppi = ScreenMetrics().PixelsPerInch;
    // Away from the reference resolution the size is worked out again from 9 points for each
    // widget, replacing what styleContents stored: 120 pixels per inch gives 7.
    if (ppi != ReferencePPI)
        CurrentFontSize = mulDiv(9, ReferencePPI, ppi);

    if (is<QPushButton>(c) || is<QToolButton>(c) || is<QSplitter>(c) || is<QMenu>(c)) {
        // Nothing: these keep the style's look.
    } else if (auto *box = qobject_cast<QCheckBox *>(c); box && is<QCheckBox>(c)) {
        // Inheriting comes before measuring, so the text is measured in the font it will be shown
        // in. The box part is allowed one and a half heights: height 20 and a text of 60 pixels
        // give a minimum width of 90.
        inheritParent(c);
        if (!box->text().isEmpty())
            box->setMinimumWidth(box->height() * 3 / 2 + GetTextWidth(box->text(), box->font()));
    } else if (is<QListWidget>(c) || is<QGroupBox>(c) || is<QRadioButton>(c) || is<QScrollArea>(c)) {
        inheritParent(c);
    } else if (is<QComboBox>(c)) {
        setColor(c, QPalette::Base, Qt::white);
        c->setFont(QFont());
        fontBlack(c);
    } else if (is<QTableView>(c)) {
        inheritParent(c);
        auto *view = static_cast<QTableView *>(c);
        for (QHeaderView *header : {view->horizontalHeader(), view->verticalHeader()})
            setColor(header, QPalette::Button, buttonFace());
    } else if (auto *grid = qobject_cast<QTableWidget *>(c)) {
        // 1.5 character heights and 2 pixels: at 96 pixels per inch 2 + 2 × points.
        const int fontHeight = -mulDiv(grid->font().pointSize(), ppi, 72);
        // fontHeight is negative, so the subtraction adds: 9 points at 96 pixels per inch give
        // -12, and 2 + 1728 / 96 = 20 pixels.
        grid->verticalHeader()->setDefaultSectionSize(2 - (fontHeight * 144) / ppi);
    } else if (is<QLineEdit>(c)) {
        keepOwn(c);
        fontBlack(c);
    } else if (is<QLabel>(c)) {
        keepOwn(c);
        setColor(c, QPalette::Window, buttonFace());
        setFamily(c, uiFamily());
        fontBlack(c);
        // Comes after keepOwn and setFamily, so the label ends with the shared size rather than
        // the one it had before.
        setSize(c);
        transparent(c);
    } else if (is<QPlainTextEdit>(c) || is<QTextEdit>(c)) {
        c->setFont(QFont());
        setSize(c);
    } else if (is<QTabWidget>(c)) {
        fontBlack(c);
        setSize(c);
    } else if (is<QFrame>(c) || is<QWidget>(c)) {
        // Panels.
        inheritParent(c);
        setSize(c);
    } else if (is<QSpinBox>(c) || is<QDoubleSpinBox>(c)) {
        setColor(c, QPalette::Base, Qt::white);
        c->setFont(QFont());
    } else if (is<QTreeView>(c) || is<QTreeWidget>(c)) {
        setColor(c, QPalette::Base, buttonFace());
        keepOwn(c);
        fontBlack(c);
    } else if (is<QToolBar>(c)) {
        inheritParent(c);
        transparent(c);
    } else if (is<QMenuBar>(c)) {
        setSize(c);
    }
}

} // namespace wm
