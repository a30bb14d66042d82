#pragma once
// A scene object: name, tag, layer, active flag, place in the hierarchy, a
// transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Name.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Arg.h"

namespace zirna {

class ClassInfo;

// Layers by number; scene files name them.
namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kUI = 5;
int fromName(std::string_view name);  // -1 if unknown
const char* toName(int layer);
}  // namespace layers

class GameObject : public Object {
 public:
  explicit GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Name tag() const { return tag_; }
  void setTag(Name t) { tag_ = t; }
  bool compareTag(Name t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Re-parents; keepWorldPose keeps the world position, rotation and scale.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // Finds a descendant by a path of names joined by "/" (with optional [n]).
  GameObject* find(std::string_view path) const;
  bool isChildOf(const GameObject* ancestor) const;
  GameObject* root();

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* addComponent(const ClassInfo& cls);
  template <class T>
  T* addComponent();
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInParent() const;  // this object, then up the parents
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  Component* getComponent(const ClassInfo& cls) const;

  // Runs operation `op` on every component of this object that has it.
  // Logs one error line if none has it.
  void sendMessage(Name op, const Arg& arg = {});

  bool kept() const { return kept_; }

 private:
  friend class World;
  friend class Transform;
  void detachFromParent();

  std::string name_;
  Name tag_{"Untagged"};
  int layer_ = layers::kDefault;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool kept_ = false;
  bool inScene_ = false;  // attached to the world (created by the world)
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  size_t ownerIndex_ = 0;
  uint32_t lookupMark_ = 0;  // a look-up by type found it (the world's count then)
};

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (GameObject* c : children_)
    if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* Component::getComponent() const {
  return go_->getComponent<T>();
}

}  // namespace zirna
