#pragma once
// The optional argument of an operation reached by name: nothing, a bool, an
// int, a float, a text or a scene object.
#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

namespace zirna {

class GameObject;

enum class ArgKind : uint8_t { None, Bool, Int, Float, Text, Object };
const char* argKindName(ArgKind k);

struct Arg {
  ArgKind kind = ArgKind::None;
  bool b = false;
  int i = 0;
  float f = 0.0f;
  std::string s;
  Ref<GameObject> o;

  static Arg none() { return {}; }
  static Arg ofBool(bool v) { Arg a; a.kind = ArgKind::Bool; a.b = v; return a; }
  static Arg ofInt(int v) { Arg a; a.kind = ArgKind::Int; a.i = v; return a; }
  static Arg ofFloat(float v) { Arg a; a.kind = ArgKind::Float; a.f = v; return a; }
  static Arg ofText(std::string v) { Arg a; a.kind = ArgKind::Text; a.s = std::move(v); return a; }
  static Arg ofObject(Ref<GameObject> v) { Arg a; a.kind = ArgKind::Object; a.o = v; return a; }

  // Conversions used when an operation's parameter differs from what a
  // binding holds (a slider's float into an int operation, say).
  bool asBool() const;
  int asInt() const;
  float asFloat() const;
  std::string asText() const;
};

}  // namespace zirna
