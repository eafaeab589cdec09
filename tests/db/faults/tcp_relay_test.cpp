// The relay itself, in front of a stand-in server on a loopback port: what each setting lets
// through which way, and what each side sees of a reset and of the relay's end. (The database
// tests beside it rely on exactly this.)
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/tcp_relay.h"

using mirolet::testing::TcpRelay;
using namespace std::chrono_literals;

namespace {

// Bounds that catch bytes that never come, not timing expectations.
constexpr auto kArrives = 5s;
// How long held bytes must stay away to count as held.
constexpr auto kStaysAway = 300ms;

class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The server the relay forwards to: one listening socket on an ephemeral port.
class StandIn {
 public:
  StandIn() : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_.Get(), 8) != 0 ||
        ::getsockname(listener_.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "stand-in cannot listen";
    port_ = ntohs(address.sin_port);
  }
  int Port() const { return port_; }
  // The server's side of the next relayed connection.
  Socket Accept() {
    pollfd waiting{listener_.Get(), POLLIN, 0};
    if (::poll(&waiting, 1, static_cast<int>(kArrives / 1ms)) != 1) return Socket();
    return Socket(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  }

 private:
  Socket listener_;
  int port_ = 0;
};

Socket ConnectTo(int port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = Loopback(port);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    ADD_FAILURE() << "cannot connect to the relay";
  return socket;
}

void Send(const Socket& socket, const std::string& bytes) {
  ASSERT_EQ(::send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

// What a read gives within `within`: the bytes, "(end)" for an orderly end, "(reset)" for a
// reset, "" when nothing came.
std::string Receive(const Socket& socket, std::size_t size,
                    std::chrono::milliseconds within = kArrives) {
  std::string got;
  const auto giveUp = std::chrono::steady_clock::now() + within;
  while (got.size() < size) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    pollfd readable{socket.Get(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) != 1) break;
    char buffer[256];
    const ssize_t n = ::recv(socket.Get(), buffer, sizeof buffer, 0);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    } else {
      if (!got.empty()) break;
      return n == 0 ? "(end)" : errno == ECONNRESET ? "(reset)" : "(error)";
    }
  }
  return got;
}

// One relayed connection: the client's socket and the stand-in server's.
struct Pair {
  Socket client;
  Socket server;
};

Pair Relayed(TcpRelay& relay, StandIn& server) {
  Pair pair{ConnectTo(relay.Port()), Socket()};
  pair.server = server.Accept();
  EXPECT_GE(pair.server.Get(), 0) << "the relay did not connect to the server";
  return pair;
}

}  // namespace

TEST(TcpRelay, PassesBytesBothWaysAndCountsThem) {
  StandIn server;
  TcpRelay relay("127.0.0.1", server.Port());
  Pair pair = Relayed(relay, server);
  Send(pair.client, "request");
  EXPECT_EQ(Receive(pair.server, 7), "request");
  Send(pair.server, "reply");
  EXPECT_EQ(Receive(pair.client, 5), "reply");
  const TcpRelay::Counts counts = relay.Count();
  EXPECT_EQ(counts.connections, 1u);
  EXPECT_EQ(counts.fromClient, 7u);
  EXPECT_EQ(counts.toServer, 7u);
  EXPECT_EQ(counts.fromServer, 5u);
  EXPECT_EQ(counts.toClient, 5u);
  EXPECT_EQ(relay.Target("/db.fdb"), "localhost/" + std::to_string(relay.Port()) + ":/db.fdb");
}

TEST(TcpRelay, HoldsWhatEachSettingSaysUntilResumed) {
  struct Hold {
    const char* name;
    void (TcpRelay::*apply)();
    bool requestsPass;
    bool repliesPass;
  };
  const std::vector<Hold> holds = {
      {"hang", &TcpRelay::Hang, false, false},
      {"server replies", &TcpRelay::HoldServerReplies, true, false},
      {"client requests", &TcpRelay::HoldClientRequests, false, true},
  };
  StandIn server;
  TcpRelay relay("127.0.0.1", server.Port());
  for (const Hold& h : holds) {
    SCOPED_TRACE(h.name);
    Pair pair = Relayed(relay, server);
    (relay.*h.apply)();
    Send(pair.client, "ask");
    Send(pair.server, "tell");
    EXPECT_EQ(Receive(pair.server, 3, h.requestsPass ? kArrives : kStaysAway),
              h.requestsPass ? "ask" : "");
    EXPECT_EQ(Receive(pair.client, 4, h.repliesPass ? kArrives : kStaysAway),
              h.repliesPass ? "tell" : "");
    // A connection made while held is accepted, and held alike.
    Pair late = Relayed(relay, server);
    Send(late.client, "late");
    EXPECT_EQ(Receive(late.server, 4, h.requestsPass ? kArrives : kStaysAway),
              h.requestsPass ? "late" : "");

    relay.Resume();
    if (!h.requestsPass) {
      EXPECT_EQ(Receive(pair.server, 3), "ask");
      EXPECT_EQ(Receive(late.server, 4), "late");
    }
    if (!h.repliesPass) {
      EXPECT_EQ(Receive(pair.client, 4), "tell");
    }
  }
}

TEST(TcpRelay, ResetAllResetsBothSidesAndLaterConnectionsPass) {
  StandIn server;
  TcpRelay relay("127.0.0.1", server.Port());
  Pair first = Relayed(relay, server);
  Pair second = Relayed(relay, server);
  relay.HoldServerReplies();
  Send(second.server, "dropped");
  relay.ResetAll();
  for (Pair* pair : {&first, &second}) {
    EXPECT_EQ(Receive(pair->client, 1), "(reset)");
    EXPECT_EQ(Receive(pair->server, 1), "(reset)");
  }
  relay.Resume();
  Pair after = Relayed(relay, server);
  Send(after.client, "again");
  EXPECT_EQ(Receive(after.server, 5), "again");
  EXPECT_EQ(relay.Count().connections, 3u);
}

TEST(TcpRelay, AnEndOnEitherSideIsPassedOnAfterWhatCameBefore) {
  StandIn server;
  TcpRelay relay("127.0.0.1", server.Port());
  relay.SetDelay(50ms);
  for (const bool clientEnds : {true, false}) {
    SCOPED_TRACE(clientEnds ? "client ends" : "server ends");
    Pair pair = Relayed(relay, server);
    const Socket& ending = clientEnds ? pair.client : pair.server;
    const Socket& other = clientEnds ? pair.server : pair.client;
    Send(ending, "last words");
    ::shutdown(ending.Get(), SHUT_WR);
    EXPECT_EQ(Receive(other, 10), "last words");
    EXPECT_EQ(Receive(other, 1), "(end)");
    // The other way still works until that side ends too.
    Send(other, "bye");
    EXPECT_EQ(Receive(ending, 3), "bye");
  }
}

TEST(TcpRelay, ItsEndClosesEveryConnectionWithAnOrderlyEnd) {
  StandIn server;
  auto relay = std::make_unique<TcpRelay>("127.0.0.1", server.Port());
  Pair pair = Relayed(*relay, server);
  relay->Hang();
  relay.reset();
  EXPECT_EQ(Receive(pair.client, 1), "(end)");
  EXPECT_EQ(Receive(pair.server, 1), "(end)");
}

TEST(TcpRelay, AClientOfAServerThatIsNotThereIsRefused) {
  // A port bound and not listening: connections to it are refused, and it stays taken, so the
  // relay's own listener cannot be given it (a port merely closed could be).
  Socket bound(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(0);
  ASSERT_EQ(::bind(bound.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(bound.Get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int closedPort = ntohs(address.sin_port);
  TcpRelay relay("127.0.0.1", closedPort);
  Socket client = ConnectTo(relay.Port());
  EXPECT_EQ(Receive(client, 1), "(reset)");
  EXPECT_EQ(relay.Count().connections, 1u);
}
