#pragma once
// Common base of scene objects and components: a slot in the world's table,
// so that handles to it read as none once it is destroyed.
#include <cstdint>

namespace zirna {

class World;

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  World& world() const { return *world_; }
  uint32_t slotIndex() const { return slot_; }
  uint32_t slotGen() const { return gen_; }
  // True once Destroy was asked for; the object lives to the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class World;
  World* world_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
  bool destroyPending_ = false;
};

}  // namespace zirna
