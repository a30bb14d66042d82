#pragma once
// Slots that scene objects and components live in. A handle names a slot and
// the generation it was made for; when the object is destroyed the slot's
// generation moves on, so every old handle reads as none.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zirna {

class Object;

class SlotTable {
 public:
  struct Slot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
  };

  // Tables come from a process-wide pool and go back to it when their world
  // ends, with every slot retired: a handle kept in a static field past its
  // world (or its scene) reads as none instead of pointing at freed memory.
  static SlotTable* acquire();
  static void release(SlotTable* table);

  uint32_t add(Object* obj);
  void remove(uint32_t index);
  Object* get(uint32_t index, uint32_t gen) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.gen == gen ? s.ptr : nullptr;
  }
  uint32_t gen(uint32_t index) const { return slots_[index].gen; }
  size_t live() const { return slots_.size() - free_.size(); }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace zirna
