#pragma once
// One connection to a practice database.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "data/call_watchdog.h"
#include "data/client_library.h"
#include "data/dependents.h"
#include "data/parameter_list.h"

namespace mirolet::data {

class Transaction;
class Query;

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
  // (the client library's connect timeout), and any other call is ended from another thread
  // and fails as a lost connection with "The practice server did not answer for N seconds; the
  // connection was closed." Zero, the default, waits for ever, as the client library does.
  void SetCallTimeout(std::chrono::seconds timeout);
  std::chrono::seconds CallTimeout() const { return callTimeout_; }
  // Marks one blocking call on this connection for the watchdog (see SetCallTimeout).
  [[nodiscard]] CallWatchdog::Call WatchCall() { return watchdog_.Watch(handle_); }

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

  // Throws Error with the client library's text when status reports a failure. A failure that
  // says the connection is gone also lets go of the connection first, as Close would but
  // without asking the server anything: every transaction is ended, the attachment released,
  // AfterDisconnect runs. Nothing uncommitted was written (the server undoes it), and the next
  // Open attaches afresh instead of failing on the dead connection for ever.
  void Check(const StatusWord* status);

  // Server counters of this attachment (isc_info_* items answered with a number).
  long InfoNumber(unsigned char item) const;

  ApiHandle* Handle() { return &handle_; }
  ClientLibrary& Library() const { return *library_; }

  // Where the transactions and queries on this connection tie themselves to it.
  Dependents<Database, Transaction>& TransactionTies() { return transactions_; }
  Dependents<Database, Query>& QueryTies() { return queries_; }

 private:
  // "The practice server did not answer for N seconds; " and what came of it.
  std::string NoAnswerText(const std::string& outcome) const;
  void CheckDisconnected() const;
  void LetGoOfLostConnection();
  // Lets go of the attachment without asking the server anything.
  void ReleaseHandle();
  void ReadDialect();

  std::shared_ptr<ClientLibrary> library_;
  ApiHandle handle_ = 0;
  std::chrono::seconds callTimeout_{0};
  std::string databaseName_;
  ParameterList params_;
  int dialect_ = 3;
  Dependents<Database, Transaction> transactions_;
  Dependents<Database, Query> queries_;
  // Last: its thread stops before anything it could reach goes.
  mutable CallWatchdog watchdog_;
};

}  // namespace mirolet::data
