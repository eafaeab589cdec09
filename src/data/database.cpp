#include "data/database.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "data/detail/client_api.h"
#include "data/detail/client_call.h"

#include "data/error.h"
#include "data/info_reply.h"
#include "data/query.h"
#include "data/scoped_value.h"
#include "data/transaction.h"
#include "data/utf8_names.h"

namespace mirolet::data {

const char* const Database::kConnectionLostText =
    "The connection to the practice server was lost; log in again to go on.";

Database::Database(std::shared_ptr<ClientLibrary> library)
    : library_(std::move(library)), thread_(std::make_unique<ConnectionThread>()) {}

void Database::SetCallTimeout(std::chrono::seconds timeout) {
  callTimeout_ = timeout;
}

Database::~Database() {
  queries_.Tell(OwnerNews::Going);
  transactions_.Tell(OwnerNews::Going);
  // A failed detach leaves nothing to do: the connection goes with the process anyway.
  if (Connected()) ReleaseHandle();
}

Database::CallKindScope::CallKindScope(Database& database, CallKind kind)
    : database_(database), before_(database.kind_) {
  database.kind_ = kind;
}

Database::CallKindScope::~CallKindScope() {
  database_.kind_ = before_;
}

void Database::Run(std::function<void()> job, CallOptions options) {
  if (thread_->IsCurrent()) {
    job();
    return;
  }
  CallState::Setup setup;
  setup.kind = options.kind.value_or(kind_.value_or(CallKind::Working));
  setup.subject = options.subject;
  setup.timeout = callTimeout_;
  setup.tick = options.tick;
  if (handle_ != 0) {
    setup.cancel = [library = library_, connection = handle_](int kind) {
      ApiHandle handle = connection;
      ISC_STATUS_ARRAY ignored{};
      library->Api().cancel_operation(ignored, &handle, static_cast<unsigned short>(kind));
    };
  }
  const auto call = std::make_shared<CallState>(std::move(setup));
  try {
    thread_->Run(call, std::move(job), options.wait);
  } catch (const Error& error) {
    RethrowFailure(error, *call, options);
  }
}

void Database::RethrowFailure(const Error& error, const CallState& call,
                              const CallOptions& options) {
  const auto lost = [&](const std::string& text) {
    LetGoOfLostConnection();
    std::vector<long> codes = error.Codes();
    if (!error.IsConnectionLost()) codes.push_back(isc_network_error);
    throw Error(text, std::move(codes), error.SqlCode() != 0 ? error.SqlCode() : -902);
  };
  switch (call.EndedBy()) {
    case CallEnd::NoAnswer:
      lost(NoAnswerText("the connection was closed."));
      break;
    case CallEnd::StopNotTaken:
    case CallEnd::ProgramEnd:
      lost(kConnectionLostText);
      break;
    case CallEnd::None:
      break;
  }
  if (error.IsConnectionLost()) lost(kConnectionLostText);
  if (call.Stopping() &&
      (error.HasCode(isc_cancelled) || dynamic_cast<const OperationStopped*>(&error) != nullptr)) {
    if (call.Kind() == CallKind::Reading) throw ReadStopped(options.stopped);
    if (call.Kind() == CallKind::Saving)
      throw OperationStopped("Saving was stopped; the change was not saved.");
    throw OperationStopped("Stopped before the practice server had answered.");
  }
  // A connection that the far end closed in an orderly way fails its next call with no word of
  // a lost connection ("request synchronization error"): the server is asked whether it is
  // still there.
  if (Connected() && (error.HasCode(isc_req_sync) || error.HasCode(isc_bad_db_handle)) &&
      !StillAttached())
    lost(kConnectionLostText);
  throw;
}

bool Database::StillAttached() {
  bool attached = true;
  try {
    Run(
        [this, &attached] {
          char request[] = {isc_info_ods_version, isc_info_end};
          char buffer[32] = {};
          try {
            ClientCall(*library_, [&](ISC_STATUS* status) {
              return library_->Api().database_info(status, &handle_, sizeof request, request,
                                                   sizeof buffer, buffer);
            });
          } catch (const Error&) {
            attached = false;
          }
        },
        CallOptions::Blocking());
  } catch (const Error&) {
    attached = false;
  }
  return attached;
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
  Attach(dpb);
  ReadDialect();
  if (AfterConnect) AfterConnect();
}

void Database::Attach(const std::string& dpb) {
  // What the connection's thread gives back. A connect the user stopped is left to finish on
  // a thread of its own, which then lets go of what it made: the job holds all it needs.
  struct Attachment {
    std::mutex mutex;
    ApiHandle handle = 0;
    bool abandoned = false;
  };
  const auto made = std::make_shared<Attachment>();
  CallState::Setup setup;
  setup.kind = CallKind::Connecting;
  setup.abandon = [this, made] {
    {
      const std::lock_guard lock(made->mutex);
      made->abandoned = true;
    }
    thread_->Abandon();
  };
  const auto call = std::make_shared<CallState>(std::move(setup));
  const auto start = std::chrono::steady_clock::now();
  try {
    thread_->Run(call, [library = library_, name = databaseName_, dpb, made] {
      ApiHandle handle = 0;
      ClientCall(*library, [&](ISC_STATUS* status) {
        return library->Api().attach_database(status, static_cast<short>(name.size()), name.c_str(),
                                              &handle, static_cast<short>(dpb.size()), dpb.data());
      });
      const std::lock_guard lock(made->mutex);
      if (made->abandoned)
        ClientCallIgnoringFailure(
            [&](ISC_STATUS* status) { library->Api().detach_database(status, &handle); });
      else
        made->handle = handle;
    });
  } catch (const OperationStopped&) {
    throw OperationStopped("Connecting was stopped; no connection was made.");
  } catch (const Error& error) {
    // A server that took the whole timeout gave no answer, whatever the library then says
    // ("connection rejected by remote interface").
    if (callTimeout_.count() > 0 && std::chrono::steady_clock::now() - start >= callTimeout_)
      throw Error(NoAnswerText("no connection was made."), error.Codes(), error.SqlCode());
    throw;
  }
  handle_ = made->handle;
}

void Database::ReadDialect() {
  // Part of attaching: a connection whose dialect cannot be read (typically lost right after
  // the attach) is let go of, so that a connect either completes or leaves nothing attached.
  // AfterDisconnect does not run: the window was never told of a connection.
  long own = 0;
  try {
    const ScopedValue<bool> attaching(attaching_, true);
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

long Database::InfoNumber(unsigned char item) {
  if (!Connected()) throw Error("Cannot perform operation -- DB is not open");
  char request[] = {static_cast<char>(item), isc_info_end};
  char buffer[64] = {};
  Run([&] {
    ClientCall(*library_, [&](ISC_STATUS* status) {
      return library_->Api().database_info(status, &handle_, sizeof request, request, sizeof buffer,
                                           buffer);
    });
  });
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
  try {
    Run([this] {
      ClientCall(*library_, [&](ISC_STATUS* status) {
        return library_->Api().detach_database(status, &handle_);
      });
    });
  } catch (const Error&) {
    // A connection whose server has gone cannot be detached cleanly; it is gone all the same.
    if (Connected()) {
      ReleaseHandle();
      transactions_.Tell(OwnerNews::ConnectionLost);
      if (AfterDisconnect) AfterDisconnect();
    }
    throw;
  }
  handle_ = 0;
  if (AfterDisconnect) AfterDisconnect();
}

void Database::LetGoOfLostConnection() {
  // A connect that loses its connection before it is done lets go of it itself.
  if (!Connected() || attaching_) return;
  // Each call only releases the client library's handle: the server has already let go.
  transactions_.Tell(OwnerNews::ConnectionLost);
  queries_.Tell(OwnerNews::ConnectionLost);
  ReleaseHandle();
  if (AfterDisconnect) AfterDisconnect();
}

void Database::ReleaseHandle() {
  // On a dead connection the detach fails but releases the client library's handle.
  try {
    Run(
        [this] {
          ClientCallIgnoringFailure(
              [&](ISC_STATUS* status) { library_->Api().detach_database(status, &handle_); });
        },
        CallOptions::Blocking());
  } catch (const Error&) {
    // Only a deadline can fail it; the handle is gone either way.
  }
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
  try {
    Run([&] {
      isc_tr_handle transaction = 0;
      ClientCall(*library_, [&](ISC_STATUS* status) {
        return library_->Api().dsql_execute_immediate(status, &handle_, &transaction, 0,
                                                      sql.c_str(), 3, nullptr);
      });
    });
  } catch (...) {
    handle_ = 0;
    throw;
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
  Run([this] {
    ClientCall(*library_,
               [&](ISC_STATUS* status) { return library_->Api().drop_database(status, &handle_); });
  });
  handle_ = 0;
}

std::string Database::NoAnswerText(const std::string& outcome) const {
  return "The practice server did not answer for " + std::to_string(callTimeout_.count()) +
         " seconds; " + outcome;
}

}  // namespace mirolet::data
