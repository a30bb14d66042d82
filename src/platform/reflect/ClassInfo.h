/*
 * Describes component classes at run time so that unshared C++ types can be handled through one
 * set of function signatures. ClassBuilder fills a ClassInfo: each field or property becomes a
 * FieldInfo of closures that cast the Component back to its class, and each method becomes an
 * OpInfo whose thunk converts an Arg to the method's parameter type. Limits such as range and
 * oneOf wrap the closures of the field added last, so they must directly follow it. Lookups by
 * name then return pointers into the ClassInfo, which has to outlive their users.
 */
#pragma once
// The table of one component class: its factory, the hooks it defines, its
// fields (for scene files, copies, the dump and the script's `set`) and its
// operations reachable by name (messages, delayed calls, sequences started
// by name, scene bindings). Names resolve to operations through a table
// indexed by the name's id, so a call by name costs an array index.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Name.h"
#include "platform/reflect/Arg.h"
#include "platform/reflect/FieldTraits.h"
#include "platform/sched/Seq.h"

namespace zirna {

class ClassInfo;

// One bit for each hook, combined in ClassInfo::hooks. The contact and trigger bits each stand for
// a pair of methods, enter and exit.
enum Hook : uint32_t {
  kHookCreate = 1u << 0,
  kHookEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookFixedUpdate = 1u << 3,
  kHookUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookDisable = 1u << 6,
  kHookDestroy = 1u << 7,
  kHookContact = 1u << 8,
  kHookTrigger = 1u << 9,
};

struct OpInfo {
  using Fn = void (*)(Component&, const Arg&, const OpInfo&);
  Name name;
  ArgKind arg = ArgKind::None;
  bool sequence = false;
  // Casts the component to the method's class without checking, so call it only on a component of
  // that class or one derived from it.
  Fn fn = nullptr;
  const ClassInfo* owner = nullptr;
};

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<bool(Component&, const Json&, LoadContext&, std::string&)> load;
  std::function<Json(const Component&, DumpContext&)> dump;
  // The destination comes first, the source second.
  std::function<void(Component&, const Component&)> copy;
  std::function<void(Component&, const RemapTable&)> remap;
  // What can be told of a value without a world (a number's type and
  // range); empty for field types that need one to tell.
  std::function<bool(const Json&, std::string&)> check;
};

class ClassInfo {
 public:
  std::string name;
  Name id;
  const ClassInfo* base = nullptr;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  uint32_t hooks = 0;
  std::vector<FieldInfo> fields;
  // Filled by the builder. findOp does not search this list but `allOps_`, so an operation present
  // only here is not found by name.
  std::vector<OpInfo> ops;

  bool has(Hook h) const { return (hooks & h) != 0; }
  bool isA(const ClassInfo& other) const;
  // Both an id past the end of the table and a negative entry mean that the class has no such
  // operation. With opIndex_ = {-1, 0}, id 1 gives allOps_[0], while ids 0 and 2 give null.
  const OpInfo* findOp(Name n) const {
    uint32_t i = n.id();
    if (i >= opIndex_.size()) return nullptr;
    int32_t k = opIndex_[i];
    return k < 0 ? nullptr : &allOps_[static_cast<size_t>(k)];
  }
  const FieldInfo* findField(std::string_view n) const;
  // Every field, the base class's first.
  std::vector<const FieldInfo*> allFields() const;

 private:
  friend class ClassRegistry;
  // findOp hands out pointers into this vector and bindings keep them, so it must not grow or be
  // rebuilt once they have been taken.
  std::vector<OpInfo> allOps_;     // own ops and inherited ones
  std::vector<int32_t> opIndex_;   // name id -> index into allOps_
};

// --- operation thunks ------------------------------------------------------

template <class A>
struct ArgOf;
// The general template has no body, so a method whose parameter type has no specialization here
// fails to compile when registered as an operation.
template <>
struct ArgOf<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool get(const Arg& a) { return a.asBool(); }
};
template <>
struct ArgOf<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int get(const Arg& a) { return a.asInt(); }
};
template <>
struct ArgOf<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float get(const Arg& a) { return a.asFloat(); }
};
template <>
struct ArgOf<std::string> {
  static constexpr ArgKind kind = ArgKind::Text;
  static std::string get(const Arg& a) { return a.kind == ArgKind::Text ? a.s : a.asText(); }
};
template <>
struct ArgOf<Ref<GameObject>> {
  static constexpr ArgKind kind = ArgKind::Object;
  // Objects are not converted from other kinds: an Arg made as an int or a text has an empty `o`,
  // and the method receives an empty reference.
  static Ref<GameObject> get(const Arg& a) { return a.o; }
};
template <>
struct ArgOf<GameObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
  // Can be null for the same reason, so a method taking a plain pointer has to allow for it.
  static GameObject* get(const Arg& a) { return a.o.get(); }
};

template <auto M>
struct OpThunk;

// Matches non-const methods without parameters. The argument passed in is ignored, so giving one
// to such an operation is harmless.
template <class C, class R, R (C::*M)()>
struct OpThunk<M> {
  static constexpr ArgKind kind = ArgKind::None;
  static constexpr bool sequence = std::is_same_v<R, Seq>;
  static void call(Component& c, const Arg&, const OpInfo& op) {
    // A method returning Seq has its result handed to startSequence under the operation's name;
    // any other return value is dropped.
    if constexpr (sequence)
      c.startSequence((static_cast<C&>(c).*M)(), op.name);
    else
      (void)(static_cast<C&>(c).*M)();
  }
};

template <class C, class R, class A, R (C::*M)(A)>
struct OpThunk<M> {
  using P = std::remove_cvref_t<A>;
  // Const and reference are stripped from the parameter type first, so a method taking `const
  // std::string&` uses the std::string conversion.
  static constexpr ArgKind kind = ArgOf<P>::kind;
  static constexpr bool sequence = std::is_same_v<R, Seq>;
  // The conversion follows the method's parameter and not the Arg's kind: a slider's 2.6 passed to
  // an int method arrives as 3.
  static void call(Component& c, const Arg& a, const OpInfo& op) {
    if constexpr (sequence)
      c.startSequence((static_cast<C&>(c).*M)(ArgOf<P>::get(a)), op.name);
    else
      (void)(static_cast<C&>(c).*M)(ArgOf<P>::get(a));
  }
};

// --- hook detection --------------------------------------------------------

template <class T>
constexpr uint32_t hookMaskOf() {
  // The type of &T::onCreate names the class that declares the method. It stays a Component
  // pointer while the hook is merely inherited from Component, and changes once T or a class
  // between them declares its own. A class that declares only onUpdate gets the mask 1 << 4 = 16.
  // Each hook must be accessible here and not overloaded, or its address cannot be taken.
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::onCreate), void (Component::*)()>) m |= kHookCreate;
  if constexpr (!std::is_same_v<decltype(&T::onEnable), void (Component::*)()>) m |= kHookEnable;
  if constexpr (!std::is_same_v<decltype(&T::onStart), void (Component::*)()>) m |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onDisable), void (Component::*)()>) m |= kHookDisable;
  if constexpr (!std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>) m |= kHookDestroy;
  // Declaring either method of the pair is enough to set the bit.
  if constexpr (!std::is_same_v<decltype(&T::onContactEnter), void (Component::*)(const Contact&)> ||
                !std::is_same_v<decltype(&T::onContactExit), void (Component::*)(const Contact&)>)
    m |= kHookContact;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)> ||
                !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
    m |= kHookTrigger;
  return m;
}

// --- builder ---------------------------------------------------------------

template <class T>
class ClassBuilder {
 public:
  // Keeps only a reference to `info`. The closures made below capture member pointers and
  // accessors, not the builder, so the builder itself may be short-lived.
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class F>
  ClassBuilder& field(const char* name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::typeName();
    // Loads straight into the member, so what a failed load leaves there is up to FieldTraits<F>.
    f.load = [member](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      return FieldTraits<F>::load(j, static_cast<T&>(c).*member, ctx, err);
    };
    f.dump = [member](const Component& c, DumpContext& ctx) {
      return FieldTraits<F>::dump(static_cast<const T&>(c).*member, ctx);
    };
    // A plain assignment: a copied reference still points at the object the source pointed at
    // until `remap` is run on the copy.
    f.copy = [member](Component& dst, const Component& src) {
      static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
    };
    f.remap = [member](Component& c, const RemapTable& m) { FieldTraits<F>::remap(static_cast<T&>(c).*member, m); };
    f.check = checkOf<F>();
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field read and written through accessors (for state kept elsewhere).
  template <class F, class Get, class Set>
  ClassBuilder& property(const char* name, Get get, Set set) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<F>::typeName();
    f.load = [set](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      // Loads into a temporary, so that the setter runs only with a value that loaded fully and a
      // failed load leaves the component alone.
      F v{};
      if (!FieldTraits<F>::load(j, v, ctx, err)) return false;
      set(static_cast<T&>(c), v);
      return true;
    };
    f.dump = [get](const Component& c, DumpContext& ctx) {
      return FieldTraits<F>::dump(get(static_cast<const T&>(c)), ctx);
    };
    // Copying goes through the setter, so whatever else the setter does also happens on the
    // destination.
    f.copy = [get, set](Component& dst, const Component& src) { set(static_cast<T&>(dst), get(static_cast<const T&>(src))); };
    // The getter's value is changed in a local and written back, so the setter runs even when the
    // table holds nothing for it.
    f.remap = [get, set](Component& c, const RemapTable& m) {
      F v = get(static_cast<T&>(c));
      FieldTraits<F>::remap(v, m);
      set(static_cast<T&>(c), v);
    };
    f.check = checkOf<F>();
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // The field added last takes only numbers from lo to hi (each number of a
  // vector); a value outside is refused with the range, from a scene file
  // and from a script's `set` alike.
  ClassBuilder& range(double lo, double hi) {
    // Needs a field already added, since back() on an empty list is undefined.
    FieldInfo& f = info_.fields.back();
    auto inner = std::move(f.load);
    f.load = [inner, lo, hi](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      // Tested before the inner loader runs, so a refused value never reaches the component: with
      // range(0, 1), 1.5 stops here.
      if (!numbersWithin(j, lo, hi)) {
        err = "expected " + rangeText(lo, hi);
        return false;
      }
      return inner(c, j, ctx, err);
    };
    // The earlier check is moved into the new closure before `f.check` is replaced. It may be
    // empty, and calling an empty std::function throws, hence the test before the call. A ranged
    // field therefore has a check even if its type offers none.
    f.check = [check = std::move(f.check), lo, hi](const Json& j, std::string& err) {
      if (!numbersWithin(j, lo, hi)) {
        err = "expected " + rangeText(lo, hi);
        return false;
      }
      return !check || check(j, err);
    };
    return *this;
  }

  // The text field added last takes only one of `names`, from a scene file
  // and from a script's `set` alike.
  ClassBuilder& oneOf(std::vector<std::string> names) {
    FieldInfo& f = info_.fields.back();
    // Copied into both closures below, so each carries its own list of names. The comparison is
    // exact, including case, and JSON that is not a string goes directly to the error.
    auto known = [names = std::move(names)](const Json& j, std::string& err) {
      if (j.is_string())
        for (const std::string& n : names)
          if (j.get_ref<const std::string&>() == n) return true;
      err = "expected one of";
      // The first name is recognised by its address and gets no comma: for low and high the text
      // reads: expected one of "low", "high".
      for (const std::string& n : names) err += (&n == &names.front() ? " \"" : ", \"") + n + "\"";
      return false;
    };
    // Wraps whatever loader is there, so limits stack and the one added last is tested first.
    f.load = [inner = std::move(f.load), known](Component& c, const Json& j, LoadContext& ctx, std::string& err) {
      return known(j, err) && inner(c, j, ctx, err);
    };
    f.check = [check = std::move(f.check), known](const Json& j, std::string& err) {
      return known(j, err) && (!check || check(j, err));
    };
    return *this;
  }

  template <auto M>
  ClassBuilder& op(const char* name) {
    OpInfo o;
    o.name = Name(name);
    // The argument kind and the sequence flag are read off the method's signature at compile time,
    // so changing the signature changes the table with it.
    o.arg = OpThunk<M>::kind;
    o.sequence = OpThunk<M>::sequence;
    o.fn = &OpThunk<M>::call;
    info_.ops.push_back(o);
    return *this;
  }

 private:
  template <class F>
  static std::function<bool(const Json&, std::string&)> checkOf() {
    // Uses FieldTraits<F>::check if that type has one; otherwise the function stays empty, and
    // callers must test it before calling.
    if constexpr (requires(const Json& j, std::string& e) { FieldTraits<F>::check(j, e); })
      return [](const Json& j, std::string& err) { return FieldTraits<F>::check(j, err); };
    else
      return {};
  }

  ClassInfo& info_;
};

// --- reference field loading ------------------------------------------------

template <class T>
bool FieldTraits<Ref<T>>::load(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& err) {
  // An object reference takes a path or null, while a component reference also takes the
  // {"object": path} form. On failure `v` keeps its old value in both branches.
  if constexpr (std::is_same_v<T, GameObject>) {
    if (j.is_null()) {
      v = Ref<T>();
      return true;
    }
    if (!j.is_string()) {
      err = "expected an object path or null";
      return false;
    }
    GameObject* o = ctx.resolve(j.get<std::string>());
    if (!o) {
      err = "no object at path \"" + j.get<std::string>() + "\"";
      return false;
    }
    v = Ref<T>(o);
    return true;
  } else {
    RefBase base;
    // Captures nothing, so it converts to the plain function pointer that lets one shared loader
    // serve every component class.
    auto pick = [](GameObject& o) -> Component* { return o.getComponent<T>(); };
    if (!loadComponentRef(j, base, ctx, err, pick, demangledName(typeid(T)).c_str())) return false;
    // The cast holds because `pick` returned a T; a JSON null leaves `base` empty and so gives an
    // empty reference.
    v = Ref<T>(static_cast<T*>(base.object()));
    return true;
  }
}

}  // namespace zirna
