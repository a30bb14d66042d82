#pragma once
// Scratch folders (or files) of one test process. Tests of other checkouts
// run side by side on the same machine under the same names, so each name
// carries the process id; and every test here runs in a process of its own,
// so what a process made is removed when it ends, or a day of test runs
// leaves tens of thousands of folders behind. Removal never follows links
// (the asset folders link to the real assets), and only the process that
// made a folder removes it (a forked child that exits leaves it alone).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace zirna::test {

class ProcessTempFolders {
 public:
  static ProcessTempFolders& get() {
    static ProcessTempFolders folders;
    return folders;
  }
  void keep(const std::filesystem::path& p) {
    for (const auto& q : paths_)
      if (q == p) return;
    paths_.push_back(p);
  }
  ~ProcessTempFolders() {
    if (::getpid() != owner_) return;
    std::error_code ec;
    for (const auto& p : paths_) std::filesystem::remove_all(p, ec);
  }

 private:
  ProcessTempFolders() : owner_(::getpid()) {}
  pid_t owner_;
  std::vector<std::filesystem::path> paths_;
};

// <temp>/<name>-<pid>, removed when this process ends.
inline std::filesystem::path processTemp(const std::string& name) {
  auto p = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
  ProcessTempFolders::get().keep(p);
  return p;
}

}  // namespace zirna::test
