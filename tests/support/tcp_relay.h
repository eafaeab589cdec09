#pragma once
// A TCP forwarder on a loopback port that puts a server (the shared one on 3050 by default)
// behind a network that slows, hangs and resets, for tests of what a client sees then.
//
//   mirolet::testing::TcpRelay relay;                    // listening, forwarding
//   auto db = ConnectWithTestLogin(relay.Target(path));  // "localhost/<port>:<path>"
//   relay.Hang(); ... relay.Resume(); ... relay.ResetAll();
//
// One worker thread does all the forwarding, so the test's own thread (a UI thread too) only
// sets what the link does and is never blocked by it. Hang and the holds apply, once the call
// returns, to every byte not yet forwarded; bytes already forwarded are beyond reach.
//
// What the client library makes of it: a reset under a call that waits for its reply fails
// that call with "Error reading data from the connection" (isc_net_read_err); a reset while
// idle fails the next call with "Error writing data to the connection" (isc_net_write_err).
// Both count as a lost connection. On a hung link a call waits as long as the hang lasts: the
// library has no time limit of its own.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace mirolet::testing {

class TcpRelay {
 public:
  struct Counts {
    std::size_t connections = 0;  // client connections accepted
    std::size_t fromClient = 0;   // bytes read from clients
    std::size_t toServer = 0;     // bytes of them written to the server
    std::size_t fromServer = 0;   // bytes read from the server
    std::size_t toClient = 0;     // bytes of them written to clients
  };

  // Listens on 127.0.0.1, an ephemeral port, and connects each client it accepts to the
  // target. Throws std::runtime_error when it cannot listen or the target has no address.
  explicit TcpRelay(std::string targetHost = "127.0.0.1", int targetPort = 3050);
  // Stops the worker and closes every socket (an orderly close; clients see the end).
  ~TcpRelay();
  TcpRelay(const TcpRelay&) = delete;
  TcpRelay& operator=(const TcpRelay&) = delete;

  int Port() const;
  // The connection target of a database file behind the relay: "localhost/<port>:<path>".
  std::string Target(const std::string& path) const;

  // Latency: each chunk of bytes read from then on, either way, is forwarded this long after
  // it was read.
  void SetDelay(std::chrono::milliseconds delay);
  // Bandwidth of each direction in bytes a second; 0 is unlimited.
  void SetThrottle(std::size_t bytesPerSecond);

  // A server that takes packets and never answers: nothing is forwarded either way, every
  // socket stays open, new clients are accepted and their bytes held too. A call then blocks
  // in the client library until Resume or ResetAll.
  void Hang();
  // The request reaches the server and the server does the work (a commit is written), but
  // the client never hears: follow with ResetAll for "the link broke after the server got it".
  void HoldServerReplies();
  // The server never sees what the client sends next: follow with ResetAll for "the link broke
  // before the request got there" (a commit is not written).
  void HoldClientRequests();
  // Ends Hang and both holds; what was held is forwarded.
  void Resume();
  // Closes every relayed connection with a TCP reset to both client and server, dropping what
  // was held; returns once done. New connections are relayed as before.
  void ResetAll();
  // Closes every relayed connection in order (FIN) both ways, as a server that ends an idle
  // connection or a router that drops it does; returns once done.
  void CloseAll();

  Counts Count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mirolet::testing
