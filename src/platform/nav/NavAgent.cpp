#include "platform/nav/NavAgent.h"

#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/nav/NavWorld.h"
#include "platform/core/WorldLimits.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

void NavAgent::onEnable() {
  nav_ = world().system<NavWorld>();
  if (!nav_) {
    world().logError("NavAgent on \"" + world().pathOf(&gameObject()) + "\": the world has no navigation system (NavWorld)");
    return;
  }
  nav_->addAgent(*this);
}

void NavAgent::onDisable() {
  if (nav_) nav_->removeAgent(*this);
}

bool NavAgent::setDestination(const Vec3& target) { return nav_ && listIndex_ >= 0 && nav_->agentDestination(*this, target); }

float NavAgent::remainingDistance() const {
  return nav_ && listIndex_ >= 0 ? nav_->remaining(*this) : std::numeric_limits<float>::infinity();
}

bool NavAgent::remainingWithin(float d) const { return nav_ && listIndex_ >= 0 && nav_->remainingWithin(*this, d); }

bool NavAgent::arrived() const { return nav_ && listIndex_ >= 0 && nav_->arrived(*this); }

NavPathStatus NavAgent::pathStatus() const {
  if (!hasPath_) return NavPathStatus::Invalid;
  return partial_ ? NavPathStatus::Partial : NavPathStatus::Complete;
}

Vec3 NavAgent::velocity() const { return nav_ && listIndex_ >= 0 ? nav_->agentVelocity(*this) : Vec3(0.0f); }

bool NavAgent::warp(const Vec3& position) { return nav_ && listIndex_ >= 0 && nav_->warpAgent(*this, position, false); }

void NavAgent::resetPath() {
  if (nav_ && listIndex_ >= 0) nav_->clearPath(*this);
}

void NavAgent::registerClass(ClassRegistry& r) {
  r.add<NavAgent>("NavAgent")
      .field("speed", &NavAgent::speed)
      .range(0, 1e3)
      .field("acceleration", &NavAgent::acceleration)
      .range(0, 1e4)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .range(0, 1e5)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .range(0, limits::kSize)
      .field("radius", &NavAgent::radius)
      .range(0, 100)
      .field("height", &NavAgent::height)
      .range(0, 100)
      .field("baseOffset", &NavAgent::baseOffset)
      .range(-limits::kSize, limits::kSize)
      .field("avoidance", &NavAgent::avoidance)
      .field("isStopped", &NavAgent::isStopped)
      .field("updateRotation", &NavAgent::updateRotation)
      .op<&NavAgent::resetPath>("ResetPath");
}

}  // namespace zirna
