#pragma once
// Running the game binary headless from a test, and reading what it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "support/ProcessTemp.h"

namespace zirna::test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct Result {
  int status;
  std::string out;
};

inline std::string fixtures() { return ZIRNA_TEST_DIR "/fixtures"; }

// Runs the game in `dir` on an asset folder (the test fixtures unless said)
// and returns its exit status and what it printed.
inline Result run(const std::string& args, const fs::path& dir, const std::string& assets = fixtures()) {
  fs::create_directories(dir);
  std::string cmd = "cd '" + dir.string() + "' && '" ZIRNA_BINARY "' --headless --assets '" + assets +
                    "' --data-dir data " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline Json readJson(const fs::path& p) { return Json::parse(slurp(p)); }

// A trace or any other JSON Lines file, one value a line.
inline std::vector<Json> lines(const fs::path& p) {
  std::vector<Json> v;
  std::ifstream in(p);
  std::string l;
  while (std::getline(in, l)) v.push_back(Json::parse(l));
  return v;
}

// A folder of this test process's own, removed when it ends.
inline fs::path tmp(const std::string& name) { return processTemp("runner-" + name); }

// The object at `path` in a state dump, or null.
inline const Json* objectAt(const Json& dump, const std::string& path) {
  for (const Json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// The fields of the first component of `type` on a dumped object, or null.
inline const Json* fieldsOf(const Json& obj, const std::string& type) {
  for (const Json& c : obj["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

}  // namespace zirna::test
