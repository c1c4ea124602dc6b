#pragma once
// The frame every property dialog of the designer is built on: "&Apply" checks
// and writes the item and keeps the dialog open, "Close" ends it, "Help" opens
// the dialog's topic; the entry answers whether anything was applied. Around it
// the things every dialog does alike: placing itself beside its item, lengths in
// display units, colour buttons sharing the custom colours, the font dialog, the
// last used font, the group lists and the two kinds of warning.
#include "data/design_types.h"
#include "platform/canvas.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLayout;
class QPushButton;

namespace wm {

class TdnColorButton;
class TldBase;
class TNumberEdit;

class TPropertyDlg : public QDialog {
public:
    TPropertyDlg(TldBase &item, const QString &caption, const QString &helpTopic, QWidget *owner);

    // Set by every Apply that wrote the item.
    bool Applied = false;
    TldBase &Item() const { return fItem; }

    QPushButton *ApplyBtn = nullptr;
    QPushButton *CloseBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // Shows the dialog modally and answers Applied.
    bool Execute();
    // The Apply button: the dialog's checks and writes; the item repaints.
    void ApplyClick();

protected:
    // Puts the dialog's controls above the button row.
    void SetContent(QLayout *content);
    // Checks the controls and writes them into the item; false (nothing written)
    // after a failed check has warned and focused the control.
    virtual bool Apply() = 0;
    // After the dialog placed itself beside the item.
    virtual void Shown() {}
    void showEvent(QShowEvent *event) override;

    // A colour button whose custom colours come from the settings and go back to
    // them on every change of its colour; onChange runs after that.
    TdnColorButton *MakeColorButton(const char *name, const QString &hint);
    // A non-negative length box in display units.
    TNumberEdit *MakeLengthEdit(const char *name);
    // A left edge box that takes a minus sign: a stored negative edge shows as it
    // is rather than as 0, and Apply refuses it with its own message.
    TNumberEdit *MakeSignedEdgeEdit(const char *name);
    static void ShowLength(TNumberEdit *edit, int units);
    static int LengthOf(const TNumberEdit *edit);
    // A rectangle's four sides in four length boxes, and back.
    static void ShowRect(const TRect &rect, TNumberEdit *left, TNumberEdit *top, TNumberEdit *right,
                         TNumberEdit *bottom);
    static TRect RectOf(const TNumberEdit *left, const TNumberEdit *top, const TNumberEdit *right,
                        const TNumberEdit *bottom);
    // The column's left and right edge into the two boxes; SaveEdges writes them back.
    static void ShowEdges(const TldBase &item, TNumberEdit *left, TNumberEdit *right);
    // The column's left and right edge from the two boxes, and its bounds with them.
    static void SaveEdges(TldBase &item, const TNumberEdit *left, const TNumberEdit *right);
    // The column's entity name and group from the two lists, trimmed.
    static void SaveNameAndGroup(TldBase &item, const QComboBox *name, const QComboBox *group);

    // The font dialog on font with the colour of colorBtn; OK gives font and
    // colorBtn the choice and true.
    bool ChooseFont(TCanvasFont &font, TdnColorButton *colorBtn);
    // The font becomes the program's last used font.
    static void KeepAsLastUsedFont(const TCanvasFont &font);

    // The group names of the open data editors' tables of the data kind, then the
    // ones the design adds for the item's kind, without repeats.
    QStringList GroupNames(int dataKind) const;
    // The entity names of the open data editors' tables of the data kind.
    static QStringList DataNames(int dataKind);

    // A warning box with OK, or the status window's warning box.
    static void WarnPlain(const QString &text);
    static void WarnStatus(const QString &text);
    // A failed Apply check: the warning (in a box with OK, or the status window's
    // box), then the control's tab page brought to the front and the control given
    // the focus with its text selected. Answers false, for Apply to return.
    static bool RefusePlain(const QString &text, QWidget *control);
    static bool RefuseStatus(const QString &text, QWidget *control);

private:
    TldBase &fItem;
    QString fHelpTopic;
    QLayout *fButtons = nullptr;
};

// The owner of the dialogs the convention owns by the main form: the main
// window, or none without one.
QWidget *PropertyDialogOwner();


} // namespace wm
