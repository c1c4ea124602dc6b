#pragma once
// A small window showing the rows of one AGS group as the reader holds them: one
// column per heading, or one row per heading for single-row groups such as the
// project. It can show what each heading means (from the dictionary) and append
// the group's first row to the project notes the AGS import collects.
#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class QTableWidget;
class QWidget;

namespace wm {

class TInputBlockAgs;

class TfrmAGSDataViewer : public QDialog {
public:
    explicit TfrmAGSDataViewer(QWidget *owner = nullptr);

    // One column per heading: titles, units ("no units" past the list), rows.
    void SetBlock(const QString &title, TInputBlockAgs *importBlock);
    // One row per heading: title, unit and the values of every data row.
    void SetBlockVert(const QString &title, TInputBlockAgs *importBlock);

    // The project notes as rich text; empty without a reader.
    QString NoteText() const { return OnReadNoteText ? OnReadNoteText() : QString(); }
    void SetNoteText(const QString &text)
    {
        if (OnSaveNoteText)
            OnSaveNoteText(text);
    }
    std::function<QString()> OnReadNoteText;
    std::function<void(const QString &)> OnSaveNoteText;

    // "View Structure": the dictionary's account of every heading, modally.
    void btnStructClick();
    // "Add to Project Notes": the first row in italics under the title in bold.
    void btnSaveNotesClick();

    QWidget *Panel1 = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnStruct = nullptr;
    QPushButton *btnSaveNotes = nullptr;
    QTableWidget *Grid = nullptr;
    TInputBlockAgs *Block = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setCaption(const QString &title);
    void hideColumn(int col);

    bool fAutoSize = true;
    QList<int> fZeroColumns;
};

} // namespace wm
