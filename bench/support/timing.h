#pragma once
// Wall-clock timing with repetition: every figure is the median of several runs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace mirolet::bench {

// Seconds that fn takes.
template <class Fn>
double Seconds(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The times of several contenders, one of each per round.
class Rounds {
 public:
  explicit Rounds(std::vector<std::vector<double>> times) : times_(std::move(times)) {}
  // Contender i's median time.
  double Median(std::size_t i) const { return bench::Median(times_.at(i)); }
  // The ratio of i's median time to j's: the figure the table gives, so that it reads as the
  // quotient of the two times beside it.
  double Ratio(std::size_t i, std::size_t j) const { return Median(i) / Median(j); }

 private:
  std::vector<std::vector<double>> times_;
};

// Runs each contender once per round, for the given number of rounds. The order changes from
// round to round (each starts with the next contender, every other round runs backwards), so
// that no contender always runs first or always runs right after the same other one: what
// one leaves in the server's caches must not always help, or always hinder, the same next one.
// A contender times itself and returns its seconds, so that it can leave out its own setting
// up.
template <class... Fn>
Rounds RunRounds(int rounds, Fn&&... contenders) {
  const std::vector<std::function<double()>> each = {std::function<double()>(contenders)...};
  const std::size_t n = each.size();
  std::vector<std::vector<double>> times(n);
  for (int r = 0; r < rounds; ++r)
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t step = r % 2 == 0 ? k : n - 1 - k;
      const std::size_t i = (static_cast<std::size_t>(r / 2) + step) % n;
      times[i].push_back(each[i]());
    }
  return Rounds(std::move(times));
}

}  // namespace mirolet::bench
