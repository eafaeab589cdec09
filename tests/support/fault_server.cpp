#include "support/fault_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/test_database.h"

namespace mirolet::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where Debian keeps the server's messages, character sets and plugins.
constexpr const char* kSystemRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
constexpr const char* kServerProgram = "/usr/sbin/firebird";
constexpr const char* kIsqlProgram = "/usr/bin/isql-fb";
// A hang guard for starting and stopping, not a timing expectation.
constexpr auto kGiveUp = 30s;
// How long an orderly stop may take before the server is killed.
constexpr auto kStopGrace = 3s;

std::runtime_error Failure(const std::string& what) {
  return std::runtime_error("fault server: " + what);
}

// The account the system server runs as; tests run as root and hand the server to it, so
// that the files it makes are the system server's as well. Anyone else runs it as themselves.
struct Account {
  bool switchUser = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

Account ServerAccount() {
  Account account;
  if (::geteuid() != 0) return account;
  if (const passwd* pw = ::getpwnam("firebird")) {
    account.switchUser = true;
    account.uid = pw->pw_uid;
    account.gid = pw->pw_gid;
  }
  return account;
}

void GiveToServer(const fs::path& path, const Account& account) {
  if (account.switchUser && ::lchown(path.c_str(), account.uid, account.gid) != 0)
    throw Failure("cannot hand " + path.string() + " to the server's account");
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw Failure("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  if (port <= 0) throw Failure("no free port");
  return port;
}

bool PortAccepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Starts `argv` as the server's account with `env`, output appended to `logFile`. Everything
// the child does between fork and exec is a plain system call.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logFile, const Account& account) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) throw Failure("cannot open " + logFile);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (account.switchUser &&
        (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0))
      ::_exit(126);
    // A test that dies must not leave its server behind (set after the change of user, which
    // clears it).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::close_range(3, ~0U, 0);
    if (::chdir("/") != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(log);
  if (pid < 0) throw Failure("cannot fork");
  return pid;
}

int WaitExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

FaultServer::FaultServer() {
  PrepareFolder();
  try {
    CreateSecurityDatabase();
    Start();
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    throw;
  }
}

FaultServer::~FaultServer() {
  if (Running()) EndProcess(SIGKILL);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string FaultServer::Target(const std::string& path) const {
  return "localhost/" + std::to_string(port_) + ":" + path;
}

void FaultServer::PrepareFolder() {
  std::string pattern = (fs::temp_directory_path() / "mirolet-fault-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw Failure("no temporary folder");
  root_ = pattern;
  const Account account = ServerAccount();
  try {
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    GiveToServer(root_, account);
    fs::create_directory(root_ + "/lock");
    GiveToServer(root_ + "/lock", account);
    // What the server reads besides its configuration comes from the system's installation.
    for (const char* name : {"firebird.msg", "intl", "plugins", "lib", "UDF", "plugins.conf"}) {
      fs::create_symlink(fs::path(kSystemRoot) / name, fs::path(root_) / name);
      GiveToServer(fs::path(root_) / name, account);
    }
    port_ = FreePort();
    const std::string security = root_ + "/security3.fdb";
    {
      std::ofstream conf(root_ + "/firebird.conf");
      conf << "RemoteBindAddress = localhost\n"
           << "RemoteServicePort = " << port_ << "\n"
           << "SecurityDatabase = " << security << "\n"
           << "UdfAccess = None\n";
    }
    {
      std::ofstream aliases(root_ + "/databases.conf");
      aliases << "security.db = " << security << "\n";
    }
    GiveToServer(root_ + "/firebird.conf", account);
    GiveToServer(root_ + "/databases.conf", account);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    throw;
  }
}

std::vector<std::string> FaultServer::ServerEnvironment() const {
  // As a system service runs: in the system's UTF-8 locale, so that file names beyond ASCII
  // can be told apart.
  return {"FIREBIRD=" + root_, "FIREBIRD_LOCK=" + root_ + "/lock", "LANG=C.UTF-8"};
}

void FaultServer::CreateSecurityDatabase() {
  // The security database is made with the embedded engine before the server runs: the login
  // DEMO / demo, allowed to create databases, as on the shared server.
  const std::string script = root_ + "/security.sql";
  {
    std::ofstream sql(script);
    sql << "create database '" << root_ << "/security3.fdb';\n"
        << "create user DEMO password 'demo';\n"
        << "grant create database to user DEMO;\n"
        << "commit;\n";
  }
  const Account account = ServerAccount();
  GiveToServer(script, account);
  const pid_t pid = Launch({kIsqlProgram, "-q", "-user", "SYSDBA", "-i", script},
                           ServerEnvironment(), root_ + "/setup.log", account);
  if (WaitExit(pid) != 0)
    throw Failure("the security database was not made: " + FileText(root_ + "/setup.log"));
}

void FaultServer::Start() {
  if (Running()) return;
  const pid_t pid =
      Launch({kServerProgram}, ServerEnvironment(), root_ + "/server.log", ServerAccount());
  pid_ = pid;
  const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
  while (!PortAccepts(port_)) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid_ = -1;
      throw Failure("the server ended at start: " + FileText(root_ + "/server.log"));
    }
    if (std::chrono::steady_clock::now() > giveUp) {
      EndProcess(SIGKILL);
      throw Failure("the server did not accept on port " + std::to_string(port_));
    }
    std::this_thread::sleep_for(20ms);
  }
}

void FaultServer::Stop() {
  EndProcess(SIGTERM);
}

void FaultServer::Kill() {
  EndProcess(SIGKILL);
}

void FaultServer::EndProcess(int signal) {
  const pid_t pid = pid_;
  if (pid <= 0) return;
  ::kill(pid, signal);
  // Now and then the server takes a stop request and then waits for ever on a connection
  // that is still open; a stop that has not ended the process by then ends it the hard way.
  const auto hardStop = std::chrono::steady_clock::now() + kStopGrace;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > hardStop) {
      ::kill(pid, SIGKILL);
      WaitExit(pid);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid_ = -1;
}

// ---- ServerDatabase ---------------------------------------------------------------------

ServerDatabase::ServerDatabase(FaultServer& server, const std::string& prefix) : server_(server) {
  path_ = UniqueTestDatabasePath(prefix);
  target_ = server.Target(path_);
  data::Database db;
  const ServerLogin login;
  db.CreateDatabase(target_, login.user, login.password);
  db.Close();
}

ServerDatabase::~ServerDatabase() {
  try {
    if (server_.Running()) {
      Connect()->DropDatabase();
      return;
    }
  } catch (const std::exception&) {
    // Dropped below as a plain file.
  }
  std::error_code ignored;
  fs::remove(path_, ignored);
}

void ServerDatabase::Execute(const std::string& sql) const {
  auto db = Connect();
  data::Transaction transaction(*db);
  data::Query query(*db, transaction, "Setup");
  query.SetSQL(sql);
  query.ExecSQL();
  transaction.Commit();
}

std::unique_ptr<data::Database> ServerDatabase::Connect() const {
  return ConnectWithTestLogin(target_);
}

}  // namespace mirolet::testing
