#pragma once
// The one error type of the data-access layer: it carries the message the user is shown and,
// for a failure the client library reported, the library's error codes, so that code and tests
// can ask what went wrong without reading the message.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirolet::data {

class Error : public std::runtime_error {
 public:
  // An error of this layer's own: its text, no codes.
  using std::runtime_error::runtime_error;
  // A failure the client library reported: its text, the status vector's error codes in
  // order, and the SQL code they map to.
  Error(const std::string& message, std::vector<long> codes, long sqlCode);

  // The client library's error codes (isc_...), first to last; none for an error of our own.
  const std::vector<long>& Codes() const;
  bool HasCode(long code) const;
  // The SQL code of the failure (negative); 0 for an error of our own.
  long SqlCode() const { return sqlCode_; }

  // Another transaction holds the row (a lock or update conflict under "nowait", a deadlock).
  bool IsLockConflict() const;
  // The connection to the server is gone (the server stopped or crashed, the network broke,
  // the attachment was shut down).
  bool IsConnectionLost() const;
  // A statement names a table that the database does not have.
  bool IsMissingTable() const;

 private:
  // Shared, so that copying an error (as throwing does) cannot fail.
  std::shared_ptr<const std::vector<long>> codes_;
  long sqlCode_ = 0;
};

// A modify or delete statement that changed no row: the row it was written for is no longer
// there (another user deleted it, or changed its key, after it was read). Nothing was written.
// A window that knows what its rows are can say so in its own words.
class RowNotFound : public Error {
 public:
  enum class Action { Modify, Delete };
  RowNotFound(Action action, const std::string& message) : Error(message), action_(action) {}
  Action Attempted() const { return action_; }

 private:
  Action action_;
};

// A modify or delete statement that reached more than one row: the key the row was read with is
// not unique (a table without a primary key). The statement was undone; nothing was written.
class RowNotUnique : public Error {
 public:
  using Action = RowNotFound::Action;
  RowNotUnique(Action action, const std::string& message) : Error(message), action_(action) {}
  Action Attempted() const { return action_; }

 private:
  Action action_;
};

// An operation the user stopped while it waited for the server: it failed, and the connection
// is as good as before (a connect stopped made none).
class OperationStopped : public Error {
 public:
  using Error::Error;
};

// A read that the user stopped before all its rows had arrived: the open failed, the query
// stays closed, and the connection is as good as before. Its text says what was stopped.
class ReadStopped : public OperationStopped {
 public:
  using OperationStopped::OperationStopped;
};

// A commit that lost its connection while waiting for the server's answer: the request may
// have reached the server, so the change may be saved or not, and only the server can say.
// (A connection found lost when the request was sent gives a plain Error: nothing was saved.)
class CommitUnconfirmed : public Error {
 public:
  explicit CommitUnconfirmed(const Error& cause) : Error(cause) {}
};

}  // namespace mirolet::data
