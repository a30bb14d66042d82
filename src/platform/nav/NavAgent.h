#pragma once
// A character that walks the navigation mesh. Give it a destination and it
// plans a path at once, then moves and turns its own transform every frame
// (accelerating, braking, keeping clear of other agents) until it is within
// its stopping distance. A destination that cannot be reached sends it as
// near as the floor allows. It joins the world's crowd when enabled and
// leaves it when disabled or destroyed.
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/MathUtil.h"
#include "platform/nav/NavPath.h"

namespace zirna {

class ClassRegistry;
class NavWorld;

class NavAgent : public Component {
 public:
  // Set in the scene; read every frame, so code may change them at any time.
  float speed = 3.5f;             // top speed, units/s
  float acceleration = 8.0f;      // units/s², speeding up and braking
  float angularSpeed = 120.0f;    // turning speed, degrees/s
  float stoppingDistance = 0.0f;  // stops this far (along the path) from the destination
  float radius = 0.5f;            // for keeping clear of other agents
  float height = 2.0f;
  float baseOffset = 0.0f;        // the transform sits this far above the floor
  int avoidance = 1;              // 0 none, 1 low, 2 medium, 3 good, 4 high quality
  bool isStopped = false;         // brakes and stands, keeping its path
  bool updateRotation = true;     // turns the transform toward where it walks

  void onEnable() override;
  void onDisable() override;

  // Plans a path to the floor nearest `target`; false (and the old path
  // kept) when no floor is near it or the agent is not on the mesh.
  bool setDestination(const Vec3& target);
  const Vec3& destination() const { return destination_; }
  // Length of the rest of the path, from where the agent is to its end;
  // infinity without a path. Under a centimetre counts as there.
  float remainingDistance() const;
  // remainingDistance() <= d, measured only as far as needed: a far agent
  // is told after its first corners instead of its whole path.
  bool remainingWithin(float d) const;
  // Standing at the destination (never at the end of a path that stops
  // short of it): within the stopping distance, or held at
  // the edge of a crowd that stands there (touching one who has arrived,
  // or is held in turn, and is nearer the destination). Once there it stays
  // there until the path's end moves a little beyond the stopping distance,
  // so a crowd's jostling does not send it off and back.
  bool arrived() const;
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return false; }  // paths are planned on the spot
  NavPathStatus pathStatus() const;
  Vec3 velocity() const;
  // Moves the agent to the floor nearest `position` and drops its path.
  bool warp(const Vec3& position);
  void resetPath();
  bool isOnNavMesh() const { return slot_ >= 0; }
  int crowdSlot() const { return slot_; }

  static void registerClass(ClassRegistry& r);

 private:
  // The crowd keeps the agent's place on the mesh through these; the agent
  // keeps its own state.
  friend class NavCrowd;

  // Where it is in the crowd.
  int listIndex() const { return listIndex_; }
  void setListIndex(int i) { listIndex_ = i; }
  void setSlot(int slot) { slot_ = slot; }

  // Its path.
  bool partial() const { return partial_; }
  bool destinationWaiting() const { return pendingDest_; }  // asked for before the mesh was built
  void waitForMesh(const Vec3& target) {
    destination_ = target;
    pendingDest_ = true;
  }
  void aimAt(const Vec3& target) {
    destination_ = target;
    pendingDest_ = false;
  }
  void dropPath() { hasPath_ = partial_ = pendingDest_ = false; }
  void dropPlan() { hasPath_ = partial_ = false; }
  void unplan() { hasPath_ = false; }  // before planning it again
  // A path planned in full to `end`, for the floor point `pos` on polygon `ref`.
  void planned(bool partial, uint64_t ref, const Vec3& pos, const Vec3& end);
  // The path's end slid after the floor point `pos` on polygon `ref`.
  void slid(uint64_t ref, const Vec3& pos) {
    requestRef_ = ref;
    requestPos_ = pos;
    forgetRemaining();
  }
  void keepAiming(const Vec3& pos) { requestPos_ = pos; }
  uint64_t requestRef() const { return requestRef_; }
  const Vec3& requestPos() const { return requestPos_; }
  const Vec3& planTarget() const { return planTarget_; }
  float planAge() const { return planAge_; }
  void age(float dt) { planAge_ += dt; }

  // How far it has to go, as measured at a crowd step.
  bool remainingKnown(uint64_t tick) const { return remainingTick_ == tick; }
  float knownRemaining() const { return remaining_; }
  void knowRemaining(uint64_t tick, float len) const {
    remaining_ = len;
    remainingTick_ = tick;
  }
  void forgetRemaining() const { remainingTick_ = ~uint64_t(0); }

  // Standing at its destination, or held at a crowd's edge.
  bool standing() const { return standing_; }
  bool held() const { return held_; }
  bool heldBefore() const { return heldBefore_; }
  void startStandingCheck() {
    heldBefore_ = held_;
    held_ = false;
  }
  void setStanding(bool on) { standing_ = on; }
  void hold() { held_ = standing_ = true; }
  void sitOut() { standing_ = held_ = false; }

  // Its transform.
  // Remembers the transform as it is, to tell later whether code moved it.
  void trackTransform();
  // Stands the transform on `floor` (placed or warped there).
  void standAt(const Vec3& floor);
  // True when code moved the transform since the crowd last wrote it;
  // `floor` is then where its feet are.
  bool movedByCode(Vec3& floor);
  // Writes where the crowd moved it (its feet on `floor`), turning toward
  // its velocity over the floor (vx, vz) at its turning speed.
  void writeBack(const Vec3& floor, float vx, float vz, float dt);
  // Logs the first field out of range, once.
  void checkFields();

  NavWorld* nav_ = nullptr;
  int slot_ = -1;       // crowd slot, -1 off the mesh
  int listIndex_ = -1;  // in the world's agent list
  bool hasPath_ = false;
  bool partial_ = false;
  bool pendingDest_ = false;  // asked for before the mesh was built
  bool reported_ = false;     // a bad field value was logged
  Vec3 destination_{0.0f};
  uint64_t requestRef_ = 0;  // polygon of the point asked for
  Vec3 requestPos_{0.0f};    // that point on the floor
  Vec3 planTarget_{0.0f};    // the path's end when it was last planned in full
  float planAge_ = 0.0f;
  Vec3 written_{0.0f};        // position last written to the transform
  uint32_t changeCount_ = 0;  // the transform's change count after that
  float yaw_ = 0.0f;          // heading last written, degrees
  bool yawKnown_ = false;
  bool standing_ = false;  // arrived when the crowd last moved
  bool held_ = false;      // held at a crowd's edge when the crowd last moved
  bool heldBefore_ = false;
  mutable float remaining_ = std::numeric_limits<float>::infinity();
  mutable uint64_t remainingTick_ = ~uint64_t(0);
};

}  // namespace zirna
