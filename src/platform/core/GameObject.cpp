/*
 * Maps layer names to numbers and keeps the links between scene objects consistent as they are
 * re-parented or reordered. An object in the scene is listed either in its parent's children or in
 * one of the world's two root lists, picked by kept_, so a move has to update both ends.
 * Activation, messages and adding components are handed to the world.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cstring>

#include "platform/core/World.h"

namespace zirna {

namespace layers {
namespace {
const char* const kNames[32] = {"Default", "TransparentFX", "IgnoreRaycast", "", "Water", "UI"};
}
// Null and empty table entries are skipped, so layer 3 is reached as "3" and an empty name gives
// -1.
int fromName(std::string_view name) {
  for (int i = 0; i < 32; ++i)
    if (kNames[i] && *kNames[i] && name == kNames[i]) return i;
  // Plain numbers name the other layers.
  if (!name.empty() && name.size() <= 2 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // At most two digits get here, so stoi cannot throw: "31" gives 31, while "32" falls through
    // to -1.
    int v = std::stoi(std::string(name));
    if (v < 32) return v;
  }
  return -1;
}
const char* toName(int layer) {
  // The text of an unnamed layer lasts until the next such call on the same thread.
  static thread_local char buf[4];
  if (layer >= 0 && layer < 32 && kNames[layer] && *kNames[layer]) return kNames[layer];
  std::snprintf(buf, sizeof buf, "%d", layer);
  return buf;
}
}  // namespace layers

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) { world().setActive(*this, on); }

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // isChildOf counts the object itself, so this also stops an object from becoming its own parent,
  // which would make the upward walks endless.
  if (parent && parent->isChildOf(this)) {
    world().logError("cannot parent \"" + world().pathOf(this) + "\" under its own child");
    return;
  }
  // The world pose has to be read before the links change, because it is restored under the new
  // parent below.
  Vec3 p = transform_.position();
  Quat q = transform_.rotation();
  Vec3 s = transform_.lossyScale();
  World& w = world();
  if (inScene_) {
    w.removeFromParent(*this);
  } else if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    parent->transform_.childAdded();
    kept_ = parent->kept_;
  } else if (inScene_) {
    (kept_ ? w.keptRoots_ : w.roots_).push_back(this);
  }
  transform_.markDirty();
  if (keepWorldPose) {
    transform_.setPosition(p);
    transform_.setRotation(q);
    if (parent) {
      Vec3 ps = parent->transform_.lossyScale();
      // World scale 6 under a parent of scale 2 becomes local 3; an axis where the parent's scale
      // is zero keeps the world value instead of dividing.
      transform_.setLocalScale(Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
    } else {
      transform_.setLocalScale(s);
    }
  }
  if (inScene_) {
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    w.refreshActive(*this, parentActive && activeSelf_);
  }
}

int GameObject::siblingIndex() const {
  const std::vector<GameObject*>* list;
  if (parent_) list = &parent_->children_;
  else list = kept_ ? &world().keptRoots_ : &world().roots_;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void GameObject::setSiblingIndex(int index) {
  std::vector<GameObject*>* list;
  if (parent_) list = &parent_->children_;
  else list = kept_ ? &world().keptRoots_ : &world().roots_;
  auto it = std::find(list->begin(), list->end(), this);
  if (it == list->end()) return;
  list->erase(it);
  // The index counts positions with this object already taken out: moving A to 1 in A, B, C gives
  // B, A, C, and 9 puts it last.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
}

GameObject* findChildPath(const std::vector<GameObject*>& top, std::string_view path);

GameObject* GameObject::find(std::string_view path) const { return findChildPath(children_, path); }

bool GameObject::isChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Component* GameObject::addComponent(const ClassInfo& cls) { return world().addComponent(*this, cls); }

Component* GameObject::getComponent(const ClassInfo& cls) const {
  for (auto& c : components_)
    if (!c->destroyPending() && c->classInfo().isA(cls)) return c.get();
  return nullptr;
}

void GameObject::sendMessage(Name op, const Arg& arg) { world().sendMessage(*this, op, arg); }

}  // namespace zirna
