#pragma once
// Scene bindings: what an on-screen control calls when it is used. Each call
// names a target object, a component class on it and an operation, with a
// value fixed in the scene or the control's own value:
//   [{"target": "Canvas/Pause", "component": "UI", "op": "Pause"},
//    {"target": "Player", "component": "RotateCamera", "op": "OnSliderChange", "arg": "value"},
//    {"target": "Manager", "component": "One", "op": "SetDay", "arg": {"bool": true}}]
#include <vector>

#include "platform/reflect/ClassInfo.h"

namespace zirna {

struct BindingCall {
  Ref<GameObject> target;
  const ClassInfo* cls = nullptr;
  const OpInfo* op = nullptr;
  bool useValue = false;  // pass the control's value instead of `fixed`
  Arg fixed;
};

class Binding {
 public:
  std::vector<BindingCall> calls;
  bool empty() const { return calls.empty(); }
  // Runs every call in order; `value` is the control's value.
  void invoke(World& world, const Arg& value = {}) const;
};

template <>
struct FieldTraits<Binding> {
  static std::string typeName() { return "array of bindings"; }
  static bool load(const Json& j, Binding& v, LoadContext& ctx, std::string& err);
  static Json dump(const Binding& v, DumpContext& ctx);
  static void remap(Binding& v, const RemapTable& m);
};

}  // namespace zirna
