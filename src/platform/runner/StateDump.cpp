/*
 * Collects the state of a world into one ordered JSON document and can write it to a file as a
 * single line. Time, objects, static fields and settings are built as separate JSON values and
 * moved into the document. Field and static dumpers get a small helper, borrowed from the same
 * world, that turns an object pointer into its path.
 */
#include "platform/runner/StateDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UiGraphic.h"

namespace zirna {

namespace {
// Times to the microsecond, so a trace reads 0.05 and not 0.05000000000000001.
double micro(double s) { return std::round(s * 1e6) / 1e6; }
}  // namespace

namespace {
using Json = nlohmann::ordered_json;

// Lets a field's dump function name an object by its path without needing the World itself. It
// holds a reference, so it must not outlive the world; build() keeps it on its own stack.
class WorldPaths : public DumpContext {
 public:
  explicit WorldPaths(World& w) : w_(w) {}
  std::string pathOf(const GameObject* obj) override { return w_.pathOf(obj); }

 private:
  World& w_;
};

Json vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

Json StateDump::build(World& world, const PrefsStore* prefs) {
  WorldPaths paths(world);
  Json d;
  const Time& t = world.time();
  d["frame"] = t.frameCount();
  d["t"] = micro(t.unscaledTimeD());
  d["gt"] = micro(t.timeD());
  d["scene"] = world.activeScene();
  d["timeScale"] = t.timeScale();
  Json objs = Json::array();
  world.forEachObject([&](GameObject& o) {
    Json j;
    j["path"] = world.pathOf(&o);
    j["name"] = o.name();
    j["tag"] = o.tag().str();
    j["layer"] = layers::toName(o.layer());
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["kept"] = o.kept();
    j["position"] = vec(o.transform().position());
    j["rotation"] = vec(o.transform().eulerAngles());
    j["scale"] = vec(o.transform().localScale());
    Json comps = Json::array();
    for (auto& c : o.components()) {
      // A component waiting to be destroyed is still in the list but is left out of the dump.
      if (c->destroyPending()) continue;
      Json cj;
      cj["type"] = c->className();
      cj["enabled"] = c->enabled();
      Json fields = Json::object();
      for (const FieldInfo* f : c->classInfo().allFields()) fields[f->name] = f->dump(*c, paths);
      cj["fields"] = std::move(fields);
      // What an image or a text is drawn with now: its colour times its
      // fade and its control's tint, so a running fade shows.
      if (const auto* g = dynamic_cast<const UiGraphic*>(c.get())) {
        const Vec4 dc = g->drawColor();
        cj["drawColor"] = Json::array({dc.x, dc.y, dc.z, dc.w});
      }
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    objs.push_back(std::move(j));
  });
  d["objects"] = std::move(objs);
  Json statics = Json::object();
  for (const auto& s : world.registry().statics()) statics[s.name] = s.dump(paths);
  d["statics"] = std::move(statics);
  Json pj = Json::object();
  // Without a store the document still gets "prefs", as an empty object.
  if (prefs) {
    for (auto& [k, v] : prefs->all()) {
      switch (v.type) {
        case PrefsValue::Type::Int: pj[k] = Json{{"type", "int"}, {"value", v.i}}; break;
        case PrefsValue::Type::Float: pj[k] = Json{{"type", "float"}, {"value", v.f}}; break;
        case PrefsValue::Type::Text: pj[k] = Json{{"type", "text"}, {"value", v.s}}; break;
      }
    }
  }
  d["prefs"] = std::move(pj);
  return d;
}

bool StateDump::write(World& world, const PrefsStore* prefs, const std::string& path, std::string& err) {
  // Opening comes before build(), so a path that cannot be opened fails before the world is
  // walked; an old file is emptied here.
  std::ofstream out(path, std::ios::trunc);
  if (!out) {
    err = path + ": cannot write the dump";
    return false;
  }
  // Indent -1 keeps the whole document on one line. Bytes that are not valid UTF-8 become the
  // replacement character; with the default handler dump() would throw on them.
  const std::string text = build(world, prefs).dump(-1, ' ', false, Json::error_handler_t::replace);
  errno = 0;
  out << text << '\n';
  // Closing pushes out the buffered text, so a full disk may show only here; testing the stream
  // earlier would miss it.
  out.close();
  if (out) return true;
  err = path + ": cannot write the dump" + (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string());
  return false;
}

}  // namespace zirna
