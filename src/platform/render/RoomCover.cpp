/*
 * Remembers the pose a cover had when enabled and compares the present one with it; enabling it
 * again takes a new starting pose.
 */
#include "platform/render/RoomCover.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/render/RenderSystem.h"

namespace zirna {

bool RoomCover::inPlace() const {
  const Transform& t = transform();
  constexpr float kMoved = 0.05f;
  static const float cosHalf = std::cos(glm::radians(3.0f) * 0.5f);  // a turn of 3 degrees
  // The dot of two unit quaternions is the cosine of half the angle between them; abs is needed
  // because q and -q are the same turn.
  return glm::length(t.position() - startPos_) < kMoved && std::abs(glm::dot(t.rotation(), startRot_)) > cosHalf;
}

void RoomCover::onEnable() {
  startPos_ = transform().position();
  startRot_ = transform().rotation();
  if (auto* s = world().system<RenderSystem>()) s->addCover(*this);
}

void RoomCover::onDisable() {
  if (auto* s = world().system<RenderSystem>()) s->removeCover(*this);
}

void RoomCover::registerClass(ClassRegistry& r) { r.add<RoomCover>("RoomCover").field("opening", &RoomCover::opening); }

}  // namespace zirna
