/*
 * Holds one colour and changes it in two ways, both ending in SetColor, which stores, notifies and
 * repaints. A left click runs the colour dialog between a read and a write of the custom-colours
 * file, so buttons using the same file see each other's edits. The eyedropper picks from a picture
 * of the screens taken before its window opens. SelectColor runs the same dialog without a widget.
 */
#include "resources/ui/dn_color_button.h"

#include "foundation/message_service.h"
#include "platform/canvas.h"
#include "resources/dn_colors.h"
#include "resources/ui/capture_window.h"
#include "resources/ui/color_dialog_runner.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

// Q_INIT_RESOURCE declares a function in the scope where it is used, so this wrapper has to stand
// outside namespace wm. Without the call, icons linked in from a static library may not be
// registered.
static void initColorButtonResources() { Q_INIT_RESOURCE(resources_ui); }

namespace wm {

namespace {

// The free colour chooser's file, made on its first use and kept for the run.
QString &selectColorFile()
{
    // Handed out by reference so that LoadCustomColors can write the default path into it, which
    // later calls of SelectColor then reuse.
    static QString path;
    return path;
}

void saveCustomColors(const QString &path, const QStringList &lines)
{
    QString error;
    if (!WriteCustomColorsFile(path, lines, &error))
        ErrorBox(QString(), error);
}

void loadCustomColors(const QString &path, QStringList &lines)
{
    QString error;
    if (!ReadCustomColorsFile(path, lines, &error))
        ErrorBox(QString(), error);
}

} // namespace

TdnColorButton::TdnColorButton(QWidget *owner) : QWidget(owner), FCustomColors(PresetCustomColors())
{
    initColorButtonResources();
    // The panel's own face shows through the hatch of a disabled button.
    setAutoFillBackground(true);
    // One line high wherever it sits: its eyedropper is as wide as it is high, so
    // a button stretched upwards would be all eyedropper and no colour.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SelectBtn = new QToolButton(this);
    SelectBtn->setIcon(QIcon(QStringLiteral(":/EYEDROP_BMP")));
    SelectBtn->setIconSize(QSize(16, 16));
    SelectBtn->setFocusPolicy(Qt::NoFocus);
    connect(SelectBtn, &QToolButton::clicked, this, [this] { EyedropperClick(); });
    placeSelectBtn();
}

QSize TdnColorButton::sizeHint() const { return QSize(64, 22); }

// FColor changes before OnChange runs, so the handler reads the new value from Color(). A handler
// that sets the same colour again stops at the first test instead of recursing.
void TdnColorButton::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    if (OnChange)
        OnChange(this);
    update();
}

QString TdnColorButton::GetCustColorFile()
{
    if (FCustColorFile.isEmpty())
        FCustColorFile = DefaultCustColorFile();
    if (!FCustColorFile.isEmpty() && !QFileInfo::exists(FCustColorFile))
        saveCustomColors(FCustColorFile, FCustomColors);
    return FCustColorFile;
}

// isHidden reflects the button's own setting; isVisible would also be false while the parent is
// not yet on screen.
bool TdnColorButton::GetShowEyedrop() const { return !SelectBtn->isHidden(); }

void TdnColorButton::SetShowEyedrop(bool Value)
{
    SelectBtn->setVisible(Value);
    if (Value)
        placeSelectBtn();
    update();
}

// A square at the right end: in a widget of 64 by 22 it starts at x = 42 and is 22 wide.
void TdnColorButton::placeSelectBtn() { SelectBtn->setGeometry(width() - height(), 0, height(), height()); }

// The list is read before OnBeforeDisplay, so that handler can still adjust it. The path is fixed
// at the start: a handler that names another file affects the next click, not this save.
void TdnColorButton::Click()
{
    const QString path = GetCustColorFile();
    if (!path.isEmpty() && QFileInfo::exists(path))
        loadCustomColors(path, FCustomColors);
    if (OnBeforeDisplay)
        OnBeforeDisplay(this);
    // The dialog works on copies, so Cancel leaves FColor alone. OK goes through SetColor, which
    // puts any OnChange before OnAfterDisplay.
    TColor chosen = FColor;
    QList<TColor> custom = CustomColorValues(FCustomColors);
    const bool accepted = ColorDialogRunner().RunColorDialog(chosen, custom);
    FCustomColors = CustomColorLines(custom);
    if (accepted)
        SetColor(chosen);
    if (OnAfterDisplay)
        OnAfterDisplay(this);
    // Colours edited in the dialog are kept even when it was cancelled.
    if (!path.isEmpty())
        saveCustomColors(path, FCustomColors);
}

void TdnColorButton::EyedropperClick()
{
    IColorDialogRunner &runner = ColorDialogRunner();
    TCaptureWindow window(QApplication::activeWindow());
    if (!window.CaptureDesktop(runner.GrabScreens())) {
        AskUser(TMsgDlgType::mtWarning, QString(),
                QStringLiteral("The desktop does not allow the screen to be captured, so the eyedropper "
                               "cannot pick a colour. The colour is kept."),
                mbOK);
        return;
    }
    window.setCursor(EyedropCursor());
    if (runner.RunCapture(window) == QDialog::Accepted)
        SetColor(window.Color);
}

void TdnColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas canvas(painter);
    canvas.Brush.Color = ToQColor(FColor);
    if (isEnabled()) {
        canvas.Pen.Color = ToQColor(clBlack);
        canvas.Brush.Style = bsSolid;
    } else {
        canvas.Pen.Color = ToQColor(clSilver);
        canvas.Brush.Style = bsBDiagonal;
    }
    canvas.Rectangle(0, 0, width(), height());
}

void TdnColorButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeSelectBtn();
}

// Acting on the release lets the user press, drag off the button and let go without opening the
// dialog.
void TdnColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TdnColorButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void LoadCustomColors(QStringList &customColors, QString &Path)
{
    if (Path.isEmpty())
        Path = DefaultCustColorFile();
    if (!Path.isEmpty() && QFileInfo::exists(Path))
        loadCustomColors(Path, customColors);
}

// Unlike the button, this starts from an empty list when there is no file, and Cancel drops custom
// colours edited in the dialog.
bool SelectColor(TColor &Color)
{
    QStringList lines;
    QString &path = selectColorFile();
    LoadCustomColors(lines, path);
    TColor chosen = Color;
    QList<TColor> custom = CustomColorValues(lines);
    if (!ColorDialogRunner().RunColorDialog(chosen, custom))
        return false;
    Color = chosen;
    if (!path.isEmpty())
        saveCustomColors(path, CustomColorLines(custom));
    // Callers get no negative value: -1 would become 0.
    if (Color < 0)
        Color = 0;
    return true;
}

} // namespace wm
