#pragma once
// The input script of the runners (docs/script-format.md): JSON Lines, one
// command an object, checked as a whole when read, then run in order at the
// start of each frame.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zirna {

class ClassRegistry;

struct ScriptCommand {
  int line = 0;
  std::string verb;
  double at = -1.0;  // unscaled seconds since start; <0: as soon as reached
  nlohmann::ordered_json args;
};

class Script {
 public:
  // A script is a file of at most this many bytes (a folder, a device or
  // anything larger is refused).
  static constexpr size_t kMaxBytes = 16u << 20;
  // false and `err` ("file:line: what") on the first problem.
  bool load(const std::string& path, std::string& err);
  bool parse(const std::string& text, const std::string& name, std::string& err);
  // Once the classes are known: every `set` of a field the registry knows
  // has a value the field takes (a number's type and range); false and
  // `err` ("file:line: what") on the first that does not.
  bool checkValues(const ClassRegistry& registry, std::string& err) const;
  const std::vector<ScriptCommand>& commands() const { return commands_; }

 private:
  std::string name_;
  std::vector<ScriptCommand> commands_;
};

}  // namespace zirna
