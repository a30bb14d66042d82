/*
 * Builds detached object trees from parsed scene and template documents, in two passes. The first
 * walks the nodes, making objects, components and children and only queueing field values; the
 * second loads those values once the whole tree stands, with a context that can look up objects by
 * path. A node that names a template runs a nested loader over that document, both passes
 * included, before its own changes are applied. Errors carry the file and a JSON pointer, and a
 * failed load discards what it has built. Documents must stay alive until the second pass, since
 * the queue points into them.
 */
#include "platform/scene/SceneLoader.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/scene/AssetLibrary.h"

namespace zirna {

GameObject* findChildPath(const std::vector<GameObject*>& top, std::string_view path);

namespace {
constexpr int kMaxTemplateDepth = 16;

// Three finite numbers, each within ±limit.
bool readVec3(const Json& j, float limit, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  Vec3 v;
  // The limit test is a negated <= so that NaN, for which that comparison is false, is refused as
  // well.
  for (int i = 0; i < 3; ++i)
    if (!readNumber(j[static_cast<size_t>(i)], v[i]) || !(std::fabs(v[i]) <= limit)) return false;
  // Written only when all three numbers are good, so a failed read leaves the caller's value
  // alone.
  out = v;
  return true;
}

std::string within(float limit) { return " (each within ±" + math::formatFloat(limit) + ")"; }

bool checkFormat(const Json& doc, const char* format, std::string& what) {
  if (!doc.contains("format")) return true;
  if (doc["format"].is_string() && doc["format"].get<std::string>() == format) return true;
  what = std::string("expected \"") + format + "\"";
  return false;
}
}  // namespace

// The object count starts on this loader's own counter; buildNode() points a nested loader at the
// outer one's instead. A loader serves one load, as the count is not reset in between.
SceneLoader::SceneLoader(World& world, std::string file, int depth)
    : world_(world), file_(std::move(file)), depth_(depth), made_(&ownMade_) {}

// Searches from the roots collected in top. While a template is being built that is its own root
// alone, so its references cannot reach the scene it is copied into.
GameObject* SceneLoader::Ctx::resolve(const std::string& path) { return findChildPath(top, path); }

// Returns false so callers can report and leave in one statement; an empty pointer, the document
// itself, is shown as "/".
bool SceneLoader::fail(std::string& err, const std::string& ptr, const std::string& what) const {
  err = file_ + ": " + (ptr.empty() ? "/" : ptr) + ": " + what;
  return false;
}

void SceneLoader::discard(GameObject* obj) {
  if (obj) world_.discardDetached(*obj);
}

bool SceneLoader::buildScene(const Json& doc, std::vector<GameObject*>& roots, Json& settings, std::string& err) {
  if (!doc.is_object()) return fail(err, "", "expected a scene object");
  for (auto& [k, v] : doc.items()) {
    if (k != "format" && k != "name" && k != "settings" && k != "objects")
      return fail(err, "/" + k, "unknown key (expected format, name, settings, objects)");
  }
  std::string what;
  if (!checkFormat(doc, "zirna-scene/1", what)) return fail(err, "/format", what);
  if (doc.contains("name") && !doc["name"].is_string()) return fail(err, "/name", "expected the scene's name (text)");
  if (!doc.contains("objects") || !doc["objects"].is_array()) return fail(err, "/objects", "expected an array of objects");
  if (doc.contains("settings") && !doc["settings"].is_object()) return fail(err, "/settings", "expected an object");
  // Replaced before any object is built, so settings may change on a load that then fails; roots
  // is set only at the end.
  settings = doc.value("settings", Json::object());
  Ctx ctx(world_);
  const Json& objs = doc["objects"];
  for (size_t i = 0; i < objs.size(); ++i) {
    GameObject* o = buildNode(objs[i], "/objects/" + std::to_string(i), err);
    if (!o) {
      // buildNode() has already discarded the tree that failed, so only the finished roots before
      // it are left.
      for (GameObject* m : ctx.top) discard(m);
      return false;
    }
    ctx.top.push_back(o);
  }
  // Runs after the last root is in place, so a field in the first object can refer to the last
  // one.
  if (!applyFields(ctx, err)) {
    for (GameObject* m : ctx.top) discard(m);
    return false;
  }
  roots = ctx.top;
  return true;
}

GameObject* SceneLoader::buildTemplate(const Json& doc, std::string& err) {
  if (!doc.is_object() || !doc.contains("object")) {
    fail(err, "/object", "expected a template with one \"object\"");
    return nullptr;
  }
  for (auto& [k, v] : doc.items())
    if (k != "format" && k != "object") {
      fail(err, "/" + k, "unknown key (expected format, object)");
      return nullptr;
    }
  if (std::string what; !checkFormat(doc, "zirna-template/1", what)) {
    fail(err, "/format", what);
    return nullptr;
  }
  Ctx ctx(world_);
  GameObject* o = buildNode(doc["object"], "/object", err);
  if (!o) return nullptr;
  ctx.top.push_back(o);
  // Fields are settled here, inside the template's own tree. The "set" values of a node that
  // copies this template are loaded later by the outer loader, and so win over these.
  if (!applyFields(ctx, err)) {
    discard(o);
    return nullptr;
  }
  return o;
}

GameObject* SceneLoader::buildNode(const Json& node, const std::string& ptr, std::string& err) {
  if (!node.is_object()) {
    fail(err, ptr, "expected an object");
    return nullptr;
  }
  static const char* const kKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                      "components", "children", "template", "set"};
  for (auto& [k, v] : node.items()) {
    bool known = false;
    for (const char* key : kKeys) known = known || k == key;
    if (!known) {
      fail(err, ptr + "/" + k, "unknown key");
      return nullptr;
    }
  }
  // Templates copied inside templates multiply; one load makes a bounded number of objects.
  if (++*made_ > limits::kObjectsPerLoad) {
    fail(err, ptr, "more than " + std::to_string(limits::kObjectsPerLoad) +
                       " objects in one load (templates copied inside templates?)");
    return nullptr;
  }
  GameObject* obj = nullptr;
  if (node.contains("template")) {
    const Json& t = node["template"];
    if (!t.is_string()) {
      fail(err, ptr + "/template", "expected a template name");
      return nullptr;
    }
    // Counted in loaders, not objects: starting from depth 0, templates nest through depths 1 to
    // 16, and a node at depth 16 that names one more is refused. This is what ends a template that
    // includes itself.
    if (depth_ >= kMaxTemplateDepth) {
      fail(err, ptr + "/template", "templates nested too deep (a template that includes itself?)");
      return nullptr;
    }
    // Kept apart from err so that fail() can put the place in this file in front of the reason.
    std::string terr;
    const Json* tdoc = world_.assets().templateDoc(t.get<std::string>(), terr);
    if (!tdoc) {
      fail(err, ptr + "/template", terr);
      return nullptr;
    }
    SceneLoader sub(world_, world_.assets().templatePath(t.get<std::string>()), depth_ + 1);
    // Sharing the counter makes the limit cover the whole load. It counts nodes: the one that
    // names the template counts once and the template's own root again, so a template of a root
    // and two children adds 4.
    sub.made_ = made_;
    obj = sub.buildTemplate(*tdoc, err);
    if (!obj) return nullptr;
  } else {
    if (!node.contains("name") || !node["name"].is_string()) {
      fail(err, ptr + "/name", "expected the object's name (text)");
      return nullptr;
    }
    obj = world_.createDetached(node["name"].get<std::string>());
  }
  // From here on obj exists, so a way out with an error has to discard it as well as report.
  auto bad = [&](const std::string& key, const std::string& what) {
    fail(err, ptr + "/" + key, what);
    discard(obj);
    return nullptr;
  };
  if (node.contains("name")) {
    if (!node["name"].is_string()) return bad("name", "expected text");
    obj->setName(node["name"].get<std::string>());
  }
  if (node.contains("tag")) {
    if (!node["tag"].is_string()) return bad("tag", "expected text");
    obj->setTag(Name(node["tag"].get<std::string>()));
  }
  if (node.contains("layer")) {
    const Json& lj = node["layer"];
    // A name is looked up and gives a negative number if unknown; a number must lie in 0 to 31, so
    // 32 is refused.
    int l = -1;
    if (lj.is_string()) {
      l = layers::fromName(lj.get<std::string>());
      if (l < 0) return bad("layer", "unknown layer \"" + lj.get<std::string>() + "\"");
    } else if (!readNumber(lj, l) || l < 0 || l > 31) {
      return bad("layer", "expected a layer name or a number from 0 to 31");
    }
    obj->setLayer(l);
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean()) return bad("active", "expected bool");
    obj->setActive(node["active"].get<bool>());
  }
  Transform& t = obj->transform();
  // Starts from the pose the object already has, so a template copy placed with only "position"
  // keeps the template's rotation and scale.
  Vec3 pos = t.localPosition(), scale = t.localScale();
  Quat rot = t.localRotation();
  if (node.contains("position") && !readVec3(node["position"], limits::kPosition, pos))
    return bad("position", "expected [x, y, z]" + within(limits::kPosition));
  if (node.contains("rotation")) {
    Vec3 e;
    if (!readVec3(node["rotation"], limits::kAngle, e))
      return bad("rotation", "expected Euler angles [x, y, z] in degrees" + within(limits::kAngle));
    rot = math::fromEuler(e);
  }
  if (node.contains("scale") && !readVec3(node["scale"], limits::kSize, scale))
    return bad("scale", "expected [x, y, z]" + within(limits::kSize));
  t.setBuiltPose(pos, rot, scale);
  if (node.contains("components")) {
    if (!addComponents(*obj, node["components"], ptr + "/components", err)) {
      discard(obj);
      return nullptr;
    }
  }
  if (node.contains("children") && !addChildren(*obj, node["children"], ptr + "/children", err)) {
    discard(obj);
    return nullptr;
  }
  // Comes last, so a path may also reach the children and components this node has just added.
  if (node.contains("set")) {
    // Changes to the objects inside a template, each at a path relative to
    // this object: field values of a component, an object's own active flag
    // ({"path": "Controls", "active": false}), or objects added as children
    // there ({"path": "Drawer/Front/Tray", "children": [...]}: a key lying in
    // a drawer rides with it).
    const Json& set = node["set"];
    static const char* const kForms =
        "expected {\"path\": ..., \"component\": class, \"fields\": {...}}, {\"path\": ..., \"active\": bool} "
        "or {\"path\": ..., \"children\": [...]}";
    if (!set.is_array()) return bad("set", kForms);
    for (size_t i = 0; i < set.size(); ++i) {
      std::string sp = ptr + "/set/" + std::to_string(i);
      const Json& s = set[i];
      enum class Form { Fields, Active, Children } form = Form::Fields;
      // An entry with both "active" and "children" but no component stays Fields and then fails
      // below for want of one, so the forms cannot be mixed.
      if (s.is_object() && !s.contains("component") && !s.contains("fields")) {
        if (s.contains("active") && !s.contains("children")) form = Form::Active;
        if (s.contains("children") && !s.contains("active")) form = Form::Children;
      }
      if (!s.is_object() ||
          (form == Form::Fields && (!s.contains("component") || !s["component"].is_string() || !s.contains("fields")))) {
        fail(err, sp, kForms);
        discard(obj);
        return nullptr;
      }
      // The one key allowed beside "path"; null stands for the fields form, which takes two.
      const char* second = form == Form::Active ? "active" : form == Form::Children ? "children" : nullptr;
      for (auto& [k, v] : s.items())
        if (second ? (k != "path" && k != second) : (k != "path" && k != "component" && k != "fields")) {
          fail(err, sp + "/" + k,
               form == Form::Active     ? "unknown key (expected path, active)"
               : form == Form::Children ? "unknown key (expected path, children)"
                                        : "unknown key (expected path, component, fields)");
          discard(obj);
          return nullptr;
        }
      if (s.contains("path") && !s["path"].is_string()) {
        fail(err, sp + "/path", "expected a path inside this object (text)");
        discard(obj);
        return nullptr;
      }
      GameObject* target = obj;
      // No path, or an empty one, means the object itself.
      std::string path = s.value("path", "");
      if (!path.empty()) target = obj->find(path);
      if (!target) {
        fail(err, sp + "/path", "no object \"" + path + "\" inside this object");
        discard(obj);
        return nullptr;
      }
      if (form == Form::Active) {
        if (!s["active"].is_boolean()) {
          fail(err, sp + "/active", "expected bool");
          discard(obj);
          return nullptr;
        }
        target->setActive(s["active"].get<bool>());
        continue;
      }
      if (form == Form::Children) {
        // These go through buildNode() like other children, so they may copy templates too and
        // count toward the same limit.
        if (!addChildren(*target, s["children"], sp + "/children", err)) {
          discard(obj);
          return nullptr;
        }
        continue;
      }
      const ClassInfo* cls = world_.registry().find(s["component"].get<std::string>());
      Component* c = cls ? target->getComponent(*cls) : nullptr;
      if (!c) {
        fail(err, sp + "/component", "object has no component " + s["component"].get<std::string>());
        discard(obj);
        return nullptr;
      }
      // Queued behind the "fields" of components this node added itself, so where both give the
      // same field, the value from "set" is loaded last.
      if (!queueFields(*c, s["fields"], sp + "/fields", err)) {
        discard(obj);
        return nullptr;
      }
    }
  }
  return obj;
}

// A child that fails has been discarded by buildNode(); those adopted before it hang under the
// parent, and the caller discards the tree the parent belongs to.
bool SceneLoader::addChildren(GameObject& parent, const Json& list, const std::string& ptr, std::string& err) {
  if (!list.is_array()) return fail(err, ptr, "expected an array of objects");
  for (size_t i = 0; i < list.size(); ++i) {
    GameObject* c = buildNode(list[i], ptr + "/" + std::to_string(i), err);
    if (!c) return false;
    world_.adoptDetached(parent, *c);
  }
  return true;
}

bool SceneLoader::addComponents(GameObject& obj, const Json& list, const std::string& ptr, std::string& err) {
  if (!list.is_array()) return fail(err, ptr, "expected an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    std::string cp = ptr + "/" + std::to_string(i);
    const Json& cj = list[i];
    if (!cj.is_object()) return fail(err, cp, "expected {\"type\": class, ...}");
    for (auto& [k, v] : cj.items())
      if (k != "type" && k != "enabled" && k != "fields") return fail(err, cp + "/" + k, "unknown key (expected type, enabled, fields)");
    if (!cj.contains("type") || !cj["type"].is_string()) return fail(err, cp + "/type", "expected a component class name");
    const std::string type = cj["type"].get<std::string>();
    const ClassInfo* cls = world_.registry().find(type);
    if (!cls) return fail(err, cp + "/type", "unknown component class \"" + type + "\"");
    // The registry can know a class that has no factory; such a class is refused before a
    // component is made.
    if (!cls->factory) return fail(err, cp + "/type", "component class \"" + type + "\" cannot be placed in a scene");
    Component* c = world_.addDetachedComponent(obj, *cls);
    if (cj.contains("enabled")) {
      if (!cj["enabled"].is_boolean()) return fail(err, cp + "/enabled", "expected bool");
      c->setEnabled(cj["enabled"].get<bool>());
    }
    if (cj.contains("fields") && !queueFields(*c, cj["fields"], cp + "/fields", err)) return false;
  }
  return true;
}

bool SceneLoader::queueFields(Component& c, const Json& fields, const std::string& ptr, std::string& err) {
  if (!fields.is_object()) return fail(err, ptr, "expected an object of field values");
  for (auto& [k, v] : fields.items()) {
    const FieldInfo* f = c.classInfo().findField(k);
    if (!f) return fail(err, ptr + "/" + k, "unknown field of " + c.className());
    // Keeps addresses, not copies: the component and the JSON value must both live until
    // applyFields(). The pointer text is kept to name the place if the value proves wrong then.
    pending_.push_back(Pending{&c, f, &v, ptr + "/" + k});
  }
  return true;
}

bool SceneLoader::applyFields(Ctx& ctx, std::string& err) {
  for (const Pending& p : pending_) {
    std::string what;
    bool ok;
    // A field's load may throw, on a JSON value of the wrong type for instance. That becomes an
    // ordinary error at the field's place, so the caller still gets to discard its objects.
    try {
      ok = p.field->load(*p.component, *p.value, ctx, what);
    } catch (const std::exception& e) {
      ok = false;
      what = e.what();
    }
    // Stops at the first bad value; fields loaded before it keep their new values until the caller
    // discards the objects.
    if (!ok) return fail(err, p.pointer, what);
  }
  pending_.clear();
  return true;
}

}  // namespace zirna
