#include "data/detail/statement.h"

#include <cstring>

#include "data/client_library.h"
#include "data/database.h"
#include "data/detail/client_call.h"
#include "data/error.h"
#include "data/info_reply.h"
#include "data/transaction.h"

namespace mirolet::data {

namespace {

std::unique_ptr<char[]> MakeArea(XSQLDA*& da, int count) {
  const int n = count < 1 ? 1 : count;
  auto area = std::make_unique<char[]>(XSQLDA_LENGTH(n));
  std::memset(area.get(), 0, XSQLDA_LENGTH(n));
  da = reinterpret_cast<XSQLDA*>(area.get());
  da->version = SQLDA_VERSION1;
  da->sqln = static_cast<ISC_SHORT>(n);
  return area;
}

// Bytes one value of the described type takes in the buffer (varying text: length + data).
std::size_t BufferLength(const XSQLVAR& var) {
  switch (var.sqltype & ~1) {
    case SQL_VARYING:
      return static_cast<std::size_t>(var.sqllen) + 2;
    default:
      return static_cast<std::size_t>(var.sqllen);
  }
}

constexpr int kColumnsAtPrepare = 32;
constexpr int kParametersAtPrepare = 8;

std::size_t Aligned(std::size_t offset) {
  return (offset + 7) & ~std::size_t{7};
}

}  // namespace

Statement::Statement(Database& database, Transaction& transaction, const std::string& sql)
    : library_(database.Library()), database_(database) {
  if (!database.Connected()) throw Error("Cannot perform operation -- DB is not open");
  if (!transaction.InTransaction()) throw Error("Transaction is not active");
  // Allocate, prepare and describe in one job: one hand-over for the round trips of a prepare.
  database.Run([&] {
    ClientCall(library_, [&](ISC_STATUS* status) {
      return library_.Api().dsql_allocate_statement(status, database.Handle(), &handle_);
    });
    try {
      // Room for the columns of most statements: the prepare then describes them, with no
      // second describe into a larger area.
      outputArea_ = MakeArea(output_, kColumnsAtPrepare);
      ClientCall(library_, [&](ISC_STATUS* status) {
        return library_.Api().dsql_prepare(status, transaction.Handle(), &handle_, 0, sql.c_str(),
                                           static_cast<unsigned short>(database.SQLDialect()),
                                           output_);
      });
      Describe();
    } catch (...) {
      Free();
      throw;
    }
  });
}

Statement::~Statement() {
  if (handle_ == 0) return;
  // A statement of a lost connection cannot be freed on the server; its handle is released
  // by the client library all the same.
  try {
    database_.Run([this] { Free(); }, CallOptions::Blocking());
  } catch (const Error&) {
    // Only a deadline fails it, and then the connection is gone with the statement.
  }
}

void Statement::Free() {
  ClientCallIgnoringFailure(
      [&](ISC_STATUS* status) { library_.Api().dsql_free_statement(status, &handle_, DSQL_drop); });
  handle_ = 0;
}

void Statement::Describe() {
  if (output_->sqld > output_->sqln) {
    const int count = output_->sqld;
    outputArea_ = MakeArea(output_, count);
    ClientCall(library_, [&](ISC_STATUS* status) {
      return library_.Api().dsql_describe(status, &handle_, SQLDA_VERSION1, output_);
    });
  }
  inputArea_ = MakeArea(input_, kParametersAtPrepare);
  ClientCall(library_, [&](ISC_STATUS* status) {
    return library_.Api().dsql_describe_bind(status, &handle_, SQLDA_VERSION1, input_);
  });
  if (input_->sqld > input_->sqln) {
    const int count = input_->sqld;
    inputArea_ = MakeArea(input_, count);
    ClientCall(library_, [&](ISC_STATUS* status) {
      return library_.Api().dsql_describe_bind(status, &handle_, SQLDA_VERSION1, input_);
    });
  }

  // One buffer for every output column, each value 8-aligned.
  std::size_t total = 0;
  for (int i = 0; i < output_->sqld; ++i) total = Aligned(total) + BufferLength(output_->sqlvar[i]);
  outputData_.assign(total + 8, 0);
  outputNulls_.assign(static_cast<std::size_t>(output_->sqld), 0);
  std::size_t offset = 0;
  for (int i = 0; i < output_->sqld; ++i) {
    XSQLVAR& var = output_->sqlvar[i];
    offset = Aligned(offset);
    var.sqldata = outputData_.data() + offset;
    var.sqlind = &outputNulls_[static_cast<std::size_t>(i)];
    offset += BufferLength(var);
  }

  const char request[] = {isc_info_sql_stmt_type, isc_info_end};
  char buffer[16] = {};
  ClientCall(library_, [&](ISC_STATUS* status) {
    return library_.Api().dsql_sql_info(status, &handle_, sizeof request, request, sizeof buffer,
                                        buffer);
  });
  statementType_ = static_cast<int>(
      InfoNumber(std::string_view(buffer, sizeof buffer), isc_info_sql_stmt_type).value_or(0));
}

std::size_t Statement::InputCount() const {
  return static_cast<std::size_t>(input_->sqld);
}
std::size_t Statement::OutputCount() const {
  return static_cast<std::size_t>(output_->sqld);
}

std::string Statement::OutputName(std::size_t i) const {
  const XSQLVAR& var = output_->sqlvar[i];
  return std::string(var.aliasname, static_cast<std::size_t>(var.aliasname_length));
}

void Statement::Bind(const std::vector<Value>& inputs) {
  if (inputs.size() != InputCount())
    throw Error("Statement expects " + std::to_string(InputCount()) + " parameters, got " +
                std::to_string(inputs.size()));
  // Each value is sent in its own type; the server converts it to the column's type and
  // says so when it does not fit.
  std::size_t total = 0;
  for (const Value& v : inputs) {
    std::size_t length = 8;
    if (const auto* text = std::get_if<std::string>(&v)) length = text->size();
    total = Aligned(total) + length;
  }
  inputData_.assign(total + 8, 0);
  inputNulls_.assign(inputs.size(), 0);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    XSQLVAR& var = input_->sqlvar[i];
    offset = Aligned(offset);
    char* data = inputData_.data() + offset;
    var.sqldata = data;
    var.sqlind = &inputNulls_[i];
    var.sqlscale = 0;
    var.sqlsubtype = 0;
    const Value& v = inputs[i];
    std::size_t length = 8;
    if (IsNull(v)) {
      // The type of a null does not matter to the server; a small one keeps the buffer safe.
      var.sqltype = SQL_LONG + 1;
      var.sqllen = 4;
      inputNulls_[i] = -1;
    } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
      var.sqltype = SQL_INT64 + 1;
      var.sqllen = 8;
      std::memcpy(data, n, 8);
    } else if (const auto* d = std::get_if<double>(&v)) {
      var.sqltype = SQL_DOUBLE + 1;
      var.sqllen = 8;
      std::memcpy(data, d, 8);
    } else if (const auto* dec = std::get_if<Decimal>(&v)) {
      var.sqltype = SQL_INT64 + 1;
      var.sqllen = 8;
      var.sqlscale = -4;
      std::memcpy(data, &dec->units, 8);
    } else if (const auto* date = std::get_if<Date>(&v)) {
      var.sqltype = SQL_TYPE_DATE + 1;
      var.sqllen = 4;
      ISC_DATE days = date->days;
      std::memcpy(data, &days, 4);
    } else if (const auto* b = std::get_if<bool>(&v)) {
      var.sqltype = SQL_BOOLEAN + 1;
      var.sqllen = 1;
      *data = *b ? 1 : 0;
    } else if (const auto* text = std::get_if<std::string>(&v)) {
      // Refused here as the server would refuse it, with its text and codes.
      if (text->size() > 32765)
        throw Error(
            "arithmetic exception, numeric overflow, or string truncation\n"
            "string right truncation",
            {isc_arith_except, isc_string_truncation}, -802);
      var.sqltype = SQL_TEXT + 1;
      var.sqllen = static_cast<ISC_SHORT>(text->size());
      std::memcpy(data, text->data(), text->size());
      length = text->size();
    }
    offset += length;
  }
}

void Statement::Execute(Transaction& transaction, const std::vector<Value>& inputs) {
  Bind(inputs);
  database_.Run([&] {
    if (cursorOpen_) {
      ClientCall(library_, [&](ISC_STATUS* status) {
        return library_.Api().dsql_free_statement(status, &handle_, DSQL_close);
      });
      cursorOpen_ = false;
    }
    if (IsSelect()) {
      ClientCall(library_, [&](ISC_STATUS* status) {
        return library_.Api().dsql_execute(status, transaction.Handle(), &handle_, SQLDA_VERSION1,
                                           input_);
      });
      cursorOpen_ = true;
    } else {
      // Singleton results (EXECUTE PROCEDURE, RETURNING) come back through the output area.
      ClientCall(library_, [&](ISC_STATUS* status) {
        return library_.Api().dsql_execute2(status, transaction.Handle(), &handle_, SQLDA_VERSION1,
                                            input_, output_->sqld > 0 ? output_ : nullptr);
      });
    }
  });
}

bool Statement::Fetch() {
  if (!cursorOpen_) return false;
  bool row = false;
  database_.Run([this, &row] {
    const ISC_STATUS result = ClientCall(library_, [&](ISC_STATUS* status) {
      return library_.Api().dsql_fetch(status, &handle_, SQLDA_VERSION1, output_);
    });
    if (result == 100) {
      cursorOpen_ = false;
      ClientCallIgnoringFailure([&](ISC_STATUS* status) {
        library_.Api().dsql_free_statement(status, &handle_, DSQL_close);
      });
      return;
    }
    row = true;
  });
  return row;
}

std::int64_t Statement::RowsChanged() {
  // The answer: the records item with its length, then one counter for each kind of change
  // (item, two-byte length, value), ended by isc_info_end.
  const char request[] = {isc_info_sql_records, isc_info_end};
  char buffer[64] = {};
  database_.Run([&] {
    ClientCall(library_, [&](ISC_STATUS* status) {
      return library_.Api().dsql_sql_info(status, &handle_, sizeof request, request, sizeof buffer,
                                          buffer);
    });
  });
  char wanted = 0;
  switch (statementType_) {
    case isc_info_sql_stmt_insert:
      wanted = isc_info_req_insert_count;
      break;
    case isc_info_sql_stmt_update:
      wanted = isc_info_req_update_count;
      break;
    case isc_info_sql_stmt_delete:
      wanted = isc_info_req_delete_count;
      break;
    default:
      return -1;
  }
  return RecordCount(std::string_view(buffer, sizeof buffer), wanted).value_or(-1);
}

}  // namespace mirolet::data
