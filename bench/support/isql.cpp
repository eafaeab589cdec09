/*
 * Times nothing itself: it runs isql-fb as a child process on a script file. The constructor
 * writes the script, each Run reads it again, and the destructor deletes it, so one object serves
 * repeated runs.
 */
#include "isql.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace mirolet::bench {

Isql::Isql(std::string target, std::string user, std::string password, const std::string& sql)
    : target_(std::move(target)), user_(std::move(user)), password_(std::move(password)) {
  char path[] = "/tmp/mirolet-bench-XXXXXX.sql";
  // The 4 is the length of ".sql", which stays behind the replaced X's. The call writes the final
  // name into path, so script_ is set only afterwards.
  const int fd = mkstemps(path, 4);
  if (fd < 0) throw std::runtime_error("cannot create a script for isql-fb");
  script_ = path;
  const std::string text = sql + ";\n";
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  if (!written) throw std::runtime_error("cannot write the script for isql-fb");
}

Isql::~Isql() {
  std::remove(script_.c_str());
}

void Isql::Run() const {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Must follow the opening of /dev/null: the other way round, errors would go to the parent's
  // standard output.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> args = {"isql-fb",   "-q",      "-b", "-user", user_,
                                   "-password", password_, "-i", script_, target_};
  std::vector<char*> argv;
  // These pointers lead into args, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, "isql-fb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start isql-fb");
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal counts as failed too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("isql-fb failed on " + script_);
}

}  // namespace mirolet::bench
