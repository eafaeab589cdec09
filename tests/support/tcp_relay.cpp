#include "support/tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace mirolet::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Past this many bytes held in one direction the relay stops reading its source, so that a
// throttled or held link pushes back on the sender as a slow network does.
constexpr std::size_t kQueueLimit = 256 * 1024;
constexpr std::size_t kReadSize = 64 * 1024;

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error("tcp relay: " + what + ": " + std::strerror(errno));
}

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // A linger of zero makes the close send a reset instead of an orderly end.
  void Reset() {
    if (fd_ < 0) return;
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
  }

 private:
  int fd_ = -1;
};

void MakeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Without it Nagle's algorithm and delayed acknowledgements add pauses of their own.
void SendAtOnce(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

struct Chunk {
  Clock::time_point due;
  std::vector<char> bytes;
  std::size_t sent = 0;
};

// One direction of a relayed connection.
struct Flow {
  std::deque<Chunk> chunks;
  std::size_t held = 0;             // bytes read and not yet written
  bool sourceEnded = false;         // the sender closed its side
  bool sinkShut = false;            // and the receiver has been told
  bool waitsForRoom = false;        // the receiver's socket buffer was full
  Clock::time_point nextSend = {};  // the throttle's

  bool WantsRead() const { return !sourceEnded && held < kQueueLimit; }
};

struct Link {
  enum class State { Open, Finished, Broken };
  Fd client;
  Fd server;
  Flow up;    // client to server
  Flow down;  // server to client
  State state = State::Open;
};

}  // namespace

struct TcpRelay::Impl {
  Impl(const std::string& host, int port);
  ~Impl();

  void Wake();
  void Run();
  void AcceptAll();
  void Read(Link& link, Fd& from, Flow& flow, Clock::time_point now, std::size_t& counter);
  void Pump(Link& link, Flow& flow, Fd& to, bool open, Clock::time_point now, std::size_t& counter);
  int Timeout(Clock::time_point now) const;
  bool UpOpen() const { return !hung && !holdUp; }
  bool DownOpen() const { return !hung && !holdDown; }

  sockaddr_storage target{};
  socklen_t targetLength = 0;
  Fd listener;
  Fd wakeRead;
  Fd wakeWrite;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable resetDone;
  std::chrono::milliseconds delay{0};
  std::size_t throttle = 0;
  bool hung = false;
  bool holdUp = false;
  bool holdDown = false;
  std::uint64_t resetsAsked = 0;
  std::uint64_t resetsDone = 0;
  bool resetOrderly = false;  // the ends asked for close as a server or router does: FIN
  bool stopping = false;
  Counts counts;
  // The worker's alone, but for the destructor once it has ended.
  std::list<Link> links;
  std::vector<char> buffer = std::vector<char>(kReadSize);
  // Last: started once everything it reads is in place.
  std::thread worker;
};

TcpRelay::Impl::Impl(const std::string& host, int targetPort) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(targetPort);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
    throw std::runtime_error("tcp relay: no address for " + host);
  std::memcpy(&target, found->ai_addr, found->ai_addrlen);
  targetLength = found->ai_addrlen;
  ::freeaddrinfo(found);

  listener = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (listener.Get() < 0) throw Failure("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.Get(), 64) != 0 ||
      ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw Failure("cannot listen");
  port = ntohs(address.sin_port);

  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) throw Failure("no pipe");
  wakeRead = Fd(pipeEnds[0]);
  wakeWrite = Fd(pipeEnds[1]);

  worker = std::thread([this] { Run(); });
}

TcpRelay::Impl::~Impl() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  Wake();
  worker.join();
  // The links' sockets close with them: an orderly end for every client still there.
}

void TcpRelay::Impl::Wake() {
  const char byte = 0;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite.Get(), &byte, 1);
}

void TcpRelay::Impl::Run() {
  std::vector<pollfd> polled;
  std::unique_lock lock(mutex);
  while (!stopping) {
    polled.clear();
    polled.push_back({wakeRead.Get(), POLLIN, 0});
    polled.push_back({listener.Get(), POLLIN, 0});
    for (const Link& link : links) {
      short client = 0;
      short server = 0;
      if (link.up.WantsRead()) client |= POLLIN;
      if (link.down.waitsForRoom && DownOpen()) client |= POLLOUT;
      if (link.down.WantsRead()) server |= POLLIN;
      if (link.up.waitsForRoom && UpOpen()) server |= POLLOUT;
      // A negative descriptor is left out: a socket with nothing to do must not wake the
      // loop again and again with its hang-up.
      polled.push_back({client ? link.client.Get() : -1, client, 0});
      polled.push_back({server ? link.server.Get() : -1, server, 0});
    }
    const int timeout = Timeout(Clock::now());
    lock.unlock();
    ::poll(polled.data(), polled.size(), timeout);
    lock.lock();
    if (stopping) break;

    char drained[64];
    while (::read(wakeRead.Get(), drained, sizeof drained) > 0) {
    }
    if (resetsDone != resetsAsked) {
      for (Link& link : links) {
        if (resetOrderly) {
          link.client.Close();
          link.server.Close();
        } else {
          link.client.Reset();
          link.server.Reset();
        }
      }
      links.clear();
      resetsDone = resetsAsked;
      resetDone.notify_all();
    }
    if (polled[1].revents & POLLIN) AcceptAll();

    const Clock::time_point now = Clock::now();
    for (Link& link : links) {
      Read(link, link.client, link.up, now, counts.fromClient);
      Read(link, link.server, link.down, now, counts.fromServer);
      Pump(link, link.up, link.server, UpOpen(), now, counts.toServer);
      Pump(link, link.down, link.client, DownOpen(), now, counts.toClient);
      if (link.state == Link::State::Open && link.up.sinkShut && link.down.sinkShut)
        link.state = Link::State::Finished;
    }
    links.remove_if([](Link& link) {
      switch (link.state) {
        case Link::State::Open:
          return false;
        case Link::State::Finished:
          return true;
        case Link::State::Broken:
          // One side failed: the other hears of it as over a broken network.
          link.client.Reset();
          link.server.Reset();
          return true;
      }
      return false;
    });
  }
}

void TcpRelay::Impl::AcceptAll() {
  for (;;) {
    Fd client(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (client.Get() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    ++counts.connections;
    // On loopback a connect answers at once, accepted or refused.
    Fd server(::socket(target.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (server.Get() < 0 ||
        ::connect(server.Get(), reinterpret_cast<const sockaddr*>(&target), targetLength) != 0) {
      // No server: the client is refused as it would be without the relay.
      client.Reset();
      continue;
    }
    MakeNonBlocking(server.Get());
    SendAtOnce(client.Get());
    SendAtOnce(server.Get());
    Link& link = links.emplace_back();
    link.client = std::move(client);
    link.server = std::move(server);
  }
}

void TcpRelay::Impl::Read(Link& link, Fd& from, Flow& flow, Clock::time_point now,
                          std::size_t& counter) {
  while (link.state == Link::State::Open && flow.WantsRead()) {
    const ssize_t n = ::recv(from.Get(), buffer.data(), buffer.size(), 0);
    if (n > 0) {
      flow.chunks.push_back({now + delay, std::vector<char>(buffer.data(), buffer.data() + n)});
      flow.held += static_cast<std::size_t>(n);
      counter += static_cast<std::size_t>(n);
    } else if (n == 0) {
      flow.sourceEnded = true;
    } else if (errno != EINTR) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) link.state = Link::State::Broken;
      return;
    }
  }
}

void TcpRelay::Impl::Pump(Link& link, Flow& flow, Fd& to, bool open, Clock::time_point now,
                          std::size_t& counter) {
  if (link.state != Link::State::Open || !open) return;
  while (!flow.chunks.empty()) {
    Chunk& chunk = flow.chunks.front();
    if (chunk.due > now) return;
    std::size_t size = chunk.bytes.size() - chunk.sent;
    if (throttle != 0) {
      if (flow.nextSend > now) return;
      // Twenty portions a second: smooth enough, and few wake-ups.
      size = std::min(size, std::max<std::size_t>(1, throttle / 20));
    }
    const ssize_t n = ::send(to.Get(), chunk.bytes.data() + chunk.sent, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        flow.waitsForRoom = true;
      else
        link.state = Link::State::Broken;
      return;
    }
    flow.waitsForRoom = false;
    const auto sent = static_cast<std::size_t>(n);
    chunk.sent += sent;
    flow.held -= sent;
    counter += sent;
    if (throttle != 0)
      flow.nextSend = std::max(flow.nextSend, now) +
                      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                          static_cast<double>(sent) / static_cast<double>(throttle)));
    if (chunk.sent == chunk.bytes.size()) flow.chunks.pop_front();
  }
  if (flow.sourceEnded && !flow.sinkShut) {
    ::shutdown(to.Get(), SHUT_WR);
    flow.sinkShut = true;
  }
}

// Until the first held-back chunk falls due; -1 (no limit) when nothing waits on time.
int TcpRelay::Impl::Timeout(Clock::time_point now) const {
  std::optional<Clock::time_point> next;
  auto consider = [&](const Flow& flow, bool open) {
    if (!open || flow.waitsForRoom || flow.chunks.empty()) return;
    Clock::time_point due = flow.chunks.front().due;
    if (throttle != 0) due = std::max(due, flow.nextSend);
    if (!next || due < *next) next = due;
  };
  for (const Link& link : links) {
    consider(link.up, UpOpen());
    consider(link.down, DownOpen());
  }
  if (!next) return -1;
  if (*next <= now) return 0;
  // Rounded up, so that the loop does not wake just before the time and spin.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(wait.count(), 60'000));
}

TcpRelay::TcpRelay(std::string targetHost, int targetPort)
    : impl_(std::make_unique<Impl>(targetHost, targetPort)) {}

TcpRelay::~TcpRelay() = default;

int TcpRelay::Port() const {
  return impl_->port;
}

std::string TcpRelay::Target(const std::string& path) const {
  return "localhost/" + std::to_string(impl_->port) + ":" + path;
}

void TcpRelay::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(impl_->mutex);
  impl_->delay = delay;
}

void TcpRelay::SetThrottle(std::size_t bytesPerSecond) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->throttle = bytesPerSecond;
  }
  impl_->Wake();
}

void TcpRelay::Hang() {
  std::lock_guard lock(impl_->mutex);
  impl_->hung = true;
}

void TcpRelay::HoldServerReplies() {
  std::lock_guard lock(impl_->mutex);
  impl_->holdDown = true;
}

void TcpRelay::HoldClientRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->holdUp = true;
}

void TcpRelay::Resume() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->hung = false;
    impl_->holdUp = false;
    impl_->holdDown = false;
  }
  impl_->Wake();
}

void TcpRelay::ResetAll() {
  std::unique_lock lock(impl_->mutex);
  impl_->resetOrderly = false;
  const std::uint64_t ticket = ++impl_->resetsAsked;
  impl_->Wake();
  impl_->resetDone.wait(lock, [&] { return impl_->resetsDone >= ticket; });
}

void TcpRelay::CloseAll() {
  std::unique_lock lock(impl_->mutex);
  impl_->resetOrderly = true;
  const std::uint64_t ticket = ++impl_->resetsAsked;
  impl_->Wake();
  impl_->resetDone.wait(lock, [&] { return impl_->resetsDone >= ticket; });
}

TcpRelay::Counts TcpRelay::Count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->counts;
}

}  // namespace mirolet::testing
