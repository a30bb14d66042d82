#include "platform/core/SlotTable.h"

namespace zirna {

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
