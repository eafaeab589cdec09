#pragma once
// The programs and scripts the tests run are named relative to the test programs' folder
// (build/tests): an absolute path compiled into a test would make each clone's objects differ,
// and the compiler cache would miss them all.
#include <filesystem>
#include <string>

namespace mirolet::test {

inline std::string BesideTheTests(const char* relative) {
  const std::filesystem::path tests = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return (tests / relative).lexically_normal().string();
}

}  // namespace mirolet::test
