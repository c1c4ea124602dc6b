// Paste into the program's text editors from every kind of clipboard, the empty
// one included, through the keyboard shortcut and the editor's Paste action.
#include "foundation/ui/rich_dialog.h"
#include "foundation/ui/rich_edit.h"
#include "foundation/ui/text_editor_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace wm {
namespace {

// One state of the clipboard and what pasting it behind an "a" must give. Fill runs just before
// the paste, not when the list of cases is built.
struct TClipboardCase {
    const char *Name;
    std::function<void()> Fill;
    QString Pasted; // what the editor holds after "a" and the paste
    bool CanPaste;  // what the context menu's Paste asks
};

// Offers the same letter as HTML and as plain text, so a rich and a plain editor both end up with
// "aB". The clipboard takes ownership of the object.
QMimeData *htmlData()
{
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<b>B</b>"));
    data->setText(QStringLiteral("B"));
    return data;
}

// Holds no text at all, so a text editor must refuse it and keep its "a".
QMimeData *imageData()
{
    auto *data = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data->setImageData(image);
    return data;
}

// The first two cases differ: one clears the clipboard, the other puts an object on it that offers
// no format.
std::vector<TClipboardCase> clipboardCases()
{
    QClipboard *clipboard = QApplication::clipboard();
    return {
        {"cleared", [clipboard] { clipboard->clear(); }, QStringLiteral("a"), false},
        {"no formats", [clipboard] { clipboard->setMimeData(new QMimeData); }, QStringLiteral("a"), false},
        {"plain text", [clipboard] { clipboard->setText(QStringLiteral("P")); }, QStringLiteral("aP"), true},
        {"HTML", [clipboard] { clipboard->setMimeData(htmlData()); }, QStringLiteral("aB"), true},
        {"an image", [clipboard] { clipboard->setMimeData(imageData()); }, QStringLiteral("a"), false},
    };
}

// One editor as a test drives it: its text box and its Paste action.
struct TEditorRoad {
    // The pointers are borrowed, so the window and its parts must outlive the run.
    QWidget *Window;
    std::function<QString()> Text;
    std::function<void(const QString &)> Reset; // the text, the caret at its end
    std::function<bool()> CanPaste;
    QWidget *Box;
    QAction *Paste;
};

void pasteEveryWay(const TEditorRoad &road)
{
    road.Window->show();
    // A failed assertion here leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(road.Window));
    for (const TClipboardCase &c : clipboardCases()) {
        for (const bool shortcut : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.Name << (shortcut ? ", shortcut" : ", action"));
            // Each round starts from "a" again, so nothing pasted by the shortcut is left when the
            // action runs.
            road.Reset(QStringLiteral("a"));
            c.Fill();
            // Asked after the clipboard is filled and before the paste, as a context menu would.
            EXPECT_EQ(road.CanPaste(), c.CanPaste);
            if (shortcut)
                QTest::keyClick(road.Box, Qt::Key_V, Qt::ControlModifier);
            else
                road.Paste->trigger();
            EXPECT_EQ(road.Text(), c.Pasted);
        }
    }
}

TEST(PasteGuard, TheTextEditorPastesWhatTheClipboardOffersAndNothingFromAnEmptyOne)
{
    TfrmRichDialog dialog;
    RichEdit *edit = dialog.Editor();
    pasteEveryWay({&dialog, [edit] { return edit->toPlainText(); },
                   [edit](const QString &text) {
                       edit->setPlainText(text);
                       // Setting the text leaves the caret at the start, where a pasted "P" would
                       // give "Pa" instead of "aP".
                       edit->moveCursor(QTextCursor::End);
                   },
                   [edit] { return edit->canPaste(); }, edit, dialog.Action(QStringLiteral("Paste"))});

    // The HTML keeps its bold.
    edit->setPlainText(QString());
    // The last round above left an image on the clipboard, so the HTML has to be put there again.
    QApplication::clipboard()->setMimeData(htmlData());
    edit->paste();
    QTextCursor cursor(edit->document());
    // The format at a cursor is that of the character before it, so the end of the text reports
    // the pasted "B".
    cursor.movePosition(QTextCursor::End);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST(PasteGuard, TheTextViewerPastesWhatTheClipboardOffersAndNothingFromAnEmptyOne)
{
    TTextEditorFrame frame;
    QPlainTextEdit *memo = frame.Memo;
    // The same rounds on a plain text box, which takes the text part of the HTML case.
    pasteEveryWay({&frame, [memo] { return memo->toPlainText(); },
                   [memo](const QString &text) {
                       memo->setPlainText(text);
                       memo->moveCursor(QTextCursor::End);
                   },
                   [memo] { return memo->canPaste(); }, memo, frame.Edit_Paste1});
}

} // namespace
} // namespace wm
