/*
 * Adds up values in the narrowest kind that holds them exactly and moves to a wider one when it
 * must. The kind goes from empty to whole or exact, from whole to exact, and to double on a double
 * or an overflow; once it is double it stays so until the accumulator is gone.
 */
#include "figures/summary.h"

namespace mirolet::figures {

void SumAccumulator::AddDouble(double value) {
  // A mix of kinds, or an exact sum that would overflow, goes on in double precision.
  if (kind_ == Kind::Whole)
    real_ = static_cast<double>(whole_);
  else if (kind_ == Kind::Exact)
    real_ = data::Decimal{whole_}.ToDouble();
  else if (kind_ == Kind::Empty)
    real_ = 0;
  kind_ = Kind::Real;
  real_ += value;
}

void SumAccumulator::Add(const data::Value& value) {
  // The checked sums go into a local, so whole_ still holds the old total when one overflows and
  // AddDouble can carry on from it. Added to an exact total, a whole 3 counts as 30000
  // ten-thousandths.
  if (const auto* n = std::get_if<std::int64_t>(&value)) {
    std::int64_t sum = 0;
    if ((kind_ == Kind::Empty || kind_ == Kind::Whole) &&
        !__builtin_add_overflow(kind_ == Kind::Empty ? 0 : whole_, *n, &sum)) {
      kind_ = Kind::Whole;
      whole_ = sum;
    } else if (std::int64_t units = 0; kind_ == Kind::Exact &&
                                       !__builtin_mul_overflow(*n, data::Decimal::kScale, &units) &&
                                       !__builtin_add_overflow(whole_, units, &sum)) {
      whole_ = sum;
    } else {
      AddDouble(static_cast<double>(*n));
    }
  } else if (const auto* d = std::get_if<data::Decimal>(&value)) {
    std::int64_t sum = 0;
    std::int64_t base = kind_ == Kind::Exact ? whole_ : 0;
    bool fits = kind_ == Kind::Empty || kind_ == Kind::Exact;
    // A whole total is first scaled to ten-thousandths: 2 plus the decimal 0.5 is 20000 + 5000
    // units, an exact 2.5.
    if (kind_ == Kind::Whole) fits = !__builtin_mul_overflow(whole_, data::Decimal::kScale, &base);
    if (fits && !__builtin_add_overflow(base, d->units, &sum)) {
      kind_ = Kind::Exact;
      whole_ = sum;
    } else {
      AddDouble(d->ToDouble());
    }
  } else if (const auto* r = std::get_if<double>(&value)) {
    AddDouble(*r);
  }
}

SummaryValue SumAccumulator::Result() const {
  switch (kind_) {
    case Kind::Empty:
      return std::monostate{};
    case Kind::Whole:
      return whole_;
    case Kind::Exact:
      return data::Decimal{whole_};
    case Kind::Real:
      return real_;
  }
  return std::monostate{};
}

}  // namespace mirolet::figures
