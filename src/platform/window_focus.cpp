#include "platform/window_focus.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace wm {

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QWindow *programWindow(xcb_window_t id)
{
    if (id == XCB_NONE)
        return nullptr;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (window->handle() && xcb_window_t(window->winId()) == id)
            return window;
    return nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sees every X event before Qt's platform handles it, in the same order. The
// focus events count as Qt's platform counts them: a focus change that only
// follows the pointer does not.
class TFocusRecord final : public QAbstractNativeEventFilter {
public:
    explicit TFocusRecord(xcb_atom_t activeWindow) : fActiveWindow(activeWindow) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const bool sent = (event->response_type & 0x80) != 0;
        switch (event->response_type & 0x7f) {
        case XCB_FOCUS_IN: {
            const auto *in = reinterpret_cast<const xcb_focus_in_event_t *>(event);
            if (in->detail == XCB_NOTIFY_DETAIL_POINTER)
                return false;
            if (!sent) {
                Focused = in->event;
                return false;
            }
            if (in->event != Repeated)
                return false;
            // The repeated focus-in stands only while the window still has the focus.
            Repeated = XCB_NONE;
            return in->event != Focused;
        }
        case XCB_FOCUS_OUT: {
            const auto *out = reinterpret_cast<const xcb_focus_out_event_t *>(event);
            if (!sent && out->detail != XCB_NOTIFY_DETAIL_POINTER && out->event == Focused)
                Focused = XCB_NONE;
            return false;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto *request = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (fActiveWindow == XCB_ATOM_NONE || request->type != fActiveWindow)
                return false;
            const QWindow *window = programWindow(request->window);
            return window && !window->isVisible();
        }
        default:
            return false;
        }
    }

    xcb_window_t Focused = XCB_NONE;
    // The window a focus-in was repeated for, until Qt's event loop reaches it.
    xcb_window_t Repeated = XCB_NONE;

private:
    xcb_atom_t fActiveWindow;
};

TFocusRecord *record()
{
    static TFocusRecord *kept = nullptr;
    if (!kept) {
        xcb_connection_t *connection = x11Connection();
        if (!connection)
            return nullptr;
        // Lives as long as the process: the application calls it to the end.
        kept = new TFocusRecord(atomNamed(connection, "_NET_ACTIVE_WINDOW"));
        qGuiApp->installNativeEventFilter(kept);
    }
    return kept;
}

} // namespace

void WatchWindowSystemFocus() { record(); }

QWindow *WindowSystemFocus()
{
    const TFocusRecord *kept = record();
    return kept ? programWindow(kept->Focused) : nullptr;
}

bool RestoreWindowSystemFocus()
{
    QWindow *focused = WindowSystemFocus();
    xcb_connection_t *connection = x11Connection();
    if (!focused || !connection || !focused->isVisible() || QGuiApplication::focusWindow() == focused
        || QGuiApplication::modalWindow())
        return false;
    // The focus-in goes to the window itself, so only this program sees it, and
    // it is handled in order after every event already on its way.
    const xcb_window_t id = xcb_window_t(focused->winId());
    xcb_focus_in_event_t in{};
    in.response_type = XCB_FOCUS_IN;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = id;
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    char bytes[32] = {}; // every event on the wire is 32 bytes
    static_assert(sizeof in <= sizeof bytes);
    std::memcpy(bytes, &in, sizeof in);
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT, bytes);
    xcb_flush(connection);
    record()->Repeated = id;
    return true;
}

} // namespace wm
