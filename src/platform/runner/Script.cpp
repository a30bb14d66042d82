#include "platform/runner/Script.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/core/JsonReader.h"

namespace zirna {

namespace {
using Json = nlohmann::ordered_json;

enum class Arg { Str, Num, Bool, Vec3, Any };
struct Rule {
  std::vector<std::pair<const char*, Arg>> required;
  std::vector<std::pair<const char*, Arg>> optional;
};

const std::map<std::string, Rule>& rules() {
  static const std::map<std::string, Rule> r = {
      {"key", {{{"key", Arg::Str}}, {}}},
      {"key_down", {{{"key", Arg::Str}}, {}}},
      {"key_up", {{{"key", Arg::Str}}, {}}},
      {"axis", {{{"axis", Arg::Str}, {"value", Arg::Num}}, {}}},
      {"click", {{{"path", Arg::Str}}, {}}},
      {"pointer_down", {{{"path", Arg::Str}}, {}}},
      {"pointer_up", {{{"path", Arg::Str}}, {}}},
      {"slider", {{{"path", Arg::Str}, {"value", Arg::Num}}, {}}},
      {"toggle", {{{"path", Arg::Str}, {"value", Arg::Bool}}, {}}},
      {"type", {{{"path", Arg::Str}, {"value", Arg::Str}}, {}}},
      {"dropdown", {{{"path", Arg::Str}, {"value", Arg::Num}}, {}}},
      {"look_at", {{{"path", Arg::Str}}, {}}},
      {"teleport", {{}, {{"position", Arg::Vec3}, {"path", Arg::Str}, {"offset", Arg::Vec3}}}},
      {"message", {{{"path", Arg::Str}, {"name", Arg::Str}}, {}}},
      {"call", {{{"path", Arg::Str}, {"component", Arg::Str}, {"op", Arg::Str}}, {{"arg", Arg::Any}}}},
      {"set", {{{"path", Arg::Str}, {"component", Arg::Str}, {"field", Arg::Str}, {"value", Arg::Any}}, {}}},
      {"set_static", {{{"name", Arg::Str}, {"value", Arg::Any}}, {}}},
      {"enable", {{{"path", Arg::Str}, {"component", Arg::Str}}, {}}},
      {"disable", {{{"path", Arg::Str}, {"component", Arg::Str}}, {}}},
      {"load_scene", {{{"name", Arg::Str}}, {}}},
      {"dump", {{{"file", Arg::Str}}, {}}},
      {"screenshot", {{{"file", Arg::Str}}, {}}},
      {"wait", {{{"seconds", Arg::Num}}, {}}},
      {"quit", {{}, {}}},
  };
  return r;
}

bool matches(const Json& v, Arg a) {
  switch (a) {
    case Arg::Str: return v.is_string();
    case Arg::Num: return v.is_number();
    case Arg::Bool: return v.is_boolean();
    case Arg::Vec3: return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    case Arg::Any: return true;
  }
  return false;
}

const char* argName(Arg a) {
  switch (a) {
    case Arg::Str: return "text";
    case Arg::Num: return "number";
    case Arg::Bool: return "bool";
    case Arg::Vec3: return "[x, y, z]";
    case Arg::Any: return "value";
  }
  return "?";
}
}  // namespace

bool Script::load(const std::string& path, std::string& err) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    err = path + ": cannot open script";
    return false;
  }
  std::string text;
  if (!JsonReader::readText(path, kMaxBytes, text, err)) return false;
  return parse(text, path, err);
}

bool Script::parse(const std::string& text, const std::string& name, std::string& err) {
  commands_.clear();
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& what) {
    err = name + ":" + std::to_string(n) + ": " + what;
    commands_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;  // blank lines are allowed
    Json j;
    std::string what;
    size_t at = 0;
    if (!JsonReader::parse(line, j, what, at)) return fail("column " + std::to_string(at + 1) + ": " + what);
    if (!j.is_object()) return fail("expected one JSON object a line");
    if (!j.contains("do") || !j["do"].is_string()) return fail("expected \"do\": verb");
    ScriptCommand c;
    c.line = n;
    c.verb = j["do"].get<std::string>();
    auto rit = rules().find(c.verb);
    if (rit == rules().end()) return fail("unknown verb \"" + c.verb + "\"");
    const Rule& rule = rit->second;
    for (auto& [k, v] : j.items()) {
      if (k == "do") continue;
      if (k == "at") {
        if (!v.is_number() || v.get<double>() < 0) return fail("\"at\": expected seconds (a number >= 0)");
        c.at = v.get<double>();
        continue;
      }
      bool known = false;
      for (auto& [rk, ra] : rule.required)
        if (k == rk) {
          known = true;
          if (!matches(v, ra)) return fail("\"" + k + "\": expected " + argName(ra));
        }
      for (auto& [rk, ra] : rule.optional)
        if (k == rk) {
          known = true;
          if (!matches(v, ra)) return fail("\"" + k + "\": expected " + argName(ra));
        }
      if (!known) return fail("unknown field \"" + k + "\" for \"" + c.verb + "\"");
      c.args[k] = v;
    }
    for (auto& [rk, ra] : rule.required)
      if (!j.contains(rk)) return fail("\"" + c.verb + "\" needs \"" + rk + "\" (" + argName(ra) + ")");
    if (c.verb == "teleport" && j.contains("position") == j.contains("path"))
      return fail("\"teleport\" needs either \"position\" or \"path\"");
    if (c.verb == "wait" && j["seconds"].get<double>() < 0) return fail("\"seconds\": expected a number >= 0");
    commands_.push_back(std::move(c));
  }
  return true;
}

}  // namespace zirna
