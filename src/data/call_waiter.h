#pragma once
// How the thread that uses a connection waits for the calls it hands to the connection's own
// thread (see connection_thread.h). Every operation returns only once its calls are done, so the
// order of events is what it would be if the caller made the calls itself; what the caller does
// while it waits is the waiter's: a window paints, answers the window manager and offers Stop
// (grid/server_wait.h), anything else simply blocks.

#include <chrono>
#include <cstddef>
#include <string>

namespace mirolet::data {

// What a call is doing, for the words a waiter shows.
enum class CallKind { Connecting, Reading, Saving, Working };

// A call under way on a connection's thread, as its waiter sees it.
class PendingCall {
 public:
  virtual ~PendingCall() = default;

  virtual CallKind Kind() const = 0;
  // What a read reads, after "Reading": "the summary"; empty when nobody named it.
  virtual const std::string& Subject() const = 0;
  // Rows a read has fetched so far.
  virtual std::size_t RowsSoFar() const = 0;

  // Waits at most `most` for the call to end; true once it has. While it waits it also keeps
  // the call's deadline: a call the server has not answered for the connection's timeout is
  // ended by closing the connection under it.
  virtual bool WaitFor(std::chrono::milliseconds most) = 0;
  // Run by the waiter on its own thread about every tenth of a second while it waits: the
  // operation's progress notices.
  virtual void Tick() = 0;
  // The user's stop: the server is asked to cancel what it is doing for this connection, and
  // a read ends at its next row; the operation then fails as stopped and the connection stays.
  // The server does not always take it at once (not while it builds a sort, nor over a link
  // that has stopped carrying anything): once a second has passed, a second stop ends the call
  // as the timeout ends it, by closing the connection under it.
  virtual void Stop() = 0;
  virtual bool Stopping() const = 0;
  // Stopped a second ago or more and still running: a second stop would close the connection.
  virtual bool StopNotTakenYet() const = 0;
};

class CallWaiter {
 public:
  virtual ~CallWaiter() = default;
  // Returns only once call.WaitFor has said that the call ended.
  virtual void Wait(PendingCall& call) = 0;
};

// The waiter of every call handed over from now on (null: a plain wait that blocks). Set by the
// program on the thread that uses the connections, before the first connect.
void SetCallWaiter(CallWaiter* waiter);
CallWaiter* CurrentCallWaiter();

// Ends every call under way now by closing its connection (the program is being ended): each
// fails as a lost connection.
void EndAllCalls();

}  // namespace mirolet::data
