// Start-up to the first painted main window: each program's main() (in a probe that is the
// program's main() plus a signal at the first paint) against an empty Qt main window. Each run
// is timed from just before the process is started to the probe's signal, on the offscreen
// platform, with settings in a folder of the run's own.
//
// usage: bench_startup [--repeat N]   (the probes are found beside this program)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "options.h"
#include "report.h"
#include "timing.h"

extern char** environ;

namespace mirolet::bench {
namespace {

// A file descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// A folder of the run's own, removed when it goes.
class TempFolder {
 public:
  TempFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("mirolet-bench-startup-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Seconds from starting the probe to its first-paint byte; the probe is then waited for.
double TimeProbe(const std::filesystem::path& probe, const std::vector<std::string>& env) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  Fd readEnd(ends[0]), writeEnd(ends[1]);
  SpawnActions actions;
  posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDOUT_FILENO);
  // What the programs say on the offscreen platform is not part of the figure.
  posix_spawn_file_actions_addopen(actions.Get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(actions.Get(), readEnd.Get());
  posix_spawn_file_actions_addclose(actions.Get(), writeEnd.Get());
  std::string path = probe.string();
  char* argv[] = {path.data(), nullptr};
  std::vector<std::string> strings = env;
  std::vector<char*> envp;
  for (std::string& s : strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  char byte = 0;
  ssize_t got = 0;
  const double seconds = Seconds([&] {
    if (posix_spawn(&pid, path.c_str(), actions.Get(), nullptr, argv, envp.data()) != 0)
      throw std::runtime_error("cannot start " + path);
    writeEnd.Close();
    got = read(readEnd.Get(), &byte, 1);
  });
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(path + " did not show its window");
  return seconds;
}

int Run(const Options& options) {
  const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const TempFolder folder;
  const std::string config = folder.Path().string();
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
        entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
      env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  env.push_back("XDG_CONFIG_HOME=" + config);
  env.push_back("XDG_RUNTIME_DIR=" + config);

  auto probe = [&](const char* name) { return [&, name] { return TimeProbe(here / name, env); }; };
  // One unmeasured run of each first: the libraries come into the page cache.
  for (const char* name :
       {"bench_startup_empty", "bench_startup_insurance", "bench_startup_diarystats"})
    TimeProbe(here / name, env);
  const Rounds rounds =
      RunRounds(options.repeat, probe("bench_startup_empty"), probe("bench_startup_insurance"),
                probe("bench_startup_diarystats"));
  const std::string against = FormatSeconds(rounds.Median(0)) + " (empty QMainWindow)";
  PrintRow({"Start-up to the first painted main window, MiroletInsurance",
            FormatSeconds(rounds.Median(1)), against, rounds.Ratio(1, 0), std::nullopt});
  PrintRow({"Start-up to the first painted main window, MiroletDiaryStats",
            FormatSeconds(rounds.Median(2)), against, rounds.Ratio(2, 0), std::nullopt});
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  try {
    return mirolet::bench::Run(mirolet::bench::ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "bench_startup: " << e.what() << std::endl;
    return 1;
  }
}
