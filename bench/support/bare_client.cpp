/*
 * Calls the Firebird client API directly, with no layer of its own above it. One attachment and
 * one transaction handle serve every statement, so Start comes before any fetch or execute, and
 * Commit clears the handle for the next Start. Each call fills a status vector that Check passes
 * to the library object. FetchAll and FetchInteger share Fetch and differ only in what they do
 * with a row.
 */
#include "bare_client.h"

#include <cstring>

#include "data/error.h"

namespace mirolet::bench {

namespace {

// The low bit of sqltype only says that the column may be null, so it is masked off. A VARCHAR's
// sqllen leaves out the two-byte length in front of its text: a VARCHAR(10) of single-byte
// characters needs 12 bytes.
std::size_t ValueLength(const XSQLVAR& var) {
  return static_cast<std::size_t>(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
}

}  // namespace

BareClient::BareClient(const std::string& target, const std::string& user,
                       const std::string& password)
    : library_(data::ClientLibrary::Shared()) {
  // After the version byte each item is a code, one length byte and the text: user DEMO gives the
  // code, 4, then the four letters. The single length byte limits each text to 255 bytes.
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  for (const auto& [item, text] :
       {std::pair{isc_dpb_user_name, user}, {isc_dpb_password, password}}) {
    dpb += static_cast<char>(item);
    dpb += static_cast<char>(text.size());
    dpb += text;
  }
  ISC_STATUS_ARRAY status{};
  library_->Api().attach_database(status, static_cast<short>(target.size()), target.c_str(),
                                  &database_, static_cast<short>(dpb.size()), dpb.data());
  Check(status);
}

BareClient::~BareClient() {
  ISC_STATUS_ARRAY status{};
  // The rollback comes first because the server refuses to detach while a transaction is active.
  // Both statuses go unread, as a destructor must not throw.
  if (transaction_ != 0) library_->Api().rollback_transaction(status, &transaction_);
  if (database_ != 0) library_->Api().detach_database(status, &database_);
}

void BareClient::Check(const ISC_STATUS* status) const {
  library_->Check(status);
}

void BareClient::Start(const std::string& tpb) {
  // Laid out as the client library's transaction element block, so the members must keep this
  // order. An empty tpb goes in as length 0 and a null pointer.
  struct {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
  } teb{&database_, static_cast<int>(tpb.size()), tpb.empty() ? nullptr : tpb.data()};
  ISC_STATUS_ARRAY status{};
  library_->Api().start_multiple(status, &transaction_, 1, &teb);
  Check(status);
}

void BareClient::Commit() {
  ISC_STATUS_ARRAY status{};
  library_->Api().commit_transaction(status, &transaction_);
  Check(status);
}

template <class OnRow>
std::size_t BareClient::Fetch(const std::string& sql, OnRow onRow) {
  ISC_STATUS_ARRAY status{};
  isc_stmt_handle statement = 0;
  library_->Api().dsql_allocate_statement(status, &database_, &statement);
  Check(status);
  // Drops the statement on every way out, also when Check or onRow throws. It has a status of its
  // own, so dropping cannot overwrite the one Fetch is checking.
  struct Free {
    data::ClientLibrary& library;
    isc_stmt_handle& handle;
    ~Free() {
      ISC_STATUS_ARRAY ignored{};
      library.Api().dsql_free_statement(ignored, &handle, DSQL_drop);
    }
  } free{*library_, statement};

  // Room for 64 columns: no summary has more, so one prepare describes the output.
  constexpr int kColumns = 64;
  std::vector<char> area(XSQLDA_LENGTH(kColumns), 0);
  auto* out = reinterpret_cast<XSQLDA*>(area.data());
  out->version = SQLDA_VERSION1;
  out->sqln = kColumns;
  library_->Api().dsql_prepare(status, &transaction_, &statement, 0, sql.c_str(), 3, out);
  Check(status);
  // sqld is the number of columns the statement has, sqln the number there is room for; without
  // this test the loops below would run past area.
  if (out->sqld > out->sqln) throw data::Error("too many columns for the bare client");
  std::size_t total = 0;
  // Each value is rounded up to a multiple of 8 so that the next one starts aligned: 12 bytes take
  // (12 + 7) & ~7 = 16. The offsets below must use the same rounding as this sum.
  for (int i = 0; i < out->sqld; ++i) total += (ValueLength(out->sqlvar[i]) + 7) & ~std::size_t{7};
  std::vector<char> buffer(total + 8);
  std::vector<short> nulls(static_cast<std::size_t>(out->sqld));
  std::size_t offset = 0;
  for (int i = 0; i < out->sqld; ++i) {
    out->sqlvar[i].sqldata = buffer.data() + offset;
    out->sqlvar[i].sqlind = &nulls[static_cast<std::size_t>(i)];
    offset += (ValueLength(out->sqlvar[i]) + 7) & ~std::size_t{7};
  }
  library_->Api().dsql_execute(status, &transaction_, &statement, SQLDA_VERSION1, nullptr);
  Check(status);
  std::size_t rows = 0;
  // The same buffer receives each row, so onRow must copy whatever it wants to keep. The loop
  // stops at the end of the rows and on an error alike; the Check after it tells them apart.
  while (library_->Api().dsql_fetch(status, &statement, SQLDA_VERSION1, out) == 0) {
    ++rows;
    onRow(*out);
  }
  Check(status);
  return rows;
}

std::size_t BareClient::FetchAll(const std::string& sql) {
  return Fetch(sql, [](const XSQLDA&) {});
}

// No row at all, or a single null, gives 0.
std::int64_t BareClient::FetchInteger(const std::string& sql) {
  std::int64_t value = 0;
  Fetch(sql, [&](const XSQLDA& row) {
    const XSQLVAR& var = row.sqlvar[0];
    // The null indicator has a meaning only when the low bit marks the column as nullable.
    if (var.sqltype & 1 && *var.sqlind < 0) return;
    switch (var.sqltype & ~1) {
      case SQL_SHORT: {
        std::int16_t v;
        std::memcpy(&v, var.sqldata, 2);
        value = v;
        break;
      }
      case SQL_LONG: {
        std::int32_t v;
        std::memcpy(&v, var.sqldata, 4);
        value = v;
        break;
      }
      case SQL_INT64:
        std::memcpy(&value, var.sqldata, 8);
        break;
      default:
        throw data::Error("not a whole number: " + sql);
    }
  });
  return value;
}

void BareClient::ExecuteImmediate(const std::string& sql) {
  ISC_STATUS_ARRAY status{};
  library_->Api().dsql_execute_immediate(status, &database_, &transaction_, 0, sql.c_str(), 3,
                                         nullptr);
  Check(status);
}

std::string ReadCommittedTpb() {
  return {static_cast<char>(isc_tpb_version3), static_cast<char>(isc_tpb_read_committed),
          static_cast<char>(isc_tpb_rec_version), static_cast<char>(isc_tpb_nowait)};
}

}  // namespace mirolet::bench
