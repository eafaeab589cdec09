#include "support/ping_sender.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/x11/x_display.h"

namespace mirolet::test {

namespace {

using Clock = std::chrono::steady_clock;
using platform::XcbReply;

// In the ping's fourth word, which the protocol leaves unused and a client echoes with the rest:
// tells the answers to these pings from the answers to a window manager's.
constexpr std::uint32_t kMark = 0x4d50494e;

// Wakes the pinging thread out of its wait when it is to stop.
class WakeUp {
 public:
  WakeUp() : fd_(eventfd(0, EFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("PingSender: no eventfd");
  }
  ~WakeUp() { close(fd_); }
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;

  void Signal() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  if (!reply) throw std::runtime_error(std::string("PingSender: no atom ") + name);
  return reply->atom;
}

}  // namespace

struct PingSender::Run {
  Run(std::uint32_t window, std::chrono::milliseconds interval);
  ~Run() { Stop(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  void Stop();
  void Loop();
  void Send(std::uint32_t serial);
  void Take(const xcb_generic_event_t& event);

  const xcb_window_t window;
  const Clock::duration interval;
  platform::XcbConnection connection;
  xcb_atom_t protocols = 0;
  xcb_atom_t ping = 0;
  WakeUp wake;

  mutable std::mutex mutex;  // guards what follows: the thread writes, the caller reads
  std::map<std::uint32_t, Clock::time_point> waiting;  // unanswered pings by serial: sent when
  Clock::duration longest{};                           // of the pings answered
  int sent = 0;
  int answered = 0;
  std::optional<Clock::time_point> stoppedAt;

  std::thread thread;
};

PingSender::Run::Run(std::uint32_t w, std::chrono::milliseconds i) : window(w), interval(i) {
  const std::optional<std::string> display = platform::QtDisplayName();
  if (!display) throw std::runtime_error("PingSender: Qt is not on an X display (xcb)");
  // A window made just now must have reached the server before it is asked about.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    xcb_flush(x11->connection());
  connection.reset(xcb_connect(display->c_str(), nullptr));
  xcb_connection_t* c = connection.get();
  if (xcb_connection_has_error(c) != 0)
    throw std::runtime_error("PingSender: cannot connect to display " + *display);
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) throw std::runtime_error("PingSender: no window " + std::to_string(window));
  protocols = Atom(c, "WM_PROTOCOLS");
  ping = Atom(c, "_NET_WM_PING");
  // The answers go to the window's root window, sent to the clients that select either mask
  // there: most clients send with SubstructureNotify, Qt's xcb platform with StructureNotify.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  const XcbReply<xcb_generic_error_t> error(xcb_request_check(
      c, xcb_change_window_attributes_checked(c, geometry->root, XCB_CW_EVENT_MASK, &mask)));
  if (error) throw std::runtime_error("PingSender: cannot listen on the root window");
  thread = std::thread([this] { Loop(); });
}

void PingSender::Run::Stop() {
  if (!thread.joinable()) return;
  {
    const std::lock_guard lock(mutex);
    stoppedAt = Clock::now();
  }
  wake.Signal();
  thread.join();
  connection.reset();
}

void PingSender::Run::Loop() {
  xcb_connection_t* c = connection.get();
  const int xfd = xcb_get_file_descriptor(c);
  std::uint32_t serial = 0;
  Clock::time_point next = Clock::now();
  for (;;) {
    // xcb may have read events off the socket already, while sending: poll() would not see them.
    while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) Take(*event);
    if (xcb_connection_has_error(c) != 0) return;
    Clock::time_point now = Clock::now();
    if (now >= next) {
      Send(++serial);
      // A late ping (a busy machine) starts the count again rather than catching up in a burst.
      next = std::max(next + interval, now);
      continue;
    }
    pollfd fds[2] = {{xfd, POLLIN, 0}, {wake.Fd(), POLLIN, 0}};
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
    poll(fds, 2, static_cast<int>(wait.count()));
    if ((fds[1].revents & POLLIN) != 0) return;
  }
}

void PingSender::Run::Send(std::uint32_t serial) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = protocols;
  event.data.data32[0] = ping;
  event.data.data32[1] = XCB_CURRENT_TIME;
  event.data.data32[2] = window;
  event.data.data32[3] = kMark;
  event.data.data32[4] = serial;
  {
    // Counted before it goes, so that its answer always finds it.
    const std::lock_guard lock(mutex);
    waiting.emplace(serial, Clock::now());
    ++sent;
  }
  // No event mask: the event goes to the client that made the window, as a window manager's.
  xcb_send_event(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection.get());
}

void PingSender::Run::Take(const xcb_generic_event_t& event) {
  // Sent events have the top bit of their type set.
  if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return;
  const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
  if (message.format != 32 || message.type != protocols || message.data.data32[0] != ping ||
      message.data.data32[2] != window || message.data.data32[3] != kMark)
    return;
  const Clock::time_point now = Clock::now();
  const std::lock_guard lock(mutex);
  const auto found = waiting.find(message.data.data32[4]);
  if (found == waiting.end()) return;
  longest = std::max(longest, now - found->second);
  ++answered;
  waiting.erase(found);
}

PingSender::PingSender(std::chrono::milliseconds interval) : interval_(interval) {
  if (interval_.count() <= 0) throw std::invalid_argument("PingSender: interval must be positive");
}

PingSender::~PingSender() = default;

void PingSender::Start(std::uint32_t window) {
  run_.reset();
  run_ = std::make_unique<Run>(window, interval_);
}

void PingSender::Stop() {
  if (run_) run_->Stop();
}

std::chrono::milliseconds PingSender::LongestUnanswered() const {
  if (!run_) return {};
  const std::lock_guard lock(run_->mutex);
  const Clock::time_point end = run_->stoppedAt.value_or(Clock::now());
  Clock::duration longest = run_->longest;
  for (const auto& [serial, sentAt] : run_->waiting) longest = std::max(longest, end - sentAt);
  return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

int PingSender::Sent() const {
  if (!run_) return 0;
  const std::lock_guard lock(run_->mutex);
  return run_->sent;
}

int PingSender::Answered() const {
  if (!run_) return 0;
  const std::lock_guard lock(run_->mutex);
  return run_->answered;
}

bool PingSender::Running() const {
  if (!run_) return false;
  const std::lock_guard lock(run_->mutex);
  return !run_->stoppedAt.has_value();
}

}  // namespace mirolet::test
