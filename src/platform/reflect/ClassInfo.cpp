/*
 * Holds the parts of the class tables that need no template: walks along the chain of base
 * classes, and the reading and writing of references as paths. Paths are turned into objects, and
 * back, by the context passed in.
 */
#include "platform/reflect/ClassInfo.h"

#include <cxxabi.h>

#include <cstdlib>

namespace zirna {

bool ClassInfo::isA(const ClassInfo& other) const {
  // Classes are compared by address, and a class counts as being itself.
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

const FieldInfo* ClassInfo::findField(std::string_view n) const {
  // The search starts at the class itself, so its own field wins over a base field of the same
  // name.
  for (const ClassInfo* c = this; c; c = c->base)
    for (const FieldInfo& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::allFields() const {
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* c = this; c; c = c->base) chain.push_back(c);
  std::vector<const FieldInfo*> out;
  // The chain runs from derived to base, so it is read backwards: for C derived from B derived
  // from A, A's fields come first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
  return out;
}

std::string demangledName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string n = (status == 0 && d) ? d : t.name();
  // The demangler allocates its result with malloc, so it is released with free; on failure `d` is
  // null, which free accepts.
  std::free(d);
  auto pos = n.rfind("::");
  if (pos != std::string::npos) n = n.substr(pos + 2);
  return n;
}

bool loadComponentRef(const Json& j, RefBase& out, LoadContext& ctx, std::string& err,
                      Component* (*pick)(GameObject&), const char* typeName) {
  // `out` is written only on success; null is a valid value and clears it.
  if (j.is_null()) {
    out = RefBase();
    return true;
  }
  std::string path;
  if (j.is_string()) {
    path = j.get<std::string>();
  } else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
    for (auto& [k, v] : j.items())
      if (k != "object") {
        err = "/" + k + ": unknown key (expected object)";
        return false;
      }
    path = j["object"].get<std::string>();
  } else {
    err = std::string("expected an object path, {\"object\": path} or null for a ") + typeName;
    return false;
  }
  GameObject* o = ctx.resolve(path);
  if (!o) {
    err = "no object at path \"" + path + "\"";
    return false;
  }
  Component* c = pick(*o);
  if (!c) {
    err = "object \"" + path + "\" has no " + typeName;
    return false;
  }
  out = Ref<Component>(c);
  return true;
}

Json dumpRef(const Object* o, DumpContext& ctx) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return ctx.pathOf(go);
  if (auto* c = dynamic_cast<const Component*>(o)) {
    Json r;
    r["object"] = ctx.pathOf(&c->gameObject());
    r["component"] = c->className();
    return r;
  }
  return nullptr;
}

}  // namespace zirna
