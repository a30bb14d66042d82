/*
 * Hands out recycled tables whose slots pair an object pointer with a generation; freeing a slot
 * raises the generation, so an index can be reused while old handles stop matching.
 */
#include "platform/core/SlotTable.h"

#include <memory>

namespace zirna {

namespace {
struct Pool {
  std::vector<std::unique_ptr<SlotTable>> all;
  std::vector<SlotTable*> free;
};
Pool& pool() {
  static Pool p;
  return p;
}
}  // namespace

SlotTable* SlotTable::acquire() {
  Pool& p = pool();
  if (!p.free.empty()) {
    SlotTable* t = p.free.back();
    p.free.pop_back();
    return t;
  }
  p.all.push_back(std::make_unique<SlotTable>());
  return p.all.back().get();
}

void SlotTable::release(SlotTable* t) {
  // Slots stay in the table with their raised generations, so handles from the previous user still
  // fail to match after the next acquire.
  for (uint32_t i = 0; i < t->slots_.size(); ++i)
    if (t->slots_[i].ptr) t->remove(i);
  pool().free.push_back(t);
}

uint32_t SlotTable::add(Object* obj) {
  if (!free_.empty()) {
    uint32_t i = free_.back();
    free_.pop_back();
    slots_[i].ptr = obj;
    return i;
  }
  slots_.push_back(Slot{obj, 1});
  return static_cast<uint32_t>(slots_.size() - 1);
}

void SlotTable::remove(uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  ++s.gen;
  if (s.gen == 0) s.gen = 1;  // generation 0 is never handed out
  free_.push_back(index);
}

}  // namespace zirna
