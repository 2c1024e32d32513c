/*
 * Carries out a one-shot exchange with the X11 window manager. The constructor checks that the
 * manager supports the request, sends it and installs the object as a native event filter. The
 * filter waits for the extents property to be set on that window, reads it, removes itself and
 * emits the margins later from the event loop. An early return in the constructor leaves pending_
 * false and no filter installed, so callers must check isPending() before waiting for an answer.
 */
#include "platform/frame_extents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create a missing atom, so a valid atom alone doesn't show that the
    // window manager knows the name; hence the separate look at _NET_SUPPORTED.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)),
                                                            name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window manager lists `atom` among the hints it supports (_NET_SUPPORTED on the root).
bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t atom)
{
    const xcb_atom_t supported = atomNamed(connection, "_NET_SUPPORTED");
    // The limit counts 32-bit units, so up to 4096 atoms are read.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 240 bytes make 60 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == atom) return true;
    }
    return false;
}

}  // namespace

FrameExtentsRequest::FrameExtentsRequest(QWindow *window, QObject *parent) : QObject(parent)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window) return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || !windowManagerSupports(connection, screen->root, request)) return;
    extentsAtom_ = atomNamed(connection, "_NET_FRAME_EXTENTS");
    window_ = static_cast<quint32>(window->winId());

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = request;
    // Goes to the root window with the substructure masks, which is how a window manager receives
    // client messages.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // xcb buffers requests; without the flush this one could sit unsent while the caller waits.
    xcb_flush(connection);
    pending_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameExtentsRequest::~FrameExtentsRequest()
{
    // The application object may already be gone at shutdown.
    if (QCoreApplication *application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

bool FrameExtentsRequest::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!pending_ || eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client, so it is masked off before comparing types.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto *notify = static_cast<const xcb_property_notify_event_t *>(message);
    if (notify->window != window_ || notify->atom != extentsAtom_ || notify->state != XCB_PROPERTY_NEW_VALUE)
        return false;

    xcb_connection_t *connection = x11Connection();
    if (!connection) return false;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window_, extentsAtom_, XCB_ATOM_CARDINAL,
                                                              0, 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // Four 32-bit values make 16 bytes; on any other reply the request stays pending for a later
    // change.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return false;
    // The property lists left, right, top and bottom.
    const auto *extents = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    pending_ = false;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // QMargins takes left, top, right, bottom, so the middle two swap: 1, 2, 30, 4 becomes left 1,
    // top 30, right 2, bottom 4.
    const QMargins frame{int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])};
    // After Qt has seen the same property change, so that its own idea of the frame agrees.
    QMetaObject::invokeMethod(
        this, [this, frame] { emit answered(frame); }, Qt::QueuedConnection);
    // False passes the event on to Qt, which needs it too.
    return false;
}
