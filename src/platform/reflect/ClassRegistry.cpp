/*
 * Collects class descriptions in two steps. addInfo stores a class under its name and type but
 * only notes its base; finalize then links the bases and flattens inherited operations and hooks
 * into each class. Both forms of find read the maps addInfo fills, while findStatic scans a list,
 * and a miss gives null.
 */
#include "platform/reflect/ClassRegistry.h"

#include <stdexcept>

namespace zirna {

ClassInfo& ClassRegistry::addInfo(const char* name, std::type_index type, std::type_index base) {
  if (byName_.count(name)) throw std::logic_error(std::string("class registered twice: ") + name);
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->id = Name(name);
  info->type = type;
  ClassInfo* p = info.get();
  // Each ClassInfo has its own allocation, so the pointers in the maps and the returned reference
  // survive growth of classes_.
  classes_.push_back(std::move(info));
  byName_[name] = p;
  byType_.emplace(type, p);
  // The base may be registered after its subclass, so only finalize looks it up.
  if (base != std::type_index(typeid(Component))) pendingBase_.emplace_back(p, base);
  return *p;
}

void ClassRegistry::finalize() {
  for (auto& [cls, base] : pendingBase_) {
    auto it = byType_.find(base);
    if (it == byType_.end()) throw std::logic_error("base class of " + cls->name + " is not registered");
    cls->base = it->second;
  }
  pendingBase_.clear();
  const uint32_t names = Name::count();
  for (auto& c : classes_) {
    c->allOps_.clear();
    c->opIndex_.assign(names, -1);
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* k = c.get(); k; k = k->base) chain.push_back(k);
    // Base first, so a class's own operation replaces an inherited one of the same name.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      for (OpInfo op : (*it)->ops) {
        // The copy belongs to the class being built, even when a base declared the operation.
        op.owner = c.get();
        // With base operations A and B in slots 0 and 1, a subclass declaring B and C overwrites
        // slot 1 and adds slot 2.
        int32_t& slot = c->opIndex_[op.name.id()];
        if (slot >= 0) {
          c->allOps_[static_cast<size_t>(slot)] = op;
        } else {
          slot = static_cast<int32_t>(c->allOps_.size());
          c->allOps_.push_back(op);
        }
      }
    }
    for (const ClassInfo* k : chain) c->hooks |= k->hooks;
  }
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const ClassRegistry::Static* ClassRegistry::findStatic(std::string_view qualifiedName) const {
  for (const Static& s : statics_)
    if (s.name == qualifiedName) return &s;
  return nullptr;
}

const ClassInfo* ClassRegistry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace zirna
