#include "data/database.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/detail/client_api.h"

#include "data/error.h"
#include "data/info_reply.h"
#include "data/query.h"
#include "data/transaction.h"
#include "data/utf8_names.h"

namespace mirolet::data {

Database::Database(std::shared_ptr<ClientLibrary> library)
    : library_(std::move(library)), watchdog_([api = &library_->Api()](ApiHandle connection) {
        // The abort form: the raise form only asks the server, which is what does not answer.
        ISC_STATUS_ARRAY ignored{};
        api->cancel_operation(ignored, &connection, fb_cancel_abort);
      }) {}

void Database::SetCallTimeout(std::chrono::seconds timeout) {
  callTimeout_ = timeout;
  watchdog_.SetTimeout(timeout);
}

Database::~Database() {
  queries_.Tell(OwnerNews::Going);
  transactions_.Tell(OwnerNews::Going);
  if (Connected()) {
    // A failed detach leaves nothing to do: the connection goes with the process anyway.
    ISC_STATUS_ARRAY ignored{};
    library_->Api().detach_database(ignored, &handle_);
    handle_ = 0;
  }
}

void Database::CheckDisconnected() const {
  if (Connected()) throw Error("Cannot perform operation -- DB is currently open");
}

void Database::SetDatabaseName(const std::string& name) {
  CheckDisconnected();
  databaseName_ = name;
}

void Database::SetParam(const std::string& name, const std::string& value) {
  CheckDisconnected();
  params_.Set(name, value);
}

void Database::SetConnected(bool connected) {
  if (connected == Connected()) return;
  if (connected)
    Open();
  else
    Close();
}

std::string Database::BuildParameterBlock() const {
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  // The file name, user name and password are UTF-8 whatever the locale: without the flag the
  // server reads the name in the client's locale, and a path with "é" fails in the C locale.
  dpb += static_cast<char>(isc_dpb_utf8_filename);
  dpb += '\0';
  auto add = [&](char item, const std::string& text) {
    if (text.size() > 255) throw Error("Parameter value is too long");
    dpb += item;
    dpb += static_cast<char>(text.size());
    dpb += text;
  };
  if (auto user = params_.Get("user_name")) {
    // A user name is an identifier of at most 31 bytes; a Firebird 3 server sent a longer one
    // goes down for every user of the practice, so it never leaves here.
    if (user->size() > kMaxUserNameBytes) throw Error("User name is too long");
    add(isc_dpb_user_name, *user);
  }
  if (auto password = params_.Get("password")) add(isc_dpb_password, *password);
  if (callTimeout_.count() > 0) {
    // Seconds as a four-byte little-endian number.
    const auto seconds =
        static_cast<std::uint32_t>(std::min<long long>(callTimeout_.count(), 65535));
    dpb += static_cast<char>(isc_dpb_connect_timeout);
    dpb += '\4';
    for (int shift = 0; shift < 32; shift += 8) dpb += static_cast<char>((seconds >> shift) & 0xff);
  }
  return dpb;
}

void Database::Open() {
  if (Connected()) return;
  if (databaseName_.empty()) throw Error("Database name is missing");
  if (databaseName_.size() > 32767) throw Error("Database name is too long");
  const std::string dpb = BuildParameterBlock();
  UseUtf8CharacterTypes();
  ISC_STATUS_ARRAY status{};
  const auto start = std::chrono::steady_clock::now();
  library_->Api().attach_database(status, static_cast<short>(databaseName_.size()),
                                  databaseName_.c_str(), &handle_, static_cast<short>(dpb.size()),
                                  dpb.data());
  if (status[0] == 1 && status[1] != 0) {
    handle_ = 0;
    const Error error = library_->ErrorOf(status);
    // A server that took the whole timeout gave no answer, whatever the library then says
    // ("connection rejected by remote interface").
    if (callTimeout_.count() > 0 && std::chrono::steady_clock::now() - start >= callTimeout_)
      throw Error(NoAnswerText("no connection was made."), error.Codes(), error.SqlCode());
    throw error;
  }
  ReadDialect();
  if (AfterConnect) AfterConnect();
}

void Database::ReadDialect() {
  // Part of attaching: a connection whose dialect cannot be read (typically lost right after
  // the attach) is let go of, so that a connect either completes or leaves nothing attached.
  // AfterDisconnect does not run: the window was never told of a connection.
  long own = 0;
  try {
    own = InfoNumber(isc_info_db_sql_dialect);
  } catch (...) {
    ReleaseHandle();
    throw;
  }
  // The statements are written for dialect 3 (64-bit counts, exact decimals); a dialect 1
  // database would refuse the first of them in the server's own words. It is let go of as above.
  if (own > 0 && own < 3) {
    ReleaseHandle();
    throw Error("This practice database uses SQL dialect " + std::to_string(own) +
                "; these tools read only SQL dialect 3 databases.");
  }
  dialect_ = 3;
}

long Database::InfoNumber(unsigned char item) const {
  if (!Connected()) throw Error("Cannot perform operation -- DB is not open");
  ISC_STATUS_ARRAY status{};
  char request[] = {static_cast<char>(item), isc_info_end};
  char buffer[64] = {};
  auto handle = handle_;
  const auto watched = watchdog_.Watch(handle_);
  library_->Api().database_info(status, &handle, sizeof request, request, sizeof buffer, buffer);
  library_->Check(status);
  return static_cast<long>(
      data::InfoNumber(std::string_view(buffer, sizeof buffer), static_cast<char>(item))
          .value_or(-1));
}

void Database::Close() {
  if (!Connected()) return;
  if (BeforeDisconnect) BeforeDisconnect();
  queries_.ForEach([](Query& q) {
    q.Close();
    q.Unprepare();  // statements must go before the attachment they were prepared on
  });
  transactions_.ForEach([](Transaction& t) {
    if (t.InTransaction()) t.Commit();
  });
  ISC_STATUS_ARRAY status{};
  {
    const auto watched = WatchCall();
    library_->Api().detach_database(status, &handle_);
  }
  if (status[0] == 1 && status[1] != 0) {
    // A connection whose server has gone cannot be detached cleanly; it is gone all the same.
    const Error error = library_->ErrorOf(status);
    handle_ = 0;
    transactions_.Tell(OwnerNews::ConnectionLost);
    if (AfterDisconnect) AfterDisconnect();
    throw error;
  }
  handle_ = 0;
  if (AfterDisconnect) AfterDisconnect();
}

void Database::Check(const ISC_STATUS* status) {
  if (status[0] != 1 || status[1] == 0) return;
  // The error first: the calls below may reuse the library's buffers that its text points into.
  const Error error = library_->ErrorOf(status);
  if (watchdog_.EndedLastCall()) {
    // The watchdog closed the connection under the call: it is gone, whatever the codes say.
    LetGoOfLostConnection();
    std::vector<long> codes = error.Codes();
    if (!error.IsConnectionLost()) codes.push_back(isc_network_error);
    throw Error(NoAnswerText("the connection was closed."), std::move(codes),
                error.SqlCode() != 0 ? error.SqlCode() : -902);
  }
  if (error.IsConnectionLost()) LetGoOfLostConnection();
  throw error;
}

void Database::LetGoOfLostConnection() {
  if (!Connected()) return;
  // Each call only releases the client library's handle: the server has already let go.
  transactions_.Tell(OwnerNews::ConnectionLost);
  queries_.Tell(OwnerNews::ConnectionLost);
  ReleaseHandle();
  if (AfterDisconnect) AfterDisconnect();
}

void Database::ReleaseHandle() {
  // On a dead connection the detach fails but releases the client library's handle.
  ISC_STATUS_ARRAY ignored{};
  library_->Api().detach_database(ignored, &handle_);
  handle_ = 0;
}

void Database::CreateDatabase(const std::string& target, const std::string& user,
                              const std::string& password, int pageSize,
                              const std::string& characterSet) {
  CheckDisconnected();
  UseUtf8CharacterTypes();
  auto quoted = [](const std::string& text) {
    std::string out = "'";
    for (char c : text) {
      out += c;
      if (c == '\'') out += '\'';
    }
    return out + "'";
  };
  const std::string sql = "CREATE DATABASE " + quoted(target) + " USER " + quoted(user) +
                          " PASSWORD " + quoted(password) + " PAGE_SIZE " +
                          std::to_string(pageSize) + " DEFAULT CHARACTER SET " + characterSet;
  ISC_STATUS_ARRAY status{};
  isc_tr_handle transaction = 0;
  const auto watched = WatchCall();
  library_->Api().dsql_execute_immediate(status, &handle_, &transaction, 0, sql.c_str(), 3,
                                         nullptr);
  if (status[0] == 1 && status[1] != 0) {
    handle_ = 0;
    throw library_->ErrorOf(status);
  }
  databaseName_ = target;
  ReadDialect();
}

void Database::DropDatabase() {
  if (!Connected()) throw Error("Cannot perform operation -- DB is not open");
  queries_.ForEach([](Query& q) {
    q.Close();
    q.Unprepare();  // statements must go before the attachment they were prepared on
  });
  transactions_.ForEach([](Transaction& t) {
    if (t.InTransaction()) t.Rollback();
  });
  ISC_STATUS_ARRAY status{};
  library_->Api().drop_database(status, &handle_);
  library_->Check(status);
  handle_ = 0;
}

std::string Database::NoAnswerText(const std::string& outcome) const {
  return "The practice server did not answer for " + std::to_string(callTimeout_.count()) +
         " seconds; " + outcome;
}

}  // namespace mirolet::data
