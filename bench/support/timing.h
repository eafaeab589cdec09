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
  // The median over the rounds of i's time over j's in the same round: a slow spell that
  // spans a round weighs on both.
  double MedianRatio(std::size_t i, std::size_t j) const {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < times_.at(i).size(); ++r)
      ratios.push_back(times_[i][r] / times_.at(j)[r]);
    return bench::Median(std::move(ratios));
  }
  const std::vector<double>& Times(std::size_t i) const { return times_.at(i); }

 private:
  std::vector<std::vector<double>> times_;
};

// Runs each contender once per round, for the given number of rounds; each round starts with
// the next contender, so that none always runs first (after the others have warmed or cooled
// the server's caches). A contender times itself and returns its seconds, so that it can
// leave out its own setting up.
template <class... Fn>
Rounds RunRounds(int rounds, Fn&&... contenders) {
  const std::vector<std::function<double()>> each = {std::function<double()>(contenders)...};
  std::vector<std::vector<double>> times(each.size());
  for (int r = 0; r < rounds; ++r)
    for (std::size_t k = 0; k < each.size(); ++k) {
      const std::size_t i = (static_cast<std::size_t>(r) + k) % each.size();
      times[i].push_back(each[i]());
    }
  return Rounds(std::move(times));
}

}  // namespace mirolet::bench
