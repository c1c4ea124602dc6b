/*
 * Builds a modeless window around a TTextEditorFrame and opens it on a file, a list of lines or a
 * text. The Show routines create the window through newViewer, fill Editor and only then show it.
 * OK, Cancel and Escape lead to close(), so closeEvent is where Editor can refuse through
 * FormCloseQuery. Once closing is accepted, WA_DeleteOnClose deletes the window, so a pointer from
 * ShowTextFile or ShowTextList must not be used after that.
 */
#include "foundation/ui/edit_text_dialog.h"

#include "foundation/dna.h"
#include "foundation/ui/page_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace wm {

namespace {

// The window's client area at 96 dpi and its house font in place of Segoe UI at 16 pixels.
constexpr int kClientWidth = 856;
constexpr int kClientHeight = 432;
constexpr int kFontPixels = 16;

TEditTextDialog *newViewer(QWidget *owner, bool onTop)
{
    auto *dialog = new TEditTextDialog(owner);
    // The flag is set before the first show(), because changing window flags on a visible widget
    // hides it.
    if (onTop)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return dialog;
}

} // namespace

TEditTextDialog::TEditTextDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("EditTextDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Edit Dialog"));
    setSizeGripEnabled(true);
    QFont font = QApplication::font();
    font.setPixelSize(kFontPixels);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Editor = new TTextEditorFrame(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    if (DNA)
        Editor->InitialDir = DNA->ProjectFolder;
    layout->addWidget(Editor, 1);

    btnPanel = new QWidget(this);
    btnPanel->setObjectName(QStringLiteral("btnPanel"));
    btnPanel->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(btnPanel);
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("OK"), btnPanel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), btnPanel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {btnOk, btnCancel}) {
        button->setFixedSize(105, 30);
        buttons->addWidget(button);
    }
    // The result is stored before close(), which may lead to deletion. If closeEvent refuses, the
    // window stays open with Accepted already set.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        close();
    });
    connect(btnCancel, &QPushButton::clicked, this, &TEditTextDialog::reject);
    // Stays hidden until SetButtonPanel swaps it in for the status bar.
    btnPanel->hide();
    layout->addWidget(btnPanel);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    layout->addWidget(StatusBar1);

    resize(kClientWidth, kClientHeight);
}

void TEditTextDialog::SetTitle(const QString &title)
{
    if (!title.isEmpty())
        setWindowTitle(title);
}

void TEditTextDialog::SetButtonPanel()
{
    StatusBar1->hide();
    if (Editor->btnClose)
        Editor->btnClose->hide();
    btnPanel->show();
    // Each call adds another 100 pixels, so call it once per window: the initial 432 becomes 532.
    resize(width(), height() + 100);
}

void TEditTextDialog::reject() { close(); }

void TEditTextDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Editor->Memo->setFocus();
}

void TEditTextDialog::closeEvent(QCloseEvent *event)
{
    // Starts as true, so the window closes unless FormCloseQuery clears it. The base handler is
    // not called, since it would call reject(), which here leads back to close().
    bool canClose = true;
    Editor->FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

TEditTextDialog *ShowTextFile(const QString &fileName)
{
    TEditTextDialog *dialog = newViewer(Wr8MainWindow(), true);
    // Connected before Load so that a name reported during loading already reaches the caption.
    dialog->Editor->OnFilenameChange = [dialog](const QString &name) { dialog->SetTitle(name); };
    dialog->Editor->Load(fileName);
    dialog->show();
    return dialog;
}

TEditTextDialog *ShowTextList(const QStringList &lines, const QString &title)
{
    TEditTextDialog *dialog = newViewer(Wr8MainWindow(), true);
    dialog->SetTitle(title);
    dialog->Editor->SetLines(lines);
    // Set after SetLines, so this value stands whatever filling the editor did to the flag.
    dialog->Editor->Modified = title.compare(QLatin1String("Untitled"), Qt::CaseInsensitive) == 0;
    dialog->show();
    return dialog;
}

void ShowTextReport(const QString &text, const QString &title)
{
    // Without an owner the report is independent of the main window and does not stay above it.
    TEditTextDialog *dialog = newViewer(nullptr, false);
    dialog->SetTitle(title);
    dialog->Editor->SetText(text);
    dialog->Editor->Modified = false;
    dialog->show();
}

} // namespace wm
