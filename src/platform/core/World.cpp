/*
 * Owns the scene objects and drives their lives: creation, activation, per-frame calls, copying
 * and destruction. Objects are built detached, then attached, which marks a whole tree as in the
 * scene and active before the first component call runs. Each frame needs beginFrame to advance
 * the clocks before runFrame spends that time on starts, fixed steps, updates and rendering.
 * Destruction is queued by destroy and carried out by flushDestroyed, so objects are not freed in
 * the middle of a hook pass. Slot generations let queued references outlive their targets and read
 * as none.
 */
#include "platform/core/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <typeinfo>

#include "platform/scene/SceneManager.h"

namespace zirna {

namespace {
constexpr float kMaxDelta = 1.0f / 3.0f;  // a long hitch is not replayed in full
}

World::World(ClassRegistry& registry, WorldOptions options)
    : registry_(registry), slots_(SlotTable::acquire()), scheduler_(*this), random_(options.seed) {
  scenes_ = std::make_unique<SceneManager>(*this, options.assetDir);
  logOut_ = [](bool error, const std::string& line) {
    (error ? std::cerr : std::cout) << line << '\n';
  };
}

World::~World() {
  // Objects go before the scheduler so their sequences are ended first; no
  // lifecycle calls run while the world itself is going away.
  for (auto& o : objects_)
    for (auto& c : o->components_) scheduler_.stopAll(*c);
  objects_.clear();
  bucketOf_.clear();
  buckets_.clear();
  scenes_.reset();
  // The table goes back last, once the objects and the scene manager are gone. Releasing it
  // retires the slots still filled, so handles that outlive this world stop resolving.
  SlotTable::release(slots_);
}

// --- log ---------------------------------------------------------------------

void World::log(const std::string& line) {
  if (logOut_) logOut_(false, line);
  if (trace_) trace_->event("log", nlohmann::ordered_json{{"msg", line}});
}

void World::logError(const std::string& line) {
  if (logOut_) logOut_(true, line);
  if (trace_) trace_->event("error", nlohmann::ordered_json{{"msg", line}});
}

// Builds the location part of error lines: class Door, member onUpdate and path Hall give
// Door.onUpdate on "Hall". An empty member leaves out the dot as well.
std::string World::describe(const Component& c, std::string_view member) const {
  std::string out = c.className();
  if (!member.empty()) out.append(".").append(member);
  return out + " on \"" + pathOf(&c.gameObject()) + "\"";
}

void World::componentError(const Component& c, std::string_view what, std::string_view member) {
  logError(describe(c, member) + ": " + std::string(what));
}

namespace {
// A system's class name as the error line shows it ("PhysicsWorld").
std::string systemName(const System& s) {
  const char* mangled = typeid(s).name();
  int status = 0;
  // The demangled name is a malloc buffer, hence std::free as the deleter. If demangling fails,
  // the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : mangled;
  // Cuts everything up to the last scope mark: in "zirna::PhysicsWorld" it is found at 5, so the
  // first 7 characters go.
  if (size_t ns = name.rfind("::"); ns != std::string::npos) name.erase(0, ns + 2);
  return name;
}
}  // namespace

void World::reportCallError(const System& s, std::string_view call, std::exception_ptr e) {
  reportCallError(nullptr, systemName(s) + "." + std::string(call), e);
}

// Needs a non-null exception pointer, since rethrowing is how the message is recovered. With no
// component, the call text alone serves as the location, which is how the overload for systems
// uses it.
void World::reportCallError(const Component* c, std::string_view call, std::exception_ptr e) {
  std::string where = c ? describe(*c, call) : std::string(call);
  try {
    std::rethrow_exception(e);
  } catch (const NullRefError& err) {
    logError(std::string(err.what()) + " in " + where);
  } catch (const std::exception& err) {
    logError(std::string("error in ") + where + ": " + err.what());
  } catch (...) {
    logError("unknown error in " + where);
  }
}

// --- hook lists --------------------------------------------------------------

void World::HookList::add(Component* c, int32_t& index) {
  if (index >= 0) return;
  index = static_cast<int32_t>(items.size());
  items.push_back(c);
}

void World::HookList::remove(int32_t& index) {
  if (index < 0) return;
  // Leaves a hole instead of erasing, because runList may be walking this list by position;
  // shifting the entries would make it skip a component. compact closes the holes after the pass.
  items[static_cast<size_t>(index)] = nullptr;
  index = -1;
  ++holes;
}

void World::HookList::compact(int which) {
  if (holes == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < items.size(); ++r) {
    if (Component* c = items[r]) {
      items[w] = c;
      // The component must learn its new position, or its later removal would clear another entry.
      // With [A, hole, C], C moves from 2 to 1 and its index is rewritten to 1.
      c->listIndex_[which] = static_cast<int32_t>(w);
      ++w;
    }
  }
  items.resize(w);
  holes = 0;
}

// --- creation ------------------------------------------------------------------

GameObject* World::newDetached(std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* p = obj.get();
  p->world_ = this;
  p->slot_ = slots_->add(p);
  p->gen_ = slots_->gen(p->slot_);
  // Records the position in objects_ so that freeObject can find the owner entry without a search;
  // freeObject keeps it right when it moves entries.
  p->ownerIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  return p;
}

Component* World::newComponent(GameObject& obj, const ClassInfo& cls) {
  if (!cls.factory) throw std::logic_error("class has no factory: " + cls.name);
  std::unique_ptr<Component> c = cls.factory();
  c->world_ = this;
  c->go_ = &obj;
  c->class_ = &cls;
  c->slot_ = slots_->add(c.get());
  c->gen_ = slots_->gen(c->slot_);
  Component* p = c.get();
  obj.components_.push_back(std::move(c));
  indexComponent(*p);
  return p;
}

GameObject* World::createObject(std::string name, GameObject* parent) {
  GameObject* o = newDetached(std::move(name));
  attach(*o, parent);
  return o;
}

Component* World::addComponent(GameObject& obj, const ClassInfo& cls) {
  Component* c = newComponent(obj, cls);
  // On an inactive object the component only joins the list; its onCreate waits until
  // runActivation reaches it.
  if (obj.activeInHierarchy()) activateComponent(*c);
  return c;
}

void World::attach(GameObject& obj, GameObject* parent) {
  obj.inScene_ = true;
  if (parent) {
    obj.parent_ = parent;
    parent->children_.push_back(&obj);
    // Must follow the insertion of the child: a parent still flagged fresh would skip its next
    // markDirty walk and the new child would not hear of the move.
    parent->transform_.childAdded();
  } else {
    obj.parent_ = nullptr;
    roots_.push_back(&obj);
  }
  obj.transform_.markDirty();
  // The whole tree counts as in the scene before refreshActive, because activation runs component
  // calls that may inspect or change any part of it.
  markInScene(obj);
  bool parentActive = parent ? parent->activeInHierarchy() : true;
  refreshActive(obj, parentActive && obj.activeSelf());
}

// --- building detached -------------------------------------------------------------

void World::requireDetached(const GameObject& obj, const char* call) const {
  if (obj.inScene_) throw std::logic_error(std::string(call) + ": \"" + pathOf(&obj) + "\" is already in the scene");
}

GameObject* World::createDetached(std::string name) { return newDetached(std::move(name)); }

Component* World::addDetachedComponent(GameObject& obj, const ClassInfo& cls) {
  requireDetached(obj, "addDetachedComponent");
  return newComponent(obj, cls);
}

void World::adoptDetached(GameObject& parent, GameObject& child) {
  requireDetached(parent, "adoptDetached");
  requireDetached(child, "adoptDetached");
  // Refuses a child that already has a parent, which would end up in two child lists, and one that
  // is an ancestor of the new parent, which would close a loop.
  if (child.parent_ || parent.isChildOf(&child)) throw std::logic_error("adoptDetached: \"" + child.name_ + "\" is not a top of its own");
  child.parent_ = &parent;
  parent.children_.push_back(&child);
  parent.transform_.childAdded();
}

void World::discardDetached(GameObject& obj) {
  requireDetached(obj, "discardDetached");
  // As the object is not in the scene, destroyNow frees the tree without running onDestroy.
  destroyNow(obj);
}

void World::clearScene() {
  // Works on a copy because destroyNow takes each object out of roots_. Kept objects live in
  // keptRoots_ and so survive.
  std::vector<GameObject*> old(roots_);
  // All roots are marked before the first is destroyed, so a destruction call that destroys
  // another root here finds it pending and does not queue it again.
  for (GameObject* o : old) o->destroyPending_ = true;
  for (GameObject* o : old) destroyNow(*o);
  while (!prepared_.empty()) freePrepared(prepared_.size() - 1);
  flushDestroyed();
}

void World::attachScene(const std::vector<GameObject*>& roots) {
  // Separate passes keep the load orderly: one unsuitable root throws before anything has changed,
  // and the first onCreate already finds all the roots listed, in the scene and with their active
  // flags settled.
  for (GameObject* o : roots) requireDetached(*o, "attachScene");
  for (GameObject* o : roots) {
    o->activeInHierarchy_ = false;
    roots_.push_back(o);
  }
  for (GameObject* o : roots) markInScene(*o);
  for (GameObject* o : roots) markActive(*o, o->activeSelf_);
  for (GameObject* o : roots) runActivation(*o);
}

void World::markInScene(GameObject& obj) {
  obj.inScene_ = true;
  for (GameObject* c : obj.children_) markInScene(*c);
}

// Lists a parent before its children; destroyNow relies on this and walks the list backwards to
// free children first.
void World::collect(GameObject& obj, std::vector<GameObject*>& out) {
  out.push_back(&obj);
  for (GameObject* c : obj.children_) collect(*c, out);
}

void World::keep(GameObject& obj) {
  if (obj.parent_) {
    logError("only a top-level object can be kept across scenes: \"" + pathOf(&obj) + "\"");
    return;
  }
  if (obj.kept_) return;
  auto it = std::find(roots_.begin(), roots_.end(), &obj);
  if (it != roots_.end()) roots_.erase(it);
  keptRoots_.push_back(&obj);
  std::vector<GameObject*> tree;
  collect(obj, tree);
  // The flag must agree with the list that holds the root, since removeFromParent uses it to
  // choose between keptRoots_ and roots_.
  for (GameObject* o : tree) o->kept_ = true;
}

// --- activation ----------------------------------------------------------------

void World::setActive(GameObject& obj, bool on) {
  if (obj.activeSelf_ == on) return;
  obj.activeSelf_ = on;
  if (trace_) traceActive(obj);
  if (!obj.inScene_) return;
  // Switching on an object under an inactive parent records the wish only: refreshActive is asked
  // for false, which it already has, and returns. When the parent comes on, markActive picks up
  // the stored flag.
  bool parentActive = obj.parent_ ? obj.parent_->activeInHierarchy_ : true;
  refreshActive(obj, parentActive && on);
}

void World::traceActive(GameObject& obj) {
  if (!obj.inScene_) return;
  trace_->event("active", nlohmann::ordered_json{{"object", pathOf(&obj)}, {"value", obj.activeSelf_}});
}

void World::refreshActive(GameObject& obj, bool active) {
  if (obj.activeInHierarchy_ == active) return;
  if (active) {
    // The whole subtree is active before its first call.
    if (obj.destroyPending_) return;
    markActive(obj, true);
    runActivation(obj);
    return;
  }
  // Cleared before the calls, so onDisable already sees the object as inactive.
  obj.activeInHierarchy_ = false;
  // Components may add or remove components while being called: index, not iterators.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyPending_) continue;
    if (c.live_) disableComponent(c);
    // Sequences are stopped even for components that are not live, as a disabled component may
    // still own some.
    scheduler_.stopAll(c);
  }
  for (size_t i = 0; i < obj.children_.size(); ++i) {
    GameObject* ch = obj.children_[i];
    refreshActive(*ch, obj.activeInHierarchy_ && ch->activeSelf_);
  }
}

void World::markActive(GameObject& obj, bool active) {
  // An object awaiting destruction stays inactive, and through the recursion so does everything
  // below it.
  obj.activeInHierarchy_ = active && !obj.destroyPending_;
  for (GameObject* ch : obj.children_) markActive(*ch, obj.activeInHierarchy_ && ch->activeSelf_);
}

void World::runActivation(GameObject& obj) {
  // A call may switch this object or a later one off (or on, running its
  // calls at once): the flags are read again before each component.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    if (!obj.activeInHierarchy_) return;
    Component& c = *obj.components_[i];
    if (!c.destroyPending_) activateComponent(c);
  }
  for (size_t i = 0; i < obj.children_.size(); ++i)
    if (obj.activeInHierarchy_) runActivation(*obj.children_[i]);
}

void World::activateComponent(Component& c) {
  if (!c.created_) {
    // Set before the call, so an onCreate that leads back here, for instance by toggling its own
    // object, does not run a second time.
    c.created_ = true;
    if (c.class_->has(kHookCreate)) guard(&c, "onCreate", [&] { c.onCreate(); });
  }
  // Tested after onCreate because that call may have disabled the component, switched off its
  // object or already enabled it. A disabled component thus still gets onCreate, but not onEnable.
  if (c.enabled_ && c.go_->activeInHierarchy_ && !c.live_ && !c.destroyPending_) enableComponent(c);
}

void World::enableComponent(Component& c) {
  // live_ and the list entries are in place before onEnable, so an onEnable that disables its own
  // component undoes them properly. The live_ test further down then keeps it out of the start
  // queue.
  c.live_ = true;
  const ClassInfo& k = *c.class_;
  if (k.has(kHookFixedUpdate)) lists_[kListFixed].add(&c, c.listIndex_[kListFixed]);
  if (k.has(kHookUpdate)) lists_[kListUpdate].add(&c, c.listIndex_[kListUpdate]);
  if (k.has(kHookLateUpdate)) lists_[kListLate].add(&c, c.listIndex_[kListLate]);
  if (k.has(kHookEnable)) guard(&c, "onEnable", [&] { c.onEnable(); });
  if (!c.started_ && !c.startQueued_ && c.live_) {
    c.startQueued_ = true;
    // Queued as a Ref, so a component destroyed before its start reads as none in flushStarts.
    startQueue_.push_back(Ref<Component>(&c));
  }
}

void World::disableComponent(Component& c) {
  c.live_ = false;
  for (int i = 0; i < 3; ++i) lists_[i].remove(c.listIndex_[i]);
  if (c.class_->has(kHookDisable)) guard(&c, "onDisable", [&] { c.onDisable(); });
}

void World::setComponentEnabled(Component& c, bool on) {
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  // Outside the scene only the flag is stored; attaching the tree later acts on it through
  // activateComponent.
  if (!c.go_->inScene_ || c.destroyPending_) return;
  if (on) {
    if (c.go_->activeInHierarchy_) activateComponent(c);
  } else if (c.live_) {
    disableComponent(c);
  }
}

void World::flushStarts() {
  while (!startQueue_.empty()) {
    // Swapping leaves startQueue_ free to collect components enabled by these onStart calls
    // without disturbing the loop. The outer loop then starts them in the same flush.
    startNow_.swap(startQueue_);
    for (Ref<Component>& r : startNow_) {
      Component* c = r.get();
      if (!c) continue;
      // Cleared even when the component is no longer live: it is skipped now, and enableComponent
      // can queue it again when it comes back.
      c->startQueued_ = false;
      if (c->started_ || !c->live_) continue;
      c->started_ = true;
      if (c->class_->has(kHookStart)) guard(c, "onStart", [&] { c->onStart(); });
    }
    startNow_.clear();
  }
}

// --- the frame -----------------------------------------------------------------

void World::runList(int which, void (Component::*hook)(), const char* name) {
  HookList& list = lists_[which];
  // The length is fixed at the start, so a component that joins during the pass is appended past n
  // and waits for the next one.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    // Skipping components that have not started guarantees that onStart comes before the first
    // call of a listed hook.
    if (!c || !c->started_) continue;
    guard(c, name, [&] { (c->*hook)(); });
  }
  list.compact(which);
}

void World::beginFrame(double unscaledDt) {
  time_.unscaledDelta_ = static_cast<float>(unscaledDt);
  time_.unscaledTime_ += unscaledDt;
  // Only game time is capped and scaled. A 2 s hitch at scale 0.5 adds min(2, 1/3) * 0.5, about
  // 0.167 s, to time_, while unscaledTime_ gains the full 2 s.
  const double scaled = std::min(unscaledDt, static_cast<double>(kMaxDelta)) * static_cast<double>(time_.scale_);
  time_.delta_ = static_cast<float>(scaled);
  time_.time_ += scaled;
  ++time_.frames_;
}

void World::runFrame() {
  scenes_->frameStart();
  flushStarts();
  for (auto& s : systems_) guard(*s, "frameStart", [&] { s->frameStart(); });

  // Fixed steps: as many as the game time that has passed allows.
  while (time_.fixedTime_ + Time::kFixedDelta <= time_.time_ + 1e-9) {
    time_.fixedTime_ += Time::kFixedDelta;
    // While set, Time answers with the fixed clock and step length to components and systems
    // alike.
    time_.inFixedStep_ = true;
    runList(kListFixed, &Component::onFixedUpdate, "onFixedUpdate");
    for (auto& s : systems_) guard(*s, "fixedStep", [&] { s->fixedStep(Time::kFixedDelta); });
    time_.inFixedStep_ = false;
    // Components enabled during this step start here, so they can take part in the next step of
    // the same frame.
    flushStarts();
  }

  runList(kListUpdate, &Component::onUpdate, "onUpdate");
  scheduler_.resumeFrame();
  for (auto& s : systems_) guard(*s, "update", [&] { s->update(time_.delta_); });
  runList(kListLate, &Component::onLateUpdate, "onLateUpdate");
  for (auto& s : systems_) guard(*s, "render", [&] { s->render(); });
  scheduler_.resumeEndOfFrame();

  if (!delayedDestroys_.empty()) {
    // The last entry fills the gap and i stays put so that it is tested too. With due times 5, 9,
    // 7 at time 6, the 7 moves to the front and is checked next. Running before flushDestroyed
    // lets due objects go this frame.
    for (size_t i = 0; i < delayedDestroys_.size();) {
      if (delayedDestroys_[i].time <= time_.time_) {
        if (Object* o = delayedDestroys_[i].target.object()) destroy(o);
        delayedDestroys_[i] = delayedDestroys_.back();
        delayedDestroys_.pop_back();
      } else {
        ++i;
      }
    }
  }
  flushDestroyed();
  scenes_->frameEnd();
}

void World::setTimeScale(float scale) {
  if (scale < 0) scale = 0;
  if (scale == time_.scale_) return;
  time_.scale_ = scale;
  if (trace_) trace_->event("timescale", nlohmann::ordered_json{{"value", scale}});
}

// --- destruction -----------------------------------------------------------------

void World::destroy(Object* obj, float delay) {
  if (!obj || obj->destroyPending_) return;
  if (delay > 0.0f) {
    // The object is not marked pending yet, so an earlier destroy still works and this entry then
    // resolves to none. The delay counts game time and stands still at time scale 0.
    delayedDestroys_.push_back(DelayedDestroy{time_.time_ + delay, RefBase(slots_, obj->slot_, obj->gen_)});
    return;
  }
  obj->destroyPending_ = true;
  destroyQueue_.push_back(RefBase(slots_, obj->slot_, obj->gen_));
}

void World::flushDestroyed() {
  while (!destroyQueue_.empty()) {
    // The swap lets destruction calls queue more victims, which the outer loop handles in the same
    // flush.
    destroyNow_.swap(destroyQueue_);
    for (RefBase& r : destroyNow_) {
      Object* o = r.object();
      // If a parent and its child were both queued, freeing the parent has already retired the
      // child's slot, and the child's entry ends here.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        destroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        destroyComponentNow(*c);
    }
    destroyNow_.clear();
  }
}

void World::destroyNow(GameObject& obj) {
  // A list kept from one destruction to the next (one per depth: the
  // destruction calls may destroy more), so a death in a steady frame
  // allocates nothing.
  if (treesInUse_ == trees_.size()) trees_.push_back(std::make_unique<std::vector<GameObject*>>());
  // The reference stays valid when a nested destruction grows trees_, because each vector is held
  // by its own unique_ptr.
  std::vector<GameObject*>& tree = *trees_[treesInUse_++];
  struct Release {
    size_t& n;
    ~Release() { --n; }
  } release{treesInUse_};
  tree.clear();
  collect(obj, tree);
  // Marked before any call runs, so onDisable or onDestroy cannot switch part of the dying tree
  // back on.
  for (GameObject* o : tree) o->destroyPending_ = true;
  if (obj.activeInHierarchy_) refreshActive(obj, false);
  for (GameObject* o : tree) {
    for (auto& c : o->components_) {
      // onDestroy pairs with onCreate: components that were never created, and those in detached
      // trees, go without it.
      if (c->created_ && c->class_->has(kHookDestroy) && obj.inScene_)
        guard(c.get(), "onDestroy", [&] { c->onDestroy(); });
      // Comes after onDestroy so that a sequence started by that call is stopped too.
      scheduler_.stopAll(*c);
      scheduler_.cancelInvoke(*c, Name());
    }
  }
  removeFromParent(obj);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) freeObject(*it);
}

void World::destroyComponentNow(Component& c) {
  if (c.live_) disableComponent(c);
  if (c.created_ && c.class_->has(kHookDestroy)) guard(&c, "onDestroy", [&] { c.onDestroy(); });
  scheduler_.stopAll(c);
  scheduler_.cancelInvoke(c, Name());
  for (int i = 0; i < 3; ++i) lists_[i].remove(c.listIndex_[i]);
  unindexComponent(c);
  GameObject& go = *c.go_;
  // Retired before the erase below frees the component, so no handle resolves to freed memory.
  slots_->remove(c.slot_);
  auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != go.components_.end()) go.components_.erase(it);
}

void World::removeFromParent(GameObject& obj) {
  if (obj.parent_) {
    auto& sib = obj.parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), &obj));
    obj.parent_ = nullptr;
  } else {
    auto& list = obj.kept_ ? keptRoots_ : roots_;
    auto it = std::find(list.begin(), list.end(), &obj);
    if (it != list.end()) list.erase(it);
  }
}

void World::freeObject(GameObject* obj) {
  for (auto& c : obj->components_) {
    for (int i = 0; i < 3; ++i) lists_[i].remove(c->listIndex_[i]);
    unindexComponent(*c);
    slots_->remove(c->slot_);
  }
  obj->children_.clear();
  slots_->remove(obj->slot_);
  size_t i = obj->ownerIndex_;
  // Takes ownership out first, so the object dies on return, after objects_ is consistent again.
  // Freeing index 1 of 4 moves entry 3 into place 1 and updates its ownerIndex_.
  std::unique_ptr<GameObject> dead = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->ownerIndex_ = i;
  }
  objects_.pop_back();
}

// --- copies ----------------------------------------------------------------------

GameObject* World::copyTree(const GameObject& src, RemapTable& map, std::vector<Component*>& made) {
  GameObject* dst = newDetached(src.name_);
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->activeSelf_ = src.activeSelf_;
  // Written straight to the fields: a new transform starts dirty, so its world pose is worked out
  // on first reading.
  dst->transform_.localPos_ = src.transform_.localPos_;
  dst->transform_.localRot_ = src.transform_.localRot_;
  dst->transform_.localScale_ = src.transform_.localScale_;
  // Each original is paired with its copy here, and copyDetached uses the pairs to redirect
  // references.
  map.add(&src, dst);
  for (auto& c : src.components_) {
    if (c->destroyPending_) continue;
    Component* nc = newComponent(*dst, *c->class_);
    nc->enabled_ = c->enabled_;
    for (const FieldInfo* f : c->class_->allFields()) f->copy(*nc, *c);
    map.add(c.get(), nc);
    made.push_back(nc);
  }
  for (GameObject* ch : src.children_) {
    if (ch->destroyPending_) continue;
    GameObject* nch = copyTree(*ch, map, made);
    nch->parent_ = dst;
    dst->children_.push_back(nch);
    dst->transform_.childAdded();
  }
  return dst;
}

// The copy, detached: fields copied, references inside it re-pointed to the copies.
GameObject* World::copyDetached(const GameObject& src) {
  RemapTable map;
  std::vector<Component*> made;
  GameObject* copy = copyTree(src, map, made);
  // Waits for the whole tree, since a component on the root may refer to a child that is copied
  // after it.
  for (Component* c : made)
    for (const FieldInfo* f : c->class_->allFields()) f->remap(*c, map);
  copy->name_ += "(Clone)";
  return copy;
}

void World::prepareCopy(const GameObject& src) {
  if (src.destroyPending_) return;
  GameObject* copy = copyDetached(src);
  // The copy holds the source's state as of now; later changes to the source do not reach it.
  prepared_.push_back(PreparedCopy{RefBase(slots_, src.slot_, src.gen_), copy});
}

void World::releaseCopy(const GameObject& src) {
  for (size_t i = prepared_.size(); i-- > 0;)
    if (prepared_[i].src.object() == &src) {
      freePrepared(i);
      return;
    }
}

void World::freePrepared(size_t i) {
  GameObject* copy = prepared_[i].copy;
  prepared_[i] = prepared_.back();
  prepared_.pop_back();
  destroyNow(*copy);
}

GameObject* World::takePrepared(const GameObject& src) {
  GameObject* found = nullptr;
  // Walking down makes the swap with the last entry harmless. Removing B at 1 from [A, B, C]
  // brings C there, which was already examined. The walk goes on after a match to clear out copies
  // whose source is gone.
  for (size_t i = prepared_.size(); i-- > 0;) {
    const Object* s = prepared_[i].src.object();
    if (!s || s->destroyPending_) {
      freePrepared(i);  // its source is gone
    } else if (!found && s == &src) {
      found = prepared_[i].copy;
      prepared_[i] = prepared_.back();
      prepared_.pop_back();
    }
  }
  return found;
}

GameObject* World::instantiate(const GameObject& src, GameObject* parent, bool keepWorldPose) {
  GameObject* copy = takePrepared(src);
  if (!copy) copy = copyDetached(src);
  if (!parent || keepWorldPose) {
    // A source outside the scene has no meaningful world pose, so its local one is used. A source
    // at local x = 1 under a plain parent at x = 10 gives a root copy at x = 11.
    Vec3 p = src.inScene_ ? src.transform_.position() : src.transform_.localPos_;
    Quat q = src.inScene_ ? src.transform_.rotation() : src.transform_.localRot_;
    attach(*copy, nullptr);
    copy->transform_.setPositionAndRotation(p, q);
    if (parent) copy->setParent(parent, true);
  } else {
    attach(*copy, parent);
  }
  return copy;
}

GameObject* World::instantiate(const GameObject& src, const Vec3& position, const Quat& rotation, GameObject* parent) {
  GameObject* copy = takePrepared(src);
  if (!copy) copy = copyDetached(src);
  // Pose first, then into the scene, so the creation calls see where it is.
  copy->transform_.localPos_ = position;
  copy->transform_.localRot_ = rotation;
  if (parent) {
    Mat4 inv = parent->transform_.worldToLocal();
    // The requested pose is in world space and is stored relative to the parent: with an
    // unrotated, unscaled parent at x = 10, position x = 12 becomes local x = 2.
    copy->transform_.localPos_ = Vec3(inv * Vec4(position, 1.0f));
    copy->transform_.localRot_ = glm::normalize(glm::inverse(parent->transform_.rotation()) * rotation);
  }
  attach(*copy, parent);
  return copy;
}

// --- messages ----------------------------------------------------------------------

void World::callOp(Component& c, const OpInfo& op, const Arg& arg) {
  guard(&c, op.name, [&] { op.fn(c, arg, op); });
}

void World::sendMessage(GameObject& obj, Name op, const Arg& arg) {
  if (obj.destroyPending_ && !obj.inScene_) return;
  bool handled = false;
  const size_t n = obj.components_.size();
  // Components added by a handler lie past n and do not get this message; the second test covers
  // handlers that shrink the list.
  for (size_t i = 0; i < n && i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyPending_) continue;
    if (const OpInfo* o = c.class_->findOp(op)) {
      handled = true;
      callOp(c, *o, arg);
    }
  }
  if (!handled) logError("message \"" + op.str() + "\" to \"" + pathOf(&obj) + "\" has no receiver");
}

// --- systems -----------------------------------------------------------------------

System& World::addSystem(std::unique_ptr<System> s) {
  // The order of adding is the order in which runFrame calls the systems.
  systems_.push_back(std::move(s));
  return *systems_.back();
}

// --- scenes ------------------------------------------------------------------------

void World::loadScene(std::string name) { scenes_->loadScene(std::move(name)); }
bool World::loadSceneNow(const std::string& name, std::string& err) { return scenes_->loadSceneNow(name, err); }
const std::string& World::activeScene() const { return scenes_->activeScene(); }
const nlohmann::ordered_json& World::sceneSettings() const { return scenes_->settings(); }
AssetLibrary& World::assets() { return scenes_->assets(); }
Resources& World::resources() { return scenes_->resources(); }

}  // namespace zirna
