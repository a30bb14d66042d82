#pragma once
// Reads JSON text from outside the game (scenes, templates, animation files,
// scripts, config, the scene index, server answers) with stated limits:
// nesting depth checked before the parser builds anything, a size cap on
// files, and every problem as one line "name:line:column: what". Numbers
// beyond double range are refused, not turned into infinity.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zirna {

struct JsonLimits {
  // Arrays and objects inside each other; a few hundred is far more than any
  // file of the game needs and far less than the stack holds.
  int maxDepth = 256;
  // Bytes of one file.
  size_t maxBytes = 64u << 20;
};

class JsonReader {
 public:
  using Json = nlohmann::ordered_json;

  // Parses `text`; false and `err` ("name:line:column: what") on the first problem.
  static bool parse(std::string_view text, const std::string& name, Json& out, std::string& err,
                    const JsonLimits& limits = {});
  // The same with the problem apart: `what` and the byte `offset` it is at.
  static bool parse(std::string_view text, Json& out, std::string& what, size_t& offset, const JsonLimits& limits = {});
  // Reads a regular file of at most limits.maxBytes and parses it.
  static bool readFile(const std::string& path, Json& out, std::string& err, const JsonLimits& limits = {});
  // Reads a regular file (not a folder or device) of at most `maxBytes`;
  // false and `err` ("path: what") otherwise.
  static bool readText(const std::string& path, size_t maxBytes, std::string& out, std::string& err);
  // "line:column" of byte `offset` in `text` (both from 1).
  static std::string place(std::string_view text, size_t offset);
};

}  // namespace zirna
