/*
 * Turns the children of the spawner's created-objects node into a JSON file and builds copies from
 * such a file again. Saving and loading both start by resolving the layout name to a path through
 * fileFor, and stop with a logged reason when it gives none. Save maps an object's name back to
 * its catalogue template, and Load finds the template by that name and kind. Load collects checked
 * entries in a list before the first copy is made. Both depend on onStart having filled in the
 * spawner.
 */
#include "sandbox/SandboxLayout.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frame/Vocabulary.h"
#include "interaction/ItemSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* kFormat = "zirna-layout/1";
// Counted in bytes by fileFor, which equals characters here because the accepted ones are all
// ASCII.
constexpr size_t kMaxName = 40;
constexpr size_t kMaxObjects = 2000;
// 4u << 20 is 4 * 1048576 = 4194304 bytes; Load hands it to the JSON reader as its size limit.
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr const char* kCopySuffix = "(Clone)";

// The catalogue template an object was made from: a special one by its
// exact name, an ordinary one by the name its copies carry.
const GameObject* templateOf(const ItemSpawner& s, std::string name, bool& special) {
  const std::string suffix = kCopySuffix;
  // The suffix is stripped repeatedly because a copy of a copy can carry it twice:
  // "Crate(Clone)(Clone)" becomes "Crate". The strict size test keeps a name that is nothing but
  // the suffix from shrinking to an empty one.
  while (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  // The special list is searched first, so a name present in both lists is saved as special. The
  // comma expression sets the flag and returns the match in one statement.
  for (const Ref<GameObject>& t : s.VixObjects)
    if (t && t->name() == name) return special = true, t.get();
  for (const Ref<GameObject>& t : s.Objects)
    if (t && t->name() == name) return special = false, t.get();
  return nullptr;
}

// The kind chooses the list, so equal names in the two lists stay apart. Empty references are
// skipped, and among duplicates the first in list order wins.
const GameObject* findTemplate(const ItemSpawner& s, const std::string& name, bool special) {
  for (const Ref<GameObject>& t : special ? s.VixObjects : s.Objects)
    if (t && t->name() == name) return t.get();
  return nullptr;
}

Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// With `open` the lower bound itself is refused: a scale of 0 fails, while a position of exactly
// -limits::kPosition passes. On failure `out` may already hold the leading components, so the
// caller must drop it.
bool readVec(const Json& j, float lo, float hi, bool open, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    const double d = j[i].get<double>();
    // The range is tested on the double, before narrowing, so a number such as 1e300 is refused
    // instead of being cast to a float that cannot hold it.
    if (!std::isfinite(d) || d > hi || d < lo || (open && d <= lo)) return false;
    out[static_cast<int>(i)] = static_cast<float>(d);
  }
  return true;
}

// One checked object of the file. `tmpl` is borrowed from the spawner's catalogue and is used only
// within the same Load call.
struct Entry {
  const GameObject* tmpl;
  bool special;
  Vec3 position, rotation, scale;
  bool frozen;
};

// Every entry checked before anything is made; false with `err` at the first problem.
bool readLayout(const Json& doc, const ItemSpawner& s, std::vector<Entry>& out, std::string& err) {
  // Records the problem and returns false, so a check can fail with a single `return at(...)`. The
  // result reads like "/objects/3/scale: expected ...", with "/" standing for the document itself.
  auto at = [&](const std::string& ptr, const std::string& what) {
    err = (ptr.empty() ? "/" : ptr) + ": " + what;
    return false;
  };
  if (!doc.is_object()) return at("", "expected a layout object");
  // `doc` is const, and operator[] on a const JSON object must not be given a missing key; hence
  // the contains test before each lookup here and below.
  if (!doc.contains("format") || doc["format"] != kFormat) return at("/format", std::string("expected \"") + kFormat + "\"");
  if (!doc.contains("objects") || !doc["objects"].is_array()) return at("/objects", "expected an array of objects");
  const Json& objs = doc["objects"];
  if (objs.size() > kMaxObjects) return at("/objects", "more than " + std::to_string(kMaxObjects) + " objects");
  for (size_t i = 0; i < objs.size(); ++i) {
    const std::string p = "/objects/" + std::to_string(i);
    const Json& o = objs[i];
    if (!o.is_object()) return at(p, "expected {template, kind, position, rotation, scale, frozen}");
    // Unknown keys are looked for before required ones, so a misspelt "frozn" is reported under
    // its own name and not as a missing "frozen".
    for (auto& [k, v] : o.items())
      if (k != "template" && k != "kind" && k != "position" && k != "rotation" && k != "scale" && k != "frozen")
        return at(p + "/" + k, "unknown key");
    Entry e{};
    if (!o.contains("kind") || (o["kind"] != "item" && o["kind"] != "special"))
      return at(p + "/kind", "expected \"item\" or \"special\"");
    e.special = o["kind"] == "special";
    if (!o.contains("template") || !o["template"].is_string()) return at(p + "/template", "expected a template name");
    // The kind has to be settled first, since it decides which catalogue list is searched.
    e.tmpl = findTemplate(s, o["template"].get<std::string>(), e.special);
    if (!e.tmpl) return at(p + "/template", "no such template in this sandbox's catalogue");
    if (!o.contains("position") || !readVec(o["position"], -limits::kPosition, limits::kPosition, false, e.position))
      return at(p + "/position", "expected [x, y, z] (each within ±100000)");
    if (!o.contains("rotation") || !readVec(o["rotation"], -limits::kAngle, limits::kAngle, false, e.rotation))
      return at(p + "/rotation", "expected Euler angles [x, y, z] (each within ±100000)");
    if (!o.contains("scale") || !readVec(o["scale"], 0.0f, limits::kSize, true, e.scale))
      return at(p + "/scale", "expected [x, y, z] (each above 0, at most 10000)");
    if (!o.contains("frozen") || !o["frozen"].is_boolean()) return at(p + "/frozen", "expected true or false");
    e.frozen = o["frozen"].get<bool>();
    out.push_back(e);
  }
  return true;
}
}  // namespace

void SandboxLayout::onStart() {
  // A spawner on the same object is preferred; otherwise the first one found in the world is
  // taken.
  spawner = getComponent<ItemSpawner>();
  if (!spawner) spawner = world().findFirst<ItemSpawner>();
}

// Stores the text unchecked; fileFor judges it at each Save or Load.
void SandboxLayout::SetName(std::string name) { layoutName = std::move(name); }

std::string SandboxLayout::fileFor(const std::string& name, std::string& why) const {
  if (name.empty() || name.size() > kMaxName) {
    why = "a layout name has 1 to " + std::to_string(kMaxName) + " characters";
    return "";
  }
  for (char c : name) {
    // Dots and slashes are not in the set, so "../x" fails at its first character and the file
    // stays directly inside the layouts folder.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '_';
    if (!plain) {
      why = "a layout name is made of letters, digits, spaces, '-' and '_'";
      return "";
    }
  }
  if (name.front() == ' ' || name.back() == ' ') {
    why = "a layout name does not start or end with a space";
    return "";
  }
  // Layouts live beside the preferences file: with that file in <dir>, layout "attic" becomes
  // <dir>/layouts/attic.json.
  const PrefsStore* prefs = world().service<PrefsStore>();
  if (!prefs) {
    why = "no data folder to keep layouts in";
    return "";
  }
  return (prefs->file().parent_path() / "layouts" / (name + ".json")).string();
}

void SandboxLayout::Save() {
  std::string why;
  const std::string file = fileFor(layoutName, why);
  if (file.empty()) {
    world().logError("layout \"" + layoutName + "\" not saved: " + why);
    return;
  }
  Json objs = Json::array();
  for (const GameObject* o : spawner->createdOBJS->children()) {
    // An object already marked for destruction can still be among the children, and must not come
    // back with the layout.
    if (o->destroyPending()) continue;
    bool special = false;
    const GameObject* t = templateOf(*spawner, o->name(), special);
    // Children that match no template are left out, so the logged total can be smaller than the
    // number of children.
    if (!t) continue;
    const Transform& tr = o->transform();
    // The template's name is written, not the object's, so "Crate(Clone)" is stored as "Crate" and
    // findTemplate can match it exactly. The absence of a Rigidbody is what counts as frozen.
    objs.push_back(Json{{"template", t->name()}, {"kind", special ? "special" : "item"},
                        {"position", vec(tr.position())}, {"rotation", vec(tr.eulerAngles())},
                        {"scale", vec(tr.localScale())}, {"frozen", o->getComponent<Rigidbody>() == nullptr}});
  }
  const Json doc{{"format", kFormat}, {"objects", objs}};
  std::error_code ec;
  // An error here is not reported by itself: without the folder the stream below cannot open, and
  // the check after close reports that.
  fs::create_directories(fs::path(file).parent_path(), ec);
  // Written aside and moved over the old file, so a failed write keeps it.
  const std::string tmp = file + ".part";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << doc.dump(1) << "\n";
    // Closing flushes the buffered text, so the stream state must be tested after it; a full disk
    // may show up only at this point.
    out.close();
    if (!out) {
      world().logError("layout \"" + layoutName + "\" not saved: cannot write " + tmp + ": " + std::strerror(errno));
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    // The message is built before the removal, because fs::remove reuses `ec` and would overwrite
    // the reason of the failed rename.
    world().logError("layout \"" + layoutName + "\" not saved: " + file + ": " + ec.message());
    fs::remove(tmp, ec);
    return;
  }
  world().log("layout \"" + layoutName + "\" saved: " + std::to_string(objs.size()) + " objects in " + file);
}

void SandboxLayout::Load() {
  std::string why;
  const std::string file = fileFor(layoutName, why);
  if (file.empty()) {
    world().logError("layout \"" + layoutName + "\" not loaded: " + why);
    return;
  }
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    world().logError("layout \"" + layoutName + "\" not loaded: no such layout (" + file + ")");
    return;
  }
  Json doc;
  std::string err;
  JsonLimits lim;
  // A valid layout nests four levels deep (document, objects array, entry, vector), so 8 leaves
  // room while bounding the parser.
  lim.maxDepth = 8;
  lim.maxBytes = kMaxFileBytes;
  if (!JsonReader::readFile(file, doc, err, lim)) {
    world().logError("layout \"" + layoutName + "\" not loaded: " + err);
    return;
  }
  std::vector<Entry> entries;
  if (!readLayout(doc, *spawner, entries, err)) {
    world().logError("layout \"" + layoutName + "\" not loaded: " + file + ": " + err);
    return;
  }
  GameObject* created = spawner->createdOBJS.get();
  for (const Entry& e : entries) {
    GameObject* copy = world().instantiate(*e.tmpl);
    // The rename comes before the door test below, which compares the copy's name and not the
    // template's.
    if (e.special) copy->setName(e.tmpl->name());
    copy->setParent(created, true);
    Transform& t = copy->transform();
    // The pose is applied after parenting, replacing whatever the copy kept from its template. The
    // local scale follows under the same parent it was saved from, so it means the same size
    // relative to it.
    t.setPositionAndRotation(e.position, math::fromEuler(e.rotation));
    t.setLocalScale(e.scale);
    copy->setActive(true);
    // A frozen entry gets no body, which is the sign Save looks for, so the flag survives another
    // save.
    if (!e.frozen) {
      Rigidbody* body = copy->addComponent<Rigidbody>();
      if (copy->name() == vocab::kObjDoor) body->setConstraints(RigidbodyConstraints::FreezeRotation);
    }
    spawner->AddClone(copy);
  }
  world().log("layout \"" + layoutName + "\" loaded: " + std::to_string(entries.size()) + " objects");
}

void SandboxLayout::registerClass(ClassRegistry& r) {
  r.add<SandboxLayout>("SandboxLayout")
      .field("layoutName", &SandboxLayout::layoutName)
      .field("spawner", &SandboxLayout::spawner)
      .op<&SandboxLayout::SetName>("SetName")
      .op<&SandboxLayout::Save>("Save")
      .op<&SandboxLayout::Load>("Load");
}

}  // namespace zirna
