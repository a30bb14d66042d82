#pragma once
// Interned names: operation names, tags and other identifiers that the game
// compares often. A Name is created once (usually as a static constant next to
// the code that uses it) and then compares and hashes as a pointer-sized id.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zirna {

class Name {
 public:
  Name() = default;
  Name(std::string_view text);          // NOLINT: implicit from literals is the point
  Name(const char* text) : Name(std::string_view(text)) {}
  Name(const std::string& text) : Name(std::string_view(text)) {}

  // Dense id, 0 for the empty name; usable as an index into per-class tables.
  uint32_t id() const { return id_; }
  const std::string& str() const;
  const char* c_str() const { return str().c_str(); }
  bool empty() const { return id_ == 0; }

  friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }
  friend bool operator!=(Name a, Name b) { return a.id_ != b.id_; }
  friend bool operator<(Name a, Name b) { return a.id_ < b.id_; }

  // Number of names interned so far (ids are below this).
  static uint32_t count();
  // Looks a name up without interning it; empty Name if it was never made.
  static Name find(std::string_view text);

 private:
  uint32_t id_ = 0;
};

}  // namespace zirna

template <>
struct std::hash<zirna::Name> {
  size_t operator()(zirna::Name n) const noexcept { return n.id(); }
};
