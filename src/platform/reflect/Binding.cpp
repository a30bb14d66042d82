/*
 * Loads, writes out, remaps and runs the calls a control makes. Loading turns the paths and names
 * of the scene's JSON into a target reference and class and operation pointers, so a wrong name is
 * reported at load and invoking needs no lookup by name. The component itself is not kept:
 * invoking asks the target for it each time.
 */
#include "platform/reflect/Binding.h"

#include "platform/core/World.h"

namespace zirna {

void Binding::invoke(World& world, const Arg& value) const {
  for (const BindingCall& b : calls) {
    GameObject* t = b.target.get();
    if (!t) continue;
    // A call whose target or component is gone is skipped, and the calls after it still run.
    Component* c = t->getComponent(*b.cls);
    if (!c) continue;
    world.callOp(*c, *b.op, b.useValue ? value : b.fixed);
  }
}

bool FieldTraits<Binding>::load(const Json& j, Binding& v, LoadContext& ctx, std::string& err) {
  if (!j.is_array()) {
    err = "expected an array of {target, component, op, arg}";
    return false;
  }
  // The old calls go before anything is parsed, so a load that fails at entry 2 leaves entries 0
  // and 1 in `v`.
  v.calls.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& b = j[i];
    std::string at = "[" + std::to_string(i) + "]";
    if (!b.is_object() || !b.contains("target") || !b["target"].is_string() || !b.contains("component") ||
        !b["component"].is_string() || !b.contains("op") || !b["op"].is_string()) {
      err = at + ": expected {\"target\": path, \"component\": class, \"op\": operation}";
      return false;
    }
    // Refusing unknown keys turns a misspelt "args" into an error instead of a call that silently
    // lacks its argument.
    for (auto& [k, val] : b.items())
      if (k != "target" && k != "component" && k != "op" && k != "arg") {
        err = at + "/" + k + ": unknown key (expected target, component, op, arg)";
        return false;
      }
    BindingCall call;
    std::string path = b["target"].get<std::string>();
    GameObject* t = ctx.resolve(path);
    if (!t) {
      err = at + ": no object at path \"" + path + "\"";
      return false;
    }
    call.target = Ref<GameObject>(t);
    std::string cname = b["component"].get<std::string>();
    call.cls = ctx.world().registry().find(cname);
    if (!call.cls) {
      err = at + ": unknown component class \"" + cname + "\"";
      return false;
    }
    // The component is only tested for here, so that a scene naming one the object lacks fails at
    // load.
    if (!t->getComponent(*call.cls)) {
      err = at + ": object \"" + path + "\" has no " + cname;
      return false;
    }
    call.op = call.cls->findOp(Name(b["op"].get<std::string>()));
    if (!call.op) {
      err = at + ": " + cname + " has no operation \"" + b["op"].get<std::string>() + "\"";
      return false;
    }
    if (b.contains("arg")) {
      const Json& a = b["arg"];
      // The bare string "value" means the control's own value; the literal word has to be written
      // as {"text": "value"}.
      if (a.is_string() && a.get<std::string>() == "value") {
        call.useValue = true;
      } else if (a.is_object() && a.size() == 1) {
        const std::string k = a.begin().key();
        const Json& val = a.begin().value();
        int iv = 0;
        float fv = 0;
        // The kind need not match the operation's parameter, since the operation's thunk converts
        // it: {"int": 1} reaches a bool parameter as true. A known key with a value of the wrong
        // type falls through to the error below.
        if (k == "bool" && val.is_boolean()) call.fixed = Arg::ofBool(val.get<bool>());
        else if (k == "int" && readNumber(val, iv)) call.fixed = Arg::ofInt(iv);
        else if (k == "float" && readNumber(val, fv)) call.fixed = Arg::ofFloat(fv);
        else if (k == "text" && val.is_string()) call.fixed = Arg::ofText(val.get<std::string>());
        else if (k == "object" && val.is_string()) {
          GameObject* o = ctx.resolve(val.get<std::string>());
          if (!o) {
            err = at + "/arg: no object at path \"" + val.get<std::string>() + "\"";
            return false;
          }
          call.fixed = Arg::ofObject(Ref<GameObject>(o));
        } else {
          err = at + "/arg: expected \"value\" or one of {\"bool\"|\"int\"|\"float\"|\"text\"|\"object\": value}";
          return false;
        }
      } else {
        err = at + "/arg: expected \"value\" or one of {\"bool\"|\"int\"|\"float\"|\"text\"|\"object\": value}";
        return false;
      }
    } else if (call.op->arg != ArgKind::None) {
      err = at + ": operation \"" + call.op->name.str() + "\" takes a " + argKindName(call.op->arg) +
            " argument: give \"arg\"";
      return false;
    }
    v.calls.push_back(std::move(call));
  }
  return true;
}

// Each call needs `cls` and `op` set, as loading guarantees; they are used here without a null
// test.
Json FieldTraits<Binding>::dump(const Binding& v, DumpContext& ctx) {
  Json a = Json::array();
  for (const BindingCall& b : v.calls) {
    Json e;
    e["target"] = dumpRef(b.target.get(), ctx);
    e["component"] = b.cls->name;
    e["op"] = b.op->name.str();
    if (b.useValue) e["arg"] = "value";
    else if (b.fixed.kind != ArgKind::None) e["arg"] = Json{{argKindName(b.fixed.kind), b.fixed.asText()}};
    a.push_back(std::move(e));
  }
  return a;
}

void FieldTraits<Binding>::remap(Binding& v, const RemapTable& m) {
  for (BindingCall& b : v.calls) {
    // An object with no entry in the table keeps its reference, so a call can go on pointing
    // outside the remapped set.
    if (Object* o = m.find(b.target.get())) b.target = Ref<GameObject>(static_cast<GameObject*>(o));
    if (b.fixed.kind == ArgKind::Object)
      if (Object* o = m.find(b.fixed.o.get())) b.fixed.o = Ref<GameObject>(static_cast<GameObject*>(o));
  }
}

}  // namespace zirna
