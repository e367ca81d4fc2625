/*
 * Keeps chosen windows off the task bar and lets a handler take close requests, by speaking to the
 * X server over Qt's own connection. A skipped window is handled in two phases: an event filter on
 * the widget writes the state property at each show, and a native event filter watches later
 * changes of it and sends a request when the hint has gone. Both phases, and the close handler,
 * share one Events object, made on first use and kept from then on. Without an X11 connection the
 * entry points return with nothing done.
 */
#include "ui/x11.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace trawl::x11 {
namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Null before a QGuiApplication exists as well as on another platform, so a call made too early is
// dropped, not queued.
xcb_connection_t* connection() {
  const auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

// Waits for the server's answer. The 0 is only_if_exists, so a name nobody has used yet gets an
// atom too; a failed request gives XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  const ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

struct Atoms {
  explicit Atoms(xcb_connection_t* c)
      : wmProtocols(intern(c, "WM_PROTOCOLS")),
        wmDeleteWindow(intern(c, "WM_DELETE_WINDOW")),
        netWmState(intern(c, "_NET_WM_STATE")),
        skipTaskbar(intern(c, "_NET_WM_STATE_SKIP_TASKBAR")) {}
  xcb_atom_t wmProtocols;
  xcb_atom_t wmDeleteWindow;
  xcb_atom_t netWmState;
  xcb_atom_t skipTaskbar;
};

std::vector<xcb_atom_t> wmState(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window) {
  const ReplyPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, atoms.netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr),
      &std::free);
  // A window without the property answers with type none and format 0, so it counts as having no
  // states.
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
  const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length comes in bytes and an atom takes four: a reply of 12 bytes holds 3 atoms.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool holds(const std::vector<xcb_atom_t>& state, xcb_atom_t atom) {
  return std::find(state.begin(), state.end(), atom) != state.end();
}

// A window not mapped yet takes its initial state as a property; Qt merges
// its own states into what it finds there when it maps the window.
void addSkipTaskbarBeforeMap(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window) {
  // The write below replaces the whole list, so the states already there are read first and
  // written back with the new one added.
  std::vector<xcb_atom_t> state = wmState(c, atoms, window);
  if (holds(state, atoms.skipTaskbar)) return;
  state.push_back(atoms.skipTaskbar);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.netWmState, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(state.size()), state.data());
  xcb_flush(c);
}

// Once mapped, the window manager owns the property: ask it (EWMH).
void requestSkipTaskbar(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window) {
  // The geometry is fetched only for the root window it names, since the request has to be sent
  // there. No reply, as for a window already destroyed, means there is nothing to ask for.
  const ReplyPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                                    &std::free);
  if (!geometry) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atoms.netWmState;
  event.data.data32[0] = 1;  // add
  event.data.data32[1] = atoms.skipTaskbar;
  event.data.data32[3] = 1;  // from an ordinary application
  xcb_send_event(c, 0, geometry->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  // xcb buffers requests; without the flush this one could sit unsent until something else flushes
  // the connection.
  xcb_flush(c);
}

class Events : public QAbstractNativeEventFilter {
 public:
  struct Skipping {
    QPointer<QWidget> window;
    bool asked = false;  // a request is out; one per loss, so no loop with a window manager that refuses
  };

  static Events& instance(xcb_connection_t* c) {
    // Built once, with the connection of the first call; later calls get the same object whatever
    // they pass. It needs the application object to exist, which a non-null connection() implies.
    static Events* events = [c] {
      auto* made = new Events(c);
      QCoreApplication::instance()->installNativeEventFilter(made);
      return made;
    }();
    return *events;
  }

  const Atoms atoms;
  std::vector<Skipping> skipping;
  std::function<bool(WId)> onClose;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as window manager messages are; it is
    // masked off so that those match too.
    switch (event->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // The handler is called last, only for a genuine delete request and only when one is set.
        // Its true return keeps the event from Qt.
        return client->format == 32 && client->type == atoms.wmProtocols &&
               client->data.data32[0] == atoms.wmDeleteWindow && onClose && onClose(client->window);
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->atom == atoms.netWmState && property->state == XCB_PROPERTY_NEW_VALUE)
          stateChanged(property->window);
        return false;
      }
      default:
        return false;
    }
  }

 private:
  explicit Events(xcb_connection_t* c) : atoms(c), c_(c) {}

  void stateChanged(xcb_window_t window) {
    // Destroyed windows leave null pointers behind; they must go before the loop, which
    // dereferences each entry.
    std::erase_if(skipping, [](const Skipping& s) { return s.window.isNull(); });
    for (Skipping& s : skipping) {
      // internalWinId() only reads the id, where winId() could create a native window. Hidden
      // windows are passed over because their next show writes the property anyway.
      if (s.window->internalWinId() != window || !s.window->isVisible()) continue;
      if (holds(wmState(c_, atoms, window), atoms.skipTaskbar)) {
        // The hint is back, so a later loss may be answered with a new request.
        s.asked = false;
      } else if (!s.asked) {
        s.asked = true;
        requestSkipTaskbar(c_, atoms, window);
      }
    }
  }

  xcb_connection_t* c_;
};

class SkipTaskbarOnShow : public QObject {
 public:
  // The window owns this object as its child, so the reference to it holds for as long as the
  // filter can run.
  SkipTaskbarOnShow(QWidget& window, xcb_connection_t* c) : QObject(&window), window_(window), c_(c) {
    window.installEventFilter(this);
    Events::instance(c).skipping.push_back({&window});
  }

  // Qt sends the show event before it maps the native window.
  bool eventFilter(QObject*, QEvent* event) override {
    // winId() creates the native window if there is none yet, so there is always one to put the
    // property on.
    if (event->type() == QEvent::Show)
      addSkipTaskbarBeforeMap(c_, Events::instance(c_).atoms, static_cast<xcb_window_t>(window_.winId()));
    return false;
  }

 private:
  QWidget& window_;
  xcb_connection_t* c_;
};

}  // namespace

void skipTaskbar(QWidget& window) {
  if (xcb_connection_t* c = connection()) new SkipTaskbarOnShow(window, c);
}

void setCloseRequestHandler(std::function<bool(WId)> handler) {
  if (xcb_connection_t* c = connection()) Events::instance(c).onClose = std::move(handler);
}

}  // namespace trawl::x11
