/*
 * Loads JSON in stages: readText brings in a bounded regular file, parse checks size and nesting,
 * and the library then builds the tree. A failure carries a message and a byte offset, which the
 * named overload turns into line and column. The caller's document is replaced only when the whole
 * text has parsed.
 */
#include "platform/core/JsonReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace zirna {

namespace {

using Json = JsonReader::Json;

// The library's own tree builder, keeping the place and message of the first error.
class Sax : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  // False turns the library's exceptions off, so errors arrive through parse_error instead.
  explicit Sax(Json& out) : json_sax_dom_parser(out, false) {}
  // Positions here count from 1: a five-byte number refused at position 12 starts at 12 - 5 + 1 =
  // 8, which parse() turns into offset 7.
  template <class E>
  bool parse_error(std::size_t position, const std::string& token, const E& ex) {
    failed = true;
    // A number out of range is named where it starts; a syntax error where it was found.
    at = std::is_same_v<E, nlohmann::detail::out_of_range> && token.size() < position ? position - token.size() + 1 : position;
    what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    // Drops the library's own line and column, since place() supplies them: the example above
    // becomes "parse error - syntax error ...".
    if (what.rfind("parse error", 0) == 0) {
      auto c = what.find(": ");
      what = "parse error - " + (c == std::string::npos ? what : what.substr(c + 2));
    }
    return false;
  }
  bool failed = false;
  size_t at = 0;
  std::string what;
};

// Offset of the first bracket that opens one level too many, or npos.
size_t tooDeep(std::string_view text, int maxDepth) {
  // With a limit of 2, "[[[" returns 2, the index of the third bracket. Brackets inside strings do
  // not count, and mismatched ones are left for the parser to report.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string JsonReader::place(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
  // The search starts before the offset, so a newline belongs to the line it ends. In "ab\ncd"
  // offset 4 gives 2:2 and offset 2 gives 1:3. Columns count bytes, not characters.
  size_t lineStart = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  size_t col = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
  return std::to_string(line) + ":" + std::to_string(col);
}

bool JsonReader::parse(std::string_view text, Json& out, std::string& what, size_t& offset, const JsonLimits& limits) {
  offset = 0;
  if (text.size() > limits.maxBytes) {
    what = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (size_t at = tooDeep(text, limits.maxDepth); at != std::string_view::npos) {
    offset = at;
    what = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return false;
  }
  Json doc;
  Sax sax(doc);
  bool ok = Json::sax_parse(text.begin(), text.end(), &sax);
  if (!ok || sax.failed) {
    // The library's position is one past the byte it stopped at.
    offset = sax.at > 0 ? sax.at - 1 : 0;
    what = sax.what.empty() ? "not valid JSON" : sax.what;
    return false;
  }
  out = std::move(doc);
  return true;
}

bool JsonReader::parse(std::string_view text, const std::string& name, Json& out, std::string& err,
                       const JsonLimits& limits) {
  std::string what;
  size_t at = 0;
  if (parse(text, out, what, at, limits)) return true;
  err = name + ":" + place(text, at) + ": " + what;
  return false;
}

bool JsonReader::readText(const std::string& path, size_t maxBytes, std::string& out, std::string& err) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    err = path + ": cannot open file (" + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    err = path + ": is a folder, not a file";
    return false;
  }
  // Checked before opening, because opening a pipe for reading can block until something writes to
  // it.
  if (!S_ISREG(st.st_mode)) {
    err = path + ": not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    err = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    err = path + ": cannot open file (" + std::strerror(errno) + ")";
    return false;
  }
  // Failures before this point leave `out` as it was; later ones can leave part of the file in it.
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    // The file may grow while it is read.
    if (out.size() + n > maxBytes) {
      err = path + ": larger than " + std::to_string(maxBytes) + " bytes";
      return false;
    }
    out.append(buf, n);
  }
  // fread returns 0 both at the end and on an error, so the two are told apart here.
  if (std::ferror(f.get())) {
    err = path + ": cannot read file";
    return false;
  }
  return true;
}

bool JsonReader::readFile(const std::string& path, Json& out, std::string& err, const JsonLimits& limits) {
  std::string text;
  if (!readText(path, limits.maxBytes, text, err)) return false;
  return parse(text, path, out, err, limits);
}

}  // namespace zirna
