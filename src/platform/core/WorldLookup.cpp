// The world's look-ups: by name, tag, type and path, all on one walk, and
// the index of components by class that look-ups by type start from.
#include <algorithm>

#include "platform/core/World.h"

namespace zirna {

// A pre-order, depth-first search that stops at the first object `pick` accepts. The lambda takes
// itself as `self` because a lambda cannot name itself to recurse. Returning nullptr for a pending
// or inactive object drops its whole subtree. The live child and root lists are iterated directly,
// so `pick` must not change the hierarchy.
template <class F>
GameObject* World::walk(bool includeInactive, F&& pick) const {
  auto visit = [&](auto& self, GameObject& o) -> GameObject* {
    if (o.destroyPending_ || (!includeInactive && !o.activeInHierarchy_)) return nullptr;
    if (pick(o)) return &o;
    for (GameObject* c : o.children_)
      if (GameObject* found = self(self, *c)) return found;
    return nullptr;
  };
  for (GameObject* r : roots_)
    if (GameObject* found = visit(visit, *r)) return found;
  for (GameObject* r : keptRoots_)
    if (GameObject* found = visit(visit, *r)) return found;
  return nullptr;
}

std::vector<GameObject*> World::topLevel() const {
  std::vector<GameObject*> all(roots_);
  all.insert(all.end(), keptRoots_.begin(), keptRoots_.end());
  return all;
}

// Visits inactive and pending objects too, so callers filter for themselves. Children are reached
// by index with the size read again on each turn, so `fn` may append a child without invalidating
// the loop.
void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  // Over a copy of the top level: `fn` may make or destroy objects.
  std::function<void(GameObject&)> each = [&](GameObject& o) {
    fn(o);
    for (size_t i = 0; i < o.children_.size(); ++i) each(*o.children_[i]);
  };
  for (GameObject* r : topLevel()) each(*r);
}

GameObject* World::findObject(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view p = nameOrPath;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    GameObject* o = findPath(p);
    // findPath also returns inactive objects, so the active rule is applied to its result here.
    return o && o->activeInHierarchy() && !o->destroyPending() ? o : nullptr;
  }
  return walk(false, [&](const GameObject& o) { return o.name_ == nameOrPath; });
}

GameObject* World::findWithTag(Name tag) const {
  return walk(false, [&](const GameObject& o) { return o.tag_ == tag; });
}

// Appends to `out` without clearing it, and tests each object's own flags instead of cutting off
// subtrees as walk does.
void World::findAllWithTag(Name tag, std::vector<GameObject*>& out) const {
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && !o.destroyPending_ && o.tag_ == tag) out.push_back(&o);
  });
}

// --- by type ---------------------------------------------------------------------

void World::indexComponent(Component& c) {
  // A reference to the map's slot, so the new bucket assigned below is stored in the map too.
  // Buckets are held by unique_ptr, which keeps their addresses fixed while `buckets_` grows; the
  // cached `yes` lists rely on that.
  ClassBucket*& bucket = bucketOf_[c.class_];
  if (!bucket) {
    buckets_.push_back(std::make_unique<ClassBucket>());
    bucket = buckets_.back().get();
  }
  c.classSlot_ = static_cast<int32_t>(bucket->items.size());
  bucket->items.push_back(&c);
}

void World::unindexComponent(Component& c) {
  // A negative slot means the component is not in the index, so removing it twice does nothing.
  if (c.classSlot_ < 0) return;
  auto it = bucketOf_.find(c.class_);
  if (it == bucketOf_.end()) return;
  std::vector<Component*>& items = it->second->items;
  const auto slot = static_cast<size_t>(c.classSlot_);
  // Fills the gap with the last item, so removal needs no shifting: taking A out of [A, B, C]
  // leaves [C, B], with C's slot now 0. Bucket order therefore says nothing about hierarchy order.
  // When `c` is itself the last item, the next line rewrites its own slot, so the -1 must come
  // after.
  items[slot] = items.back();
  items[slot]->classSlot_ = static_cast<int32_t>(slot);
  items.pop_back();
  c.classSlot_ = -1;
}

// Keeps its answer per type and only catches up on buckets added since the last call: with `seen`
// at 1 and three buckets, indexes 1 and 2 become undecided. A decided class is never tested again,
// so repeated look-ups cost little more than a map access.
const std::vector<const World::ClassBucket*>& World::classesOf(std::type_index type, bool (*is)(const Component*)) const {
  TypeClasses& m = typeClasses_[type];
  for (; m.seen < buckets_.size(); ++m.seen) m.undecided.push_back(m.seen);
  // A class is told apart on one of its components; one that has none
  // now has none to find either, and waits.
  for (size_t i = 0; i < m.undecided.size();) {
    const ClassBucket& b = *buckets_[m.undecided[i]];
    if (b.items.empty()) {
      ++i;
      continue;
    }
    if (is(b.items.front())) m.yes.push_back(&b);
    // The last undecided entry moves into this place, so `i` stays put and that entry is tested
    // next.
    m.undecided[i] = m.undecided.back();
    m.undecided.pop_back();
  }
  return m.yes;
}

GameObject* World::markHolders(const std::vector<const ClassBucket*>& classes, bool includeInactive, bool firstFound,
                               bool& several) const {
  // Objects the walks would answer with: under the top level and, for the
  // first-found walk, under no parent being destroyed or switched off and
  // with a component of the type not being destroyed itself.
  auto answers = [&](const GameObject& o) {
    // Climbs to the top of the tree, whose `inScene_` decides, so objects in detached trees are
    // left out. With `firstFound` every ancestor must pass the flag test; otherwise just the
    // object itself.
    for (const GameObject* a = &o;; a = a->parent_) {
      if ((firstFound || a == &o) && (a->destroyPending_ || (!includeInactive && !a->activeInHierarchy_))) return false;
      if (!a->parent_) return a->inScene_;
    }
  };
  // A fresh number for each call makes the marks of earlier look-ups stale without having to clear
  // them.
  const uint32_t mark = ++lookupMark_;
  GameObject* only = nullptr;
  several = false;
  for (const ClassBucket* b : classes) {
    for (Component* c : b->items) {
      GameObject* o = c->go_;
      // An object already marked is skipped, so one holding two matching components does not set
      // `several`.
      if (o->lookupMark_ == mark || (firstFound && c->destroyPending_) || !answers(*o)) continue;
      o->lookupMark_ = mark;
      // The loop goes on after a second holder, because the callers' walks need every holder
      // marked.
      if (only) several = true;
      else only = o;
    }
  }
  return several ? nullptr : only;
}

GameObject* World::firstHolder(std::type_index type, IsType is, bool includeInactive) const {
  if (!typeIndex_) {
    return walk(includeInactive, [is](const GameObject& o) {
      for (const auto& c : o.components_)
        if (!c->destroyPending_ && is(c.get())) return true;
      return false;
    });
  }
  const std::vector<const ClassBucket*>& classes = classesOf(type, is);
  if (classes.empty()) return nullptr;
  bool several;
  GameObject* only = markHolders(classes, includeInactive, true, several);
  // With no holder or just one there is no order to settle, so the walk is skipped.
  if (!several) return only;
  const uint32_t mark = lookupMark_;
  // Several holders: the walk meets them in hierarchy order and takes the first marked one.
  // markHolders tested every ancestor by the walk's own rules, so no marked object sits in a
  // subtree the walk skips.
  return walk(includeInactive, [mark](const GameObject& o) { return o.lookupMark_ == mark; });
}

void World::forEachHolder(std::type_index type, IsType is, bool includeInactive,
                          const std::function<void(GameObject&)>& fn) const {
  if (!typeIndex_) {
    // Without the index, `fn` also gets objects that hold no component of the type; findAll's `fn`
    // asks each one for its components.
    forEachObject([&](GameObject& o) {
      if (!o.destroyPending_ && (includeInactive || o.activeInHierarchy_)) fn(o);
    });
    return;
  }
  const std::vector<const ClassBucket*>& classes = classesOf(type, is);
  if (classes.empty()) return;
  bool several;
  GameObject* only = markHolders(classes, includeInactive, false, several);
  if (!several) {
    if (only) fn(*only);
    return;
  }
  // In hierarchy order.
  const uint32_t mark = lookupMark_;
  forEachObject([&](GameObject& o) {
    if (o.lookupMark_ == mark) fn(o);
  });
}

// --- by path ---------------------------------------------------------------------

namespace {
// Splits "Name[2]" into the name and the sibling index.
bool parseSegment(std::string_view seg, std::string_view& name, size_t& index) {
  // "Name[2]" gives "Name" and 2; a plain "Name" gives index 0. A segment ending in "]" fails if
  // it has no "[" or if anything but digits, or nothing, stands between the brackets.
  index = 0;
  name = seg;
  if (!seg.empty() && seg.back() == ']') {
    size_t open = seg.rfind('[');
    if (open == std::string_view::npos) return false;
    std::string_view num = seg.substr(open + 1, seg.size() - open - 2);
    if (num.empty()) return false;
    size_t v = 0;
    for (char ch : num) {
      if (ch < '0' || ch > '9') return false;
      v = v * 10 + static_cast<size_t>(ch - '0');
    }
    index = v;
    name = seg.substr(0, open);
  }
  return true;
}

GameObject* pickChild(const std::vector<GameObject*>& list, std::string_view seg) {
  std::string_view name;
  size_t index;
  if (!parseSegment(seg, name, index)) return nullptr;
  size_t seen = 0;
  for (GameObject* o : list) {
    if (o->destroyPending() || o->name() != name) continue;
    // The index counts from zero among siblings of the same name that are not being destroyed, so
    // "Crate[1]" is the second such Crate.
    if (seen++ == index) return o;
  }
  // A name that itself ends in "[n]" is looked up as it stands.
  if (name != seg)
    for (GameObject* o : list)
      if (o->name() == seg) return o;
  return nullptr;
}
}  // namespace

// Goes down one level per segment, starting from `top`. An empty path gives nullptr, and a
// trailing slash is ignored: "A/" leaves nothing after A and returns A.
GameObject* findChildPath(const std::vector<GameObject*>& top, std::string_view path) {
  const std::vector<GameObject*>* level = &top;
  GameObject* cur = nullptr;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    cur = pickChild(*level, seg);
    if (!cur) return nullptr;
    level = &cur->children();
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur;
}

GameObject* World::findPath(std::string_view path) const {
  std::vector<GameObject*> top = topLevel();
  return findChildPath(top, path);
}

std::string World::pathOf(const GameObject* obj) const {
  if (!obj) return {};
  std::vector<const GameObject*> chain;
  // Collected from the object up to its top, then read in reverse to write the path from the top
  // down.
  for (const GameObject* o = obj; o; o = o->parent_) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject* o = *it;
    // Declared outside the branch because `sib` may point to it until the count below is done.
    std::vector<GameObject*> topList;
    const std::vector<GameObject*>* sib;
    if (o->parent_) {
      sib = &o->parent_->children_;
    } else {
      topList = topLevel();
      sib = &topList;
    }
    // Counts the siblings of the same name that come before this one: the third "Crate" is written
    // "Crate[2]", the first plain "Crate".
    size_t n = 0;
    for (GameObject* s : *sib) {
      if (s == o) break;
      if (s->name_ == o->name_) ++n;
    }
    if (!out.empty()) out += '/';
    out += o->name_;
    if (n > 0) out += "[" + std::to_string(n) + "]";
  }
  return out;
}

}  // namespace zirna
