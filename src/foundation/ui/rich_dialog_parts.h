#pragma once
// The small dialogs of the "Text Editor" and its drawn colour menu entries.
#include "foundation/color_names.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTextEdit;

namespace wm {

// Find, or find and replace, in an editor. Searching wraps round to the start
// once; the line under the fields says when nothing was found.
class TFindReplaceDialog final : public QDialog {
    Q_OBJECT
public:
    TFindReplaceDialog(QTextEdit *editor, bool replace, QWidget *parent = nullptr);

    QLineEdit *FindEdit() const { return fFind; }
    QLineEdit *ReplaceEdit() const { return fReplace; }
    QCheckBox *MatchCase() const { return fMatchCase; }
    QLabel *Result() const { return fResult; }

    // The next match selected; false when there is none.
    bool FindNext();
    // The selected match replaced, then the next one found.
    void ReplaceOne();
    // Every match replaced; returns how many.
    int ReplaceAll();

private:
    bool selectionMatches() const;
    QTextEdit *fEditor;
    QLineEdit *fFind;
    QLineEdit *fReplace = nullptr;
    QCheckBox *fMatchCase;
    QCheckBox *fWholeWord;
    QLabel *fResult;
};

// A table of characters by range; OK or a double click chooses one.
class TInsertCharDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TInsertCharDialog(const QFont &font, QWidget *parent = nullptr);
    QChar Selected() const;
    QComboBox *Ranges() const { return fRanges; }
    QTableWidget *Table() const { return fTable; }

private:
    void fillRange(int index);
    QComboBox *fRanges;
    QTableWidget *fTable;
    QLabel *fCode;
};

// How to paste what the clipboard holds: with its formatting or as plain text.
class TPasteSpecialDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TPasteSpecialDialog(bool formattedAvailable, QWidget *parent = nullptr);
    bool Formatted() const;
    QListWidget *Formats() const { return fFormats; }

private:
    QListWidget *fFormats;
};

// The alignment of the selected paragraphs.
class TAlignmentDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TAlignmentDialog(Qt::Alignment current, QWidget *parent = nullptr);
    Qt::Alignment Alignment() const;
    QRadioButton *Button(Qt::Alignment alignment) const;

private:
    QRadioButton *fLeft;
    QRadioButton *fCenter;
    QRadioButton *fRight;
};

// The date and time of the program's clock in a choice of forms.
class TDateTimeDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TDateTimeDialog(QWidget *parent = nullptr);
    QString Selected() const;
    QListWidget *Forms() const { return fForms; }

private:
    QListWidget *fForms;
};

// One entry of the colour menu, drawn as the form draws it: a swatch from 4
// pixels right and 2 below the entry's corner to 22 pixels from its left edge and
// 2 above its bottom, and the caption without surrounding blanks 6 pixels right of
// the swatch, on the highlight colour while the mouse is over it.
class TColorMenuEntry final : public QWidget {
    Q_OBJECT
public:
    // swatch gives the colour to draw now (it may change: "Automatic", "Custom").
    TColorMenuEntry(const QString &caption, std::function<TColor()> swatch, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QString Caption() const { return fCaption; }
    bool Selected() const { return fSelected; }
    void SetSelected(bool selected);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString fCaption;
    std::function<TColor()> fSwatch;
    bool fSelected = false;
};

} // namespace wm
