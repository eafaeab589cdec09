/*
 * Asks the X server for window frames, window-manager state and screen areas, blocking on each
 * reply. The constructor picks the connection and screen that the queries share. Property queries
 * go through one reader that turns a property into 32-bit values, with names first resolved to
 * atoms. Without a connection the public queries return an empty, false or null result.
 */
#include "x_frames.h"

#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace mirolet::test {
namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Reads at most 1024 32-bit units. A missing property has format 0 and gives an empty list, as
// does one of another type.
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes for 8-bit units: 16 bytes make 4 values.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

XFrames::XFrames() {
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // Steps to the display's default screen: for ":0.1" screen is 1, so one step.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  // Points into the connection's own setup data, so it is valid only until the disconnect.
  screen_ = it.data;
}

XFrames::~XFrames() {
  if (connection_) xcb_disconnect(connection_);
}

// Needs a live connection, which callers check first. An unknown name is created, since
// only_if_exists is 0.
xcb_atom_t XFrames::Atom(const char* name) const {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<QRect> XFrames::Frame(const QWidget& window) const {
  if (!connection_) return std::nullopt;
  auto outer = static_cast<xcb_window_t>(window.winId());
  // Up to the window just below the root.
  for (;;) {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, outer), nullptr), &std::free);
    if (!tree) return std::nullopt;
    // A window manager may nest the client several levels deep, so the climb ends only where the
    // parent is the root.
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) break;
    outer = tree->parent;
  }
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, outer), nullptr),
      &std::free);
  if (!geometry) return std::nullopt;
  const int border = geometry->border_width;
  // X sizes leave out the border: 100 wide with a border of 2 gives 104. The position is relative
  // to the parent, here the root.
  return QRect(geometry->x, geometry->y, geometry->width + 2 * border,
               geometry->height + 2 * border);
}

bool XFrames::Maximised(const QWidget& window) const {
  if (!connection_) return false;
  const auto states = Values(connection_, static_cast<xcb_window_t>(window.winId()),
                             Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
  bool vertical = false, horizontal = false;
  for (std::uint32_t s : states) {
    vertical = vertical || s == Atom("_NET_WM_STATE_MAXIMIZED_VERT");
    horizontal = horizontal || s == Atom("_NET_WM_STATE_MAXIMIZED_HORZ");
  }
  return vertical && horizontal;
}

bool XFrames::WindowManagerRuns() const {
  if (!connection_) return false;
  const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  const auto owner = Values(connection_, screen_->root, check, XCB_ATOM_WINDOW);
  // The root property can outlive its window manager, so the window it names must carry the same
  // property naming itself.
  return !owner.empty() && Values(connection_, owner[0], check, XCB_ATOM_WINDOW) == owner;
}

std::optional<QRect> XFrames::WorkArea() const {
  if (!WindowManagerRuns()) return std::nullopt;
  const auto area = Values(connection_, screen_->root, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
  if (area.size() < 4) return std::nullopt;
  // The property holds x, y, width and height for each desktop; the first desktop's four are used.
  return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QRect XFrames::Screen() const {
  if (!screen_) return {};
  return QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);
}

}  // namespace mirolet::test
