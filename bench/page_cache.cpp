// The server's page cache at practice scale: each summary's statement fetched by the bare loop
// with the cache the server gives a database by default and with a cache sized to the practice.
// The cache is the database's own buffers setting (gfix -buffers, as SYSDBA), which the server
// takes when it opens the file afresh: so this runs on a copy of the practice that nothing else
// attaches to (bench/run makes one), and leaves the copy at the default setting.
//
// usage: bench_page_cache --db /var/lib/mirolet/bench/realistic-100k-cache.fdb [--buffers 60000]
//          [--sysdba-password-file /etc/firebird/3.0/SYSDBA.password] [--layout realistic]
//          [--repeat N]

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bare_client.h"
#include "diarystats/activity_summary.h"
#include "insurance/payments_summary.h"
#include "options.h"
#include "report.h"
#include "timing.h"

extern char** environ;

namespace mirolet::bench {
namespace {

std::string Rest(const Options& options, const std::string& name, const std::string& otherwise) {
  for (std::size_t i = 0; i + 1 < options.rest.size(); ++i)
    if (options.rest[i] == name) return options.rest[i + 1];
  return otherwise;
}

// 60000 -> "60,000".
std::string Grouped(std::int64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string SysdbaPassword(const std::string& file) {
  std::ifstream in(file);
  const std::string key = "ISC_PASSWORD=";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) {
      // A shell assignment: the value may be quoted.
      std::string value = line.substr(key.size());
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
  throw std::runtime_error("no ISC_PASSWORD in " + file);
}

// Runs a program (found on PATH) and waits for it; throws when it does not end well.
void RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(args[0] + " " + args[1] + " failed");
}

class PageCache {
 public:
  explicit PageCache(const Options& options)
      : options_(options),
        password_(SysdbaPassword(
            Rest(options, "--sysdba-password-file", "/etc/firebird/3.0/SYSDBA.password"))) {}

  // Sets the database's buffers (0: the server's default) and attaches once the server has
  // opened the file afresh with them: until every attachment has gone, the server keeps the
  // cache it opened the file with. `opened(pages)` says whether the cache in use is the one set.
  std::unique_ptr<BareClient> OpenWith(int setting,
                                       const std::function<bool(std::int64_t)>& opened) {
    RunTool({"gfix", "-buffers", std::to_string(setting), "-user", "SYSDBA", "-password", password_,
             options_.Target()});
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      auto client =
          std::make_unique<BareClient>(options_.Target(), options_.user, options_.password);
      const std::int64_t pages = Ask(*client, "select mon$page_buffers from mon$database");
      if (opened(pages)) {
        pages_ = pages;
        return client;
      }
      client.reset();
      if (std::chrono::steady_clock::now() > giveUp)
        throw std::runtime_error("the server still has the database open with a cache of " +
                                 Grouped(pages) + " pages: is another program attached to " +
                                 options_.Target() + "?");
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  }

  // The cache in use at the last OpenWith.
  std::int64_t Pages() const { return pages_; }

  static std::int64_t Ask(BareClient& client, const std::string& sql) {
    client.Start();
    const std::int64_t value = client.FetchInteger(sql);
    client.Commit();
    return value;
  }

 private:
  const Options& options_;
  std::string password_;
  std::int64_t pages_ = 0;
};

double Statement(BareClient& client, const char* sql, const std::string& tpb) {
  const double seconds = Seconds([&] {
    client.Start(tpb);
    client.FetchAll(sql);
  });
  client.Commit();
  return seconds;
}

struct Times {
  double diary = 0;
  double payments = 0;
};

// Each statement run twice on the file just opened, the second run timed: the figure of a
// server that has been running a while, whose cache holds what the statement read before.
Times Measure(BareClient& client) {
  Times times;
  Statement(client, diarystats::kActivitySummarySql, ReadCommittedTpb());
  times.diary = Statement(client, diarystats::kActivitySummarySql, ReadCommittedTpb());
  Statement(client, insurance::kPaymentsSummarySql, "");
  times.payments = Statement(client, insurance::kPaymentsSummarySql, "");
  return times;
}

int Run(const Options& options) {
  const int buffers = std::stoi(Rest(options, "--buffers", "60000"));
  PageCache cache(options);
  std::vector<double> diary[2], payments[2];  // [0]: default cache, [1]: the larger one
  std::int64_t defaultPages = 0, databasePages = 0, pageSize = 0, patients = 0;
  for (int r = 0; r < std::max(options.repeat, 1); ++r)
    for (int k = 0; k < 2; ++k) {
      // Each round starts with the other setting, so that neither always follows the other.
      const int which = (r + k) % 2;
      std::unique_ptr<BareClient> client =
          which == 0
              ? cache.OpenWith(0, [&](std::int64_t pages) { return pages != buffers; })
              : cache.OpenWith(buffers, [&](std::int64_t pages) { return pages == buffers; });
      if (which == 0) defaultPages = cache.Pages();
      if (patients == 0) {
        databasePages = PageCache::Ask(*client, "select mon$pages from mon$database");
        pageSize = PageCache::Ask(*client, "select mon$page_size from mon$database");
        patients = PageCache::Ask(*client, "select count(*) from patper");
      }
      const Times times = Measure(*client);
      diary[which].push_back(times.diary);
      payments[which].push_back(times.payments);
    }
  // Left as found: the server's default.
  cache.OpenWith(0, [&](std::int64_t pages) { return pages != buffers; });

  const std::string at =
      " (" + (patients % 1000 == 0 ? std::to_string(patients / 1000) + "k" : Grouped(patients)) +
      " patients" + (options.layout.empty() ? "" : ", " + options.layout + " layout") +
      "; database of " + Grouped(databasePages) + " pages of " + std::to_string(pageSize / 1024) +
      " kB)";
  const std::string versus = ", cache of " + Grouped(buffers) + " pages vs default cache (" +
                             Grouped(defaultPages) + " pages)";
  const auto row = [&](const std::string& name, const std::vector<double>* times) {
    const double sized = Median(times[1]), standard = Median(times[0]);
    PrintRow({name + versus + at, FormatSeconds(sized), FormatSeconds(standard), sized / standard,
              std::nullopt});
  };
  row("Diary summary statement", diary);
  row("Payments summary statement", payments);
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  try {
    return mirolet::bench::Run(mirolet::bench::ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "bench_page_cache: " << e.what() << std::endl;
    return 1;
  }
}
