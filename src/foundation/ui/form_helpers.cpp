#include "foundation/ui/form_helpers.h"

#include "foundation/dn_files_os.h"

#include <QAbstractButton>
#include <QApplication>

namespace wm {

void FlashFormWindow(QWidget *form)
{
    if (form)
        QApplication::alert(form->window());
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
