/*
 * Reads an input script, one JSON object a line, into a list of commands, and refuses it whole at
 * the first bad line so that mistakes show before the game runs. load fetches the text and hands
 * it to parse, which checks each line against the table in rules and then against conditions the
 * table cannot express. checkValues is a later, separate step, because it needs the finished class
 * registry. Errors carry the script's name and line number.
 */
#include "platform/runner/Script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/core/JsonReader.h"
#include "platform/core/WorldLimits.h"
#include "platform/input/Input.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/reflect/FieldTraits.h"

namespace zirna {

namespace {
using Json = nlohmann::ordered_json;

constexpr double kMaxMouse = 1000.0;
constexpr int kMaxFinger = 99;  // finger ids of the script: 0..99
constexpr double kMaxWaitFrames = 1e7;  // about two days at 60 frames a second

// The kinds of value a field may hold. Any passes every value here; for "set" and "call" a closer
// look follows in checkValues and parse.
enum class Arg { Str, Num, Bool, Vec2, Vec3, Any };
struct Rule {
  std::vector<std::pair<const char*, Arg>> required;
  std::vector<std::pair<const char*, Arg>> optional;
};

// The grammar: for each verb, the fields it must have and those it may have. "do" and "at" are
// left out because parse handles them for every verb. The table is built on the first call and
// shared from then on. A choice between optional fields, as in "teleport", needs its own test in
// parse.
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
      {"finger", {{{"id", Arg::Num}, {"phase", Arg::Str}}, {{"position", Arg::Vec2}, {"path", Arg::Str}, {"offset", Arg::Vec2}}}},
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
      {"wait", {{}, {{"seconds", Arg::Num}, {"frames", Arg::Num}, {"game_seconds", Arg::Num}}}},
      {"quit", {{}, {}}},
  };
  return r;
}

// A number the game can hold as a float.
bool isFloat(const Json& v) {
  float f;
  return readNumber(v, f);
}

bool matches(const Json& v, Arg a) {
  switch (a) {
    case Arg::Str: return v.is_string();
    case Arg::Num: return isFloat(v);
    case Arg::Bool: return v.is_boolean();
    case Arg::Vec2:
    case Arg::Vec3: {
      if (!v.is_array() || v.size() != (a == Arg::Vec2 ? 2u : 3u)) return false;
      for (const Json& x : v) {
        float f;
        // Written as a negated <= so that NaN, which fails every comparison, is refused too.
        if (!readNumber(x, f) || !(std::fabs(f) <= limits::kPosition)) return false;
      }
      return true;
    }
    case Arg::Any: return true;
  }
  return false;
}

// The ranges in these texts are typed by hand and have to be kept in step with limits::kPosition,
// which matches tests against.
const char* argName(Arg a) {
  switch (a) {
    case Arg::Str: return "text";
    case Arg::Num: return "number (within float range)";
    case Arg::Bool: return "bool";
    case Arg::Vec2: return "[x, y] screen pixels (each within ±100000)";
    case Arg::Vec3: return "[x, y, z] (each within ±100000)";
    case Arg::Any: return "value";
  }
  return "?";
}
}  // namespace

bool Script::load(const std::string& path, std::string& err) {
  // Passing an error code makes exists report trouble by returning false instead of throwing, so
  // it ends in the same message as a missing file.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    err = path + ": cannot open script";
    return false;
  }
  std::string text;
  if (!JsonReader::readText(path, kMaxBytes, text, err)) return false;
  return parse(text, path, err);
}

// Leaves either every command of the text, in file order, or none: the old list is dropped at the
// start and fail empties the new one. Text with only blank lines gives an empty list and succeeds.
bool Script::parse(const std::string& text, const std::string& name, std::string& err) {
  commands_.clear();
  name_ = name;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  // Captures n by reference, so the message names the line being read when it is called.
  auto fail = [&](const std::string& what) {
    err = name + ":" + std::to_string(n) + ": " + what;
    commands_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    // Counted before the blank test, so line numbers agree with those in an editor.
    ++n;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;  // blank lines are allowed
    Json j;
    std::string what;
    size_t at = 0;
    // The offset counts from 0 and columns from 1, so an error at the first character is told as
    // column 1.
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
      // Allowed on any verb. It goes to c.at and not into the arguments.
      if (k == "at") {
        if (!v.is_number() || v.get<double>() < 0) return fail("\"at\": expected seconds (a number >= 0)");
        c.at = v.get<double>();
        continue;
      }
      // A field must appear in one of the two lists, so a misspelt optional field is an error and
      // not silently ignored.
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
    // Runs after the types are checked. Once past it, each required field is known to be there
    // with the right type, which is what lets the code below call get without testing.
    for (auto& [rk, ra] : rule.required)
      if (!j.contains(rk)) return fail("\"" + c.verb + "\" needs \"" + rk + "\" (" + argName(ra) + ")");
    // The two tests are equal when both fields are present or both are absent, so this one
    // comparison refuses either case.
    if (c.verb == "teleport" && j.contains("position") == j.contains("path"))
      return fail("\"teleport\" needs either \"position\" or \"path\"");
    if (c.verb == "finger") {
      if (j.contains("position") == j.contains("path")) return fail("\"finger\" needs either \"position\" or \"path\"");
      // JSON may write a whole number as 2 or 2.0, and both pass; 2.5 fails the floor test and 100
      // the range.
      const double id = j["id"].get<double>();
      if (!(id >= 0 && id <= kMaxFinger) || id != std::floor(id))
        return fail("\"id\": expected a whole number from 0 to " + std::to_string(kMaxFinger));
      const std::string phase = j["phase"].get<std::string>();
      if (phase != "began" && phase != "moved" && phase != "stationary" && phase != "ended" && phase != "cancelled")
        return fail("\"phase\": expected \"began\", \"moved\", \"stationary\", \"ended\" or \"cancelled\"");
    }
    // Each contains counts as 0 or 1, so giving both "seconds" and "frames" adds up to 2 and
    // giving none to 0; both are refused.
    if (c.verb == "wait") {
      // Real seconds, frames drawn, or seconds of game time (which stops while the game is paused).
      if (j.contains("seconds") + j.contains("frames") + j.contains("game_seconds") != 1)
        return fail("\"wait\" needs one of \"seconds\", \"frames\" or \"game_seconds\"");
      for (const char* k : {"seconds", "game_seconds"})
        if (j.contains(k) && j[k].get<double>() < 0) return fail("\"" + std::string(k) + "\": expected a number >= 0");
      if (j.contains("frames")) {
        const double f = j["frames"].get<double>();
        if (!(f >= 1 && f <= kMaxWaitFrames) || f != std::floor(f))
          return fail("\"frames\": expected a whole number from 1 to 10000000");
      }
    }
    if (c.verb == "axis") {
      // Mouse axes are a drag's size this frame; the others are a stick's
      // position and are clamped to -1..1 as every control gives them.
      const std::string axis = j["axis"].get<std::string>();
      // A mouse value out of range is an error, while a stick value is quietly limited: 1.5 is
      // stored as 1. The limited value has to be written to c.args, since the loop above has
      // already copied the original there.
      const double value = j["value"].get<double>();
      if (axis == Input::kAxisLookX || axis == Input::kAxisLookY) {
        if (!(std::fabs(value) <= kMaxMouse)) return fail("\"value\": expected a number from -1000 to 1000 for a mouse axis");
      } else {
        c.args["value"] = std::clamp(value, -1.0, 1.0);
      }
    }
    // A number written whole must fit an int, and one with a fraction or exponent must fit a
    // float: 3000000000 is refused but 3000000000.0 is accepted. Arguments that are not numbers
    // pass unchecked.
    if (c.verb == "call" && j.contains("arg") && j["arg"].is_number()) {
      int i;
      if (j["arg"].is_number_integer() ? !readNumber(j["arg"], i) : !isFloat(j["arg"]))
        return fail("\"arg\": expected a number that fits an int (whole) or a float");
    }
    commands_.push_back(std::move(c));
  }
  return true;
}

// Tries the values of "set" lines against the checks of the fields they name and stops at the
// first that fails. It changes nothing in the script.
bool Script::checkValues(const ClassRegistry& registry, std::string& err) const {
  for (const ScriptCommand& c : commands_) {
    if (c.verb != "set") continue;
    // An unknown class or field is told when the line runs, on the object it names.
    const ClassInfo* cls = registry.find(c.args["component"].get<std::string>());
    const FieldInfo* f = cls ? cls->findField(c.args["field"].get<std::string>()) : nullptr;
    std::string why;
    // Three cases pass: no such class or field, a field without a check, and a value its check
    // accepts. Past this line cls and f are both non-null, which the message below relies on.
    if (!f || !f->check || f->check(c.args["value"], why)) continue;
    err = name_ + ":" + std::to_string(c.line) + ": \"value\": " + cls->name + "." + f->name + ": " + why;
    return false;
  }
  return true;
}

}  // namespace zirna
