#pragma once
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QDialog;
class QFormLayout;
class QPushButton;
class QFont;
class QGroupBox;
class QPainter;
class QTableView;
class QTableWidget;
class QWidget;

namespace wm {

// Draws the user's attention to a window (caption and taskbar entry) until it
// comes to the foreground.
void FlashFormWindow(QWidget *form);

// The rectangle a form takes to stay on the desktop: each side longer than the
// desktop's becomes the desktop's, then the form is moved inside, the left and top
// edges winning over the right and bottom. An empty desktop leaves the form as it is.
QRect FitFormToDesktop(const QRect &form, const QRect &desktop);

// The desktop the windows may use: the bounding rectangle of every screen's
// available area (task bars and panels left out); empty without screens.
QRect DesktopWorkArea();

// Fits a top-level form, frame included, into DesktopWorkArea().
void FitFormToDesktop(QWidget *form);

// True when the running program is one that may edit the item behind the button
// (executable "Terrafold17", "Terrafold20" or one whose name starts with "Welmora",
// case ignored). Whatever the answer, a given button gets the handler as its click
// action, replacing the one given before.
bool SetupEditButton(QAbstractButton *button, std::function<void()> handler);

// Lays out a small dialog: the form's rows above an OK and a Cancel button that
// accept and reject it, OK the default.
void LayOutFormDialog(QDialog *dialog, QFormLayout *form, QPushButton *&ok, QPushButton *&cancel);

// Enables or disables a group box with its direct children; a disabled box's
// caption turns grey.
void EnableGroupBox(QGroupBox *box, bool enabled);

// Draws the style's check box, checked or not, centred in a cell of grid.
void DrawCheckBoxCell(bool checked, QWidget *grid, QPainter &painter, const QRect &rect);

// Fits a grid's columns to their widest text (at least the default width, at most
// the grid's width, 8 pixels to spare); a cell of several lines makes its row as
// many default rows high.
void AutoSizeStringGrid(QTableWidget *grid);

// Widens a grid's columns that are narrower than their title or widest value (10
// pixels to spare, at most the grid's width); wider columns stay. Reads every row
// of the model, fetching what it has not loaded yet: for small result sets.
void AutoSizeDBGrid(QTableView *grid);

// Fits a grid's columns as AutoSizeStringGrid and then AutoSizeDBGrid would, on the
// titles and the texts of the given rows only: a grid of very many rows is fitted
// on a sample of them.
void AutoSizeGridRows(QTableView *grid, const std::vector<int> &rows);

// A path shortened in its middle to fit width pixels in font, keeping the file
// name whole when it fits by itself.
QString ShortenPathToWidth(const QString &path, int width, const QFont &font);

} // namespace wm
