/*
 * Shows a picture in place of a tool tip whose text is the path of a ".jpg" file. The window
 * object filters the whole application's events: a ToolTip event goes through HintAt for the text,
 * then ActivateHint checks the name, loads the picture and places the popup. The popup paints the
 * picture held by the filter, not a copy. Leaving the widget, a click, a key or the wheel takes it
 * away.
 */
#include "foundation/ui/picture_hint.h"

#include "platform/image_codec.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPainter>
#include <QWidget>

namespace wm {

namespace {

// The largest picture file a hint reads; a hint is no place for more.
constexpr qint64 kMaxHintFileBytes = qint64(64) << 20;

// The picture drawn over the whole window, without a frame.
class TPictureHintPopup : public QWidget {
public:
    explicit TPictureHintPopup(const TDNHintWindow &hint)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), fHint(hint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("PictureHint"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), fHint.jpg);
    }

private:
    const TDNHintWindow &fHint;
};

bool namesJpeg(const QString &hint)
{
    const QFileInfo info(hint);
    // The suffix is compared first, so an ordinary tip text costs no disk access.
    return info.suffix().compare(QStringLiteral("jpg"), Qt::CaseInsensitive) == 0 && info.isFile();
}

} // namespace

QString HintAt(QWidget *widget, const QPoint &pos)
{
    // Over an item view the event arrives at the viewport, whose parent is the view; an empty spot
    // gives an empty hint.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget()); view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(pos);
        return index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
    }
    return widget->toolTip();
}

TDNHintWindow::TDNHintWindow(QObject *parent) : QObject(parent) {}

// The popup has no parent to delete it, and it refers to this object's picture, so it must not
// live longer.
TDNHintWindow::~TDNHintWindow() { delete fPopup; }

bool TDNHintWindow::loadPicture(const QString &fileName)
{
    if (fileName == bmpname && !jpg.isNull())
        return true;
    // Cleared before reading, so a failed load leaves no old name for the next call to match.
    bmpname.clear();
    jpg = QImage();
    QFile file(fileName);
    if (file.size() > kMaxHintFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    TRasterImage image;
    QString error;
    ++fLoadCount;
    if (!DecodeImage(file.readAll(), TImageCodec::Jpeg, image, error) || image.IsEmpty())
        return false;
    jpg = image.Pixels;
    bmpname = fileName;
    return true;
}

bool TDNHintWindow::ActivateHint(const QPoint &globalPos, const QString &hint)
{
    if (!namesJpeg(hint) || !loadPicture(hint)) {
        HideHint();
        return false;
    }
    if (!fPopup)
        fPopup = new TPictureHintPopup(*this);
    fPopup->setGeometry(QRect(globalPos, jpg.size()));
    fPopup->show();
    // A popup already on screen at the same size would not repaint for a new picture by itself.
    fPopup->update();
    return true;
}

void TDNHintWindow::HideHint()
{
    if (fPopup)
        fPopup->hide();
    fHintOwner = nullptr;
}

bool TDNHintWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            break;
        const auto *help = static_cast<QHelpEvent *>(event);
        // Placed as a tool tip is, below and right of the pointer.
        if (ActivateHint(help->globalPos() + QPoint(2, 16), HintAt(widget, help->pos()))) {
            fHintOwner = widget;
            // True consumes the event, so Qt shows no text tip beside the picture.
            return true;
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        if (watched == fHintOwner)
            HideHint();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
        if (fPopup && fPopup->isVisible())
            HideHint();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

TDNHintWindow *InstallPictureHints()
{
    // Turns null when the application deletes the window, so a later application gets its own.
    static QPointer<TDNHintWindow> installed;
    if (!installed && qApp) {
        installed = new TDNHintWindow(qApp);
        qApp->installEventFilter(installed);
    }
    return installed;
}

} // namespace wm
