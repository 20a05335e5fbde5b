#include "toolkit/NativeTitle.h"

#include <QWidget>

#if defined(Q_OS_WIN)
#include <QGuiApplication>
#include <windows.h>
#elif defined(VEXA_X11)
#include <QGuiApplication>
#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>
#endif

namespace vexa::toolkit {

#if defined(VEXA_X11)
namespace {

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, false, static_cast<uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

} // namespace
#endif

void clearNativeTitle(QWidget* window) {
#if defined(Q_OS_WIN)
    // winId() is an HWND only on the windows platform; on offscreen it is a counter that may
    // name another thread's window, and a message sent there waits for that thread for ever.
    if (QGuiApplication::platformName() == QLatin1String("windows"))
        SetWindowTextW(reinterpret_cast<HWND>(window->winId()), L"");
#elif defined(VEXA_X11)
    // Other platforms (Wayland, offscreen) keep the title as Qt sets it; offscreen even answers
    // as X11, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // Qt writes the empty title into WM_NAME and the application's name into _NET_WM_NAME,
    // which window managers prefer; both are made empty.
    const xcb_atom_t name = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (name == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), name, utf8, 8, 0, nullptr);
    xcb_flush(connection);
#else
    Q_UNUSED(window)
#endif
}

} // namespace vexa::toolkit
