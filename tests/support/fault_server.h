#pragma once
// A Firebird server of the test's own, on a port of its own, that the test can stop, kill and
// start again without touching the shared server on 3050. It runs with a configuration folder,
// lock folder and security database of its own (login DEMO / demo), so the two servers share
// nothing but the folder the databases live in.
//
//   mirolet::testing::FaultServer server;                 // started, port accepting
//   mirolet::testing::ServerDatabase db(server, "fault"); // a fresh database on it
//   ... server.Kill(); ... server.Start(); ...

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database.h"

namespace mirolet::testing {

class FaultServer {
 public:
  // Prepares the server's folder and starts it; throws std::runtime_error when it cannot.
  FaultServer();
  // Stops the server (when running) and removes its folder.
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  int Port() const { return port_; }
  // The connection target of a database file on this server: "localhost/<port>:<path>".
  std::string Target(const std::string& path) const;
  bool Running() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Starts the server (again) on the same port and returns once the port accepts.
  void Start();
  // An orderly stop (SIGTERM); returns once the process has ended.
  void Stop();
  // A crash (SIGKILL); returns once the process has ended. Safe from any thread while the
  // server's owner does not start or stop it at the same time.
  void Kill();

 private:
  void PrepareFolder();
  void CreateSecurityDatabase();
  std::vector<std::string> ServerEnvironment() const;
  void EndProcess(int signal);

  std::string root_;  // the server's folder: configuration, security database, lock files
  int port_ = 0;
  pid_t pid_ = -1;
};

// A fresh database on a FaultServer (created by DEMO under TestDatabaseDir()), dropped when the
// test ends if the server is up then; otherwise its file is removed.
class ServerDatabase {
 public:
  ServerDatabase(FaultServer& server, const std::string& prefix);
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Target() const { return target_; }
  // Runs one statement in a transaction of its own on a connection of its own, committed.
  void Execute(const std::string& sql) const;
  // A new connection with the DEMO login, attached.
  std::unique_ptr<data::Database> Connect() const;

 private:
  FaultServer& server_;
  std::string path_;
  std::string target_;
};

}  // namespace mirolet::testing
