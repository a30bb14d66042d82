#pragma once
// Base of the shapes an object collides with. A collider belongs to the
// Rigidbody on its own object or the nearest one up the parent chain and
// moves with it; without one it is a static collider that follows its
// transform. A trigger collider pushes nothing and only reports what enters
// and leaves it. Shapes follow the object's lossy scale.
//
// Contact and trigger calls reach the components of the collider's object
// and, when the body sits on an ancestor, of the body's object too; they
// reach components of active objects whether or not the component itself is
// enabled, so that a disabled behaviour can enable itself in response.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/mesh/Mesh.h"
#include "platform/physics/ColliderShape.h"

namespace zirna {

class ClassRegistry;
class PhysicsWorld;
class Rigidbody;
namespace physics {
class BulletScene;
struct ColliderProxy;
}  // namespace physics

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  // Offset of the shape's centre in the object's own space.
  virtual Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);

  // The body this collider moves with, or null for a static collider (or one
  // that is disabled or not in a physics world).
  Rigidbody* attachedRigidbody() const;
  // Axis-aligned world bounds of the shape, from the current transform.
  Bounds bounds() const;
  PhysicsWorld* physicsWorld() const { return physics_; }

  // The shape to build; Kind::None (with `problem` set) when there is none.
  virtual ColliderShape shape(std::string* problem = nullptr) const = 0;

  void onEnable() override;
  void onDisable() override;

  static void registerClass(ClassRegistry& r);

 protected:
  // Subclasses call this when a field that shapes the collider changed.
  void shapeChanged();
  bool centerSet_ = false;

 private:
  friend class PhysicsWorld;
  friend class physics::BulletScene;
  Vec3 center_{0.0f};
  bool isTrigger_ = false;
  PhysicsWorld* physics_ = nullptr;
  physics::ColliderProxy* proxy_ = nullptr;
  uint32_t physicsId_ = 0;
};

}  // namespace zirna
