#pragma once
// The small modal dialog in which the data editor's page, column, entry and group
// commands ask for a name and, where groups apply, a group.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QMenuBar;
class QVBoxLayout;
class QPushButton;
class QWidget;

namespace wm {

class TDataEditorFrm;

class TdlgEntName final : public QDialog {
    Q_OBJECT
public:
    explicit TdlgEntName(QWidget *owner);

    QWidget *pnlGroup = nullptr;
    QLabel *lblGroup = nullptr;
    QComboBox *cbGroup = nullptr;
    QWidget *pnlName = nullptr;
    QLabel *lblName = nullptr;
    QComboBox *cbNameEd = nullptr;
    QWidget *pnlButton = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    void btnOkClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The name box's text becomes one of its items when it is not one yet.
    void keepTypedName();
};

// Asks for a name (and a group when a group list is given). names fills the name
// box (null or empty: the box is a plain edit holding the given name); label is
// the name box's label without its colon and, when not empty, title the caption.
// True when the user accepted: name and group then hold the trimmed texts; on
// Cancel both stay as they were.
bool EditEntityName(QWidget *owner, QString &name, QString &group, const QStringList *names,
                    const QStringList *groups, const QString &label, const QString &title);

// The frame of the editor's dialogs with a menu bar: name, caption, no help-button
// hint, a vertical layout whose menu bar is returned in menuBar.
QVBoxLayout *DialogWithMenuBar(QDialog &dialog, const char *name, const QString &caption, QMenuBar *&menuBar);

// The owner of the editor's dialogs: the editor when it floats, else the tab
// sheet that holds it.
QWidget *DialogOwner(TDataEditorFrm &editor);

} // namespace wm
