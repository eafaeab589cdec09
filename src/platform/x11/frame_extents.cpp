#include "platform/frame_extents.h"

#include "platform/x11/x_display.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace mirolet::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A window manager that lists the request answers at once; this only bounds the wait for one
// that does not.
constexpr std::chrono::milliseconds kAnswerLimit{1000};

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// A property of 32-bit values; empty when it is not set.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                     xcb_atom_t type) {
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// A client message about the window, for the window manager.
void SendToManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                   std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::size_t i = 0;
  for (std::uint32_t value : data) message.data.data32[i++] = value;
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
}

// A window manager is running (its check window names itself) and answers the request.
bool ManagerAnswersRequests(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
  const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  const auto owner = Cardinals(c, root, check, XCB_ATOM_WINDOW);
  if (owner.empty() || Cardinals(c, owner[0], check, XCB_ATOM_WINDOW) != owner) return false;
  for (std::uint32_t atom : Cardinals(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM))
    if (atom == request) return true;
  return false;
}

std::optional<QMargins> Extents(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents) {
  const auto v = Cardinals(c, window, extents, XCB_ATOM_CARDINAL);
  if (v.size() != 4) return std::nullopt;
  // left, right, top, bottom
  return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Waits for the window's property to change; false when the time is up or the link broke.
bool AwaitPropertyChange(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                         Clock::time_point deadline) {
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      const bool ours = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                        reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window &&
                        reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property;
      std::free(event);
      if (ours) return true;
    }
    if (xcb_connection_has_error(c)) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, int(left));
  }
}

// A connection of its own to the display Qt is on, and its root window.
struct DisplayLink {
  XcbConnection connection;
  xcb_window_t root = XCB_WINDOW_NONE;
};

std::optional<DisplayLink> OpenDisplay() {
  const std::optional<std::string> name = QtDisplayName();
  if (!name) return std::nullopt;
  int screenNumber = 0;
  DisplayLink display{XcbConnection(xcb_connect(name->c_str(), &screenNumber))};
  xcb_connection_t* c = display.connection.get();
  if (xcb_connection_has_error(c)) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return std::nullopt;
  display.root = screens.data->root;
  return display;
}

}  // namespace

std::optional<QMargins> AskFrameExtents(QWidget& window) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  std::optional<DisplayLink> display = OpenDisplay();
  if (!display) return std::nullopt;
  xcb_connection_t* c = display->connection.get();
  const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
  if (!ManagerAnswersRequests(c, display->root, request)) return std::nullopt;

  // Told of the answer on this connection; the window's own event mask is left as it is.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
  SendToManager(c, display->root, id, request, {});

  const auto deadline = Clock::now() + kAnswerLimit;
  std::optional<QMargins> answer = Extents(c, id, extents);
  while (!answer && AwaitPropertyChange(c, id, extents, deadline)) answer = Extents(c, id, extents);
  return answer;
}

}  // namespace mirolet::platform
