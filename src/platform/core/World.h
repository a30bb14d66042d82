#pragma once
// The world: every scene object, the component lifecycle, the frame loop,
// lookups, copies, destruction, messages, sequences, time, and the engine
// systems that take part in each frame. Scenes are read and switched by the
// scene manager it owns (platform/scene), which builds their objects
// detached and hands them over.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SlotTable.h"
#include "platform/core/System.h"
#include "platform/core/Time.h"
#include "platform/core/TraceSink.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/sched/Scheduler.h"

namespace zirna {

class AssetLibrary;
class Resources;
class SceneManager;

struct WorldOptions {
  std::string assetDir;  // holds scenes/ and templates/
  uint64_t seed = 1;
};

class World {
 public:
  using LogOutput = std::function<void(bool error, const std::string& line)>;

  World(ClassRegistry& registry, WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects -------------------------------------------------------------
  // A new, active object at the top level or under `parent`.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  Component* addComponent(GameObject& obj, const ClassInfo& cls);
  template <class T>
  T* addComponent(GameObject& obj);
  // Takes effect at the end of the frame (or `delay` seconds of game time later).
  void destroy(Object* obj, float delay = 0.0f);
  // Copies `src` with its subtree: components and fields copied, references
  // inside the subtree pointing to the copies, the copy named "<name>(Clone)".
  // Without a parent the copy keeps the source's world pose at the top level;
  // with one, keepWorldPose picks between the world and the local pose.
  GameObject* instantiate(const GameObject& src, GameObject* parent = nullptr, bool keepWorldPose = false);
  GameObject* instantiate(const GameObject& src, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr);
  // Makes one copy of `src` ahead, out of the scene, for a later
  // instantiate of `src` to put in place instead of copying then: what a
  // frame that must not allocate (an enemy dying mid-fight) is spared. The
  // copy is `src` as it is now. releaseCopy frees one of them again; the
  // copies of a source destroyed go at the next instantiate, and every one
  // at a scene switch.
  void prepareCopy(const GameObject& src);
  void releaseCopy(const GameObject& src);
  size_t preparedCopies() const { return prepared_.size(); }
  // Keeps a top-level object (and its subtree) across scene switches.
  void keep(GameObject& obj);

  // --- building detached (scene files, templates) ----------------------------
  // Objects made outside the scene: no lifecycle call runs and no look-up
  // finds them until they are attached. Their active flags and components'
  // enabled flags are set as usual (GameObject::setActive,
  // Component::setEnabled) and their pose with Transform::setBuiltPose.
  GameObject* createDetached(std::string name);
  Component* addDetachedComponent(GameObject& obj, const ClassInfo& cls);
  // Puts detached `child` (a top of its own) under detached `parent`, last.
  void adoptDetached(GameObject& parent, GameObject& child);
  // Frees a detached object and its subtree at once, with no calls.
  void discardDetached(GameObject& obj);
  // Destroys every object of the scene (the kept ones stay) at once.
  void clearScene();
  // Puts detached trees at the top level of the scene in order. Every object
  // of them counts as active (as its own and its parents' flags say) before
  // the first creation call, so look-ups from any of them find the rest.
  void attachScene(const std::vector<GameObject*>& roots);

  // --- lookups (active objects unless said otherwise; hierarchy order) ------
  // Objects already asked to be destroyed are not found. Look-ups by type
  // start from an index of the components by class, so a type few objects
  // have is found without walking the world.
  template <class T>
  T* findFirst(bool includeInactive = false) const;
  template <class T>
  void findAll(std::vector<T*>& out, bool includeInactive = false) const;
  // A name finds the first active object of that name; a path with "/" walks from the top.
  GameObject* findObject(std::string_view nameOrPath) const;
  GameObject* findWithTag(Name tag) const;
  void findAllWithTag(Name tag, std::vector<GameObject*>& out) const;
  // A path of names from the top joined by "/", [n] picking the n-th
  // sibling of that name; inactive objects included.
  GameObject* findPath(std::string_view path) const;
  std::string pathOf(const GameObject* obj) const;
  // Look-ups by type walk every object instead of starting from the index,
  // as they did before there was one (to measure the two side by side).
  void setTypeIndex(bool on) { typeIndex_ = on; }
  // Scene objects, then the kept ones: the top level in order.
  std::vector<GameObject*> topLevel() const;
  void forEachObject(const std::function<void(GameObject&)>& fn) const;

  // --- messages and calls by name -------------------------------------------
  void sendMessage(GameObject& obj, Name op, const Arg& arg = {});
  // Runs one operation, guarded: an empty reference ends the call with one log line.
  void callOp(Component& c, const OpInfo& op, const Arg& arg);

  // --- time ------------------------------------------------------------------
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  Random& random() { return random_; }

  // --- the frame -----------------------------------------------------------
  // One frame of `unscaledDt` seconds: fixed steps, per-frame calls,
  // sequences, systems, late calls, render, end-of-frame sequences,
  // destruction, then a pending scene switch.
  void step(double unscaledDt) {
    beginFrame(unscaledDt);
    runFrame();
  }
  // The two halves of step(): the clocks and the frame count move on, then
  // the frame runs. Runners feed input and the script in between, so what
  // they do is stamped with the frame it belongs to.
  void beginFrame(double unscaledDt);
  void runFrame();

  // --- scenes (the scene manager's, here for short) --------------------------
  SceneManager& scenes() { return *scenes_; }
  // Switches at the end of the frame.
  void loadScene(std::string name);
  // Switches now (start-up); false with `err` set if the scene cannot be read.
  bool loadSceneNow(const std::string& name, std::string& err);
  const std::string& activeScene() const;
  const nlohmann::ordered_json& sceneSettings() const;
  AssetLibrary& assets();
  Resources& resources();
  // Called when a scene is about to load, after it is built (for the runner).
  std::function<void(World&)> onSceneLoaded;

  // --- systems and services -------------------------------------------------
  System& addSystem(std::unique_ptr<System> s);
  template <class S>
  S* system() const;
  const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }
  template <class T>
  void provide(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- log and trace ----------------------------------------------------------
  void log(const std::string& line);
  void logError(const std::string& line);
  void setLogOutput(LogOutput out) { logOut_ = std::move(out); }
  void setTrace(TraceSink* t) { trace_ = t; }
  TraceSink* trace() const { return trace_; }
  // The one guard around calls into game code: runs `f`; an exception it
  // throws is reported as an error line naming the call and its component
  // (or engine system), and the game goes on. false when it threw. `call`
  // (a name: text, a string, a Name) is only read when there is an error to
  // report, so a Name costs nothing on a call that does not throw.
  template <class Site, class Call, class F>
  bool guard(const Site& site, const Call& call, F&& f) {
    try {
      f();
      return true;
    } catch (...) {
      reportCallError(site, callText(call), std::current_exception());
      return false;
    }
  }
  template <class Call>
  static std::string_view callText(const Call& call) {
    if constexpr (std::is_same_v<Call, Name>) return call.str();
    else return std::string_view(call);
  }
  void reportCallError(const Component* c, std::string_view call, std::exception_ptr e);
  void reportCallError(const System& s, std::string_view call, std::exception_ptr e);
  // How error lines name a component: `Class on "path"`, or with a member
  // (a field, an operation) `Class.member on "path"`.
  std::string describe(const Component& c, std::string_view member = {}) const;
  // Logs `Class on "path": what` (`Class.member on "path": what` with a member).
  void componentError(const Component& c, std::string_view what, std::string_view member = {});

  ClassRegistry& registry() { return registry_; }
  Scheduler& scheduler() { return scheduler_; }
  SlotTable& slots() { return *slots_; }
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class GameObject;
  friend class Component;

  struct HookList {
    std::vector<Component*> items;
    size_t holes = 0;
    void add(Component* c, int32_t& index);
    void remove(int32_t& index);
    void compact(int which);
  };
  enum { kListFixed = 0, kListUpdate = 1, kListLate = 2 };

  // Objects not yet in the scene (being loaded or copied).
  GameObject* newDetached(std::string name);
  Component* newComponent(GameObject& obj, const ClassInfo& cls);
  void attach(GameObject& obj, GameObject* parent);  // puts a detached tree in the scene and activates it
  void setActive(GameObject& obj, bool on);
  void refreshActive(GameObject& obj, bool active);
  // Putting detached trees in the scene: first every object's active flag
  // (as its own and its parents' say), then the calls, in hierarchy order,
  // so that a creation call already finds every object of the trees.
  void markActive(GameObject& obj, bool active);
  void runActivation(GameObject& obj);
  void activateComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void setComponentEnabled(Component& c, bool on);
  void flushStarts();
  void runList(int which, void (Component::*hook)(), const char* name);
  void flushDestroyed();
  void destroyNow(GameObject& obj);
  void destroyComponentNow(Component& c);
  void collect(GameObject& obj, std::vector<GameObject*>& out);
  void markInScene(GameObject& obj);
  void removeFromParent(GameObject& obj);
  void freeObject(GameObject* obj);
  GameObject* copyTree(const GameObject& src, RemapTable& map, std::vector<Component*>& made);
  GameObject* copyDetached(const GameObject& src);

  // The look-ups' one walk (WorldLookup.cpp): the top level, scene objects
  // then kept ones, parents before children; subtrees being destroyed or,
  // unless asked, inactive are left out. The first object `pick` takes.
  template <class F>
  GameObject* walk(bool includeInactive, F&& pick) const;

  // The index of components by their exact class.
  struct ClassBucket {
    std::vector<Component*> items;
  };
  // For one C++ type: the classes that are it or derive from it, decided on
  // a component of each class the first time the class has one.
  struct TypeClasses {
    size_t seen = 0;
    std::vector<const ClassBucket*> yes;
    std::vector<size_t> undecided;
  };
  template <class T>
  static bool isA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  const std::vector<const ClassBucket*>& classesOf(std::type_index type, bool (*is)(const Component*)) const;
  void indexComponent(Component& c);
  void unindexComponent(Component& c);
  // Marks the objects holding a component of `classes` that a look-up may
  // answer with; the only one, or nullptr with `several` set.
  GameObject* markHolders(const std::vector<const ClassBucket*>& classes, bool includeInactive, bool firstFound,
                          bool& several) const;
  // The first object holding a component of the type (the one the walk
  // meets first), and every one of them in hierarchy order.
  using IsType = bool (*)(const Component*);
  GameObject* firstHolder(std::type_index type, IsType is, bool includeInactive) const;
  void forEachHolder(std::type_index type, IsType is, bool includeInactive, const std::function<void(GameObject&)>& fn) const;
  void requireDetached(const GameObject& obj, const char* call) const;
  void traceActive(GameObject& obj);

  ClassRegistry& registry_;
  SlotTable* slots_;  // from the pool; retired when the world ends
  Scheduler scheduler_;
  Time time_;
  Random random_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> keptRoots_;
  HookList lists_[3];
  std::vector<Ref<Component>> startQueue_, startNow_;
  std::vector<RefBase> destroyQueue_, destroyNow_;
  struct DelayedDestroy {
    double time;
    RefBase target;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  struct PreparedCopy {
    RefBase src;
    GameObject* copy;
  };
  std::vector<PreparedCopy> prepared_;
  std::vector<std::unique_ptr<std::vector<GameObject*>>> trees_;  // destroyNow's lists, by depth
  size_t treesInUse_ = 0;
  // A copy made ahead of `src` (nullptr without one), taken off the list;
  // copies whose source is gone are freed on the way.
  GameObject* takePrepared(const GameObject& src);
  void freePrepared(size_t i);
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, void*> services_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<ClassBucket>> buckets_;
  std::unordered_map<const ClassInfo*, ClassBucket*> bucketOf_;
  mutable std::unordered_map<std::type_index, TypeClasses> typeClasses_;
  mutable uint32_t lookupMark_ = 0;
  bool typeIndex_ = true;
  LogOutput logOut_;
  TraceSink* trace_ = nullptr;
};

// --- templates -----------------------------------------------------------------

template <class T>
T* World::addComponent(GameObject& obj) {
  const ClassInfo* cls = registry_.find<T>();
  if (!cls) throw std::logic_error("component class not registered: " + demangledName(typeid(T)));
  return static_cast<T*>(addComponent(obj, *cls));
}

template <class T>
T* GameObject::addComponent() {
  return world().addComponent<T>(*this);
}

template <class T>
T* World::findFirst(bool includeInactive) const {
  const GameObject* o = firstHolder(typeid(T), &isA<T>, includeInactive);
  return o ? o->getComponent<T>() : nullptr;
}

template <class T>
void World::findAll(std::vector<T*>& out, bool includeInactive) const {
  forEachHolder(typeid(T), &isA<T>, includeInactive, [&](GameObject& o) { o.getComponents<T>(out); });
}

template <class S>
S* World::system() const {
  for (auto& s : systems_)
    if (auto* p = dynamic_cast<S*>(s.get())) return p;
  return nullptr;
}

}  // namespace zirna
