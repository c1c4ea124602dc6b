#include "foundation/ui/form_helpers.h"

#include "foundation/dn_files_os.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>

#include <algorithm>

namespace wm {

void FlashFormWindow(QWidget *form)
{
    if (form)
        QApplication::alert(form->window());
}

namespace {

// One axis of the fit: the start and length within [lo, lo + span).
void fitSpan(int &start, int &length, int lo, int span)
{
    length = std::min(length, span);
    // 64-bit so that a stored far-away start cannot overflow the sum.
    if (start < lo)
        start = lo;
    else if (qint64(start) + length > qint64(lo) + span)
        start = int(qint64(lo) + span - length);
}

} // namespace

QRect FitFormToDesktop(const QRect &form, const QRect &desktop)
{
    if (desktop.isEmpty())
        return form;
    int left = form.left(), top = form.top(), width = std::max(0, form.width()), height = std::max(0, form.height());
    fitSpan(left, width, desktop.left(), desktop.width());
    fitSpan(top, height, desktop.top(), desktop.height());
    return QRect(left, top, width, height);
}

QRect DesktopWorkArea()
{
    QRect area;
    for (const QScreen *screen : QGuiApplication::screens())
        area = area.united(screen->availableGeometry());
    return area;
}

void FitFormToDesktop(QWidget *form)
{
    if (!form)
        return;
    QWidget *window = form->window();
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitFormToDesktop(frame, DesktopWorkArea());
    if (fitted == frame)
        return;
    // The frame's own thickness stays as it is; only the client area shrinks.
    const QSize decoration = frame.size() - window->geometry().size();
    window->resize(fitted.size() - decoration);
    window->move(fitted.topLeft());
}

bool SetupEditButton(QAbstractButton *button, std::function<void()> handler)
{
    const QString exe = ExeBaseName();
    const bool result = exe.compare(QLatin1String("Terrafold17"), Qt::CaseInsensitive) == 0
                        || exe.compare(QLatin1String("Terrafold20"), Qt::CaseInsensitive) == 0
                        || exe.startsWith(QLatin1String("Welmora"), Qt::CaseInsensitive);
    if (button) {
        // The handler lives in a child object, so a later call replaces it rather
        // than adding a second one.
        static const char *const kHandlerName = "wmEditButtonHandler";
        delete button->findChild<QObject *>(QLatin1String(kHandlerName), Qt::FindDirectChildrenOnly);
        if (handler) {
            auto *context = new QObject(button);
            context->setObjectName(QLatin1String(kHandlerName));
            QObject::connect(button, &QAbstractButton::clicked, context, [handler = std::move(handler)] { handler(); });
        }
    }
    return result;
}

} // namespace wm
