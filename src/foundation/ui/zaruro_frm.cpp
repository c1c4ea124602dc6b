#include "foundation/ui/zaruro_frm.h"

#include "foundation/ui/qt_messages.h"
#include "platform/window_focus.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

namespace wm {

namespace {

// The window's client area at 96 dpi and its house font in place of Segoe UI at 16
// pixels at 96 dpi (12 points, so a screen of another resolution scales it like
// the rest of the desktop); the memo reads one point larger.
constexpr int kClientWidth = 736;
constexpr int kClientHeight = 354;
constexpr double kFontPoints = 12.0;
constexpr double kMemoFontPoints = 13.0;
constexpr int kButtonHeight = 31;
const QColor kFlowPanelColor(220, 220, 220); // 14474460

// A button of its designed width, wider where the stand-in font needs more room
// for the caption: a caption is never cut.
QPushButton *MakeButton(const QString &caption, int width, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setFixedSize(qMax(width, button->sizeHint().width()), qMax(kButtonHeight, button->sizeHint().height()));
    return button;
}

int IconIndex(TZaruroIcon icon)
{
    switch (icon) {
    case TZaruroIcon::Error: return 0;
    case TZaruroIcon::Information: return 1;
    case TZaruroIcon::Warning: return 2;
    case TZaruroIcon::Check: return 3;
    case TZaruroIcon::None: break;
    }
    return -1;
}

TZaruroIcon IconOfKind(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::mtWarning: return TZaruroIcon::Warning;
    case TMsgDlgType::mtError: return TZaruroIcon::Error;
    case TMsgDlgType::mtInformation: return TZaruroIcon::Information;
    case TMsgDlgType::mtConfirmation: return TZaruroIcon::Check;
    case TMsgDlgType::mtCustom: break;
    }
    return TZaruroIcon::None;
}

class TZaruroFormView final : public IZaruroView {
public:
    explicit TZaruroFormView(TZaruro &model) : fForm(std::make_unique<TZaruroForm>(&model)) {}
    ~TZaruroFormView() override { fForm->Detach(); }
    void Sync() override { fForm->SyncFromModel(); }
    TZaruroForm *Form() const { return fForm.get(); }

private:
    std::unique_ptr<TZaruroForm> fForm;
};

} // namespace

TZaruroForm::TZaruroForm(TZaruro *model, QWidget *parent)
    : QDialog(parent), fModel(model)
{
    // A window of its own, with its own taskbar entry, not a dialog tied to another.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Please stand by ..."));
    QFont font = QApplication::font();
    font.setPointSizeF(kFontPoints);
    setFont(font);
    if (fModel) {
        // Named, so that a driver of the dialogs a job opens can tell the
        // status window, modal while the job runs, from them.
        setObjectName(QStringLiteral("StatusWindow"));
        // The status window lives for the whole run but never keeps the program
        // running once the main window has closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        // Qt's active window is kept to the window system's focus around the
        // jobs this window shows, from the start, so that the focus is known
        // when a job ends (SyncFromModel).
        WatchWindowSystemFocus();
    }

    auto *iconPanel = new QWidget(this);
    iconPanel->setObjectName(QStringLiteral("IconPanel"));
    iconPanel->setFixedWidth(33);
    auto *iconLayout = new QVBoxLayout(iconPanel);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setSpacing(0);
    const QStyle::StandardPixmap pixmaps[4] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
                                               QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxQuestion};
    const char *names[4] = {"error_icon", "information_icon", "warning_icon", "check_icon"};
    for (int i = 0; i < 4; ++i) {
        fIcons[i] = new QLabel(iconPanel);
        fIcons[i]->setObjectName(QLatin1String(names[i]));
        fIcons[i]->setFixedSize(33, 32);
        fIcons[i]->setAlignment(Qt::AlignCenter);
        fIcons[i]->setPixmap(style()->standardIcon(pixmaps[i], nullptr, this).pixmap(32, 32));
        fIcons[i]->hide();
        iconLayout->addWidget(fIcons[i]);
    }
    iconLayout->addStretch(1);

    fMemo = new QPlainTextEdit(this);
    fMemo->setObjectName(QStringLiteral("Memo"));
    fMemo->setReadOnly(true);
    fMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    fMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fMemo->installEventFilter(this);

    auto *flowPanel = new QWidget(this);
    flowPanel->setObjectName(QStringLiteral("FlowPanel"));
    flowPanel->setFixedHeight(37);
    flowPanel->setAutoFillBackground(true);
    QPalette flowPalette = flowPanel->palette();
    flowPalette.setColor(QPalette::Window, kFlowPanelColor);
    flowPanel->setPalette(flowPalette);
    auto *flow = new QHBoxLayout(flowPanel);
    flow->setContentsMargins(0, 3, 0, 3);
    flow->setSpacing(0);

    fGauge = new QProgressBar(flowPanel);
    fGauge->setObjectName(QStringLiteral("Gauge"));
    fGauge->setFixedSize(273, kButtonHeight);
    fGauge->setRange(0, 100);
    fGauge->setValue(0);
    fGauge->setToolTip(QStringLiteral("This graph shows how much of the current operation has been completed."));
    QPalette gaugePalette = fGauge->palette();
    gaugePalette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    fGauge->setPalette(gaugePalette);

    fCancel = MakeButton(QStringLiteral("Cancel"), 87, flowPanel);
    fCancel->setObjectName(QStringLiteral("CancelButton"));
    fCancel->setToolTip(QStringLiteral("Click here to cancel the current operation."));
    fContinue = MakeButton(QStringLiteral("Continue"), 105, flowPanel);
    fContinue->setObjectName(QStringLiteral("ContinueButton"));
    fHalt = MakeButton(QStringLiteral("Halt (Terminate Program)"), 217, flowPanel);
    fHalt->setObjectName(QStringLiteral("HaltButton"));
    fYes = MakeButton(ButtonCaption(mbYes), 75, flowPanel);
    fYes->setObjectName(QStringLiteral("YesButton"));
    fYes->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton, nullptr, this));
    fNo = MakeButton(ButtonCaption(mbNo), 75, flowPanel);
    fNo->setObjectName(QStringLiteral("NoButton"));
    fNo->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton, nullptr, this));
    for (QWidget *w : {static_cast<QWidget *>(fGauge), static_cast<QWidget *>(fCancel),
                       static_cast<QWidget *>(fContinue), static_cast<QWidget *>(fHalt),
                       static_cast<QWidget *>(fYes), static_cast<QWidget *>(fNo)})
        flow->addWidget(w);
    flow->addStretch(1);
    flowPanel->setFixedHeight(qMax(37, fCancel->height() + 6));
    SetButtons(true, false, false, false);

    connect(fCancel, &QPushButton::clicked, this, [this] {
        if (fModel && !fModal)
            fModel->CancelButtonClick();
        else
            ButtonClicked(mrCancel);
    });
    connect(fContinue, &QPushButton::clicked, this, [this] { ButtonClicked(mrOk); });
    connect(fHalt, &QPushButton::clicked, this, [this] { ButtonClicked(mrAbort); });
    connect(fYes, &QPushButton::clicked, this, [this] { ButtonClicked(mrYes); });
    connect(fNo, &QPushButton::clicked, this, [this] { ButtonClicked(mrNo); });

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(iconPanel);
    top->addWidget(fMemo, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(top, 1);
    outer->addWidget(flowPanel);
    // Memo lines wrap at the window's width; the row of buttons sets how narrow
    // the window may become.
    fMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    resize(kClientWidth, kClientHeight);

    if (fModel)
        SyncFromModel();
}

TZaruroIcon TZaruroForm::VisibleIcon() const
{
    const TZaruroIcon icons[4] = {TZaruroIcon::Error, TZaruroIcon::Information, TZaruroIcon::Warning,
                                  TZaruroIcon::Check};
    for (int i = 0; i < 4; ++i)
        if (!fIcons[i]->isHidden())
            return icons[i];
    return TZaruroIcon::None;
}

void TZaruroForm::SetIcon(TZaruroIcon icon)
{
    const int shown = IconIndex(icon);
    for (int i = 0; i < 4; ++i)
        fIcons[i]->setVisible(i == shown);
}

void TZaruroForm::SetButtons(bool cancel, bool cont, bool halt, bool yesNo)
{
    fCancel->setVisible(cancel);
    fContinue->setVisible(cont);
    fHalt->setVisible(halt);
    fYes->setVisible(yesNo);
    fNo->setVisible(yesNo);
}

void TZaruroForm::ScrollMemoToEnd()
{
    QTextCursor cursor = fMemo->textCursor();
    cursor.movePosition(QTextCursor::End);
    fMemo->setTextCursor(cursor);
    fMemo->verticalScrollBar()->setValue(fMemo->verticalScrollBar()->maximum());
}

void TZaruroForm::ApplyMessage(const TStatusWindowMessage &message)
{
    setWindowTitle(message.Caption);
    SetIcon(IconOfKind(message.Kind));
    SetButtons(message.CancelVisible, message.ContinueVisible, message.HaltVisible, message.YesNoVisible);
    fGauge->setVisible(message.GaugeVisible);
    fMemo->setPlainText(message.MemoText);
    ScrollMemoToEnd();
}

void TZaruroForm::SyncFromModel()
{
    if (!fModel)
        return;
    setWindowTitle(fModel->Caption());
    SetIcon(fModel->VisibleIcon());
    SetButtons(fModel->CancelVisible(), fModel->ContinueVisible(), fModel->HaltVisible(), fModel->YesNoVisible());
    // A step that runs to its end, or a Cancel already given, leaves nothing to press.
    fCancel->setEnabled(fModel->CancelEnabled());
    fGauge->setVisible(fModel->GetGaugeVisible());
    fGauge->setValue(fModel->GetProgress());

    // A job the user waits for makes the window modal to the program; a window
    // takes a new modality only while hidden.
    const Qt::WindowModality modality = fModel->InOperation() ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != modality) {
        if (isVisible())
            hide();
        setWindowModality(modality);
        fJobEnded = modality == Qt::NonModal;
    }

    const QStringList &lines = fModel->MemoLines();
    if (fModel->MemoGeneration() != fShownGeneration || lines.size() < fShownLines || fShownLines == 0) {
        fMemo->setPlainText(lines.join(QLatin1Char('\n')));
        fShownGeneration = fModel->MemoGeneration();
        fShownLines = lines.size();
        ScrollMemoToEnd();
    } else if (lines.size() > fShownLines) {
        // Appending keeps a long job's memo cheap: no rebuild per status line.
        fMemo->appendPlainText(lines.mid(fShownLines).join(QLatin1Char('\n')));
        fShownLines = lines.size();
        ScrollMemoToEnd();
    }

    if (fModel->Visible() && !isVisible()) {
        show();
        raise();
    } else if (!fModel->Visible() && isVisible()) {
        hide();
    }

    // While the job ran, Qt handed the window system's focus-ins of the windows
    // it blocked on to this window; one the window manager did not act on
    // before the job ended would leave the window it focused without Qt's
    // activation, and every hot key refused there.
    if (fJobEnded && !isVisible()) {
        fJobEnded = false;
        RestoreWindowSystemFocus();
    }
}

int TZaruroForm::ExecModal()
{
    fModal = true;
    const int result = exec();
    fModal = false;
    // A window closed by other means than its buttons counts as cancelled.
    return result == 0 ? int(mrCancel) : result;
}

void TZaruroForm::ButtonClicked(int modalResult)
{
    // Buttons carry a modal result; in the modeless status window they do nothing.
    if (fModal)
        done(modalResult);
}

void TZaruroForm::done(int result)
{
    fMemo->clear();
    fGauge->setValue(0);
    QDialog::done(result);
}

void TZaruroForm::reject()
{
    if (fModel && !fModal) {
        // The close box (or Escape) of a job's window is its Cancel: hidden,
        // the window would let the user's input in while the job runs on.
        if (fModel->InOperation()) {
            fModel->CancelButtonClick();
            return;
        }
        // Otherwise the model empties and hides it.
        fModel->Close();
        if (isVisible())
            hide();
        return;
    }
    done(mrCancel);
}

void TZaruroForm::showEvent(QShowEvent *event)
{
    QFont memoFont = font();
    memoFont.setPointSizeF(kMemoFontPoints);
    fMemo->setFont(memoFont);
    if (fContinue->isVisibleTo(this))
        fContinue->setFocus();
    QDialog::showEvent(event);
}

bool TZaruroForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fMemo && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            fMemo->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TZaruroViewFactory StatusWindowViewFactory()
{
    return [](TZaruro &model) -> std::unique_ptr<IZaruroView> { return std::make_unique<TZaruroFormView>(model); };
}

void AttachStatusWindowView()
{
    SetZaruroViewFactory(StatusWindowViewFactory());
    if (TZaruro *window = StatusWindow(); window && !window->View())
        window->SetView(std::make_unique<TZaruroFormView>(*window));
}

TZaruroForm *StatusWindowForm()
{
    TZaruro *window = StatusWindow();
    auto *view = window ? dynamic_cast<TZaruroFormView *>(window->View()) : nullptr;
    return view ? view->Form() : nullptr;
}

int TQtMessages::ShowMessageWindow(const TStatusWindowMessage &message)
{
    TZaruroForm form;
    form.ApplyMessage(message);
    return form.ExecModal();
}

} // namespace wm
