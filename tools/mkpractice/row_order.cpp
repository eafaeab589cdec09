/*
 * Provides the two ways rows can reach PracticeOutput: passed straight through, or held, sorted by
 * day and given new invoice numbers. In the second, Add packs rows into a RowArena and keeps a
 * small record of each for sorting. Finish then sorts the records, builds the table from old to
 * new invoice numbers and only then unpacks, renumbers and writes the rows one at a time.
 */
#include "mkpractice/row_order.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "mkpractice/row_arena.h"

namespace mirolet::practice {

namespace {

class GroupedOrder : public RowOrder {
 public:
  // The output is held by reference in both classes and has to outlive them.
  explicit GroupedOrder(PracticeOutput& output) : output_(output) {}
  void Add(PracticeTable table, data::Date, std::vector<data::Value> row) override {
    output_.Write(table, std::move(row));
  }
  void Finish() override {}

 private:
  PracticeOutput& output_;
};

class DateOrder : public RowOrder {
 public:
  DateOrder(PracticeOutput& output, int firstInvoiceNumber,
            std::function<void(const std::string&)> progress)
      : output_(output), firstInvoice_(firstInvoiceNumber), progress_(std::move(progress)) {}

  void Add(PracticeTable table, data::Date entered, std::vector<data::Value> row) override {
    Held held{entered.days, -1, table, arena_.Add(row)};
    // Column 2 is the one InvoiceNumberColumn gives for invoices. std::get throws if it does not
    // hold an integer.
    if (table == PracticeTable::Invoices)
      held.invoice = static_cast<std::int32_t>(std::get<std::int64_t>(row.at(2)));
    held_.push_back(held);
  }

  void Finish() override {
    // Stable: rows of one day keep the order in which the generator made them.
    std::stable_sort(held_.begin(), held_.end(),
                     [](const Held& a, const Held& b) { return a.day < b.day; });
    // Needs the sorted order, and has to be complete before the first write, since a treatment or
    // payment may go out ahead of the invoice it names.
    NumberInvoicesInOrder();
    const std::size_t total = held_.size();
    for (std::size_t i = 0; i < total; ++i) {
      const Held& held = held_[i];
      std::vector<data::Value> row = arena_.Row(held.row);
      Renumber(held.table, row);
      output_.Write(held.table, std::move(row));
      if (progress_ && (i + 1) % 500000 == 0)
        progress_(std::to_string(i + 1) + " of " + std::to_string(total) + " rows written");
    }
    // With the records gone, a second Finish writes nothing.
    held_.clear();
  }

 private:
  struct Held {
    std::int32_t day;
    std::int32_t invoice;  // an invoice row's own number, as the generator gave it
    PracticeTable table;
    std::uint64_t row;
  };

  void NumberInvoicesInOrder() {
    std::int32_t next = firstInvoice_;
    for (const Held& held : held_) {
      if (held.table != PracticeTable::Invoices) continue;
      const std::size_t index = static_cast<std::size_t>(held.invoice - firstInvoice_);
      if (renumbered_.size() <= index) renumbered_.resize(index + 1, 0);
      // If the first number is 1000 and invoice 1001 is dated before 1000, the sorted pass meets
      // 1001 first: renumbered_[1] = 1000, then renumbered_[0] = 1001. A payment naming 1000 then
      // becomes 1001, as does the invoice itself. Slots still 0 belong to numbers without an
      // invoice row.
      renumbered_[index] = next++;
    }
  }

  // Numbers that no invoice of the generator's has (none, 0) stay as they are.
  void Renumber(PracticeTable table, std::vector<data::Value>& row) const {
    const int column = InvoiceNumberColumn(table);
    if (column < 0) return;
    // get_if gives null when the value is not an integer, so a row with a null invoice number is
    // left alone.
    auto* number = std::get_if<std::int64_t>(&row.at(static_cast<std::size_t>(column)));
    if (number == nullptr || *number < firstInvoice_) return;
    const auto index = static_cast<std::size_t>(*number - firstInvoice_);
    if (index < renumbered_.size() && renumbered_[index] != 0) *number = renumbered_[index];
  }

  PracticeOutput& output_;
  const std::int32_t firstInvoice_;
  std::function<void(const std::string&)> progress_;
  RowArena arena_;
  std::vector<Held> held_;
  std::vector<std::int32_t> renumbered_;
};

}  // namespace

std::unique_ptr<RowOrder> MakeRowOrder(Layout layout, PracticeOutput& output,
                                       int firstInvoiceNumber,
                                       std::function<void(const std::string&)> progress) {
  // The grouped order has no use for the first number or the progress function; any other layout
  // gets DateOrder.
  if (layout == Layout::Grouped) return std::make_unique<GroupedOrder>(output);
  return std::make_unique<DateOrder>(output, firstInvoiceNumber, std::move(progress));
}

}  // namespace mirolet::practice
