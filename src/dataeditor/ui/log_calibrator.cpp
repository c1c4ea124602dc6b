/*
 * Calibrates a scanned log picture: two picture rows are tied to typed depths, and a last question
 * decides how the picture is clipped. CalibrateRasterLog loads the picture first, then copies the
 * caller's values into Points and runs the form modally. Clicks in the paint box and the Enter key
 * both end in ImageMouseDown, which moves current_mode from top to base and, when new clip points
 * are wanted, on through two clip steps. The paint box keeps no state and draws from the form's
 * dib, Scale and Points. The caller's values are written back only once complete() has set ok.
 */
#include "dataeditor/ui/log_calibrator.h"

#include "dataeditor/ui/tool_dialog_parts.h"
#include "design/ui/number_edit.h"
#include "foundation/job_feedback.h"
#include "foundation/message_service.h"
#include "foundation/ui/form_helpers.h"
#include "foundation/zaruro.h"
#include "resources/en_raster_tools.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wm {

// ---- Clip style ----

TClipStyle SelectClipStyle()
{
    QDialog dialog(ToolDialogOwner());
    dialog.setObjectName(QStringLiteral("LogClipFrm"));
    dialog.setWindowTitle(QStringLiteral("Log Clipping Options"));
    auto *icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *title = Named(new QLabel(QStringLiteral("How would you like to clip your log?"), &dialog), "lblTitle");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.25);
    title->setFont(big);
    // The order must follow TClipStyle, because the loop below numbers the buttons from 0 and
    // casts the number: the second entry gets 1, which is csNewPts.
    const std::pair<const char *, const char *> links[] = {{"CurrPtsClipBtn", "&Clip Based on Calibration Points"},
                                                           {"NewPtsClipBtn", "&Add Top and Bottom Clip Points"},
                                                           {"NoClipBtn", "&No Clipping"}};
    auto *layout = new QVBoxLayout(&dialog);
    auto *head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(title, 1);
    layout->addLayout(head);
    // Closing the dialog without pressing one of the buttons returns this start value.
    TClipStyle answer = csNoClip;
    int tag = 0;
    for (const auto &[name, text] : links) {
        auto *button = Named(new QCommandLinkButton(QString::fromLatin1(text), &dialog), name);
        const TClipStyle style = TClipStyle(tag++);
        // The style is captured by value so that each button keeps its own answer; dialog and
        // answer can be references because exec() returns before they go out of scope.
        QObject::connect(button, &QCommandLinkButton::clicked, &dialog, [&dialog, &answer, style] {
            answer = style;
            dialog.accept();
        });
        layout->addWidget(button);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
    return answer;
}

// ---- Depth prompt ----

TGetStubForm::TGetStubForm(bool isClipPoint, double depth, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("GetStubForm"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#GetStubForm { border: 1px solid palette(dark); }"));
    Label1 = Named(new QLabel(isClipPoint ? QStringLiteral("Clip Point") : QStringLiteral("Depth:"), this), "Label1");
    DepthEd = Named(new TNumberEdit(-ToolNumberLimit, ToolNumberLimit, 9, this), "DepthEd");
    DepthEd->setGroupSeparatorShown(true);
    DepthEd->setValue(depth);
    // A clip point has no depth to type, so the layout closes up around the label and the two
    // buttons. The edit still exists, which lets the set-up above stay the same for both uses.
    DepthEd->setVisible(!isClipPoint);
    OkButton = Named(new QPushButton(QStringLiteral("OK"), this), "OkButton");
    OkButton->setDefault(true);
    CancelButton = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DepthEd);
    layout->addWidget(OkButton);
    layout->addWidget(CancelButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (!isClipPoint) {
        DepthEd->setFocus();
        DepthEd->selectAll();
    }
}

bool GetStubDepth(int x, int y, bool isClipPoint, double &depth)
{
    TGetStubForm form(isClipPoint, depth, ToolDialogOwner());
    form.move(x, y);
    if (form.exec() != QDialog::Accepted)
        return false;
    // For a clip point, as after Cancel, depth keeps the value the caller passed in.
    if (!isClipPoint)
        depth = form.DepthEd->value();
    return true;
}

// ---- The picture ----

// The paint box: the exposed part of the picture, scaled, and the marker lines.
class TLogCalImage final : public QWidget {
public:
    explicit TLogCalImage(TLogCalForm &form) : QWidget(nullptr), fForm(form)
    {
        setObjectName(QStringLiteral("Image"));
        // Qt does not erase the background for this widget, so paintEvent has to cover every
        // exposed pixel itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRect target = event->rect();
        const double scale = fForm.Scale > 0 ? fForm.Scale : 1;
        // QRect's right and bottom are inclusive, hence the + 1 before scaling and the - 1 after
        // it. At Scale 0.5, target columns 0 to 99 read source columns 0 to 199, since (99 + 1) /
        // 0.5 - 1 = 199.
        const QRect source(QPoint(int(std::lround(target.left() / scale)), int(std::lround(target.top() / scale))),
                           QPoint(int(std::lround((target.right() + 1) / scale)) - 1,
                                  int(std::lround((target.bottom() + 1) / scale)) - 1));
        painter.fillRect(target, Qt::white);
        if (!fForm.dib.isNull())
            painter.drawImage(target, fForm.dib, source);
        const int zoom = fForm.Size ? fForm.Size->value() : 100;
        const std::pair<int, QColor> markers[] = {{fForm.Points.HeaderPixels, Qt::red},
                                                  {fForm.Points.FooterPixels, Qt::blue},
                                                  {fForm.Points.ClipTop, Qt::green}};
        // A negative row is a point not set yet. The base clip point needs no line, because
        // confirming it completes the form at once.
        for (const auto &[row, color] : markers) {
            if (row < 0)
                continue;
            const int y = ScreenRowOf(row, zoom);
            // The line is three pixels high with the row in its middle: y = 50 fills 49 to 51.
            painter.fillRect(QRect(0, y - 1, width(), 3), color);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        fForm.ImageMouseDown(int(event->position().y()), event->globalPosition().toPoint());
    }

private:
    TLogCalForm &fForm;
};

// ---- The calibrator ----

TLogCalForm::TLogCalForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LogCalForm"));
    setWindowTitle(QStringLiteral("Raster Log Calibrator"));
    Prompt = Named(new QLabel(this), "Prompt");
    QFont bold = Prompt->font();
    bold.setBold(true);
    Prompt->setFont(bold);
    Size = Named(new QSpinBox(this), "Size");
    Size->setRange(1, 1000);
    Size->setValue(100);
    Size->setSuffix(QStringLiteral(" %"));
    WorkSpace = Named(new QScrollArea(this), "WorkSpace");
    // Created without a parent; setWidget below makes the work space its owner.
    Image = new TLogCalImage(*this);
    WorkSpace->setWidget(Image);
    WorkSpace->setWidgetResizable(false);
    // Keeps the work space from taking the focus, and with it the paging keys that keyPressEvent
    // handles.
    WorkSpace->setFocusPolicy(Qt::NoFocus);
    WorkSpace->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(Prompt, 1);
    top->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    top->addWidget(Size);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(WorkSpace, 1);
    // Connected after the start value is set, so that setValue(100) does not already run SetZoom.
    connect(Size, &QSpinBox::valueChanged, this, &TLogCalForm::SetZoom);
    setPrompt();
}

TLogCalForm::~TLogCalForm() = default;

bool TLogCalForm::LoadPicture(const QString &fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    IJobFeedback &feedback = StatusWindowFeedback();
    feedback.Step(QStringLiteral("Loading ") + QFileInfo(fileName).fileName() + QStringLiteral(" ..."));
    std::unique_ptr<TDibGraphic> picture = TryLoadGraphicFromFile(fileName);
    // Read once after the load and tested before the picture is: a cancelled load returns quietly,
    // even if it left no picture to show.
    const bool cancelled = feedback.Cancelled();
    if (picture && !picture->Image.isNull() && !cancelled)
        feedback.Step(QStringLiteral("Allocating memory for %1 x %2 image ...")
                          .arg(picture->Width())
                          .arg(picture->Height()));
    // Undone before the early returns below, so no exit leaves the form disabled or the wait
    // cursor on, and the error box opens with a normal cursor.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (cancelled)
        return false;
    if (!picture || picture->Image.isNull()) {
        ErrorBox(QString(), QFileInfo(fileName).fileName() + QStringLiteral(" is not a valid bitmap image."));
        return false;
    }
    dib = std::move(picture->Image);
    Image->resize(dib.size());
    // Before the first show the hidden work space has no width of its own yet.
    const int width = std::max({WorkSpace->viewport()->width(), this->width() - 40, 1});
    // Fits the picture's width into the window, within the range of the zoom box. With 1200 pixels
    // available, a picture 2400 wide gets 50 percent. The inner max guards the division against a
    // zero width.
    const int percent = std::clamp(int(std::lround(100.0 * width / std::max(dib.width(), 1))), 1, 1000);
    // The spin box emits valueChanged only when its value changes. If it already holds the
    // percentage, SetZoom must be called directly, or Scale and the paint box would not be set for
    // the new picture.
    if (Size->value() == percent)
        SetZoom(percent);
    else
        Size->setValue(percent);
    setWindowTitle(QStringLiteral("Raster Log Calibrator (") + fileName + QLatin1Char(')'));
    WorkSpace->show();
    HideStatusWindow();
    return true;
}

void TLogCalForm::SetZoom(int percent)
{
    // The spin box is the master value. Changing it emits valueChanged, which calls SetZoom again
    // with the value the box accepted, and that second call does the work.
    if (Size->value() != percent) {
        Size->setValue(percent);  // comes back here
        return;
    }
    QScrollBar *h = WorkSpace->horizontalScrollBar();
    QScrollBar *v = WorkSpace->verticalScrollBar();
    const int oldH = h->value(), oldV = v->value();
    h->setValue(0);
    v->setValue(0);
    const double old = Scale;
    Scale = percent / 100.0;
    Image->resize(int(std::lround(dib.width() * Scale)), int(std::lround(dib.height() * Scale)));
    // Scroll positions are in scaled pixels, so they grow with the zoom to keep the same part of
    // the picture in view: position 400 at 100 percent becomes 600 at 150 percent.
    const double ratio = old > 0 ? Scale / old : 1;
    h->setValue(int(std::lround(oldH * ratio)));
    v->setValue(int(std::lround(oldV * ratio)));
    Image->update();
}

void TLogCalForm::setPrompt()
{
    // Indexed by current_mode, so the order must follow TActionMode.
    static const char *const prompts[] = {"Click on point at top of log or press enter for top...",
                                          "Click on point at base of log or press enter for bottom...",
                                          "Click on clipping point at top of log ...",
                                          "Click on clipping point at base of log ..."};
    Prompt->setText(QString::fromLatin1(prompts[current_mode]));
}

void TLogCalForm::complete()
{
    // CalibrateRasterLog tests ok and not the result of exec(), so a path that finishes the
    // calibration has to come through here.
    ok = true;
    accept();
}

// Performs the step named by current_mode. The mode advances only when the depth prompt is
// confirmed; after Cancel the same step stays active, and setPrompt at the end brings back the
// text that the step cleared.
void TLogCalForm::ImageMouseDown(int y, const QPoint &globalPos)
{
    // For the Enter key there is no clicked row: the top steps take row 0 and the base steps
    // lastRow(), and clicked goes unused.
    const bool enter = y < 0;
    const int clicked = PictureRowAt(y, Size->value());
    const int promptX = mapToGlobal(QPoint(0, 0)).x() + 100;
    const int enterY = Image->mapToGlobal(QPoint(0, 0)).y() - 16;
    const int promptY = enter ? enterY : globalPos.y() - 16;
    switch (current_mode) {
    case amTopCal: {
        Prompt->clear();
        double depth = Points.UpperDepth;
        if (AskDepth(promptX, promptY, false, depth)) {
            Points.UpperDepth = depth;
            Points.HeaderPixels = enter ? 0 : clicked;
            current_mode = amBaseCal;
        }
        break;
    }
    case amBaseCal: {
        const int row = enter ? lastRow() : clicked;
        // Two depths on one row give no scale, and CalibrateRasterLog reads equal rows as not set.
        // The test comes before the prompt, so no depth is typed in vain.
        if (row == Points.HeaderPixels) {
            ToolWarning(QStringLiteral("The base point must lie on another picture row than the top point."));
            break;
        }
        Prompt->clear();
        double depth = Points.LowerDepth;
        // Enter means the bottom of the picture, so the prompt is placed near the lower edge of
        // what the work space can show.
        const int y0 = enter ? Image->mapToGlobal(QPoint(0, std::min(Image->height(), WorkSpace->viewport()->height())))
                                       .y() - 16
                             : promptY;
        if (!AskDepth(promptX, y0, false, depth))
            break;
        Points.LowerDepth = depth;
        Points.FooterPixels = row;
        // Requests the blue base line now, so that it can appear while the clipping question is
        // open.
        Image->update();
        switch (AskClipStyle()) {
        case csCurrPts: complete(); return;
        case csNewPts: current_mode = amTopClip; break;
        case csNoClip:
            // No clipping keeps the whole picture, so the range handed over starts at 0 and spans
            // the full height.
            RebaseCalibration(Points, 0, dib.height());
            complete();
            return;
        }
        break;
    }
    case amTopClip: {
        Prompt->clear();
        double unused = 0;
        if (AskDepth(promptX, promptY, true, unused)) {
            Points.ClipTop = enter ? 0 : clicked;
            current_mode = amBaseClip;
        }
        break;
    }
    case amBaseClip: {
        Prompt->clear();
        double unused = 0;
        if (AskDepth(promptX, promptY, true, unused)) {
            Points.ClipBase = enter ? lastRow() : clicked;
            RebaseCalibration(Points, Points.ClipTop, Points.ClipBase);
            complete();
            return;
        }
        break;
    }
    }
    setPrompt();
    Image->update();
}

void TLogCalForm::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *v = WorkSpace->verticalScrollBar();
    const int page = WorkSpace->viewport()->height();
    switch (event->key()) {
    case Qt::Key_Return:
    // Handled here and not passed to QDialog, which would use Enter for a default button. The
    // empty point is not read, because a negative row selects the Enter positions.
    case Qt::Key_Enter: ImageMouseDown(-1, QPoint()); return;
    case Qt::Key_PageUp: v->setValue(std::max(v->value() - page, 0)); return;
    case Qt::Key_PageDown: v->setValue(std::min(v->value() + page, Image->height())); return;
    case Qt::Key_Home: v->setValue(0); return;
    // The scroll bar limits this to its maximum, which is less than the picture's height.
    case Qt::Key_End: v->setValue(Image->height()); return;
    default: break;
    }
    // Escape ends up here and rejects the dialog, which leaves ok false.
    QDialog::keyPressEvent(event);
}

void TLogCalForm::showEvent(QShowEvent *event)
{
    // Set on showing and not in the constructor, because the caller assigns scroll_increments
    // after the form is built.
    WorkSpace->verticalScrollBar()->setSingleStep(scroll_increments);
    WorkSpace->horizontalScrollBar()->setSingleStep(scroll_increments);
    const QRect area = DesktopWorkArea();
    if (!area.isEmpty())
        setGeometry(area);
    QDialog::showEvent(event);
}

bool CalibrateRasterLog(const QString &fileName, double &topDepth, double &baseDepth, int &headerPixels,
                        int &footerPixels, int scrollIncrement, int sizeIncrement)
{
    TLogCalForm form(ToolDialogOwner());
    // The form gets its size before the picture is loaded, because LoadPicture derives the
    // starting zoom from the form's width.
    const QRect area = DesktopWorkArea();
    if (!area.isEmpty())
        form.resize(area.size());
    if (!form.LoadPicture(fileName))
        return false;
    form.Points.UpperDepth = topDepth;
    form.Points.LowerDepth = baseDepth;
    // Equal rows, such as 0 and 0, mean no earlier calibration; Points then keeps its own
    // defaults.
    if (headerPixels != footerPixels) {
        form.Points.HeaderPixels = headerPixels;
        form.Points.FooterPixels = footerPixels;
    }
    form.scroll_increments = scrollIncrement;
    form.Size->setSingleStep(sizeIncrement > 0 ? sizeIncrement : 10);
    form.exec();
    // Leaving early keeps all four of the caller's values as they were.
    if (!form.ok)
        return false;
    topDepth = form.Points.UpperDepth;
    baseDepth = form.Points.LowerDepth;
    headerPixels = form.Points.HeaderPixels;
    footerPixels = form.Points.FooterPixels;
    return true;
}

} // namespace wm
