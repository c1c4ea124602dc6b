#include "foundation/ui/dn_file_edit.h"

#include "platform/job_gate.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <utility>

// Resources of a static library must be registered by name before use.
static void initFileEditResources() { Q_INIT_RESOURCE(foundation_ui); }

namespace wm {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

int nameStart(const QString &path)
{
    for (int i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return i + 1;
    return 0;
}

bool hasExtension(const QString &path) { return path.indexOf(QLatin1Char('.'), nameStart(path)) >= 0; }

QString dotted(const QString &ext)
{
    return ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
}

} // namespace

QString FileFolderPart(const QString &path) { return path.left(nameStart(path)); }

QString WithDefaultExtension(const QString &path, const QString &defaultExt)
{
    if (defaultExt.isEmpty() || hasExtension(path))
        return path;
    return path + dotted(defaultExt);
}

TDNFileEdit::TDNFileEdit(QWidget *owner) : QWidget(owner)
{
    initFileEditResources();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setFont(font());
    Button = new QToolButton(this);
    Button->setObjectName(QStringLiteral("Button"));
    Button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(Edit, 1);
    layout->addWidget(Button);
    // The box is as high as its edit and the button square.
    const int height = Edit->sizeHint().height();
    Button->setFixedSize(height, height);
    Button->setIconSize(QSize(18, 18));
    setFixedHeight(height);
    setGlyph(QStringLiteral("FILEOPEN"));

    connect(Edit, &QLineEdit::textChanged, this, [this] {
        if (OnTextChanged)
            OnTextChanged(this);
    });
    // Return on a name told already asks for it again (a typed name pending
    // is named in eventFilter, as is leaving the box).
    connect(Edit, &QLineEdit::returnPressed, this, [this] { named(true); });
    connect(Button, &QToolButton::clicked, this, &TDNFileEdit::Browse);
    Edit->installEventFilter(this);
    SetAllowTyping(true);
}

void TDNFileEdit::SetAllowTyping(bool value)
{
    fAllowTyping = value;
    Edit->setEnabled(value);
}

QString TDNFileEdit::InitialDir() const
{
    const QString folder = fDlg.InitialFolder;
    if (folder.isEmpty() || isSeparator(folder.back()))
        return folder;
    return folder + QLatin1Char('/');
}

void TDNFileEdit::SetDlgStyle(TDlgStyle value)
{
    if (value == fDialogType)
        return;
    fDialogType = value;
    if (value == TDlgStyle::dsSave) {
        // A new save dialog: nothing of the open dialog's set-up carries over.
        fDlg = TFileDialogRequest();
        fDlg.Title = QStringLiteral("Save File");
        fOptions = (fOptions & ~ofFileMustExist) | ofOverwritePrompt;
        setGlyph(QStringLiteral("FILESAVE"));
    } else {
        fDlg.Title = QStringLiteral("Open File");
        fOptions = (fOptions & ~ofOverwritePrompt) | ofFileMustExist;
        setGlyph(QStringLiteral("FILEOPEN"));
    }
}

QString TDNFileEdit::Filename() const
{
    const QString text = Edit->text();
    if (text.isEmpty())
        return {};
    const QString path = FileFolderPart(text).isEmpty() ? InitialDir() + text : text;
    return WithDefaultExtension(path, DefaultExt());
}

void TDNFileEdit::SetFilename(const QString &value)
{
    const QString folder = FileFolderPart(value);
    if (value.isEmpty())
        Edit->clear();
    else if (folder.isEmpty() || folder.compare(InitialDir(), Qt::CaseInsensitive) == 0)
        Edit->setText(value.mid(folder.size()));
    else
        Edit->setText(value);
    named(false);
}

QFont TDNFileEdit::EditFont() const { return Edit->font(); }

void TDNFileEdit::SetEditFont(const QFont &font) { Edit->setFont(font); }

void TDNFileEdit::Browse()
{
    TFileDialogRequest request = fDlg;
    request.SaveDialog = fDialogType == TDlgStyle::dsSave;
    request.OverwritePrompt = (fOptions & ofOverwritePrompt) != 0;
    request.MustExist = (fOptions & ofFileMustExist) != 0;
    request.FileName = Filename();
    if (OnBeforeDialog)
        OnBeforeDialog(this, request);
    const TFileDialogAnswer answer = Messages().ShowFileDialog(request);
    if (!answer.Accepted)
        return;
    const QString folder = FileFolderPart(answer.Path);
    if (folder.compare(InitialDir(), Qt::CaseInsensitive) == 0 && !folder.isEmpty()) {
        Edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Edit->setText(answer.Path.mid(folder.size()));
    } else {
        Edit->setAlignment((fRightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        Edit->setText(answer.Path);
    }
    // The handlers read the file chosen: the box names it by now.
    named(true);
    if (OnDialogExecute)
        OnDialogExecute(this);
}

void TDNFileEdit::Confirm() { named(false); }

void TDNFileEdit::named(bool again)
{
    fTellAgain = fTellAgain || again;
    const auto tell = [this] {
        const QString name = Filename();
        if (name == fToldName && !std::exchange(fTellAgain, false) && !fUnread)
            return;
        fTellAgain = false;
        fUnread = false;
        fToldName = name;
        if (OnChange)
            OnChange(this);
    };
    // A box in a dialog the job's own code shows (Log Settings before a
    // compile) is the user's: its names are told at once, as with no job.
    if (!JobEventRunning()) {
        tell();
        return;
    }
    // The handlers read the file the box names, and a read is a job: a name
    // confirmed in a running job's event run is told once the last job has
    // ended, once for all the names confirmed in the while, with the box's
    // name by then.
    PostWhenNoJob(this, tell, &fChangeKey);
}

bool TDNFileEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit) {
        // Return names a typed file and ends there: the read may change the
        // dialog's pages and buttons, so its default button waits for the next
        // Return. On a name told already Return goes on to the dialog.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && NamePending()) {
                named(true);
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            Browse();
            return true;
        }
        // Only the user leaving the box for another control completes and
        // names the file; its window losing the focus (to another window, a
        // menu) leaves the text as typed, the user still typing it.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && reason != Qt::MenuBarFocusReason) {
                editExit();
                if (Filename() != fToldName)
                    named(false);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDNFileEdit::editExit()
{
    const QString text = Edit->text();
    if (DefaultExt().isEmpty() || text.isEmpty() || text.contains(QLatin1Char('.')))
        return;
    Edit->setText(text + dotted(DefaultExt()));
}

void TDNFileEdit::setGlyph(const QString &name)
{
    fGlyph = name;
    Button->setIcon(QIcon(QStringLiteral(":/icons/buttons/%1.svg").arg(name)));
}

} // namespace wm
