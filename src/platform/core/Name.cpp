#include "platform/core/Name.h"

#include <deque>
#include <unordered_map>

namespace zirna {
namespace {

// The one process-wide intern table. Names are immutable once made, so the
// table only ever grows; everything runs on the main thread.
struct NameTable {
  std::deque<std::string> texts{std::string()};
  std::unordered_map<std::string_view, uint32_t> ids;
};

NameTable& table() {
  static NameTable t;
  return t;
}

}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  NameTable& t = table();
  auto it = t.ids.find(text);
  if (it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  t.ids.emplace(std::string_view(t.texts.back()), id_);
}

const std::string& Name::str() const { return table().texts[id_]; }

uint32_t Name::count() { return static_cast<uint32_t>(table().texts.size()); }

Name Name::find(std::string_view text) {
  Name n;
  if (text.empty()) return n;
  auto it = table().ids.find(text);
  if (it != table().ids.end()) n.id_ = it->second;
  return n;
}

}  // namespace zirna
