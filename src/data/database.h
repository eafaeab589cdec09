#pragma once
// One connection to a practice database.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/call_waiter.h"
#include "data/client_library.h"
#include "data/connection_thread.h"
#include "data/dependents.h"
#include "data/parameter_list.h"

namespace mirolet::data {

class Transaction;
class Query;

// How a job is handed to a connection's thread (Database::Run).
struct CallOptions {
  // Unset: the kind of the innermost Database::CallKindScope, else Working.
  std::optional<CallKind> kind;
  std::string subject;                     // what a read reads: "the summary"
  std::function<void(PendingCall&)> tick;  // progress notices, on the waiting thread
  std::string stopped = "Reading was stopped; nothing is shown.";  // a stopped read's message
  ConnectionThread::Wait wait = ConnectionThread::Wait::ThroughWaiter;

  // For what runs in a destructor or while a connection is let go of: no events handled.
  static CallOptions Blocking() {
    CallOptions options;
    options.wait = ConnectionThread::Wait::Blocking;
    return options;
  }
};

class Database {
 public:
  // Loads the client library (throws Error when it is missing).
  explicit Database(std::shared_ptr<ClientLibrary> library = ClientLibrary::Shared());
  // Drops the connection as Close does, but runs no event (the window that bound them may be
  // half destroyed) and swallows errors (there is nobody to tell): the queries still on it
  // close, its transactions end by commit, and all are untied from it, so that any order of
  // destruction is safe.
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Both can be changed only while disconnected.
  void SetDatabaseName(const std::string& name);
  const std::string& DatabaseName() const { return databaseName_; }
  void SetParam(const std::string& name, const std::string& value);
  const ParameterList& Params() const { return params_; }

  // How long a call may go without an answer from the server: a connect gives up after it
  // (the client library's connect timeout), and any other call is ended by its wait and fails
  // as a lost connection with "The practice server did not answer for N seconds; the
  // connection was closed." Zero, the default, waits for ever, as the client library does.
  void SetCallTimeout(std::chrono::seconds timeout);
  std::chrono::seconds CallTimeout() const { return callTimeout_; }

  // Runs job, which calls the client library through ClientCall, on the connection's thread
  // and returns when it is done (at once, on that thread). A failure is thrown here. One that
  // says the connection is gone lets go of the connection first, as Close would but without
  // asking the server anything: every transaction is ended, the attachment released,
  // AfterDisconnect runs. Nothing uncommitted was written (the server undoes it), and the next
  // Open attaches afresh instead of failing on the dead connection for ever. A call the
  // timeout ended says so; a call the user stopped throws OperationStopped (ReadStopped for a
  // read).
  void Run(std::function<void()> job) { Run(std::move(job), CallOptions()); }
  void Run(std::function<void()> job, CallOptions options);
  // What the calls made while it lives are doing (saving a row, for the words of the wait).
  class CallKindScope {
   public:
    CallKindScope(Database& database, CallKind kind);
    ~CallKindScope();
    CallKindScope(const CallKindScope&) = delete;
    CallKindScope& operator=(const CallKindScope&) = delete;

   private:
    Database& database_;
    std::optional<CallKind> before_;
  };
  // The lost-connection message of every call that finds its connection gone.
  static const char* const kConnectionLostText;

  // The dialect statements are sent in: 3, the only one a connect accepts.
  int SQLDialect() const { return dialect_; }

  bool Connected() const { return handle_ != 0; }
  // Setting the current state again does nothing and fires no event.
  void SetConnected(bool connected);
  // Attach and read the database's dialect, then AfterConnect. When the attach or the read
  // fails, or the database is of dialect 1, nothing stays attached and no event runs. An error
  // from AfterConnect leaves the connection attached.
  void Open();
  // BeforeDisconnect, close every open query, commit every active transaction, detach,
  // AfterDisconnect. Does nothing when not connected.
  void Close();

  std::function<void()> AfterConnect;
  std::function<void()> BeforeDisconnect;
  std::function<void()> AfterDisconnect;

  // The longest user name sent to a server, in bytes.
  static constexpr std::size_t kMaxUserNameBytes = 31;
  // The database parameter block that Open sends (version 1: the flag that says the file name
  // is UTF-8, then user name and password).
  // Throws Error for a user name longer than kMaxUserNameBytes ("User name is too long") and
  // for a value longer than 255 bytes ("Parameter value is too long").
  std::string BuildParameterBlock() const;

  // Creates a database file on a server and leaves it attached (used by the tools and tests).
  // characterSet: the database's default, the set of every text column that names none.
  void CreateDatabase(const std::string& target, const std::string& user,
                      const std::string& password, int pageSize = 8192,
                      const std::string& characterSet = "NONE");
  // Removes the attached database's file and detaches.
  void DropDatabase();

  // Server counters of this attachment (isc_info_* items answered with a number).
  long InfoNumber(unsigned char item);

  ApiHandle* Handle() { return &handle_; }
  ClientLibrary& Library() const { return *library_; }

  // Where the transactions and queries on this connection tie themselves to it.
  Dependents<Database, Transaction>& TransactionTies() { return transactions_; }
  Dependents<Database, Query>& QueryTies() { return queries_; }

 private:
  // "The practice server did not answer for N seconds; " and what came of it.
  std::string NoAnswerText(const std::string& outcome) const;
  // Throws what a failed job means (see Run); called in the handler of its failure.
  [[noreturn]] void RethrowFailure(const Error& error, const CallState& call,
                                   const CallOptions& options);
  // A failure that may mean a connection closed by the far end: asks the server.
  bool StillAttached();
  void Attach(const std::string& dpb);
  void CheckDisconnected() const;
  void LetGoOfLostConnection();
  // Lets go of the attachment without asking the server anything.
  void ReleaseHandle();
  void ReadDialect();

  std::shared_ptr<ClientLibrary> library_;
  // Before everything its jobs reach, so that it goes after them.
  std::unique_ptr<ConnectionThread> thread_;
  ApiHandle handle_ = 0;
  std::optional<CallKind> kind_;
  bool attaching_ = false;
  std::chrono::seconds callTimeout_{0};
  std::string databaseName_;
  ParameterList params_;
  int dialect_ = 3;
  Dependents<Database, Transaction> transactions_;
  Dependents<Database, Query> queries_;
};

}  // namespace mirolet::data
