/*
 * The agent's side of the crowd: public calls are passed to the NavCrowd, which plans and steers,
 * and the agent keeps its path state and moves its Transform. `written_` and `changeCount_` record
 * the last transform the agent knows of, so that movedByCode() can tell a move by other code from
 * the crowd's own. Each method that touches the transform must therefore bring the change count up
 * to date before it ends.
 */
#include "platform/nav/NavAgent.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/core/WorldLimits.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavWorld.h"
#include "platform/reflect/ClassRegistry.h"

namespace zirna {

namespace {
// Keeps a NaN or infinite field from reaching the transform.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void NavAgent::onEnable() {
  nav_ = world().system<NavWorld>();
  if (!nav_) {
    world().componentError(*this, "the world has no navigation system (NavWorld)");
    return;
  }
  nav_->crowd().add(*this);
}

void NavAgent::onDisable() {
  if (nav_) nav_->crowd().remove(*this);
}

// Like the other calls passed on to the crowd, this needs an agent in the crowd's list (index 0 or
// more); otherwise it gives a plain "no" answer: false, infinity or zero velocity.
bool NavAgent::setDestination(const Vec3& target) { return nav_ && listIndex_ >= 0 && nav_->crowd().destination(*this, target); }

float NavAgent::remainingDistance() const {
  return nav_ && listIndex_ >= 0 ? nav_->crowd().remaining(*this) : std::numeric_limits<float>::infinity();
}

bool NavAgent::remainingWithin(float d) const { return nav_ && listIndex_ >= 0 && nav_->crowd().remainingWithin(*this, d); }

bool NavAgent::arrived() const { return nav_ && listIndex_ >= 0 && nav_->crowd().arrived(*this); }

NavPathStatus NavAgent::pathStatus() const {
  if (!hasPath_) return NavPathStatus::Invalid;
  return partial_ ? NavPathStatus::Partial : NavPathStatus::Complete;
}

Vec3 NavAgent::velocity() const { return nav_ && listIndex_ >= 0 ? nav_->crowd().velocity(*this) : Vec3(0.0f); }

bool NavAgent::warp(const Vec3& position) { return nav_ && listIndex_ >= 0 && nav_->crowd().warp(*this, position, false); }

void NavAgent::resetPath() {
  if (nav_ && listIndex_ >= 0) nav_->crowd().clearPath(*this);
}

void NavAgent::planned(bool partial, uint64_t ref, const Vec3& pos, const Vec3& end) {
  hasPath_ = true;
  partial_ = partial;
  requestRef_ = ref;
  requestPos_ = pos;
  // The end is kept apart from the requested point, which slid() moves on without a new plan.
  planTarget_ = end;
  planAge_ = 0.0f;
  // The distance remembered belongs to the old path.
  forgetRemaining();
}

void NavAgent::trackTransform() {
  changeCount_ = transform().changeCount();
  written_ = transform().position();
}

void NavAgent::standAt(const Vec3& floor) {
  Transform& t = transform();
  written_ = floor + Vec3(0.0f, finiteOr(baseOffset, 0.0f), 0.0f);
  t.setPosition(written_);
  changeCount_ = t.changeCount();
  // The count was just brought up to date, so the cached heading would pass for current in
  // writeBack(); clearing the flag makes it read the real one.
  yawKnown_ = false;
  forgetRemaining();
}

bool NavAgent::movedByCode(Vec3& floor) {
  Transform& t = transform();
  if (t.changeCount() == changeCount_) return false;
  changeCount_ = t.changeCount();
  yawKnown_ = false;
  const Vec3 now = t.position();
  const Vec3 d = now - written_;
  // The limit is squared: 1e-6 means a millimetre. A mere turn or a smaller nudge is no move, but
  // `written_` stays, so nudges of 0.5 mm add up until they count, unless a write comes between. A
  // NaN distance also returns false.
  if (!(glm::dot(d, d) > 1e-6f)) return false;
  written_ = now;
  floor = now - Vec3(0.0f, finiteOr(baseOffset, 0.0f), 0.0f);
  return true;
}

void NavAgent::writeBack(const Vec3& floor, float vx, float vz, float dt) {
  Transform& t = transform();
  // Nothing but this turned the transform since it last did: its heading is known.
  const bool known = yawKnown_ && t.changeCount() == changeCount_;
  const Vec3 pos = floor + Vec3(0.0f, finiteOr(baseOffset, 0.0f), 0.0f);
  // An exact comparison, so an agent standing still does not mark its transform as changed.
  const bool moved = !(pos == written_);
  bool turned = false;
  float yaw = 0.0f;
  if (updateRotation) {
    // Below 0.05 units/s (0.0025 squared) the direction is too shaky to turn to, so the heading is
    // kept.
    if (vx * vx + vz * vz > 0.0025f) {
      // Heading 0 is +Z and 90 is +X, hence x before z.
      const float want = glm::degrees(std::atan2(vx, vz));
      float have = yaw_;
      if (!known) {
        const Vec3 f = t.forward();
        // Looking straight up or down gives no heading; the wanted one is then taken at once.
        have = f.x * f.x + f.z * f.z > 1e-8f ? glm::degrees(std::atan2(f.x, f.z)) : want;
      }
      // The shorter way round: from -170 to 170 the plain difference is 340, which becomes -20.
      const float diff = std::remainder(want - have, 360.0f);
      const float step = std::max(0.0f, finiteOr(angularSpeed, 0.0f)) * dt;
      if (std::abs(diff) > 1e-3f) {
        // At 120 degrees/s and a dt of 0.05 the step is 6 degrees: a difference of 90 turns by 6,
        // one of 4 lands exactly on the target, so the turn never overshoots.
        yaw = std::abs(diff) <= step ? want : have + std::copysign(step, diff);
        turned = true;
        have = yaw;
      }
      yaw_ = have;
      yawKnown_ = true;
    }
  }
  // One write for both, so the object and its parts are marked moved once.
  if (moved && turned)
    t.setPositionAndRotation(pos, math::angleAxis(yaw, math::kUp));
  else if (moved)
    t.setPosition(pos);
  else if (turned)
    t.setRotation(math::angleAxis(yaw, math::kUp));
  if (moved) written_ = pos;
  // Taken after the write, so the agent's own change is not mistaken for another's by
  // movedByCode().
  changeCount_ = t.changeCount();
}

// Reports one field per agent in its lifetime: the first bad one in the order below. Good values
// leave the check running on later calls.
void NavAgent::checkFields() {
  if (reported_) return;
  const char* field = nullptr;
  float value = 0.0f;
  // Once a field is recorded, later failures do not replace it.
  auto check = [&](const char* name, float v, bool ok) {
    if (!field && !ok) {
      field = name;
      value = v;
    }
  };
  check("speed", speed, std::isfinite(speed) && speed >= 0.0f);
  check("acceleration", acceleration, std::isfinite(acceleration) && acceleration >= 0.0f);
  check("angularSpeed", angularSpeed, std::isfinite(angularSpeed) && angularSpeed >= 0.0f);
  check("stoppingDistance", stoppingDistance, std::isfinite(stoppingDistance) && stoppingDistance >= 0.0f);
  check("radius", radius, std::isfinite(radius) && radius > 0.0f);
  check("height", height, std::isfinite(height) && height > 0.0f);
  check("baseOffset", baseOffset, std::isfinite(baseOffset));
  check("avoidance", static_cast<float>(avoidance), avoidance >= 0 && avoidance <= 4);
  if (!field) return;
  reported_ = true;
  world().componentError(*this, std::string(field) + " " + math::formatFloat(value) + " is out of range; the nearest allowed value is used");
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
