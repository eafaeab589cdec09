#pragma once
// Puts a made-up practice's rows into the order its layout asks for before they are written.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/value.h"
#include "mkpractice/layout.h"
#include "mkpractice/practice_output.h"

namespace mirolet::practice {

class RowOrder {
 public:
  virtual ~RowOrder() = default;
  // `entered`: the day the practice would have saved the row. Invoice numbers are the
  // generator's own, counted up from the first one as the generator makes invoices.
  virtual void Add(PracticeTable table, data::Date entered, std::vector<data::Value> row) = 0;
  // Writes whatever is still held.
  virtual void Finish() = 0;
};

// Grouped: each row goes out as it comes, invoice numbers as they are. Realistic: every row is
// held until Finish, then all go out in the order of the day they were entered (rows of one
// day in the order they came), and invoices are numbered anew in that order, the numbers in
// other rows following them. `progress` hears now and then how far the writing has got.
std::unique_ptr<RowOrder> MakeRowOrder(Layout layout, PracticeOutput& output,
                                       int firstInvoiceNumber,
                                       std::function<void(const std::string&)> progress);

}  // namespace mirolet::practice
