/*
 * Gathers rows in one flat list of values and sends them in blocks whose size is fixed at
 * construction. Add fills the list and runs the block statement each time it is full; Flush sends
 * the remainder row by row through a second statement. Both statements are prepared when first
 * needed and then reused. Flush must be called after the last Add, since nothing else sends a
 * partly filled block.
 */
#include "mkpractice/batch_insert.h"

#include <algorithm>
#include <stdexcept>

namespace mirolet::practice {

namespace {

// A block sends this many values at most; the server keeps statement text under 64 KB.
constexpr std::size_t kValuesPerBlock = 1000;
constexpr std::size_t kBlockTextLimit = 60000;
// Each insert of a block is a context of its own; the server allows 256 a statement.
constexpr std::size_t kRowsPerBlockLimit = 250;

std::string ParamName(std::size_t index) {
  return "P" + std::to_string(index);
}

}  // namespace

BatchInsert::BatchInsert(data::Database& database, data::Transaction& transaction,
                         std::string table, std::vector<InsertColumn> columns,
                         std::vector<std::pair<std::string, std::string>> fixed)
    : database_(database),
      transaction_(transaction),
      table_(std::move(table)),
      columns_(std::move(columns)),
      fixed_(std::move(fixed)) {
  if (columns_.empty()) throw std::invalid_argument("a batch insert needs columns");
  // Estimates the text one row adds to a block: its insert, plus its parameter declarations. The
  // 12 a column covers the 7 characters of ", ", " " and " = ?" and leaves some room for longer
  // parameter numbers.
  std::size_t perRow = InsertText(":P", 0).size();
  for (std::size_t i = 0; i < columns_.size(); ++i)
    perRow += ParamName(i).size() + columns_[i].type.size() + 12;
  const std::size_t byValues = kValuesPerBlock / columns_.size();
  const std::size_t byText = kBlockTextLimit / perRow;
  // The tightest limit wins: 8 columns at 400 characters a row allow 125 rows by values and 150 by
  // text, so 125. Over 1000 columns the division gives 0, and the block still takes one row.
  rowsPerBlock_ =
      static_cast<int>(std::max<std::size_t>(1, std::min({byValues, byText, kRowsPerBlockLimit})));
  pending_.reserve(static_cast<std::size_t>(rowsPerBlock_) * columns_.size());
}

// "INSERT INTO T (A, B, F) VALUES (:P0, :P1, 0);" for a block row, or with "?" markers.
std::string BatchInsert::InsertText(const std::string& valuePrefix, int row) const {
  std::string names;
  std::string values;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) {
      names += ", ";
      values += ", ";
    }
    names += columns_[i].name;
    // Numbers run on through the block: with 3 columns, row 2 uses :P6 to :P8, matching the order
    // of the values in pending_.
    values +=
        valuePrefix == "?"
            ? std::string("?")
            : valuePrefix + std::to_string(static_cast<std::size_t>(row) * columns_.size() + i);
  }
  // Fixed expressions go into the statement as SQL text and take no parameter.
  for (const auto& [name, expression] : fixed_) {
    names += ", " + name;
    values += ", " + expression;
  }
  return "INSERT INTO " + table_ + " (" + names + ") VALUES (" + values + ")";
}

void BatchInsert::Add(std::vector<data::Value> row) {
  // Checked before anything is moved, so a refused row changes neither the list nor the count.
  if (row.size() != columns_.size())
    throw std::invalid_argument("a row for " + table_ + " has the wrong number of values");
  for (data::Value& v : row) pending_.push_back(std::move(v));
  ++rows_;
  if (pending_.size() < static_cast<std::size_t>(rowsPerBlock_) * columns_.size()) return;
  if (!block_) {
    std::string text = "EXECUTE BLOCK (";
    const std::size_t count = static_cast<std::size_t>(rowsPerBlock_) * columns_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) text += ", ";
      // The remainder finds the column: with 3 columns, P7 takes the type of column 1.
      text += ParamName(i) + " " + columns_[i % columns_.size()].type + " = ?";
    }
    text += ") AS BEGIN\n";
    for (int r = 0; r < rowsPerBlock_; ++r) text += "  " + InsertText(":P", r) + ";\n";
    text += "END";
    block_ = std::make_unique<data::Statement>(database_, transaction_, text);
  }
  block_->Execute(transaction_, pending_);
  pending_.clear();
}

void BatchInsert::Flush() {
  if (pending_.empty()) return;
  if (!single_)
    single_ = std::make_unique<data::Statement>(database_, transaction_, InsertText("?", 0));
  // One row's buffer, refilled for each insert.
  std::vector<data::Value> one(columns_.size());
  for (std::size_t start = 0; start < pending_.size(); start += columns_.size()) {
    std::move(pending_.begin() + static_cast<std::ptrdiff_t>(start),
              pending_.begin() + static_cast<std::ptrdiff_t>(start + columns_.size()), one.begin());
    single_->Execute(transaction_, one);
  }
  pending_.clear();
}

}  // namespace mirolet::practice
