#pragma once
// How a field type is read from a scene file, written to the dump, copied
// and re-pointed when an object subtree is copied. Modules add their own
// field types (sound clips, materials, bindings) by specialising FieldTraits.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Name.h"
#include "platform/core/Ref.h"

namespace zirna {

using Json = nlohmann::ordered_json;

class GameObject;
class Component;
class World;

// Resolves object paths while a scene or template is read.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual World& world() = 0;
  // The object at `path` (names from the file's root joined by "/", with [n]).
  virtual GameObject* resolve(const std::string& path) = 0;
};

// Names objects while the dump or a trace line is written.
class DumpContext {
 public:
  virtual ~DumpContext() = default;
  virtual std::string pathOf(const GameObject* obj) = 0;
};

// Maps objects of a copied subtree to their copies.
class RemapTable {
 public:
  void add(const Object* from, Object* to) { map_[from] = to; }
  Object* find(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

template <class T, class Enable = void>
struct FieldTraits;

bool loadComponentRef(const Json& j, RefBase& out, LoadContext& ctx, std::string& err,
                      Component* (*pick)(GameObject&), const char* typeName);
Json dumpRef(const Object* o, DumpContext& ctx);
std::string demangledName(const std::type_info& t);

// Numbers are read as what they claim: a float beyond float range or an int
// beyond int range is refused, not turned into infinity or wrapped.
bool readNumber(const Json& j, float& out);
bool readNumber(const Json& j, int& out);
// Every number in `j` (a number or an array of numbers) is within lo..hi.
bool numbersWithin(const Json& j, double lo, double hi);
// "a number from 0 to 10000" (or "numbers ..." said of vectors alike).
std::string rangeText(double lo, double hi);

template <>
struct FieldTraits<bool> {
  static std::string typeName() { return "bool"; }
  static bool load(const Json& j, bool& v, LoadContext&, std::string& err) {
    if (!j.is_boolean()) {
      err = "expected bool";
      return false;
    }
    v = j.get<bool>();
    return true;
  }
  static Json dump(const bool& v, DumpContext&) { return Json(v); }
  static void remap(bool&, const RemapTable&) {}
};

// Number types also have check(): whether a value would load, told
// without a world (a script's `set` is checked this way when it is read).
template <class T>
struct NumberTraits {
  static bool load(const Json& j, T& v, LoadContext&, std::string& err) { return read(j, v, err); }
  static bool check(const Json& j, std::string& err) {
    T v;
    return read(j, v, err);
  }
  static bool read(const Json& j, T& v, std::string& err) {
    if (!readNumber(j, v)) {
      err = std::is_same_v<T, int> ? "expected int (a whole number from -2147483648 to 2147483647)"
                                   : "expected float (a finite number within float range)";
      return false;
    }
    return true;
  }
  static Json dump(const T& v, DumpContext&) { return Json(v); }
  static void remap(T&, const RemapTable&) {}
};
template <>
struct FieldTraits<int> : NumberTraits<int> {
  static std::string typeName() { return "int"; }
};
template <>
struct FieldTraits<float> : NumberTraits<float> {
  static std::string typeName() { return "float"; }
};

template <>
struct FieldTraits<std::string> {
  static std::string typeName() { return "text"; }
  static bool load(const Json& j, std::string& v, LoadContext&, std::string& err) {
    if (!j.is_string()) {
      err = "expected text";
      return false;
    }
    v = j.get<std::string>();
    return true;
  }
  static Json dump(const std::string& v, DumpContext&) { return Json(v); }
  static void remap(std::string&, const RemapTable&) {}
};

template <>
struct FieldTraits<Name> {
  static std::string typeName() { return "text"; }
  static bool load(const Json& j, Name& v, LoadContext&, std::string& err) {
    if (!j.is_string()) {
      err = "expected text";
      return false;
    }
    v = Name(j.get<std::string>());
    return true;
  }
  static Json dump(const Name& v, DumpContext&) { return Json(v.str()); }
  static void remap(Name&, const RemapTable&) {}
};

template <int N>
struct VecTraits {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string typeName() { return "array of " + std::to_string(N) + " numbers"; }
  static bool load(const Json& j, V& v, LoadContext&, std::string& err) { return read(j, v, err); }
  static bool check(const Json& j, std::string& err) {
    V v;
    return read(j, v, err);
  }
  static bool read(const Json& j, V& v, std::string& err) {
    if (!j.is_array() || j.size() != N) {
      err = "expected " + typeName();
      return false;
    }
    V read;
    for (int i = 0; i < N; ++i) {
      if (!readNumber(j[i], read[i])) {
        err = "expected " + typeName() + " (finite, within float range)";
        return false;
      }
    }
    v = read;
    return true;
  }
  static Json dump(const V& v, DumpContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static void remap(V&, const RemapTable&) {}
};
template <>
struct FieldTraits<Vec2> : VecTraits<2> {};
template <>
struct FieldTraits<Vec3> : VecTraits<3> {};
template <>
struct FieldTraits<Vec4> : VecTraits<4> {};

// References: a path (object) or {"object": path}; null for none.
template <class T>
struct FieldTraits<Ref<T>> {
  static std::string typeName() { return "reference to " + demangledName(typeid(T)); }
  static bool load(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& err);
  static Json dump(const Ref<T>& v, DumpContext& ctx) { return dumpRef(v.get(), ctx); }
  static void remap(Ref<T>& v, const RemapTable& m) {
    if (Object* o = m.find(v.get())) v = Ref<T>(static_cast<T*>(o));
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string typeName() { return "array of " + FieldTraits<T>::typeName(); }
  static bool load(const Json& j, std::vector<T>& v, LoadContext& ctx, std::string& err) {
    if (!j.is_array()) {
      err = "expected " + typeName();
      return false;
    }
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldTraits<T>::load(j[i], v[i], ctx, err)) {
        err = "[" + std::to_string(i) + "]: " + err;
        return false;
      }
    }
    return true;
  }
  static Json dump(const std::vector<T>& v, DumpContext& ctx) {
    Json a = Json::array();
    for (const T& x : v) a.push_back(FieldTraits<T>::dump(x, ctx));
    return a;
  }
  static void remap(std::vector<T>& v, const RemapTable& m) {
    for (T& x : v) FieldTraits<T>::remap(x, m);
  }
};

// A value that may be absent: null for none.
template <class T>
struct FieldTraits<std::optional<T>> {
  static std::string typeName() { return FieldTraits<T>::typeName() + " or null"; }
  static bool load(const Json& j, std::optional<T>& v, LoadContext& ctx, std::string& err) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    T read{};
    if (!FieldTraits<T>::load(j, read, ctx, err)) {
      err += " or null";
      return false;
    }
    v = std::move(read);
    return true;
  }
  static Json dump(const std::optional<T>& v, DumpContext& ctx) { return v ? FieldTraits<T>::dump(*v, ctx) : Json(nullptr); }
  static void remap(std::optional<T>& v, const RemapTable& m) {
    if (v) FieldTraits<T>::remap(*v, m);
  }
};

}  // namespace zirna
