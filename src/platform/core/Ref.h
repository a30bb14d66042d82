#pragma once
// Ref<T>: a handle to a scene object or a component. It reads as none once
// its target is destroyed (at the end of the frame Destroy was asked in).
// Reading through an empty Ref throws NullRefError, which the engine turns
// into one log line for the call that did it.
#include <string>
#include <typeinfo>

#include "platform/core/NullRefError.h"
#include "platform/core/Object.h"
#include "platform/core/SlotTable.h"

namespace zirna {

class RefBase {
 public:
  RefBase() = default;
  RefBase(const SlotTable* table, uint32_t index, uint32_t gen) : table_(table), index_(index), gen_(gen) {}

  Object* object() const { return table_ ? table_->get(index_, gen_) : nullptr; }
  explicit operator bool() const { return object() != nullptr; }
  bool isNone() const { return object() == nullptr; }
  void reset() { *this = RefBase(); }
  // True when the handle was never set (as opposed to set and then destroyed).
  bool unset() const { return table_ == nullptr; }

  friend bool operator==(const RefBase& a, const RefBase& b) {
    // Two handles to destroyed objects both read as none, and none == none.
    Object* pa = a.object();
    Object* pb = b.object();
    return pa == pb;
  }

 protected:
  [[noreturn]] static void throwNull(const std::type_info& t);
  const SlotTable* table_ = nullptr;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

SlotTable* slotTableOf(const Object& o);

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* obj) {           // NOLINT: a raw pointer from the engine becomes a handle
    if (obj) {
      table_ = slotTableOf(*obj);
      index_ = obj->slotIndex();
      gen_ = obj->slotGen();
    }
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT: upcast

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const {
    T* p = get();
    if (!p) throwNull(typeid(T));
    return p;
  }
  T& operator*() const { return *operator->(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace zirna
